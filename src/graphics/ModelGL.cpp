/*
 * Reads GL's error flags and extension string, and keeps one file-wide set of hidden names that
 * HasGLExtension consults before it asks the driver.
 */
#include "graphics/ModelGL.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <cstring>
#include <set>
#include <string_view>
#include <wx/log.h>

namespace {

std::set<std::string, std::less<>> g_hiddenExtensions;

} // namespace

bool LogGLErrors()
{
    bool any = false;
    // A lost context reports its error for ever; the count keeps this from spinning.
    for (int guard = 0; guard < 64; ++guard) {
        // Each call returns one recorded error and clears it, so it takes repeated calls until
        // GL_NO_ERROR to empty them.
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) {
            break;
        }
        any = true;
        const GLubyte* text = gluErrorString(error);
        if (text != nullptr) {
            wxLogWarning("An OpenGL error occured: %s", reinterpret_cast<const char*>(text));
        } else {
            wxLogWarning("An unknown OpenGL error occured.");
        }
    }
    return any;
}

void ClearGLErrors()
{
    for (int guard = 0; guard < 64 && glGetError() != GL_NO_ERROR; ++guard) {
    }
}

bool HasGLExtension(const char* name)
{
    // A hidden name is missing even when the driver lists it.
    if (name == nullptr || g_hiddenExtensions.count(std::string_view(name)) != 0) {
        return false;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr) {
        return false;
    }
    const std::string_view wanted(name);
    std::string_view rest(extensions);
    while (!rest.empty()) {
        const size_t end = rest.find(' ');
        // Whole names are compared: GL_EXT_vertex_array must not match inside
        // GL_EXT_vertex_array_bgra, as it would in a plain substring search. For the last name end
        // is npos and substr takes the rest.
        if (rest.substr(0, end) == wanted) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return false;
}

void HideGLExtension(const std::string& name)
{
    g_hiddenExtensions.insert(name);
}

void ClearHiddenGLExtensions()
{
    g_hiddenExtensions.clear();
}

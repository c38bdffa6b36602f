/*
 * Creates and destroys the one hidden SDL window and its GL context. The context is kept here and
 * the window in g_window, which is set only once both exist, so a failed open leaves it unchanged.
 */
#include "HiddenGLWindow.h"

#include <SDL.h>
#include <cstdlib>

#include "graphics/GraphicsOGL.h"
#include "platform/LoadedLibraries.h"

namespace {

SDL_GLContext g_context = nullptr;

} // namespace

bool OpenHiddenGLWindow(int32_t width, int32_t height, std::string& error)
{
    // SDL reads the variable during SDL_Init, so it must be set first; the 1 replaces a value from
    // the environment.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("renderer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                         height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    g_context = SDL_GL_CreateContext(window);
    if (g_context == nullptr) {
        // The message is copied before the window is destroyed, as further SDL calls may replace
        // it.
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        return false;
    }
    // The driver stays mapped after the window goes, so that the leak check at exit sees the
    // blocks it keeps by name.
    KeepLoadedLibrariesMapped();
    g_window = window;
    return true;
}

void CloseHiddenGLWindow()
{
    // The context goes before its window; clearing both pointers makes a second call harmless.
    if (g_context != nullptr) {
        SDL_GL_DeleteContext(g_context);
        g_context = nullptr;
    }
    if (g_window != nullptr) {
        SDL_DestroyWindow(g_window);
        g_window = nullptr;
    }
}

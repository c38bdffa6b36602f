/*
 * Builds a GL program from a vertex and a fragment shader text and looks up its variable locations
 * on demand. The constructor compiles, attaches and links, logging each result; a failure throws
 * nothing and leaves an object whose locations are all -1. GetLocation asks GL at most once for
 * each location and answers from the stored value afterwards. Apart from GetLocationName, the
 * methods call GL, so a context must be current, also when the object is destroyed.
 */
#include "graphics/ShaderProgram.h"

#include <GL/glew.h>
#include <wx/log.h>

namespace {

struct TLocationEntry
{
    // The name must match the variable in the shader text exactly, since GL looks it up by this
    // string.
    const char* name;
    bool attribute;
};

// The enum value is the index into this table, so both must keep the same order. The assertion
// below compares only the sizes and would not notice two swapped entries.
constexpr TLocationEntry kLocations[] = {{"projectionMatrix", false},
                                         {"viewMatrix", false},
                                         {"modelMatrix", false},
                                         {"lightPosition", false},
                                         {"lightAmbientColor", false},
                                         {"lightDiffuseColor", false},
                                         {"shadowTranslucency", false},
                                         {"contourColor", false},
                                         {"inPosition", true},
                                         {"inNormal", true},
                                         {"inColor", true},
                                         {"inTexCoord", true},
                                         {"inBoneWeights", true},
                                         {"boneMatrices", false},
                                         {"inBoneIndices", true},
                                         {"useTexture", false},
                                         {"texture", false},
                                         {"toonTexture", false},
                                         {"shadowDistance", false}};
static_assert(std::size(kLocations) == static_cast<size_t>(TShaderLocation::Count));

// Compiles the shader and returns its compile status.
GLint Compile(GLuint shader)
{
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status;
}

} // namespace

TShaderProgram::TShaderProgram(const char* vertexText, const char* fragmentText)
{
    // GL itself answers -1 for a name it cannot find, so a location not yet found and one that
    // does not exist look alike to callers.
    m_locations.fill(-1);
    m_vertexShader = glCreateShader(GL_VERTEX_SHADER);
    m_fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    // The null length array makes GL read each text up to its terminating zero.
    glShaderSource(m_vertexShader, 1, &vertexText, nullptr);
    glShaderSource(m_fragmentShader, 1, &fragmentText, nullptr);

    const GLint vertexStatus = Compile(m_vertexShader);
    if (vertexStatus != 0 && glIsShader(m_vertexShader)) {
        wxLogMessage("Vertex shader compiled (status: %i)", vertexStatus);
    } else {
        wxLogWarning("Vertex shader not compiled (status: %i)", vertexStatus);
    }
    const GLint fragmentStatus = Compile(m_fragmentShader);
    if (fragmentStatus != 0 && glIsShader(m_fragmentShader)) {
        wxLogMessage("Fragment shader compiled (status: %i)", fragmentStatus);
    } else {
        wxLogWarning("Fragment shader not compiled (status: %i)", fragmentStatus);
    }

    // Linking is tried even after a failed compile; it then fails too and is logged with its own
    // status.
    m_program = glCreateProgram();
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    glLinkProgram(m_program);
    GLint linkStatus = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linkStatus);
    if (linkStatus != 0 && glIsProgram(m_program)) {
        wxLogMessage("Shader linked (status: %i)", linkStatus);
    } else {
        wxLogWarning("Shader not linked (status: %i)", linkStatus);
    }
}

TShaderProgram::~TShaderProgram()
{
    // GL keeps a deleted shader while it is attached to a program. Deleting the program first
    // detaches both, so the shader deletions below can take effect at once.
    if (m_program != 0) {
        glDeleteProgram(m_program);
    }
    if (m_vertexShader != 0) {
        glDeleteShader(m_vertexShader);
    }
    if (m_fragmentShader != 0) {
        glDeleteShader(m_fragmentShader);
    }
}

void TShaderProgram::Use() const
{
    glUseProgram(m_program);
}

void TShaderProgram::Unuse()
{
    glUseProgram(0);
}

int32_t TShaderProgram::GetLocation(TShaderLocation location)
{
    const size_t index = static_cast<size_t>(location);
    // Also catches Count and other values outside the table before either array is indexed.
    if (index >= m_locations.size()) {
        return -1;
    }
    if (!m_looked[index]) {
        // Marked before the query so that a -1 is remembered too; an unused variable is not asked
        // for again on each call.
        m_looked[index] = true;
        const TLocationEntry& entry = kLocations[index];
        // Asking an unlinked program is an error in GL; its locations simply stay -1.
        GLint linked = 0;
        if (m_program != 0) {
            glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        }
        if (linked != 0) {
            // Attributes and uniforms have separate lookups in GL, and asking the wrong one would
            // give -1 for an existing name.
            m_locations[index] = entry.attribute ? glGetAttribLocation(m_program, entry.name)
                                                 : glGetUniformLocation(m_program, entry.name);
        }
    }
    return m_locations[index];
}

const char* TShaderProgram::GetLocationName(TShaderLocation location)
{
    const size_t index = static_cast<size_t>(location);
    // An index outside the table gives an empty text rather than null, so the result can be
    // printed directly.
    return index < std::size(kLocations) ? kLocations[index].name : "";
}

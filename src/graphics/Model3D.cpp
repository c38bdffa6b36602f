/*
 * Draws an animated 3D model into a square off-screen texture, so that the rest of the game can
 * treat it as a picture. The constructor reads the outfit's settings and makes the target texture;
 * Load then checks the GL functions, builds the programs, meshes and framebuffers, and draws a
 * first frame. SetDirection works out the model matrix, shadow quad, camera and screen bounds that
 * Render and the screen queries rely on. Render evaluates the animation, walks the node tree into
 * a multisampled framebuffer and copies the result into the target texture. The object counts the
 * animation handles it gives out. A current GL context is needed from construction to destruction.
 */
#include "graphics/Model3D.h"

#include <GL/glew.h>
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <wx/log.h>

#include "data/FieldsCharacters.h"
#include "graphics/ModelAnimation.h"
#include "graphics/ModelAnimator.h"
#include "graphics/ModelGL.h"
#include "graphics/PictureIO.h"
#include "graphics/ShaderProgram.h"
#include "graphics/ShaderTexts.h"
#include "platform/StartupSteps.h"

namespace {

// The shadow quad's texture coordinates and its two triangles.
constexpr float kShadowTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
constexpr GLuint kShadowTriangles[6] = {0, 2, 1, 0, 3, 2};

// Bits 16 to 23, 8 to 15 and 0 to 7 of the setting as the first, second and third component.
glm::vec4 ColourOf(int32_t value)
{
    // 0xFF8000 gives 1.0, about 0.502 and 0.0. Bits 24 to 31 are ignored and alpha is fixed at 1,
    // so a setting cannot make a colour transparent.
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f, 1.0f};
}

// Truncates towards zero; values that are not numbers or lie outside 32 bits give 0 or the
// nearest limit.
int32_t TruncToInt(double value)
{
    // This test has to come first: std::clamp hands a NaN through unchanged, and converting it to
    // an integer is undefined. Otherwise -2.7 gives -2, and 3e9 gives 2147483647.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Enables a float attribute array of the program, when the program has the attribute.
void SetFloatAttribute(TShaderProgram& program, TShaderLocation which, GLint size,
                       const float* data, std::vector<GLint>& enabled)
{
    // The data stays in the caller's memory and GL reads it at the draw call, so it must live
    // until then. This also needs no buffer bound to GL_ARRAY_BUFFER, since GL would otherwise
    // take the pointer as an offset into that buffer.
    const GLint location = program.GetLocation(which);
    if (location >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, 0, data);
        enabled.push_back(location);
    }
}

// Called after each draw with the list that SetFloatAttribute filled. An array left enabled would
// make later draws read through a pointer whose memory may be gone.
void DisableAttributes(const std::vector<GLint>& enabled)
{
    for (const GLint location : enabled) {
        glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
}

// The integer-attribute pointer of GL 3.0, or of GL_EXT_gpu_shader4 on older drivers.
PFNGLVERTEXATTRIBIPOINTERPROC IntegerAttributePointer()
{
    // CheckEntryPoints stops the load when both are null, which is why DrawMesh calls the result
    // without testing it.
    return glVertexAttribIPointer != nullptr ? glVertexAttribIPointer : glVertexAttribIPointerEXT;
}

} // namespace

// Makes GL objects at once: the render target here and the toon ramp through ReadSettings.
// Programs, meshes and framebuffers wait for Load.
TModel3D::TModel3D(const TOrvaneObject& outfit)
    : m_outfit(outfit),
      m_light(outfit.GetFloat(kOutfitLightX), outfit.GetFloat(kOutfitLightY),
              outfit.GetFloat(kOutfitLightZ), ColourOf(outfit.GetInt(kOutfitLightAmbient)),
              ColourOf(outfit.GetInt(kOutfitLightDiffuse))),
      m_camera(0.0f, static_cast<float>(outfit.GetInt(kOutfitCameraElevation)))
{
    m_path = m_outfit.GetPath(kOutfitModelPath).GetFullPath();
    // The setting is a percentage: 150 gives 1.5.
    m_scale = static_cast<float>(m_outfit.GetInt(kOutfitModelScale)) / 100.0f;
    m_picture = std::make_unique<TPictureIO>();
    // A negative value means there is no target; Load tests for it and gives up.
    m_targetTexture = m_picture->CreateRenderTarget(kTargetSide, kTargetSide, false);
    ReadSettings();
}

TModel3D::~TModel3D()
{
    for (std::unique_ptr<TModelAnimation>& animation : m_animations) {
        // The holder of the handle deletes it when it releases it.
        animation->DetachModel();
        // release() gives up ownership without deleting, so clear() below drops pointers that are
        // already null.
        static_cast<void>(animation.release());
    }
    m_animations.clear();
    DeleteGLObjects();
}

void TModel3D::ReadSettings()
{
    m_light.SetPosition(m_outfit.GetFloat(kOutfitLightX), m_outfit.GetFloat(kOutfitLightY),
                        m_outfit.GetFloat(kOutfitLightZ));
    m_light.SetDiffuse(ColourOf(m_outfit.GetInt(kOutfitLightDiffuse)));
    m_light.SetAmbient(ColourOf(m_outfit.GetInt(kOutfitLightAmbient)));
    m_shadow = m_outfit.GetBool(kOutfitShadowOn);
    m_shadowTranslucency = static_cast<float>(m_outfit.GetInt(kOutfitShadowTranslucency)) / 100.0f;
    m_toon = m_outfit.GetBool(kOutfitToonOn);
    // Cheap to repeat, because the ramp is kept while the number of levels stays the same.
    BuildToonRamp(m_outfit.GetInt(kOutfitToonLevels));
    m_contour = m_outfit.GetBool(kOutfitContourOn);
    m_contourColour = ColourOf(m_outfit.GetInt(kOutfitContourColour));
    m_contourWidth = static_cast<float>(m_outfit.GetInt(kOutfitContourWidth)) / 10.0f;
}

// Each name is tested on its own, so this works after Load stopped at any point. The target
// texture came from m_picture, so its name is dropped together with the picture and not deleted
// here.
void TModel3D::DeleteGLObjects()
{
    m_litProgram.reset();
    m_toonProgram.reset();
    m_shadowProgram.reset();
    m_picture.reset();
    m_targetTexture = -1;
    for (const uint32_t texture : m_textures) {
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
    }
    m_textures.clear();
    if (m_toonRamp != 0) {
        glDeleteTextures(1, &m_toonRamp);
        m_toonRamp = 0;
    }
    // Framebuffers and renderbuffers exist only where their entry points do.
    if (m_multisampleFramebuffer != 0) {
        glDeleteFramebuffersEXT(1, &m_multisampleFramebuffer);
    }
    if (m_resolveFramebuffer != 0) {
        glDeleteFramebuffersEXT(1, &m_resolveFramebuffer);
    }
    if (m_colourBuffer != 0) {
        glDeleteRenderbuffersEXT(1, &m_colourBuffer);
    }
    if (m_depthBuffer != 0) {
        glDeleteRenderbuffersEXT(1, &m_depthBuffer);
    }
    m_multisampleFramebuffer = 0;
    m_resolveFramebuffer = 0;
    m_colourBuffer = 0;
    m_depthBuffer = 0;
}

// GLEW leaves the pointer of an unsupported function null, and calling it would crash. Load
// therefore runs this before the programs and framebuffers are made. The first missing function is
// logged and ends the check.
bool TModel3D::CheckEntryPoints() const
{
    struct TEntry
    {
        bool present;
        const char* name;
    };
    const TEntry entries[] = {
        {glGenFramebuffersEXT != nullptr, "glGenFramebuffersEXT"},
        {glBindFramebufferEXT != nullptr, "glBindFramebufferEXT"},
        {glDeleteFramebuffersEXT != nullptr, "glDeleteFramebuffersEXT"},
        {glFramebufferTexture2DEXT != nullptr, "glFramebufferTexture2DEXT"},
        {glGenRenderbuffersEXT != nullptr, "glGenRenderbuffersEXT"},
        {glBindRenderbufferEXT != nullptr, "glBindRenderbufferEXT"},
        {glDeleteRenderbuffersEXT != nullptr, "glDeleteRenderbuffersEXT"},
        {glRenderbufferStorageEXT != nullptr, "glRenderbufferStorageEXT"},
        {glFramebufferRenderbufferEXT != nullptr, "glFramebufferRenderbufferEXT"},
        {glRenderbufferStorageMultisampleEXT != nullptr, "glRenderbufferStorageMultisampleEXT"},
        {glBlitFramebufferEXT != nullptr, "glBlitFramebufferEXT"},
        {glCheckFramebufferStatusEXT != nullptr, "glCheckFramebufferStatusEXT"},
        {glCreateShader != nullptr, "glCreateShader"},
        {glActiveTexture != nullptr, "glActiveTexture"},
        {IntegerAttributePointer() != nullptr, "glVertexAttribIPointer"}};
    for (const TEntry& entry : entries) {
        if (!entry.present) {
            wxLogWarning("The OpenGL function %s is missing, so model \"%s\" cannot be loaded.",
                         entry.name, m_path);
            return false;
        }
    }
    return true;
}

// Each program is put into use once and the GL errors are examined right after, so the first one
// that leaves an error ends the load. The lit and toon programs share the skinning vertex shader
// and differ in the fragment shader.
bool TModel3D::BuildPrograms()
{
    TStartupStepTimer step(TStartupStep::Shaders);
    m_litProgram = std::make_unique<TShaderProgram>(kSkinningVertexShader, kLitFragmentShader);
    m_litProgram->Use();
    TShaderProgram::Unuse();
    if (LogGLErrors()) {
        return false;
    }
    m_toonProgram = std::make_unique<TShaderProgram>(kSkinningVertexShader, kToonFragmentShader);
    m_toonProgram->Use();
    TShaderProgram::Unuse();
    if (LogGLErrors()) {
        return false;
    }
    m_shadowProgram = std::make_unique<TShaderProgram>(kShadowVertexShader, kShadowFragmentShader);
    m_shadowProgram->Use();
    TShaderProgram::Unuse();
    return !LogGLErrors();
}

// The order matters: entry points before the first call through them, programs before the
// framebuffers, and bounds and meshes before SetDirection, which measures both. After a failure
// the objects made so far stay until the destructor frees them.
bool TModel3D::Load()
{
    if (m_targetTexture < 0) {
        return false;
    }
    // The result is not used: errors raised by earlier GL calls are read out here so that they do
    // not fail the checks below.
    LogGLErrors();
    if (!CheckEntryPoints() || LogGLErrors()) {
        return false;
    }
    if (!BuildPrograms()) {
        return false;
    }
    wxLogMessage("Loading model \"%s\".", m_path);
    m_scene = ImportModelScene(m_path);
    if (m_scene == nullptr) {
        wxLogWarning("Loading of model \"%s\" failed.", m_path);
        return false;
    }
    m_bounds = ComputeModelBounds(*m_scene);
    // One slot for each material, with 0 for no texture; DrawMesh then falls back to the vertex
    // colours. A scene without a material array gets no slots.
    m_textures.assign(m_scene->mMaterials != nullptr ? m_scene->mNumMaterials : 0, 0);
    if (!BuildModelMeshes(*m_scene, m_path, m_meshes)) {
        return false;
    }
    // Without animations there is no animator, and DrawNode leaves the bone matrices at identity.
    if (m_scene->mAnimations != nullptr && m_scene->mNumAnimations > 0) {
        m_animator = std::make_unique<TModelAnimator>(m_scene.get(), 0);
    }
    wxLogMessage("Model \"%s\" loaded successfully.", m_path);
    {
        TStartupStepTimer step(TStartupStep::ModelTargets);
        if (!MakeFramebuffers()) {
            return false;
        }
        // One frame at time 0 with 25 ticks per second, drawn while the step is still being timed.
        // The model matrix is set only by SetDirection below.
        Render(0.0, 25.0);
    }
    // SetDirection adds 90 degrees, so -90 leaves the model unrotated.
    SetDirection(-90.0f);
    return true;
}

// Makes two framebuffers. The model is drawn into the first, which has multisampled colour and
// depth buffers; the second has the target texture as its colour attachment, and Render copies the
// first into it. The copy is needed because the plain target texture holds one sample per texel.
bool TModel3D::MakeFramebuffers()
{
    // Drivers take any sample count up to their limit (llvmpipe's is 4), and none above it.
    GLint maximumSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &maximumSamples);
    // With a driver limit of 4, a larger kSamples becomes 4; with a limit of 0, the buffers have a
    // single sample. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    m_samples = std::clamp(kSamples, 0, std::max(maximumSamples, 0));
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);

    glGenRenderbuffersEXT(1, &m_colourBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_colourBuffer);
    glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, m_samples, GL_RGBA8, kTargetSide,
                                        kTargetSide);
    glGenRenderbuffersEXT(1, &m_depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, m_depthBuffer);
    // Has to use the same sample count as the colour buffer, or the framebuffer is not complete.
    glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, m_samples, GL_DEPTH_COMPONENT,
                                        kTargetSide, kTargetSide);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

    glGenFramebuffersEXT(1, &m_multisampleFramebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_multisampleFramebuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 m_colourBuffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 m_depthBuffer);
    // The status describes the framebuffer bound at this moment, so each one is asked for before
    // the next is bound. Both are judged further down, after the previous binding is back, so that
    // a failure return leaves the caller's framebuffer in place.
    const GLenum drawStatus = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);

    glGenFramebuffersEXT(1, &m_resolveFramebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_resolveFramebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              static_cast<GLuint>(m_targetTexture), 0);
    const GLenum resolveStatus = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    // The renderer may be drawing into its own off-screen target.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    if (LogGLErrors()) {
        return false;
    }
    if (drawStatus != GL_FRAMEBUFFER_COMPLETE_EXT || resolveStatus != GL_FRAMEBUFFER_COMPLETE_EXT) {
        wxLogWarning("The off-screen target of model \"%s\" cannot be made (status 0x%x, 0x%x).",
                     m_path, static_cast<unsigned>(drawStatus),
                     static_cast<unsigned>(resolveStatus));
        return false;
    }
    return true;
}

// Call it after Load, which creates the slots: before that m_textures is empty and a list with
// entries is turned down with a warning.
void TModel3D::SetTextures(const TPathList& paths)
{
    m_texturePaths = paths;
    LoadTextures();
}

void TModel3D::LoadTextures()
{
    // Path i belongs to material i. A list longer than the materials is refused as a whole; a
    // shorter one is accepted, so with 3 materials and 2 paths the third material keeps its slot
    // as it was.
    if (m_textures.size() < m_texturePaths.size()) {
        wxLogWarning("The number of textures in the GPF file and the model file \"%s\" differ.",
                     m_path);
        return;
    }
    for (size_t i = 0; i < m_texturePaths.size(); ++i) {
        TPictureIO picture;
        const wxFileName& path = m_texturePaths[i];
        // A file that cannot be read is skipped before its slot is touched, so the material keeps
        // its former texture or its vertex colours.
        if (!picture.Load(path, eLoadDecodeOnly) || !picture.HasPixels()) {
            wxLogWarning("The texture file \"%s\" of model \"%s\" was not found.",
                         path.GetFullPath(), m_path);
            continue;
        }
        // GL takes the rows tightly packed, top row first (the first texture row).
        const int32_t width = picture.GetWidth();
        const int32_t height = picture.GetHeight();
        // The cast makes the whole product 64 bits wide on a 64-bit build, instead of multiplying
        // two 32-bit numbers first. ReadPixel turns each source pixel into four separate bytes, so
        // the upload does not depend on the picture's own bytes per pixel.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = picture.GetRow(y);
            for (int32_t x = 0; x < width; ++x) {
                uint8_t* texel = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
                picture.ReadPixel(row + static_cast<size_t>(x) * picture.GetBytesPerPixel(),
                                  texel[0], texel[1], texel[2], texel[3]);
            }
        }
        if (m_textures[i] != 0) {
            glDeleteTextures(1, &m_textures[i]);
        }
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Must be set before glTexImage2D, because GL builds the smaller levels when level 0 is
        // uploaded. Without those levels the mipmap filter above would leave the texture
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The texels arrive as RGBA but are stored as GL_RGB, so the picture's alpha is dropped.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        m_textures[i] = texture;
    }
}

// One over the length of all six bounds taken as a vector. For a minimum of (-1, 0, -1) and a
// maximum of (1, 2, 1) the squares add up to 8, which gives about 0.354. At least one bound has to
// differ from zero.
float TModel3D::GetNormalizeScale() const
{
    const aiVector3D& a = m_bounds.minimum;
    const aiVector3D& b = m_bounds.maximum;
    return 1.0f / std::sqrt(a.x * a.x + b.x * b.x + a.y * a.y + b.y * b.y + a.z * a.z + b.z * b.z);
}

// Takes degrees and rebuilds what depends on the angle, the scale or the camera. The outfit's
// scale, elevation and target height are read anew here, so calling it with the same direction
// also applies changed settings.
void TModel3D::SetDirection(float direction)
{
    const aiVector3D& low = m_bounds.minimum;
    const aiVector3D& high = m_bounds.maximum;
    m_angle = direction + 90.0f;
    m_scale = static_cast<float>(m_outfit.GetInt(kOutfitModelScale)) / 100.0f;
    // A measure of size, not the distance between the bounds: 0 to 2 gives 2, but -1 to 1 gives
    // about 1.414.
    const float ex = std::sqrt(high.x * high.x + low.x * low.x);
    const float ey = std::sqrt(high.y * high.y + low.y * low.y);
    const float ez = std::sqrt(high.z * high.z + low.z * low.z);
    const float n = GetNormalizeScale();

    // The negative y factor turns the model upside down in GL's frame, so that the render
    // target, drawn as a picture with its first texture row at the top, shows it upright.
    glm::mat4 matrix(1.0f);
    // glm multiplies on the right, so the last call acts first on a vertex: it is moved, then
    // rotated about the y axis, then scaled. Moving these lines changes the result, since the
    // shift is itself scaled by the steps above it.
    matrix = glm::scale(matrix, glm::vec3(n, -n, n));
    matrix = glm::scale(matrix, glm::vec3(m_scale));
    matrix = glm::rotate(matrix, glm::radians(m_angle), glm::vec3(0.0f, 1.0f, 0.0f));
    matrix = glm::translate(matrix, glm::vec3(0.0f, -ey * m_scale / 2.0f, 0.0f));
    m_modelMatrix = matrix;

    // The model matrix also scales the quad, so dividing by m_scale cancels that and the shadow
    // keeps its size when the model is scaled. With ex 2, ez 1 and a scale of 2, h is 0.25 and
    // reaches 0.5 after scaling. The scale must not be 0. The quad lies at y 0 in the model's own
    // space.
    const float h = std::min(ex, ez) / (2.0f * m_scale);
    m_shadowQuad = {-h, 0.0f, -h, 1.0f, h, 0.0f, -h, 1.0f, h, 0.0f, h, 1.0f, -h, 0.0f, h, 1.0f};

    // The setting is a percentage of half the scaled height: 100 with ey 2 and a scale of 1 gives
    // -1. The sign is negative to match the model matrix, whose y factor is negative.
    m_camera.SetTargetHeight(
        -(static_cast<float>(m_outfit.GetInt(kOutfitCameraTargetHeight)) / 100.0f) * ey * m_scale /
        2.0f);
    m_camera.SetElevation(static_cast<float>(m_outfit.GetInt(kOutfitCameraElevation)));
    m_camera.UpdateOrbit();
    // The bounds are also needed when the first direction leaves the camera where it was made.
    const bool changed = m_camera.ConsumeChanged();
    // ConsumeChanged is called before this test and not inside it, so the first pass does not skip
    // it. A turn that leaves the camera unchanged keeps the bounds computed earlier.
    if (changed || !m_screenBoundsComputed) {
        ComputeScreenBounds();
    }
    ReadSettings();
}

// Builds the one-dimensional texture from which the toon program takes its brightness steps. With
// 4 levels the greys are 0, 1/3, 2/3 and 1, each kMaximumToonLevels / 4 texels wide. The clamp
// also keeps a setting of 0 from dividing by zero below.
void TModel3D::BuildToonRamp(int32_t levels)
{
    levels = std::clamp(levels, 1, kMaximumToonLevels);
    // The second test lets the first call through even when the level count already matches.
    if (levels == m_toonLevels && m_toonRamp != 0) {
        return;
    }
    m_toonLevels = levels;
    std::array<float, kRampTexels * 3> texels;
    // The division below rounds down, so texels past the last step may not be written by the loop;
    // they stay white, like the brightest step.
    texels.fill(1.0f);
    const int32_t width = kMaximumToonLevels / levels;
    for (int32_t step = 0; step < levels; ++step) {
        // A single step has nothing to spread over: it is the darkest.
        const float grey =
            levels > 1 ? static_cast<float>(step) / static_cast<float>(levels - 1) : 0.0f;
        for (int32_t texel = width * step; texel < width * step + width; ++texel) {
            texels[texel * 3] = grey;
            texels[texel * 3 + 1] = grey;
            texels[texel * 3 + 2] = grey;
        }
    }
    if (m_toonRamp != 0) {
        glDeleteTextures(1, &m_toonRamp);
    }
    glGenTextures(1, &m_toonRamp);
    glBindTexture(GL_TEXTURE_1D, m_toonRamp);
    // Nearest sampling keeps the edges between the steps hard; linear filtering would blend them
    // into a gradient.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A surface facing the light samples the ramp at 1.0, which repeating would wrap to the
    // darkest texel.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, kRampTexels, 0, GL_RGB, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_1D, 0);
}

// Read from right to left: model, then camera, then projection. Used for the screen queries on the
// CPU; Render hands the same three matrices to the shaders one by one.
glm::mat4 TModel3D::GetTransform() const
{
    return m_camera.GetProjection() * m_camera.GetView() * m_modelMatrix;
}

// Leaves the finished picture in the target texture. The frame is drawn multisampled, the shadow
// is added, and the result is copied over before the caller's framebuffer and viewport are put
// back.
void TModel3D::Render(double elapsedMs, double ticksPerSecond)
{
    // Load makes this framebuffer after all three programs, so once its name is set the toon and
    // shadow programs can be used below without a test.
    if (m_litProgram == nullptr || m_multisampleFramebuffer == 0) {
        return;
    }
    // Has to precede DrawNode, which fetches the bone matrices from the animator.
    if (m_animator != nullptr) {
        m_animator->Evaluate(elapsedMs, ticksPerSecond);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    // Blending and GL_TEXTURE_2D are still enabled when the method returns. The blend function is
    // not set here, so the one already in the context applies.
    glEnable(GL_BLEND);
    // DrawNode and DrawMesh make the same choice from m_toon, so it must not change during a
    // frame: glUniform calls act on the program in use, and the locations have to belong to it.
    TShaderProgram& program = m_toon ? *m_toonProgram : *m_litProgram;
    program.Use();
    const glm::mat4 view = m_camera.GetView();
    glUniformMatrix4fv(program.GetLocation(TShaderLocation::ProjectionMatrix), 1, GL_FALSE,
                       glm::value_ptr(m_camera.GetProjection()));
    glUniformMatrix4fv(program.GetLocation(TShaderLocation::ViewMatrix), 1, GL_FALSE,
                       glm::value_ptr(view));
    glUniformMatrix4fv(program.GetLocation(TShaderLocation::ModelMatrix), 1, GL_FALSE,
                       glm::value_ptr(m_modelMatrix));
    glUniform3fv(program.GetLocation(TShaderLocation::LightPosition), 1,
                 glm::value_ptr(m_light.GetPosition()));
    glUniform4fv(program.GetLocation(TShaderLocation::LightAmbientColor), 1,
                 glm::value_ptr(m_light.GetAmbient()));
    glUniform4fv(program.GetLocation(TShaderLocation::LightDiffuseColor), 1,
                 glm::value_ptr(m_light.GetDiffuse()));
    glUniform4fv(program.GetLocation(TShaderLocation::ContourColor), 1,
                 glm::value_ptr(m_contourColour));

    // What the renderer's frame relies on is put back afterwards.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    GLfloat lineWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_multisampleFramebuffer);
    glViewport(0, 0, kTargetSide, kTargetSide);
    // Alpha 0 leaves the texels around the model transparent when the target is drawn as a
    // picture.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_scene != nullptr && m_scene->mRootNode != nullptr) {
        DrawNode(m_scene->mRootNode);
    }
    TShaderProgram::Unuse();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // With culling off, the shadow quad is drawn whichever way its triangles wind.
    glDisable(GL_CULL_FACE);

    // Drawn after the model, so the depth test hides the parts of the quad that lie behind it, and
    // blending works on the texels already there.
    if (m_shadow) {
        TShaderProgram& shadow = *m_shadowProgram;
        shadow.Use();
        glUniformMatrix4fv(shadow.GetLocation(TShaderLocation::ProjectionMatrix), 1, GL_FALSE,
                           glm::value_ptr(m_camera.GetProjection()));
        glUniformMatrix4fv(shadow.GetLocation(TShaderLocation::ViewMatrix), 1, GL_FALSE,
                           glm::value_ptr(view));
        glUniformMatrix4fv(shadow.GetLocation(TShaderLocation::ModelMatrix), 1, GL_FALSE,
                           glm::value_ptr(m_modelMatrix));
        glUniform1f(shadow.GetLocation(TShaderLocation::ShadowTranslucency), m_shadowTranslucency);
        std::vector<GLint> enabled;
        SetFloatAttribute(shadow, TShaderLocation::InPosition, 4, m_shadowQuad.data(), enabled);
        SetFloatAttribute(shadow, TShaderLocation::InTexCoord, 2, kShadowTexCoords, enabled);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, kShadowTriangles);
        DisableAttributes(enabled);
        TShaderProgram::Unuse();
    }

    // Averages the samples into the target texture. A multisampled source needs both rectangles to
    // have the same size, so this step cannot scale. Depth is not copied, as it is cleared for
    // each frame.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, m_multisampleFramebuffer);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, m_resolveFramebuffer);
    glBlitFramebufferEXT(0, 0, kTargetSide, kTargetSide, 0, 0, kTargetSide, kTargetSide,
                         GL_COLOR_BUFFER_BIT, GL_LINEAR);

    // GL_FRAMEBUFFER sets the read and the draw binding together, which undoes the two separate
    // bindings above.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glLineWidth(lineWidth);
    glDisable(GL_DEPTH_TEST);
    // A fixed value, not a saved one: the contour pass in DrawMesh leaves GL_LESS behind.
    glDepthFunc(GL_LEQUAL);
    // In toon mode DrawMesh selects unit 1 for the ramp and returns to unit 0 only for a mesh with
    // a texture, so unit 1 may still be active here.
    if (m_toon) {
        glActiveTexture(GL_TEXTURE0);
    }
    glDisable(GL_TEXTURE_1D);
}

// Expects the program chosen by m_toon to be in use already. Walks the tree with its own stack
// instead of recursion, so a deep tree does not use up the call stack.
void TModel3D::DrawNode(const aiNode* root)
{
    TShaderProgram& program = m_toon ? *m_toonProgram : *m_litProgram;
    const GLint boneLocation = program.GetLocation(TShaderLocation::BoneMatrices);
    m_boneUpload.resize(static_cast<size_t>(kModelMaximumBones) * 16);
    // Depth first, children in order; each node once, even in a damaged tree.
    std::vector<const aiNode*> stack = {root};
    m_drawnNodes.clear();
    while (!stack.empty()) {
        const aiNode* node = stack.back();
        stack.pop_back();
        if (!m_drawnNodes.insert(node).second) {
            continue;
        }
        for (uint32_t i = 0; node->mMeshes != nullptr && i < node->mNumMeshes; ++i) {
            const uint32_t meshIndex = node->mMeshes[i];
            if (meshIndex >= m_meshes.size()) {
                continue;
            }
            // Starts from identity matrices for each mesh, so that bones of the previous mesh do
            // not carry over. Within 16 elements the diagonal is 0, 5, 10 and 15, the multiples of
            // 5.
            for (size_t k = 0; k < m_boneUpload.size(); ++k) {
                m_boneUpload[k] = (k % 16) % 5 == 0 ? 1.0f : 0.0f;
            }
            const aiMesh* mesh = m_scene->mMeshes[meshIndex];
            if (mesh != nullptr && mesh->mNumBones > 0 && m_animator != nullptr) {
                const std::vector<aiMatrix4x4>& bones =
                    m_animator->GetBoneMatrices(node, static_cast<int32_t>(i));
                // Bones beyond kModelMaximumBones are left out, because the upload buffer has no
                // room for them.
                const size_t count = std::min<size_t>(bones.size(), kModelMaximumBones);
                // Assimp's matrices are stored row after row; GL takes them column after column.
                for (size_t b = 0; b < count; ++b) {
                    float* out = m_boneUpload.data() + b * 16;
                    for (uint32_t row = 0; row < 4; ++row) {
                        for (uint32_t column = 0; column < 4; ++column) {
                            // The element at row 0, column 3, the x translation, goes to index 12,
                            // where GL expects it.
                            out[column * 4 + row] = bones[b][row][column];
                        }
                    }
                }
            }
            glUniformMatrix4fv(boneLocation, kModelMaximumBones, GL_FALSE, m_boneUpload.data());
            DrawMesh(meshIndex);
        }
        // Pushed from last to first, because the stack returns the newest entry first: children 0,
        // 1 and 2 go in as 2, 1, 0 and are drawn as 0, 1, 2.
        for (uint32_t c = node->mNumChildren; node->mChildren != nullptr && c > 0; --c) {
            if (node->mChildren[c - 1] != nullptr) {
                stack.push_back(node->mChildren[c - 1]);
            }
        }
    }
}

// Draws one mesh from client memory with the bone matrices that DrawNode has just uploaded. A mesh
// that is null is skipped.
void TModel3D::DrawMesh(uint32_t index)
{
    if (index >= m_meshes.size() || m_meshes[index] == nullptr) {
        return;
    }
    const TModelMesh& mesh = *m_meshes[index];
    TShaderProgram& program = m_toon ? *m_toonProgram : *m_litProgram;
    if (m_toon) {
        // The ramp uses unit 1, which leaves unit 0 for the material's texture.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_1D, m_toonRamp);
        glUniform1i(program.GetLocation(TShaderLocation::ToonTexture), 1);
    }
    std::vector<GLint> enabled;
    SetFloatAttribute(program, TShaderLocation::InPosition, 4, mesh.positions.data(), enabled);
    SetFloatAttribute(program, TShaderLocation::InNormal, 3, mesh.normals.data(), enabled);
    SetFloatAttribute(program, TShaderLocation::InTexCoord, 2, mesh.texCoords.data(), enabled);
    SetFloatAttribute(program, TShaderLocation::InBoneWeights, 4, mesh.boneWeights.data(), enabled);
    const GLint indices = program.GetLocation(TShaderLocation::InBoneIndices);
    if (indices >= 0) {
        // The shader reads integers: a float-typed pointer would hand it undefined values.
        glEnableVertexAttribArray(static_cast<GLuint>(indices));
        IntegerAttributePointer()(static_cast<GLuint>(indices), 4, GL_INT, 0,
                                  mesh.boneIndices.data());
        enabled.push_back(indices);
    }
    GLint useTexture = 0;
    // The material index comes from the model file, so it is checked against the slots. An empty
    // slot leaves useTexture at 0 and supplies vertex colours instead.
    if (mesh.materialIndex < m_textures.size() && m_textures[mesh.materialIndex] != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_textures[mesh.materialIndex]);
        glUniform1i(program.GetLocation(TShaderLocation::Texture), 0);
        useTexture = 1;
    } else {
        SetFloatAttribute(program, TShaderLocation::InColor, 4, mesh.colours.data(), enabled);
    }
    const GLint useTextureLocation = program.GetLocation(TShaderLocation::UseTexture);
    const GLsizei count = static_cast<GLsizei>(mesh.triangles.size());
    if (m_contour) {
        // The back faces, drawn as lines just behind the front faces, leave the outline.
        glUniform1i(useTextureLocation, 2);
        glCullFace(GL_FRONT);
        glPolygonMode(GL_BACK, GL_LINE);
        glDepthFunc(GL_LEQUAL);
        glLineWidth(m_contourWidth);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, mesh.triangles.data());
        // Returns to culling back faces, filled polygons and GL_LESS for the normal pass below.
        // Render puts the line width back at the end of the frame.
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDepthFunc(GL_LESS);
    }
    // Set in both cases, since the contour pass has left the value 2 in the uniform.
    glUniform1i(useTextureLocation, useTexture);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, mesh.triangles.data());
    DisableAttributes(enabled);
    // Errors from drawing are dropped here, so they do not make a later LogGLErrors check fail.
    ClearGLErrors();
}

// Projects the model's origin. Dividing by w gives -1 to 1, which is mapped to 0 to kTargetSide,
// so 0 lands in the middle. The y needs no flip, because the target's first row is the top of the
// picture.
TPoint TModel3D::GetScreenPosition() const
{
    const glm::vec4 c = GetTransform() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return {TruncToInt((static_cast<double>(c.x) / c.w + 1.0) * 0.5 * kTargetSide),
            TruncToInt((static_cast<double>(c.y) / c.w + 1.0) * 0.5 * kTargetSide)};
}

// Stores the lowest s, highest t, highest s and lowest t, in that order, as fractions of the
// target. The start values are turned round, so that vertices inside the target replace them: s
// values of 0.3 and 0.7 leave 0.3 in the first place and 0.7 in the third. The positions are the
// stored ones, without bone movement.
void TModel3D::ComputeScreenBounds()
{
    m_screenBoundsComputed = true;
    m_screenBounds = {1.0f, 0.0f, 0.0f, 1.0f};
    const glm::mat4 transform = GetTransform();
    for (const std::unique_ptr<TModelMesh>& mesh : m_meshes) {
        if (mesh == nullptr) {
            continue;
        }
        // Positions come in groups of four; the condition leaves out an incomplete last group, and
        // the fourth value is replaced by 1.
        for (size_t v = 0; v + 3 < mesh->positions.size(); v += 4) {
            const glm::vec4 p = transform * glm::vec4(mesh->positions[v], mesh->positions[v + 1],
                                                      mesh->positions[v + 2], 1.0f);
            const float s = (p.x / p.w + 1.0f) * 0.5f;
            const float t = (p.y / p.w + 1.0f) * 0.5f;
            m_screenBounds[0] = std::min(m_screenBounds[0], s);
            m_screenBounds[1] = std::max(m_screenBounds[1], t);
            m_screenBounds[2] = std::max(m_screenBounds[2], s);
            m_screenBounds[3] = std::min(m_screenBounds[3], t);
        }
    }
}

// Narrows the given rectangle to the part the model covers, plus a margin. Each axis is handled on
// its own: if its narrowed range does not fit inside the given one or exceeds kTargetSide, that
// axis keeps the given range.
TRect TModel3D::GetScreenRect(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    const glm::vec4 c = GetTransform() * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const double e = (static_cast<double>(c.x) / c.w + 1.0) * 0.5;
    const double dx = static_cast<double>(m_screenBounds[2]) - m_screenBounds[0];
    const double dy = static_cast<double>(m_screenBounds[1]) - m_screenBounds[3];
    TRect rect = {x, y, w, h};
    // 64-bit sums: the rectangle comes from the game's numbers.
    const int64_t left = int64_t{x} + TruncToInt(w * (e - dx * e)) - 25;
    const int64_t width = int64_t{TruncToInt(dx * w + 0.5)} + 50;
    if (left >= x && left <= int64_t{x} + w && width <= kTargetSide &&
        left + width <= int64_t{x} + w) {
        rect.x = static_cast<int32_t>(left);
        rect.width = static_cast<int32_t>(width);
    }
    // The model is drawn upside down in GL's frame (SetDirection), and the target's first row,
    // GL's bottom one, is the picture's top: the model's top lies at its lowest t, not at
    // 1 - (highest t), which would mirror the rectangle about the target's middle and miss the
    // top of any model not centred there.
    const int64_t top = int64_t{y} + TruncToInt(h * static_cast<double>(m_screenBounds[3])) - 50;
    // The margin is 50 above and 25 below. With y 100, h 200, a lowest t of 0.25 and dy 0.5, top
    // is 100 and the height 175.
    const int64_t height = int64_t{TruncToInt(dy * h + 0.5)} + 75;
    if (top >= y && top <= int64_t{y} + h && height <= kTargetSide &&
        top + height <= int64_t{y} + h) {
        rect.y = static_cast<int32_t>(top);
        rect.height = static_cast<int32_t>(height);
    }
    return rect;
}

// Does not return null: an unknown index gives an empty animation with index -1, no picture and no
// target. The model keeps the object in m_animations, and the caller holds a plain pointer to it
// until RemoveAnimation deletes it or the model's destructor lets go of it.
TModelAnimation* TModel3D::CreateAnimation(int32_t index)
{
    const bool known = m_scene != nullptr && m_scene->mAnimations != nullptr && index >= 0 &&
                       static_cast<uint32_t>(index) < m_scene->mNumAnimations &&
                       m_scene->mAnimations[index] != nullptr;
    std::unique_ptr<TModelAnimation> animation;
    if (known) {
        const aiAnimation& source = *m_scene->mAnimations[index];
        animation = std::make_unique<TModelAnimation>(
            index, wxString::FromUTF8(source.mName.C_Str()), source.mDuration,
            source.mTicksPerSecond, m_picture.get(), m_targetTexture, m_path, this);
    } else {
        animation =
            std::make_unique<TModelAnimation>(-1, wxString(), 0.0, 0.0, nullptr, -1, m_path, this);
    }
    m_animations.push_back(std::move(animation));
    ++m_users;
    return m_animations.back().get();
}

// Deletes the animation, so the pointer must not be used afterwards. A pointer that is not in the
// list changes nothing. The result is the number of animations still in use, 0 after the last one.
int32_t TModel3D::RemoveAnimation(TModelAnimation* animation)
{
    const auto found = std::find_if(m_animations.begin(), m_animations.end(),
                                    [animation](const std::unique_ptr<TModelAnimation>& entry) {
                                        return entry.get() == animation;
                                    });
    if (found != m_animations.end()) {
        m_animations.erase(found);
        --m_users;
    }
    return m_users;
}

void TModel3D::SetAnimation(int32_t index)
{
    if (index == m_animationIndex) {
        return;
    }
    // Remembered even when the index is out of range or there is no animator; the animator then
    // keeps the animation it had, and a repeat of the same index returns early above.
    m_animationIndex = index;
    if (m_animator != nullptr && m_scene != nullptr && index >= 0 &&
        static_cast<uint32_t>(index) < m_scene->mNumAnimations) {
        m_animator->SetAnimationIndex(index);
    }
}

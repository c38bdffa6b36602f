/*
 * Ties one hidden GL window to the whole test run, builds renderers on it and reads pixels back.
 * The registered environment opens the window before the first test, so MakeRenderer finds it
 * ready. MakeRenderer and DropRenderer keep m_renderer, the owner, and g_graphics, a plain pointer
 * to the same object, in step. MakePattern and PatternAt share one tightly packed row layout.
 */
#include "GLTestWindow.h"

#include <GL/glew.h>

#include "HiddenGLWindow.h"

namespace {

// Makes the window before the first test and closes it after the last.
class TGLWindowEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(OpenHiddenGLWindow(kWindowWidth, kWindowHeight, error))
            << "The renderer tests need an X server (Xvfb): " << error;
    }

    void TearDown() override { CloseHiddenGLWindow(); }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it; the variable exists
// to run the registration during static initialisation.
[[maybe_unused]] testing::Environment* const g_windowEnvironment =
    testing::AddGlobalTestEnvironment(new TGLWindowEnvironment);

} // namespace

// The previous renderer is dropped first, so a test may call this again, but pointers from earlier
// calls then dangle.
TGraphicsOGL* TRendererTest::MakeRenderer(int32_t renderWidth, int32_t renderHeight,
                                          const TRendererOptions& options)
{
    DropRenderer();
    m_renderer = std::make_unique<TGraphicsOGL>(options.fboWithTexture, options.nearestScaling,
                                                options.compression, options.compressionQuality,
                                                options.colourReduction, 1024, 1, 1, false);
    g_graphics = m_renderer.get();
    m_renderer->SetTextureFilters(options.nearestFilters, options.nearestFilters);
    for (const std::string& name : options.hiddenExtensions) {
        m_renderer->HideExtension(name);
    }
    if (!m_renderer->Init(kWindowWidth, kWindowHeight, renderWidth, renderHeight, m_letterbox)) {
        ADD_FAILURE() << "The renderer did not initialise.";
        DropRenderer();
        return nullptr;
    }
    return m_renderer.get();
}

void TRendererTest::DropRenderer()
{
    // There is no renderer before the first MakeRenderer or after a failed one. The cache is
    // emptied while g_graphics still points at the renderer.
    if (m_renderer != nullptr) {
        m_renderer->ClearSpriteCache();
    }
    m_renderer.reset();
    g_graphics = nullptr;
}

TImage ReadWindow()
{
    return ReadWindowImage(kWindowWidth, kWindowHeight);
}

std::vector<uint8_t> MakePattern(int32_t width, int32_t height, int32_t bytesPerPixel,
                                 uint32_t seed)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * bytesPerPixel);
    size_t offset = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The casts keep the low byte, so values wrap at 256. With seed 0, the texel at (1, 2)
            // is 33, 35, 23.
            pixels[offset] = static_cast<uint8_t>(x * 7 + y * 13 + seed);
            pixels[offset + 1] = static_cast<uint8_t>(x * 29 + y * 3 + seed * 5);
            pixels[offset + 2] = static_cast<uint8_t>((x ^ (y * 11)) + seed * 3);
            if (bytesPerPixel == 4) {
                pixels[offset + 3] = 255;
            }
            offset += bytesPerPixel;
        }
    }
    return pixels;
}

TRgb PatternAt(const std::vector<uint8_t>& pattern, int32_t width, int32_t bytesPerPixel, int32_t x,
               int32_t y)
{
    const size_t offset = (static_cast<size_t>(y) * width + x) * bytesPerPixel;
    return {pattern[offset], pattern[offset + 1], pattern[offset + 2]};
}

std::vector<uint8_t> ReadTexture(uint32_t name, int32_t bytesPerTexel, int32_t& width,
                                 int32_t& height)
{
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    width = w;
    height = h;
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * bytesPerTexel);
    // GL pads rows to 4 bytes by default: a 5-texel RGB row would take 16 bytes, not 15, and
    // overrun the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, bytesPerTexel == 3 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                  texels.data());
    return texels;
}

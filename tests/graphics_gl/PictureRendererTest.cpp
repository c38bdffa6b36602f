// Pictures on the OpenGL renderer: a picture placed through a paint control shows up at its
// place in the screenshot, whose PNG decodes to the frame upright; the savegame screenshot is a
// picture of its own; render targets are plain RGBA even with compression on.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GLTestWindow.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kPictureWhite = 0x00FFFFFF;
constexpr int32_t kGrey = 0x00404040;

// A picture of the test pattern, uploaded straight from pixel memory.
void MakePatternPicture(TPictureIO& picture, int32_t width, int32_t height)
{
    const std::vector<uint8_t> pattern = MakePattern(width, height, 4);
    picture.SetImageSize(width, height);
    ASSERT_TRUE(picture.Allocate(true));
    for (int32_t y = 0; y < height; ++y) {
        std::copy_n(pattern.data() + static_cast<size_t>(y) * width * 4, width * 4,
                    picture.GetRow(y));
    }
    ASSERT_TRUE(picture.Upload(false));
}

// Counts the pixels of the decoded RGB screenshot that differ from the pattern picture of
// width x height at (left, top) on the grey clear colour.
int64_t CountMismatches(const std::vector<uint8_t>& decoded, int32_t frameWidth,
                        int32_t frameHeight, int32_t left, int32_t top, int32_t width,
                        int32_t height)
{
    const std::vector<uint8_t> pattern = MakePattern(width, height, 4);
    int64_t mismatches = 0;
    for (int32_t y = 0; y < frameHeight; ++y) {
        for (int32_t x = 0; x < frameWidth; ++x) {
            const uint8_t* pixel = decoded.data() + (static_cast<size_t>(y) * frameWidth + x) * 3;
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            const TRgb expected =
                inside ? PatternAt(pattern, width, 4, x - left, y - top) : TRgb{64, 64, 64};
            mismatches += TRgb{pixel[0], pixel[1], pixel[2]} != expected;
        }
    }
    return mismatches;
}

// With either offscreen target and without one, a picture placed through a scrolled paint
// control appears at its place in the screenshot, and the PNG written from the screenshot
// decodes to the frame, upright.
TEST_F(TRendererTest, PlacedPicturesShowUprightInTheScreenshotPng)
{
    struct TCase
    {
        int32_t renderWidth;
        int32_t renderHeight;
        bool fboWithTexture;
    };
    const TCase cases[] = {
        {320, 240, true}, {320, 240, false}, {kWindowWidth, kWindowHeight, true}};
    for (const TCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.renderWidth << "x" << test.renderHeight
                                        << (test.fboWithTexture ? " texture" : " renderbuffer"));
        TRendererOptions options;
        options.fboWithTexture = test.fboWithTexture;
        TGraphicsOGL* renderer = MakeRenderer(test.renderWidth, test.renderHeight, options);
        ASSERT_NE(renderer, nullptr);
        constexpr int32_t kWidth = 70;
        constexpr int32_t kHeight = 40;
        TPictureIO picture;
        MakePatternPicture(picture, kWidth, kHeight);
        // Scrolled by (30, 10) with the picture at (50, 45): it lands at (20, 35).
        TPaintControl control;
        control.Reset(test.renderWidth * 2, test.renderHeight * 2);
        control.SetViewSize({test.renderWidth, test.renderHeight});
        control.SetScrollX(30.0);
        control.SetScrollY(10.0);
        control.MakeCurrent();
        picture.SetPosition({50, 45}, 100);
        renderer->SetClearColor(kGrey);
        renderer->BeginFrame();
        picture.Draw(1.0f, kPictureWhite);
        renderer->EndFrame();

        TPictureIO shot;
        ASSERT_TRUE(renderer->CaptureScreenshot(&shot));
        TScratchDirectory directory;
        const std::string path = directory.File("screenshot.png");
        ASSERT_TRUE(shot.SaveAsPng(wxFileName(path)));
        const TImage decoded = ReadPngFile(path);
        ASSERT_EQ(decoded.width, test.renderWidth);
        ASSERT_EQ(decoded.height, test.renderHeight);
        EXPECT_EQ(CountMismatches(decoded.pixels, test.renderWidth, test.renderHeight, 20, 35,
                                  kWidth, kHeight),
                  0);
    }
}

TEST_F(TRendererTest, TheSavegameScreenshotIsTheRenderersOwnPicture)
{
    TGraphicsOGL* renderer = MakeRenderer(160, 120);
    ASSERT_NE(renderer, nullptr);
    renderer->BeginFrame();
    renderer->FillRect({0, 0, 160, 120}, kPictureWhite, 1.0f);
    renderer->EndFrame();
    renderer->CaptureSavegameScreenshot(false);
    TPictureIO* kept = renderer->GetSavegameScreenshot();
    ASSERT_EQ(kept, &renderer->GetSavegameScreenshotPicture());
    EXPECT_EQ(kept->GetWidth(), 160);

    // A screenshot taken into another picture leaves it alone.
    renderer->BeginFrame();
    renderer->EndFrame();
    TPictureIO other;
    ASSERT_TRUE(renderer->CaptureScreenshot(&other));
    EXPECT_EQ(other.GetRow(0)[0], 0);
    EXPECT_EQ(kept->GetRow(0)[0], 255);
    EXPECT_FALSE(renderer->CaptureScreenshot(nullptr));
}

// A render target is uncompressed RGBA of its own size even when pages are compressed, so it can
// be drawn into.
TEST_F(TRendererTest, RenderTargetsAreUncompressedRgba)
{
    TRendererOptions options;
    options.compression = true;
    TGraphicsOGL* renderer = MakeRenderer(320, 240, options);
    ASSERT_NE(renderer, nullptr);
    TPictureIO target;
    const int32_t name = target.CreateRenderTarget(512, 256, true);
    ASSERT_GT(name, 0);
    ASSERT_NE(target.GetTexture(), nullptr);
    EXPECT_EQ(target.GetImageWidth(), 512);
    EXPECT_FALSE(target.HasPixels());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    GLint compressed = 1;
    GLint format = 0;
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(compressed, GL_FALSE);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

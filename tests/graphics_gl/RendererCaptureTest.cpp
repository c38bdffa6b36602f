// Frame captures of the OpenGL renderer (screenshots written as PNG, transition textures, the
// savegame screenshot and its lock) and the video texture, checked by reading pixels back.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <string>

#include "GLTestWindow.h"
#include "graphics/PictureMEM.h"
#include "graphics/PicturePNG.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kRed = 0x000000FF;
constexpr int32_t kGreen = 0x0000FF00;
constexpr int32_t kBlue = 0x00FF0000;
constexpr int32_t kCaptureWhite = 0x00FFFFFF;

// A frame that shows at once whether a capture is upright and unmirrored: red top-left quarter,
// green top-right quarter, blue lower half, one white pixel in the top-left corner.
void DrawQuarters(TGraphicsOGL& renderer, int32_t width, int32_t height)
{
    renderer.BeginFrame();
    renderer.FillRect({0, 0, width / 2, height / 2}, kRed, 1.0f);
    renderer.FillRect({width / 2, 0, width - width / 2, height / 2}, kGreen, 1.0f);
    renderer.FillRect({0, height / 2, width, height - height / 2}, kBlue, 1.0f);
    renderer.FillRect({0, 0, 1, 1}, kCaptureWhite, 1.0f);
    renderer.EndFrame();
}

TRgb QuarterAt(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (x == 0 && y == 0) {
        return {255, 255, 255};
    }
    if (y >= height / 2) {
        return {0, 0, 255};
    }
    return x < width / 2 ? TRgb{255, 0, 0} : TRgb{0, 255, 0};
}

// Counts the pixels of a top-down RGB picture that differ from the quarters frame.
int64_t CountQuarterMismatches(const uint8_t* pixels, int32_t width, int32_t height)
{
    int64_t mismatches = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = pixels + (static_cast<size_t>(y) * width + x) * 3;
            mismatches += TRgb{pixel[0], pixel[1], pixel[2]} != QuarterAt(x, y, width, height);
        }
    }
    return mismatches;
}

int64_t CountQuarterMismatches(const TPictureMEM& picture)
{
    if (!picture.HasPixels() || picture.GetBytesPerPixel() != 3) {
        return -1;
    }
    std::vector<uint8_t> rows;
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* row = picture.GetRow(y);
        rows.insert(rows.end(), row, row + picture.GetWidth() * 3);
    }
    return CountQuarterMismatches(rows.data(), picture.GetWidth(), picture.GetHeight());
}

struct TCaptureCase
{
    const char* name;
    int32_t renderWidth;
    int32_t renderHeight;
    bool fboWithTexture;
};

class Screenshot : public TRendererTest, public testing::WithParamInterface<TCaptureCase>
{
};

// The captured frame has the render size with an offscreen target (the window's letterbox
// without), reads upright, and the PNG written from it decodes to the same pixels.
TEST_P(Screenshot, CapturesTheFrameUprightAndSavesItAsPng)
{
    const TCaptureCase& test = GetParam();
    TRendererOptions options;
    options.fboWithTexture = test.fboWithTexture;
    TGraphicsOGL* renderer = MakeRenderer(test.renderWidth, test.renderHeight, options);
    ASSERT_NE(renderer, nullptr);
    DrawQuarters(*renderer, test.renderWidth, test.renderHeight);
    TPictureMEM picture;
    ASSERT_TRUE(renderer->CapturePicture(picture));
    EXPECT_EQ(picture.GetWidth(), test.renderWidth);
    EXPECT_EQ(picture.GetHeight(), test.renderHeight);
    EXPECT_EQ(CountQuarterMismatches(picture), 0);

    TScratchDirectory directory;
    const std::string path = directory.File("screenshot.png");
    TPicturePNG writer;
    ASSERT_TRUE(
        writer.Write(wxFileName(path), picture, picture.GetWidth(), picture.GetHeight(), 3, false));
    const TImage decoded = ReadPngFile(path);
    ASSERT_EQ(decoded.width, test.renderWidth);
    ASSERT_EQ(decoded.height, test.renderHeight);
    EXPECT_EQ(CountQuarterMismatches(decoded.pixels.data(), test.renderWidth, test.renderHeight),
              0);
}

INSTANTIATE_TEST_SUITE_P(Targets, Screenshot,
                         testing::Values(TCaptureCase{"Texture", 320, 240, true},
                                         TCaptureCase{"Renderbuffer", 320, 240, false},
                                         TCaptureCase{"Window", kWindowWidth, kWindowHeight, true}),
                         [](const testing::TestParamInfo<TCaptureCase>& info) {
                             return info.param.name;
                         });

// A transition's capture is a texture of the frame that draws the frame again.
TEST_F(TRendererTest, CaptureToTextureRedrawsTheFrame)
{
    TGraphicsOGL* renderer = MakeRenderer(320, 180);
    ASSERT_NE(renderer, nullptr);
    DrawQuarters(*renderer, 320, 180);
    TSpriteTexture* texture = nullptr;
    ASSERT_TRUE(renderer->CaptureScreenToTexture(texture));
    ASSERT_EQ(texture->GetWidth(), 320);
    ASSERT_EQ(texture->GetHeight(), 180);
    renderer->BeginFrame();
    renderer->DrawTextureSet(texture, {0, 0, 320, 180}, {0, 0, 320, 180}, 1.0f, kCaptureWhite);
    renderer->EndFrame();
    TPictureMEM picture;
    ASSERT_TRUE(renderer->CapturePicture(picture));
    EXPECT_EQ(CountQuarterMismatches(picture), 0);
    renderer->FreeTextureSet(texture);
}

// The savegame screenshot keeps its own pixels: later captures (a transition's), a resize and
// an unlocked capture over a locked one leave it alone; a forced release drops and unlocks it.
TEST_F(TRendererTest, SavegameScreenshotSurvivesLaterCapturesUntilReleased)
{
    TGraphicsOGL* renderer = MakeRenderer(320, 240);
    ASSERT_NE(renderer, nullptr);
    const TPictureMEM& kept = renderer->GetSavegameScreenshotPicture();
    DrawQuarters(*renderer, 320, 240);
    renderer->CaptureSavegameScreenshot(false);
    EXPECT_FALSE(renderer->IsSavegameScreenshotLocked());

    renderer->BeginFrame();
    renderer->FillRect({0, 0, 320, 240}, kCaptureWhite, 1.0f);
    renderer->EndFrame();
    TSpriteTexture* transition = nullptr;
    ASSERT_TRUE(renderer->CaptureScreenToTexture(transition));
    renderer->FreeTextureSet(transition);
    TRect letterbox;
    renderer->ResizeOutput(kWindowWidth, kWindowHeight, 160, 120, letterbox);
    EXPECT_EQ(CountQuarterMismatches(kept), 0) << "an unlocked capture lasts until the next";

    // Locked: an unlocked capture and an unforced release change nothing.
    DrawQuarters(*renderer, 160, 120);
    renderer->CaptureSavegameScreenshot(true);
    EXPECT_TRUE(renderer->IsSavegameScreenshotLocked());
    renderer->BeginFrame();
    renderer->FillRect({0, 0, 160, 120}, kCaptureWhite, 1.0f);
    renderer->EndFrame();
    renderer->CaptureSavegameScreenshot(false);
    renderer->ReleaseSavegameScreenshot(false);
    EXPECT_EQ(kept.GetWidth(), 160);
    EXPECT_EQ(CountQuarterMismatches(kept), 0);

    renderer->ReleaseSavegameScreenshot(true);
    EXPECT_FALSE(kept.HasPixels());
    EXPECT_FALSE(renderer->IsSavegameScreenshotLocked());
    renderer->CaptureSavegameScreenshot(false);
    ASSERT_TRUE(kept.HasPixels());
    EXPECT_EQ(kept.GetRow(60)[0], 255) << "the white frame is kept now";
}

// A video frame whose rows are not a multiple of four bytes (426 x 3) arrives unsheared,
// centred at its own size; with keepAspect it fills the render size it fits.
TEST_F(TRendererTest, VideoFramesAreDrawnWithTightRows)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    constexpr int32_t kWidth = 426;
    constexpr int32_t kHeight = 240;
    const std::vector<uint8_t> frame = MakePattern(kWidth, kHeight, 3, 4);
    renderer->CreateVideoTexture(kWidth, kHeight, false);
    renderer->BeginFrame();
    renderer->DrawVideoFrame(frame.data());
    renderer->EndFrame();
    TImage image = ReadWindow();
    const int32_t left = kWindowWidth / 2 - kWidth / 2;
    const int32_t top = kWindowHeight / 2 - kHeight / 2;
    int64_t mismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            mismatches += image.At(left + x, top + y) != PatternAt(frame, kWidth, 3, x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(image.At(left - 1, top), (TRgb{0, 0, 0}));

    const std::vector<uint8_t> grey(static_cast<size_t>(320) * 180 * 3, 200);
    renderer->CreateVideoTexture(320, 180, true);
    renderer->BeginFrame();
    renderer->DrawVideoFrame(grey.data());
    renderer->EndFrame();
    image = ReadWindow();
    // The outermost pixels blend with texels outside the frame when it is scaled.
    EXPECT_EQ(image.At(1, 1), (TRgb{200, 200, 200}));
    EXPECT_EQ(image.At(638, 358), (TRgb{200, 200, 200}));
    EXPECT_EQ(image.At(320, 180), (TRgb{200, 200, 200}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer->DeleteVideoTexture();

    TLogCapture log;
    renderer->CreateVideoTexture(100000, 10, true);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "A video of 100000x10 pixels cannot be shown"));
    renderer->BeginFrame();
    renderer->DrawVideoFrame(grey.data());
    renderer->EndFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

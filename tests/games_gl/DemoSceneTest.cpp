// The demo's first scene on the OpenGL renderer, as the player shows it in a window of 1280 x 720:
// the renderer made from the game's fields fits the 1024 x 768 game picture into the window, the
// gull's frames come through the preloader threads, and the background and objects drawn through
// a paint control are where the game's records put them, in the screenshot and in the window.
#include <memory>
#include <string>
#include <vector>

#include "DemoGameWindow.h"
#include "SceneFromRecords.h"
#include "data/TableIds.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PaintControl.h"
#include "main/MainLoop.h"

namespace {

constexpr int32_t kGameStartScene = 121;
constexpr int32_t kGamePreloadWorkers = 731;

class DemoSceneTest : public TDemoGameWindowTest
{
protected:
    void DropPictures() override { m_beach.reset(); }

    std::unique_ptr<TSceneFromRecords> m_beach;
};

TEST_F(DemoSceneTest, FirstSceneDrawsFromTheGameRecordsInAWideWindow)
{
    EXPECT_TRUE(m_log.Contains(wxLOG_Message, "Initializing graphics interface. Surface size: "
                                              "1280x720, render size: 1024x768"));
    EXPECT_TRUE(m_log.Contains(wxLOG_Message, "Using Framebuffer with texture."));
    // The picture fills the window's height, centred: (160, 0, 960, 720).
    EXPECT_EQ(g_drawOffset, (TPoint{160, 0}));
    EXPECT_EQ(g_drawSize, (TSize{960, 720}));
    EXPECT_EQ(Renderer().GetPreloadWorkerCount(), Game().GetInt(kGamePreloadWorkers));
    EXPECT_TRUE(Renderer().IsMinificationNearest());

    m_beach = std::make_unique<TSceneFromRecords>(Game().GetLink(kGameStartScene), 1024, 768);
    ASSERT_TRUE(m_beach->PreloadAnimations(std::chrono::seconds(20)));
    const std::vector<TPictureIO*> frames = m_beach->GetAnimationFrames();
    ASSERT_EQ(frames.size(), std::size(kLegBands));
    for (const TPictureIO* frame : frames) {
        // Decoded by a worker and uploaded by the main thread: the queue is done with it.
        EXPECT_EQ(frame->GetLoadState(), ePictureDone);
        EXPECT_EQ(frame->GetImageWidth(), 64);
        EXPECT_EQ(frame->GetImageHeight(), 48);
    }

    Renderer().BeginFrame();
    m_beach->Paint(0, false);
    Renderer().EndFrame();
    const TImage window = ReadWindow();
    TPictureIO screenshot;
    ASSERT_TRUE(Renderer().CaptureScreenshot(&screenshot));
    const std::string path = StartFile("demo-screenshot.png");
    ASSERT_TRUE(screenshot.SaveAsPng(wxFileName(wxString::FromUTF8(path))));

    const TImage shot = ReadPngFrame(path);
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    ExpectProbes(shot, BeachProbes(), false);
    // In the window the game pixel (x, y) lies at (160 + 0.9375 x, 0.9375 y).
    ExpectProbes(window, BeachProbes(), true);
    // Black bars on either side of the picture.
    for (const int32_t x : {0, 159, 1120, 1279}) {
        EXPECT_EQ(window.At(x, 360), (TRgb{0, 0, 0})) << x;
    }

    // Each preloaded frame shows its own leg band.
    for (size_t i = 0; i < std::size(kLegBands); ++i) {
        Renderer().BeginFrame();
        m_beach->Paint(static_cast<int32_t>(i), false);
        Renderer().EndFrame();
        EXPECT_EQ(ReadFrame().At(kLegBandX, kLegBandY), kLegBands[i]) << "frame " << i + 1;
    }
}

} // namespace

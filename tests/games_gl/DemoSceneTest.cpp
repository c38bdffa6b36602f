// The demo's first scene shown by the game control on the OpenGL renderer, as the player shows it
// in a window of 1280 x 720: the renderer made from the game's fields fits the 1024 x 768 game
// picture into the window, and the scene's background and objects are where the game's records
// put them, in the screenshot and in the window. The scene's brightness darkens it, objects
// blend with their opacity, hide, show with their condition and move with their parallax, and a
// scene that does not change uploads no texture page.
#include <string>
#include <vector>

#include "DemoGameWindow.h"
#include "control/ManagedObject.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/TTCondition.h"
#include "data/TableIds.h"
#include "demo/DemoPictures.h"
#include "game/Animation.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/PaintControl.h"
#include "main/MainLoop.h"

namespace {

using DemoSceneTest = TDemoGameWindowTest;

TEST_F(DemoSceneTest, FirstSceneDrawsThroughTheGameControlInAWideWindow)
{
    EXPECT_TRUE(m_log.Contains(wxLOG_Message, "Initializing graphics interface. Surface size: "
                                              "1280x720, render size: 1024x768"));
    EXPECT_TRUE(m_log.Contains(wxLOG_Message, "Using Framebuffer with texture."));
    // The picture fills the window's height, centred: (160, 0, 960, 720).
    EXPECT_EQ(g_drawOffset, (TPoint{160, 0}));
    EXPECT_EQ(g_drawSize, (TSize{960, 720}));
    EXPECT_EQ(Renderer().GetPreloadWorkerCount(), Game().GetInt(kGamePreloadWorkers));
    EXPECT_TRUE(Renderer().IsMinificationNearest());

    ShowStartScene();
    EXPECT_TRUE(Control().GetScene().Equals(Find(eScenes, "Beach")));
    Control().PaintFrame(true);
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
}

TEST_F(DemoSceneTest, BrightnessDarkensEveryPixelAndStaysWithinItsBounds)
{
    ShowStartScene();
    TOrvaneObject beach = Find(eScenes, "Beach");
    // The scene alone: the interfaces and the cursor over it keep their colours.
    const auto paintScene = [this]() {
        Renderer().BeginFrame();
        Control().GetScene().Paint();
        Renderer().EndFrame();
        return ReadFrame();
    };
    // The clock stands, so the particles stay where they are from frame to frame.
    const TImage full = paintScene();
    beach.SetInt(kSceneBrightness, 50, kWriteAlways);
    const TImage half = paintScene();
    ASSERT_EQ(half.width, full.width);
    EXPECT_EQ(HalfBrightnessMismatches(full, half), 0);

    // Beyond 100 percent the brightness is full, and the field says so.
    beach.SetInt(kSceneBrightness, 150, kWriteAlways);
    EXPECT_EQ(beach.GetInt(kSceneBrightness), 100);
    const TImage again = paintScene();
    EXPECT_TRUE(again.pixels == full.pixels);
}

TEST_F(DemoSceneTest, ObjectsBlendHideShowWithTheirConditionAndMoveWithTheirParallax)
{
    ShowStartScene();
    // The fog's opacity is a savegame field: full when the game is read, half as the game
    // writes it. Its picture's alpha, 176 there, lets the sand through even at full opacity.
    const auto fogOverSand = [](int32_t alpha) {
        const auto mix = [alpha](uint8_t fog, uint8_t sand) {
            return static_cast<uint8_t>((fog * alpha + sand * (255 - alpha) + 127) / 255);
        };
        return TRgb{mix(kFogGrey.r, kBeachSand.r), mix(kFogGrey.g, kBeachSand.g),
                    mix(kFogGrey.b, kBeachSand.b)};
    };
    ExpectProbes(PaintGameFrame(), {{"fog over the sand", 600, 650, fogOverSand(kFogDensity), 3}},
                 false);
    Find(eObjects, "Fog").SetInt(kObjectOpacity, 50, kWriteAlways);
    ExpectProbes(PaintGameFrame(),
                 {{"half fog over the sand", 600, 650, fogOverSand(kFogDensity / 2), 4}}, false);

    TManagedObject* boat = Control().GetScene().FindObject(Find(eObjects, "Boat"));
    ASSERT_NE(boat, nullptr);
    boat->SetShown(false);
    ExpectProbes(PaintGameFrame(),
                 {{"sand where the hull was", 336, 640, ToRgb(kBeachSand), 6},
                  {"sea where the mast was", 333, 500, ToRgb(kBeachSea), 6}},
                 false);

    TTCondition lampLit(Find(eConditions, "Lamp lit"));
    lampLit.SetValue(true);
    ExpectProbes(PaintGameFrame(), {{"lit window", 928, 120, {255, 220, 90}, 0}}, false);
    lampLit.SetValue(false);
    ExpectProbes(PaintGameFrame(), {{"tower without window", 928, 120, ToRgb(kTowerWhite), 6}},
                 false);

    // Scrolled by 200 pixels the door moves by 200, the clouds by 100.
    Control().GetScene().SetScrollX(200);
    ExpectProbes(
        PaintGameFrame(),
        {{"door", 906 - 200, 410, {150, 90, 40}, 0},
         {"cloud", 560 - 100, 30, ToRgb(kCloud), 0},
         {"sky where the cloud would be without parallax", 560 - 200, 30, ToRgb(kBeachSky), 6}},
        false);
}

TEST_F(DemoSceneTest, AStillSceneUploadsNoTexturePage)
{
    ShowStartScene();
    for (int32_t frame = 0; frame < 3; ++frame) {
        Control().UpdateFrame();
        Control().PaintFrame(true);
    }
    // The characters' preloaded frames arrive from the preloader's workers when they are done;
    // waiting for all of them here leaves only what the scene itself would upload.
    for (TGAnimation* animation : RunningAnimations) {
        for (int32_t i = 0; i < animation->GetFrameCount(); ++i) {
            animation->GetFramePicture(i)->EnsureLoaded(false);
        }
    }
    // Their texture pages go up with the next frame.
    Control().UpdateFrame();
    Control().PaintFrame(true);
    const int64_t uploads = Renderer().GetPageUploadCount();
    EXPECT_GT(uploads, 0);
    for (int32_t frame = 0; frame < 100; ++frame) {
        Control().UpdateFrame();
        Control().PaintFrame(true);
    }
    EXPECT_EQ(Renderer().GetPageUploadCount(), uploads);
}

} // namespace

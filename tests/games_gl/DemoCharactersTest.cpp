// The demo's characters and animations drawn by the game control on the OpenGL renderer: the
// keeper stands at his place in the frame of his direction, turns, shrinks with his scale, takes
// the scene's light, idles after the quiet time and is hit only on his opaque pixels; the gull's
// flight steps with the clock.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "DemoGameWindow.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoPictures.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "graphics/PictureIO.h"

namespace {

// The middle of the marker square of the keeper standing at his place with the scale.
TPoint MarkerCentre(int32_t scale)
{
    const int32_t left = kKeeperStart.x - kKeeperWidth / 2 * scale / 100;
    const int32_t top = kKeeperStart.y - kKeeperHeight * scale / 100;
    return TPoint{left + (kKeeperMarkerX + kKeeperMarkerSize / 2) * scale / 100,
                  top + (kKeeperMarkerY + kKeeperMarkerSize / 2) * scale / 100};
}

class DemoCharactersTest : public TDemoGameWindowTest
{
protected:
    TGCharacter& Keeper() { return *Control().FindCharacter(Find(eCharacters, "Keeper")); }
    // One frame of the game: the update, then the painting, read back.
    TImage Frame()
    {
        Control().UpdateFrame();
        return PaintGameFrame();
    }
    TRgb MarkerPixel(const TImage& frame, int32_t scale = 100)
    {
        const TPoint centre = MarkerCentre(scale);
        return frame.At(centre.x, centre.y);
    }
};

TEST_F(DemoCharactersTest, TheKeeperStandsTurnsShrinksAndTakesTheScenesLight)
{
    ShowStartScene();
    TImage frame = Frame();
    EXPECT_TRUE(IsNear(MarkerPixel(frame), ToRgb(KeeperMarkerColor(eKeeperStanding, 3, 0)), 2))
        << Describe(MarkerPixel(frame));
    StartFile("demo-keeper.png");

    TOrvaneObject keeper = Find(eCharacters, "Keeper");
    keeper.SetInt(kCharacterDirection, 0, kWriteIfChanged);
    frame = Frame();
    EXPECT_TRUE(IsNear(MarkerPixel(frame), ToRgb(KeeperMarkerColor(eKeeperStanding, 0, 0)), 2))
        << Describe(MarkerPixel(frame));
    // The standing animation's second frame follows after its delay.
    m_clock.Advance(kKeeperFrameDelay);
    frame = Frame();
    EXPECT_TRUE(IsNear(MarkerPixel(frame), ToRgb(KeeperMarkerColor(eKeeperStanding, 0, 1)), 2))
        << Describe(MarkerPixel(frame));

    keeper.SetInt(kCharacterScale, 50, kWriteSilently);
    frame = Frame();
    EXPECT_TRUE(IsNear(MarkerPixel(frame, 50), ToRgb(KeeperMarkerColor(eKeeperStanding, 0, 1)), 2))
        << Describe(MarkerPixel(frame, 50));
    // Where the full-sized marker was, the beach shows through.
    EXPECT_FALSE(IsNear(MarkerPixel(frame), ToRgb(KeeperMarkerColor(eKeeperStanding, 0, 1)), 40));
    keeper.SetInt(kCharacterScale, 100, kWriteSilently);

    // Tint -1: the keeper is darkened with the scene.
    Find(eScenes, "Beach").SetInt(kSceneBrightness, 50, kWriteAlways);
    frame = Frame();
    const TDemoColor marker = KeeperMarkerColor(eKeeperStanding, 0, 1);
    const TRgb dark = MarkerPixel(frame);
    EXPECT_TRUE(IsNear(dark,
                       TRgb{static_cast<uint8_t>(marker.r / 2), static_cast<uint8_t>(marker.g / 2),
                            static_cast<uint8_t>(marker.b / 2)},
                       3))
        << Describe(dark);
}

TEST_F(DemoCharactersTest, TheKeeperIdlesAfterTheQuietTimeAndIsHitOnlyWhereOpaque)
{
    ShowStartScene();
    Frame();
    // Hit tests use where the frame was drawn: the scene starts unscrolled.
    const TPoint marker = MarkerCentre(100);
    EXPECT_TRUE(Keeper().ContainsPoint(marker));
    const TPoint corner{kKeeperStart.x - kKeeperWidth / 2 + 2, kKeeperStart.y - kKeeperHeight + 2};
    EXPECT_FALSE(Keeper().ContainsPoint(corner)) << "the frame's clear corner";
    EXPECT_FALSE(Keeper().ContainsPoint(TPoint{corner.x - 4, corner.y})) << "beside the frame";

    // At most 30 seconds of quiet bring one of the idles for 270 degrees or any direction.
    m_clock.Advance(30001);
    const TImage frame = Frame();
    const TRgb pixel = MarkerPixel(frame);
    const bool idle = IsNear(pixel, ToRgb(KeeperMarkerColor(eKeeperIdle, 0, 0)), 2) ||
                      IsNear(pixel, ToRgb(KeeperMarkerColor(eKeeperIdle, 1, 0)), 2);
    EXPECT_TRUE(idle) << Describe(pixel);
    EXPECT_EQ(Keeper().GetInt(508), 5);
}

// Rover's silhouette in a frame: the rows with pixels of his colour (that of the middle of his
// lower half) around his place, and the middle of such a row.
struct TSilhouette
{
    int32_t top = -1;
    int32_t bottom = -1;
    TRgb colour;
    const TImage* frame = nullptr;

    int32_t Centre(int32_t y) const
    {
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = kRoverStart.x - 150; x < kRoverStart.x + 150; ++x) {
            if (IsNear(frame->At(x, y), colour, 12)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    }
};

TSilhouette FindRover(const TImage& frame)
{
    TSilhouette silhouette;
    silhouette.frame = &frame;
    silhouette.colour = frame.At(kRoverStart.x, kRoverStart.y - 15);
    for (int32_t y = kRoverStart.y - 250; y < std::min(frame.height, kRoverStart.y + 30); ++y) {
        if (silhouette.Centre(y) >= 0) {
            silhouette.top = silhouette.top < 0 ? y : silhouette.top;
            silhouette.bottom = y;
        }
    }
    return silhouette;
}

TEST_F(DemoCharactersTest, RoversModelStandsAtHisPlaceAndTurns)
{
    ShowStartScene();
    TImage frame = Frame();
    TGCharacter* rover = Control().FindCharacter(Find(eCharacters, "Rover"));
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(rover->GetCurrentRunningAnimation(), nullptr);
    EXPECT_TRUE(rover->GetCurrentRunningAnimation()->HasModel());
    // Standing still the column rises straight from his place, unlike the sand beside it.
    const TSilhouette still = FindRover(frame);
    EXPECT_FALSE(IsNear(still.colour, ToRgb(kBeachSand), 30)) << Describe(still.colour);
    ASSERT_GT(still.bottom - still.top, 40);
    EXPECT_NEAR(still.bottom, kRoverStart.y, 12);
    EXPECT_NEAR(still.Centre(still.bottom - 5), kRoverStart.x, 8);
    TPictureIO screenshot;
    ASSERT_TRUE(Renderer().CaptureScreenshot(&screenshot));
    ASSERT_TRUE(screenshot.SaveAsPng(wxFileName(wxString::FromUTF8(StartFile("demo-rover.png")))));

    // How far the upper half leans from the lower one at most, over one period of his sway (its
    // phase is where the game's loading left it).
    const auto leans = [this]() {
        int32_t most = 0;
        for (int32_t step = 0; step < 8; ++step) {
            const TImage image = Frame();
            const TSilhouette rover = FindRover(image);
            const int32_t quarter = (rover.bottom - rover.top) / 4;
            const int32_t lean =
                rover.Centre(rover.top + quarter) - rover.Centre(rover.bottom - quarter);
            most = std::max(most, std::abs(lean));
            m_clock.Advance(250);
        }
        return most;
    };
    // Facing the camera, he sways sideways...
    const int32_t facing = leans();
    EXPECT_GT(facing, 20);
    // ...turned to the right (a notified direction), towards the camera instead.
    Find(eCharacters, "Rover").SetInt(kCharacterDirection, 0, kWriteIfChanged);
    EXPECT_LT(leans(), 5);
}

TEST_F(DemoCharactersTest, TheGullsLegBandStepsWithTheClock)
{
    ShowStartScene();
    for (int32_t frame = 1; frame <= kGullFrameCount + 1; ++frame) {
        const TImage image = Frame();
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        GetGullLegBandColor(frame, r, g, b);
        const TRgb band = image.At(kGullLegBandX, kGullLegBandY);
        EXPECT_TRUE(IsNear(band, TRgb{r, g, b}, 2)) << "frame " << frame << ": " << Describe(band);
        m_clock.Advance(100);
    }
}

} // namespace

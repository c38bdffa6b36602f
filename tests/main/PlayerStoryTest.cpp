// The demo played to its end by the real player, with clicks and keys only: the keeper picks up
// the oil can on the beach, goes into the lighthouse, fills the lamp with the oil and lights it;
// the game then shows the lit window and the last line on the beach, then "The End", which stays
// until a click, and quits after the click.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoStory.h"

namespace {

// A point of the game picture as an item of the run.
std::string StoryPoint(const TPoint& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

TPoint CommandPoint(int32_t index)
{
    return TPoint{CommandButtonLeft(index) + kButtonWidth / 2,
                  kCommandBarTop + kButtonTop + kButtonHeight / 2};
}

class PlayerStoryTest : public PlayerRunTest
{
protected:
    // Runs the packed demo in a window without the intro, with the run's items; the raw wait
    // status.
    int Play(const std::string& items) const { return m_user.Run({"-w", "-nv", kDemo}, items); }
};

TEST_F(PlayerStoryTest, TheOilCanLightsTheLampAndTheGameEndsWithTheEndAfterAClick)
{
    const std::string use = StoryPoint(CommandPoint(1));
    const std::string oilCan =
        StoryPoint({kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2});
    // The beach is not scrolled while the keeper is at its left end.
    const std::string door = "936,480";
    // Picked up, the oil can shows in the second slot of the pockets.
    const std::string pocketedCan =
        StoryPoint({kPocketsPosition.x + kSlotRects[1].x + kSlotRects[1].width / 2,
                    kPocketsPosition.y + kSlotRects[1].y + kSlotRects[1].height / 2});
    const std::string lamp = "512,150";
    const std::string late = m_user.File("late.png");
    // A frame of the player takes 5 ms or more; the gaps between the items below are long enough
    // for the walks, texts and fades between them at that pace, and a slower machine only gives
    // them more time.
    std::string items =
        // The space key moves the opening lines on.
        "tap=Space@1;tap=Space@2;tap=Space@3;tap=Space@4;"
        // Use the oil can on the sand: a walk of about 120 pixels, then a line read to its end
        // with the space key.
        "click=" +
        use + "@10;click=" + oilCan +
        "@12;tap=Space@150;"
        // Use the door: a walk of about 900 pixels round the boat, the fade into the lighthouse
        // and its dark entrance of three seconds.
        "click=" +
        use + "@160;click=" + door +
        "@162;"
        // Use the oil can with the lamp: a walk of about 300 pixels and a line.
        "click=" +
        use + "@1900;click=" + pocketedCan + "@1902;click=" + lamp +
        "@1904;tap=Space@2200;"
        // Use the lamp: it lights, the keeper says so and goes out to the beach.
        "click=" +
        use + "@2210;click=" + lamp +
        "@2212;tap=Space@2220;"
        // The keeper's last line comes a second after he is out, and "The End" six seconds
        // after: at 5 ms or more a frame, by frame 4000 at the latest. It stays without any
        // input to frame 5490, at least 7 seconds, and a click ends the game; a game that does
        // not end is still running at the late shot.
        "click=512,400@5500;shot=" +
        late + "@6500;frames=6500";
    // A shot every twenty frames at first and every hundred later: the last line shows for a
    // few seconds, which a slow machine (more than 100 ms a frame on two busy cores) passes in
    // some 30 frames, within the first few hundred frames after the lamp is lit.
    std::vector<int32_t> frames;
    for (int32_t frame = 2240; frame < 2900; frame += 20) {
        frames.push_back(frame);
    }
    for (int32_t frame = 2900; frame <= 5400; frame += 100) {
        frames.push_back(frame);
    }
    frames.push_back(5490);
    std::vector<std::string> shots;
    std::string theEndShot;
    for (const int32_t frame : frames) {
        shots.push_back(m_user.File("ending-" + std::to_string(frame) + ".png"));
        items += ";shot=" + shots.back() + "@" + std::to_string(frame);
        if (frame == 4000) {
            theEndShot = shots.back();
        }
    }
    const int status = Play(items);
    ASSERT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    EXPECT_FALSE(std::filesystem::exists(late)) << "the game did not end after the click";
    // The lit window, wherever the beach has scrolled to, and the last line.
    const TRect whole{0, 0, m_demo.width, m_demo.height};
    bool lineShown = false;
    for (const std::string& path : shots) {
        const TShotPixels shot(path);
        ASSERT_TRUE(shot.IsRead()) << path << "\n" << m_user.Output();
        if (ShowsDemoLine(path, "The light burns again.", whole)) {
            lineShown = true;
            EXPECT_TRUE(ShowsDemoLine(path, "The ships find their way home.", whole)) << path;
            EXPECT_GE(shot.FindRun(120, {255, 220, 90}, 20), 0) << "the window is not lit";
        }
    }
    EXPECT_TRUE(lineShown) << "the keeper's last line was not shown";
    // "The End" stands in the middle of the game from frame 4000 on, without any input, and
    // still in the last frame before the click, under the lit window, in the title font, whose
    // letters are three times as large as the lines'.
    for (const std::string& path : {theEndShot, shots.back()}) {
        SCOPED_TRACE(path);
        TPoint at;
        EXPECT_TRUE(FindDemoLine(TShotPixels(path), kTheEndWords.english, whole, kDemoFontInk, at,
                                 kDemoTitleFontScale));
        EXPECT_NEAR(at.y, kTheEndPosition.y, kDemoGlyphHeight * kDemoTitleFontScale);
        // On the tower, which the view following the keeper at the door has in its middle.
        int32_t width = 0;
        for (const TPoint& ink : DemoLineInk(kTheEndWords.english, kDemoTitleFontScale)) {
            width = std::max(width, ink.x + 1);
        }
        EXPECT_NEAR(at.x + width / 2, m_demo.width / 2, 64);
        EXPECT_GE(TShotPixels(path).FindRun(120, {255, 220, 90}, 20), 0) << "the window is not lit";
    }
}

} // namespace

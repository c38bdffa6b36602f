// The demo played to its end by the real player, with clicks and keys only: the keeper picks up
// the oil can on the beach, goes into the lighthouse, fills the lamp with the oil and lights it;
// the game then shows the lit window and the last line on the beach and quits by itself.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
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

TEST_F(PlayerStoryTest, TheOilCanLightsTheLampAndTheGameEndsByItself)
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
    const std::string last = m_user.File("ending.png");
    const std::string late = m_user.File("late.png");
    // A frame of the player takes 5 ms or more; the gaps between the items below are long enough
    // for the walks, texts and fades between them at that pace, and a slower machine only gives
    // them more time.
    const std::string items =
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
        // The ending lasts six seconds; a game that does not end is still running at the late
        // shot.
        "shot=" +
        last + "@last;shot=" + late + "@8000;frames=8000";
    const int status = Play(items);
    ASSERT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    EXPECT_FALSE(std::filesystem::exists(late)) << "the game did not end by itself";
    const TShotPixels shot(last);
    ASSERT_TRUE(shot.IsRead()) << m_user.Output();
    // The lit window, wherever the beach has scrolled to, and the last line.
    EXPECT_GE(shot.FindRun(120, {255, 220, 90}, 20), 0) << "the window is not lit";
    const TRect whole{0, 0, m_demo.width, m_demo.height};
    EXPECT_TRUE(ShowsDemoLine(last, "The light burns again.", whole));
    EXPECT_TRUE(ShowsDemoLine(last, "The ships find their way home.", whole));
}

} // namespace

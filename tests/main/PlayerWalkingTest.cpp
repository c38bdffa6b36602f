// The player program walks the keeper over the demo's beach as a player clicks it: after a click
// on the sea, on the sky or on the boat's hull he stands on the sand, and after walking past the
// boat a click on its far side brings him back round it; in the lighthouse a click on the stairs
// takes him up the painted steps, and "Look at" on them gets a line. He is found in the shots by
// the marker square of his frames at rest, whose size gives his scale.
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "PlayerRun.h"
#include "data/ActionPartCommands.h"
#include "data/ValueTypes.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoStory.h"

namespace {

std::string ColourText(const TDemoColor& colour)
{
    std::ostringstream text;
    text << int32_t{colour.r} << ", " << int32_t{colour.g} << ", " << int32_t{colour.b};
    return text.str();
}

// The sand shows on both sides of the keeper's feet, just clear of his frame, a little above
// and a little below the row he stands on.
void ExpectSandAroundFeet(const std::string& shot, const TKeeperAtRest& keeper)
{
    const TShotPixels picture(shot);
    const int32_t reach = kKeeperWidth * keeper.scale / 100 / 2 + 8;
    const TPoint probes[] = {{keeper.feet.x - reach, keeper.feet.y - 2},
                             {keeper.feet.x + reach, keeper.feet.y - 2},
                             {keeper.feet.x - reach, keeper.feet.y + 6},
                             {keeper.feet.x + reach, keeper.feet.y + 6}};
    for (const TPoint& probe : probes) {
        const TDemoColor colour = picture.At(probe.x, probe.y);
        EXPECT_TRUE(picture.Near(probe.x, probe.y, kBeachSand, 6))
            << shot << ": the keeper's feet at (" << keeper.feet.x << ", " << keeper.feet.y
            << ") have (" << ColourText(colour) << ") at (" << probe.x << ", " << probe.y
            << "), not the sand";
    }
}

std::string ClickAt(const TPoint& point, int32_t frame)
{
    return "click=" + std::to_string(point.x) + "," + std::to_string(point.y) + "@" +
           std::to_string(frame) + ";";
}

class PlayerWalkingTest : public PlayerRunTest
{
};

// Each click from where the keeper starts, in a run of its own. The beach starts unscrolled, so
// the game points are the beach's own. The longest walk is about 500 pixels at no less than 70
// percent of 300 pixels a second; a pass takes 5 ms or more, so 600 frames after the click come
// at least 3 s later.
TEST_F(PlayerWalkingTest, AfterAClickOnTheSeaTheSkyOrTheHullTheKeeperStandsOnTheSand)
{
    struct TClick
    {
        const char* what;
        TPoint at;
    };
    const TClick clicks[] = {
        {"sea", {300, 500}},
        {"sky", {600, 200}},
        {"hull", {336, 640}},
    };
    for (const TClick& click : clicks) {
        SCOPED_TRACE(click.what);
        const std::string shot = m_user.File(std::string(click.what) + ".png");
        ASSERT_TRUE(
            ExitedWith(m_user.Run({"-w", "-nv", kDemo}, kQuietStart + ClickAt(click.at, 10) +
                                                            "shot=" + shot + "@610;frames=610"),
                       0))
            << m_user.Output();
        const TKeeperAtRest keeper = FindKeeperAtRest(shot);
        ASSERT_GT(keeper.scale, 0) << shot << ": the keeper does not stand anywhere";
        ExpectSandAroundFeet(shot, keeper);
    }
}

// Past the boat to the right, then a click behind it on the far left: the old way system let
// him go round the boat one way only.
TEST_F(PlayerWalkingTest, AfterWalkingPastTheBoatAClickOnTheFarLeftBringsTheKeeperBack)
{
    const TPoint farLeft{150, 540};
    const std::string past = m_user.File("past.png");
    const std::string back = m_user.File("back.png");
    // The walk past the boat is about 390 pixels at full size, the one back about 500.
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", kDemo}, kQuietStart + ClickAt(kBeachWalkTarget, 10) +
                                             "shot=" + past + "@330;" + ClickAt(farLeft, 330) +
                                             "shot=" + back + "@940;frames=940"),
        0))
        << m_user.Output();
    const TKeeperAtRest there = FindKeeperAtRest(past);
    EXPECT_NEAR(there.feet.x, kBeachWalkTarget.x, 4);
    EXPECT_NEAR(there.feet.y, kBeachWalkTarget.y, 4);
    const TKeeperAtRest keeper = FindKeeperAtRest(back);
    ASSERT_GT(keeper.scale, 0) << back << ": the keeper does not stand anywhere";
    EXPECT_NEAR(keeper.feet.x, farLeft.x, 4);
    EXPECT_NEAR(keeper.feet.y, farLeft.y, 4);
    // Smaller towards the back of the beach.
    EXPECT_LT(keeper.scale, there.scale);
    ExpectSandAroundFeet(back, keeper);
}

// Into the lighthouse through the beach's door, as the story goes there, then a click on the
// middle of the stairs: with no command chosen he climbs them and stands on the step that was
// clicked. "Look at" on the stairs then gets a line, which the walk-only stairs kept from it while
// "Look at" was the bar's standard command.
TEST_F(PlayerWalkingTest, AClickOnTheLighthouseStairsTakesTheKeeperUpTheStepsAndLookAtGetsALine)
{
    const std::string use = std::to_string(CommandButtonLeft(1) + kButtonWidth / 2) + "," +
                            std::to_string(kCommandBarTop + kButtonTop + kButtonHeight / 2);
    // The fourth step from the top, left of its middle.
    const int32_t step = 3;
    const TPoint onStep{kStairsLeft + 24, StepTop(step) + kStepHeight / 2};
    const std::string shot = m_user.File("stairs.png");
    // The walk to the door is about 900 pixels, the entrance dark for three seconds (as the story
    // test gives them), the climb about 300 pixels, and the walk down to look at the stairs as
    // long.
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", kDemo},
                                      kQuietStart + "click=" + use + "@10;" +
                                          ClickAt({936, 480}, 12) + ClickAt(onStep, 1900) +
                                          "shot=" + shot + "@2500;trace=action@2500;" +
                                          ClickAt(CommandButtonCentre(0), 2500) +
                                          ClickAt(onStep, 2502) + "frames=3100"),
                           0))
        << m_user.Output();
    const TKeeperAtRest keeper = FindKeeperAtRest(shot);
    ASSERT_GT(keeper.scale, 0) << shot << ": the keeper does not stand anywhere";
    EXPECT_NEAR(keeper.feet.x, onStep.x, 4);
    EXPECT_NEAR(keeper.feet.y, onStep.y, 4);
    // The step shows right of his feet, just clear of his frame (it ends at the stairs' left
    // edge).
    const TShotPixels picture(shot);
    const TPoint beside{keeper.feet.x + kKeeperWidth / 2 + 2, keeper.feet.y - 2};
    EXPECT_TRUE(picture.Near(beside.x, beside.y, {120, 100, 80}, 2))
        << ColourText(picture.At(beside.x, beside.y));
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(TracedActionRanCommand(log, "Look at Stairs", DISPLAY_TEXT)) << log;
}

} // namespace

// Rover's meeting point in the demo: a character sent to Rover, as a click on him with a command
// sends the current one, walks along the beach's paths to the point and stands there, close to
// Rover, on open sand.
#include <gtest/gtest.h>

#include "DemoGameWindow.h"
#include "control/InteractionTypes.h"
#include "data/FieldsCharacters.h"
#include "data/TableIds.h"
#include "demo/DemoCharacterTour.h"
#include "demo/DemoPictures.h"
#include "game/Character.h"

namespace {

using DemoRoverMeetingTest = TDemoGameWindowTest;

TEST_F(DemoRoverMeetingTest, TheKeeperSentToRoverWalksToHisMeetingPoint)
{
    ShowStartScene();
    const TOrvaneObject keeperRecord = Find(eCharacters, "Keeper");
    TGCharacter* keeper = Control().FindCharacter(keeperRecord);
    TGCharacter* rover = Control().FindCharacter(Find(eCharacters, "Rover"));
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(rover, nullptr);
    ASSERT_NE(keeperRecord.GetPoint(kCharacterPosition), kRoverMeetingPoint);
    EXPECT_FALSE(rover->IsCloseTo(*keeper, false));

    rover->SendCharacterHere(keeper, kInteractionClick);
    EXPECT_EQ(keeperRecord.GetPoint(kCharacterWalkDestination), kRoverMeetingPoint);
    EXPECT_TRUE(keeper->IsWalking());
    keeper->FinishWalking();
    EXPECT_EQ(keeperRecord.GetPoint(kCharacterPosition), kRoverMeetingPoint);
    // Met exactly at the point, not by distance.
    EXPECT_TRUE(rover->IsCloseTo(*keeper, false));
    EXPECT_EQ(GetBeachGroundColor(kRoverMeetingPoint), kBeachSand);
}

} // namespace

// The demo's keeper walks round the boat over the beach's way system, drawn by the game control
// on the OpenGL renderer, with Rover following him.
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoGameWindow.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "support/FieldIds.h"

namespace {

class DemoWalkingTest : public TDemoGameWindowTest
{
};

TEST_F(DemoWalkingTest, TheKeeperWalksRoundTheBoatWithRoverFollowing)
{
    ShowStartScene();
    TOrvaneObject keeper = Find(eCharacters, "Keeper");
    TOrvaneObject rover = Find(eCharacters, "Rover");
    EXPECT_EQ(keeper.GetInt(kCharacterScale), 100);
    // Until the start action's follow part runs, the test sets Rover on the keeper's heels.
    rover.SetLink(kCharacterFollowed, keeper, true);
    keeper.SetPoint(kCharacterWalkDestination, kBeachWalkTarget, kWriteIfChanged);
    TGCharacter& walker = *Control().FindCharacter(keeper);
    ASSERT_TRUE(walker.IsWalking());
    // Round the boat: first to the way point by his place, then behind the boat.
    EXPECT_EQ(walker.GetWalkSystem().GetPathPositions().front(), kBeachWayPoints[0]);
    bool passedBehind = false;
    std::vector<std::string> walks;
    for (int32_t i = 0; i < 200 && walker.IsWalking(); ++i) {
        m_clock.Advance(50);
        Control().UpdateFrame();
        passedBehind = passedBehind || keeper.GetPoint(kCharacterPosition) == kBeachWayPoints[1];
        const TGAnimation* playing = walker.GetCurrentRunningAnimation();
        if (walker.IsWalking() && playing != nullptr &&
            (walks.empty() || walks.back() != playing->GetName())) {
            walks.push_back(playing->GetName().ToStdString());
        }
    }
    // Left to the way point by his place, down and to the right behind the boat on the
    // diagonal walk, then right to the target, which he sees from there.
    EXPECT_EQ(walks, (std::vector<std::string>{"left", "Walk 315", "right"}));
    PaintGameFrame();
    EXPECT_TRUE(passedBehind);
    EXPECT_EQ(keeper.GetPoint(kCharacterPosition), kBeachWalkTarget);
    // Rover stops within his follow distance of 80 pixels at full size.
    for (int32_t i = 0; i < 100; ++i) {
        m_clock.Advance(50);
        Control().UpdateFrame();
    }
    const TPoint dog = rover.GetPoint(kCharacterPosition);
    EXPECT_LE(std::abs(dog.x - kBeachWalkTarget.x) + std::abs(dog.y - kBeachWalkTarget.y), 80)
        << dog.x << ", " << dog.y;
    EXPECT_FALSE(Control().FindCharacter(rover)->IsWalking());
}

} // namespace

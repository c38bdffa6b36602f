// The scene, character and walking commands of action parts, row by row over the command table's
// game.
#include "CommandTableFixture.h"
#include "control/GameFields.h"

namespace {

using SceneCharacterCommandsTest = TCommandTableFixture;

TEST_F(SceneCharacterCommandsTest, TheGameStartsWithTheKeeperOnTheShownBeach)
{
    ASSERT_NE(Keeper(), nullptr);
    ASSERT_NE(Gull(), nullptr);
    EXPECT_EQ(Control().GetCurrentCharacter(), Keeper());
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));
    EXPECT_EQ(Keeper()->GetPoint(kCharacterPosition), (TPoint{200, 400}));
    EXPECT_EQ(Gull()->GetPoint(kCharacterPosition), (TPoint{300, 420}));
    // A part that does nothing runs and the action ends in the same step.
    const TRowRun run = RunRow(TPartRow(7));
    EXPECT_FALSE(run.waits);
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(run.notified.empty());
}

} // namespace

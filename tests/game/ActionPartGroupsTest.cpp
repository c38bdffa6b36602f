// The table of action-part commands against the interpreter's dispatch: every command of the
// table reaches a case of its group's switch, so that a command added to the table without its
// case (or put in the wrong group) fails here by name.
#include <gmock/gmock.h>
#include <string>

#include "CommandTableFixture.h"
#include "data/ActionPartCommands.h"
#include "game/RunningActions.h"

namespace {

class ActionPartGroupsTest : public TCommandTableFixture
{
};

TEST_F(ActionPartGroupsTest, EveryCommandOfTheTableHasACaseInItsGroup)
{
    for (const TActionPartCommandInfo& command : kActionPartCommands) {
        // The keeper at both links: a group that works on a character has one and reaches its
        // switch. Integer A 1 saves rather than loads.
        const TRowRun run =
            RunRow(TPartRow(command.id).LinkA(m_keeper).LinkB(m_keeper).Ints(1, 100, 0));
        EXPECT_THAT(run.logged, testing::Not(testing::Contains(
                                    testing::HasSubstr("which its group has no case for"))))
            << command.name;
        DeleteAllActions();
    }
}

} // namespace

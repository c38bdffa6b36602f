// The demo's media tour as the builder makes it: an action that another action starts, following
// the storm tour and ending the game, with a part of each command it is there to show, none of
// them behind a condition, the gull's frame event inside the frames the tour plays, and pauses
// that keep it short.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/GameProjectFixture.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "demo/DemoMediaTour.h"
#include "demo/DemoProject.h"
#include "support/LinkedRecords.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace mediatour {

// The commands the media tour shows.
const std::vector<int32_t> kTourCommands = {END_DIALOG,
                                            PLAY_HIDE_ANIMATION,
                                            WAIT_FOR_ANIMATION,
                                            SET_COMMAND,
                                            SET_LANGUAGE,
                                            SHOW_HIDE_INTERFACE,
                                            SET_SCENE_MUSIC,
                                            PLAY_SOUND_LOOPED,
                                            STOP_SOUND,
                                            SET_SOUND_VOLUME,
                                            REMOVE_ALL_ITEMS,
                                            GIVE_ALL_ITEMS,
                                            SET_RANDOM_VALUE,
                                            REPLACE_INTERFACE,
                                            SET_CURSOR,
                                            IF_COMMAND,
                                            SAVE_OBJECT_UNDER_CURSOR,
                                            SWITCH_TO_SAVED_OBJECT,
                                            IF_OBJECT_UNDER_CURSOR,
                                            HIGHLIGHT_BUTTON,
                                            CLEAR_SAVED_OBJECT,
                                            FADE_INTERFACE,
                                            SET_USED_ITEM,
                                            SET_TEXT_OUTPUT,
                                            SET_FIRST_FRAME,
                                            SET_LAST_FRAME,
                                            SET_TEXT_SPEED,
                                            SET_VOLUME,
                                            PRELOAD_UNLOAD_ANIMATION,
                                            SET_ANIMATION_POSITION,
                                            DISPLAY_OBJECT_TEXT,
                                            REMOVE_OBJECT_TEXT};

// Google Test makes a new fixture for each test, so every test gets its own freshly built demo
// project and its own lookup of the two tours. Fatal assertions cannot be used in a constructor,
// so the first test checks that both actions were found.
class DemoMediaTourTest : public TGameProjectFixture
{
protected:
    DemoMediaTourTest()
    {
        // The build comes first: the lookups below find the tours by name among the records it
        // makes.
        BuildDemoProject(m_project);
        m_project.FindObjectByName("Media tour", eActions, m_tour);
        m_project.FindObjectByName("Storm tour", eActions, m_storm);
    }

    // The action's parts in their order.
    static std::vector<TOrvaneObject> Parts(const TOrvaneObject& action)
    {
        // The order matters to the callers: they take back() for the part that ends the action,
        // and one of them counts condition depth from front to back.
        return LinkedRecords(action, kActionParts);
    }

    // Declared before the two actions looked up in it, so it is constructed before them and
    // destroyed after them.
    TOrvaneGame m_project;
    TOrvaneObject m_tour;
    TOrvaneObject m_storm;
};

TEST_F(DemoMediaTourTest, FollowsTheStormTourAndEndsTheGame)
{
    ASSERT_FALSE(m_tour.IsNull());
    ASSERT_FALSE(m_storm.IsNull());
    EXPECT_EQ(m_tour.GetInt(kActionExecutionType), eExecutionTypeCalledByOtherAction);
    // From the storm tour on, each tour's last part starts the next one, until the media tour.
    TOrvaneObject action = m_storm;
    // The bound of four hops keeps a ring of actions that start each other from looping forever. A
    // chain that needs a fifth hop leaves the loop early and fails the check after it, so a longer
    // chain of tours needs a higher bound.
    for (int32_t hop = 0; hop < 4 && !action.Equals(m_tour); ++hop) {
        const std::vector<TOrvaneObject> parts = Parts(action);
        ASSERT_FALSE(parts.empty()) << action.GetName().utf8_string();
        // Fatal, because the link read below is the next action only when the last part is this
        // command.
        ASSERT_EQ(parts.back().GetInt(kPartCommand), START_STOP_ACTION)
            << action.GetName().utf8_string();
        // The command can start or stop an action; 0 is the value for starting it.
        EXPECT_EQ(parts.back().GetInt(kPartIntegerA), 0);
        action = parts.back().GetLink(kPartLinkA);
    }
    EXPECT_TRUE(action.Equals(m_tour));
    const std::vector<TOrvaneObject> parts = Parts(m_tour);
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(parts.back().GetInt(kPartCommand), QUIT_GAME);
}

TEST_F(DemoMediaTourTest, EveryCommandOfTheTourRunsOutsideAnyCondition)
{
    // The commands met at depth 0, where nothing can skip them; the depth counts as the
    // interpreter counts it.
    std::set<int32_t> unconditional;
    int32_t depth = 0;
    for (const TOrvaneObject& part : Parts(m_tour)) {
        const int32_t command = part.GetInt(kPartCommand);
        // Handled before the collecting below, so an END_IF is never collected itself, and one
        // without an open condition fails at once instead of taking the depth below 0.
        if (command == END_IF) {
            --depth;
            ASSERT_GE(depth, 0) << part.GetName().utf8_string();
            continue;
        }
        // Collected before the depth goes up, so a condition command counts at the depth it stands
        // at. For IF_COMMAND, another part, END_IF at the top level, IF_COMMAND is collected at
        // depth 0, the part inside is left out at depth 1, and the depth is 0 again afterwards.
        if (depth == 0) {
            unconditional.insert(command);
        }
        if (IsIfActionPartCommand(command)) {
            ++depth;
        }
    }
    // A condition left open would leave the depth above 0 here.
    EXPECT_EQ(depth, 0);
    for (const int32_t command : kTourCommands) {
        EXPECT_EQ(unconditional.count(command), 1u) << "command " << command;
    }
}

TEST_F(DemoMediaTourTest, TheGullsFrameEventLiesInTheFramesTheTourPlays)
{
    TOrvaneObject gull;
    ASSERT_TRUE(m_project.FindObjectByName(kMediaTourAnimation, eAnimations, gull));
    int32_t first = 0;
    int32_t last = 0;
    bool preloaded = false;
    bool playedAfterPreload = false;
    for (const TOrvaneObject& part : Parts(m_tour)) {
        // Parts that work on other animations must not change the frame range or the preload
        // state.
        if (!part.GetLink(kPartLinkA).Equals(gull)) {
            continue;
        }
        const int32_t command = part.GetInt(kPartCommand);
        const int32_t a = part.GetInt(kPartIntegerA);
        // The last part that sets a bound wins. A bound that no part sets stays 0, which the range
        // checks after the loop reject.
        first = command == SET_FIRST_FRAME ? a : first;
        last = command == SET_LAST_FRAME ? a : last;
        preloaded = preloaded || (command == PRELOAD_UNLOAD_ANIMATION && a == 0);
        // Both flags stay true once set, so a play counts only if a preload part came before it in
        // the action.
        playedAfterPreload =
            playedAfterPreload || (preloaded && command == PLAY_HIDE_ANIMATION && a == 0);
    }
    EXPECT_TRUE(playedAfterPreload);
    ASSERT_GE(first, 1);
    ASSERT_GE(last, first);
    TObjectVector events;
    gull.GetLinkList(kAnimationFrameEvents, 1, events);
    ASSERT_EQ(events.size(), 1u);
    // Frame numbers count from 1, frame indices from 0.
    const int32_t index = events.front()->GetInt(kFrameEventFrame);
    // The event's index is raised by one to compare it with the range: with frames 3 to 6, the
    // indices 2 to 5 pass.
    EXPECT_GE(index + 1, first);
    EXPECT_LE(index + 1, last);
    // Fetched into a local object before the event records are freed on the next line.
    const TOrvaneObject action = events.front()->GetLink(kFrameEventAction);
    OwnedPointerVectorClear(events);
    ASSERT_FALSE(action.IsNull());
    std::set<int32_t> commands;
    for (const TOrvaneObject& part : Parts(action)) {
        commands.insert(part.GetInt(kPartCommand));
        if (part.GetInt(kPartCommand) == SET_ANIMATION_POSITION) {
            // An empty link moves the frame's own animation.
            EXPECT_TRUE(part.GetLink(kPartLinkA).IsNull());
        }
    }
    // The sets must match exactly: a further command in the event's action fails, while a repeated
    // one makes no difference.
    EXPECT_EQ(commands, (std::set<int32_t>{SET_CONDITION, SET_ANIMATION_POSITION}));
}

TEST_F(DemoMediaTourTest, PausesAreShortAndTheGameQuitsNowhereElse)
{
    int32_t total = 0;
    for (const TOrvaneObject& part : Parts(m_tour)) {
        const int32_t command = part.GetInt(kPartCommand);
        if (command == PAUSE) {
            // Milliseconds.
            EXPECT_EQ(part.GetInt(kPartIntegerB), 0);
            // The sum is limited as well: five pauses of 1000 reach the limit of 5000 checked
            // after the loop.
            EXPECT_LE(part.GetInt(kPartIntegerA), 1000);
            total += part.GetInt(kPartIntegerA);
        }
        if (command == QUIT_GAME || command == LOAD_SAVE_AUTOSAVE || command == LOAD_SAVE_GAME ||
            command == CHANGE_SCENE) {
            // These commands would end or leave the tour early, so they may stand only in its last
            // part. The first test requires that part to be QUIT_GAME, which rules out the other
            // three altogether.
            EXPECT_TRUE(part.Equals(Parts(m_tour).back())) << part.GetName().utf8_string();
        }
    }
    EXPECT_LE(total, 5000);
}

} // namespace mediatour
} // namespace

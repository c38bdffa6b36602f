// The interpreter of an action's parts on the recording game control: the 10000-part guard on
// loops of several lengths, IF blocks nested and skipped, the value comparisons, the jumps, the
// parts a scene change refuses, cutscenes begun, left open and skipped with their pre-pass, and
// parts whose links name records the project does not have.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "data/DataGroup.h"
#include "data/FieldsActions.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/ObjectLink.h"
#include "data/SchemaGame.h"
#include "data/TTAction.h"
#include "game/TraceFlags.h"

namespace {

using ActionInterpreterTest = TActionFixture;

std::string Join(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

std::string GuardWarning(const THAction& action)
{
    return "Action \"" + action.GetName().utf8_string() +
           "\" (active id: " + std::to_string(action.GetObjectLink().objectId) +
           ", data id: " + std::to_string(action.GetDataAction().GetObjectLink().objectId) +
           ") has executed more than 10000 action parts without a pause. Action is probably in "
           "an endless loop. Execution of action is stopped.";
}

TEST_F(ActionInterpreterTest, ALoopWithoutAWaitStopsAfterItsTenThousandAndFirstPart)
{
    for (const int32_t length : {1, 2, 3, 7}) {
        const std::string name = "Loop of " + std::to_string(length);
        const TOrvaneObject loop = NewAction(name.c_str());
        if (length == 1) {
            // A relative jump by 0 jumps to itself.
            AddPart(loop, JUMP_TO_PART, 0, 0);
        } else {
            for (int32_t i = 0; i < length - 1; ++i) {
                AddPart(loop, END_IF);
            }
            // Part number 1: back to the first part.
            AddPart(loop, JUMP_TO_PART, 1, 1);
        }
        THAction* action = AddAction(loop);
        ASSERT_NE(action, nullptr);
        StepRunningActions();
        EXPECT_TRUE(action->IsStopped()) << length;
        // The index names the 10001st part, which ran.
        EXPECT_EQ(action->GetInt(kActivePartIndex), 10000 % length) << length;
        // Written whatever the trace switches say.
        EXPECT_TRUE(m_log.Contains(wxLOG_Warning, GuardWarning(*action))) << length;
    }

    // A loop that pauses never trips the guard.
    DeleteAllActions();
    m_log.Clear();
    const TOrvaneObject patient = NewAction("Patient");
    AddPart(patient, PAUSE, 5);
    AddPart(patient, JUMP_TO_PART, 1, 1);
    THAction* action = AddAction(patient);
    for (int32_t frame = 0; frame < 20; ++frame) {
        Frame();
        m_clock.Advance(3);
    }
    EXPECT_FALSE(action->IsStopped());
    EXPECT_EQ(m_log.Count(), 0u);
}

TEST_F(ActionInterpreterTest, AStoppedLoopGoesInItsFrameButStaysWhileTheSceneChanges)
{
    const TOrvaneObject loop = NewAction("Loop");
    AddPart(loop, JUMP_TO_PART, 0, 0);
    AddAction(loop);
    Frame();
    EXPECT_TRUE(RunningActions.empty());

    Change(NewScene("Beach"), false);
    AddAction(loop);
    // The fade in updates the game in each pass; the loop trips in the first.
    TOrvaneObject game = Game();
    game.SetInt(kGameSceneChangeEffect, eFadeIn, kWriteSilently);
    game.SetInt(kGameFadeDuration, 10, kWriteSilently);
    Change(NewScene("Lighthouse"), true);
    ASSERT_EQ(m_transitions.size(), 1u);
    ASSERT_EQ(RunningNames(), std::vector<std::string>{"Loop"});
    EXPECT_TRUE(RunningActions.front()->IsStopped());
    Frame();
    EXPECT_TRUE(RunningActions.empty());
}

TEST_F(ActionInterpreterTest, NestedBlocksRunTheirBranchesAndSkipWholeInnerBlocks)
{
    struct TCase
    {
        const char* program;
        const char* ran;
    };
    const TCase cases[] = {
        {"T a E b / c", "a c"},
        {"F a E b / c", "b c"},
        {"F a T b E c / d E e / f", "e f"},
        {"T a F b E c / d E e / f", "a c d f"},
        {"T a T b E c / E d / e", "a b e"},
        {"F a F b E c / E d / e", "d e"},
        {"F a F b / E c / d", "c d"},
        {"F F a / b / c", "c"},
        {"E a / b", "b"},
        {"/ a", "a"},
    };
    int32_t number = 0;
    for (const TCase& c : cases) {
        const std::string name = "Program " + std::to_string(++number);
        const TOrvaneObject action = NewAction(name.c_str());
        // T an IF that holds, F one that does not, E ELSE, / END_IF, and a lower case name a
        // part that starts the marker of that name.
        std::istringstream tokens(c.program);
        std::string token;
        while (tokens >> token) {
            if (token == "T" || token == "F") {
                // A null condition holds; integer A 0 tests for true, any other for false.
                AddPart(action, IF_CONDITION, token == "T" ? 0 : 1);
            } else if (token == "E") {
                AddPart(action, ELSE);
            } else if (token == "/") {
                AddPart(action, END_IF);
            } else {
                AddMarker(action, token.c_str());
            }
        }
        THAction* running = AddAction(action);
        StepRunningActions();
        EXPECT_EQ(Join(Markers()), c.ran) << c.program;
        EXPECT_TRUE(running->IsStopped()) << c.program;
        EXPECT_EQ(running->GetInt(kActiveSkipDepth), 0) << c.program;
        DeleteAllActions();
    }
}

TEST_F(ActionInterpreterTest, ValuesCompareByIntegerAWithTheSecondValueOrIntegerB)
{
    const TOrvaneObject three = AddValue("Three", 3);
    const TOrvaneObject five = AddValue("Five", 5);
    struct TCase
    {
        int32_t comparison;
        bool withFirst;
        bool withSecond;
        int32_t integerB;
        bool holds;
    };
    const TCase cases[] = {
        {0, true, true, 0, false},
        {0, true, false, 3, true},
        {1, true, true, 0, true},
        {2, true, true, 0, true},
        {2, true, false, 2, false},
        {3, true, false, 3, false},
        {4, true, false, 3, true},
        {5, true, true, 0, false},
        {5, true, false, 2, true},
        {7, true, true, 0, true},
        {-1, true, true, 0, true},
        // Without a first value its integer reads as -1.
        {3, false, false, 0, true},
    };
    for (const TCase& c : cases) {
        const TOrvaneObject action = NewAction("Compare");
        AddPart(action, IF_VALUE, c.comparison, c.integerB, c.withFirst ? three : TOrvaneObject(),
                c.withSecond ? five : TOrvaneObject());
        AddMarker(action, "yes");
        AddPart(action, END_IF);
        AddAction(action);
        StepRunningActions();
        EXPECT_EQ(Markers().size(), c.holds ? 1u : 0u)
            << c.comparison << " " << c.withFirst << c.withSecond << " " << c.integerB;
        DeleteAllActions();
        Project().DeleteObject(action);
    }
}

TEST_F(ActionInterpreterTest, JumpsByPartNumberOrByOffsetAndOutOfTheListEndTheAction)
{
    struct TCase
    {
        int32_t mode;
        int32_t target;
        const char* ran;
        int32_t index;
    };
    // Parts: a, the jump, b, c. A jump out of the list leaves the index at -1.
    const TCase cases[] = {
        {0, 2, "a c", 4}, {1, 4, "a c", 4}, {1, 9, "a", -1},
        {0, -2, "a", -1}, {1, 0, "a", -1},  {0, 3, "a", -1},
    };
    for (const TCase& c : cases) {
        const TOrvaneObject action = NewAction("Jumper");
        AddMarker(action, "a");
        AddPart(action, JUMP_TO_PART, c.mode, c.target);
        AddMarker(action, "b");
        AddMarker(action, "c");
        THAction* running = AddAction(action);
        StepRunningActions();
        EXPECT_TRUE(running->IsStopped()) << c.mode << " " << c.target;
        EXPECT_EQ(Join(Markers()), c.ran) << c.mode << " " << c.target;
        EXPECT_EQ(running->GetInt(kActivePartIndex), c.index) << c.mode << " " << c.target;
        DeleteAllActions();
        Project().DeleteObject(action);
    }
}

TEST_F(ActionInterpreterTest, ASceneChangeRefusesTheSixScenePartsWithTracedWarnings)
{
    struct TGuarded
    {
        int32_t command;
        const char* kind;
    };
    const TGuarded guarded[] = {
        {CHANGE_SCENE, "Change scene"},
        {CHANGE_CHARACTER, "Change character"},
        {SHOW_SCENE, "Show scene"},
        {SHOW_CHARACTER, "Show character"},
        {LOAD_SAVE_AUTOSAVE, "Load/Save autosave"},
        {LOAD_SAVE_GAME, "Load/Save game"},
    };
    const TOrvaneObject beach = NewScene("Beach");
    const TOrvaneObject lighthouse = NewScene("Lighthouse");
    const TOrvaneObject leave = NewAction(beach, "Leave", eAtEndOfScene);
    const TOrvaneObject enter = NewAction(lighthouse, "Enter", eAtBeginningOfScene);
    const TOrvaneObject plain = NewAction("Plain");
    for (const TGuarded& part : guarded) {
        AddPart(leave, part.command);
        AddPart(enter, part.command);
        AddPart(plain, part.command);
    }
    TraceFlags = kTraceActions;
    // Outside a change the parts are passed over without a word.
    AddAction(plain);
    StepRunningActions();
    EXPECT_EQ(CountLogged(wxLOG_Warning, "was not executed"), 0);

    Change(beach, false);
    Change(lighthouse, false);
    for (const TOrvaneObject* action : {&leave, &enter}) {
        for (const TGuarded& part : guarded) {
            const std::string warning = "'" + std::string(part.kind) + "' action part of action '" +
                                        action->GetName().utf8_string() + "' (data id: " +
                                        std::to_string(action->GetObjectLink().objectId) +
                                        ") was not executed because scene is currently faded.";
            EXPECT_TRUE(m_log.Contains(wxLOG_Warning, warning)) << warning;
        }
    }
    EXPECT_EQ(CountLogged(wxLOG_Warning, "was not executed"), 12);

    // Untraced, the refusals say nothing.
    TraceFlags = 0;
    m_log.Clear();
    Change(lighthouse, false);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "was not executed"), 0);
}

// The trace messages of the parts of an action, in the order they were logged.
std::vector<std::string> TracedParts(const TLogCapture& log)
{
    std::vector<std::string> traced;
    for (const TLoggedMessage& message : log.Messages()) {
        if (message.level == wxLOG_Message &&
            message.text.find(" runs part ") != std::string::npos) {
            traced.push_back(message.text);
        }
    }
    return traced;
}

TEST_F(ActionInterpreterTest, ATracedActionLogsEachPartThatRunsOnceAndNoSkippedPart)
{
    TOrvaneObject count = AddValue("Count", 0);
    const TOrvaneObject action = NewAction("Traced");
    // 1: a value part, which otherwise runs on the fast way; 2: an id that no command has, which
    // does nothing; 3: a pause over several steps; 4 to 6: a block that does not run; 7: a
    // cutscene that is skipped later; 8: a pause the skip cuts short; 9: the cutscene's end.
    AddPart(action, SET_VALUE, 0, 4, count);
    AddPart(action, 1000);
    AddPart(action, PAUSE, 10);
    AddPart(action, IF_VALUE, 0, 5, count);
    AddPart(action, SET_VALUE, 0, 9, count);
    AddPart(action, END_IF);
    AddPart(action, CUTSCENE, 0);
    AddPart(action, PAUSE, 10, 1);
    AddPart(action, CUTSCENE, 1);

    for (const bool traced : {false, true}) {
        TraceFlags = traced ? kTraceActions : 0;
        m_log.Clear();
        count.SetInt(kValueInteger, 0, kWriteSilently);
        THAction* running = AddAction(action);
        ASSERT_NE(running, nullptr);
        const std::string name = running->Describe().utf8_string();
        for (int32_t step = 0; step < 4; ++step) {
            StepRunningActions();
            m_clock.Advance(4);
        }
        SkipCutscene();
        StepRunningActions();
        EXPECT_EQ(count.GetInt(kValueInteger), 4);
        EXPECT_TRUE(running->IsStopped());
        // The parts name their commands as the table does, and an unknown id by its number.
        const auto line = [&name](int32_t part, const char* command, bool skipping = false) {
            return "Action " + name + " runs part " + std::to_string(part) + " (" + command + ")" +
                   (skipping ? " while skipping a cutscene" : "");
        };
        const std::vector<std::string> expected =
            traced ? std::vector<std::string>{line(1, "SET_VALUE"),   line(2, "command 1000"),
                                              line(3, "PAUSE"),       line(4, "IF_VALUE"),
                                              line(7, "CUTSCENE"),    line(8, "PAUSE"),
                                              line(8, "PAUSE", true), line(9, "CUTSCENE", true)}
                   : std::vector<std::string>{};
        EXPECT_EQ(TracedParts(m_log), expected) << traced;
        DeleteAllActions();
    }
    TraceFlags = 0;
}

TEST_F(ActionInterpreterTest, ACutsceneHidesCursorAndInterfacesUntilItsEndOrItsActionsEnd)
{
    const TOrvaneObject scene = NewAction("Scene");
    AddPart(scene, CUTSCENE, 0);
    AddPart(scene, PAUSE, 100);
    AddPart(scene, CUTSCENE, 1);
    THAction* action = AddAction(scene);
    Frame();
    TOrvaneObject game = Game();
    EXPECT_TRUE(game.GetBool(kGameCursorHidden));
    EXPECT_TRUE(game.GetBool(kGameInterfacesHidden));
    EXPECT_TRUE(game.GetLink(kGameCutsceneAction).Equals(*action));
    m_clock.Advance(101);
    Frame();
    EXPECT_FALSE(game.GetBool(kGameCursorHidden));
    EXPECT_FALSE(game.GetBool(kGameInterfacesHidden));
    EXPECT_TRUE(game.GetLink(kGameCutsceneAction).IsNull());
    EXPECT_TRUE(RunningActions.empty());

    // An action that ends with its cutscene open closes it with a message, a warning when
    // traced.
    const TOrvaneObject open = NewAction("Open");
    AddPart(open, CUTSCENE, 0);
    const std::string message = "A cutscene was started in action \"Stage: Open\" (data id: " +
                                std::to_string(open.GetObjectLink().objectId) +
                                ") but was not terminated";
    for (const bool traced : {false, true}) {
        TraceFlags = traced ? kTraceActions : 0;
        m_log.Clear();
        AddAction(open);
        Frame();
        EXPECT_FALSE(game.GetBool(kGameCursorHidden));
        EXPECT_FALSE(game.GetBool(kGameInterfacesHidden));
        EXPECT_TRUE(game.GetLink(kGameCutsceneAction).IsNull());
        EXPECT_TRUE(m_log.Contains(traced ? wxLOG_Warning : wxLOG_Message, message)) << traced;
    }
}

TEST_F(ActionInterpreterTest, ASkipRunsTheCutsceneWithoutWaitsUpToItsEnd)
{
    const TOrvaneObject scene = NewAction("Scene");
    AddPart(scene, CUTSCENE, 0);
    AddPart(scene, PAUSE, 10, 1);
    AddMarker(scene, "a");
    AddPart(scene, CUTSCENE, 1);
    AddMarker(scene, "b");
    THAction* action = AddAction(scene);
    StepRunningActions();
    ASSERT_EQ(action->GetInt(kActivePartIndex), 1);

    SkipCutscene();
    // The end part ended the step at the part after it.
    EXPECT_EQ(Markers(), std::vector<std::string>{"a"});
    EXPECT_EQ(action->GetInt(kActivePartIndex), 4);
    EXPECT_FALSE(action->IsStopped());
    EXPECT_FALSE(action->IsSuspended());
    TOrvaneObject game = Game();
    EXPECT_FALSE(game.GetBool(kGameCursorHidden));
    EXPECT_TRUE(game.GetLink(kGameCutsceneAction).IsNull());
    // The action goes on in the next frame.
    StepRunningActions();
    EXPECT_EQ(Markers(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(action->IsStopped());

    // The field is cleared even when no running action matches.
    game.SetLink(kGameCutsceneAction, m_stage, false);
    SkipCutscene();
    EXPECT_TRUE(game.GetLink(kGameCutsceneAction).IsNull());
}

TEST_F(ActionInterpreterTest, APauseAfterASkippedPauseWaitsItsWholeLength)
{
    // The pause the skip cut short leaves no pause behind: the one after the cutscene starts its
    // own wait, measured from its own start.
    const TOrvaneObject scene = NewAction("Scene");
    AddPart(scene, CUTSCENE, 0);
    AddPart(scene, PAUSE, 10, 1);
    AddPart(scene, CUTSCENE, 1);
    AddPart(scene, PAUSE, 500);
    AddMarker(scene, "after");
    THAction* action = AddAction(scene);
    StepRunningActions();
    ASSERT_EQ(action->GetInt(kActivePartIndex), 1);
    ASSERT_TRUE(action->GetBool(kActivePausing));
    m_clock.Advance(5000);

    SkipCutscene();
    EXPECT_FALSE(action->GetBool(kActivePausing));
    StepRunningActions();
    EXPECT_EQ(action->GetInt(kActivePartIndex), 3);
    EXPECT_TRUE(action->GetBool(kActivePausing));
    m_clock.Advance(400);
    StepRunningActions();
    EXPECT_TRUE(Markers().empty());
    m_clock.Advance(101);
    StepRunningActions();
    EXPECT_EQ(Markers(), std::vector<std::string>{"after"});
}

TEST_F(ActionInterpreterTest, ASkipUndoesWhatTheCutsceneBeganAndRunsTheActionsItStarted)
{
    const wxFileName wave("wave.ogg");
    const auto playWave = [&] {
        Sound().StartSound(wave, 100, 0, true, TSoundInterface::kCategorySound, false, 0);
    };
    const TOrvaneObject scene = NewAction("Scene");
    const TOrvaneObject helper = NewAction("Helper");
    const TOrvaneObject late = NewAction("Late");
    AddPart(scene, CUTSCENE, 0);
    AddPart(scene, PLAY_SOUND).SetPath(kPartPath, wave, kWriteSilently);
    AddPart(scene, START_STOP_ACTION, 0, 0, helper);
    AddPart(scene, PAUSE, 10, 1);
    AddPart(scene, START_STOP_ACTION, 0, 0, late);
    AddPart(scene, CUTSCENE, 1);
    // The helper starts the cutscene's action in turn.
    AddPart(helper, PAUSE, 10, 1);
    AddPart(helper, START_STOP_ACTION, 0, 0, scene);
    AddMarker(helper, "h");
    AddPart(late, PAUSE, 10, 1);
    AddMarker(late, "l");

    // An action that has not begun has nothing to undo.
    THAction* action = AddAction(scene);
    TOrvaneObject game = Game();
    game.SetLink(kGameCutsceneAction, *action, false);
    playWave();
    SkipCutscene();
    EXPECT_TRUE(Sound().IsPlayingByName(wave));
    DeleteAllActions();
    // From here on the cutscene's own part plays the sound.
    Sound().StopAll();

    action = AddAction(scene);
    StepRunningActions();
    ASSERT_EQ(action->GetInt(kActivePartIndex), 3);
    ASSERT_NE(Running("Helper"), nullptr);
    EXPECT_TRUE(Sound().IsPlayingByName(wave));
    SkipCutscene();
    // The pre-pass stopped the sound and ran the helper on without waiting; the actions do not
    // start each other for ever.
    EXPECT_FALSE(Sound().IsPlayingByName(wave));
    EXPECT_EQ(Markers(), (std::vector<std::string>{"h", "l"}));
    EXPECT_TRUE(Running("Helper")->IsStopped());
    EXPECT_TRUE(Running("Late")->IsStopped());
    EXPECT_TRUE(action->IsStopped());
}

TEST_F(ActionInterpreterTest, QuittingLeavesTheStepSoThatTheActionCanStepAgain)
{
    const TOrvaneObject quit = NewAction("Quit");
    AddPart(quit, QUIT_GAME);
    AddMarker(quit, "after");
    THAction* action = AddAction(quit);
    StepRunningActions();
    EXPECT_TRUE(Control().IsQuitRequested());
    EXPECT_FALSE(action->IsExecuting());
    EXPECT_TRUE(Markers().empty());
    // Should the quit not come, the action steps again (and asks again).
    StepRunningActions();
    EXPECT_EQ(action->GetInt(kActivePartIndex), 0);
    EXPECT_FALSE(action->IsExecuting());
}

TEST_F(ActionInterpreterTest, AStoredIndexOutsideThePartsEndsTheActionOrStartsFromTheFirst)
{
    const TOrvaneObject action = NewAction("Stored");
    AddMarker(action, "first");
    AddPart(action, PAUSE, 1000);
    for (const int32_t stored : {2, 7, INT32_MAX}) {
        THAction* running = AddAction(action);
        running->SetInt(kActivePartIndex, stored, kWriteIfChanged);
        StepRunningActions();
        EXPECT_TRUE(running->IsStopped()) << stored;
        EXPECT_TRUE(Markers().empty()) << stored;
        DeleteAllActions();
    }
    THAction* running = AddAction(action);
    running->SetInt(kActivePartIndex, -5, kWriteIfChanged);
    StepRunningActions();
    EXPECT_FALSE(running->IsStopped());
    EXPECT_EQ(Markers(), std::vector<std::string>{"first"});
    EXPECT_EQ(running->GetInt(kActivePartIndex), 1);
}

TEST_F(ActionInterpreterTest, APartLinkingNoRecordIsNamedOnceHoweverOftenItsActionRuns)
{
    // A value part and an IF part whose links name records the project does not have (an
    // edited or damaged game), and a part whose link is fine.
    const TOrvaneObject three = AddValue("Three", 3);
    const TOrvaneObject action = NewAction("Lost");
    TOrvaneObject count = AddPart(action, SET_VALUE, 1, 1);
    ASSERT_TRUE(count.GetDataGroup()->SetPlainLink(kPartLinkA, TObjectLink(9001, eValues), false));
    TOrvaneObject compare = AddPart(action, IF_VALUE, 0, 0, three);
    ASSERT_TRUE(
        compare.GetDataGroup()->SetPlainLink(kPartLinkB, TObjectLink(9002, eValues), false));
    AddPart(action, END_IF);
    AddPart(action, SET_VALUE, 1, 1, three);
    for (int32_t run = 0; run < 3; ++run) {
        AddAction(action);
        StepRunningActions();
        RemoveStoppedActions();
    }
    EXPECT_EQ(three.GetInt(kValueInteger), 6) << "the parts with their records ran every time";
    const std::string of = "\" (id: " + std::to_string(action.GetObjectLink().objectId) + ")";
    EXPECT_EQ(CountLogged(wxLOG_Warning, "Action part 1 \"Part 1\" (id: " +
                                             std::to_string(count.GetObjectLink().objectId) +
                                             ") of the action \"Lost" + of +
                                             " links record 9001 of table Values in its link A "
                                             "(field 180), but the project has no such record; "
                                             "the part runs without it."),
              1);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "Action part 2 \"Part 2\" (id: " +
                                             std::to_string(compare.GetObjectLink().objectId) +
                                             ") of the action \"Lost" + of +
                                             " links record 9002 of table Values in its link B "
                                             "(field 290), but the project has no such record; "
                                             "the part runs without it."),
              1);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "but the project has no such record"), 2);
}

} // namespace

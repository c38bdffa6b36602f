// The running-action list on the recording game control: starting and stopping actions with
// their trace messages, actions started during a walk, pauses in their units and across a menu,
// running actions stored in a savegame and restored from it, the console's listing and the
// interaction types of mouse releases.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "control/MouseCodes.h"
#include "data/FieldsActions.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/TraceFlags.h"
#include "storage/MemoryBuffer.h"
#include "storage/XMLStringWriter.h"
#include "support/TestFiles.h"

namespace {

using RunningActionsTest = TActionFixture;

// Builds the id part shared by the trace messages and the console listing: first the id of the
// running record itself, then the id of the action it runs. The two differ because one action can
// have several running records over time.
std::string Ids(const THAction& action)
{
    return "(active id: " + std::to_string(action.GetObjectLink().objectId) +
           ", data id: " + std::to_string(action.GetDataAction().GetObjectLink().objectId) + ")";
}

TEST_F(RunningActionsTest, StartingGivesTheRunningActionAndStoppingTakesTheFirstNotStopped)
{
    // Switched on before the first start, because the checks below compare the texts of the trace
    // messages.
    TraceFlags = kTraceActions;
    EXPECT_EQ(AddAction(TOrvaneObject()), nullptr);
    EXPECT_TRUE(
        m_log.Contains(wxLOG_Warning, "Action not added because it is empty: \"\" (data id: -1)"));
    // A damaged game's link to another kind of record starts nothing.
    EXPECT_EQ(AddAction(m_stage), nullptr);
    EXPECT_TRUE(m_log.ContainsPart(wxLOG_Warning, "is not an action"));

    const TOrvaneObject walk = NewAction("Walk");
    AddPart(walk, PAUSE, 1000);
    const std::string dataId = std::to_string(walk.GetObjectLink().objectId);
    THAction* first = AddAction(walk);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_log.Contains(wxLOG_Message, "Action added: \"Walk\" " + Ids(*first)));
    // The active record is named after the action, links it and has not begun.
    EXPECT_EQ(first->GetObjectLink().tableId, eActiveActions);
    EXPECT_EQ(first->GetName(), "Walk");
    EXPECT_TRUE(first->GetLink(kActiveDataAction).Equals(walk));
    EXPECT_EQ(first->GetInt(kActivePartIndex), -1);

    // Starting an action that is still running hands back the existing entry, so the returned
    // pointer alone does not tell a caller whether anything new was started.
    EXPECT_EQ(AddAction(walk), first);
    EXPECT_TRUE(m_log.Contains(
        wxLOG_Message,
        "Action not added because it is already running: \"Walk\" (data id: " + dataId + ")"));
    EXPECT_EQ(RunningActions.size(), 1u);

    // Stopping only marks the entry. It stays in the list, and the pointer stays readable, until
    // RemoveStoppedActions runs.
    StopRunningAction(walk, true);
    EXPECT_TRUE(first->IsStopped());
    EXPECT_TRUE(first->IsSuspended());
    EXPECT_TRUE(m_log.Contains(wxLOG_Message, "Action stopped: \"Walk\" " + Ids(*first)));
    // A stopped action not yet removed does not count: the action starts a second time.
    THAction* second = AddAction(walk);
    ASSERT_NE(second, first);
    EXPECT_EQ(RunningActions.size(), 2u);
    // The list now holds two entries for the same action. The stop has to pass over the first,
    // which is already stopped, and reach the second; the next call finds no entry left to stop
    // and only logs that.
    StopRunningAction(walk, true);
    EXPECT_TRUE(second->IsStopped());
    StopRunningAction(walk, true);
    EXPECT_TRUE(m_log.Contains(
        wxLOG_Message,
        "Action was not stopped because it is not running: \"Walk\" (data id: " + dataId + ")"));

    // By the active record.
    THAction* third = AddAction(walk);
    // Three entries share the name here, two of them stopped. The search by name returns the
    // earliest one even though it is stopped, so only the id singles out the third.
    EXPECT_TRUE(FindRunningActionByName("Walk").Equals(*first));
    EXPECT_TRUE(FindRunningActionById(third->GetObjectLink().objectId).Equals(*third));
    EXPECT_TRUE(FindRunningActionById(-7).IsNull());
    // The copies are separate objects that belong to the caller, hence the clearing below. They
    // keep the order of the list and include stopped entries, so index 2 is the third start.
    TObjectVector copies;
    CopyRunningActions(copies);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_TRUE(copies[2]->Equals(*third));
    OwnedPointerVectorClear(copies);
    StopRunningAction(*third, false);
    EXPECT_TRUE(third->IsStopped());

    // Removing them deletes their active records.
    RemoveStoppedActions();
    EXPECT_TRUE(RunningActions.empty());
    EXPECT_EQ(Project().GetObjectCount(eActiveActions), 0);
}

TEST_F(RunningActionsTest, AnActionStartedDuringTheWalkStepsInIt)
{
    const TOrvaneObject first = NewAction("First");
    const TOrvaneObject second = NewAction("Second");
    AddPart(first, START_STOP_ACTION, 0, 0, second);
    AddPart(first, PAUSE, 1000);
    AddMarker(second, "third");
    AddAction(first);
    // A single step carries the whole chain: First starts Second, which is appended to the list
    // being walked and reached in the same walk, and Second in turn starts the marker. First then
    // waits in its pause, while the other two run out of parts and are stopped but not yet
    // removed.
    StepRunningActions();
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"First", "Second", "third"}));
    EXPECT_FALSE(Running("First")->IsStopped());
    EXPECT_TRUE(Running("Second")->IsStopped());
    EXPECT_TRUE(Running("third")->IsStopped());
}

TEST_F(RunningActionsTest, ActionsStartingEachOtherEndlesslyLeaveTheWalkAfterALimit)
{
    // Each ends by starting the other, so every walk would append one more for ever.
    const TOrvaneObject ping = NewAction("Ping");
    const TOrvaneObject pong = NewAction("Pong");
    AddPart(ping, START_STOP_ACTION, 0, 0, pong);
    AddPart(pong, START_STOP_ACTION, 0, 0, ping);
    AddAction(ping);
    StepRunningActions();
    EXPECT_TRUE(m_log.ContainsPart(wxLOG_Warning, "Actions probably start each other endlessly."));
    // The first action and the hundred started during the walk ran; the last one started waits.
    ASSERT_EQ(RunningActions.size(), 102u);
    // A part index of -1 shows that the last entry was added but has not begun.
    EXPECT_EQ(RunningActions.back()->GetInt(kActivePartIndex), -1);
    RemoveStoppedActions();
    ASSERT_EQ(RunningActions.size(), 1u);
    // The 101 entries that ran are gone, so this walk begins with the one left waiting. It reaches
    // the limit again: 1 + 100 started and run + 1 waiting = 102.
    StepRunningActions();
    EXPECT_EQ(RunningActions.size(), 102u);
}

TEST_F(RunningActionsTest, PausesLastTheirMillisecondsSecondsMinutesOrValue)
{
    const TOrvaneObject value = AddValue("Wait", 40);
    struct TCase
    {
        int32_t integerA;
        int32_t unit;
        bool fromValue;
        int32_t milliseconds;
    };
    // Unit 0 counts milliseconds, 1 seconds and 2 minutes. A linked value replaces the part's own
    // number but keeps the unit: {9, 1, true} ignores the 9 and gives 40 * 1000 = 40000.
    const TCase cases[] = {
        {7, 0, false, 7}, {2, 1, false, 2000}, {1, 2, false, 60000},
        {9, 0, true, 40}, {9, 1, true, 40000}, {0, 0, false, 0},
    };
    for (const TCase& c : cases) {
        const TOrvaneObject action = NewAction("Pause");
        AddPart(action, PAUSE, c.integerA, c.unit, c.fromValue ? value : TOrvaneObject());
        AddMarker(action, "done");
        THAction* running = AddAction(action);
        StepRunningActions();
        EXPECT_TRUE(running->GetBool(kActivePausing));
        // A pause ends only when more than its length has passed. At exactly 7 ms the first case
        // still waits, and at 8 ms it goes on. The pause of 0 ms likewise holds until the clock
        // has moved by one.
        m_clock.Advance(c.milliseconds);
        StepRunningActions();
        EXPECT_TRUE(Markers().empty()) << c.milliseconds;
        m_clock.Advance(1);
        StepRunningActions();
        EXPECT_EQ(Markers().size(), 1u) << c.milliseconds;
        EXPECT_FALSE(running->GetBool(kActivePausing));
        // The next case expects no markers at first, so nothing may be left over from this one.
        // The running entries go before the action they refer to is deleted.
        DeleteAllActions();
        Project().DeleteObject(action);
    }
}

TEST_F(RunningActionsTest, TimeInAMenuDoesNotCountForAPause)
{
    const TOrvaneObject beach = NewScene("Beach");
    const TOrvaneObject logbook = NewScene("Logbook", true);
    Change(beach, false);
    const TOrvaneObject action = NewAction("Wait");
    AddPart(action, PAUSE, 1000);
    AddMarker(action, "done");
    THAction* running = AddAction(action);
    Frame();
    m_clock.Advance(400);
    Change(logbook, false);
    EXPECT_TRUE(running->IsSuspended());
    // Five times the pause's length passes in the menu, with a frame run there, so counting any of
    // it would end the pause too early. Only 400 + 600 = 1000 ms count, and the one millisecond
    // more ends it.
    m_clock.Advance(5000);
    Frame();
    Change(beach, false);
    EXPECT_FALSE(running->IsSuspended());
    m_clock.Advance(600);
    StepRunningActions();
    EXPECT_TRUE(Markers().empty());
    m_clock.Advance(1);
    StepRunningActions();
    EXPECT_EQ(Markers(), std::vector<std::string>{"done"});
}

TEST_F(RunningActionsTest, SavegamesKeepPausesGoingAndLeaveStoppedActionsOut)
{
    TScratchDirectory scratch;
    const TOrvaneObject beach = NewScene("Beach");
    const TOrvaneObject logbook = NewScene("Logbook", true);
    const TOrvaneObject wait = NewAction("Wait");
    AddPart(wait, PAUSE, 1000);
    AddMarker(wait, "done");
    const TOrvaneObject idle = NewAction("Idle");
    AddPart(idle, PAUSE, 1000);
    // Saved while playing (the pause has run 300 ms) and from a menu entered after 200 ms.
    for (const bool fromMenu : {false, true}) {
        Change(beach, false);
        THAction* waiting = AddAction(wait);
        AddAction(idle);
        StepRunningActions();
        m_clock.Advance(fromMenu ? 200 : 300);
        // Stopped but still in the list when the game is saved, so the single active record
        // expected after loading must be that of Wait.
        StopRunningAction(idle, true);
        if (fromMenu) {
            Change(logbook, false);
            m_clock.Advance(700);
        }
        // Has to come before saving: it puts the time the pause has already run into the record.
        // From the menu that is 200 ms, not 900, as the 700 ms spent there do not count.
        StoreActionTimes();
        EXPECT_EQ(waiting->GetInt(kActivePauseTime), 300 - (fromMenu ? 100 : 0)) << fromMenu;

        TXMLStringWriter writer;
        ASSERT_TRUE(Project().SaveSavegame(writer));
        const std::string path = scratch.File("savegame.xml");
        const TMemoryBuffer& buffer = writer.GetBuffer();
        WriteWholeFile(path, TBytes(buffer.GetData(), buffer.GetData() + buffer.GetLength()));
        // Time between saving and loading must not count for the restored pause either.
        m_clock.Advance(5000);
        ASSERT_TRUE(Project().LoadSavegame(wxFileName(wxString::FromUTF8(path)), ""));
        // The savegame's records replaced the old ones, whose actions are stopped.
        EXPECT_TRUE(waiting->IsNull());
        ASSERT_EQ(Project().GetObjectCount(eActiveActions), 1) << fromMenu;
        // Restoring makes running entries from the loaded records. The old entries are still in
        // the list until the removal that follows, which leaves only the restored one.
        RestoreRunningActions();
        RemoveStoppedActions();
        ASSERT_EQ(RunningNames(), std::vector<std::string>{"Wait"}) << fromMenu;
        THAction* restored = RunningActions.front();
        EXPECT_FALSE(restored->IsNull());
        // Holds for the save made from the menu too, although the action was suspended when it was
        // stored.
        EXPECT_FALSE(restored->IsSuspended());
        EXPECT_EQ(Project().GetObjectCount(eActiveActions), 1);
        EXPECT_EQ(restored->GetInt(kActivePartIndex), 0);
        // The pause goes on from where it was.
        m_clock.Advance(fromMenu ? 800 : 700);
        // 300 + 700 and 200 + 800 both make exactly 1000 ms, at which the pause still holds.
        StepRunningActions();
        EXPECT_TRUE(Markers().empty()) << fromMenu;
        m_clock.Advance(1);
        StepRunningActions();
        EXPECT_EQ(Markers(), std::vector<std::string>{"done"}) << fromMenu;
        // A marker left from the first round would break the second round's check that none has
        // run yet.
        DeleteAllActions();
    }
}

TEST_F(RunningActionsTest, ListingNamesEachActionsCurrentPart)
{
    TStringList lines;
    ListRunningActions(lines);
    EXPECT_EQ(lines, TStringList{"No actions running"});

    const TOrvaneObject action = NewAction("Lamp");
    AddPart(action, END_IF);
    const TOrvaneObject pause = AddPart(action, PAUSE, 1000);
    THAction* running = AddAction(action);
    const wxString header = "Action \"Lamp\" " + Ids(*running);
    lines.clear();
    ListRunningActions(lines);
    // Not stepped yet: no current part.
    EXPECT_EQ(lines, (TStringList{"Running Actions:", header,
                                  "Current action part: \"\" (id: -1, nr: 0/2)", ""}));
    // END_IF does not wait, so one step passes it and halts at the pause. The listing counts parts
    // from 1: index -1 was shown as 0/2, and index 1 now appears as 2/2.
    StepRunningActions();
    lines.clear();
    ListRunningActions(lines);
    EXPECT_EQ(lines, (TStringList{"Running Actions:", header,
                                  wxString::Format("Current action part: \"Part 2\" (id: %d, "
                                                   "nr: 2/2)",
                                                   pause.GetObjectLink().objectId),
                                  ""}));
}

TEST(InteractionTypeTest, ReleaseKindsBecomeInteractionTypes)
{
    // Numbers that are no release kind give 0 instead of being passed through: 2 becomes 0,
    // although 2 is itself a valid interaction type.
    const std::pair<int32_t, int32_t> cases[] = {
        {eReleaseLeft, 1},
        {eReleaseRight, 2},
        {eReleaseDoubleClick, 3},
        {eReleaseHold, 4},
        {2, 0},
        {5, 0},
        {-1, 0},
    };
    for (const auto& [kind, type] : cases) {
        EXPECT_EQ(InteractionTypeFromClick(kind), type) << kind;
    }
}

} // namespace

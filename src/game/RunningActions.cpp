/*
 * Keeps the list of running actions and carries each one from start to removal. AddAction stores
 * an active record for a data action and appends a THAction built on it, StepRunningActions lets
 * every listed action execute its parts, and stopping only marks an entry, which stays listed
 * until RemoveStoppedActions deletes it. That split lets a part stop or start actions while the
 * list is being walked. Loading a savegame uses the same marking and also raises a counter that
 * ends the walk in progress. The remaining functions skip a cutscene, list the actions as text,
 * and start, stop or query animations through the game control.
 */
#include "game/RunningActions.h"

#include <algorithm>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/MouseCodes.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/ActionPartList.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/RunningAnimations.h"
#include "game/TraceFlags.h"

// Holds owning raw pointers in the order the actions were started or loaded. Being a std::list, it
// keeps iterators valid when entries are appended, which StepRunningActions relies on.
std::list<THAction*> RunningActions;

namespace {

// One walk over the running actions steps at most this many actions started during it; the
// others step from the next walk on.
constexpr size_t kActionsStartedPerWalk = 100;
// How many times a savegame's actions replaced the running ones; a walk of the list ends when
// this changes.
int64_t s_restores = 0;

// A null record counts as no action, so AddAction and RestoreRunningActions can turn away a
// missing link and a link into another table with the same test.
bool IsAction(const TOrvaneObject& record)
{
    return !record.IsNull() && record.GetObjectLink().tableId == eActions;
}

// The running action whose active record the link names, stopped or not; null when none.
THAction* FindByActiveLink(const TObjectLink& link)
{
    for (THAction* action : RunningActions) {
        if (action->GetObjectLink() == link) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

// Returns the new action, or the one already running for the same data, so a non-null result does
// not prove that something was started. Null means the record was empty, was no action, or got no
// stored state. The list owns the result; callers must not delete it.
THAction* AddAction(const TOrvaneObject& dataAction)
{
    if (dataAction.IsNull()) {
        if (IsTracingActions()) {
            wxLogWarning("Action not added because it is empty: \"%s\" (data id: %d)", wxString(),
                         -1);
        }
        return nullptr;
    }
    // A damaged game may link another kind of record where an action belongs.
    if (!IsAction(dataAction)) {
        wxLogWarning(
            "The record \"%s\" (id: %d, table id: %d) is not an action and is not started.",
            dataAction.GetName(), dataAction.GetObjectLink().objectId,
            dataAction.GetObjectLink().tableId);
        return nullptr;
    }
    // Only an entry that is not stopped blocks a start. An action can therefore be started again
    // while its stopped predecessor still waits for removal, and the list then holds two entries
    // with the same data link.
    for (THAction* action : RunningActions) {
        if (!action->IsStopped() &&
            action->GetDataAction().GetObjectLink() == dataAction.GetObjectLink()) {
            if (IsTracingActions()) {
                wxLogMessage("Action not added because it is already running: \"%s\" (data id: %d)",
                             dataAction.GetName(), dataAction.GetObjectLink().objectId);
            }
            return action;
        }
    }
    TOrvaneObject record;
    // Without a project the record simply stays null, so the one check below covers both a missing
    // project and a failed creation.
    if (TOrvane* project = dataAction.GetProject()) {
        project->CreateSaveGameObject(record, eActiveActions, dataAction);
    }
    if (record.IsNull()) {
        wxLogWarning("The action \"%s\" (data id: %d) could not be started: its running state "
                     "could not be stored.",
                     dataAction.GetName(), dataAction.GetObjectLink().objectId);
        return nullptr;
    }
    // Appending at the end means that an action started by a part of another action is still
    // reached by the walk that is going on.
    auto* action = new THAction(record, dataAction);
    RunningActions.push_back(action);
    if (IsTracingActions()) {
        wxLogMessage("Action added: %s", action->Describe());
    }
    return action;
}

// With byData the record is compared with each action's data action, otherwise with its active
// record. The first match that is not yet stopped is suspended and marked; it stays in the list,
// so this may be called from within a step.
void StopRunningAction(const TOrvaneObject& record, bool byData)
{
    if (!record.IsNull()) {
        for (THAction* action : RunningActions) {
            if (action->IsStopped()) {
                continue;
            }
            const TObjectLink& link =
                byData ? action->GetDataAction().GetObjectLink() : action->GetObjectLink();
            if (link == record.GetObjectLink()) {
                action->SetSuspended(true);
                action->SetStopped();
                if (IsTracingActions()) {
                    wxLogMessage("Action stopped: %s", action->Describe());
                }
                return;
            }
        }
    }
    if (IsTracingActions()) {
        wxLogMessage("Action was not stopped because it is not running: \"%s\" (data id: %d)",
                     record.GetName(), record.IsNull() ? -1 : record.GetObjectLink().objectId);
    }
}

// Deletes at once instead of marking, so it must not run while StepRunningActions walks the list:
// the walk's iterator would be left pointing into freed nodes.
void DeleteAllActions()
{
    // The list is empty before the first action goes, whatever its record's deletion sets off.
    std::list<THAction*> actions;
    actions.swap(RunningActions);
    for (THAction* action : actions) {
        delete action;
    }
    // The game's part lists go with its actions.
    TActionPartList::Clear();
}

void MarkAllActionsStopped()
{
    for (THAction* action : RunningActions) {
        action->SetStopped();
    }
}

// Suspends without stopping, so the entries survive RemoveStoppedActions and
// ContinueActionsAfterMenu can pick them up again.
void SuspendActionsForMenu()
{
    const bool tracing = IsTracingActions();
    if (tracing) {
        wxLogMessage("The following actions are stopped because changing from scene to a menu:");
    }
    for (THAction* action : RunningActions) {
        if (action->IsStopped()) {
            continue;
        }
        action->SetSuspended(true);
        if (tracing) {
            wxLogMessage("%s", action->Describe());
        }
    }
    if (tracing) {
        wxLogMessage("---end of stopped actions---");
    }
}

void ContinueActionsAfterMenu()
{
    const bool tracing = IsTracingActions();
    if (tracing) {
        wxLogMessage("The following actions are continued because changing from menu to a scene:");
    }
    for (THAction* action : RunningActions) {
        action->Continue();
    }
    if (tracing) {
        wxLogMessage("---end of continued actions---");
    }
}

// Looks at stopped entries too and takes the first match in list order. The caller gets a record
// object built from the action's TOrvaneObject part, not the running action itself, and a null one
// when no name matches.
TOrvaneObject FindRunningActionByName(const wxString& name)
{
    for (THAction* action : RunningActions) {
        if (action->GetName() == name) {
            return TOrvaneObject(static_cast<const TOrvaneObject&>(*action));
        }
    }
    return TOrvaneObject();
}

TOrvaneObject FindRunningActionById(int32_t activeId)
{
    for (THAction* action : RunningActions) {
        if (action->GetObjectLink().objectId == activeId && !action->IsNull()) {
            return TOrvaneObject(static_cast<const TOrvaneObject&>(*action));
        }
    }
    return TOrvaneObject();
}

// Unlike the check in AddAction this also finds stopped actions, and an older stopped entry comes
// before a newer running one. A caller that needs a live action has to ask IsStopped.
THAction* FindRunningActionByData(const TOrvaneObject& dataAction)
{
    if (dataAction.IsNull()) {
        return nullptr;
    }
    for (THAction* action : RunningActions) {
        if (action->GetDataAction().GetObjectLink() == dataAction.GetObjectLink()) {
            return action;
        }
    }
    return nullptr;
}

// Whatever the vector held is cleared first; it then receives one copy for each entry, including
// those stopped but not yet removed.
void CopyRunningActions(TObjectVector& records)
{
    OwnedPointerVectorClear(records);
    for (THAction* action : RunningActions) {
        ObjectVectorAppendCopy(records, *action);
    }
}

void StoreActionTimes()
{
    for (THAction* action : RunningActions) {
        action->StoreTime();
    }
}

// Replaces the running actions by those of the project's active action table. Without a project
// the old ones are still marked as stopped and nothing is loaded.
void RestoreRunningActions()
{
    ++s_restores;
    // The old actions are marked and not deleted because a load can be set off by a part of one of
    // them, while StepRunningActions still stands on its entry.
    MarkAllActionsStopped();
    if (g_gameControl == nullptr || g_gameControl->GetProject() == nullptr) {
        return;
    }
    const bool tracing = IsTracingActions();
    TObjectVector records;
    g_gameControl->GetProject()->GetTableObjects(eActiveActions, records, false);
    for (const TOrvaneObject* record : records) {
        // A record an old action still holds goes with that action.
        if (FindByActiveLink(record->GetObjectLink()) != nullptr) {
            continue;
        }
        // The active record only links to its data action. If that link leads nowhere or into
        // another table, there are no parts to run and the record is passed over.
        const TOrvaneObject data = record->GetLink(kActiveDataAction);
        if (!IsAction(data)) {
            if (tracing) {
                wxLogWarning("Failed to load action: \"%s\" (active id: %d). Could not find "
                             "original action.",
                             record->GetName(), record->GetObjectLink().objectId);
            }
            continue;
        }
        // A saved pause time of 1500 shifts the new stopwatch by -1500; a negative stored value is
        // raised to 0 and shifts nothing.
        auto* action = new THAction(*record, data);
        // The pause goes on with the time it had run when the game was saved.
        action->GetPauseStopwatch().Shift(-std::max(0, record->GetInt(kActivePauseTime)));
        RunningActions.push_back(action);
        if (tracing) {
            wxLogMessage("Action loaded: \"%s\" (active id: %d, data id: %d)", data.GetName(),
                         record->GetObjectLink().objectId, data.GetObjectLink().objectId);
        }
    }
    OwnedPointerVectorClear(records);
}

// Must be called between walks, since it frees list nodes a walk could stand on. Each entry leaves
// the list before its action is deleted, so the destructor never runs while the list still names
// that action.
void RemoveStoppedActions()
{
    for (auto it = RunningActions.begin(); it != RunningActions.end();) {
        if ((*it)->IsStopped()) {
            THAction* action = *it;
            it = RunningActions.erase(it);
            delete action;
        } else {
            ++it;
        }
    }
}

void StepRunningActions()
{
    // Actions appended during the walk are reached by it; none leaves the list meanwhile. Actions
    // that end and start each other would make the walk endless, so those started during it step
    // in it only up to a limit. A load ends the walk: the actions it restored step from the next
    // frame (one restored at its load part would otherwise load again at once, over and over).
    const size_t limit = RunningActions.size() + kActionsStartedPerWalk;
    // Remembered before the first step and compared before each further one, so a
    // RestoreRunningActions called from inside ExecuteParts ends the loop before a restored action
    // is reached.
    const int64_t restores = s_restores;
    size_t stepped = 0;
    for (auto it = RunningActions.begin(); it != RunningActions.end() && s_restores == restores;
         ++it) {
        // With 3 actions at the start the limit is 103: entries 1 to 103 are stepped, and the
        // 104th gives the warning and ends the walk.
        if (stepped++ == limit) {
            wxLogWarning("More than %d actions were started within one step of the running "
                         "actions; those started later wait for the next step. Actions probably "
                         "start each other endlessly.",
                         static_cast<int>(kActionsStartedPerWalk));
            break;
        }
        (*it)->ExecuteParts(false, nullptr);
    }
}

// Finds the running action the game record names as its cutscene, executes its parts in skip mode,
// and applies what they left in the state only afterwards. The cutscene link is cleared at the end
// even when no such action is running.
void SkipCutscene()
{
    if (g_gameControl == nullptr) {
        return;
    }
    TOrvaneObject game = CurrentGameRecord();
    // Filled with the present character and scene first, so that parts which change neither leave
    // valid values for the steps below.
    CutsceneSkipState state;
    state.character = game.GetLink(kGameCurrentCharacter);
    state.scene.Assign(&g_gameControl->GetScene());
    const TOrvaneObject cutscene = game.GetLink(kGameCutsceneAction);
    THAction* action = cutscene.IsNull() ? nullptr : FindByActiveLink(cutscene.GetObjectLink());
    if (action != nullptr) {
        action->ExecuteParts(true, &state);
        g_gameControl->CompleteAllWalks();
        g_gameControl->JumpToScrollTarget();
        // Compared with the scene the skip ended on, so music changed for other scenes on the way
        // does not trigger a restart.
        const bool musicChanged =
            std::any_of(state.changedMusic.begin(), state.changedMusic.end(),
                        [&](const TTScene& scene) { return scene.Equals(state.scene); });
        if (musicChanged) {
            // The music written silently during the skip starts now.
            const wxFileName music = state.scene.GetPath(kSceneMusic);
            // Writing the same path again would count as no change. Emptying it silently first
            // makes the second write a real change, which is why the path is read beforehand.
            state.scene.SetPath(kSceneMusic, wxFileName(), kWriteSilently);
            state.scene.SetPath(kSceneMusic, music, kWriteIfChanged);
        }
        g_gameControl->ResetInteraction();
        // The character the skipped parts made current becomes it now, on their scene.
        if (!state.character.IsNull()) {
            g_gameControl->ChangeCharacter(state.character, false, state.scene);
        }
        // The skip cannot remove the action, but it may have stopped it.
        if (std::find(RunningActions.begin(), RunningActions.end(), action) !=
            RunningActions.end()) {
            action->SetSuspended(false);
        }
        g_gameControl->GetScene().SetSavedScrollPosition(TPoint{-1, -1});
    }
    game.ClearLink(kGameCutsceneAction, false);
}

void ListRunningActions(TStringList& lines)
{
    if (RunningActions.empty()) {
        lines.push_back("No actions running");
        return;
    }
    lines.push_back("Running Actions:");
    for (THAction* action : RunningActions) {
        lines.push_back(wxString::Format("Action %s", action->Describe()));
        TObjectVector parts;
        action->GetDataAction().GetSortedLinkList(kActionParts, parts);
        // The index counts from 0 and is shown from 1: index 0 of 4 parts prints as 1/4. The sum
        // is taken in 64 bits, so the largest index cannot overflow in the addition.
        const int32_t index = action->GetInt(kActivePartIndex);
        const int32_t count = static_cast<int32_t>(parts.size());
        // An action not stepped yet, or one past its last part, has no current part.
        TOrvaneObject part;
        if (index >= 0 && index < count) {
            part.Assign(parts[static_cast<size_t>(index)]);
        }
        lines.push_back(wxString::Format("Current action part: \"%s\" (id: %d, nr: %d/%d)",
                                         part.GetName(),
                                         part.IsNull() ? -1 : part.GetObjectLink().objectId,
                                         static_cast<int32_t>(int64_t{index} + 1), count));
        lines.push_back(wxString());
        OwnedPointerVectorClear(parts);
    }
}

// An animation whose parent is an outfit is played by the character above that outfit; any other
// is added as a free animation with its parent's runtime object as owner. Null comes back when the
// character is missing or already plays an action animation, or when the animation is already
// active.
TGAnimation* PlayAnimation(const TOrvaneObject& animation, bool reverse)
{
    if (animation.IsNull() || g_gameControl == nullptr) {
        return nullptr;
    }
    TGAnimation* started = nullptr;
    if (animation.GetParentLink().tableId == eOutfits) {
        TGCharacter* character =
            g_gameControl->FindCharacterOrCurrent(animation.GetParent().GetParent());
        if (character == nullptr || character->IsActionAnimationPlaying()) {
            return nullptr;
        }
        started = character->PlayCharacterAnimation(animation, eCharacterAnimationAction, reverse);
    } else {
        if (IsDataAnimationActive(animation)) {
            return nullptr;
        }
        TManagedObject* owner = g_gameControl->FindRuntimeObject(animation.GetParent());
        started = AddAnimation(animation, owner, reverse, 100);
        // The started handler may have changed the scene, deleting the owner, which then took
        // itself off the animation.
        if (started != nullptr && owner != nullptr && started->HasOwner(owner)) {
            owner->AttachAnimation(started);
        }
    }
    if (started != nullptr) {
        // Set for both kinds of animation, and only once one has really started.
        started->SetKeepInSavegame(true);
    }
    return started;
}

// Mirrors the two ways of PlayAnimation: an animation outside an outfit is hidden, one of an
// outfit is stopped through its character.
void StopDataAnimation(const TOrvaneObject& animation)
{
    if (animation.IsNull()) {
        return;
    }
    if (animation.GetParentLink().tableId != eOutfits) {
        HideAnimation(animation);
        return;
    }
    TGCharacter* character =
        g_gameControl != nullptr
            ? g_gameControl->FindCharacterOrCurrent(animation.GetParent().GetParent())
            : nullptr;
    // The character is stopped only if this very animation is the one it plays; a request for
    // another animation must not break off the current one. The null tests have to come before
    // GetData.
    if (character != nullptr && character->IsActionAnimationPlaying() &&
        character->GetCurrentRunningAnimation() != nullptr &&
        character->GetCurrentRunningAnimation()->GetData().Equals(animation)) {
        character->StopSpecialAnimation(true);
    }
}

// For an animation record this asks about that animation; for a character it is true during
// whichever action animation the character plays. Null records and other tables give false.
bool IsAnimationRunning(const TOrvaneObject& record)
{
    if (record.IsNull()) {
        return false;
    }
    switch (record.GetObjectLink().tableId) {
    case eAnimations:
        return IsDataAnimationActive(record);
    case eCharacters: {
        const TGCharacter* character =
            g_gameControl != nullptr ? g_gameControl->FindCharacterOrCurrent(record) : nullptr;
        return character != nullptr && character->IsActionAnimationPlaying();
    }
    default:
        return false;
    }
}

// A release kind that is none of these four gives 0, which no listed click produces.
int32_t InteractionTypeFromClick(int32_t releaseKind)
{
    switch (releaseKind) {
    case eReleaseLeft:
        return 1;
    case eReleaseRight:
        return 2;
    case eReleaseDoubleClick:
        return 3;
    case eReleaseHold:
        return 4;
    default:
        return 0;
    }
}

// The running actions: the global list RunningActions, which owns every running action in start
// order (new actions go to its end), and the operations on it: starting and stopping actions,
// stepping every one once per frame, removing the stopped ones, suspending them while a menu is
// shown, storing and restoring them with savegames, skipping a cutscene, the console's listing,
// and the small services actions and scripts use to play, stop and test animations. An action
// leaves the list only through RemoveStoppedActions and DeleteAllActions, never while the list is
// walked. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

class TGAnimation;
class THAction;

// Owned: every element is deleted when it leaves the list.
extern std::list<THAction*> RunningActions;

// Starts the action of the Actions record, or gives the running action of that record when one
// runs and is not stopped. Null for a null record or a record that is no action. The new action
// steps at the next StepRunningActions unless the caller steps it at once.
THAction* AddAction(const TOrvaneObject& dataAction);
// Stops the first running action that is not stopped and whose Actions record (byData) or active
// record is the record.
void StopRunningAction(const TOrvaneObject& record, bool byData);
// Deletes every running action with its active record.
void DeleteAllActions();
void MarkAllActionsStopped();
// A menu is shown: every action that is not stopped is suspended.
void SuspendActionsForMenu();
// Play goes on after a menu: every suspended action continues.
void ContinueActionsAfterMenu();
// A handle on the active record of the first running action of exactly this name, or of this
// active id; null when none.
TOrvaneObject FindRunningActionByName(const wxString& name);
TOrvaneObject FindRunningActionById(int32_t activeId);
// The first running action that runs the Actions record, stopped or not; null when none.
THAction* FindRunningActionByData(const TOrvaneObject& dataAction);
// Replaces the vector's handles by handles on the running actions' active records, in order.
void CopyRunningActions(TObjectVector& records);
// Before a savegame is written (TGAction::StoreTime for each action).
void StoreActionTimes();
// After a savegame was read into the data model: the old actions are stopped, and each
// ActiveActions record read becomes a running action that goes on where it was.
void RestoreRunningActions();
// Deletes every stopped action with its active record.
void RemoveStoppedActions();
// One step of every running action, in list order; actions started meanwhile step in the same
// walk, up to 100 of them (the others in the next).
void StepRunningActions();
// Runs the rest of the cutscene of game field 633 at once (the player pressed Escape).
void SkipCutscene();
// The developer console's listing of the running actions and their current parts.
void ListRunningActions(TStringList& lines);

// Plays the animation for its owner (an outfit's animation for its character) as a part or a
// script asks; the running animation, or null when it already plays or cannot start.
TGAnimation* PlayAnimation(const TOrvaneObject& animation, bool reverse);
// Stops the animation started by PlayAnimation.
void StopDataAnimation(const TOrvaneObject& animation);
// An Animations record: whether it runs; a Characters record: whether the character plays an
// animation an action part started.
bool IsAnimationRunning(const TOrvaneObject& record);
// The interaction type of a mouse release kind (TReleaseKind): 1 click, 2 right click, 3 double
// click, 4 hold; 0 for any other kind.
int32_t InteractionTypeFromClick(int32_t releaseKind);

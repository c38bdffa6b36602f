// One running action. TGAction is a handle on the action's ActiveActions record, which it owns:
// the record goes with the action. It holds what the record does not: whether the action is
// suspended by a menu, stopped, or in its own step, the stopwatch of a PAUSE part and the Actions
// record it runs. THAction adds the listener on the active record. ExecuteParts, the interpreter
// of the action's parts, is in ActionInterpreter.cpp. The running-action list owns every action
// (RunningActions.h). Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "data/EventHandler.h"
#include "data/Stopwatch.h"
#include "data/TSAction.h"
#include "data/TTScene.h"

struct TActionPartCommandInfo;

// What a skipped cutscene leaves for the skip to finish: the character to make current, the
// scene to show and the scenes whose music the skipped parts changed.
struct CutsceneSkipState
{
    TOrvaneObject character;
    TTScene scene;
    std::vector<TTScene> changedMusic;
};

class TGAction : public TSAction
{
public:
    // Takes the active record and the Actions record it runs, and gives the active record the
    // action's name. Not suspended, stopped or executing.
    TGAction(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAction);
    // Deletes the active record, unless it is gone already.
    ~TGAction() override;
    TGAction(const TGAction&) = delete;
    TGAction& operator=(const TGAction&) = delete;

    // One step: the parts from the current one until a part waits, the list ends, the action
    // stops or 10000 parts ran. In skip mode (a skipped cutscene) nothing waits, and the state
    // collects what the skip must finish; the state may be null otherwise. Nothing while the
    // action is in a step already, suspended or stopped.
    void ExecuteParts(bool skip, CutsceneSkipState* skipState);
    // Lets a suspended action that is not stopped step again; a running pause does not count the
    // time since the menu was entered (g_pauseStopwatch).
    void Continue();
    // Before a savegame is written: a stopped action's record is left out of it, a pausing one
    // stores the pause's elapsed time (without the time in a menu when suspended).
    void StoreTime();

    bool IsSuspended() const { return m_suspended; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsStopped() const { return m_stopped; }
    // Stopped for good: a stopped action is removed by the next RemoveStoppedActions.
    void SetStopped() { m_stopped = true; }
    bool IsExecuting() const { return m_executing; }
    TStopwatch& GetPauseStopwatch() { return m_pauseStopwatch; }
    const TOrvaneObject& GetDataAction() const { return m_dataAction; }
    // How the trace messages name the action: "\"NAME\" (active id: N, data id: N)".
    wxString Describe() const;

private:
    struct TStep;

    // Each command group's switch (the group comes from data/ActionPartCommands.h) returns false
    // only for a command it has no case for; a part that has nothing to work on (no character,
    // no game control) returns true before the switch.

    // Items, the interaction state, the cursor, interfaces, texts, languages and dialogs
    // (ItemInterfaceTextCommands.cpp).
    bool RunItemInterfaceTextCommand(const TOrvaneObject& part, int32_t command, TStep& step);
    void AddOrRemoveItem(const TOrvaneObject& part);
    void RemoveAllItems(const TOrvaneObject& part);
    void GiveAllItems(const TOrvaneObject& part);
    void SetUsedItem(const TOrvaneObject& part);
    void SetCommand(const TOrvaneObject& part);
    // Saves, switches to or clears the saved object under the cursor.
    void UseSavedObject(int32_t command);
    void SetCursor(const TOrvaneObject& part);
    void HideCursorOrInterfaces(const TOrvaneObject& part, int32_t command);
    void HighlightButton(const TOrvaneObject& part);
    void ShowOrHideInterface(const TOrvaneObject& part);
    void ReplaceInterface(const TOrvaneObject& part);
    void FadeInterface(const TOrvaneObject& part);
    // A text spoken by a character or shown at a position; a blocking one waits until it ends.
    void DisplayText(const TOrvaneObject& part, int32_t command, TStep& step);
    void DisplayObjectText(const TOrvaneObject& part);
    void SetTextOutput(const TOrvaneObject& part);
    void SetTextSpeed(const TOrvaneObject& part);
    void SetLanguage(const TOrvaneObject& part);
    // END_DIALOG marks the step so that later START_DIALOG parts of the step do nothing.
    void StartOrEndDialog(const TOrvaneObject& part, int32_t command, TStep& step);

    // The interpreter's parts of a step (ActionInterpreter.cpp).
    void RunPrePass(const TObjectVector& parts, CutsceneSkipState* skipState);
    // Runs the part through its command's group, and reports a command its group has no case
    // for.
    void RunPart(const TOrvaneObject& part, int32_t command, TStep& step);
    // The commands the interpreter runs itself (the group Interpreter). Inline, defined beside
    // RunPart, its one caller.
    inline bool RunInterpreterPart(const TOrvaneObject& part, int32_t command, TStep& step);
    // SET_VALUE on the part at the step's position, which the step runs itself, and its two
    // warnings.
    void SetValueByOperator(TStep& step);
    // Runs value parts from the step's position on, while they hold, below the part guard.
    void RunValueParts(TStep& step, int64_t& partsRun);
    void WarnAboutValue(TStep& step, const TOrvaneObject* value);
    // With action tracing on, one message for each part that runs, numbered from 1.
    void TracePart(const TStep& step, int32_t command, bool firstOfStep);
    // Writes the step's current index and skip depth into the active record.
    void StoreStep(TStep& step);
    // The parts up to the end of the block (or its ELSE) are skipped.
    void SkipBlock(TStep& step);
    // A command the table marks as refused while a scene changes, during a scene change; traced
    // with a warning.
    bool RefusedDuringSceneChange(const TActionPartCommandInfo& command) const;
    void Pause(const TOrvaneObject& part, TStep& step);
    void JumpToPart(const TOrvaneObject& part, TStep& step);
    void Cutscene(const TOrvaneObject& part, TStep& step);
    void StartOrStopAction(const TOrvaneObject& part, const TStep& step);
    void CloseOpenCutscene();

    // Scene, character and walking commands (SceneCharacterCommands.cpp). The scene and
    // character changes, which a scene change in progress refuses first.
    bool ChangeSceneOrCharacter(const TOrvaneObject& part, int32_t command, TStep& step);
    // The walks and the wait for a walking character; they may end the step.
    bool WalkCharacter(const TOrvaneObject& part, int32_t command, TStep& step);
    // The other commands that place, turn, dress, fade and load characters.
    bool RunCharacterCommand(const TOrvaneObject& part, int32_t command, const TStep& step);
    // The commands that change the scene's settings, its objects and the view.
    bool RunSceneCommand(const TOrvaneObject& part, int32_t command, const TStep& step);

    // Animations, values and conditions, sounds, music and videos, scripts and savegames
    // (MediaScriptSavegameCommands.cpp).
    bool RunMediaScriptSavegameCommand(const TOrvaneObject& part, int32_t command, TStep& step);
    void PlayOrHideAnimation(const TOrvaneObject& part, TStep& step);
    void WaitForAnimation(const TOrvaneObject& part, TStep& step);
    void PreloadOrUnloadAnimation(const TOrvaneObject& part, const TStep& step);
    // SET_FIRST_FRAME and SET_LAST_FRAME write the frame into this field of the active animation.
    void SetAnimationFrame(const TOrvaneObject& part, int32_t fieldId);
    void SetAnimationPosition(const TOrvaneObject& part);
    void StartSound(const TOrvaneObject& part, bool loop, const TStep& step);
    void WaitForSound(const TOrvaneObject& part, TStep& step);
    void SetSoundVolume(const TOrvaneObject& part);
    void SetVolume(const TOrvaneObject& part);
    void SetSceneMusic(const TOrvaneObject& part, const TStep& step);
    void PlayVideo(const TOrvaneObject& part, TStep& step);
    // Runs the code with the global "currentAction" set to this action's record.
    void RunScript(wxString code);
    void DeleteSavegame(const TOrvaneObject& part);
    // LOAD_SAVE_GAME and LOAD_SAVE_AUTOSAVE; a load waits for the end of the step.
    void LoadOrSaveGame(const TOrvaneObject& part, int32_t command, TStep& step);
    // Saves with the current index raised by 1, so that a game loaded from the savegame goes on
    // after the saving part.
    void SaveAndContinue(int32_t slot, const TStep& step);

    bool m_suspended = false;
    bool m_stopped = false;
    bool m_executing = false;
    // The position of the part the last step stopped at to wait, or -1.
    int64_t m_waitingPosition = -1;
    TStopwatch m_pauseStopwatch;
    TOrvaneObject m_dataAction;
};

class THAction : public TGAction, public TEventHandlerInterface
{
public:
    // Listens to the active record for its whole life.
    THAction(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAction);
    ~THAction() override;

    // The action reads its record afresh where it needs it, so a change asks for nothing.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;
};

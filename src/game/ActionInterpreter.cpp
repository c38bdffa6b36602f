// The interpreter of an action's parts: one step of a running action, the skipping of IF blocks
// by depth counting, the waiting parts, the 10000-part guard, the guard against scene-changing
// parts while a scene changes, the pre-pass of a skipped cutscene, and the flow commands and
// conditions. The other commands belong to the command catalogues.
#include <algorithm>
#include <memory>
#include <wx/log.h>

#include "control/GameControl.h"
#include "data/ActionPartCommands.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/LinkOfTable.h"
#include "data/Orvane.h"
#include "data/TTCondition.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/ActionPartList.h"
#include "game/ActionStep.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "game/TraceFlags.h"
#include "media/SoundInterface.h"

namespace {

// A step that has run this many parts runs one more, then stops the action.
constexpr int64_t kPartsPerStep = 10000;
// Acts only in the pre-pass of a skipped cutscene: it stops a character's special animation.
constexpr int32_t kStopSpecialAnimation = 61;
// The record's integer field 1, which the part tests.
constexpr int32_t kRecordIntegerField1 = 1;

TOrvaneObject GameRecordOf(const TOrvaneObject& record)
{
    TOrvaneObject game;
    if (TOrvane* project = record.GetProject()) {
        project->GetGameObject(game);
    }
    return game;
}

// Values of value records compare as IF_VALUE's integer A asks: 0 =, 1 !=, 2 <=, 3 <, 4 >=, 5 >;
// any other comparison holds.
bool CompareValues(int32_t comparison, int32_t a, int32_t b)
{
    switch (comparison) {
    case 0:
        return a == b;
    case 1:
        return a != b;
    case 2:
        return a <= b;
    case 3:
        return a < b;
    case 4:
        return a >= b;
    case 5:
        return a > b;
    default:
        return true;
    }
}

// SET_VALUE's operation that divides.
constexpr int32_t kDivide = 4;

// What SET_VALUE's operation makes of the value a and the operand b, in 64 bits: 0 assigns, 1
// adds, 2 subtracts, 3 multiplies, 4 divides truncating toward zero (b is never 0 here; INT_MIN /
// -1 wraps back to INT_MIN once written). False for any other operation, which writes nothing.
inline bool ApplyValueOperation(int32_t operation, int64_t a, int64_t b, int64_t& result)
{
    switch (operation) {
    case 0:
        result = b;
        return true;
    case 1:
        result = a + b;
        return true;
    case 2:
        result = a - b;
        return true;
    case 3:
        result = a * b;
        return true;
    case kDivide:
        result = a / b;
        return true;
    default:
        return false;
    }
}

bool IsCharacterOnScene(const TOrvaneObject& part, const TOrvaneObject& game)
{
    TOrvaneObject character = LinkOfTable(part, kPartLinkA, eCharacters);
    if (character.IsNull()) {
        character = game.GetLink(kGameCurrentCharacter);
    }
    TOrvaneObject scene = LinkOfTable(part, kPartLinkB, eScenes);
    if (scene.IsNull() && g_gameControl != nullptr) {
        scene.Assign(&g_gameControl->GetScene());
    }
    return character.GetLink(kCharacterScene).Equals(scene);
}

bool IsObjectUnderCursor(int32_t question)
{
    const TOrvaneObject object = g_gameControl == nullptr
                                     ? TOrvaneObject()
                                     : g_gameControl->GetInteraction().GetObjectUnderCursor();
    const int32_t table = object.IsNull() ? -1 : object.GetObjectLink().tableId;
    switch (question) {
    case 0:
        return !object.IsNull();
    case 1:
        return object.IsNull();
    case 2:
        return table == eObjects && !object.GetBool(kObjectIsItem);
    case 3:
        return table == eObjects && object.GetBool(kObjectIsItem);
    case 4:
        return table == eCharacters;
    default:
        return true;
    }
}

bool SavegameExists(int32_t question, int32_t bookmark)
{
    int32_t slot = 0;
    switch (question) {
    case 0:
        slot = -1; // the selected savegame
        break;
    case 1:
        slot = -2; // the slot under the mouse
        break;
    case 2:
        slot = -3; // any savegame
        break;
    case 3:
        slot = bookmark;
        break;
    default:
        return true;
    }
    return g_gameControl != nullptr && g_gameControl->SavegameExists(slot);
}

// Whether the block of an IF part runs; NoCase for a command this switch does not know.
enum class TCondition
{
    Holds,
    Fails,
    NoCase
};

TCondition Condition(bool holds)
{
    return holds ? TCondition::Holds : TCondition::Fails;
}

TCondition EvaluateCondition(const TOrvaneObject& part, int32_t command)
{
    const int32_t integerA = part.GetInt(kPartIntegerA);
    switch (command) {
    case IF_VALUE: {
        const int32_t a = LinkOfTable(part, kPartLinkA, eValues).GetInt(kValueInteger);
        const TOrvaneObject linkB = LinkOfTable(part, kPartLinkB, eValues);
        const int32_t b = linkB.IsNull() ? part.GetInt(kPartIntegerB) : linkB.GetInt(kValueInteger);
        return Condition(CompareValues(integerA, a, b));
    }
    case IF_CURRENT_CHARACTER:
        return Condition(
            part.GetLink(kPartLinkA).Equals(GameRecordOf(part).GetLink(kGameCurrentCharacter)));
    case IF_CHARACTER_ON_SCENE:
        return Condition(IsCharacterOnScene(part, GameRecordOf(part)));
    case IF_LANGUAGE:
        return Condition(part.GetLink(kPartLinkA).GetObjectLink().objectId ==
                         GetCurrentLanguageId());
    case IF_COMMAND:
        return Condition(
            part.GetLink(kPartLinkA).Equals(GameRecordOf(part).GetLink(kGameActiveCommand)));
    case IF_OBJECT_UNDER_CURSOR:
        return Condition(IsObjectUnderCursor(integerA));
    case IF_SAVEGAME_EXISTS:
        return Condition(SavegameExists(integerA, part.GetInt(kPartIntegerB)));
    case IF_CONDITION:
        // Integer A 0 tests for true, any other value for false.
        return Condition(TTCondition(LinkOfTable(part, kPartLinkA, eConditions)).Evaluate() ==
                         (integerA == 0));
    default:
        return TCondition::NoCase;
    }
}

// The depth of IF blocks being skipped after a skipped part: an IF opens one more, END_IF closes
// one, and at the outermost block ELSE or END_IF ends the skipping.
int32_t DepthAfterSkippedPart(int32_t depth, int32_t command)
{
    if (IsIfActionPartCommand(command)) {
        return depth < INT32_MAX ? depth + 1 : depth;
    }
    if (depth > 1 && command == END_IF) {
        return depth - 1;
    }
    if (depth == 1 && (command == ELSE || command == END_IF)) {
        return 0;
    }
    return depth;
}

} // namespace

// Apart from the value parts, which must stay small: a null value is the empty link, any other
// one is divided by 0.
void TGAction::WarnAboutValue(TStep& step, const TOrvaneObject* value)
{
    StoreStep(step);
    if (value == nullptr) {
        wxLogWarning("Value '%s' in 'Set value' action part of action '%s' (data id: %d) cannot "
                     "be set because it is empty",
                     wxString(), m_dataAction.GetName(), m_dataAction.GetObjectLink().objectId);
        return;
    }
    wxLogWarning("Value '%s' in 'Set value' action part of action '%s' (data id: %d) cannot be "
                 "divided by 0",
                 value->GetName(), m_dataAction.GetName(), m_dataAction.GetObjectLink().objectId);
}

// The interpreter runs the value parts itself, in the loop of the step: they are the most
// frequent parts of all and cost little more than their write.
void TGAction::SetValueByOperator(TStep& step)
{
    // Only the value's listeners, or a log target, may look at the action's record: the step is
    // stored before they run. The part's links resolve through the kept part list.
    const TActionPartList::TValueOperands operands =
        step.parts->GetValueOperands(static_cast<size_t>(step.position), eValues);
    TOrvaneObject* value = operands.value;
    if (value == nullptr) {
        WarnAboutValue(step, nullptr);
        return;
    }
    const int64_t a = value->GetInt(kValueInteger);
    const int64_t b =
        operands.other == nullptr ? operands.integerB : operands.other->GetInt(kValueInteger);
    if (operands.integerA == kDivide && b == 0) {
        WarnAboutValue(step, value);
        return;
    }
    int64_t result = 0;
    if (!ApplyValueOperation(operands.integerA, a, b, result)) {
        return;
    }
    if (value->GetDataGroup()->GetListenerCount() != 0) {
        StoreStep(step);
    }
    value->SetInt(kValueInteger, Wrap32(result), kWriteIfChanged);
}

// A run of value parts as SetValueByOperator runs them one by one, without asking the part list
// for each read. It leaves the part that needs the full way (the empty link, a division by 0, a
// part of another kind) to the step, and leaves after a write that listeners saw, since they may
// have changed the parts.
void TGAction::TracePart(const TStep& step, int32_t command, bool firstOfStep)
{
    // A waiting part is traced when it begins, not at every step that asks it again; a skip runs
    // it once more, in its own way.
    if (!step.skip && firstOfStep && step.position == m_waitingPosition) {
        return;
    }
    const char* skipping = step.skip ? " while skipping a cutscene" : "";
    if (const TActionPartCommandInfo* known = FindActionPartCommand(command)) {
        wxLogMessage("Action %s runs part %lld (%s)%s", Describe(),
                     static_cast<long long>(step.position + 1), known->name, skipping);
        return;
    }
    wxLogMessage("Action %s runs part %lld (command %d)%s", Describe(),
                 static_cast<long long>(step.position + 1), command, skipping);
}

void TGAction::RunValueParts(TStep& step, int64_t& partsRun)
{
    const TActionPartList::TValuePart* valueParts = step.parts->GetValueParts();
    int64_t position = step.position;
    // The part that trips the guard runs the full way.
    const int64_t end = std::min(step.count, position + (kPartsPerStep - partsRun));
    bool heard = false;
    while (position < end && !heard) {
        const TActionPartList::TValuePart& part = valueParts[position];
        TOrvaneObject* value = part.FindValue();
        if (value == nullptr) {
            break;
        }
        const int64_t a = value->GetInt(kValueInteger);
        const int64_t b = part.operand;
        if (part.operation == kDivide && b == 0) {
            break;
        }
        int64_t result = 0;
        if (!ApplyValueOperation(part.operation, a, b, result)) {
            ++position;
            ++partsRun;
            continue;
        }
        if (value->GetDataGroup()->GetListenerCount() != 0) {
            // The listeners see the step stored with this part current.
            step.position = position;
            step.index = position;
            step.changed = true;
            StoreStep(step);
            heard = true;
        }
        value->SetInt(kValueInteger, Wrap32(result), kWriteIfChanged);
        ++position;
        ++partsRun;
    }
    if (position != step.position) {
        step.position = position;
        step.index = position;
        step.changed = true;
    }
}

void TGAction::ExecuteParts(bool skip, CutsceneSkipState* skipState)
{
    // An action never steps inside its own step; this comes first, so that actions a skipped
    // cutscene starts in turn cannot start each other for ever.
    if (m_executing) {
        return;
    }
    const bool prePass = skip && GetInt(kActivePartIndex) >= 0;
    if (!prePass && (m_suspended || m_stopped)) {
        return;
    }
    m_executing = true;
    // Held for the whole step: a nested step may replace the kept list, never this one.
    const std::shared_ptr<TActionPartList> partList = TActionPartList::Fetch(m_dataAction);
    const TObjectVector& parts = partList->GetParts();
    if (prePass) {
        RunPrePass(parts, skipState);
        if (m_suspended || m_stopped) {
            m_executing = false;
            return;
        }
    }

    TStep step;
    step.parts = partList.get();
    step.skip = skip;
    step.skipState = skipState;
    step.count = static_cast<int64_t>(parts.size());
    // An index beyond the list (the list changed under a stored index) ends the action below.
    const int32_t stored = GetInt(kActivePartIndex);
    step.index = std::max(stored, 0);
    step.changed = stored != step.index;
    step.position = step.index;
    step.depth = GetInt(kActiveSkipDepth);

    int64_t partsRun = 0;
    while (step.position < step.count) {
        const auto position = static_cast<size_t>(step.position);
        const int32_t command = partList->GetCommand(position);
        step.keepIndex = false;
        if (step.depth > 0) {
            const int32_t after = DepthAfterSkippedPart(step.depth, command);
            step.changed = step.changed || after != step.depth;
            step.depth = after;
        } else if (command == SET_VALUE && !IsTracingActions()) {
            // Value parts are the most frequent and the cheapest: they skip the full dispatch,
            // and a run of them goes without asking the part list for each read.
            RunValueParts(step, partsRun);
            if (step.position != static_cast<int64_t>(position)) {
                continue;
            }
            partList->ReportMissingLinks(position);
            SetValueByOperator(step);
        } else {
            if (IsTracingActions()) {
                TracePart(step, command, partsRun == 0);
            }
            partList->ReportMissingLinks(position);
            RunPart(*parts[position], command, step);
            if (step.quit) {
                // Left without the end of the step; only the step itself is over, in case the
                // quit does not come (a savegame loaded in the same frame).
                StoreStep(step);
                m_executing = false;
                return;
            }
        }
        if (partsRun >= kPartsPerStep) {
            SetStopped();
            wxLogWarning("Action %s has executed more than 10000 action parts without a pause. "
                         "Action is probably in an endless loop. Execution of action is stopped.",
                         Describe());
            break;
        }
        ++partsRun;
        if (step.stop) {
            break;
        }
        if (!step.keepIndex) {
            ++step.position;
            step.index = step.position;
            step.changed = true;
        }
    }
    StoreStep(step);
    // A part that waits runs again at the start of the next step.
    m_waitingPosition = step.stop ? step.position : -1;
    if (step.position >= step.count) {
        SetStopped();
    }
    if (m_stopped) {
        CloseOpenCutscene();
    }
    if (step.resumeSounds) {
        if (TSoundInterface* sound = CurrentSound()) {
            sound->ResumeAll();
        }
    }
    m_executing = false;
    if (step.load && g_gameControl != nullptr) {
        // Last: the load replaces the running actions, this one among them.
        g_gameControl->LoadSavegameFromAction(step.loadSlot);
    }
}

void TGAction::StoreStep(TStep& step)
{
    if (!step.changed) {
        return;
    }
    SetInt(kActivePartIndex, static_cast<int32_t>(step.index), kWriteIfChanged);
    SetInt(kActiveSkipDepth, step.depth, kWriteIfChanged);
    step.changed = false;
}

void TGAction::SkipBlock(TStep& step)
{
    step.depth = 1;
    step.changed = true;
}

void TGAction::CloseOpenCutscene()
{
    TOrvaneObject game = GameRecordOf(*this);
    const TOrvaneObject cutscene = game.GetLink(kGameCutsceneAction);
    if (cutscene.IsNull() || !cutscene.Equals(*this)) {
        return;
    }
    game.SetBool(kGameCursorHidden, false, kWriteIfChanged);
    game.SetBool(kGameInterfacesHidden, false, kWriteIfChanged);
    game.ClearLink(kGameCutsceneAction, false);
    const wxString name = m_dataAction.GetQualifiedName(3);
    const long id = m_dataAction.GetObjectLink().objectId;
    if (IsTracingActions()) {
        wxLogWarning(
            "A cutscene was started in action \"%s\" (data id: %ld) but was not terminated", name,
            id);
    } else {
        wxLogMessage(
            "A cutscene was started in action \"%s\" (data id: %ld) but was not terminated", name,
            id);
    }
}

void TGAction::RunPrePass(const TObjectVector& parts, CutsceneSkipState* skipState)
{
    // From the cutscene's beginning (or the first part) up to the current part, what the parts
    // already run left behind is undone.
    const size_t end =
        std::min(static_cast<size_t>(std::max(GetInt(kActivePartIndex), 0)), parts.size());
    size_t begin = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i]->GetInt(kPartCommand) == CUTSCENE && parts[i]->GetInt(kPartIntegerA) == 0) {
            begin = i;
            break;
        }
    }
    for (size_t i = begin; i < end; ++i) {
        const TOrvaneObject& part = *parts[i];
        switch (part.GetInt(kPartCommand)) {
        case PLAY_HIDE_ANIMATION:
            if (part.GetInt(kPartIntegerA) == 0) {
                HideAnimation(part.GetLink(kPartLinkA));
            }
            break;
        case DISPLAY_TEXT:
        case DISPLAY_TEXT_AT_POSITION:
            if (g_gameControl != nullptr &&
                part.GetInt(part.GetInt(kPartCommand) == DISPLAY_TEXT ? kPartIntegerA
                                                                      : kPartIntegerC) == 1) {
                g_gameControl->RemoveTextsOf(part.GetLink(kPartLinkA));
            }
            break;
        case PLAY_SOUND: {
            const wxFileName& path = part.GetPath(kPartPath);
            TSoundInterface* sound = CurrentSound();
            if (sound != nullptr && sound->IsPlayingByName(path)) {
                sound->StopByName(path);
            }
            break;
        }
        case kStopSpecialAnimation:
            if (const TOrvaneObject linked = part.GetLink(kPartLinkA);
                !linked.IsNull() && linked.GetInt(kRecordIntegerField1) != 0 &&
                g_gameControl != nullptr) {
                TGCharacter* character = g_gameControl->FindCharacterOrCurrent(linked.GetParent());
                if (character != nullptr) {
                    character->StopSpecialAnimation(true);
                }
            }
            break;
        case START_STOP_ACTION:
            if (part.GetInt(kPartIntegerA) == 0) {
                if (THAction* action = FindRunningActionByData(part.GetLink(kPartLinkA))) {
                    action->ExecuteParts(true, skipState);
                }
            }
            break;
        default:
            break;
        }
    }
}

bool TGAction::RefusedDuringSceneChange(const TActionPartCommandInfo& command) const
{
    if (command.refusal == nullptr || g_gameControl == nullptr ||
        !g_gameControl->GetScene().IsChangingScene()) {
        return false;
    }
    if (IsTracingActions()) {
        wxLogWarning("'%s' action part of action '%s' (data id: %d) was not executed because "
                     "scene is currently faded.",
                     command.refusal, m_dataAction.GetName(),
                     m_dataAction.GetObjectLink().objectId);
    }
    return true;
}

void TGAction::RunPart(const TOrvaneObject& part, int32_t command, TStep& step)
{
    // Every other id does nothing.
    TActionPartGroup group{};
    bool refusable = false;
    if (!FindActionPartGroup(command, group, refusable) ||
        (refusable && RefusedDuringSceneChange(*FindActionPartCommand(command)))) {
        return;
    }
    bool ran = false;
    switch (group) {
    case TActionPartGroup::Interpreter:
        ran = RunInterpreterPart(part, command, step);
        break;
    case TActionPartGroup::Condition: {
        // A condition that does not hold skips its block.
        const TCondition condition = EvaluateCondition(part, command);
        if (condition == TCondition::Fails) {
            SkipBlock(step);
        }
        ran = condition != TCondition::NoCase;
        break;
    }
    case TActionPartGroup::SceneChange:
        StoreStep(step);
        ran = ChangeSceneOrCharacter(part, command, step);
        break;
    case TActionPartGroup::Walk:
        // The wait keeps its state in the action's record.
        StoreStep(step);
        ran = WalkCharacter(part, command, step);
        break;
    case TActionPartGroup::Character:
        // The handlers of the fields written may look at the action's record.
        StoreStep(step);
        ran = RunCharacterCommand(part, command, step);
        break;
    case TActionPartGroup::Scene:
        StoreStep(step);
        ran = RunSceneCommand(part, command, step);
        break;
    case TActionPartGroup::ItemInterfaceText:
        // The command may look at the action's record.
        StoreStep(step);
        ran = RunItemInterfaceTextCommand(part, command, step);
        break;
    case TActionPartGroup::MediaScriptSavegame:
        // The command may look at the action's record.
        StoreStep(step);
        ran = RunMediaScriptSavegameCommand(part, command, step);
        break;
    }
    if (!ran) {
        // The table gives the command a group whose switch has no case for it.
        wxLogError("Part %lld of action %s has the command %s, which its group has no case for.",
                   static_cast<long long>(step.position + 1), Describe(),
                   FindActionPartCommand(command)->name);
    }
}

// Built into RunPart, its one caller: the interpreter's own commands (blocks, jumps) are the parts
// that run most, and a call and a second dispatch made a guard's trip of 10,000 parts a quarter
// slower than one switch did.
[[gnu::always_inline]] inline bool TGAction::RunInterpreterPart(const TOrvaneObject& part,
                                                                int32_t command, TStep& step)
{
    switch (command) {
    case ELSE:
        // A block that ran reaches its ELSE: the else branch is skipped.
        SkipBlock(step);
        return true;
    case END_IF:
        return true;
    case STOP_CURRENT_ACTION:
        SetStopped();
        step.stop = true;
        if (IsTracingActions()) {
            wxLogMessage("Current action stopped: %s", Describe());
        }
        return true;
    case PAUSE:
        Pause(part, step);
        return true;
    case QUIT_GAME:
        StoreStep(step);
        if (g_gameControl != nullptr) {
            g_gameControl->RequestQuit();
        }
        step.quit = true;
        return true;
    case JUMP_TO_PART:
        JumpToPart(part, step);
        return true;
    case CUTSCENE:
        StoreStep(step);
        Cutscene(part, step);
        return true;
    case START_STOP_ACTION:
        // The actions it starts or stops may look at this one.
        StoreStep(step);
        StartOrStopAction(part, step);
        step.depth = GetInt(kActiveSkipDepth);
        return true;
    case SET_VALUE:
        // Stores the step itself, before anything may look at the action's record.
        SetValueByOperator(step);
        return true;
    default:
        return false;
    }
}

void TGAction::Pause(const TOrvaneObject& part, TStep& step)
{
    // A skipped cutscene does not wait, and a pause the skip cut short ends with it: left set,
    // the next pause of the action would measure from that pause's start and end early.
    if (step.skip) {
        SetBool(kActivePausing, false, kWriteIfChanged);
        return;
    }
    if (!GetBool(kActivePausing)) {
        SetBool(kActivePausing, true, kWriteIfChanged);
        m_pauseStopwatch.Restart();
        step.stop = true;
        return;
    }
    const TOrvaneObject value = LinkOfTable(part, kPartLinkA, eValues);
    int64_t duration = value.IsNull() ? part.GetInt(kPartIntegerA) : value.GetInt(kValueInteger);
    switch (part.GetInt(kPartIntegerB)) {
    case 1:
        duration *= 1000; // seconds
        break;
    case 2:
        duration *= 60000; // minutes
        break;
    default:
        break; // milliseconds
    }
    if (m_pauseStopwatch.Elapsed() <= duration) {
        step.stop = true;
        return;
    }
    SetBool(kActivePausing, false, kWriteIfChanged);
}

void TGAction::JumpToPart(const TOrvaneObject& part, TStep& step)
{
    const int64_t offset = part.GetInt(kPartIntegerB);
    // Integer A not 0: B is a part number counted from 1; else B moves from this part.
    const int64_t target = part.GetInt(kPartIntegerA) != 0 ? offset - 1 : step.position + offset;
    step.changed = true;
    if (target < 0 || target >= step.count) {
        // Out of the list: the action ends.
        step.index = -1;
        step.position = step.count;
        step.stop = true;
        return;
    }
    step.index = target;
    step.depth = 0;
    step.position = target;
    step.keepIndex = true;
}

void TGAction::Cutscene(const TOrvaneObject& part, TStep& step)
{
    TOrvaneObject game = GameRecordOf(*this);
    if (part.GetInt(kPartIntegerA) == 0) {
        game.SetBool(kGameCursorHidden, true, kWriteIfChanged);
        game.SetBool(kGameInterfacesHidden, true, kWriteIfChanged);
        game.SetLink(kGameCutsceneAction, *this, false);
        return;
    }
    game.SetBool(kGameCursorHidden, false, kWriteIfChanged);
    game.SetBool(kGameInterfacesHidden, false, kWriteIfChanged);
    if (step.skip) {
        // The skip is over: the action goes on normally with the next part in the next frame.
        const int64_t next = step.position + 1;
        step.index = next;
        step.changed = true;
        step.position = next;
        step.keepIndex = true;
        if (next < step.count) {
            step.stop = true;
        }
    }
    game.ClearLink(kGameCutsceneAction, false);
}

void TGAction::StartOrStopAction(const TOrvaneObject& part, const TStep& step)
{
    const TOrvaneObject target = part.GetLink(kPartLinkA);
    if (part.GetInt(kPartIntegerA) != 0) {
        StopRunningAction(target, true);
        return;
    }
    THAction* action = AddAction(target);
    // In a skipped cutscene the started action runs its parts at once, skipped as well.
    if (step.skip && action != nullptr) {
        action->ExecuteParts(true, step.skipState);
    }
}

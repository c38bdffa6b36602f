// The game control's input: pointer moves find what lies under the pointer, releases skip texts,
// run the game's click actions, walk the current character or interact with the object under the
// cursor, and keys run the game's key actions or skip a cutscene.
#include "control/GameControl.h"
#include "control/TGText.h"

#include <algorithm>

#include "control/Interface.h"
#include "control/KeyAction.h"
#include "control/ManagedObject.h"
#include "control/MouseCodes.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TTInterface.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"

namespace {

// Added to a key's code on release, so presses and releases share one table of key actions: the
// release of key 65 is looked up as 10065.
constexpr int32_t kKeyUpOffset = 10000;

// Character animation kinds (field 508) that the click lock waits for.
constexpr int32_t kAnimationByActionPart = 4;
constexpr int32_t kAnimationRandomIdle = 5;

// Right-click modes of game field 304 and the modes of the click actions.
constexpr int32_t kRightClickStandardCommand = 1;
constexpr int32_t kRightClickNextCommand = 2;
// With this mode the action replaces the interaction. Right click, double click and release after
// holding honour it; left click and holding test only for mode 4, so 3 does nothing there.
constexpr int32_t kActionInstead = 3;
constexpr int32_t kActionThenInteraction = 4;

} // namespace

// Without a cursor control the cursor counts as visible, so pointer input goes on working.
bool TGameControl::IsCursorHidden() const
{
    return m_cursorControl != nullptr && !m_cursorControl->IsVisible();
}

bool TGameControl::IsDialogOpen() const
{
    return !m_dialog.IsNull();
}

// A text that has finished may still be held in the member until it is skipped or replaced, so the
// pointer alone does not show that a text is running.
bool TGameControl::IsBlockingTextRunning() const
{
    return m_blockingText != nullptr && m_blockingText->IsRunning();
}

// Returns the first entry with this key code, so a later duplicate is never reached. The pointer
// leads into m_keyActions and holds only as long as that list is unchanged; callers use it at once
// and don't keep it.
const TKeyAction* TGameControl::FindKeyAction(int32_t key) const
{
    // Text input arrives with code 0; an unbound key action (code 0) would otherwise run on every
    // typed character.
    if (key == 0) {
        return nullptr;
    }
    const auto action =
        std::find_if(m_keyActions.begin(), m_keyActions.end(),
                     [key](const TKeyAction& entry) { return entry.keyCode == key; });
    return action == m_keyActions.end() ? nullptr : &*action;
}

// Moves nothing itself: it only writes the walk destination into the character's record. The point
// comes in screen coordinates and is stored in the scene's content coordinates, so a scrolled
// scene gets the right spot. A character that is missing or belongs to another scene than the
// running one is left alone.
void TGameControl::WalkCurrentCharacterTo(const TPoint& point)
{
    TOrvaneObject game = GetGameRecord();
    TOrvaneObject character = game.GetLink(kGameCurrentCharacter);
    if (character.IsNull() || !character.GetLink(kCharacterScene).Equals(m_runtimeScene)) {
        return;
    }
    character.SetPoint(kCharacterWalkDestination, m_runtimeScene.ScreenToContent(point),
                       kWriteIfChanged);
}

void TGameControl::OnMouseDown(const TPoint& position, int32_t kind)
{
    // A press does nothing of its own; the release decides.
    (void)position;
    (void)kind;
}

// Finds what lies under the pointer in two stages, interfaces first and the scene only if no
// interface was hit, then compares the interfaces hit with those of the previous move to run leave
// actions. While the cursor is hidden or a dialog is open it stops early, so the stored position,
// the object under the cursor and the interface list keep their values from the last full move.
void TGameControl::OnMouseMove(const TPoint& position)
{
    if (m_cursorControl != nullptr) {
        m_cursorControl->SetPosition(position);
    }
    if (IsCursorHidden()) {
        return;
    }
    if (IsDialogOpen()) {
        m_dialog.HitTest(position);
        return;
    }
    m_lastPointerPosition = position;
    TObjectVector interfaces;
    const TOrvaneObject game = GetGameRecord();
    if (!game.GetBool(kGameInterfacesHidden) &&
        !(game.GetBool(kGameHideInterfacesOnMenus) && m_runtimeScene.GetBool(kSceneIsMenu))) {
        for (TPaintControl* control : m_shownInterfaces) {
            const auto* interface = dynamic_cast<const TGInterface*>(control);
            if (interface == nullptr || !interface->ContainsPoint(position)) {
                continue;
            }
            // The list is still empty only at the first interface hit, so that one alone names the
            // object. With A and B both under the pointer, in this order, the object comes from A
            // even if A has none there, and B is just remembered for its leave action.
            if (interfaces.empty()) {
                m_interaction.SetObjectUnderCursor(interface->ObjectAt(position));
            }
            ObjectVectorAppendCopy(interfaces, *interface);
        }
    }
    if (interfaces.empty()) {
        m_interaction.SetObjectUnderCursor(m_runtimeScene.ObjectAt(position));
    }
    // The interfaces the pointer left run their leave actions, in the order it was over them;
    // one without a leave action has nothing to run (and nothing to trace).
    for (const TOrvaneObject* previous : m_interfacesUnderPointer) {
        // Compared by record, not by pointer: the new list holds fresh copies, so the pointers
        // differ even for the same interface.
        const bool stillUnder = std::any_of(
            interfaces.begin(), interfaces.end(),
            [previous](const TOrvaneObject* entry) { return entry->Equals(*previous); });
        const TOrvaneObject leave = previous->GetLink(kInterfaceLeaveAction);
        if (!stillUnder && !leave.IsNull()) {
            AddAction(leave);
        }
    }
    // The old list has to live until the loop above is done with it. The swap then hands the new
    // copies to the member and leaves the local list empty.
    OwnedPointerVectorClear(m_interfacesUnderPointer);
    m_interfacesUnderPointer.swap(interfaces);
}

// A release passes a row of filters, each of which can use it up: hidden cursor, open dialog,
// click lock, then the click action of its kind. Only what is left selects a savegame, walks or
// interacts.
void TGameControl::OnMouseUp(const TPoint& position, int32_t kind)
{
    if (IsCursorHidden()) {
        SkipCurrentText();
        return;
    }
    if (IsDialogOpen()) {
        m_dialog.OnClick();
        return;
    }
    TOrvaneObject game = GetGameRecord();
    const int32_t lock = game.GetInt(kGameInteractionLock);
    const int32_t animation = game.GetLink(kGameCurrentCharacter).GetInt(kCharacterAnimationKind);
    // Lock 1 drops clicks during animation kind 4, lock 2 during kinds 4 and 5. With lock 1 and
    // kind 5 the click goes through.
    if ((lock == 2 && (animation == kAnimationByActionPart || animation == kAnimationRandomIdle)) ||
        (lock == 1 && animation == kAnimationByActionPart)) {
        return;
    }
    switch (kind) {
    case eReleaseLeft:
        if (game.GetInt(kGameLeftClickMode) == kActionThenInteraction) {
            AddAction(game.GetLink(kGameLeftClickAction));
        }
        break;
    case eReleaseRight:
        // An item on the cursor goes first: the right click only resets it, and the right-click
        // mode of the game is not looked at.
        if (m_cursorControl != nullptr && m_cursorControl->HasItemCursor()) {
            m_interaction.ResetUsedItem(true);
            return;
        }
        if (HandleRightClick()) {
            return;
        }
        break;
    case eReleaseDoubleClick: {
        const int32_t mode = game.GetInt(kGameDoubleClickMode);
        if (mode == kActionInstead || mode == kActionThenInteraction) {
            AddAction(game.GetLink(kGameDoubleClickAction));
            if (mode == kActionInstead) {
                return;
            }
        }
        break;
    }
    case eReleaseHold: {
        const int32_t mode = game.GetInt(kGameHoldReleaseMode);
        if (mode == kActionInstead || mode == kActionThenInteraction) {
            AddAction(game.GetLink(kGameHoldReleaseAction));
            if (mode == kActionInstead) {
                return;
            }
        }
        break;
    }
    default:
        break;
    }
    // Selecting a savegame does not use up the click; the interaction below still follows, so a
    // menu button under the pointer can react as well.
    if (m_runtimeScene.GetBool(kSceneIsMenu) && kind != eReleaseRight) {
        m_runtimeScene.SelectSavegameAt(position);
    }
    const bool overInterface = !m_interfacesUnderPointer.empty();
    if (m_interaction.IsOverNothing() && !overInterface) {
        WalkCurrentCharacterTo(position);
    }
    // Over an interface a click always interacts and never walks, even if the interaction would
    // take it for a walk-only click.
    if (overInterface || !m_interaction.IsWalkOnlyClick()) {
        m_interaction.InteractWithObjectUnderCursor(InteractionTypeFromClick(kind));
    } else {
        WalkCurrentCharacterTo(position);
    }
}

// Returns true when the click is used up and false when the normal interaction should follow.
// Modes 1 and 2 use it up even in a menu, where they change nothing.
bool TGameControl::HandleRightClick()
{
    TOrvaneObject game = GetGameRecord();
    const bool menu = m_runtimeScene.GetBool(kSceneIsMenu);
    switch (game.GetInt(kGameRightClickMode)) {
    case kRightClickStandardCommand:
        if (!menu) {
            TOrvaneObject interface = InterfaceOfCommand(game.GetLink(kGameActiveCommand));
            const TOrvaneObject standard = interface.GetLink(kInterfaceStandardCommand);
            if (!interface.IsNull()) {
                // An interface without a standard command ends up with no active command rather
                // than keeping the old one.
                if (standard.IsNull()) {
                    interface.ClearLink(kInterfaceActiveCommand, true);
                } else {
                    interface.SetLink(kInterfaceActiveCommand, standard, true);
                }
            }
        }
        return true;
    case kRightClickNextCommand:
        if (!menu) {
            const TOrvaneObject interface = InterfaceOfCommand(game.GetLink(kGameActiveCommand));
            if (!interface.IsNull()) {
                TTInterface(interface).SelectNextCommand();
            }
        }
        return true;
    case kActionInstead:
        AddAction(game.GetLink(kGameRightClickAction));
        return true;
    case kActionThenInteraction:
        AddAction(game.GetLink(kGameRightClickAction));
        return false;
    default:
        return false;
    }
}

// Each call in mode 4 adds the action again; nothing here remembers that it was already added
// during the same hold.
void TGameControl::OnMouseHolding(const TPoint& position)
{
    (void)position;
    if (IsCursorHidden()) {
        return;
    }
    TOrvaneObject game = GetGameRecord();
    if (game.GetInt(kGameHoldMode) == kActionThenInteraction) {
        AddAction(game.GetLink(kGameHoldAction));
    }
}

// Moves the blocking text on by one segment and lets go of it once it no longer runs. A text with
// segments left stays in place, so each click skips one segment. While the game record marks the
// cursor as hidden, this works only if texts are skippable.
void TGameControl::SkipCurrentText()
{
    TOrvaneObject game = GetGameRecord();
    if (game.GetBool(kGameCursorHidden) && !game.GetBool(kGameTextsSkippable)) {
        return;
    }
    if (m_blockingText == nullptr) {
        return;
    }
    if (m_blockingText->IsRunning()) {
        m_blockingText->NextSegment();
    }
    // The member is read again because it may have changed during NextSegment. It is set to null
    // before the text is handed over for deletion, so IsBlockingTextRunning can't reach a text
    // that is about to go.
    if (m_blockingText != nullptr && !m_blockingText->IsRunning()) {
        game.ClearLink(kGameBlockingText, true);
        THText* text = m_blockingText;
        m_blockingText = nullptr;
        TGText::DeleteWhenIdle(text);
    }
}

// Key releases come through here too, with their offset code. The order matters: a scene change
// swallows every key, the console comes before the game, and Escape is tested before the
// restricted input, which would otherwise return without skipping the cutscene.
void TGameControl::OnKeyDown(const wxString& text, int32_t key, int32_t modifiers)
{
    if (m_runtimeScene.IsChangingScene()) {
        return;
    }
    if (m_console.HandleKey(text, key, modifiers)) {
        return;
    }
    TOrvaneObject game = GetGameRecord();
    const bool cutscene = !game.GetLink(kGameCutsceneAction).IsNull();
    if (cutscene && key == kKeyEscape) {
        SkipCutscene();
        return;
    }
    if (cutscene || game.GetBool(kGameCursorHidden)) {
        // Restricted input: a key action may only skip the blocking text, and only when the game
        // lets texts be skipped.
        if (!game.GetBool(kGameTextsSkippable)) {
            return;
        }
        const TKeyAction* action = FindKeyAction(key);
        if (action != nullptr && action->skip && IsBlockingTextRunning()) {
            AddAction(action->action);
        }
        return;
    }
    DispatchKeyAction(text, key, modifiers);
}

// Skip actions run even during a dialog or a blocking text. Other actions wait for neither: they
// are dropped while a blocking text runs, and during a dialog unless the game allows keys there.
void TGameControl::DispatchKeyAction(const wxString& text, int32_t key, int32_t modifiers)
{
    (void)text;
    (void)modifiers;
    const TKeyAction* action = FindKeyAction(key);
    if (action == nullptr) {
        return;
    }
    if (!action->skip) {
        const TOrvaneObject game = GetGameRecord();
        if (IsDialogOpen() && !game.GetBool(kGameKeysDuringDialog)) {
            return;
        }
        if (IsBlockingTextRunning()) {
            return;
        }
    }
    AddAction(action->action);
}

void TGameControl::OnKeyUp(const wxString& text, int32_t key, int32_t modifiers)
{
    (void)text;
    // Code 0 stays 0: as 10000 it would get past the test for 0 in FindKeyAction. Because of the
    // offset, releasing Escape does not count as a second press of it.
    OnKeyDown(wxString(), key == 0 ? 0 : key + kKeyUpOffset, modifiers);
}

// Repeats the last stored move, for when the things under a resting pointer have changed. The
// position -1, -1 means that none is stored yet.
void TGameControl::RefreshMouseOver()
{
    if (m_lastPointerPosition == TPoint{-1, -1}) {
        return;
    }
    // A copy: the move stores the position it is given.
    const TPoint position = m_lastPointerPosition;
    OnMouseMove(position);
}

void TGameControl::ResetInteraction()
{
    m_interaction.ForgetObjectUnderCursor();
    m_interaction.ClearUsedItem();
    TOrvaneObject game = GetGameRecord();
    game.ClearLink(kGameSavedObjectUnderCursor, false);
    m_interaction.ClearSavedObject();
    m_interaction.ResetUsedItem(true);
    // Emptied without running leave actions; the next move finds no previous interfaces and so
    // runs none for them either.
    OwnedPointerVectorClear(m_interfacesUnderPointer);
}

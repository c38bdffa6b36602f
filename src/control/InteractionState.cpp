/*
 * Turns pointer events and character arrivals into InteractionTrigger values and hands them to the
 * placed object concerned. Two raw pointers, m_underCursor and m_saved, name the runtime objects;
 * the active command, the used item and the pending interaction are read from the game record at
 * each call, so a change there takes effect at once. An interaction that needs a walk is split in
 * two: RecordInteraction stores it, and OnCharacterReachedTarget later passes it on through
 * ExecutePendingInteraction. ForgetObject has to be called for a deleted object before either
 * pointer is used again.
 */
#include "control/InteractionState.h"

#include "control/GameControl.h"
#include "control/InteractionTypes.h"
#include "control/ManagedObject.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/TTObject.h"
#include "data/TableIds.h"

TOrvaneObject InterfaceOfCommand(const TOrvaneObject& command)
{
    // Commands sit at most a group deep; the bound keeps a damaged parent chain finite.
    TOrvaneObject record = command.GetParent();
    // The search starts at the parent: a command placed directly in an interface is resolved at
    // depth 0, one inside a group at depth 1. If none of the first four ancestors is an interface,
    // the result is null.
    for (int32_t depth = 0; depth < 4 && !record.IsNull(); ++depth) {
        if (record.GetObjectLink().tableId == eInterfaces) {
            return record;
        }
        record = record.GetParent();
    }
    return TOrvaneObject();
}

InteractionTrigger InteractionState::CurrentTrigger(int32_t interactionType) const
{
    const TOrvaneObject game = m_control.GetGameRecord();
    return InteractionTrigger(interactionType, game.GetLink(kGameActiveCommand),
                              game.GetLink(kGameUsedItem), game.GetBool(kGameItemInUse),
                              GetActiveCharacter());
}

InteractionTrigger InteractionState::CrossingTrigger(int32_t interactionType) const
{
    return InteractionTrigger(interactionType, TOrvaneObject(), TOrvaneObject(), false,
                              GetActiveCharacter());
}

void InteractionState::WriteObjectUnderCursor()
{
    TOrvaneObject game = m_control.GetGameRecord();
    if (m_underCursor == nullptr) {
        game.ClearLink(kGameObjectUnderCursor, true);
    } else {
        game.SetLink(kGameObjectUnderCursor, *m_underCursor, true);
    }
}

void InteractionState::SetObjectUnderCursor(TManagedObject* object)
{
    if (object == m_underCursor) {
        return;
    }
    // Leave goes out before enter, and both before m_underCursor and the game field change, so a
    // handler that asks for the object under the cursor during either dispatch still gets the old
    // one.
    if (m_underCursor != nullptr) {
        m_underCursor->DispatchInteraction(CrossingTrigger(kInteractionLeave));
    }
    if (object != nullptr) {
        object->DispatchInteraction(CrossingTrigger(kInteractionEnter));
    }
    m_underCursor = object;
    WriteObjectUnderCursor();
}

void InteractionState::ForgetObject(const TManagedObject* object)
{
    if (object == nullptr) {
        return;
    }
    if (m_saved == object) {
        m_saved = nullptr;
    }
    // The notified write happens only if the deleted object really was under the cursor; deleting
    // any other object leaves the field and its listeners alone.
    if (m_underCursor == object) {
        ForgetObjectUnderCursor();
    }
}

void InteractionState::ForgetObjectUnderCursor()
{
    m_underCursor = nullptr;
    WriteObjectUnderCursor();
}

TOrvaneObject InteractionState::GetObjectUnderCursor() const
{
    return m_underCursor == nullptr ? TOrvaneObject() : TOrvaneObject(*m_underCursor);
}

bool InteractionState::IsOverNothing() const
{
    return m_underCursor == nullptr || m_underCursor->IsNull();
}

bool InteractionState::IsOverActiveObject() const
{
    if (IsOverNothing()) {
        return false;
    }
    // An item slot without an item is a button of type 0; the cursor stays inactive over it.
    return !(m_underCursor->GetObjectLink().tableId == eButtons &&
             m_underCursor->GetInt(kButtonType) == eButtonPlaceholder);
}

bool InteractionState::IsWalkOnlyClick() const
{
    return m_underCursor != nullptr && m_underCursor->IsWalkOnlyObject() &&
           GetActiveCommand().IsStandardCommand() &&
           !m_control.GetGameRecord().GetBool(kGameItemInUse);
}

void InteractionState::InteractWithObjectUnderCursor(int32_t interactionType)
{
    if (m_underCursor != nullptr) {
        m_underCursor->DispatchInteraction(CurrentTrigger(interactionType));
    }
}

void InteractionState::SaveObjectUnderCursor()
{
    m_saved = m_underCursor;
    TOrvaneObject game = m_control.GetGameRecord();
    if (m_saved == nullptr) {
        game.ClearLink(kGameSavedObjectUnderCursor, false);
    } else {
        game.SetLink(kGameSavedObjectUnderCursor, *m_saved, false);
    }
}

void InteractionState::RestoreSavedObject()
{
    const TOrvaneObject saved = m_control.GetGameRecord().GetLink(kGameSavedObjectUnderCursor);
    m_saved = saved.IsNull() ? nullptr : m_control.FindRuntimeObject(saved);
}

void InteractionState::SwitchToSavedObject()
{
    // No leave is sent when the saved object is already under the cursor, because it stays there.
    // With nothing saved, the pointer and the field are cleared and the click at the end reaches
    // no object.
    if (m_underCursor != nullptr && m_underCursor != m_saved) {
        m_underCursor->DispatchInteraction(CrossingTrigger(kInteractionLeave));
    }
    m_underCursor = m_saved;
    WriteObjectUnderCursor();
    InteractWithObjectUnderCursor(kInteractionClick);
}

void InteractionState::RecordInteraction(int32_t interactionType)
{
    TOrvaneObject game = m_control.GetGameRecord();
    // Command and item are both read before the first notified write, so that a listener reacting
    // to that write cannot change which item is recorded with the command. Null links are cleared
    // and not skipped, otherwise a command or item of an earlier interaction would remain and run
    // on arrival.
    const TOrvaneObject command = game.GetLink(kGameActiveCommand);
    const TOrvaneObject item = game.GetLink(kGameUsedItem);
    if (command.IsNull()) {
        game.ClearLink(kGamePendingCommand, true);
    } else {
        game.SetLink(kGamePendingCommand, command, true);
    }
    if (item.IsNull()) {
        game.ClearLink(kGamePendingItem, true);
    } else {
        game.SetLink(kGamePendingItem, item, true);
    }
    game.SetBool(kGamePendingItemHeld, game.GetBool(kGameItemInUse), kWriteSilently);
    game.SetInt(kGamePendingType, interactionType, kWriteSilently);
}

// Builds the trigger from the pending fields instead of the current ones, so a command or item
// chosen during the walk does not alter what happens on arrival. Only the acting character is
// looked up at this moment. The pending fields keep their values after the dispatch.
void InteractionState::ExecutePendingInteraction(TManagedObject* target)
{
    if (target == nullptr) {
        return;
    }
    const TOrvaneObject game = m_control.GetGameRecord();
    target->DispatchInteraction(InteractionTrigger(
        game.GetInt(kGamePendingType), game.GetLink(kGamePendingCommand),
        game.GetLink(kGamePendingItem), game.GetBool(kGamePendingItemHeld), GetActiveCharacter()));
}

void InteractionState::OnCharacterReachedTarget(TGCharacter* character, const TOrvaneObject& target)
{
    // The null test is needed besides the comparison: GetActiveCharacter returns null when the
    // current character is not on the shown scene, and a null argument would then compare equal.
    if (character == nullptr || character != GetActiveCharacter()) {
        return;
    }
    ExecutePendingInteraction(m_control.FindRuntimeObject(target));
}

TGCharacter* InteractionState::GetActiveCharacter() const
{
    TGCharacter* character = m_control.GetCurrentCharacter();
    if (character == nullptr) {
        return nullptr;
    }
    // The current character's record is game field 468.
    const TOrvaneObject record = m_control.GetGameRecord().GetLink(kGameCurrentCharacter);
    return record.GetLink(kCharacterScene).Equals(m_control.GetScene()) ? character : nullptr;
}

TTButton InteractionState::GetActiveCommand() const
{
    return TTButton(m_control.GetGameRecord().GetLink(kGameActiveCommand));
}

void InteractionState::SetUsedItem(const TOrvaneObject& item, bool asCursor)
{
    TOrvaneObject game = m_control.GetGameRecord();
    if (item.IsNull()) {
        game.ClearLink(kGameUsedItem, true);
    } else {
        game.SetLink(kGameUsedItem, item, true);
    }
    // A null item cannot be held: with asCursor true but no item the field becomes false and the
    // cursor is cleared below, the same as for an item that is only selected.
    game.SetBool(kGameItemInUse, asCursor && !item.IsNull(), kWriteIfChanged);
    if (TCursorControl* cursor = m_control.GetCursorControl()) {
        if (asCursor && !item.IsNull()) {
            cursor->SetItemCursor(item);
        } else {
            cursor->ClearItemCursor();
        }
    }
}

void InteractionState::ClearUsedItem()
{
    TOrvaneObject game = m_control.GetGameRecord();
    game.ClearLink(kGameUsedItem, true);
    if (TCursorControl* cursor = m_control.GetCursorControl()) {
        cursor->ClearItemCursor();
    }
    game.SetBool(kGameItemInUse, false, kWriteIfChanged);
}

void InteractionState::ClearUsedItemIfEqual(const TOrvaneObject& item)
{
    TOrvaneObject game = m_control.GetGameRecord();
    if (!game.GetLink(kGameUsedItem).Equals(item)) {
        return;
    }
    game.ClearLink(kGameUsedItem, true);
    // An item that is selected but not held never became the cursor, so the cursor and the held
    // flag are touched only in the held case.
    if (game.GetBool(kGameItemInUse)) {
        if (TCursorControl* cursor = m_control.GetCursorControl()) {
            cursor->ClearItemCursor();
        }
        game.SetBool(kGameItemInUse, false, kWriteIfChanged);
    }
}

void InteractionState::ResetUsedItem(bool onlyWhenHeld)
{
    TOrvaneObject game = m_control.GetGameRecord();
    // The flag is read before the link is cleared, because that write notifies listeners. With
    // nothing held, onlyWhenHeld true changes nothing at all, while false clears just the link.
    const bool held = game.GetBool(kGameItemInUse);
    if (!onlyWhenHeld || held) {
        game.ClearLink(kGameUsedItem, true);
    }
    if (held) {
        if (TCursorControl* cursor = m_control.GetCursorControl()) {
            cursor->ClearItemCursor();
        }
        game.SetBool(kGameItemInUse, false, kWriteIfChanged);
    }
}

HitFilter InteractionState::GetHitFilter() const
{
    HitFilter filter;
    const TTButton command = GetActiveCommand();
    if (command.IsNull()) {
        return filter;
    }
    const int32_t mode = command.GetInt(kButtonHitMode);
    // eUseOnAll finds objects and characters, eUseOnCharacters finds characters alone, and other
    // modes keep the default of objects only. The current character is excluded unless the command
    // explicitly allows hitting it.
    if (mode == eUseOnAll || mode == eUseOnCharacters) {
        filter.objects = mode == eUseOnAll;
        filter.characters = true;
        if (!command.GetBool(kButtonHitsCurrentCharacter)) {
            filter.excludedCharacter = m_control.GetGameRecord().GetLink(kGameCurrentCharacter);
        }
    }
    return filter;
}

// Example: command "Give", used item "Rope", connector "to" and "Anna" under the cursor build
// "Give ", then "Give Rope to ", then "Give Rope to Anna". Without a target the text keeps its
// trailing space. While the item is held as the cursor the first part is skipped and the text is
// the target's name alone. A saved object takes precedence over the one under the cursor.
wxString InteractionState::BuildActionText() const
{
    if (m_control.GetScene().IsMenu()) {
        return wxString();
    }
    wxString text;
    const TOrvaneObject game = m_control.GetGameRecord();
    if (!game.GetBool(kGameItemInUse)) {
        const TTButton command = GetActiveCommand();
        text = command.GetCommandName();
        if (!text.empty()) {
            text += " ";
        }
        const TTObject item(game.GetLink(kGameUsedItem));
        if (!item.IsNull()) {
            text += item.GetDisplayName() + " " + command.GetCommandConnector() + " ";
        }
    }
    // The item in use under the cursor is not named again: "Use Rope with", not "Use Rope with
    // Rope".
    const TManagedObject* const target = m_saved != nullptr ? m_saved : m_underCursor;
    if (target != nullptr &&
        (game.GetBool(kGameItemInUse) || !target->Equals(game.GetLink(kGameUsedItem)))) {
        text += target->GetDisplayName();
    }
    return text;
}

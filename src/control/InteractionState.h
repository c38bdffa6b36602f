// InteractionState is the game control's memory of what the player points at and uses: the
// placed object under the cursor, an object saved for later, the used item, the interaction to
// run when a walking character arrives, and the action text built from them. The two objects it
// points to belong to the scene or an interface; every deleted managed object is forgotten here
// (ForgetObject), so neither pointer outlives its object. The persistent side lives in game-record
// fields (687, 486, 686, 730, 610, 483 to 485, 615). Owned by the game control; main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "control/InteractionTypes.h"
#include "data/OrvaneObject.h"
#include "data/TTButton.h"

class TGameControl;
class TGCharacter;
class TManagedObject;

// The interface a command button belongs to: its parent, or for a command of a group the group's
// interface; null for none.
TOrvaneObject InterfaceOfCommand(const TOrvaneObject& command);

class InteractionState
{
public:
    explicit InteractionState(TGameControl& control) : m_control(control) {}
    InteractionState(const InteractionState&) = delete;
    InteractionState& operator=(const InteractionState&) = delete;

    // The old object is told the mouse left it, the new one that it entered; game field 687
    // follows (notified). Nothing when the object already is the one under the cursor.
    void SetObjectUnderCursor(TManagedObject* object);
    // A managed object goes: it stops being the object under the cursor (687 cleared, notified)
    // and the saved object (game field 486 is kept, so that the object is found again when its
    // scene returns). No leave is sent.
    void ForgetObject(const TManagedObject* object);
    void ForgetObjectUnderCursor();
    // A handle on the record of the object under the cursor; null for none.
    TOrvaneObject GetObjectUnderCursor() const;
    TManagedObject* GetObjectUnderCursorObject() const { return m_underCursor; }
    TManagedObject* GetSavedObject() const { return m_saved; }
    bool IsOverNothing() const;
    // Over any object except an item slot without an item.
    bool IsOverActiveObject() const;
    // A walk-only object is under the cursor, the standard command is active and no item is held:
    // the click walks the character to the point instead of interacting.
    bool IsWalkOnlyClick() const;
    // The object under the cursor receives the interaction with the active command and the used
    // item.
    void InteractWithObjectUnderCursor(int32_t interactionType);
    // The object under the cursor becomes the saved object and game field 486 (silently).
    void SaveObjectUnderCursor();
    // The saved object becomes the runtime object of game field 486, or none.
    void RestoreSavedObject();
    // Forgets the saved object; game field 486 is the caller's.
    void ClearSavedObject() { m_saved = nullptr; }
    // The object under the cursor is left, the saved object takes its place without an enter and
    // is clicked.
    void SwitchToSavedObject();
    // Remembers the active command, the used item, whether it is held and the interaction type
    // for the character's arrival.
    void RecordInteraction(int32_t interactionType);
    // The remembered interaction reaches the target; nothing for a null target.
    void ExecutePendingInteraction(TManagedObject* target);
    // The active character arrived at the target record: the pending interaction runs on its
    // runtime object.
    void OnCharacterReachedTarget(TGCharacter* character, const TOrvaneObject& target);
    // The current character when it stands on the shown scene; null otherwise.
    TGCharacter* GetActiveCharacter() const;
    // The active command (game field 610); null for none.
    TTButton GetActiveCommand() const;

    // The used item (686, notified) and whether it is held as the cursor (730).
    void SetUsedItem(const TOrvaneObject& item, bool asCursor);
    void ClearUsedItem();
    void ClearUsedItemIfEqual(const TOrvaneObject& item);
    // Clears the used item unless onlyWhenHeld and it is not held; a held item leaves the cursor.
    void ResetUsedItem(bool onlyWhenHeld);

    // What the pointer may hit under the active command.
    HitFilter GetHitFilter() const;
    // "command item connector object", as far as each is there; empty in menu mode.
    wxString BuildActionText() const;

private:
    // The trigger of the interaction type with the active command, the used item and the active
    // character.
    InteractionTrigger CurrentTrigger(int32_t interactionType) const;
    // A trigger without command and item, for entering and leaving.
    InteractionTrigger CrossingTrigger(int32_t interactionType) const;
    void WriteObjectUnderCursor();

    TGameControl& m_control;
    // Not owned; forgotten when the object is deleted.
    TManagedObject* m_underCursor = nullptr;
    TManagedObject* m_saved = nullptr;
};

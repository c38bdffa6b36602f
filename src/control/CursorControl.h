// The game's mouse cursor, drawn by the game: one entry per Cursors record with its active and
// inactive animation and the command buttons that use it, the current entry with its running
// animation, the pointer position, and an item held as the cursor. The master control owns the
// one cursor control and paints it last in every frame; its visible flag is the cursor-shown
// state. The control owns its entries and the item cursor; the running animation belongs to the
// running-animation list, with the control as its owner. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "control/InterfaceItem.h"
#include "control/ManagedObject.h"
#include "data/OrvaneObject.h"
#include "graphics/PaintControl.h"

class TGAnimation;

// One cursor of the game.
struct TCursorEntry
{
    // The Animations records of Cursors fields 647 and 648.
    TOrvaneObject activeAnimation;
    TOrvaneObject inactiveAnimation;
    // Which of the two is shown.
    bool active = false;
    // The object ids of the command buttons that use this cursor.
    std::vector<int32_t> commands;
    // The Cursors record's object id.
    int32_t cursorId = -1;
};

class TCursorControl : public TPaintControl, public TAnimationOwner
{
public:
    TCursorControl();
    // Unloads the entries' preloaded animations and deletes the item cursor.
    ~TCursorControl() override;

    // Adds the cursor unless its id is known: its animations are renamed "<name> (active)" and
    // "<name> (inactive)", play without end (field 187 := 0, notified) and are preloaded. No
    // entry is current afterwards.
    void AddCursor(const TOrvaneObject& cursor);
    // The command button uses the cursor of the id (none when no entry has it).
    void AddCursorCommand(int32_t cursorId, int32_t commandId);
    // The first entry of the cursor id, or the first whose commands hold the id, becomes current
    // and starts its active or inactive animation anew, even when it was current. When none is
    // found no entry is current and the old animation stays drawn.
    void SelectCursor(bool active, int32_t id, bool byCursorId);
    // SelectCursor keeping the current active state.
    void SelectCursorKeepState(int32_t id, bool byCursorId);
    // Switch the current entry to its active or inactive animation; nothing without an entry or
    // when it shows that one already.
    void SetActive();
    void SetInactive();
    bool IsActive() const;
    // The item (a null handle removes it) is drawn instead of the cursor's animation.
    void SetItemCursor(const TOrvaneObject& item);
    // Removes the item cursor; the cursor is then active over an active object, else inactive.
    void ClearItemCursor();
    bool HasItemCursor() const { return m_itemCursor != nullptr; }
    TGItem* GetItemCursor() const { return m_itemCursor.get(); }

    // The pointer in game coordinates. Not the paint control's own position, which stays (0, 0).
    void SetPosition(const TPoint& position) { m_pointer = position; }
    // Where the action text may start: the item cursor's anchor, else the pointer moved right
    // past the frame's picture (its scaled width minus the animation's origin x, field 367).
    TPoint GetPosition() const;
    // The item cursor, else the running animation's frame, at the pointer.
    void Paint() override;

    const std::vector<TCursorEntry>& GetEntries() const { return m_entries; }
    // The current entry; null for none.
    const TCursorEntry* GetCurrentEntry() const;
    TGAnimation* GetRunningAnimation() const { return m_animation; }

    void OnAnimationRemoved(TGAnimation* animation) override;
    wxString GetOwnerName() const override { return "Cursor"; }
    TObjectLink GetOwnerLink() const override;

private:
    // Switches the current entry to the animation of the state.
    void ShowState(bool active);

    std::vector<TCursorEntry> m_entries;
    int32_t m_current = -1;
    TPoint m_pointer;
    TGAnimation* m_animation = nullptr;
    std::unique_ptr<TGItem> m_itemCursor;
};

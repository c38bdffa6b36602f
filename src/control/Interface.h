// TGInterface is the run-time interface: a panel drawn over the scene with its background
// picture, its buttons (built by type from field 140) and the items of the current character,
// shown page by page in its item slots. It keeps the active command highlighted, fades, answers
// the hit tests of the input handling and paints itself as a paint control placed by the game
// control's layout. THInterface also reacts to changes of its record. The game control creates
// one per Interfaces record and owns it; the interface owns its buttons, items, picture and
// polygons. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "control/InterfaceButton.h"
#include "control/InterfaceItem.h"
#include "data/EventHandler.h"
#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/PolygonList.h"
#include "data/Stopwatch.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"

class TGInterface : public TPaintControl, public TOrvaneObject
{
public:
    // The interface of the record with its buttons, shown as field 606 says.
    explicit TGInterface(const TOrvaneObject& record);
    ~TGInterface() override;
    TGInterface(const TGInterface&) = delete;
    TGInterface& operator=(const TGInterface&) = delete;

    // Background, buttons from the last to the first with the items on their slots, and the
    // action text when field 587 asks for it; nothing while hidden.
    void Paint() override;
    // Takes the picture's size, shows the buttons by their conditions and counts the shown item
    // slots, moves the active command on when its button is hidden, places the items, and with
    // refreshPointer finds again what lies under the pointer.
    void Update(bool refreshPointer);
    // Follows field 606: showing updates, hiding hides every button and item.
    void UpdateShown();
    // The items of the records in their order: kept ones stay, new ones come, the others go;
    // the scroll offset is corrected by the scroll step. Asked for while the interfaces are
    // walked, it waits for the end of the walk (see TInterfaceWork).
    void UpdateItems(const TObjectVector& items);
    // Shows the scroll buttons and the items that fit the shown slots from the scroll offset on.
    void LayoutItemSlots();
    // Highlights the command button of the record (none for another record); with notify the
    // current character remembers it (silently) and it becomes the game's active command.
    void SetActiveCommand(const TOrvaneObject& command, bool notify);
    // The opacity moves from where it is to percent (0 to 100) over milliseconds.
    void FadeTo(int32_t percent, int32_t milliseconds);
    // Advances the fade and fades the buttons and items with it.
    void UpdateFade();
    // Rebuilds the run-time state from the record's saved fields after a savegame was applied.
    void RestoreState();
    // Hides every button and item and stops the buttons' animations.
    void HideContents();
    void ClearItems();

    // Hit tests at a screen point: the interface's picture (or its polygons), and the button or
    // item under the point (null for none). Neither finds anything while hidden.
    bool ContainsPoint(const TPoint& point) const;
    TManagedObject* ObjectAt(const TPoint& point) const;
    // The first button, else the first item, of the record; null for none. Not owned.
    TManagedObject* FindObject(const TOrvaneObject& record) const;
    // The shown item slot that shows the item; null when it is not shown.
    TMButton* FindItemSlot(const TGItem* item) const;

    // Every button in the order of field 140; owned by the interface.
    const std::vector<TMButton*>& GetButtons() const { return m_buttons; }
    const std::vector<TGItem*>& GetItems() const { return m_items; }
    TMButton* GetScrollUpButton() const { return m_scrollUp; }
    TMButton* GetScrollDownButton() const { return m_scrollDown; }
    TMButton* GetActiveCommandButton() const { return m_activeCommand; }
    int32_t GetShownSlotCount() const { return m_shownSlots; }
    float GetOpacity() const { return m_opacity; }
    const TRect& GetBoundingRect() const { return m_boundingBox; }
    const TPictureIO& GetBackground() const { return m_background; }

protected:
    // Field 607 becomes the standard command, else the first command button (silently).
    void InitActiveCommand();
    // The index in the item list of the item each button shows; -1 for none.
    std::vector<int64_t> ItemIndicesOfButtons() const;
    bool IsSlot(const TMButton* button) const;
    // UpdateItems at once, inside a walk.
    void UpdateItemsNow(const TObjectVector& items);

private:
    float m_opacity = 1.0f;
    float m_fadeStart = 1.0f;
    float m_fadeTarget = 1.0f;
    int32_t m_fadeDuration = 0;
    TStopwatch m_fadeStopwatch;
    TRect m_boundingBox;
    TPolygonList m_polygons;
    TPictureIO m_background;
    std::vector<TMButton*> m_actionAreas;
    std::vector<TMButton*> m_commands;
    std::vector<TMButton*> m_slots;
    // Owned; a scroll type given more than once keeps its last button here and the others in
    // m_extraScrollButtons.
    TMButton* m_scrollUp = nullptr;
    TMButton* m_scrollDown = nullptr;
    std::vector<TMButton*> m_extraScrollButtons;
    // Not owning.
    std::vector<TMButton*> m_buttons;
    std::vector<TGItem*> m_items;
    TMButton* m_activeCommand = nullptr;
    int32_t m_shownSlots = 0;
};

class THInterface : public TGInterface, public TEventHandlerInterface
{
public:
    explicit THInterface(const TOrvaneObject& record);
    ~THInterface() override;

    // Placement (302, 314, 324) lays the interfaces out again, 603 to 606 fade and show, 607
    // activates the command and 609 keeps the offset within the items.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;
};

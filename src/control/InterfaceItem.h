// TGItem is an inventory item shown in an item slot of an interface: the item's object with its
// picture (or animation) centred on the slot. The interface creates and owns it; the item owns
// its picture. Main thread only.
#pragma once

#include "control/SceneObject.h"

class TGItem : public TMObject
{
public:
    // The item of the record, shown at once; an animation of its own (field 171) plays without
    // end.
    TGItem(const TOrvaneObject& record, bool animated);
    ~TGItem() override;

    // Draws the shown picture with its centre on the slot.
    void Draw() override;
    void NotifyItemSlots(const InteractionTrigger& trigger) override;
    void DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result) override;

    // The centre of the item's slot.
    void SetSlotPosition(const TPoint& position) { m_slotPosition = position; }
    const TPoint& GetSlotPosition() const { return m_slotPosition; }
    // The slot centre moved right by half the width of the shown picture, for an item held as
    // the cursor.
    TPoint GetSlotAnchor();

private:
    TPoint m_slotPosition;
};

/*
 * Draws an inventory item centred on its slot, passes interactions on to the slot button that
 * shows it, and takes the item up as the game's used item. The slot centre comes from outside
 * through SetSlotPosition, and the drawing corner is derived from it again at each draw. A running
 * animation with a valid frame takes precedence over the item's own picture, both for drawing and
 * for measuring.
 */
#include "control/InterfaceItem.h"

#include <algorithm>

#include "control/GameControl.h"
#include "control/InterfaceButton.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "game/Animation.h"

namespace {

// a - b within 32 bits.
int32_t Subtract(int32_t a, int32_t b)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} - b, INT32_MIN, INT32_MAX));
}

} // namespace

TGItem::TGItem(const TOrvaneObject& record, bool animated) : TMObject(record, animated)
{
    m_slotPosition = TPoint{0, 0};
    m_noWalk = true;
    // Unlike a button, an item needs its default reaction, since that is what takes it up.
    m_noDefaultReaction = false;
    m_shown = false;
    TOrvaneObject animation = GetLink(kObjectShownAnimation);
    if (!animation.IsNull()) {
        // Written before SetShown below, so the loop setting is already in place when the item is
        // shown.
        animation.SetInt(kAnimationLoops, 0, kWriteSilently);
    }
    SetShown(true);
}

TGItem::~TGItem() = default;

void TGItem::Draw()
{
    if (m_currentAnimation != nullptr && m_currentAnimation->HasValidFrame()) {
        // A frame that a script or a savegame wrote into the running animation shows from its
        // next frame change: until then nothing shows.
        TPictureIO* frame = m_currentAnimation->GetCurrentPicture();
        if (frame == nullptr) {
            return;
        }
        frame->EnsureLoaded(false);
        const TPoint corner{Subtract(m_slotPosition.x, frame->GetScaledWidth() / 2),
                            Subtract(m_slotPosition.y, frame->GetScaledHeight() / 2)};
        // Set again at each draw because frames may differ in size: around a slot centre of x 100,
        // a frame 40 wide starts at 80 and one 60 wide at 70.
        m_currentAnimation->SetPositionAndSize(corner, -1);
        TMObject::Draw();
        return;
    }
    m_ownPicture.EnsureLoaded(false);
    const TPoint topLeft{Subtract(m_slotPosition.x, m_ownPicture.GetScaledWidth() / 2),
                         Subtract(m_slotPosition.y, m_ownPicture.GetScaledHeight() / 2)};
    m_ownPicture.SetPosition(topLeft, m_ownPicture.GetScale());
    TMObject::Draw();
}

void TGItem::NotifyItemSlots(const InteractionTrigger& trigger)
{
    if (g_gameControl == nullptr) {
        return;
    }
    // Only the first slot found gets the trigger; an item that no shown slot displays passes it to
    // nobody.
    if (TMButton* slot = g_gameControl->FindShownItemSlot(this)) {
        slot->DispatchInteraction(trigger);
    }
}

void TGItem::DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result)
{
    // A click, double click or hold on an item without a used item takes it up: as the cursor
    // when the game and the command allow it, or for a command that uses or gives an item.
    const bool takes = trigger.type == 1 || trigger.type == 3 || trigger.type == 4;
    // An action that has already started, or a second party in the trigger, leaves the item to the
    // base reaction.
    if (!result.actionStarted && trigger.otherParty.IsNull() && takes && g_gameControl != nullptr) {
        TOrvaneObject game = g_gameControl->GetGameRecord();
        const bool held =
            game.GetBool(kGameItemMayBeCursor) && trigger.command.GetBool(kButtonKeepsItem);
        if (held && g_gameControl->GetCursorControl() != nullptr) {
            g_gameControl->GetCursorControl()->SetItemCursor(*this);
        }
        const int32_t kind = trigger.command.GetInt(kButtonKind);
        // A give command that does not keep the item still makes it the used item, but with the
        // in-use flag false and the cursor untouched. Returning here skips the base reaction.
        if (kind == eButtonCombined || kind == eButtonGive || held) {
            game.SetLink(kGameUsedItem, *this, true);
            game.SetBool(kGameItemInUse, held, kWriteIfChanged);
            return;
        }
    }
    TMObject::DefaultReaction(trigger, result);
}

TPoint TGItem::GetSlotAnchor()
{
    TPictureIO* measured = &m_ownPicture;
    // Where Draw shows nothing for a missing frame, this falls back to the item's own picture, so
    // there is still a width to measure.
    if (m_currentAnimation != nullptr && m_currentAnimation->HasValidFrame() &&
        m_currentAnimation->GetCurrentPicture() != nullptr) {
        measured = m_currentAnimation->GetCurrentPicture();
    }
    measured->EnsureLoaded(false);
    // Only x moves: a slot centre of (100, 50) and a picture 61 wide give (130, 50), as the
    // halving drops the remainder.
    return TPoint{
        static_cast<int32_t>(std::clamp<int64_t>(
            int64_t{m_slotPosition.x} + measured->GetScaledWidth() / 2, INT32_MIN, INT32_MAX)),
        m_slotPosition.y};
}

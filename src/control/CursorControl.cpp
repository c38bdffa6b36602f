/*
 * Switches the mouse cursor between the animations of its current entry and draws the running one
 * or a held item. AddCursor has to come before AddCursorCommand, which ignores an id without an
 * entry, and SelectCursor before SetActive and SetInactive, which do nothing while no entry is
 * current. m_current is an index into m_entries, or -1. m_animation is a borrowed pointer, so it
 * is cleared before its animation is hidden and again when OnAnimationRemoved names it.
 */
#include "control/CursorControl.h"

#include <algorithm>

#include "control/GameControl.h"
#include "control/Interface.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsInterfaces.h"
#include "game/Animation.h"
#include "game/RunningAnimations.h"
#include "graphics/PictureIO.h"

namespace {

// Makes the cursor's animation play without end under its cursor's name.
TOrvaneObject PrepareAnimation(const TOrvaneObject& cursor, int32_t field, const char* suffix)
{
    TOrvaneObject animation = cursor.GetLink(field);
    if (!animation.IsNull()) {
        animation.SetInt(kAnimationLoops, 0, kWriteIfChanged);
        animation.SetName(cursor.GetName() + suffix);
        PreloadAnimation(animation);
    }
    return animation;
}

} // namespace

TCursorControl::TCursorControl() = default;

TCursorControl::~TCursorControl()
{
    m_itemCursor.reset();
    // The member is emptied before the hide, so a call back into OnAnimationRemoved finds nothing
    // left to clear. The running animation goes before the entries' records are unloaded.
    TGAnimation* animation = m_animation;
    m_animation = nullptr;
    HideAnimationForOwner(animation, this);
    for (const TCursorEntry& entry : m_entries) {
        UnloadAnimation(entry.activeAnimation);
        UnloadAnimation(entry.inactiveAnimation);
    }
}

void TCursorControl::AddCursor(const TOrvaneObject& cursor)
{
    if (cursor.IsNull()) {
        return;
    }
    const int32_t id = cursor.GetObjectLink().objectId;
    // SelectCursor takes the first entry with an id, so a second entry for the same cursor could
    // not be reached by it.
    if (std::any_of(m_entries.begin(), m_entries.end(),
                    [id](const TCursorEntry& entry) { return entry.cursorId == id; })) {
        return;
    }
    TCursorEntry entry;
    entry.cursorId = id;
    entry.activeAnimation = PrepareAnimation(cursor, kCursorActiveAnimation, " (active)");
    entry.inactiveAnimation = PrepareAnimation(cursor, kCursorInactiveAnimation, " (inactive)");
    m_entries.push_back(std::move(entry));
    // A null or known cursor returns above and keeps the selection. m_animation is left alone, so
    // the old animation stays drawn until a cursor is selected.
    m_current = -1;
}

void TCursorControl::AddCursorCommand(int32_t cursorId, int32_t commandId)
{
    for (TCursorEntry& entry : m_entries) {
        if (entry.cursorId == cursorId) {
            entry.commands.push_back(commandId);
            return;
        }
    }
}

const TCursorEntry* TCursorControl::GetCurrentEntry() const
{
    // The pointer leads into the vector and holds until the next AddCursor, which may move the
    // entries.
    return m_current >= 0 ? &m_entries[static_cast<size_t>(m_current)] : nullptr;
}

void TCursorControl::SelectCursor(bool active, int32_t id, bool byCursorId)
{
    m_current = -1;
    int32_t found = -1;
    for (size_t i = 0; i < m_entries.size() && found < 0; ++i) {
        const TCursorEntry& entry = m_entries[i];
        if (byCursorId ? entry.cursorId == id
                       : std::find(entry.commands.begin(), entry.commands.end(), id) !=
                             entry.commands.end()) {
            found = static_cast<int32_t>(i);
        }
    }
    if (found < 0) {
        return;
    }
    if (m_animation != nullptr) {
        // The handle on the data is taken while the animation still exists, because HideAnimation
        // needs the record after the pointer has been dropped.
        const TOrvaneObject data(m_animation->GetData());
        m_animation = nullptr;
        HideAnimation(data);
    }
    m_current = found;
    // The entry's flag is set against the wanted state, so that the animation starts anew.
    m_entries[static_cast<size_t>(found)].active = !active;
    ShowState(active);
}

void TCursorControl::SelectCursorKeepState(int32_t id, bool byCursorId)
{
    // IsActive is evaluated before SelectCursor resets m_current. With no current entry it gives
    // false, so the inactive animation is started.
    SelectCursor(IsActive(), id, byCursorId);
}

void TCursorControl::ShowState(bool active)
{
    if (m_current < 0) {
        return;
    }
    TCursorEntry& entry = m_entries[static_cast<size_t>(m_current)];
    // Repeated calls with the same state end here, which keeps the animation from starting over.
    if (entry.active == active) {
        return;
    }
    entry.active = active;
    TGAnimation* previous = m_animation;
    m_animation = nullptr;
    HideAnimationForOwner(previous, this);
    m_animation =
        AddAnimation(active ? entry.activeAnimation : entry.inactiveAnimation, this, false, 100);
}

void TCursorControl::SetActive()
{
    ShowState(true);
}

void TCursorControl::SetInactive()
{
    ShowState(false);
}

bool TCursorControl::IsActive() const
{
    const TCursorEntry* entry = GetCurrentEntry();
    return entry != nullptr && entry->active;
}

void TCursorControl::SetItemCursor(const TOrvaneObject& item)
{
    m_itemCursor.reset();
    if (!item.IsNull()) {
        m_itemCursor = std::make_unique<TGItem>(item, false);
    }
}

void TCursorControl::ClearItemCursor()
{
    // Without a held item the state is left as it is; the choice below is made when an item was
    // really removed.
    if (m_itemCursor == nullptr) {
        return;
    }
    m_itemCursor.reset();
    if (g_gameControl != nullptr && g_gameControl->GetInteraction().IsOverActiveObject()) {
        SetActive();
    } else {
        SetInactive();
    }
}

TPoint TCursorControl::GetPosition() const
{
    if (m_itemCursor != nullptr) {
        return m_itemCursor->GetSlotAnchor();
    }
    TPoint position = m_pointer;
    // A frame that a script or a savegame wrote into the running animation shows from its next
    // frame change: until then the animation may have a frame but no picture.
    TPictureIO* picture = m_animation != nullptr && m_animation->HasValidFrame()
                              ? m_animation->GetCurrentPicture()
                              : nullptr;
    if (picture != nullptr) {
        picture->EnsureLoaded(false);
        const int32_t origin = m_animation->GetData().GetPoint(kAnimationOrigin).x;
        // With the pointer at x 100, a scaled width of 32 and an origin of 5, the text may start
        // at 127. The sum is made in 64 bits and clamped; y stays the pointer's.
        position.x =
            ClampToInt32(int64_t{position.x} + picture->GetScaledWidth() - int64_t{origin});
    }
    return position;
}

void TCursorControl::Paint()
{
    if (m_itemCursor != nullptr) {
        m_itemCursor->SetSlotPosition(m_pointer);
        m_itemCursor->Draw();
        return;
    }
    if (m_animation != nullptr) {
        m_animation->SetPositionAndSize(m_pointer, -1);
        m_animation->DrawCurrentFrame(1.0f, -1, -1);
    }
}

void TCursorControl::OnAnimationRemoved(TGAnimation* animation)
{
    // The comparison matters when an older animation is reported after its successor has started:
    // the new pointer must survive.
    if (m_animation == animation) {
        m_animation = nullptr;
    }
}

TObjectLink TCursorControl::GetOwnerLink() const
{
    return kNullObjectLink;
}

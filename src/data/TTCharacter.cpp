/*
 * Changes a character's inventory by reading the whole item list into a vector of handles, editing
 * that vector and writing it back. AddItem can then move the scroll offset of an item panel, which
 * needs the item count after the addition. The vectors own their handles, so they are emptied with
 * OwnedPointerVectorClear once they are done with. The console listing at the end only reads
 * records.
 */
#include "data/TTCharacter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "data/FieldsCharacters.h"
#include "data/FieldsInterfaces.h"
#include "data/Orvane.h"
#include "data/TableIds.h"

namespace {

// Buttons of type 0 are the slots that show carried items.
constexpr int32_t kItemSlotButtonType = 0;

// Compares with Equals and not by pointer, because the handles in a list are other objects than
// the one passed in.
bool Contains(const TObjectVector& records, const TOrvaneObject& record)
{
    return std::any_of(records.begin(), records.end(),
                       [&record](const TOrvaneObject* element) { return element->Equals(record); });
}

int32_t CountItemSlots(const TOrvaneObject& panel)
{
    TObjectVector buttons;
    panel.GetLinkList(kInterfaceButtons, 0, buttons);
    const auto slots = std::count_if(buttons.begin(), buttons.end(), [](const TOrvaneObject* b) {
        return b->GetInt(kButtonType) == kItemSlotButtonType;
    });
    OwnedPointerVectorClear(buttons);
    return static_cast<int32_t>(slots);
}

} // namespace

bool TTCharacter::AddItem(const TOrvaneObject& item, bool scroll)
{
    if (IsNull() || item.IsNull()) {
        return false;
    }
    TObjectVector items;
    GetLinkList(kCharacterItems, 0, items);
    if (Contains(items, item)) {
        OwnedPointerVectorClear(items);
        return false;
    }
    ObjectVectorAppendCopy(items, item);
    SetLinkList(kCharacterItems, items, true);
    // Taken before the clear empties the vector; it counts the new item too.
    const auto itemCount = static_cast<int32_t>(items.size());
    OwnedPointerVectorClear(items);
    if (scroll) {
        ScrollToItem(itemCount);
    }
    return true;
}

// New items go to the end of the list, so itemCount is also the one-based place of the item to
// show.
void TTCharacter::ScrollToItem(int32_t itemCount)
{
    TObjectVector panels;
    GetLinkList(kCharacterInterfaces, 0, panels);
    for (TOrvaneObject* panel : panels) {
        const int32_t slots = CountItemSlots(*panel);
        if (slots < 1) {
            continue;
        }
        // Only the first panel with item slots scrolls. The arithmetic is 64-bit because step and
        // offset come from the file and may be anything.
        const int64_t step = std::llabs(static_cast<int64_t>(panel->GetInt(kInterfaceScrollStep)));
        int64_t offset = panel->GetInt(kInterfaceScrollOffset);
        // The one-based place of the item in the panel's last slot.
        const int64_t shown = slots + offset;
        // With 4 slots, offset 0, step 3 and 9 items, shown is 4, steps is (9 - 4 + 3 - 1) / 3 = 2
        // and the offset becomes 6, so places 7 to 10 are visible. The test for a positive step
        // also keeps the division from dividing by zero.
        if (step > 0 && shown < itemCount) {
            // As many whole steps as it takes until the last slot reaches the last item.
            const int64_t steps = (itemCount - shown + step - 1) / step;
            // A huge step can carry the sum past the 32-bit range, so it is capped before the
            // cast.
            offset = std::min<int64_t>(offset + steps * step, INT32_MAX);
            panel->SetInt(kInterfaceScrollOffset, static_cast<int32_t>(offset), kWriteIfChanged);
        }
        break;
    }
    OwnedPointerVectorClear(panels);
}

void TTCharacter::AddItems(const TObjectVector& newItems)
{
    if (IsNull()) {
        return;
    }
    TObjectVector items;
    GetLinkList(kCharacterItems, 0, items);
    for (const TOrvaneObject* item : newItems) {
        // The search covers the items appended so far, which is what keeps an item given twice
        // from being added twice.
        if (item != nullptr && !item->IsNull() && !Contains(items, *item)) {
            ObjectVectorAppendCopy(items, *item);
        }
    }
    SetLinkList(kCharacterItems, items, true);
    OwnedPointerVectorClear(items);
}

bool TTCharacter::RemoveItem(const TOrvaneObject& item)
{
    if (IsNull()) {
        return false;
    }
    TObjectVector items;
    GetLinkList(kCharacterItems, 0, items);
    const auto found =
        std::find_if(items.begin(), items.end(),
                     [&item](const TOrvaneObject* element) { return element->Equals(item); });
    // Kept as a flag because the erase below makes the iterator invalid.
    const bool carried = found != items.end();
    if (carried) {
        OwnedPointerVectorErase(items, static_cast<size_t>(found - items.begin()));
        SetLinkList(kCharacterItems, items, true);
    }
    OwnedPointerVectorClear(items);
    return carried;
}

void ListCharacters(TStringList& lines, const TOrvane& project)
{
    TObjectVector characters;
    project.GetTableObjects(eCharacters, characters, false);
    // A stable sort leaves characters that LessByName ranks equal in the order the table gave
    // them.
    std::stable_sort(characters.begin(), characters.end(), LessByName);
    if (characters.empty()) {
        lines.push_back("This Game Has No Characters");
        return;
    }
    lines.push_back("All Characters:");
    for (const TOrvaneObject* character : characters) {
        const TOrvaneObject scene = character->GetLink(kCharacterScene);
        // A character without a scene is listed with an empty scene name and the id -1.
        const bool hasScene = !scene.IsNull();
        lines.push_back(wxString::Format(
            "Character: \"%s\" (Id: %d), Current Scene: \"%s\" (Id: %d)", character->GetName(),
            character->GetObjectLink().objectId, hasScene ? scene.GetName() : wxString(),
            hasScene ? scene.GetObjectLink().objectId : -1));
        lines.push_back(wxString::Format("Active: %s, Visibility: %d%%",
                                         character->GetBool(kCharacterVisible) ? "True" : "False",
                                         character->GetInt(kCharacterOpacity)));
        lines.push_back(wxString());
    }
    OwnedPointerVectorClear(characters);
}

// TTCharacter is the typed view of a Characters record (table 0) with the character's inventory:
// the items it carries (field 663, in the order they were added) and the scrolling of its item
// panel to a new item. ListCharacters writes the characters for the developer console. A view
// never owns its record; handles passed in stay the caller's. Main thread only.
#pragma once

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

class TOrvane;

class TTCharacter : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTCharacter(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // Appends the item to the inventory and tells the listeners; with scroll set, scrolls the
    // character's first item panel far enough to show it. False, with nothing changed, when the
    // item is carried already or is null.
    bool AddItem(const TOrvaneObject& item, bool scroll);
    // Appends every item not yet carried (an item listed twice is added once) and writes the
    // inventory back with notification, also when nothing was added.
    void AddItems(const TObjectVector& items);
    // Removes the first carried item equal to the item and tells the listeners; false when the
    // character does not carry it. The panel's scroll offset stays as it is.
    bool RemoveItem(const TOrvaneObject& item);

private:
    void ScrollToItem(int32_t itemCount);
};

// Appends "All Characters:" and, for every character sorted by name, a line with its name, id and
// current scene, a line with its visibility, and an empty line; a project without characters
// gives the single line "This Game Has No Characters".
void ListCharacters(TStringList& lines, const TOrvane& project);

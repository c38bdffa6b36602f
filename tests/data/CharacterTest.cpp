/*
 * Tests a character's start values, its reset after reading, its carried items and the text
 * listing of all characters. Items are links in field 663, and their order there is the order in
 * which they were added. Adding an item with scrolling may also move the offset in field 609 of a
 * panel linked through field 585, so the scroll tests create the panel before they add items.
 * Listeners on the character show which operations write with notification and how often.
 */
#include <gtest/gtest.h>
#include <vector>

#include "SchemaProject.h"
#include "TestProject.h"
#include "data/StaticTypeGroups.h"
#include "data/TTCharacter.h"
#include "data/TableIds.h"

namespace {

class CharacterTest : public TSchemaProjectTest
{
protected:
    // A panel (Interfaces record) of the character with the given item slots and, to show that
    // they do not count, one command button; its scroll step and offset as given.
    TOrvaneObject NewPanel(TOrvaneObject& character, int slots, int32_t step, int32_t offset)
    {
        TOrvaneObject panel = NewRecord(eInterfaces);
        // Field 585 holds a list: repeated calls for one character add further panels, in the
        // order of the calls.
        character.SetLink(585, panel, false);
        for (int i = 0; i < slots; ++i) {
            // A button with 0 in field 297 counts as an item slot; the one with 3 added below does
            // not.
            NewRecord(eButtons, panel, 140).SetInt(297, 0, kWriteSilently);
        }
        NewRecord(eButtons, panel, 140).SetInt(297, 3, kWriteSilently);
        panel.SetInt(138, step, kWriteSilently);
        panel.SetInt(609, offset, kWriteSilently);
        return panel;
    }

    // Items are records of any table; objects serve here.
    std::vector<TOrvaneObject> NewItems(int count)
    {
        std::vector<TOrvaneObject> items;
        for (int i = 0; i < count; ++i) {
            items.push_back(NewNamed(eObjects, wxString::Format("Item%d", i)));
        }
        return items;
    }

    // Returns the names in list order, so tests can compare content and order at once. The list is
    // filled with pointers the caller owns, which are released only after the names are copied
    // out.
    static std::vector<wxString> ItemNames(const TOrvaneObject& character)
    {
        TObjectVector items;
        character.GetLinkList(663, 0, items);
        std::vector<wxString> names;
        for (const TOrvaneObject* item : items) {
            names.push_back(item->GetName());
        }
        OwnedPointerVectorClear(items);
        return names;
    }
};

TEST_F(CharacterTest, NewCharacterHasNameTextOutfitAndStartingValues)
{
    // The language has to exist before the character, because the name text gets its entries per
    // language when it is created.
    NewNamed(eLanguages, "English");
    TOrvaneObject character = NewRecord(eCharacters);

    TOrvaneObject nameText = character.GetLink(271);
    ASSERT_FALSE(nameText.IsNull());
    EXPECT_EQ(nameText.GetObjectLink().tableId, eTexts);
    EXPECT_EQ(nameText.GetParentField(), 271);
    // The name text ran its own defaults: one entry for the one language.
    EXPECT_EQ(nameText.GetListSize(253), 1);

    TObjectVector outfits;
    character.GetLinkList(281, 0, outfits);
    ASSERT_EQ(outfits.size(), 1u);
    EXPECT_EQ(outfits[0]->GetParentField(), 281);
    // The outfit created along with the character is also the one field 276 links to.
    EXPECT_TRUE(character.GetLink(276).Equals(*outfits[0]));
    OwnedPointerVectorClear(outfits);

    EXPECT_TRUE(character.GetBool(456));
    EXPECT_EQ(character.GetInt(566), 100);
    EXPECT_EQ(character.GetInt(464), 10);
    EXPECT_EQ(character.GetPoint(734), (TPoint{-1, -1}));
    EXPECT_EQ(character.GetInt(749), -1);
    // Savegame fields wait for the after-read callback.
    EXPECT_FALSE(character.GetBool(502));
    EXPECT_EQ(character.GetInt(595), -1);
}

TEST_F(CharacterTest, AfterReadSetsSavegameFieldsSilently)
{
    TOrvaneObject character = NewRecord(eCharacters);
    // Values that differ from the expected ones prove a real reset: 40 must become -1 and 250 must
    // become 0.
    character.SetInt(507, 40, kWriteSilently);
    character.SetInt(597, 250, kWriteSilently);
    TRecordingListener listener;
    character.AddListener(&listener, kChangeFieldValue);

    GetCharactersTypeGroup().CallAfterRead(character);

    EXPECT_TRUE(character.GetBool(502));
    EXPECT_EQ(character.GetInt(564), 0);
    EXPECT_EQ(character.GetInt(595), 100);
    EXPECT_EQ(character.GetInt(596), 100);
    EXPECT_EQ(character.GetInt(597), 0);
    EXPECT_EQ(character.GetInt(599), 0);
    EXPECT_EQ(character.GetInt(507), -1);
    EXPECT_EQ(character.GetInt(664), -1);
    EXPECT_EQ(character.GetInt(749), 100);
    EXPECT_TRUE(listener.calls.empty());
    character.RemoveListener(&listener);
}

TEST_F(CharacterTest, AddItemAppendsOnceAndNotifies)
{
    TTCharacter character(NewRecord(eCharacters));
    const std::vector<TOrvaneObject> items = NewItems(2);
    TRecordingListener listener;
    character.AddListener(&listener, kChangeFieldValue);

    // Adding the second item first shows that the list keeps the order of adding and not that of
    // the names.
    EXPECT_TRUE(character.AddItem(items[1], false));
    EXPECT_TRUE(character.AddItem(items[0], false));
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].fieldId, 663);

    // An item already carried and a null item are both refused, without a write and so without a
    // notification.
    EXPECT_FALSE(character.AddItem(items[1], true));
    EXPECT_FALSE(character.AddItem(TOrvaneObject(), false));
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(ItemNames(character), (std::vector<wxString>{"Item1", "Item0"}));
    character.RemoveListener(&listener);
}

TEST_F(CharacterTest, AddItemsSkipsCarriedAndRepeatedItems)
{
    TTCharacter character(NewRecord(eCharacters));
    const std::vector<TOrvaneObject> items = NewItems(3);
    character.AddItem(items[1], false);
    TObjectVector batch;
    // Item1 is carried already and Item2 comes twice, so only Item2 and Item0 are appended, in
    // batch order.
    for (int index : {2, 1, 0, 2}) {
        ObjectVectorAppendCopy(batch, items[static_cast<size_t>(index)]);
    }
    TRecordingListener listener;
    character.AddListener(&listener, kChangeFieldValue);

    character.AddItems(batch);
    EXPECT_EQ(ItemNames(character), (std::vector<wxString>{"Item1", "Item2", "Item0"}));
    // The list is written back also when nothing is new.
    character.AddItems(batch);
    // Each AddItems call notifies once, however many items it adds: two calls, two notifications.
    EXPECT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(ItemNames(character).size(), 3u);
    character.RemoveListener(&listener);
    // The batch owns the copies appended to it, so they must be released here.
    OwnedPointerVectorClear(batch);
}

TEST_F(CharacterTest, RemoveItemTakesOutOnlyCarriedItems)
{
    TTCharacter character(NewRecord(eCharacters));
    const std::vector<TOrvaneObject> items = NewItems(3);
    // With two slots and a step of 1, the third item is the first that does not fit and moves the
    // offset from 0 to 1.
    TOrvaneObject panel = NewPanel(character, 2, 1, 0);
    for (const TOrvaneObject& item : items) {
        character.AddItem(item, true);
    }
    ASSERT_EQ(panel.GetInt(609), 1);

    EXPECT_TRUE(character.RemoveItem(items[1]));
    EXPECT_FALSE(character.RemoveItem(items[1]));
    EXPECT_EQ(ItemNames(character), (std::vector<wxString>{"Item0", "Item2"}));
    // Removal leaves the offset alone, even though the two items left would fit into the two slots
    // from offset 0.
    EXPECT_EQ(panel.GetInt(609), 1);
    // Removing an item deletes no record.
    EXPECT_FALSE(items[1].IsNull());
}

// One scroll scenario: the number of items including the one added last, the panel's slots, its
// step and starting offset, and the offset expected after the last item is added.
struct TScrollCase
{
    int items;
    int slots;
    int32_t step;
    int32_t offset;
    int32_t expected;
};

class CharacterScrollTest : public CharacterTest, public testing::WithParamInterface<TScrollCase>
{
};

TEST_P(CharacterScrollTest, AddingWithScrollShowsTheNewItem)
{
    const TScrollCase& scroll = GetParam();
    TTCharacter character(NewRecord(eCharacters));
    TOrvaneObject panel = NewPanel(character, scroll.slots, scroll.step, scroll.offset);
    const std::vector<TOrvaneObject> items = NewItems(scroll.items);
    // All items but the last go in without scrolling, so the offset must still be the starting one
    // before the call under test. At least one item is needed, since back() is used below.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        character.AddItem(items[i], false);
    }
    ASSERT_EQ(panel.GetInt(609), scroll.offset);

    EXPECT_TRUE(character.AddItem(items.back(), true));
    EXPECT_EQ(panel.GetInt(609), scroll.expected);
}

// The offset grows by the step's size until the new item's index is below offset plus slots. With
// 12 items and 8 slots, index 11 needs an offset of at least 4, reached as 0, 2, 4. With 13 items
// and step -3, index 12 needs at least 5, so 0, 3, 6 ends at 6. In the last two cases one step
// from 1 would exceed the range, and the offset stops at INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterScrollTest,
                         testing::Values(TScrollCase{12, 8, 2, 0, 4},  // two steps of two
                                         TScrollCase{8, 8, 2, 0, 0},   // the item is in view
                                         TScrollCase{13, 8, -3, 0, 6}, // the step's size counts
                                         TScrollCase{12, 8, 0, 0, 0},  // no step, no scroll
                                         TScrollCase{12, 8, 5, 2, 7},  // from the offset on
                                         // Stored steps of any size scroll without overflow.
                                         TScrollCase{4, 2, INT32_MAX, 1, INT32_MAX},
                                         TScrollCase{4, 2, INT32_MIN, 1, INT32_MAX}));

TEST_F(CharacterTest, OnlyTheFirstPanelWithItemSlotsScrolls)
{
    TTCharacter character(NewRecord(eCharacters));
    // This panel has only a command button and is passed over although it comes first in the list.
    TOrvaneObject commands = NewPanel(character, 0, 1, 0);
    TOrvaneObject first = NewPanel(character, 1, 1, 0);
    TOrvaneObject second = NewPanel(character, 1, 1, 0);
    for (const TOrvaneObject& item : NewItems(3)) {
        character.AddItem(item, true);
    }
    EXPECT_EQ(commands.GetInt(609), 0);
    // Three items in one slot: the second item moves the offset to 1 and the third to 2.
    EXPECT_EQ(first.GetInt(609), 2);
    EXPECT_EQ(second.GetInt(609), 0);
}

TEST_F(CharacterTest, ListingShowsEveryCharacterByName)
{
    // Zed is created before Anna, so the expected order can only come from sorting by name. Zed
    // also gets no scene, which is listed as an empty name with id -1.
    TOrvaneObject zed = NewNamed(eCharacters, "Zed");
    TOrvaneObject anna = NewNamed(eCharacters, "Anna");
    TOrvaneObject hall = NewNamed(eScenes, "Hall");
    anna.SetLink(503, hall, false);
    anna.SetBool(502, true, kWriteSilently);
    anna.SetInt(595, 50, kWriteSilently);
    zed.SetInt(595, 100, kWriteSilently);

    // The listing appends: a line already in the list stays in front.
    TStringList lines{"earlier line"};
    ListCharacters(lines, *m_project);
    const TStringList expected{
        "earlier line",
        "All Characters:",
        wxString::Format("Character: \"Anna\" (Id: %d), Current Scene: \"Hall\" (Id: %d)",
                         anna.GetObjectLink().objectId, hall.GetObjectLink().objectId),
        "Active: True, Visibility: 50%",
        "",
        wxString::Format("Character: \"Zed\" (Id: %d), Current Scene: \"\" (Id: -1)",
                         zed.GetObjectLink().objectId),
        "Active: False, Visibility: 100%",
        "",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(CharacterTest, ListingOfAGameWithoutCharacters)
{
    TStringList lines;
    ListCharacters(lines, *m_project);
    // Without characters the heading is left out too, and the message is the only line.
    EXPECT_EQ(lines, TStringList{"This Game Has No Characters"});
}

} // namespace

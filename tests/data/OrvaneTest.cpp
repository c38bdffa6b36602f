/*
 * Exercises the project object in m_project from outside, through tables, links, records and the
 * link index. The tests build small trees of rooms, items and parts, change them through the
 * project, then check the handles, object counts and list contents that remain. Deletion and
 * duplication tests end with a consistency check of the link index, since both operations have to
 * keep it in step with the records' fields. The last index tests bypass the records and feed
 * entries straight in, to follow how the sorted head and the unsorted tail grow and shrink.
 */
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TestProject.h"
#include "data/DataGroup.h"
#include "data/Link.h"
#include "data/Table.h"
#include "data/ValueSlot.h"
#include "support/LogCapture.h"

using namespace test_schema;

namespace {

using OrvaneTest = TProjectTest;

// Id -1 is a valid answer here, as it belongs to the game table. A failed lookup by name or tag
// therefore returns -2, and callers have to test for that value rather than for a negative id.
TEST_F(OrvaneTest, TableNamesAndIdsTranslate)
{
    TLogCapture log;
    EXPECT_EQ(m_project->GetTableEName(-1, true), "eGame");
    EXPECT_EQ(m_project->GetTableSingularName(-1, true), "Game");
    EXPECT_EQ(m_project->GetTablePluralName(-1, true), "Game");
    EXPECT_EQ(m_project->GetTableEName(kItems, true), "eItems");
    EXPECT_EQ(m_project->GetTableSingularName(kItems, true), "Item");
    EXPECT_EQ(m_project->GetTablePluralName(kItems, true), "Items");
    // The six valid lookups above ran with the flag set, so a count of zero shows that the flag
    // alone logs nothing.
    EXPECT_EQ(log.Count(), 0u);
    // The same invalid id is asked twice. With false it returns the placeholder silently, with
    // true it returns the placeholder and warns. The id in the message is 4, so the valid tables
    // are 0 to 3.
    EXPECT_EQ(m_project->GetTableEName(kTableCount, false), "<invalid>");
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(m_project->GetTablePluralName(kTableCount, true), "<invalid>");
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Invalid identifier: 4"));

    EXPECT_EQ(m_project->GetTableIdByPlural("Game", true), -1);
    EXPECT_EQ(m_project->GetTableIdByPlural("Parts", true), kParts);
    // Lookup by plural name is case sensitive: "Game" gives -1 above, while "game" is unknown and
    // gives -2.
    EXPECT_EQ(m_project->GetTableIdByPlural("game", true), -2);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Invalid table name (plural): game"));
    EXPECT_EQ(m_project->GetTableIdByTag(kActiveTag, true), kActive);
    EXPECT_EQ(m_project->GetTableIdByTag(105, true), -2);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Invalid table description: 105"));
    EXPECT_EQ(m_project->GetObjectCount(kTableCount), -1);
    TObjectVector records;
    EXPECT_FALSE(m_project->GetTableObjects(-1, records, false));

    // kItems is taken, so the call has to fail as a whole. The two checks after the log message
    // show that neither the names of table 1 were overwritten nor the new plural was registered
    // for lookup.
    EXPECT_FALSE(
        m_project->AddTable(700, kItems, "eOther", "Other", "Others", &m_project->RoomGroup(), -1));
    EXPECT_TRUE(
        log.Contains(wxLOG_Error, "TOrvane::AddTable: table 'eOther' (id: 1) already exists"));
    EXPECT_EQ(m_project->GetTableEName(kItems, false), "eItems");
    EXPECT_EQ(m_project->GetTableIdByPlural("Others", false), -2);
}

TEST_F(OrvaneTest, ResolvingFindsTheGameRecordAndIgnoresInvalidTables)
{
    // The handle starts out on a room, so a resolve that returned true without writing to it would
    // fail the comparison with the game record.
    TOrvaneObject found = NewRoom("Hall");
    ASSERT_TRUE(m_project->ResolveLink(kGameObjectLink, found, true));
    EXPECT_TRUE(found.Equals(Game()));
    TLogCapture log;
    // Table 17 lies beyond the last table. Such a link fails without a log entry even though the
    // flag is set, and the handle is nulled instead of keeping the game record from the call
    // before.
    EXPECT_FALSE(m_project->ResolveLink(TObjectLink(0, 17), found, true));
    EXPECT_TRUE(found.IsNull());
    EXPECT_EQ(log.Count(), 0u);
    // Here the table exists but object 5 does not, and now the flag decides: false stays silent,
    // true adds one entry. The counts are cumulative, so the final 1 belongs to the last call
    // alone.
    EXPECT_FALSE(m_project->ResolveLink(TObjectLink(5, kRooms), found, false));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(m_project->ResolveLink(TObjectLink(5, kRooms), found, true));
    EXPECT_EQ(log.Count(), 1u);
    // The out handle may name the link it is asked to resolve.
    TOrvaneObject room = NewRoom("Other");
    found = room;
    EXPECT_TRUE(m_project->ResolveLink(found.GetObjectLink(), found, true));
    EXPECT_TRUE(found.Equals(room));
}

// The tree to delete has eight records: the room, three items, one part under each item, and a
// core part under the first. Another room and its item stay outside, with plain links into the
// tree, so the test can tell owned records from merely linked ones.
TEST_F(OrvaneTest, DeletingARecordTakesItsChildTreeAndEveryLinkToIt)
{
    TOrvaneObject room = NewRoom("Hall");
    std::vector<TOrvaneObject> items;
    std::vector<TOrvaneObject> parts;
    for (int i = 0; i < 3; ++i) {
        items.push_back(NewItem(room, wxString::Format("item %d", i)));
        parts.push_back(NewPart(items.back(), "part"));
    }
    TOrvaneObject core;
    // The core hangs on a single link field while the other parts sit in a list, so the deletion
    // has to follow child links of both shapes.
    m_project->CreateObject(core, kParts, items[0], kItemCore);
    TOrvaneObject other = NewRoom("Other");
    TOrvaneObject keeper = NewItem(other, "Keeper");
    // Plain links into the tree, a repeated one in one list among them, and one out of it.
    other.SetLink(kRoomFavourite, items[1], false);
    other.SetLink(kRoomVisits, room, false);
    other.SetLink(kRoomVisits, parts[2], false);
    other.SetLink(kRoomVisits, keeper, false);
    other.SetLink(kRoomVisits, room, false);
    Game().SetLink(kGameHero, room, false);
    items[2].SetLink(kItemFriends, keeper, false);
    keeper.SetLink(kItemFriends, core, false);
    // Checked before the deletion too, so that a failure of the same check at the end points to
    // the deletion and not to the setup.
    ExpectLinkIndexConsistent();

    EXPECT_TRUE(m_project->DeleteObject(room));
    EXPECT_TRUE(room.IsNull());
    // These handles are the test's own copies, and nobody resets them. They turn null because
    // deleting a record reaches the handles that refer to it, also for records deeper in the tree.
    for (const TOrvaneObject& handle : items) {
        EXPECT_TRUE(handle.IsNull());
    }
    for (const TOrvaneObject& handle : parts) {
        EXPECT_TRUE(handle.IsNull());
    }
    EXPECT_TRUE(core.IsNull());
    EXPECT_EQ(m_project->GetObjectCount(kRooms), 1);
    EXPECT_EQ(m_project->GetObjectCount(kItems), 1);
    EXPECT_EQ(m_project->GetObjectCount(kParts), 0);
    EXPECT_TRUE(other.GetLink(kRoomFavourite).IsNull());
    TObjectVector visits;
    other.GetLinkList(kRoomVisits, 0, visits);
    // The list held room, part, keeper, room. Removing the links to deleted records has to take
    // both entries for the room, not just the first match, which leaves the keeper alone.
    ASSERT_EQ(other.GetListSize(kRoomVisits), 1);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_TRUE(visits[0]->Equals(keeper));
    // The vector holds pointers to handles that the caller has to release, so this comes after the
    // last use of visits[0].
    OwnedPointerVectorClear(visits);
    EXPECT_TRUE(Game().GetLink(kGameHero).IsNull());
    // The keeper's one friend was the core, two levels below the deleted room, so links to nested
    // records are dropped as well as links to the root.
    EXPECT_EQ(keeper.GetListSize(kItemFriends), 0);
    ExpectLinkIndexConsistent();
}

TEST_F(OrvaneTest, DeletingAChildGoesThroughItsParent)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    TOrvaneObject b = NewItem(room, "B");
    // Creating the records may have set the flag already. Clearing it here makes the later check
    // speak for the deletion alone.
    m_project->SetModified(false);
    EXPECT_TRUE(m_project->DeleteObject(a));
    EXPECT_TRUE(m_project->IsModified());
    EXPECT_TRUE(a.IsNull());
    TObjectVector remaining;
    room.GetLinkList(kRoomItems, 0, remaining);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_TRUE(remaining[0]->Equals(b));
    OwnedPointerVectorClear(remaining);
    // A null handle and the game record are both refused with false. The game record also has to
    // survive the attempt, as it is a fixed part of the project.
    EXPECT_FALSE(m_project->DeleteObject(TOrvaneObject()));
    EXPECT_FALSE(m_project->DeleteObject(Game()));
    EXPECT_FALSE(Game().IsNull());
    ExpectLinkIndexConsistent();
}

TEST_F(OrvaneTest, AChildLoopFromADamagedFileDoesNotHangTheDeletion)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    // The item claims the room as its child as well.
    item.GetDataGroup()->SetChildLink(kItemFriends, room.GetObjectLink(), false);
    // Walking down from the room reaches the item, whose child link leads back to the room. The
    // deletion has to notice records it is already handling, or it would never end.
    EXPECT_TRUE(m_project->DeleteObject(room));
    EXPECT_TRUE(room.IsNull());
    EXPECT_TRUE(item.IsNull());
    ExpectLinkIndexConsistent();
}

// Each case starts from one room, one item and one part, so a correct copy leaves exactly two of
// each. A record copied a second time would show as a count of three, and an unnoticed loop would
// not end.
TEST_F(OrvaneTest, DuplicatingCopiesEveryRecordOfAChildLoopOrSharedChildOnce)
{
    // A room holding an item holding a part, with child links that a damaged file may add, and
    // the parent the duplicate goes under: duplicating into the tree itself makes a loop too.
    struct TTree
    {
        TOrvaneObject room;
        TOrvaneObject item;
        TOrvaneObject part;
    };
    struct TCase
    {
        const char* what;
        // Runs on the finished tree, before the log capture starts, so messages from building or
        // damaging the tree don't enter the warning count.
        std::function<void(TTree&)> damage;
        // True puts the copy under the tree's own item, false passes a null parent and leaves the
        // copy without one.
        bool underTheItem;
        // The number of log entries expected from the duplication. A repeated child gives one,
        // while copying into the source tree is legitimate and gives none.
        size_t warnings;
    };
    const TCase cases[] = {
        {"a record is its own child",
         [](TTree& tree) {
             tree.item.GetDataGroup()->SetChildLink(kItemFriends, tree.item.GetObjectLink(), false);
         },
         false, 1},
        {"a part holds the room as its child",
         [](TTree& tree) {
             tree.part.GetDataGroup()->SetChildLink(kPartTarget, tree.room.GetObjectLink(), false);
         },
         false, 1},
        {"the item holds its part twice",
         [](TTree& tree) {
             tree.item.GetDataGroup()->SetChildLink(kItemFriends, tree.part.GetObjectLink(), false);
         },
         false, 1},
        {"the copy goes into the room's own item", [](TTree&) {}, true, 0},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Empties the project between cases, since the counts of two below hold only if nothing is
        // left from the case before.
        m_project->ClearAll();
        TTree tree;
        tree.room = NewRoom("Hall");
        tree.item = NewItem(tree.room, "Box");
        tree.part = NewPart(tree.item, "Bolt");
        test.damage(tree);
        TLogCapture log;

        TOrvaneObject copy;
        m_project->DuplicateObject(copy, tree.room, test.underTheItem ? tree.item : TOrvaneObject(),
                                   kItemFriends);

        ASSERT_FALSE(copy.IsNull());
        EXPECT_EQ(m_project->GetObjectCount(kRooms), 2);
        EXPECT_EQ(m_project->GetObjectCount(kItems), 2);
        EXPECT_EQ(m_project->GetObjectCount(kParts), 2);
        EXPECT_EQ(log.Count(), test.warnings);
        if (test.warnings > 0) {
            EXPECT_TRUE(
                log.ContainsPart(wxLOG_Warning, "is reached again through the child links"));
        }
        TObjectVector items;
        copy.GetLinkList(kRoomItems, 0, items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0]->GetName(), "Box");
        // The copied room must hold a copied item of the same name. Finding the original here
        // would mean that a child link was carried over unchanged, giving one item two owners.
        EXPECT_FALSE(items[0]->Equals(tree.item));
        // The part stays in the ordinary parts list once, also in the case where the item names it
        // through a second child field.
        EXPECT_EQ(items[0]->GetListSize(kItemParts), 1);
        OwnedPointerVectorClear(items);
        ExpectLinkIndexConsistent();
    }
}

// Follows the difference between the two link kinds: a child link in the copy leads to a new
// record, a plain link still leads to the same target as in the source.
TEST_F(OrvaneTest, DuplicatingCopiesTheTreeWithItsValuesAndPlainLinks)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject target = NewRoom("Target");
    TOrvaneObject item = NewItem(room, "Box");
    item.SetInt(kItemWeight, 31, kWriteAlways);
    item.SetLink(kItemHome, target, false);
    TOrvaneObject first = NewPart(item, "First");
    TOrvaneObject second = NewPart(item, "Second");
    // The indexes run against the order of creation. The copied list still has First with 4 before
    // Second with 2, which shows that list order and sort index are carried over independently.
    first.SetSortIndex(4);
    second.SetSortIndex(2);
    second.SetLink(kPartTarget, target, false);
    TOrvaneObject core;
    m_project->CreateObject(core, kParts, item, kItemCore);
    core.SetName("Core");

    TOrvaneObject copy;
    m_project->DuplicateObject(copy, item, room, kRoomItems);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_FALSE(copy.Equals(item));
    EXPECT_EQ(copy.GetName(), "Box");
    EXPECT_EQ(copy.GetInt(kItemWeight), 31);
    EXPECT_TRUE(copy.GetLink(kItemHome).Equals(target));
    EXPECT_EQ(copy.GetSortIndex(), 1); // a fresh sort index among the room's items
    EXPECT_TRUE(copy.GetParent().Equals(room));

    TObjectVector parts;
    copy.GetLinkList(kItemParts, 0, parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->GetName(), "First");
    EXPECT_EQ(parts[0]->GetSortIndex(), 4);
    EXPECT_EQ(parts[1]->GetName(), "Second");
    EXPECT_EQ(parts[1]->GetSortIndex(), 2);
    EXPECT_FALSE(parts[0]->Equals(first));
    EXPECT_TRUE(parts[1]->GetLink(kPartTarget).Equals(target));
    EXPECT_TRUE(parts[1]->GetParent().Equals(copy));
    OwnedPointerVectorClear(parts);
    TOrvaneObject copiedCore = copy.GetLink(kItemCore);
    EXPECT_EQ(copiedCore.GetName(), "Core");
    EXPECT_FALSE(copiedCore.Equals(core));
    // The item owned First, Second and the core. Three originals and three copies make six.
    EXPECT_EQ(m_project->GetObjectCount(kParts), 6);
    ExpectLinkIndexConsistent();

    // The out handle may be the source itself.
    TOrvaneObject reused(second);
    // The source handle is also the one that receives the result, so the source has to be taken
    // from it before it is overwritten. One more part makes seven.
    m_project->DuplicateObject(reused, reused, item, kItemParts);
    EXPECT_FALSE(reused.Equals(second));
    EXPECT_TRUE(reused.GetLink(kPartTarget).Equals(target));
    EXPECT_EQ(m_project->GetObjectCount(kParts), 7);
    // Likewise the parent.
    TOrvaneObject parentAndChild(room);
    m_project->CreateObject(parentAndChild, kItems, parentAndChild, kRoomItems);
    EXPECT_TRUE(parentAndChild.GetParent().Equals(room));
    ExpectLinkIndexConsistent();

    // A copy made under its own source is not copied again.
    TOrvaneObject nested;
    // The source is also the new parent, so the copy becomes a child of the record being copied.
    // One part is added, from seven to eight, and it keeps the source's sort index 4, where
    // DuplicateObject gave the item's copy a fresh one.
    m_project->DuplicateObjectTree(nested, first, first, kItemParts, true);
    EXPECT_EQ(m_project->GetObjectCount(kParts), 8);
    EXPECT_EQ(nested.GetSortIndex(), 4);
    ExpectLinkIndexConsistent();
}

TEST_F(OrvaneTest, MovesNeedAParentAndAKnownDirection)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    NewItem(room, "B");
    // A room has no parent whose list could be reordered, and 4 is no known direction. Both calls
    // return false before the flag is cleared, so they can't influence the check for a modified
    // project.
    EXPECT_FALSE(m_project->MoveObject(room, kMoveDown));
    EXPECT_FALSE(m_project->MoveObject(a, 4));
    m_project->SetModified(false);
    EXPECT_TRUE(m_project->MoveObject(a, kMoveDown));
    EXPECT_TRUE(m_project->IsModified());
    EXPECT_EQ(a.GetSortIndex(), 1);
}

TEST_F(OrvaneTest, SortedAddsKeepOneEntryAndAppendsWaitForTheSort)
{
    // No records with these ids are created: the index stores bare link pairs and accepts them
    // without looking the records up.
    const TObjectLink referrer(1, kRooms);
    const TObjectLink target(2, kItems);
    m_project->AddLinkIndexEntry(referrer, target, kRoomVisits, true);
    m_project->AddLinkIndexEntry(referrer, target, kRoomVisits, true);
    EXPECT_EQ(m_project->GetLinkIndex().Size(), 1u);
    // Passing false appends without a search for duplicates, so the equal entry is stored twice
    // and only the first one counts as the sorted head, of length 1.
    m_project->AddLinkIndexEntry(referrer, target, kRoomVisits, false);
    EXPECT_EQ(m_project->GetLinkIndex().Size(), 2u);
    EXPECT_EQ(m_project->GetLinkIndex().GetSortedPartLength(), 1);
    // Sorting also merges equal entries, from two down to one. A length of -1 then says that the
    // whole index is sorted, in contrast to a number, which marks where the unsorted tail begins.
    m_project->SortLinks();
    EXPECT_EQ(m_project->GetLinkIndex().Size(), 1u);
    EXPECT_EQ(m_project->GetLinkIndex().GetSortedPartLength(), -1);
    // A removal drops the copies the reader appended as well.
    m_project->AddLinkIndexEntry(referrer, target, kRoomVisits, false);
    m_project->AddLinkIndexEntry(referrer, target, kRoomVisits, false);
    // At this point three equal entries exist, one sorted and two appended. One call removes them
    // all, and the empty index counts as fully sorted.
    EXPECT_TRUE(m_project->RemoveLinkIndexEntry(referrer, target, kRoomVisits));
    EXPECT_EQ(m_project->GetLinkIndex().Size(), 0u);
    EXPECT_EQ(m_project->GetLinkIndex().GetSortedPartLength(), -1);
}

// Follows one index through a mixed state: ten sorted entries and three appended ones, then
// removals from either part, until a query forces the sort.
TEST_F(OrvaneTest, TheSortedHeadShrinksWithRemovalsUntilTheNextSort)
{
    auto entry = [](int32_t referrer, int32_t target) {
        return TLinkIndexEntry{TObjectLink(referrer, kRooms), TObjectLink(target, kItems),
                               kRoomVisits};
    };
    for (int32_t i = 10; i < 20; ++i) {
        m_project->AddLinkIndexEntry(entry(i, i).first, entry(i, i).second, kRoomVisits, true);
    }
    // Three appended entries that belong in front of the sorted ten.
    for (int32_t i = 3; i > 0; --i) {
        m_project->AddLinkIndexEntry(entry(i, i).first, entry(i, i).second, kRoomVisits, false);
    }
    const TLinkIndex& index = m_project->GetLinkIndex();
    ASSERT_EQ(index.Size(), 13u);
    EXPECT_EQ(index.GetSortedPartLength(), 10);

    // Entry 15 lies in the head, so the removal shortens the head from ten to nine. Without that
    // step the first tail entry would be taken for a sorted one and searches could miss entries.
    EXPECT_TRUE(
        m_project->RemoveLinkIndexEntry(entry(15, 15).first, entry(15, 15).second, kRoomVisits));
    EXPECT_EQ(index.Size(), 12u);
    EXPECT_EQ(index.GetSortedPartLength(), 9);
    // A sorted add while the tail is unsorted joins the tail; an entry of the tail is still found.
    m_project->AddLinkIndexEntry(entry(0, 0).first, entry(0, 0).second, kRoomVisits, true);
    // Entry 12 is already in the head and is not stored again. Of the two adds just entry 0
    // counts, so the size goes from 12 to 13.
    m_project->AddLinkIndexEntry(entry(12, 12).first, entry(12, 12).second, kRoomVisits, true);
    EXPECT_EQ(index.Size(), 13u);
    EXPECT_EQ(index.Entries().back(), entry(0, 0));
    EXPECT_TRUE(
        m_project->RemoveLinkIndexEntry(entry(2, 2).first, entry(2, 2).second, kRoomVisits));
    // Entry 2 came from the tail, so the head keeps its nine entries.
    EXPECT_EQ(index.GetSortedPartLength(), 9);
    EXPECT_FALSE(
        m_project->RemoveLinkIndexEntry(entry(15, 15).first, entry(15, 15).second, kRoomVisits));

    // Collecting referrers sees the tail too.
    std::vector<TLinkIndexEntry> found;
    // The query sorts first, hence the -1 below. The size of 12 is made up of the nine head
    // entries and 0, 1 and 3 from the tail, so the sort lost nothing.
    m_project->CollectReferrers(entry(0, 3).second, found);
    EXPECT_EQ(found, (std::vector<TLinkIndexEntry>{entry(3, 3)}));
    EXPECT_EQ(index.GetSortedPartLength(), -1);
    EXPECT_EQ(index.Size(), 12u);
    EXPECT_TRUE(std::is_sorted(
        index.Entries().begin(), index.Entries().end(),
        [](const auto& a, const auto& b) { return TLinkIndexEntry::Compare(a, b) < 0; }));
}

TEST_F(OrvaneTest, ClearAllEmptiesTablesAndResetsTheGameRecord)
{
    TOrvaneObject room = NewRoom("Hall");
    NewItem(room, "Box");
    TOrvaneObject game = Game();
    game.SetName("My game");
    game.SetInt(kGameScore, 77, kWriteAlways);
    game.SetLink(kGameHero, room, false);
    TRecordingListener listener;
    // Registered before the clearing, to show that neither the reset of the fields nor a later
    // change reaches the listener.
    game.AddListener(&listener, kChangeFieldValue);
    // The pending entries are a separate list that ClearAll leaves alone, as the size of 1 checked
    // below shows.
    m_project->GetPendingParentEntries().push_back(
        TLinkIndexEntry{TObjectLink(0, kRooms), TObjectLink(0, kItems), kRoomItems});

    m_project->ClearAll();

    EXPECT_TRUE(room.IsNull());
    for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
        EXPECT_EQ(m_project->GetObjectCount(tableId), 0);
    }
    // The room's handle turns null, but the game record is reset in place: its handle stays usable
    // and its fields return to their defaults.
    EXPECT_FALSE(game.IsNull());
    EXPECT_EQ(game.GetName(), "Unnamed");
    EXPECT_EQ(game.GetInt(kGameScore), -1);
    EXPECT_TRUE(game.GetLink(kGameHero).IsNull());
    EXPECT_EQ(m_project->GetLinkIndex().Size(), 0u);
    EXPECT_EQ(m_project->GetPendingParentEntries().size(), 1u);
    EXPECT_FALSE(m_project->IsClearing());
    game.SetInt(kGameScore, 1, kWriteAlways);
    EXPECT_TRUE(listener.calls.empty());
    // Object ids start again at 0 in an emptied table, so an id noted before the clearing may
    // later name a different record.
    EXPECT_EQ(NewRoom("Again").GetObjectLink().objectId, 0);

    EXPECT_TRUE(m_project->Reset());
    EXPECT_FALSE(m_project->IsModified());
    EXPECT_TRUE(m_project->FixUpAfterLoad());
}

} // namespace

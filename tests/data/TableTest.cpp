/*
 * Drives tables through a small test project and checks their bookkeeping: object ids, sort
 * indices, the name list, the link index and the written output. Records arrive in two ways. New
 * ones go through the project and receive the next id; read ones are appended first and get their
 * id afterwards, so a table can be out of order or hold repeated ids until EnsureIdOrder repairs
 * it. A TOrvaneObject acts as a handle that turns null once its record is removed. Several
 * failures are judged by their log messages as well as by their results.
 */
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingWriter.h"
#include "TestProject.h"
#include "data/DataGroup.h"
#include "data/Table.h"
#include "support/LogCapture.h"

using namespace test_schema;

namespace {

class TableTest : public TProjectTest
{
protected:
    // The id has to belong to one of the project's tables, because the pointer is dereferenced
    // without a look at GetTable's result.
    TTable& Table(int32_t tableId)
    {
        TTable* table = nullptr;
        m_project->GetTable(tableId, table);
        return *table;
    }

    // Keeps the order in which the table stores its records, which is what the ordering tests
    // compare.
    std::vector<int32_t> Ids(int32_t tableId)
    {
        std::vector<int32_t> ids;
        for (const TOrvaneObject* record : Table(tableId).GetRecords()) {
            ids.push_back(record->GetObjectLink().objectId);
        }
        return ids;
    }

    // What the reader does for one record element.
    TOrvaneObject* ReadRecord(int32_t tableId, int32_t objectId, const wxString& name)
    {
        TOrvaneObject* record = Table(tableId).AppendNewObject();
        record->GetDataGroup()->SetIdentity(objectId, objectId, -1, name);
        // Moves the id counter past the id just read, so that a room created after id 41 gets 42
        // and not an id already in use.
        Table(tableId).NoteObjectId(objectId);
        return record;
    }
};

TEST_F(TableTest, ObjectIdsGrowFromZeroAndRestartAfterClearing)
{
    EXPECT_EQ(NewRoom("a").GetObjectLink(), TObjectLink(0, kRooms));
    EXPECT_EQ(NewRoom("b").GetObjectLink(), TObjectLink(1, kRooms));
    ReadRecord(kRooms, 41, "read");
    EXPECT_EQ(NewRoom("c").GetObjectLink().objectId, 42);
    // Noting an id below the highest one must not turn the counter back.
    Table(kRooms).NoteObjectId(7);
    EXPECT_EQ(NewRoom("d").GetObjectLink().objectId, 43);
    EXPECT_EQ(Ids(kRooms), (std::vector<int32_t>{0, 1, 41, 42, 43}));

    Table(kRooms).Clear();
    EXPECT_EQ(Table(kRooms).ObjectCount(), 0);
    EXPECT_EQ(NewRoom("e").GetObjectLink().objectId, 0);
    EXPECT_EQ(NewRoom("e").GetInt(kRoomLevel), 1); // the defaults ran
}

TEST_F(TableTest, TheLargestObjectIdIsTheLastOneGivenOut)
{
    // The ids read, the next free id after them and the ids that new records can still take.
    struct TCase
    {
        std::vector<int32_t> readIds;
        int32_t nextFreeId;
        std::vector<int32_t> createdIds;
    };
    const TCase cases[] = {
        {{INT32_MAX}, INT32_MAX, {}},
        {{4, INT32_MAX, 9}, INT32_MAX, {}},
        {{INT32_MAX - 1}, INT32_MAX, {INT32_MAX}},
        {{INT32_MAX - 2, 3}, INT32_MAX - 1, {INT32_MAX - 1, INT32_MAX}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.readIds));
        m_project->ClearAll();
        for (int32_t id : test.readIds) {
            ReadRecord(kRooms, id, "read");
        }
        // The counter stops at INT32_MAX instead of running over, so this value alone does not
        // tell whether that last id is still free: after reading INT32_MAX - 1 it is, after
        // reading INT32_MAX it is not.
        EXPECT_EQ(Table(kRooms).GetNextFreeObjectId(), test.nextFreeId);
        // Puts records read out of order, such as 4, INT32_MAX, 9, into id order before the log is
        // captured, so that a warning about it cannot disturb the count of 2 below.
        Table(kRooms).EnsureIdOrder();
        std::vector<int32_t> expected = test.readIds;
        std::sort(expected.begin(), expected.end());
        for (int32_t id : test.createdIds) {
            EXPECT_EQ(NewRoom("new").GetObjectLink().objectId, id);
            expected.push_back(id);
        }
        EXPECT_EQ(Table(kRooms).GetNextFreeObjectId(), INT32_MAX);

        TLogCapture log;
        EXPECT_TRUE(NewRoom("refused").IsNull());
        // Noting the last id again must neither overflow the counter nor free an id.
        Table(kRooms).NoteObjectId(INT32_MAX);
        EXPECT_EQ(Table(kRooms).GetNextFreeObjectId(), INT32_MAX);
        EXPECT_TRUE(NewRoom("refused").IsNull());
        EXPECT_EQ(Ids(kRooms), expected);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.Contains(wxLOG_Error, "Table T601 (id: 601) has no free object id left; "
                                              "no record was created."));
    }
}

TEST_F(TableTest, WithNoIdLeftDuplicatesLackTheTablesRecordsAndActiveRecordsAreNull)
{
    TOrvaneObject room = NewRoom("Hall");
    NewItem(room, "Box");
    // Using up the last id of the items and active tables leaves rooms as the only one of the
    // three that can still grow.
    ReadRecord(kItems, INT32_MAX, "last");
    ReadRecord(kActive, INT32_MAX, "last");
    TLogCapture log;

    TOrvaneObject copy;
    m_project->DuplicateObject(copy, room, TOrvaneObject(), -1);
    ASSERT_FALSE(copy.IsNull());
    EXPECT_EQ(copy.GetListSize(kRoomItems), 0);
    // Starts as a valid handle, to show that a failed creation sets it to null.
    TOrvaneObject active = NewRoom("kept");
    m_project->CreateSaveGameObject(active, kActive, room);
    EXPECT_TRUE(active.IsNull());
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "Table T602 (id: 602) has no free object id left"));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "Table T604 (id: 604) has no free object id left"));
    ExpectLinkIndexConsistent();
}

TEST_F(TableTest, NewRecordsTakeTheNextSortIndexAmongTheirSiblings)
{
    TOrvaneObject room = NewRoom("Hall");
    // A record without a parent takes its own object id as sort index.
    EXPECT_EQ(room.GetSortIndex(), room.GetObjectLink().objectId);
    NewRoom("Second");
    TOrvaneObject top = NewRoom("Third");
    EXPECT_EQ(top.GetSortIndex(), 2);

    EXPECT_EQ(NewItem(top, "first").GetSortIndex(), 0);
    NewItem(room, "a").SetSortIndex(3);
    NewItem(room, "b").SetSortIndex(7);
    // The next index is the highest sibling's plus one, 7 + 1 = 8; the gaps below it are not
    // filled.
    EXPECT_EQ(NewItem(room, "c").GetSortIndex(), 8);
    TOrvaneObject core;
    // kItemCore is a single link and not a list, so there are no siblings to count and the object
    // id is used, as for a room.
    m_project->CreateObject(core, kParts, NewItem(room, "d"), kItemCore);
    EXPECT_EQ(core.GetSortIndex(), core.GetObjectLink().objectId);
}

TEST_F(TableTest, SearchByNameBuildsItsListAndMergesNewRecords)
{
    TTable& rooms = Table(kRooms);
    TOrvaneObject found;
    // Even a failed search in an empty table builds the name list, so the rooms created next have
    // to be merged in by later searches.
    EXPECT_FALSE(rooms.GetObjectByName("Hall", found));
    EXPECT_TRUE(rooms.IsNameListBuilt());

    TOrvaneObject hall = NewRoom("Hall");
    for (const char* name : {"Cellar", "Attic", "Study", "Hall", "Kitchen"}) {
        NewRoom(name);
    }
    ASSERT_TRUE(rooms.GetObjectByName("Hall", found));
    // Two rooms are called Hall by now and either would be a correct result, so only the name is
    // checked.
    EXPECT_EQ(found.GetName(), "Hall");
    for (const char* name : {"Attic", "Cellar", "Kitchen", "Study"}) {
        EXPECT_TRUE(rooms.GetObjectByName(name, found)) << name;
        EXPECT_EQ(found.GetName(), name);
    }
    EXPECT_FALSE(rooms.GetObjectByName("hall", found));

    // Renaming a pending record leaves the name list alone; the next search places it.
    TOrvaneObject pending = NewRoom("Pantry");
    EXPECT_TRUE(pending.SetName("Larder"));
    EXPECT_TRUE(rooms.GetObjectByName("Larder", found));
    EXPECT_TRUE(found.Equals(pending));
    EXPECT_FALSE(rooms.GetObjectByName("Pantry", found));

    // Renaming a listed record moves it.
    EXPECT_TRUE(hall.SetName("Ballroom"));
    EXPECT_TRUE(rooms.GetObjectByName("Ballroom", found));
    EXPECT_TRUE(found.Equals(hall));
    EXPECT_TRUE(rooms.GetObjectByName("Hall", found)); // the second Hall
    EXPECT_FALSE(found.Equals(hall));
    // Clears the flag first, so the next lines show that setting the same name again reports false
    // and leaves the project unmodified.
    m_project->SetModified(false);
    EXPECT_FALSE(hall.SetName("Ballroom"));
    EXPECT_FALSE(m_project->IsModified());
}

TEST_F(TableTest, MovesChangeOnlySortIndices)
{
    TOrvaneObject room = NewRoom("Hall");
    std::vector<TOrvaneObject> items;
    for (int32_t i = 0; i < 4; ++i) {
        items.push_back(NewItem(room, wxString::Format("item %d", i)));
        items.back().SetSortIndex(i + 1);
    }
    // Lists the sort index of each item by its creation position: {2, 3, 4, 1} means that the item
    // made last now comes first.
    auto sortIndices = [&] {
        std::vector<int32_t> indices;
        for (const TOrvaneObject& item : items) {
            indices.push_back(item.GetSortIndex());
        }
        return indices;
    };

    // Takes index 1 at the front and pushes the other three back by one, from {1, 2, 3, 4} to {2,
    // 3, 4, 1}.
    EXPECT_TRUE(items[3].Move(kMoveFirst));
    EXPECT_EQ(sortIndices(), (std::vector<int32_t>{2, 3, 4, 1}));
    EXPECT_FALSE(items[3].Move(kMoveUp));
    EXPECT_FALSE(items[3].Move(kMoveFirst));
    EXPECT_FALSE(items[2].Move(kMoveDown));
    // Items 0 and 1 swap their indices 2 and 3; the other two keep theirs.
    EXPECT_TRUE(items[0].Move(kMoveDown));
    EXPECT_EQ(sortIndices(), (std::vector<int32_t>{3, 2, 4, 1}));
    EXPECT_TRUE(items[3].Move(kMoveLast));
    EXPECT_EQ(sortIndices(), (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_TRUE(items[0].Move(kMoveUp));
    EXPECT_EQ(sortIndices(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(items[0].Move(4));
    EXPECT_FALSE(room.Move(kMoveDown)); // no parent
    // The parent's list keeps its stored order.
    TObjectVector stored;
    // Fills the vector with objects that the caller owns, hence the clearing call after the loop.
    room.GetLinkList(kRoomItems, 0, stored);
    for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_TRUE(stored[i]->Equals(items[i]));
    }
    OwnedPointerVectorClear(stored);
}

TEST_F(TableTest, RemovingARecordOfAnotherTableLeavesTheNameListIntact)
{
    TOrvaneObject a = NewRoom("A");
    NewRoom("B");
    TOrvaneObject found;
    ASSERT_TRUE(Table(kRooms).GetObjectByName("A", found));
    TOrvaneObject stranger = NewItem(NewRoom("C"), "A");
    // Gives the item an id that no room has but the name of a listed room, so a removal that went
    // by name alone would drop the wrong entry.
    stranger.GetDataGroup()->SetIdentity(77, 0, -1, "A");

    EXPECT_FALSE(Table(kRooms).RemoveObject(stranger));
    EXPECT_TRUE(Table(kRooms).GetObjectByName("A", found));
    EXPECT_TRUE(found.Equals(a));

    TOrvaneObject handle(a);
    EXPECT_TRUE(Table(kRooms).RemoveObject(handle));
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(a.IsNull());
    EXPECT_FALSE(Table(kRooms).GetObjectByName("A", found));
    EXPECT_TRUE(Table(kRooms).GetObjectByName("B", found));
}

TEST_F(TableTest, EnsureIdOrderLeavesWellFormedTablesAlone)
{
    ReadRecord(kRooms, 2, "two");
    ReadRecord(kRooms, 5, "five");
    TLogCapture log;
    // Gaps between ids are fine; it is a wrong order or a repeated id that needs repair.
    EXPECT_TRUE(Table(kRooms).EnsureIdOrder());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(Ids(kRooms), (std::vector<int32_t>{2, 5}));
}

TEST_F(TableTest, EnsureIdOrderSortsAndDropsRepeatedIds)
{
    TOrvaneObject target = NewItem(NewRoom("Target room"), "Target");
    // Read order 9, 3, 7, 3, 1: both records with id 3 hold plain links, and only the first
    // one's may survive, in the records and in the link index.
    const int32_t readIds[] = {9, 3, 7, 3, 1};
    const int32_t visited[] = {9, 1, 7, 9, 1};
    TOrvaneObject secondThree;
    for (size_t i = 0; i < 5; ++i) {
        TOrvaneObject* record =
            ReadRecord(kRooms, readIds[i], wxString::Format("room %d", readIds[i]));
        // The second record with id 3 gets no favourite, so the favourite found on id 3 at the end
        // proves that the first one was kept.
        if (i != 3) {
            record->GetDataGroup()->SetPlainLink(kRoomFavourite, target.GetObjectLink(), false);
        }
        record->GetDataGroup()->SetPlainLink(kRoomVisits, TObjectLink(visited[i], kRooms), false);
        if (i == 3) {
            secondThree = *record;
        }
    }
    TOrvaneObject found;
    // Builds the name list before the repair, so that the search for room 7 afterwards tests a
    // list that lived through it.
    Table(kRooms).GetObjectByName("room 9", found);
    TLogCapture log;

    EXPECT_FALSE(Table(kRooms).EnsureIdOrder());

    EXPECT_EQ(Ids(kRooms), (std::vector<int32_t>{0, 1, 3, 7, 9}));
    EXPECT_TRUE(secondThree.IsNull());
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "were not in object id order"));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "holds object id 3 more than once"));
    TOrvaneObject three;
    ASSERT_TRUE(m_project->ResolveLink(TObjectLink(3, kRooms), three, true));
    EXPECT_TRUE(three.GetLink(kRoomFavourite).Equals(target));
    EXPECT_TRUE(Table(kRooms).GetObjectByName("room 7", found));
    // The index must lose the link from 3 to 9 of the dropped record and keep the one from 3 to 1.
    ExpectLinkIndexConsistent();
}

TEST_F(TableTest, WriteSkipsTransientRecordsAndTablesTheFileDoesNotStore)
{
    TOrvaneObject kept = NewRoom("Kept");
    TOrvaneObject skipped = NewRoom("Skipped");
    skipped.SetTransient(true);
    EXPECT_TRUE(skipped.IsTransient());
    Table(kRooms).SetExtraAttribute(5);
    m_project->RoomGroup().CollectFields(false, false, true);

    TRecordingWriter writer;
    writer.SetVersions(kCurrentVersion, kCurrentVersion);
    EXPECT_TRUE(Table(kRooms).Write(writer));
    const std::vector<std::string>& lines = writer.Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "start T601");
    // T18 is 2 although the transient room is left out of the records that follow. T52 on the next
    // line holds the extra attribute set above.
    EXPECT_EQ(lines[1], "attr T18 int=2");
    EXPECT_EQ(lines[2], "attr T52 int=5");
    EXPECT_EQ(lines[3], "attr T19 int=0");
    EXPECT_EQ(lines[4], "close children=1");
    EXPECT_EQ(lines[5], "start T611");
    EXPECT_EQ(lines[6], "attr T12 string=Kept");
    EXPECT_EQ(lines.back(), "end T601");
    EXPECT_EQ(writer.Text().find("Skipped"), std::string::npos);

    // An empty table is still written; a savegame-only table is not part of a project file.
    writer.Clear();
    Table(kItems).Write(writer);
    EXPECT_EQ(writer.Lines(),
              (std::vector<std::string>{"start T602", "attr T18 int=0", "attr T52 int=-1",
                                        "attr T19 int=1", "close children=1", "end T602"}));
    writer.Clear();
    Table(kActive).Write(writer);
    EXPECT_TRUE(writer.Lines().empty());
    writer.SetSavegame(true);
    Table(kActive).Write(writer);
    EXPECT_FALSE(writer.Lines().empty());
}

TEST_F(TableTest, ActiveRecordsAreFoundByTheirDataRecord)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject active;
    m_project->CreateSaveGameObject(active, kActive, room);
    TOrvaneObject unlinked;
    m_project->CreateSaveGameObject(unlinked, kActive, TOrvaneObject());
    EXPECT_TRUE(unlinked.GetLink(kActiveData).IsNull());
    ExpectLinkIndexConsistent();

    TOrvaneObject found;
    // Finds the active record through its kActiveData link to the room; with no match, as for the
    // other room below, the handle is set to null.
    m_project->GetActiveObject(found, kActive, room);
    EXPECT_TRUE(found.Equals(active));
    m_project->GetActiveObject(found, kActive, NewRoom("Other"));
    EXPECT_TRUE(found.IsNull());

    TLogCapture log;
    // Rooms are registered without a data link field, so the lookup fails with a warning.
    EXPECT_FALSE(Table(kRooms).GetActiveObject(room.GetObjectLink(), found));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "TTable::GetActiveObject: table T601 (id: 601) does "
                                            "not store active objects"));

    // Active records live in savegames only and go when such tables are emptied.
    m_project->ClearSavegameOnlyTable(kRooms);
    m_project->ClearSavegameOnlyTable(kActive);
    EXPECT_TRUE(active.IsNull());
    EXPECT_FALSE(room.IsNull());
    ExpectLinkIndexConsistent();
}

TEST_F(TableTest, RecordsAreFoundByIdWithAndWithoutGapsBetweenIds)
{
    // Ids 0 to 4 without gaps, then 40, 41, 43 and 90 after gaps.
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        NewRoom(name);
    }
    for (const int32_t objectId : {40, 41, 43, 90}) {
        ReadRecord(kRooms, objectId, wxString::Format("read %d", objectId));
    }
    TOrvaneObject removed = NewRoom("removed");
    ASSERT_EQ(removed.GetObjectLink().objectId, 91);
    NewRoom("last");
    removed.Delete();
    ASSERT_EQ(Ids(kRooms), (std::vector<int32_t>{0, 1, 2, 3, 4, 40, 41, 43, 90, 92}));

    const std::vector<int32_t> ids = Ids(kRooms);
    for (size_t i = 0; i < ids.size(); ++i) {
        size_t position = 99;
        EXPECT_TRUE(Table(kRooms).FindObjectIndex(ids[i], position)) << ids[i];
        EXPECT_EQ(position, i) << ids[i];
        EXPECT_EQ(Table(kRooms).FindObject(TObjectLink(ids[i], kRooms)),
                  Table(kRooms).GetRecords()[i]);
        EXPECT_EQ(m_project->FindRecord(TObjectLink(ids[i], kRooms)),
                  Table(kRooms).GetRecords()[i]);
    }
    // Covers ids just outside the stored range, inside each gap and at the limits of the type. On
    // a miss the position keeps its 99.
    for (const int32_t missing : {-1, 5, 9, 42, 44, 89, 91, 93, INT32_MIN, INT32_MAX}) {
        size_t position = 99;
        EXPECT_FALSE(Table(kRooms).FindObjectIndex(missing, position)) << missing;
        EXPECT_EQ(position, 99u) << missing;
        EXPECT_EQ(m_project->FindRecord(TObjectLink(missing, kRooms)), nullptr) << missing;
    }
    size_t position = 99;
    EXPECT_FALSE(Table(kItems).FindObjectIndex(0, position));
    // An unknown table id gives null as well, while the game object is found by its own link
    // although it is in none of the tables.
    EXPECT_EQ(m_project->FindRecord(TObjectLink(0, 77)), nullptr);
    EXPECT_EQ(m_project->FindRecord(kGameObjectLink), Game().Resolve());
}

TEST_F(TableTest, ResolvingAMissingRecordWarnsUnlessQuiet)
{
    NewRoom("Hall");
    TOrvaneObject found = NewRoom("Kept");
    TLogCapture log;
    EXPECT_FALSE(Table(kRooms).ResolveLink(TObjectLink(12, kRooms), found, true));
    EXPECT_EQ(log.Count(), 0u);
    // A failed lookup leaves the caller's handle as it was.
    EXPECT_EQ(found.GetName(), "Kept");
    EXPECT_FALSE(Table(kRooms).ResolveLink(TObjectLink(12, kRooms), found, false));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Error: can't find object 12 in table T601"));
    EXPECT_TRUE(m_project->ResolveLink(TObjectLink(0, kRooms), found, true));
    EXPECT_EQ(found.GetName(), "Hall");
}

} // namespace

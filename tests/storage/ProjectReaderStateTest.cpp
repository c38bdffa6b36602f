// The reader's state machine: value shapes, links, the game record, record order and the
// in-place updates of savegames.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ProjectReaderFixture.h"
#include "data/DataGroup.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/ValueSlot.h"
#include "storage/ProjectFileReader.h"
#include "support/LogCapture.h"

using namespace test_schema;
using namespace reader_test;

namespace {

// wxWidgets gives the more severe levels smaller numbers, so this counts errors along with
// warnings and leaves out mere messages.
size_t CountAtLeastWarning(const TLogCapture& log)
{
    size_t count = 0;
    for (const TLoggedMessage& message : log.Messages()) {
        count += message.level <= wxLOG_Warning ? 1 : 0;
    }
    return count;
}

} // namespace

// Tests that loop over cases put a new project into m_target each time, so that ids and index
// entries start afresh; a record handle taken before that belongs to the old project.
class ProjectReaderTest : public TProjectReaderFixture
{
protected:
    // The result of ResolveLink is dropped, so a caller unsure whether the record exists must ask
    // IsNull. TObjectLink takes the object id first, the reverse of the order here.
    TOrvaneObject Record(int32_t tableId, int32_t objectId)
    {
        TOrvaneObject record;
        Target().ResolveLink(TObjectLink(objectId, tableId), record, false);
        return record;
    }
    // A record without a parent is made with an empty parent and field -1. The documents count on
    // ids being given out from 0 in each table, so the order of these calls must match the T13
    // values in the text.
    TOrvaneObject NewRecord(int32_t tableId, const TOrvaneObject& parent, int32_t parentField)
    {
        TOrvaneObject record;
        Target().CreateObject(record, tableId, parent, parentField);
        return record;
    }
    // T19 is the table id, 0 being kRooms. The records passed in are T611 elements with their
    // object id in T13.
    static std::string Rooms(const std::string& records)
    {
        return "<T601 T19=\"0\">" + records + "</T601>";
    }
    // Compares the index kept up to date by creates, links and loads with one computed afresh: an
    // entry left over from a replaced link, or a new one that was forgotten, makes the sets
    // differ.
    void ExpectIndexConsistent()
    {
        EXPECT_EQ(LinkIndexAsSet(Target()), RecomputeLinkIndex(Target()))
            << "index:    " << DescribeEntries(LinkIndexAsSet(Target()))
            << "\nexpected: " << DescribeEntries(RecomputeLinkIndex(Target()));
    }
};

// The far edge belongs to the rectangle, so an extent is far minus near plus 1. T4 and T6 give the
// first and third number of a TRect, T3 and T5 the second and fourth: T4=20 and T6=29 make 29 - 20
// + 1 = 10. Missing edges count as 0, which makes an extent of 1.
TEST_F(ProjectReaderTest, RectanglesHaveInclusiveEdges)
{
    struct TCase
    {
        const char* edges;
        TRect field; // a field that had (1, 1, 77, 88) before
        TRect item;
    };
    // In the wrapped case -2147483620 - 30 + 1 is -2147483649, which in 32 bits becomes INT32_MAX.
    // The negative case is 4 - 10 + 1 = -5 and 14 - 20 + 1 = -5.
    const TCase cases[] = {
        {"T3=\"10\" T4=\"20\" T5=\"19\" T6=\"29\"", {20, 10, 10, 10}, {20, 10, 10, 10}},
        {"T3=\"10\" T4=\"20\" T5=\"19\" T6=\"20\"", {20, 10, 1, 10}, {20, 10, 1, 10}},
        // The edges written for an empty or negative extent, and for one so wide that the far
        // edge wrapped: a savegame's field gets the extent that was written (whatever the record
        // held before the load), an item gets 0.
        {"T3=\"10\" T4=\"20\" T5=\"19\" T6=\"19\"", {20, 10, 0, 10}, {20, 10, 0, 10}},
        {"T3=\"10\" T4=\"20\" T5=\"9\" T6=\"29\"", {20, 10, 10, 0}, {20, 10, 10, 0}},
        {"T3=\"10\" T4=\"20\" T5=\"4\" T6=\"14\"", {20, 10, -5, -5}, {20, 10, 0, 0}},
        {"T3=\"10\" T4=\"30\" T5=\"19\" T6=\"-2147483620\"",
         {30, 10, INT32_MAX, 10},
         {30, 10, 0, 10}},
        {"", {0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.edges);
        m_target = std::make_unique<TReaderProject>();
        TOrvaneObject room = NewRecord(kRooms, TOrvaneObject(), -1);
        // No case expects this rectangle, so a field the load failed to write is noticed even
        // where the text has no edges.
        room.SetRect(kRoomArea, TRect{1, 1, 77, 88}, kWriteSilently);
        const std::string edges = test.edges;
        // The same edges are read by T6 as a field and by T22 as an item of the T34 list, because
        // the two differ once the far edge lies more than one before the near one.
        ASSERT_TRUE(ReadText(Target(),
                             Document(true, Rooms("<T611 T13=\"0\"><T6 " + edges + "/><T34><T22 " +
                                                  edges + "/></T34></T611>")),
                             eReadSavegame, true));
        EXPECT_EQ(room.GetRect(kRoomArea), test.field);
        TRectList items;
        ASSERT_EQ(room.GetRectList(kRoomAreas, items), 1);
        EXPECT_EQ(items[0], test.item);
    }
}

TEST_F(ProjectReaderTest, SpritesTakeTheirAttributesAndPositionChild)
{
    const std::string text = Document(
        false, Rooms("<T611 T13=\"0\"><T7 T12=\"caption\" T32=\"40\" T7=\"pics\\a.png\" T50=\"1\" "
                     "T51=\"255\"><T8 T1=\"5\" T2=\"6\"/><T9/></T7>"
                     "<T36><T29 T7=\"f1.png\" T50=\"2\"><T8 T1=\"9\" T2=\"9\"/></T29></T36></T611>"
                     "<T611 T13=\"1\"><T36><T29 T7=\"f2.png\"/></T36></T611>"));
    TLogCapture log;
    // These tests pass eReadSavegame for both kinds of document. The last argument, which has to
    // agree with the first one of Document, tells a savegame (true) from a project (false).
    ASSERT_TRUE(ReadText(Target(), text, eReadSavegame, false));
    EXPECT_EQ(log.Count(), 0u);
    const TSprite& picture = Record(kRooms, 0).GetSprite(kRoomPicture);
    EXPECT_EQ(picture.GetPath().GetFullPath(), "pics/a.png");
    EXPECT_EQ(picture.GetText(), "caption");
    EXPECT_EQ(picture.GetPause(), 40);
    EXPECT_EQ(picture.GetTransparencyMode(), eTransparencyColorKey);
    EXPECT_EQ(picture.GetColorKey(), 255);
    EXPECT_EQ(picture.GetPosition(), (TPoint{5, 6}));

    TSpriteList first;
    ASSERT_EQ(Record(kRooms, 0).GetSpriteList(kRoomFrames, first), 1);
    EXPECT_EQ(first[0].GetPosition(), (TPoint{9, 9}));
    // The second list reuses the pool entry of the first one's item, which must not hand on its
    // position or transparency.
    TSpriteList second;
    ASSERT_EQ(Record(kRooms, 1).GetSpriteList(kRoomFrames, second), 1);
    // f2.png is written without T8, T50 or T32, so the checks below expect defaults. Values left
    // from f1.png would show as (9, 9) or as the mode of T50=2.
    EXPECT_EQ(second[0].GetPath().GetFullPath(), "f2.png");
    EXPECT_EQ(second[0].GetPosition(), (TPoint{0, 0}));
    EXPECT_EQ(second[0].GetTransparencyMode(), eTransparencyUndefined);
    EXPECT_EQ(second[0].GetPause(), 0);
}

// A missing attribute does not mean the same in each list. Integers, floats and points keep the
// item as -1, -1.0 and (-1, -1), while a path item is dropped, so a path list can be shorter than
// the elements written.
TEST_F(ProjectReaderTest, ListItemsOfEveryKindAndBothSpellings)
{
    const std::string text = Document(
        false,
        Rooms("<T611 T13=\"0\">"
              // Integer items as the writer spells them (T27) and as the authoring tool does.
              "<T8><T27 T27=\"5\"/><T27 int=\"6\"/><T27/></T8>"
              // Path items likewise (T7 and T26); an item without a value is dropped.
              "<T32><T7 T7=\"a\\b.png\"/><T7 T26=\"c/d.png\"/><T7/></T32>"
              "<T31><T25 T26=\"one\"/><T25/><T25 T26=\"\"/></T31>"
              "<T33><T34 T34=\"0.5\"/><T34/></T33>"
              "<T35><T24 T1=\"1\" T2=\"2\"/><T24/></T35>"
              "</T611>"));
    ASSERT_TRUE(ReadText(Target(), text, eReadSavegame, false));
    TOrvaneObject room = Record(kRooms, 0);
    TIntList integers;
    room.GetIntList(kRoomCodes, integers);
    EXPECT_EQ(integers, (TIntList{5, 6, -1}));
    TPathList paths;
    room.GetPathList(kRoomFiles, paths);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].GetFullPath(), "a/b.png");
    EXPECT_EQ(paths[1].GetFullPath(), "c/d.png");
    EXPECT_EQ(StringListValue(room.GetValue(kRoomWords, eValueStringList)),
              (TStringList{"one", ""}));
    TFloatList floats;
    room.GetFloatList(kRoomWeights, floats);
    EXPECT_EQ(floats, (TFloatList{0.5f, -1.0f}));
    TPointList points;
    room.GetPointList(kRoomPoints, points);
    EXPECT_EQ(points, (TPointList{{1, 2}, {-1, -1}}));
}

TEST_F(ProjectReaderTest, LinksGoToTheIndexThePendingParentsOrNowhere)
{
    // The same link in a link field and as the item of a link list.
    struct TCase
    {
        const char* attributes;
        size_t indexEntries;
        size_t parentEntries;
    };
    // The link is written twice, so an ordinary one gives 2 index entries. With T21 set to T it is
    // a child link, and both copies wait among the pending parents instead. With T36 set to T the
    // copy in the field is left out, which leaves 1. Ids of -1 name no record and enter neither.
    const TCase cases[] = {
        {"T21=\"F\" T13=\"0\" T19=\"1\" T36=\"F\"", 2, 0},
        {"T21=\"T\" T13=\"0\" T19=\"1\" T36=\"F\"", 0, 2},
        // An any link in a field stands for no record; as a list item it is indexed like the
        // field storage indexes every list link that names a record.
        {"T21=\"F\" T13=\"0\" T19=\"1\" T36=\"T\"", 1, 0},
        {"T21=\"F\" T13=\"-1\" T19=\"-1\" T36=\"F\"", 0, 0},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.attributes);
        m_target = std::make_unique<TReaderProject>();
        const std::string attributes = test.attributes;
        ASSERT_TRUE(ReadText(Target(),
                             Document(false, Rooms("<T611 T13=\"0\"><T9 " + attributes + "/>" +
                                                   "<T11><T15 " + attributes + "/></T11></T611>")),
                             eReadSavegame, false));
        EXPECT_EQ(Target().GetLinkIndex().Size(), test.indexEntries);
        EXPECT_EQ(Target().GetPendingParentEntries().size(), test.parentEntries);
        const TLink& link = LinkValue(Record(kRooms, 0).GetValue(kRoomFavourite, eValueLink));
        // The attributes carry no field id. The link takes it from its holder, so equal attributes
        // end up with kRoomFavourite here and kRoomVisits in the list.
        EXPECT_EQ(link.GetFieldId(), kRoomFavourite);
        const TLinkList& list =
            LinkListValue(Record(kRooms, 0).GetValue(kRoomVisits, eValueLinkList));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].GetFieldId(), kRoomVisits);
        EXPECT_EQ(list[0].GetObjectLink(), link.GetObjectLink());
    }
}

// The game record may be written as T615 or T116. Its T12, T13 and T14 have no effect: despite
// "x", 9 and 9 the name is empty, the link is kGameObjectLink and the sort index is 1. T27 and T55
// are taken as 5 and 3, and the T28 link adds the one index entry.
TEST_F(ProjectReaderTest, GameRecordTakesItsFieldsAndFixedIdentity)
{
    for (const char* element : {"T615", "T116"}) {
        SCOPED_TRACE(element);
        m_target = std::make_unique<TReaderProject>();
        const std::string name = element;
        ASSERT_TRUE(ReadText(Target(),
                             Document(false, "<" + name +
                                                 " T12=\"x\" T13=\"9\" T14=\"9\" T55=\"3\" "
                                                 "T27=\"5\"><T28 T13=\"0\" T19=\"0\"/></" +
                                                 name + ">"),
                             eReadSavegame, false));
        TOrvaneObject game;
        Target().GetGameObject(game);
        EXPECT_EQ(game.GetInt(kGameScore), 5);
        EXPECT_EQ(game.GetObjectLink(), kGameObjectLink);
        EXPECT_EQ(game.GetSortIndex(), 1);
        EXPECT_EQ(game.GetName(), "");
        EXPECT_EQ(game.GetDataGroup()->GetExtraAttribute(), 3);
        EXPECT_EQ(Target().GetLinkIndex().Size(), 1u);
    }
}

// Ids 5, 2 and 2 are written in that order. Afterwards both ids must be found, the first record
// with id 2 wins over the later one, and the duplicate costs a warning but not the load.
TEST_F(ProjectReaderTest, RecordsOutOfIdOrderAreSortedWhenTheirTableEnds)
{
    TLogCapture log;
    ASSERT_TRUE(ReadText(Target(),
                         Document(false, Rooms("<T611 T13=\"5\" T12=\"five\"/>"
                                               "<T611 T13=\"2\" T12=\"two\"/>"
                                               "<T611 T13=\"2\" T12=\"again\"/>")),
                         eReadSavegame, false));
    TTable* rooms = nullptr;
    ASSERT_TRUE(Target().GetTable(kRooms, rooms));
    ASSERT_EQ(rooms->ObjectCount(), 2);
    EXPECT_EQ(Record(kRooms, 2).GetName(), "two");
    EXPECT_EQ(Record(kRooms, 5).GetName(), "five");
    // One past the highest id, 5 + 1, and not the number of records, which is 2.
    EXPECT_EQ(rooms->GetNextFreeObjectId(), 6);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "more than once"));
}

TEST_F(ProjectReaderTest, SavegameUpdatesRecordsInPlaceAndSkipsUnknownOnes)
{
    TOrvaneObject first = NewRecord(kRooms, TOrvaneObject(), -1);
    first.SetName("First");
    TOrvaneObject second = NewRecord(kRooms, TOrvaneObject(), -1);
    second.SetName("Second");
    second.SetIntList(kRoomCodes, TIntList{1, 2, 3}, kWriteSilently);
    TLogCapture log;
    // The unknown record 42 comes before a known one, so anything kept from its children, such as
    // the code 7, would turn up in record 1. Its inner T8 has the same tag as the list of codes,
    // so skipping must keep track of the depth.
    ASSERT_TRUE(ReadText(Target(),
                         Document(true, Rooms("<T611 T13=\"42\" T1=\"9\"><T8><T27 T27=\"7\"/></T8>"
                                              "<T7 T7=\"x.png\"><T8/></T7></T611>"
                                              "<T611 T13=\"1\" T1=\"6\" T12=\"Renamed\">"
                                              "<T8><T27 T27=\"4\"/></T8></T611>")),
                         eReadSavegame, true));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(Target().GetObjectCount(kRooms), 2);
    EXPECT_EQ(first.GetInt(kRoomLevel), 1);
    EXPECT_EQ(second.GetInt(kRoomLevel), 6);
    // T1 is taken but T12 is not: a savegame does not rename a record.
    EXPECT_EQ(second.GetName(), "Second");
    // A savegame restores the list; it does not add to it.
    TIntList codes;
    second.GetIntList(kRoomCodes, codes);
    EXPECT_EQ(codes, (TIntList{4}));
}

// An unknown id in kRooms is skipped, but in kActive the savegame creates the record, under the id
// it names. Id 4 therefore makes 5 the next free id, though 0 to 3 were not used.
TEST_F(ProjectReaderTest, SavegameOnlyTablesGetNewRecords)
{
    NewRecord(kRooms, TOrvaneObject(), -1);
    ASSERT_TRUE(ReadText(Target(),
                         Document(true, "<T604 T19=\"3\"><T614 T13=\"4\" T26=\"9\">"
                                        "<T25 T13=\"0\" T19=\"0\"/></T614></T604>"),
                         eReadSavegame, true));
    TOrvaneObject active = Record(kActive, 4);
    ASSERT_FALSE(active.IsNull());
    EXPECT_EQ(active.GetInt(kActiveTicks), 9);
    EXPECT_EQ(active.GetLink(kActiveData).GetObjectLink(), TObjectLink(0, kRooms));
    TTable* table = nullptr;
    ASSERT_TRUE(Target().GetTable(kActive, table));
    EXPECT_EQ(table->GetNextFreeObjectId(), 5);
    ExpectIndexConsistent();
}

// Before the load the visits name both rooms and the favourite names the sword. The savegame makes
// room 1 the favourite and leaves item 0 as the one visit, so the old index entries must go as the
// new ones come.
TEST_F(ProjectReaderTest, SavegameLinksReplaceTheOldOnesInTheIndex)
{
    TOrvaneObject hall = NewRecord(kRooms, TOrvaneObject(), -1);
    TOrvaneObject cellar = NewRecord(kRooms, TOrvaneObject(), -1);
    TOrvaneObject sword = NewRecord(kItems, hall, kRoomItems);
    hall.SetLink(kRoomVisits, cellar, false);
    hall.SetLink(kRoomVisits, hall, false);
    hall.SetLink(kRoomFavourite, sword, false);
    ASSERT_TRUE(ReadText(Target(),
                         Document(true, Rooms("<T611 T13=\"0\"><T9 T13=\"1\" T19=\"0\"/>"
                                              "<T11><T15 T13=\"0\" T19=\"1\"/></T11></T611>")),
                         eReadSavegame, true));
    EXPECT_EQ(hall.GetLink(kRoomFavourite).GetObjectLink(), cellar.GetObjectLink());
    EXPECT_EQ(hall.GetListSize(kRoomVisits), 1);
    ExpectIndexConsistent();
}

// A child that the savegame's list or link no longer names is deleted with its own children. The
// hall had items 0 and 1 and now names item 1, so item 0 goes and takes part 0 with it. Item 1
// gets part 2 as its core, so part 1 goes.
TEST_F(ProjectReaderTest, SavegameReplacingChildLinksDeletesTheOldChildren)
{
    TOrvaneObject hall = NewRecord(kRooms, TOrvaneObject(), -1);
    TOrvaneObject cellar = NewRecord(kRooms, TOrvaneObject(), -1);
    TOrvaneObject dropped = NewRecord(kItems, hall, kRoomItems);        // item 0
    TOrvaneObject kept = NewRecord(kItems, hall, kRoomItems);           // item 1
    TOrvaneObject stays = NewRecord(kItems, cellar, kRoomItems);        // item 2
    TOrvaneObject droppedPart = NewRecord(kParts, dropped, kItemParts); // part 0
    TOrvaneObject oldCore = NewRecord(kParts, kept, kItemCore);         // part 1
    // Part 2 starts in the list kItemParts and the savegame puts it into kItemCore: it changes its
    // field but keeps its parent.
    TOrvaneObject newCore = NewRecord(kParts, kept, kItemParts);        // part 2
    TLogCapture log;
    ASSERT_TRUE(ReadText(
        Target(),
        Document(true, Rooms("<T611 T13=\"0\"><T10><T15 T21=\"T\" T13=\"1\" T19=\"1\"/></T10>"
                             "</T611><T611 T13=\"1\"><T10><T15 T21=\"T\" T13=\"2\" T19=\"1\"/>"
                             "</T10></T611>") +
                           "<T602 T19=\"1\"><T612 T13=\"1\"><T21 T21=\"T\" T13=\"2\" T19=\"2\"/>"
                           "</T612></T602>"),
        eReadSavegame, true));
    EXPECT_EQ(CountAtLeastWarning(log), 0u);
    // These handles date from before the load; one whose record was deleted reads as null.
    EXPECT_TRUE(dropped.IsNull());
    EXPECT_TRUE(droppedPart.IsNull());
    EXPECT_TRUE(oldCore.IsNull());
    EXPECT_FALSE(kept.IsNull());
    EXPECT_FALSE(stays.IsNull());
    EXPECT_FALSE(newCore.IsNull()) << "a child the savegame names again stays";
    EXPECT_EQ(hall.GetListSize(kRoomItems), 1);
}

TEST_F(ProjectReaderTest, SavegameChildLinksToMissingRecordsAreReported)
{
    NewRecord(kRooms, TOrvaneObject(), -1);
    TLogCapture log;
    // The load still succeeds: a child that cannot be found costs a warning and not the savegame.
    ASSERT_TRUE(ReadText(
        Target(),
        Document(true, Rooms("<T611 T13=\"0\"><T10><T15 T21=\"T\" T13=\"99\" T19=\"1\"/></T10>"
                             "</T611>")),
        eReadSavegame, true));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "The savegame links record 0 of table 0 to record 99 "
                                            "of table 1 (field 10) as its child, but the project "
                                            "has no such record."));
}

// The project goes into the target first, because a savegame updates rooms that must already be
// there. Then the source plays on, and its savegame has to bring the target to the same state.
TEST_F(ProjectReaderTest, SavegameRoundTripRestoresTheSavedState)
{
    FillSource();
    const std::string project = WriteDocument(Source(), false);
    ASSERT_TRUE(ReadText(Target(), project, eReadSavegame, false));

    // Play on in the source: savegame fields change and active records appear.
    TOrvaneObject hall;
    ASSERT_TRUE(Source().ResolveLink(TObjectLink(0, kRooms), hall, true));
    hall.SetInt(kRoomLevel, 12, kWriteSilently);
    hall.SetString(kRoomTitle, "after the fight", kWriteSilently);
    hall.SetIntList(kRoomCodes, TIntList{9}, kWriteSilently);
    hall.SetPoint(kRoomOrigin, TPoint{-7, 8}, kWriteSilently);
    TOrvaneObject game;
    Source().GetGameObject(game);
    game.SetInt(kGameScore, 99, kWriteSilently);
    for (int32_t ticks : {3, 4}) {
        TOrvaneObject active;
        Source().CreateObject(active, kActive, TOrvaneObject(), -1);
        active.SetInt(kActiveTicks, ticks, kWriteSilently);
        active.SetLink(kActiveData, hall, false);
    }
    const std::string savegame = WriteDocument(Source(), true);
    ASSERT_TRUE(ReadText(Target(), savegame, eReadSavegame, true));
    // Saving the target again and comparing the text checks whatever a savegame stores, without
    // naming the fields here. State that a savegame does not write is not covered.
    EXPECT_EQ(WriteDocument(Target(), true), savegame);
    ExpectIndexConsistent();
}

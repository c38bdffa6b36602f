/*
 * Checks how record handles behave over their whole life: answering while null, following the
 * record they refer to, and going null together when it is deleted. The tests build a small tree
 * of rooms, items and parts in the fixture's project, act through one handle and then look through
 * others, or through the record's storage, to see that all agree. Vectors of type TObjectVector
 * own the heap handles in them, so a test frees them with OwnedPointerVectorClear before it ends
 * or reuses the vector. Several expectations set similar calls apart by what they return for a
 * null handle, an empty list or a missing field, and callers can depend on those differences.
 */
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TestProject.h"
#include "data/DataGroup.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/ValueSlot.h"
#include "support/LogCapture.h"

using namespace test_schema;

namespace {

using OrvaneObjectTest = TProjectTest;

TEST_F(OrvaneObjectTest, NullHandleAnswersDefaultsAndChangesNothing)
{
    TOrvaneObject null;
    TLogCapture log;
    EXPECT_TRUE(null.IsNull());
    EXPECT_FALSE(null.IsAny());
    EXPECT_EQ(null.GetProject(), nullptr);
    EXPECT_FALSE(null.GetBool(kRoomVisible));
    EXPECT_EQ(null.GetInt(kRoomLevel), -1);
    EXPECT_EQ(null.GetFloat(kRoomScale), -1.0f);
    EXPECT_TRUE(null.GetString(kRoomTitle).empty());
    EXPECT_FALSE(null.GetPath(kRoomFile).IsOk());
    EXPECT_EQ(null.GetPoint(kRoomOrigin), (TPoint{0, 0}));
    EXPECT_EQ(null.GetRect(kRoomArea), (TRect{0, 0, 0, 0}));
    EXPECT_TRUE(null.GetSprite(kRoomPicture).Equals(TSprite()));
    EXPECT_EQ(null.GetValue(kRoomLevel, eValueInt), nullptr);
    // The list starts with values so that a getter which cleared it would be noticed: the call
    // reports 0 entries and still leaves {4, 5} in place.
    TIntList untouched = {4, 5};
    EXPECT_EQ(null.GetIntList(kRoomCodes, untouched), 0);
    EXPECT_EQ(untouched, (TIntList{4, 5}));
    EXPECT_EQ(null.GetListSize(kRoomCodes), 0);
    EXPECT_EQ(null.GetFieldType(kRoomLevel), -1);
    EXPECT_TRUE(null.GetName().empty());

    // kWriteAlways asks for the write even if the value is the same, yet a null handle has no
    // record to write to, so the setters report false.
    EXPECT_FALSE(null.SetInt(kRoomLevel, 3, kWriteAlways));
    EXPECT_FALSE(null.SetString(kRoomTitle, "x", kWriteAlways));
    EXPECT_FALSE(null.SetName("x"));
    EXPECT_FALSE(null.SetLink(kRoomFavourite, null, true));
    EXPECT_FALSE(null.ClearLink(kRoomFavourite, true));
    EXPECT_FALSE(null.SetLinkAny(kRoomFavourite, true));
    EXPECT_FALSE(null.RemoveLink(kRoomVisits, TObjectLink(0, kItems), false));
    EXPECT_TRUE(null.GetLink(kRoomFavourite).IsNull());
    EXPECT_TRUE(null.GetParent().IsNull());
    EXPECT_FALSE(null.Move(kMoveUp));
    // A null handle answers 0 here, while a real record with an empty list answers -1, as the
    // sorting test below shows.
    EXPECT_EQ(null.GetMaxSortIndexInLinkList(kRoomItems), 0);
    TObjectVector records;
    // A copy of the null handle is stored as a real element, so the vector has size 1. The failed
    // GetLinkList call must neither clear nor extend it.
    ObjectVectorAppendCopy(records, null);
    EXPECT_FALSE(null.GetLinkList(kRoomItems, 0, records));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_FALSE(null.GetSortedLinkList(kRoomItems, records));
    EXPECT_FALSE(null.SetLinkList(kRoomItems, records, true));
    OwnedPointerVectorClear(records);
    null.Delete();
    // Checked after every call above, Delete included: using a null handle is an ordinary case
    // that logs nothing and leaves the project unmodified.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(m_project->IsModified());
}

TEST_F(OrvaneObjectTest, DeletingARecordMakesEveryHandleOnItNull)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    room.SetLink(kRoomFavourite, item, false);
    TOrvaneObject copy(item);
    // Constructed from a pointer to a handle, where the line above uses the copy constructor. Both
    // ways have to register the new handle with the record.
    auto onHeap = std::make_unique<TOrvaneObject>(&item);
    TObjectVector list;
    room.GetLinkList(kRoomItems, 0, list);
    ASSERT_EQ(list.size(), 1u);
    // Handles held by value in a growing vector: every move re-registers the new address.
    std::vector<TOrvaneObject> byValue;
    for (int i = 0; i < 20; ++i) {
        byValue.push_back(item);
    }

    item.Delete();

    // These pointers are borrowed: list still owns its element and onHeap its handle. They cover a
    // handle that did the deleting, a copy, a heap handle and one that GetLinkList created.
    const std::vector<const TOrvaneObject*> handles = {&item, &copy, onHeap.get(), list[0]};
    for (const TOrvaneObject* handle : handles) {
        EXPECT_TRUE(handle->IsNull());
        EXPECT_EQ(handle->GetInt(kItemWeight), -1);
        EXPECT_TRUE(handle->GetName().empty());
        EXPECT_EQ(handle->GetProject(), nullptr);
    }
    for (TOrvaneObject& handle : byValue) {
        EXPECT_TRUE(handle.IsNull());
        EXPECT_FALSE(handle.SetInt(kItemWeight, 1, kWriteAlways));
    }
    // Deleting a record also removes the links that point to it, so the room's favourite reads as
    // null and its item list drops from 1 entry to 0.
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsNull());
    EXPECT_EQ(room.GetListSize(kRoomItems), 0);
    // The record is gone but the handle object in the list is not, so it still has to be freed.
    OwnedPointerVectorClear(list);
    ExpectLinkIndexConsistent();
}

TEST_F(OrvaneObjectTest, ARecordWithoutObjectIdReadsAsNullUntilItGetsOne)
{
    // A file may give a record no object id; every handle then treats it as null, also on the
    // scalar getters' short way, and reads its values again once it has an id.
    TOrvaneObject room = NewRoom("Hall");
    room.SetBool(kRoomVisible, true, kWriteAlways);
    room.SetFloat(kRoomScale, 2.5f, kWriteAlways);
    const TOrvaneObject handle(room);
    // The id and the storage are fetched while the room still has its identity. The id is needed
    // to restore it, and the storage reference is the way to the record while the handles answer
    // as null.
    const int32_t objectId = room.GetObjectLink().objectId;
    TDataGroup& storage = *room.GetDataGroup();
    TLogCapture log;

    storage.SetIdentity(-1, 0, -1, "Hall");
    // The cast gives both list entries the same pointer type; &room alone is a pointer to
    // non-const and the element type could not be deduced.
    for (const TOrvaneObject* reader : {static_cast<const TOrvaneObject*>(&room), &handle}) {
        EXPECT_TRUE(reader->IsNull());
        EXPECT_EQ(reader->GetInt(kRoomLevel), -1);
        EXPECT_FALSE(reader->GetBool(kRoomVisible));
        EXPECT_EQ(reader->GetFloat(kRoomScale), -1.0f);
    }
    storage.SetIdentity(objectId, 0, -1, "Hall");
    // The stored values survived the time without an id. The level is not set in this test, so 1
    // is what NewRoom leaves there, distinct from the null answer -1.
    EXPECT_EQ(handle.GetInt(kRoomLevel), 1);
    EXPECT_TRUE(handle.GetBool(kRoomVisible));
    EXPECT_EQ(handle.GetFloat(kRoomScale), 2.5f);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(OrvaneObjectTest, EqualsComparesAnyNullAndRecordLinks)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    // Object id 0 in two tables.
    ASSERT_EQ(room.GetObjectLink().objectId, item.GetObjectLink().objectId);
    const TOrvaneObject any(true);
    const TOrvaneObject otherAny(true);
    const TOrvaneObject null;
    const TOrvaneObject otherNull;
    const TOrvaneObject roomAgain(room);
    // The rows hold references to the handles above, so the comparison runs on those very objects
    // and not on copies.
    const struct
    {
        const char* name;
        const TOrvaneObject& a;
        const TOrvaneObject& b;
        bool equal;
    } cases[] = {
        {"two any handles", any, otherAny, true},
        {"any and null", any, null, false},
        {"two null handles", null, otherNull, true},
        {"null and a record", null, room, false},
        {"two handles on one record", room, roomAgain, true},
        {"same object id in other tables", room, item, false},
    };
    // Both directions are compared, since Equals has to be symmetric even when one side is null or
    // any.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.name;
        EXPECT_EQ(c.b.Equals(c.a), c.equal) << c.name;
    }
}

TEST_F(OrvaneObjectTest, AssignmentTracksReferrersAndTheAnyFlag)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject handle(room);
    // This is handle under another name, so the next line assigns it to itself. The line after
    // assigns a different handle that is already on the same record. Neither changes what handle
    // refers to.
    const TOrvaneObject& same = handle;
    handle = same;
    handle = room;
    EXPECT_TRUE(handle.Equals(room));
    // Reassigning and destroying handles leaves exactly the live ones on the record.
    {
        TOrvaneObject temporary(handle);
        TOrvaneObject moved(std::move(temporary));
        // Moving does not empty the source: both handles refer to the record until the scope ends,
        // and both must then leave it. Code that moves a handle cannot count on the old one being
        // null.
        EXPECT_FALSE(temporary.IsNull());
        EXPECT_FALSE(moved.IsNull());
    }
    handle = TOrvaneObject();
    EXPECT_TRUE(handle.IsNull());

    TOrvaneObject any(true);
    handle = any;
    EXPECT_TRUE(handle.IsAny());
    // An any handle also counts as null, so IsNull alone cannot tell the two apart. Code that
    // cares has to ask IsAny or use Equals, which treats them as different.
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(handle.GetProject(), nullptr);
    EXPECT_FALSE(handle.Equals(TOrvaneObject()));
    // Assigning the null handle leaves a plain null handle, not an any handle.
    handle = TOrvaneObject();
    EXPECT_FALSE(handle.IsAny());
    EXPECT_TRUE(handle.Equals(TOrvaneObject()));
    handle = any;
    // Assigning a null pointer has to drop the any flag too, just as assigning a null handle did
    // above.
    handle.Assign(nullptr);
    EXPECT_FALSE(handle.IsAny());

    // The record dies with every handle on it released, whatever happened to them before.
    handle = room;
    room.Delete();
    EXPECT_TRUE(handle.IsNull());
}

TEST_F(OrvaneObjectTest, HandlesLeavingARecordInAnyOrderLeaveTheOthersOnIt)
{
    // Handles that go first, last, from the middle or over to another record: when the record
    // is deleted, exactly the ones still on it go null (a handle left behind in the record's
    // list would be touched after its death, which the sanitizer reports).
    TOrvaneObject hall = NewRoom("Hall");
    const TOrvaneObject cellar = NewRoom("Cellar");
    std::vector<std::unique_ptr<TOrvaneObject>> handles;
    for (int i = 0; i < 64; ++i) {
        handles.push_back(std::make_unique<TOrvaneObject>(hall));
    }
    // Takes out both ends, two neighbours in the middle, and then index 1, which has become the
    // first one left.
    for (const size_t gone : {size_t{0}, size_t{63}, size_t{31}, size_t{32}, size_t{1}}) {
        handles[gone].reset();
    }
    // Visits 2, 7, 12 and so on up to 62, which is 13 indices. Index 32 was already reset, hence
    // the null check, so 12 handles move to the cellar.
    for (size_t i = 2; i < 64; i += 5) {
        if (handles[i] != nullptr) {
            *handles[i] = cellar;
        }
    }
    // This range contains 42 and 47, which now refer to the cellar, so handles leave both records
    // here. Ten remain on the cellar, and 39 of the original 64 on the hall.
    for (size_t i = 40; i < 50; ++i) {
        handles[i].reset();
    }
    // Added after the others left: they take the freed places.
    for (int i = 0; i < 8; ++i) {
        handles.push_back(std::make_unique<TOrvaneObject>(hall));
    }

    hall.Delete();

    for (size_t i = 0; i < handles.size(); ++i) {
        if (handles[i] != nullptr) {
            // The bound matters because the eight later handles sit at 64 to 71 and all refer to
            // the hall. Without it, index 67 would match the remainder test and be expected on the
            // cellar.
            const bool onCellar = i < 64 && i % 5 == 2;
            EXPECT_EQ(handles[i]->IsNull(), !onCellar) << i;
            EXPECT_EQ(handles[i]->Equals(cellar), onCellar) << i;
        }
    }
    // Destroys handles that have gone null along with those still on the cellar. The cellar's own
    // handle must be unaffected by either.
    handles.clear();
    EXPECT_FALSE(cellar.IsNull());
}

TEST_F(OrvaneObjectTest, SettersMarkTheProjectModifiedEvenWhenTheValueStays)
{
    TOrvaneObject room = NewRoom("Hall");
    TRecordingListener listener;
    room.AddListener(&listener, kChangeFieldValue);
    // Clears the flag after the setup, so that the check below sees just the effect of the setter.
    m_project->SetModified(false);
    // Writes back the value already stored. With kWriteIfChanged the call still succeeds and marks
    // the project modified, but the listener is not told, so those two effects must not be tied
    // together.
    EXPECT_TRUE(room.SetInt(kRoomLevel, room.GetInt(kRoomLevel), kWriteIfChanged));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(m_project->IsModified());
    // The listener is a local registered by address, so it has to be taken off before it goes out
    // of scope.
    room.RemoveListener(&listener);
}

TEST_F(OrvaneObjectTest, EveryValueTypeRoundTripsThroughItsAccessors)
{
    TOrvaneObject room = NewRoom("Hall");
    TSprite sprite(wxFileName("/pictures/a.png"));
    sprite.SetPause(40);
    EXPECT_TRUE(room.SetBool(kRoomVisible, true, kWriteAlways));
    EXPECT_TRUE(room.SetInt(kRoomLevel, INT_MIN, kWriteAlways));
    // 0.25 and the other fractions used in these tests are exact in binary, which is why they can
    // be compared with EXPECT_EQ and no tolerance.
    EXPECT_TRUE(room.SetFloat(kRoomScale, 0.25f, kWriteAlways));
    // The two escaped bytes are one character in UTF-8, so the title also checks that text outside
    // ASCII survives storage.
    EXPECT_TRUE(room.SetString(kRoomTitle, wxString::FromUTF8("Saal \xc3\xa4"), kWriteAlways));
    EXPECT_TRUE(room.SetPath(kRoomFile, wxFileName("/a/b.txt"), kWriteAlways));
    EXPECT_TRUE(room.SetPoint(kRoomOrigin, TPoint{-3, 7}, kWriteAlways));
    EXPECT_TRUE(room.SetRect(kRoomArea, TRect{1, 2, 3, 4}, kWriteAlways));
    EXPECT_TRUE(room.SetSprite(kRoomPicture, sprite, kWriteAlways));
    EXPECT_TRUE(room.SetIntList(kRoomCodes, {1, 2}, kWriteAlways));
    EXPECT_TRUE(room.SetFloatList(kRoomWeights, {0.5f}, kWriteAlways));
    EXPECT_TRUE(room.SetPointList(kRoomPoints, {{1, 1}, {2, 2}, {3, 3}}, kWriteAlways));
    EXPECT_TRUE(room.SetRectList(kRoomAreas, {{1, 1, 1, 1}}, kWriteAlways));
    EXPECT_TRUE(room.SetSpriteList(kRoomFrames, {sprite, sprite}, kWriteAlways));
    TPathList paths = {wxFileName("/x"), wxFileName("/y"), wxFileName("/z"), wxFileName("/w")};
    // Writes straight into the field's value slot instead of through a setter. The type tag given
    // to both calls has to match the list type that the pointer refers to.
    AssignValue(eValuePathList, room.GetValue(kRoomFiles, eValuePathList), &paths);

    EXPECT_TRUE(room.GetBool(kRoomVisible));
    EXPECT_EQ(room.GetInt(kRoomLevel), INT_MIN);
    EXPECT_EQ(room.GetFloat(kRoomScale), 0.25f);
    EXPECT_EQ(room.GetString(kRoomTitle), wxString::FromUTF8("Saal \xc3\xa4"));
    EXPECT_EQ(room.GetPath(kRoomFile).GetFullPath(), "/a/b.txt");
    EXPECT_EQ(room.GetPoint(kRoomOrigin), (TPoint{-3, 7}));
    EXPECT_EQ(room.GetRect(kRoomArea), (TRect{1, 2, 3, 4}));
    EXPECT_TRUE(room.GetSprite(kRoomPicture).Equals(sprite));
    TIntList ints;
    TFloatList floats;
    TPointList points;
    TRectList rects;
    TSpriteList sprites;
    TPathList pathsRead;
    EXPECT_EQ(room.GetIntList(kRoomCodes, ints), 2);
    EXPECT_EQ(room.GetFloatList(kRoomWeights, floats), 1);
    EXPECT_EQ(room.GetPointList(kRoomPoints, points), 3);
    EXPECT_EQ(room.GetRectList(kRoomAreas, rects), 1);
    EXPECT_EQ(room.GetSpriteList(kRoomFrames, sprites), 2);
    EXPECT_EQ(room.GetPathList(kRoomFiles, pathsRead), 4);
    EXPECT_EQ(points[2], (TPoint{3, 3}));

    // Every list type counts, path lists and link lists included; other types count 0.
    const struct
    {
        int32_t fieldId;
        int32_t size;
    } sizes[] = {{kRoomCodes, 2}, {kRoomWeights, 1}, {kRoomPoints, 3},
                 {kRoomAreas, 1}, {kRoomFrames, 2},  {kRoomFiles, 4},
                 {kRoomWords, 0}, {kRoomItems, 0},   {kRoomLevel, 0}};
    // The zeros have different causes: the words and items were not filled in this test, and the
    // level is an int field with no list to count.
    for (const auto& entry : sizes) {
        EXPECT_EQ(room.GetListSize(entry.fieldId), entry.size) << "T" << entry.fieldId;
    }
}

TEST_F(OrvaneObjectTest, FieldReadsStayRightWhenTheTypeGroupChanges)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    room.SetFloat(kRoomScale, 1.5f, kWriteAlways);
    room.SetString(kRoomTitle, "Title", kWriteAlways);
    EXPECT_EQ(item.GetInt(kItemWeight), 10);
    {
        // A field of another table is refused, even right after it was read on its own record.
        TLogCapture log;
        // A field that the record's table lacks reads as 0 and logs a warning. That differs from a
        // null handle, which gives -1 for an int and logs nothing.
        EXPECT_EQ(room.GetInt(kItemWeight), 0);
        EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "Cannot find field in object: T15"));
    }
    // Fields are asked for by id, so reordering them in the type group must not change what is
    // read. A field position remembered from the reads before would now point to the wrong value.
    m_project->RoomGroup().ShuffleFields(11);
    EXPECT_EQ(room.GetInt(kRoomLevel), 1);
    EXPECT_EQ(room.GetFloat(kRoomScale), 1.5f);
    EXPECT_EQ(room.GetString(kRoomTitle), "Title");
    // The order counts: the groups are rebuilt for the old version, then the record's legacy
    // values are created and read, and they are freed before the current groups come back.
    m_project->BuildTypeGroups(kOldVersion);
    room.GetDataGroup()->CreateLegacyValues();
    EXPECT_EQ(room.GetFloat(kRoomScale), 1.5f);
    EXPECT_EQ(room.GetInt(kRoomCounter), -1);
    room.GetDataGroup()->FreeLegacyValues();
    m_project->BuildTypeGroups(kCurrentVersion);
    EXPECT_EQ(room.GetInt(kRoomLevel), 1);
    EXPECT_EQ(item.GetInt(kItemWeight), 10);
}

TEST_F(OrvaneObjectTest, QualifiedNamesStopAtTheDepthAndAtTheGameRecord)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    TOrvaneObject part = NewPart(item, "Lid");
    // The argument is how many parents may be put in front: 0 gives the bare name and 1 adds the
    // item. With 5 the name ends at the room, since there is nothing further up to add.
    EXPECT_EQ(part.GetQualifiedName(0), "Lid");
    EXPECT_EQ(part.GetQualifiedName(1), "Box: Lid");
    EXPECT_EQ(part.GetQualifiedName(5), "Hall: Box: Lid");

    TOrvaneObject underGame;
    // This item hangs directly under the game record. GetParent returns that record, but the
    // qualified name leaves it out even though a depth of 3 would have room for it.
    m_project->CreateObject(underGame, kItems, Game(), kGameFavourites);
    underGame.SetName("Star");
    EXPECT_TRUE(underGame.GetParent().Equals(Game()));
    EXPECT_EQ(underGame.GetQualifiedName(3), "Star");
}

TEST_F(OrvaneObjectTest, SortingBySortIndexIsStableAndSafeAtTheExtremes)
{
    TOrvaneObject room = NewRoom("Hall");
    const struct
    {
        const char* name;
        int32_t sortIndex;
    } items[] = {{"max", INT_MAX}, {"tie a", 5}, {"min", INT_MIN}, {"tie b", 5}, {"tie c", 5}};
    // The items are created in the order max, tie a, min, tie b, tie c. The three ties share index
    // 5, so they must come out in the order they were created.
    for (const auto& entry : items) {
        NewItem(room, entry.name).SetSortIndex(entry.sortIndex);
    }
    const std::vector<std::string> expected = {"min", "tie a", "tie b", "tie c", "max"};

    TObjectVector sorted;
    EXPECT_TRUE(room.GetLinkList(kRoomItems, 1, sorted));
    TObjectVector viaStorage;
    EXPECT_TRUE(room.GetSortedLinkList(kRoomItems, viaStorage));
    TObjectVector tableOrder;
    m_project->GetTableObjects(kItems, tableOrder, true);
    // The room's two list getters and the table query have to agree. The table query can be held
    // to the same five names because no other room has items yet.
    for (const TObjectVector* vector : {&sorted, &viaStorage, &tableOrder}) {
        ASSERT_EQ(vector->size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*vector)[i]->GetName().utf8_string(), expected[i]);
        }
    }
    // Comparing by subtraction would fail here: INT_MIN minus INT_MAX does not fit in an int and,
    // where it wraps, gives 1, which would put the smallest index last.
    EXPECT_TRUE(LessBySortIndex(sorted[0], sorted[4]));
    EXPECT_FALSE(LessBySortIndex(sorted[4], sorted[0]));
    EXPECT_EQ(room.GetMaxSortIndexInLinkList(kRoomItems), INT_MAX);
    // A child created after the largest sort index does not wrap around to the smallest.
    EXPECT_EQ(NewItem(room, "next").GetSortIndex(), INT_MAX);
    OwnedPointerVectorClear(sorted);
    OwnedPointerVectorClear(viaStorage);
    OwnedPointerVectorClear(tableOrder);

    TOrvaneObject empty = NewRoom("Empty");
    TObjectVector none;
    // For an empty list GetLinkList returns false while GetSortedLinkList returns true, so false
    // from the first does not by itself mean that the record or field is unusable.
    EXPECT_FALSE(empty.GetLinkList(kRoomItems, 1, none));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(empty.GetSortedLinkList(kRoomItems, none));
    EXPECT_EQ(empty.GetMaxSortIndexInLinkList(kRoomItems), -1);
}

TEST_F(OrvaneObjectTest, CopyingValuesWithTheNameKeepsTheNameSearchRight)
{
    TOrvaneObject source = NewRoom("Zebra");
    TOrvaneObject target = NewRoom("Aardvark");
    NewRoom("Middle");
    TOrvaneObject found;
    // Searching before the copy makes sure that the old name could be found, and that a search has
    // already run on the old names when the name changes.
    ASSERT_TRUE(m_project->FindObjectByName("Aardvark", kRooms, found));

    source.SetInt(kRoomLevel, 8, kWriteAlways);
    // The target's name goes from before "Middle" to after it in the alphabet, so a search that
    // relied on name order would need the record moved. Two rooms are now called "Zebra", and
    // "Aardvark" must no longer be found.
    EXPECT_TRUE(target.CopyValuesFrom(source, true, nullptr));
    EXPECT_EQ(target.GetInt(kRoomLevel), 8);
    EXPECT_TRUE(m_project->FindObjectByName("Zebra", kRooms, found));
    EXPECT_FALSE(m_project->FindObjectByName("Aardvark", kRooms, found));
    // Without the flag the name stays.
    TOrvaneObject other = NewRoom("Other");
    EXPECT_TRUE(other.CopyValuesFrom(source, false, nullptr));
    EXPECT_EQ(other.GetName(), "Other");
    EXPECT_EQ(other.GetInt(kRoomLevel), 8);
    EXPECT_FALSE(other.CopyValuesFrom(TOrvaneObject(), true, nullptr));
}

TEST_F(OrvaneObjectTest, LinkListOperations)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    TOrvaneObject b = NewItem(room, "B");
    TOrvaneObject other = NewRoom("Other");
    TOrvaneObject child = NewItem(other, "Child");
    TRecordingListener listener;
    other.AddListener(&listener, kChangeFieldValue);

    // Replacing a child list deletes its children and tells the listeners once.
    TObjectVector records;
    // The input has four entries, a, a null handle, b and a again, of which three end up in the
    // list.
    ObjectVectorAppendCopy(records, a);
    ObjectVectorAppendCopy(records, TOrvaneObject());
    ObjectVectorAppendCopy(records, b);
    ObjectVectorAppendCopy(records, a);
    EXPECT_TRUE(other.SetLinkList(kRoomItems, records, true));
    EXPECT_TRUE(child.IsNull());
    // One call replaces the whole list, so the listener hears of it once, however many links were
    // dropped and added, and the notice carries no handle.
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_FALSE(listener.calls[0].hasHandle);
    EXPECT_EQ(other.GetListSize(kRoomItems), 3);
    ExpectLinkIndexConsistent();
    // The level is not a link list, so the call is refused.
    EXPECT_FALSE(other.SetLinkList(kRoomLevel, records, true));
    OwnedPointerVectorClear(records);

    TOrvaneObject found;
    EXPECT_TRUE(other.FindInLinkList("B", kRoomItems, found));
    EXPECT_TRUE(found.Equals(b));
    // The search is case-sensitive, and a failed one leaves the output handle as it was: found
    // still refers to b.
    EXPECT_FALSE(other.FindInLinkList("b", kRoomItems, found));
    EXPECT_TRUE(found.Equals(b));

    // Child records come from child link fields and from lists whose first link is a child.
    TObjectVector children;
    // A and B were created under this room, so it has two child records. The other room's list
    // also links to them now, but as plain links, and therefore reports none.
    room.GetChildRecords(children);
    ASSERT_EQ(children.size(), 2u);
    OwnedPointerVectorClear(children);
    other.GetChildRecords(children);
    EXPECT_TRUE(children.empty());
    other.RemoveListener(&listener);

    // The any link reads back as the any handle.
    EXPECT_TRUE(room.SetLinkAny(kRoomFavourite, false));
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsAny());
    // The any link is accepted by a single link field but refused by a link list.
    EXPECT_FALSE(room.SetLinkAny(kRoomVisits, false));
}

TEST_F(OrvaneObjectTest, LinkedRecordsReadWithoutHandlesAreTheOnesHandlesReach)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    TOrvaneObject b = NewItem(room, "B");
    TOrvaneObject c = NewItem(room, "C");
    // A typed null pointer, so that it can be compared directly with the record pointers returned
    // below.
    const TOrvaneObject* nothing = nullptr;
    const auto unresolved = [](int32_t objectId) {
        TLink link;
        link.Assign(objectId, kItems, kRoomVisits, false, false);
        return link;
    };

    // A link field: the stored record where GetLink reaches one, else null.
    TOrvaneObject null;
    EXPECT_EQ(null.GetLinkedRecord(kRoomFavourite), nothing);
    EXPECT_EQ(room.GetLinkedRecord(kRoomFavourite), nothing);
    ASSERT_TRUE(room.SetLink(kRoomFavourite, b, false));
    // Compares addresses: the result must be the stored record itself, the same one that b
    // resolves to, and not another handle on it.
    EXPECT_EQ(room.GetLinkedRecord(kRoomFavourite), b.Resolve());
    ASSERT_TRUE(room.SetLinkAny(kRoomFavourite, false));
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsAny());
    EXPECT_EQ(room.GetLinkedRecord(kRoomFavourite), nothing);
    // The link is written into the value slot directly because SetLink takes a handle, and no
    // handle refers to a record with this id.
    LinkValue(room.GetValue(kRoomFavourite, eValueLink)) = unresolved(77);
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsNull());
    EXPECT_EQ(room.GetLinkedRecord(kRoomFavourite), nothing);

    // A link list in the order C, a link that resolves to nothing, A, B; the sort indices give
    // A, B, C.
    TLinkList& visits = LinkListValue(room.GetValue(kRoomVisits, eValueLinkList));
    for (const TOrvaneObject* item : {&c, &a, &b}) {
        ASSERT_TRUE(room.SetLink(kRoomVisits, *item, false));
    }
    visits.insert(visits.begin() + 1, unresolved(88));
    TObjectVector handles;
    room.GetSortedLinkList(kRoomVisits, handles);
    // The vector starts with one entry to show that the call replaces the contents: three records
    // are expected afterwards, not four. The link that resolves to nothing is skipped.
    std::vector<const TOrvaneObject*> records = {nothing};
    room.GetSortedLinkedRecords(kRoomVisits, records);
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(handles.size(), 3u);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i], handles[i]->Resolve());
    }
    EXPECT_EQ(records[0], a.Resolve());
    OwnedPointerVectorClear(handles);
    // On a null handle this call empties the output, unlike GetIntList and GetLinkList, which
    // leave theirs alone.
    null.GetSortedLinkedRecords(kRoomVisits, records);
    EXPECT_TRUE(records.empty());

    // The first record in list order that the test accepts.
    const auto named = [](const char* name) {
        // The inner lambda copies the pointer. Capturing it by reference would refer to a
        // parameter that is gone once the outer lambda returns.
        return [name](const TOrvaneObject& record) { return record.GetName() == name; };
    };
    // A comes after the link that resolves to nothing, so the search has to pass over that entry
    // and go on.
    EXPECT_EQ(room.FindLinkedRecord(kRoomVisits, named("A")), a.Resolve());
    // Accepting everything yields C, the first in stored order, and not A, which has the lowest
    // sort index.
    EXPECT_EQ(room.FindLinkedRecord(kRoomVisits, [](const TOrvaneObject&) { return true; }),
              c.Resolve());
    EXPECT_EQ(room.FindLinkedRecord(kRoomVisits, named("D")), nothing);
    EXPECT_EQ(null.FindLinkedRecord(kRoomVisits, named("A")), nothing);
}

TEST_F(OrvaneObjectTest, OwnedHandleVectorsDeleteWhatTheyHold)
{
    TOrvaneObject room = NewRoom("Hall");
    TObjectVector first;
    ObjectVectorAppendCopy(first, room);
    ObjectVectorAppendCopy(first, room);
    ObjectVectorAppendCopy(first, TOrvaneObject());
    TObjectVector second;
    ObjectVectorAppendCopy(second, room);
    // Replaces the one handle in second with copies of the three in first. The assignment to
    // itself that follows must not free the handles before copying them.
    ObjectVectorAssign(second, first);
    ObjectVectorAssign(second, second);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_TRUE(second[2]->IsNull());
    // Erasing index 0 leaves two handles, index 9 is past the end and is ignored, and popping
    // removes the null handle. One handle on the room remains.
    OwnedPointerVectorErase(second, 0);
    OwnedPointerVectorErase(second, 9);
    OwnedPointerVectorPopBack(second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0]->Equals(room));
    // The vectors hold separate handles on the same record, so the deletion must reach the ones in
    // both.
    room.Delete();
    EXPECT_TRUE(second[0]->IsNull());
    EXPECT_TRUE(first[0]->IsNull());
    OwnedPointerVectorClear(first);
    OwnedPointerVectorClear(second);
    // Popping from a vector that is already empty does nothing.
    OwnedPointerVectorPopBack(second);
}

} // namespace

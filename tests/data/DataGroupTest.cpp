/*
 * Exercises the storage behind a record: how field writes, link edits, copies and renames change
 * it, which listeners hear of them, and what writing it out emits. The tests build rooms, items
 * and parts in the fixture's project, act through the record handle or directly on its data group,
 * and then read back values, modified flags and the calls gathered by recording helpers. Listeners
 * are local to a test and registered by address, so they are taken off again before a surviving
 * record could call them. Link tests also check the project's link index, since a stored link and
 * its index entry have to change together.
 */
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingWriter.h"
#include "TestProject.h"
#include "data/DataGroup.h"
#include "data/Link.h"
#include "data/Sprite.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueSlot.h"
#include "support/LogCapture.h"

using namespace test_schema;

namespace {

// Adds a room that starts out unmodified and direct views of stored links. The views are
// references into the record's storage, so read them at once and do not keep them across a change
// of the field.
class DataGroupTest : public TProjectTest
{
protected:
    // A room made without the defaults callback, so nothing about it counts as changed yet.
    TOrvaneObject FreshRoom()
    {
        TTable* table = nullptr;
        m_project->GetTable(kRooms, table);
        TOrvaneObject room;
        table->CreateObject(room, TOrvaneObject(), -1, false);
        // Clearing the project's mark comes last, after the creation, so that a mark found later
        // can only stem from the test's own write.
        m_project->SetModified(false);
        return room;
    }

    // Goes past GetLink, which returns a handle to the linked record, to reach the link itself
    // with its flags.
    const TLink& StoredLink(const TOrvaneObject& record, int32_t fieldId)
    {
        return LinkValue(static_cast<const uint8_t*>(record.GetValue(fieldId, eValueLink)));
    }

    // Shows the raw entries in stored order, child and plain links alike, so tests can check
    // positions and flags.
    const TLinkList& StoredList(const TOrvaneObject& record, int32_t fieldId)
    {
        return LinkListValue(static_cast<const uint8_t*>(record.GetValue(fieldId, eValueLinkList)));
    }
};

TEST_F(DataGroupTest, WriteModesDecideAssignmentMarksAndNotification)
{
    // Writes -1 and 5 over a stored -1 in each mode. Only kWriteAlways marks and notifies for an
    // equal value. kWriteSilently compares just as kWriteIfChanged does: -1 leaves no mark, 5 sets
    // both marks, but the listener hears nothing.
    const struct
    {
        int32_t mode;
        int32_t newValue; // the stored value is -1
        int32_t storedAfter;
        bool changed;
        bool notified;
    } cases[] = {
        {kWriteAlways, -1, -1, true, true},      {kWriteAlways, 5, 5, true, true},
        {kWriteIfChanged, -1, -1, false, false}, {kWriteIfChanged, 5, 5, true, true},
        {kWriteSilently, -1, -1, false, false},  {kWriteSilently, 5, 5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " value " + std::to_string(c.newValue));
        // A new room for each case gives an unmarked group and resets the project's mark, so one
        // case cannot colour the next.
        TOrvaneObject room = FreshRoom();
        TRecordingListener listener;
        room.AddListener(&listener, kChangeFieldValue);
        TDataGroup* group = room.GetDataGroup();

        // The result says that the write was accepted, not that something changed: -1 over -1 with
        // kWriteIfChanged returns true and still leaves both marks unset.
        EXPECT_TRUE(group->SetValue(kRoomLevel, &c.newValue, eValueInt, c.mode));
        EXPECT_EQ(room.GetInt(kRoomLevel), c.storedAfter);
        EXPECT_EQ(group->IsModified(), c.changed);
        EXPECT_EQ(m_project->IsModified(), c.changed);
        ASSERT_EQ(listener.calls.size(), c.notified ? 1u : 0u);
        if (c.notified) {
            EXPECT_EQ(listener.calls[0].kind, kChangeFieldValue);
            EXPECT_EQ(listener.calls[0].fieldId, kRoomLevel);
            // An int change passes no handle; changes of link fields do, as the link tests below
            // check.
            EXPECT_FALSE(listener.calls[0].hasHandle);
        }
        room.RemoveListener(&listener);
    }
}

TEST_F(DataGroupTest, WrongTypesAndUnknownFieldsAreRefusedWithTheirMessages)
{
    TOrvaneObject room = NewRoom("Hall");
    TDataGroup* group = room.GetDataGroup();
    TLogCapture log;

    const float number = 2.5f;
    // The types must match exactly. 2.5 is not converted to 2 but refused, and the level keeps the
    // 1 that NewRoom gave it.
    EXPECT_FALSE(group->SetValue(kRoomLevel, &number, eValueFloat, kWriteAlways));
    EXPECT_EQ(room.GetInt(kRoomLevel), 1);

    log.Clear();
    EXPECT_EQ(group->GetValue(kRoomLevel, eValueFloat), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(
        log.Contains(wxLOG_Warning, "TDataGroup::GetValue: Cannot find field in object: T1"));

    log.Clear();
    // Reading through the handle logs on more than one level: the group reports the failed lookup,
    // then the accessor reports the NULL it received and turns it into 0. The direct GetValue
    // above logged a single message.
    EXPECT_EQ(room.GetInt(kItemWeight), 0); // a field of another table: the fallback
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "Tried to access invalid field."));
    EXPECT_TRUE(
        log.Contains(wxLOG_Warning, "TDataGroup::GetValue: Cannot find field in object: T15"));
    EXPECT_TRUE(log.Contains(wxLOG_Message, "value for int is NULL"));

    // Link fields are set only through the link operations; the other operations refuse them.
    log.Clear();
    // The first two calls name an int field. The last two swap the kinds of link field: the "any"
    // link is refused for a list, and clearing a list is refused for a single link.
    EXPECT_FALSE(group->SetLinkValue(kRoomLevel, TObjectLink(0, kItems), false, false));
    EXPECT_FALSE(group->RemoveLink(kRoomLevel, TObjectLink(0, kItems), false));
    EXPECT_FALSE(group->SetLinkAny(kRoomItems, false));
    EXPECT_FALSE(group->ClearLinkList(kRoomFavourite));
}

TEST_F(DataGroupTest, LegacyFieldsLiveBetweenCreationAndRelease)
{
    // The type groups must be built for the old version before the room is created, because the
    // new record gets its legacy values from them.
    m_project->BuildTypeGroups(kOldVersion);
    TOrvaneObject room = NewRoom("Old hall");
    TDataGroup* group = room.GetDataGroup();
    ASSERT_TRUE(group->HasLegacyValues());
    EXPECT_EQ(room.GetInt(kRoomCounter), -1);
    EXPECT_TRUE(room.SetInt(kRoomCounter, 12, kWriteAlways));
    EXPECT_EQ(room.GetInt(kRoomCounter), 12);

    group->FreeLegacyValues();
    EXPECT_FALSE(group->HasLegacyValues());
    TRecordingListener listener;
    room.AddListener(&listener, kChangeFieldValue);
    // The creation and the write of 12 may have marked the project. Clearing that here lets the
    // check after the refused write mean something.
    m_project->SetModified(false);
    TLogCapture log;

    // The 0 cannot be a stored value: the slot last held 12, and a newly created one starts at -1.
    EXPECT_EQ(room.GetInt(kRoomCounter), 0); // the accessor's fallback
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "TDataGroup::GetValue: empty field"));
    EXPECT_TRUE(log.Contains(wxLOG_Message, "value for int is NULL"));
    // A write that would land nowhere is refused, not reported as done.
    EXPECT_FALSE(room.SetInt(kRoomCounter, 13, kWriteAlways));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(m_project->IsModified());

    // Creating the values again starts from the default -1; the 12 written before the release is
    // not kept.
    group->CreateLegacyValues();
    EXPECT_EQ(room.GetInt(kRoomCounter), -1);
    EXPECT_TRUE(room.SetInt(kRoomCounter, 14, kWriteSilently));
    EXPECT_EQ(room.GetInt(kRoomCounter), 14);
    room.RemoveListener(&listener);
    // Release the legacy values while the old type groups are still in force, then return to the
    // current version.
    group->FreeLegacyValues();
    m_project->BuildTypeGroups(kCurrentVersion);
}

TEST_F(DataGroupTest, ReplacingAChildLinkDeletesTheChildAndNotifiesTwice)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    TOrvaneObject core;
    // Creating the part with a parent and a link field stores a child link there. Flag bit 0 on
    // the link marks that ownership, and it decides that replacing the link deletes the part.
    m_project->CreateObject(core, kParts, item, kItemCore);
    core.SetName("Core");
    ASSERT_TRUE(StoredLink(item, kItemCore).HasFlagBit0());
    // Spare belongs to the item as well, but through its list of parts. The plain link to it set
    // below does not own it.
    TOrvaneObject other = NewPart(item, "Spare");

    TRecordingListener listener;
    item.AddListener(&listener, kChangeFieldValue);
    EXPECT_TRUE(item.GetDataGroup()->SetPlainLink(kItemCore, other.GetObjectLink(), true));

    EXPECT_TRUE(core.IsNull());
    // Core and Spare were the two parts; only Spare is left.
    EXPECT_EQ(m_project->GetObjectCount(kParts), 1);
    EXPECT_EQ(item.GetLink(kItemCore).GetName(), "Spare");
    // The first call passes the child being replaced, whose name can still be read. The second
    // passes a handle that is null. A listener on such a field must therefore cope with two calls
    // for one change.
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_TRUE(listener.calls[0].hasHandle);
    EXPECT_EQ(listener.calls[0].handleName, "Core");
    EXPECT_TRUE(listener.calls[1].hasHandle);
    EXPECT_TRUE(listener.calls[1].handleNull);
    item.RemoveListener(&listener);
    ExpectLinkIndexConsistent();
}

TEST_F(DataGroupTest, LinkListsAppendSilentlyAndLinkFieldsNotifyWhenAsked)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    TOrvaneObject b = NewItem(room, "B");
    TRecordingListener listener;
    room.AddListener(&listener, kChangeFieldValue);
    TDataGroup* group = room.GetDataGroup();

    // Setting a link on a list field appends to it. No call follows although notification was
    // asked for, and a null link is refused, so the size stays 1.
    EXPECT_TRUE(group->SetPlainLink(kRoomVisits, a.GetObjectLink(), true));
    EXPECT_FALSE(group->SetPlainLink(kRoomVisits, kNullObjectLink, true));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(room.GetListSize(kRoomVisits), 1);

    EXPECT_TRUE(group->SetPlainLink(kRoomFavourite, a.GetObjectLink(), true));
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_TRUE(listener.calls[0].handleNull); // the field was empty before
    // Without notification, B replaces A and the count stays 1. Setting B once more with
    // notification returns true but makes no call, since the field already holds it.
    EXPECT_TRUE(group->SetPlainLink(kRoomFavourite, b.GetObjectLink(), false));
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_TRUE(group->SetPlainLink(kRoomFavourite, b.GetObjectLink(), true)); // unchanged
    EXPECT_EQ(listener.calls.size(), 1u);
    ExpectLinkIndexConsistent();

    EXPECT_TRUE(group->ClearLink(kRoomFavourite, true));
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[1].handleName, "B");
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsNull());
    ExpectLinkIndexConsistent();

    EXPECT_TRUE(group->SetLinkAny(kRoomFavourite, true));
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsAny());
    ASSERT_EQ(listener.calls.size(), 3u);
    // A handle that is passed but null means that the field held no link before. An int change
    // differs from this by passing no handle at all.
    EXPECT_TRUE(listener.calls[2].hasHandle);
    EXPECT_TRUE(listener.calls[2].handleNull);
    room.RemoveListener(&listener);
    ExpectLinkIndexConsistent();
}

TEST_F(DataGroupTest, RemovingFromALinkListTakesTheFirstEqualLinkOnly)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    TOrvaneObject b = NewItem(room, "B");
    TDataGroup* group = room.GetDataGroup();
    group->SetPlainLink(kRoomVisits, a.GetObjectLink(), false);
    group->SetPlainLink(kRoomVisits, b.GetObjectLink(), false);
    group->SetPlainLink(kRoomVisits, a.GetObjectLink(), false);

    // From A, B, A the first A goes, which leaves B, A. Dropping both, or the last one, would fail
    // the checks on size and order.
    EXPECT_TRUE(group->RemoveLink(kRoomVisits, a.GetObjectLink(), false));
    ASSERT_EQ(StoredList(room, kRoomVisits).size(), 2u);
    EXPECT_EQ(StoredList(room, kRoomVisits)[0].GetObjectLink(), b.GetObjectLink());
    EXPECT_EQ(StoredList(room, kRoomVisits)[1].GetObjectLink(), a.GetObjectLink());
    // The remaining link to A keeps its index entry.
    ExpectLinkIndexConsistent();
    // A link that is not in the list and the null link both return false, so a caller can tell
    // that nothing was removed.
    EXPECT_FALSE(group->RemoveLink(kRoomVisits, TObjectLink(99, kItems), false));
    EXPECT_FALSE(group->RemoveLink(kRoomVisits, kNullObjectLink, false));
}

TEST_F(DataGroupTest, RemovingALinkFieldNeedsTheLinkItHolds)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject a = NewItem(room, "A");
    TOrvaneObject b = NewItem(room, "B");
    TDataGroup* group = room.GetDataGroup();
    group->SetPlainLink(kRoomFavourite, a.GetObjectLink(), false);

    // A stale request must neither wipe the link nor leave its index entry behind.
    EXPECT_FALSE(group->RemoveLink(kRoomFavourite, b.GetObjectLink(), false));
    EXPECT_EQ(room.GetLink(kRoomFavourite).GetName(), "A");
    ExpectLinkIndexConsistent();

    EXPECT_TRUE(group->RemoveLink(kRoomFavourite, a.GetObjectLink(), false));
    EXPECT_TRUE(room.GetLink(kRoomFavourite).IsNull());
    ExpectLinkIndexConsistent();
}

TEST_F(DataGroupTest, CopyLeavesChildListsAloneAndCopiesPlainValues)
{
    TOrvaneObject source = NewRoom("Source");
    TOrvaneObject target = NewRoom("Target");
    NewItem(source, "Source item");
    NewItem(target, "Target item");
    // Plain is a child of the source room too, so the source's kRoomItems holds two child links
    // while the target's holds one.
    TOrvaneObject plain = NewItem(source, "Plain");
    source.SetLink(kRoomFavourite, plain, false);
    source.SetLink(kRoomVisits, plain, false);
    source.SetInt(kRoomLevel, 9, kWriteAlways);
    source.SetPoint(kRoomOrigin, TPoint{3, 4}, kWriteAlways);
    TSprite sprite;
    sprite.SetText("frame");
    sprite.SetImageSize(64, 32);
    source.SetSprite(kRoomPicture, sprite, kWriteAlways);
    source.SetIntList(kRoomCodes, {1, 2, 3}, kWriteAlways);

    // Child links in the source's list are not copied, or two rooms would own the same items. The
    // plain link in kRoomFavourite is copied, and afterwards both rooms refer to the same item.
    EXPECT_TRUE(target.GetDataGroup()->CopyFrom(*source.GetDataGroup(), nullptr, true));

    EXPECT_EQ(target.GetName(), "Source");
    EXPECT_EQ(target.GetInt(kRoomLevel), 9);
    EXPECT_EQ(target.GetPoint(kRoomOrigin), (TPoint{3, 4}));
    EXPECT_EQ(target.GetSprite(kRoomPicture).GetText(), "frame");
    EXPECT_EQ(target.GetSprite(kRoomPicture).GetImageWidth(), 64);
    EXPECT_EQ(target.GetListSize(kRoomCodes), 3);
    EXPECT_EQ(target.GetLink(kRoomFavourite).GetName(), "Plain");
    TObjectVector items;
    target.GetLinkList(kRoomItems, 0, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetName(), "Target item");
    // GetLinkList fills the vector with handles that the caller owns, so they have to be freed
    // here.
    OwnedPointerVectorClear(items);
    ExpectLinkIndexConsistent();

    // Only the listed fields.
    source.SetInt(kRoomLevel, 10, kWriteAlways);
    source.SetFloat(kRoomScale, 2.0f, kWriteAlways);
    // Both fields differ in the source now, level 10 and scale 2.0, but only the scale is listed.
    // The target takes 2.0 and keeps its level of 9.
    const std::vector<int32_t> only = {kRoomScale};
    target.GetDataGroup()->CopyFrom(*source.GetDataGroup(), &only, false);
    EXPECT_EQ(target.GetInt(kRoomLevel), 9);
    EXPECT_EQ(target.GetFloat(kRoomScale), 2.0f);
}

TEST_F(DataGroupTest, CopyOverAChildLinkDeletesTheFormerChild)
{
    TOrvaneObject source = NewRoom("Source");
    TOrvaneObject item = NewItem(source, "Item");
    TOrvaneObject sourceItem = NewItem(source, "Other");
    TOrvaneObject child;
    m_project->CreateObject(child, kParts, item, kItemCore);
    TOrvaneObject holder = NewItem(source, "Holder");
    TOrvaneObject plainPart = NewPart(holder, "Plain part");
    sourceItem.GetDataGroup()->SetPlainLink(kItemCore, plainPart.GetObjectLink(), false);
    // The item's own child list is empty in the source, the target has one child.
    TOrvaneObject listChild = NewPart(item, "Listed");

    // The source holds a plain link where the target holds a child, so the former child is
    // deleted. The source's empty part list does not count as a list of children: it is copied
    // too, which empties the target's list and deletes Listed. Of three parts only the plain one
    // remains.
    item.GetDataGroup()->CopyFrom(*sourceItem.GetDataGroup(), nullptr, false);

    EXPECT_TRUE(child.IsNull());
    EXPECT_TRUE(listChild.IsNull());
    EXPECT_EQ(item.GetLink(kItemCore).GetName(), "Plain part");
    EXPECT_EQ(m_project->GetObjectCount(kParts), 1);
    ExpectLinkIndexConsistent();
}

TEST_F(DataGroupTest, MixedLinkListsAreJudgedByTheirFirstLinkWithAWarning)
{
    TOrvaneObject source = NewRoom("Source");
    TOrvaneObject target = NewRoom("Target");
    TOrvaneObject plain = NewItem(NewRoom("Elsewhere"), "Plain");
    // The plain link has to go in before the child is created. With the child first, the list
    // would be taken for a list of children and would not be copied.
    source.GetDataGroup()->SetPlainLink(kRoomItems, plain.GetObjectLink(), false);
    TOrvaneObject child = NewItem(source, "Child"); // a child link behind a plain one
    TLogCapture log;

    target.GetDataGroup()->CopyFrom(*source.GetDataGroup(), nullptr, false);

    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "holds both child and plain links"));
    // Copied as a plain list; the child link keeps its flag and stays out of the index.
    ASSERT_EQ(StoredList(target, kRoomItems).size(), 2u);
    EXPECT_TRUE(StoredList(target, kRoomItems)[1].HasFlagBit0());
    ExpectLinkIndexConsistent();
}

TEST_F(DataGroupTest, ListenersRegisterOnceAtTheEnd)
{
    TOrvaneObject room = NewRoom("Hall");
    TRecordingListener first;
    TRecordingListener second;
    room.AddListener(&first, 7);
    room.AddListener(&second, kChangeFieldValue);
    // Registering a known listener again does not add a second entry. It moves to the end and
    // takes the new kind, so the order becomes second, first and the count stays 2.
    room.AddListener(&first, kChangeFieldValue);
    EXPECT_EQ(room.GetDataGroup()->GetListenerCount(), 2u);

    std::vector<const TRecordingListener*> order;
    first.reaction = [&] { order.push_back(&first); };
    second.reaction = [&] { order.push_back(&second); };
    room.SetInt(kRoomLevel, 3, kWriteAlways);
    EXPECT_EQ(order, (std::vector<const TRecordingListener*>{&second, &first}));

    room.RemoveListener(&first);
    room.RemoveListener(&second);
    EXPECT_EQ(room.GetDataGroup()->GetListenerCount(), 0u);
}

TEST_F(DataGroupTest, ListenersMayChangeTheListDuringANotification)
{
    TOrvaneObject room = NewRoom("Hall");
    TRecordingListener selfRemoving;
    TRecordingListener removesNext;
    TRecordingListener removed;
    TRecordingListener added;
    TRecordingListener last;
    // Removing itself during its own call must not make the pass skip the listener behind it.
    selfRemoving.reaction = [&] { room.RemoveListener(&selfRemoving); };
    removesNext.reaction = [&] {
        room.RemoveListener(&removed);
        room.AddListener(&added, kChangeFieldValue);
    };
    // The order of registration matters: removesNext has to stand before removed, so that it takes
    // away a listener whose turn is still to come in the same pass.
    room.AddListener(&selfRemoving, kChangeFieldValue);
    room.AddListener(&removesNext, kChangeFieldValue);
    room.AddListener(&removed, kChangeFieldValue);
    room.AddListener(&last, kChangeFieldValue);

    room.SetInt(kRoomLevel, 5, kWriteAlways);
    EXPECT_EQ(selfRemoving.calls.size(), 1u);
    EXPECT_EQ(removesNext.calls.size(), 1u);
    EXPECT_EQ(removed.calls.size(), 0u);
    EXPECT_EQ(added.calls.size(), 0u); // joined during the pass
    EXPECT_EQ(last.calls.size(), 1u);

    // In this pass removesNext runs its reaction again. It removes a listener that is already gone
    // and registers added a second time, which moves it to the end in the middle of the pass;
    // added is still called exactly once.
    room.SetInt(kRoomLevel, 6, kWriteAlways);
    EXPECT_EQ(selfRemoving.calls.size(), 1u);
    EXPECT_EQ(added.calls.size(), 1u);
    room.RemoveListener(&removesNext);
    room.RemoveListener(&added);
    room.RemoveListener(&last);
}

TEST_F(DataGroupTest, AListenerMayDeleteTheNotifyingRecord)
{
    TOrvaneObject room = NewRoom("Hall");
    TOrvaneObject item = NewItem(room, "Box");
    TOrvaneObject part = NewPart(item, "Part");
    TRecordingListener deleter;
    TRecordingListener after;
    // Deletes through a copy of the handle. The original then turns null because its record is
    // gone, not because of a call made on it.
    deleter.reaction = [&] { TOrvaneObject(item).Delete(); };
    item.AddListener(&deleter, kChangeFieldValue);
    item.AddListener(&after, kChangeFieldValue);

    // The write, the record's deletion inside the listener and the return all run under the
    // sanitizers; nothing may touch the freed storage afterwards.
    EXPECT_TRUE(item.SetInt(kItemWeight, 3, kWriteAlways));
    EXPECT_TRUE(item.IsNull());
    EXPECT_TRUE(part.IsNull());
    EXPECT_TRUE(after.calls.empty());
    EXPECT_TRUE(m_project->IsModified());

    // The same through a link change whose old link was a child: the child goes too.
    TOrvaneObject item2 = NewItem(room, "Crate");
    TOrvaneObject core;
    m_project->CreateObject(core, kParts, item2, kItemCore);
    // The reaction must be set anew, since the old one refers to the deleted item. Neither item
    // needs RemoveListener, as the registrations went with the records.
    deleter.reaction = [&] { TOrvaneObject(item2).Delete(); };
    item2.AddListener(&deleter, kChangeFieldValue);
    EXPECT_TRUE(item2.ClearLink(kItemCore, true));
    EXPECT_TRUE(item2.IsNull());
    EXPECT_TRUE(core.IsNull());
    // Part went with the first item and the core with the second, so no part is left.
    EXPECT_EQ(m_project->GetObjectCount(kParts), 0);
    ExpectLinkIndexConsistent();
}

TEST_F(DataGroupTest, WriteEmitsIdentityAttributesThenScalarsThenChildren)
{
    TOrvaneObject room = NewRoom("Hall <1>");
    TOrvaneObject item = NewItem(room, "Box");
    room.SetLink(kRoomFavourite, item, false);
    room.SetString(kRoomTitle, "Title", kWriteAlways);
    // Shuffle first and collect afterwards, so that the collected list has the shuffled order.
    // Write must follow that list, and the expected lines are built from the same one.
    m_project->RoomGroup().ShuffleFields(5);
    m_project->RoomGroup().CollectFields(false, false, true);
    const auto& collected = m_project->RoomGroup().GetCollectedFields();

    TRecordingWriter writer;
    EXPECT_TRUE(room.GetDataGroup()->Write(writer));

    // These five lines come before the fields, whatever the field order. The name is escaped, so
    // "<1>" becomes "&lt;1&gt;".
    std::vector<std::string> expected = {
        "start T611",      "attr T12 string=Hall &lt;1&gt;", "attr T13 int=0", "attr T14 int=0",
        "attr T55 int=-1",
    };
    std::vector<std::string> children;
    for (const TFieldDefinition* field : collected) {
        const std::string id = "T" + std::to_string(field->GetFieldId());
        // Scalars become attributes of the opening element and are expected at once; structured
        // values go to a second list, because they are written after it closes. The fixed texts
        // for floats, bools and strings hold for every collected room field of that type, so a new
        // field with another default needs its own case.
        switch (field->GetValueType()) {
        case eValueInt:
            expected.push_back("attr " + id +
                               " int=" + std::to_string(room.GetInt(field->GetFieldId())));
            break;
        case eValueFloat:
            expected.push_back("attr " + id + " float=-1.000000");
            break;
        case eValueBool:
            expected.push_back("attr " + id + " bool=F");
            break;
        case eValueString:
            expected.push_back("attr " + id + " string=Title");
            break;
        case eValuePath:
            expected.push_back("attr " + id + " path=");
            break;
        case eValueLink:
            children.push_back("start " + id);
            children.push_back("attr T21 bool=F");
            children.push_back("attr T13 int=0");
            children.push_back("attr T19 int=1");
            children.push_back("attr T36 bool=F");
            children.push_back("close children=0");
            break;
        case eValueLinkList:
            children.push_back("open " + id);
            if (field->GetFieldId() == kRoomItems) {
                children.push_back("start T15");
                // The child link differs from the plain link above only in this attribute, which
                // is T here and F there.
                children.push_back("attr T21 bool=T");
                children.push_back("attr T13 int=0");
                children.push_back("attr T19 int=1");
                children.push_back("attr T36 bool=F");
                children.push_back("close children=0");
            }
            children.push_back("end " + id);
            break;
        default:
            children.push_back(id); // checked by position below
            break;
        }
    }
    expected.push_back("close children=1");
    // Needed before the loop, which indexes the writer's lines up to the expected count.
    ASSERT_GE(writer.Lines().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(writer.Lines()[i], expected[i]) << "line " << i << "\n" << writer.Text();
    }
    // The structured values follow in the collected order; each starts with its element name.
    size_t line = expected.size();
    for (const std::string& child : children) {
        ASSERT_LT(line, writer.Lines().size());
        // An entry that starts with "T" is a bare element name from the default case and only has
        // to occur in its line after a space. Entries such as "start T15" are compared whole. Each
        // entry uses up one line, so a value of the default case must be written on a single line.
        if (child.rfind("T", 0) == 0) {
            EXPECT_NE(writer.Lines()[line].find(" " + child), std::string::npos)
                << writer.Lines()[line];
        } else {
            EXPECT_EQ(writer.Lines()[line], child) << "line " << line << "\n" << writer.Text();
        }
        ++line;
    }
    // Exactly one line may remain, the closing one, so surplus output fails here.
    ASSERT_EQ(line + 1, writer.Lines().size());
    EXPECT_EQ(writer.Lines().back(), "end T611");

    // A record read from a file writes its extra attribute back.
    room.GetDataGroup()->SetIdentity(7, 3, 42, "Read");
    writer.Clear();
    room.GetDataGroup()->Write(writer);
    EXPECT_EQ(writer.Lines()[1], "attr T12 string=Read");
    EXPECT_EQ(writer.Lines()[2], "attr T13 int=7");
    EXPECT_EQ(writer.Lines()[3], "attr T14 int=3");
    EXPECT_EQ(writer.Lines()[4], "attr T55 int=42");
}

TEST_F(DataGroupTest, RenamingToTheSameNameChangesNothing)
{
    TOrvaneObject room = FreshRoom();
    // A new room is already called "Unnamed". Unlike SetValue, SetName returns false when the
    // value stays the same.
    EXPECT_FALSE(room.GetDataGroup()->SetName("Unnamed"));
    EXPECT_FALSE(m_project->IsModified());
    EXPECT_FALSE(room.GetDataGroup()->IsModified());
    // The comparison is exact, so one trailing space makes a different name.
    EXPECT_TRUE(room.GetDataGroup()->SetName("Unnamed "));
    EXPECT_TRUE(m_project->IsModified());
    EXPECT_TRUE(room.GetDataGroup()->IsModified());
}

// What a field access observer was told, in order.
class TRecordingAccessObserver : public TFieldAccessObserver
{
public:
    // The slot is kept only as an address to compare with the one from GetValue; the observer does
    // not read the value.
    struct TAccess
    {
        int32_t fieldId;
        int32_t type;
        const uint8_t* slot;
        bool write;
    };

    void OnFieldAccess(const TDataGroup&, int32_t fieldId, int32_t type, const uint8_t* slot,
                       bool write) override
    {
        accesses.push_back({fieldId, type, slot, write});
    }

    std::vector<TAccess> accesses;
};

TEST_F(DataGroupTest, AnObserverSeesEachReadAndWriteOnceWhileTheShortReadsAreOff)
{
    TOrvaneObject room = NewRoom("Hall");
    const TOrvaneObject item = NewItem(room, "A");
    TTable* table = nullptr;
    ASSERT_TRUE(m_project->GetTable(kRooms, table));
    TTypeGroup& rooms = *table->GetTypeGroup();
    const struct
    {
        const char* name;
        std::function<void(TOrvaneObject&)> access;
        int32_t fieldId;
        int32_t type;
        bool write;
    } cases[] = {
        {"bool", [](TOrvaneObject& r) { r.GetBool(kRoomVisible); }, kRoomVisible, eValueBool,
         false},
        {"int", [](TOrvaneObject& r) { r.GetInt(kRoomLevel); }, kRoomLevel, eValueInt, false},
        {"float", [](TOrvaneObject& r) { r.GetFloat(kRoomScale); }, kRoomScale, eValueFloat, false},
        {"string", [](TOrvaneObject& r) { r.GetString(kRoomTitle); }, kRoomTitle, eValueString,
         false},
        {"point", [](TOrvaneObject& r) { r.GetPoint(kRoomOrigin); }, kRoomOrigin, eValuePoint,
         false},
        {"link", [](TOrvaneObject& r) { r.GetLink(kRoomFavourite); }, kRoomFavourite, eValueLink,
         false},
        {"int write", [](TOrvaneObject& r) { r.SetInt(kRoomLevel, 4, kWriteIfChanged); },
         kRoomLevel, eValueInt, true},
        {"link write", [&item](TOrvaneObject& r) { r.SetLink(kRoomFavourite, item, false); },
         kRoomFavourite, eValueLink, true},
    };
    TRecordingAccessObserver observer;
    // The switch belongs to the type group and so applies to rooms in general. While it is off,
    // FindLiveSlot returns null and scalar reads go the longer way, which reports to the observer.
    rooms.SetShortReads(false);
    EXPECT_EQ(room.GetDataGroup()->FindLiveSlot(kRoomLevel, eValueInt), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        observer.accesses.clear();
        // The observer is global, so it is set around the one access only. Left in place, it would
        // also see the GetValue call used for the comparison below.
        g_fieldAccessObserver = &observer;
        c.access(room);
        g_fieldAccessObserver = nullptr;
        ASSERT_EQ(observer.accesses.size(), 1u);
        EXPECT_EQ(observer.accesses[0].fieldId, c.fieldId);
        EXPECT_EQ(observer.accesses[0].type, c.type);
        EXPECT_EQ(observer.accesses[0].write, c.write);
        EXPECT_EQ(observer.accesses[0].slot, room.GetValue(c.fieldId, c.type));
    }
    EXPECT_EQ(room.GetInt(kRoomLevel), 4);
    EXPECT_EQ(room.GetLink(kRoomFavourite).GetName(), "A");

    // Turned on again, the scalar reads take the short way to the same slot, which the observer
    // does not see.
    rooms.SetShortReads(true);
    EXPECT_EQ(room.GetDataGroup()->FindLiveSlot(kRoomLevel, eValueInt),
              room.GetValue(kRoomLevel, eValueInt));
    // The legacy field has no live slot under the current version, so even with short reads on it
    // gets no short way.
    EXPECT_EQ(room.GetDataGroup()->FindLiveSlot(kRoomCounter, eValueInt), nullptr);
    observer.accesses.clear();
    g_fieldAccessObserver = &observer;
    EXPECT_EQ(room.GetInt(kRoomLevel), 4);
    g_fieldAccessObserver = nullptr;
    EXPECT_TRUE(observer.accesses.empty());
}

} // namespace

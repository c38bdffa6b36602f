// Random edits of a small project, checked after every step against a link index recomputed by
// brute force from every record's fields. The seeds are fixed, so a failure repeats exactly.
#include <gtest/gtest.h>
#include <map>
#include <random>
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

constexpr int kSteps = 300;

class LinkIndexPropertyTest : public TProjectTest, public testing::WithParamInterface<uint32_t>
{
protected:
    enum TOperation
    {
        eCreateRoom,
        eCreateItem,
        eCreatePart,
        eCreateCore,
        eSetLinkField,
        eClearOrAnyLinkField,
        eAppendToList,
        eRemoveFromList,
        eRemoveFromLinkField,
        eReplaceList,
        eDelete,
        eDuplicate,
        eMove,
        eCopyValues,
        eReaderAppend,
        eFinishLoad,
        eActiveRecord,
        eClearActive,
        eOperationCount
    };

    int Random(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    TOrvaneObject RandomRecord(int32_t tableId)
    {
        TObjectVector records;
        m_project->GetTableObjects(tableId, records, false);
        TOrvaneObject record;
        if (!records.empty()) {
            record = *records[static_cast<size_t>(Random(static_cast<int>(records.size())))];
        }
        OwnedPointerVectorClear(records);
        return record;
    }

    // Any record of any table, the game record included; sometimes null.
    TOrvaneObject AnyRecord()
    {
        const int choice = Random(6);
        if (choice == 5) {
            return Game();
        }
        return RandomRecord(choice == 4 ? kActive : choice);
    }

    // A record with a plain link list, and that list's field id.
    TOrvaneObject RecordWithList(int32_t& fieldId)
    {
        switch (Random(3)) {
        case 0:
            fieldId = kRoomVisits;
            return RandomRecord(kRooms);
        case 1:
            fieldId = kItemFriends;
            return RandomRecord(kItems);
        default:
            fieldId = kGameFavourites;
            return Game();
        }
    }

    TOrvaneObject RecordWithLinkField(int32_t& fieldId)
    {
        switch (Random(4)) {
        case 0:
            fieldId = kRoomFavourite;
            return RandomRecord(kRooms);
        case 1:
            fieldId = kItemHome;
            return RandomRecord(kItems);
        case 2:
            fieldId = kPartTarget;
            return RandomRecord(kParts);
        default:
            fieldId = kGameHero;
            return Game();
        }
    }

    bool Run(TOperation operation)
    {
        int32_t fieldId = -1;
        switch (operation) {
        case eCreateRoom:
            return !NewRoom("room").IsNull();
        case eCreateItem: {
            const TOrvaneObject room = RandomRecord(kRooms);
            return !room.IsNull() && !NewItem(room, "item").IsNull();
        }
        case eCreatePart: {
            const TOrvaneObject item = RandomRecord(kItems);
            return !item.IsNull() && !NewPart(item, "part").IsNull();
        }
        case eCreateCore: {
            // Replaces the item's core part, deleting the old one.
            const TOrvaneObject item = RandomRecord(kItems);
            TOrvaneObject core;
            m_project->CreateObject(core, kParts, item, kItemCore);
            return !core.IsNull();
        }
        case eSetLinkField: {
            TOrvaneObject record = RecordWithLinkField(fieldId);
            // Each draw in a statement of its own: the order in which a call's arguments are
            // evaluated differs between compilers, and so would the run of a seed.
            const TOrvaneObject target = AnyRecord();
            return record.SetLink(fieldId, target, Random(2) == 0);
        }
        case eClearOrAnyLinkField: {
            TOrvaneObject record = RecordWithLinkField(fieldId);
            return Random(2) == 0 ? record.ClearLink(fieldId, true)
                                  : record.SetLinkAny(fieldId, true);
        }
        case eAppendToList: {
            TOrvaneObject record = RecordWithList(fieldId);
            const TOrvaneObject target = AnyRecord();
            // Repeated links to one record in one list are part of the game.
            const int copies = 1 + Random(2);
            bool appended = false;
            for (int i = 0; i < copies; ++i) {
                appended = record.SetLink(fieldId, target, false) || appended;
            }
            return appended;
        }
        case eRemoveFromList: {
            TOrvaneObject record = RecordWithList(fieldId);
            TObjectVector linked;
            record.GetLinkList(fieldId, 0, linked);
            bool removed = false;
            if (!linked.empty()) {
                const TObjectLink link =
                    linked[static_cast<size_t>(Random(static_cast<int>(linked.size())))]
                        ->GetObjectLink();
                removed = record.RemoveLink(fieldId, link, false);
            }
            OwnedPointerVectorClear(linked);
            return removed;
        }
        case eRemoveFromLinkField: {
            // Half the time the record the field holds, linked first where the field is empty
            // (most are, so the removal would hardly ever happen otherwise); half the time a
            // record the field does not hold.
            TOrvaneObject record = RecordWithLinkField(fieldId);
            TOrvaneObject target;
            if (Random(2) == 0) {
                if (record.GetLink(fieldId).IsNull()) {
                    const TOrvaneObject linked = AnyRecord();
                    record.SetLink(fieldId, linked, false);
                }
                target = record.GetLink(fieldId);
            } else {
                target = AnyRecord();
            }
            return record.RemoveLink(fieldId, target.GetObjectLink(), Random(2) == 0);
        }
        case eReplaceList: {
            TOrvaneObject record = RecordWithList(fieldId);
            TObjectVector records;
            for (int i = Random(4); i > 0; --i) {
                ObjectVectorAppendCopy(records, AnyRecord());
            }
            const bool replaced = record.SetLinkList(fieldId, records, true);
            OwnedPointerVectorClear(records);
            return replaced;
        }
        case eDelete: {
            const TOrvaneObject record = RandomRecord(Random(3));
            return m_project->DeleteObject(record);
        }
        case eDuplicate: {
            if (Random(2) == 0) {
                const TOrvaneObject item = RandomRecord(kItems);
                TOrvaneObject copy;
                m_project->DuplicateObject(copy, item, RandomRecord(kRooms), kRoomItems);
                return !copy.IsNull();
            }
            const TOrvaneObject room = RandomRecord(kRooms);
            TOrvaneObject copy;
            m_project->DuplicateObject(copy, room, TOrvaneObject(), -1);
            return !copy.IsNull();
        }
        case eMove: {
            TOrvaneObject record = RandomRecord(kItems + Random(2));
            return record.Move(Random(4));
        }
        case eCopyValues: {
            const int32_t tableId = Random(3);
            TOrvaneObject target = RandomRecord(tableId);
            const TOrvaneObject source = RandomRecord(tableId);
            return target.CopyValuesFrom(source, Random(2) == 0, nullptr);
        }
        case eReaderAppend: {
            // What the reader does while it loads: the link goes straight into the list and its
            // entry is appended without search.
            TOrvaneObject record = RecordWithList(fieldId);
            const TOrvaneObject target = AnyRecord();
            if (record.IsNull() || target.IsNull()) {
                return false;
            }
            TLink link;
            link.Init(target.GetObjectLink(), fieldId, false);
            LinkListValue(record.GetValue(fieldId, eValueLinkList)).push_back(link);
            m_project->AddLinkIndexEntry(record.GetObjectLink(), target.GetObjectLink(), fieldId,
                                         false);
            return true;
        }
        case eFinishLoad:
            m_project->SortLinks();
            return true;
        case eActiveRecord: {
            TOrvaneObject active;
            m_project->CreateSaveGameObject(active, kActive, AnyRecord());
            return !active.IsNull();
        }
        case eClearActive:
            if (Random(4) != 0) {
                return false;
            }
            m_project->ClearSavegameOnlyTable(kActive);
            return true;
        default:
            return false;
        }
    }

    void CheckIndex(int step)
    {
        const std::vector<TLinkIndexEntry> expected = RecomputeLinkIndex(*m_project);
        const TLinkIndex& index = m_project->GetLinkIndex();
        ASSERT_EQ(LinkIndexAsSet(*m_project), expected)
            << "step " << step << "\nindex:    " << DescribeEntries(index.Entries())
            << "\nexpected: " << DescribeEntries(expected);
        const int32_t sortedPart = index.GetSortedPartLength();
        if (sortedPart == -1) {
            ASSERT_EQ(index.Entries(), expected) << "step " << step;
            return;
        }
        ASSERT_GE(sortedPart, 0) << "step " << step;
        ASSERT_LT(static_cast<size_t>(sortedPart), index.Size()) << "step " << step;
        for (int32_t i = 1; i < sortedPart; ++i) {
            ASSERT_LT(TLinkIndexEntry::Compare(index.Entries()[static_cast<size_t>(i - 1)],
                                               index.Entries()[static_cast<size_t>(i)]),
                      0)
                << "step " << step;
        }
    }

    std::mt19937 m_random{GetParam()};
};

TEST_P(LinkIndexPropertyTest, IndexMatchesTheRecordsAfterEveryStep)
{
    // Mixed lists and missing records are reported along the way; the messages are not the
    // subject here.
    TLogCapture log;
    std::map<int, int> done;
    for (int step = 0; step < kSteps; ++step) {
        // Early steps build up some records before the edits start.
        const auto operation =
            static_cast<TOperation>(step < 12 ? step % 4 : Random(eOperationCount));
        if (Run(operation)) {
            ++done[operation];
        }
        CheckIndex(step);
        if (HasFatalFailure()) {
            FAIL() << "operation " << operation << " at step " << step;
        }
    }
    // Every kind of edit happened at least once.
    for (int operation = 0; operation < eOperationCount; ++operation) {
        EXPECT_GT(done[operation], 0) << "operation " << operation;
    }
    EXPECT_GT(m_project->GetObjectCount(kItems), 0);
    m_project->SortLinks();
    ExpectLinkIndexConsistent();
}

INSTANTIATE_TEST_SUITE_P(Seeds, LinkIndexPropertyTest, testing::Values(1u, 7u, 2024u, 99991u));

} // namespace

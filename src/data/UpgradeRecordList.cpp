/*
 * Takes snapshots of the record handles of a table or a link list and passes their ownership from
 * list to list without copying a handle. The factories let the project or the record fill the
 * vector. Assignment and destruction delete the handles held until then.
 */
#include "data/UpgradeRecordList.h"

#include <utility>

#include "data/Orvane.h"
#include "data/OrvaneObject.h"

TUpgradeRecordList::TUpgradeRecordList(TUpgradeRecordList&& other) noexcept
    : m_records(std::move(other.m_records))
{
    // A handle left behind would be deleted by both destructors.
    other.m_records.clear();
}

TUpgradeRecordList& TUpgradeRecordList::operator=(TUpgradeRecordList&& other) noexcept
{
    if (this != &other) {
        OwnedPointerVectorClear(m_records);
        m_records.swap(other.m_records);
    }
    return *this;
}

TUpgradeRecordList::~TUpgradeRecordList()
{
    OwnedPointerVectorClear(m_records);
}

TUpgradeRecordList TUpgradeRecordList::OfTable(const TOrvane& project, int32_t tableId)
{
    TUpgradeRecordList list;
    project.GetTableObjects(tableId, list.m_records, false);
    return list;
}

TUpgradeRecordList TUpgradeRecordList::OfLinkList(const TOrvaneObject& record, int32_t fieldId,
                                                  bool bySortIndex)
{
    TUpgradeRecordList list;
    record.GetLinkList(fieldId, bySortIndex ? 1 : 0, list.m_records);
    return list;
}

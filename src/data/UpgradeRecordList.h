// TUpgradeRecordList holds the handles on the records that a step of the project upgrade walks:
// every record of a table or the records of a link list, taken before the step changes anything,
// so that records the step creates or deletes do not disturb the walk (a deleted record's handle
// turns null). The list owns its handles and deletes them with itself. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/ObjectVector.h"

class TOrvane;
class TOrvaneObject;

class TUpgradeRecordList
{
public:
    TUpgradeRecordList() = default;
    TUpgradeRecordList(TUpgradeRecordList&& other) noexcept;
    TUpgradeRecordList& operator=(TUpgradeRecordList&& other) noexcept;
    TUpgradeRecordList(const TUpgradeRecordList&) = delete;
    TUpgradeRecordList& operator=(const TUpgradeRecordList&) = delete;
    ~TUpgradeRecordList();

    // Every record of the table, in object-id order.
    static TUpgradeRecordList OfTable(const TOrvane& project, int32_t tableId);
    // The records of the link list that exist, in list order, or by sort index (stable) when
    // bySortIndex is set.
    static TUpgradeRecordList OfLinkList(const TOrvaneObject& record, int32_t fieldId,
                                         bool bySortIndex);

    TObjectVector::const_iterator begin() const { return m_records.begin(); }
    TObjectVector::const_iterator end() const { return m_records.end(); }
    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    TOrvaneObject& operator[](size_t position) const { return *m_records[position]; }
    const TObjectVector& Handles() const { return m_records; }

private:
    TObjectVector m_records;
};

// The link value of a record field: the record it refers to, the field through which it was
// set and two flags, child (the linked record belongs to the holder) and any (the link stands for
// any record of the table). A plain value; the field storage owns the links held in slots.
// Main thread only, like the records.
#pragma once

#include <cstdint>

#include "data/ObjectLink.h"

class TLink
{
public:
    // Flag bits as stored in files.
    static constexpr uint8_t kFlagChild = 0x01;
    static constexpr uint8_t kFlagAny = 0x02;

    // The null link: no record, field id -1, no flags.
    TLink() = default;

    // The null link, with the any flag when asked.
    void InitEmpty(bool any);
    // A link to the record set through the field; the any flag is cleared.
    void Init(const TObjectLink& objectLink, int32_t fieldId, bool child);
    void Assign(int32_t objectId, int32_t tableId, int32_t fieldId, bool child, bool any);
    // Back to the null link.
    void Clear();

    // The child flag.
    bool HasFlagBit0() const { return (m_flags & kFlagChild) != 0; }
    // The any flag.
    bool HasFlagBit1() const { return (m_flags & kFlagAny) != 0; }

    // Two links that both carry the any flag are equal whatever else they hold; otherwise the
    // any flags, object links, field ids and child flags must all match.
    bool Equals(const TLink& other) const;

    const TObjectLink& GetObjectLink() const { return m_objectLink; }
    int32_t GetObjectId() const { return m_objectLink.objectId; }
    int32_t GetTableId() const { return m_objectLink.tableId; }
    int32_t GetFieldId() const { return m_fieldId; }
    uint8_t GetFlags() const { return m_flags; }

private:
    TObjectLink m_objectLink;
    int32_t m_fieldId = -1;
    uint8_t m_flags = 0;
};

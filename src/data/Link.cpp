/*
 * Sets, clears and compares link values; each setter replaces the record, the field id and the
 * flags together, so nothing of an earlier link survives.
 */
#include "data/Link.h"

void TLink::InitEmpty(bool any)
{
    Clear();
    // Clear has already zeroed the flags, so the any flag stands alone here.
    if (any) {
        m_flags = kFlagAny;
    }
}

void TLink::Init(const TObjectLink& objectLink, int32_t fieldId, bool child)
{
    m_objectLink = objectLink;
    m_fieldId = fieldId;
    m_flags = child ? kFlagChild : 0;
}

void TLink::Assign(int32_t objectId, int32_t tableId, int32_t fieldId, bool child, bool any)
{
    m_objectLink = TObjectLink(objectId, tableId);
    m_fieldId = fieldId;
    // The | works on promoted ints, hence the cast back to the flag byte.
    m_flags = static_cast<uint8_t>((child ? kFlagChild : 0) | (any ? kFlagAny : 0));
}

void TLink::Clear()
{
    *this = TLink();
}

bool TLink::Equals(const TLink& other) const
{
    if (HasFlagBit1() && other.HasFlagBit1()) {
        return true;
    }
    return HasFlagBit1() == other.HasFlagBit1() && m_objectLink == other.m_objectLink &&
           m_fieldId == other.m_fieldId && HasFlagBit0() == other.HasFlagBit0();
}

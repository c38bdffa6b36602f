/*
 * Backs the index with one static array addressed by field id, so a lookup costs a range check and
 * a copy.
 */
#include "data/FieldIndex.h"

#include <array>
#include <cstddef>

namespace {

std::array<FieldIndexEntry, kFieldIndexSize> g_fieldIndex;

} // namespace

void ClearFieldIndex()
{
    // Table index and position keep their old values, so readers must test valid first.
    for (FieldIndexEntry& entry : g_fieldIndex) {
        entry.valid = false;
    }
}

FieldIndexEntry GetFieldIndexEntry(int32_t fieldId)
{
    if (!IsFieldIdInIndexRange(fieldId)) {
        return FieldIndexEntry{};
    }
    return g_fieldIndex[static_cast<size_t>(fieldId)];
}

bool SetFieldIndexEntry(int32_t fieldId, int32_t tableIndex, int32_t position)
{
    if (!IsFieldIdInIndexRange(fieldId)) {
        return false;
    }
    g_fieldIndex[static_cast<size_t>(fieldId)] = FieldIndexEntry{tableIndex, position, true};
    return true;
}

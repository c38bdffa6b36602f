// The process-wide field index: for every field id (0 to 749) the table index of the type group
// that holds the field and the field's position in that group's list. Field ids are unique across
// all groups, so one index serves them all. A build pass clears it and the groups refill it.
// Main thread only.
#pragma once

#include <cstdint>

struct FieldIndexEntry
{
    int32_t tableIndex = -1;
    int32_t position = -1;
    bool valid = false;
};

// Field ids index the array directly, so they must lie in 0..kFieldIndexSize-1.
inline constexpr int32_t kFieldIndexSize = 750;

inline bool IsFieldIdInIndexRange(int32_t fieldId)
{
    return fieldId >= 0 && fieldId < kFieldIndexSize;
}

// Marks every entry invalid.
void ClearFieldIndex();
// The entry of the id; an invalid entry for ids outside 0..749.
FieldIndexEntry GetFieldIndexEntry(int32_t fieldId);
// Makes the entry of the id valid with the given owner and position. Ids outside 0..749 are
// refused (false) and change nothing.
bool SetFieldIndexEntry(int32_t fieldId, int32_t tableIndex, int32_t position);

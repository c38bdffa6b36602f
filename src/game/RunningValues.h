// The check of the numbers that scripts and savegames write into the records of the running game
// (a running animation's loops and frame, a character's opacity, a text's elapsed time): the
// player reads each such number where every writer's value passes, and a value outside the range
// it can use is clamped, written back without telling the record's listeners and reported in one
// warning naming the record, the field and both values. These numbers are clamped rather than
// refused: where they are read the record holds no earlier value to keep, and the nearer end of
// the range is what the writer came closest to. Main thread only, like the records.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "data/OrvaneObject.h"

// "Character \"Keeper\" (id: 0)": the record's table in the singular, its name after its
// parents' and its id.
wxString DescribeRecord(const TOrvaneObject& record);

// Writes the value kept into the record's integer field silently in place of the value, which
// lies outside lowest to highest, and reports both with the record as described and the field's
// name.
void ReplaceRunningInt(TOrvaneObject& record, const wxString& described, int32_t fieldId,
                       const char* fieldName, int32_t value, int32_t lowest, int32_t highest,
                       int32_t kept);

// The integer field of the record kept within lowest to highest: the value itself when it lies
// there, else the nearer end, which ReplaceRunningInt writes and reports with the record described
// by describe() ("The running animation ..."), called only then: the check runs at every frame.
template <typename TDescribe>
inline int32_t KeepRunningIntWithin(TOrvaneObject& record, int32_t fieldId, const char* fieldName,
                                    int32_t lowest, int32_t highest, const TDescribe& describe)
{
    const int32_t value = record.GetInt(fieldId);
    if (value >= lowest && value <= highest) [[likely]] {
        return value;
    }
    const int32_t kept = value < lowest ? lowest : highest;
    ReplaceRunningInt(record, describe(), fieldId, fieldName, value, lowest, highest, kept);
    return kept;
}

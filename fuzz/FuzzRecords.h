// The records the fuzz targets build their small games from, and the choice of one of them by an
// input byte. Fuzz code only; one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"

// A new record with its defaults, held by the parent's field, with a name.
inline TOrvaneObject Create(TOrvaneGame& project, int32_t table, const TOrvaneObject& parent,
                            int32_t field, const char* name = "Record")
{
    TOrvaneObject record;
    project.CreateObject(record, table, parent, field);
    record.SetName(name);
    return record;
}

// One of the records, chosen by the byte; the list must not be empty.
inline const TOrvaneObject& Pick(const std::vector<TOrvaneObject>& records, uint8_t selector)
{
    return records[selector % records.size()];
}

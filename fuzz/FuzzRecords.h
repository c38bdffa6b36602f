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

// A record a part links to, chosen by the byte modulo the number of records plus one: one of the
// actions, then one of the other records, and none for the last value.
inline TOrvaneObject PickLinked(const std::vector<TOrvaneObject>& actions,
                                const std::vector<TOrvaneObject>& others, uint8_t selector)
{
    const size_t index = selector % (actions.size() + others.size() + 1);
    if (index < actions.size()) {
        return actions[index];
    }
    if (index < actions.size() + others.size()) {
        return others[index - actions.size()];
    }
    return TOrvaneObject();
}

// The record a link field names when it is a record of the given table, else a null handle: a
// game's links may name any kind of record, and whoever expects one kind treats any other as no
// link at all. Callers own the handle; the thread that may read the record.
#pragma once

#include <cstdint>

#include "data/ObjectLink.h"
#include "data/OrvaneObject.h"

inline TOrvaneObject LinkOfTable(const TOrvaneObject& record, int32_t fieldId, int32_t tableId)
{
    TOrvaneObject linked = record.GetLink(fieldId);
    if (!linked.IsNull() && linked.GetObjectLink().tableId != tableId) {
        return TOrvaneObject();
    }
    return linked;
}

// Copies of the records a link-list field of a record holds, in their order, for tests that
// walk a list without keeping the owned pointers the data model hands out. Test code only.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"

inline std::vector<TOrvaneObject> LinkedRecords(const TOrvaneObject& record, int32_t field)
{
    TObjectVector owned;
    record.GetLinkList(field, 1, owned);
    std::vector<TOrvaneObject> copies;
    for (const TOrvaneObject* linked : owned) {
        copies.push_back(*linked);
    }
    OwnedPointerVectorClear(owned);
    return copies;
}

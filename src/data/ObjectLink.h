// The name of one stored record: its object id within its table and the table id. The game
// record is object 1 of table -1; (-1, -1) names no record. A plain value that copies freely;
// any thread may use it, though the records it names are main-thread only.
#pragma once

#include <cstdint>

struct TObjectLink
{
    int32_t objectId = -1;
    int32_t tableId = -1;

    constexpr TObjectLink() = default;
    constexpr TObjectLink(int32_t object, int32_t table) : objectId(object), tableId(table) {}

    bool operator==(const TObjectLink&) const = default;
};

// Names no record.
inline constexpr TObjectLink kNullObjectLink{-1, -1};

inline bool IsNullLink(const TObjectLink& link)
{
    return link == kNullObjectLink;
}
// The game record, the one record outside the tables.
inline constexpr TObjectLink kGameObjectLink{1, -1};

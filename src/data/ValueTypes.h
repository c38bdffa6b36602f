// The value types of record fields: their type codes, the size of one value slot, and the plain
// point and rectangle values. Lists are owned by their slot and held by value.
// Plain data; any thread may use these, but records themselves are main-thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

class TSprite;
class TLink;

// Type code of a field. Code 5 is not used; every slot operation treats 5 and codes outside
// 0..17 as a type without a value.
enum TValueType : int32_t
{
    eValueBool = 0,
    eValueInt = 1,
    eValueString = 2,
    eValuePath = 3,
    eValueFloat = 4,
    eValueRectList = 6,
    eValueSpriteList = 7,
    eValuePointList = 8,
    eValueStringList = 9,
    eValueIntList = 10,
    eValuePathList = 11,
    eValueFloatList = 12,
    eValuePoint = 13,
    eValueRect = 14,
    eValueSprite = 15,
    eValueLink = 16,
    eValueLinkList = 17
};

struct TPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const TPoint&) const = default;
};

struct TRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const TRect&) const = default;
};

static_assert(sizeof(TPoint) == 8 && sizeof(TRect) == 16, "points and rectangles are packed");

// A point list separates polygons with this point.
inline constexpr TPoint kPolygonSeparator{-10000, -10000};

// A coordinate or size computed in 64 bits, held to what 32 bits can keep.
inline int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

using TRectList = std::vector<TRect>;
using TSpriteList = std::vector<TSprite>;
using TPointList = std::vector<TPoint>;
using TStringList = std::vector<wxString>;
using TIntList = std::vector<int32_t>;
using TPathList = std::vector<wxFileName>;
using TFloatList = std::vector<float>;
using TLinkList = std::vector<TLink>;

// Bytes one value of the type takes in a value block: 1 for booleans, 8 for points, 16 for
// rectangles, 4 for integers and floats, the width of a pointer for the types held by reference,
// and 0 for code 5 and unknown codes.
int32_t ValueSize(int32_t type);

// The polygon geometry on values from bytes, any 32-bit coordinates and any floats, with
// separators anywhere in the point list: a direction, a segment against another and against the
// split polygons, their bounding rectangle and the point test. Checked as it runs: directions lie
// in 0..360, splitting keeps every point in its order, the bounding rectangle holds every point
// and (where floats hold every coordinate exactly) every hit, and the segment tests do not depend
// on the order of ends or segments. Layout,
// little-endian, missing bytes read as 0: two floats (the direction's vector), six 32-bit
// integers (points A, B and the tested point), one count byte, then per point a byte (odd: a
// separator) and, for other points, two 32-bit integers.
#include <cstddef>
#include <cstdint>

#include "FuzzFieldReader.h"
#include "data/PolygonList.h"
#include "game/PolygonGeometry.h"

namespace {

bool InRect(const TPoint& point, const TRect& rect)
{
    // A saturated extent says only that the rectangle reaches at least that far.
    const int64_t dx = int64_t{point.x} - rect.x;
    const int64_t dy = int64_t{point.y} - rect.y;
    return dx >= 0 && dy >= 0 && (dx < rect.width || rect.width == INT32_MAX) &&
           (dy < rect.height || rect.height == INT32_MAX);
}

bool Small(const TPoint& point)
{
    constexpr int32_t kLimit = 1 << 23;
    return point.x > -kLimit && point.x < kLimit && point.y > -kLimit && point.y < kLimit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzFieldReader in(data, size);
    const float dx = in.Float();
    const float dy = in.Float();
    const TPoint a{in.Int(), in.Int()};
    const TPoint b{in.Int(), in.Int()};
    const TPoint p{in.Int(), in.Int()};
    TPointList points(in.Byte());
    for (TPoint& point : points) {
        point = (in.Byte() & 1) != 0 ? kPolygonSeparator : TPoint{in.Int(), in.Int()};
    }

    const int32_t angle = DirectionAngle(dx, dy);
    if (angle < 0 || angle > 360) {
        __builtin_trap();
    }

    TPolygonList polygons;
    SplitPolygons(points, polygons);
    TPointList kept;
    for (const TPointList* polygon : polygons) {
        if (polygon->empty()) {
            __builtin_trap();
        }
        kept.insert(kept.end(), polygon->begin(), polygon->end());
    }
    TPointList expected;
    for (const TPoint& point : points) {
        if (point != kPolygonSeparator) {
            expected.push_back(point);
        }
    }
    if (kept != expected) {
        __builtin_trap();
    }

    const TRect box = PolygonsBoundingRect(polygons);
    for (const TPoint& point : kept) {
        if (!InRect(point, box)) {
            __builtin_trap();
        }
    }
    // The crossings are floats: beyond 2^23 they may round past a point just outside the box.
    bool small = Small(p);
    for (const TPoint& point : kept) {
        small = small && Small(point);
    }
    if (PointInPolygons(p, polygons) && small && !InRect(p, box)) {
        __builtin_trap();
    }

    for (const TPointList* polygon : polygons) {
        for (size_t i = 0; i < polygon->size(); ++i) {
            const TPoint& c = (*polygon)[i];
            const TPoint& d = (*polygon)[(i + 1) % polygon->size()];
            const bool meet = SegmentsIntersect(a, b, c, d);
            if (meet != SegmentsIntersect(c, d, a, b) || meet != SegmentsIntersect(b, a, c, d) ||
                meet != SegmentsIntersect(a, b, d, c)) {
                __builtin_trap();
            }
        }
    }
    if (SegmentCrossesPolygons(a, b, polygons) != SegmentCrossesPolygons(b, a, polygons)) {
        __builtin_trap();
    }
    DeletePolygonList(polygons);
    return 0;
}

// A way system from bytes: way points at any 32-bit coordinates with any scales and links (self,
// duplicate and one-way ones), blocking polygons with separators anywhere, a scale table of up
// to 4,096 rows, and walks between chosen points stepped until they arrive or for 10,000 steps.
// Checked as it runs: scales of two or more scale rows lie in 1..200, each chain step is a
// stored link, and an arrival ends exactly at the walk's destination. Layout, little-endian,
// missing bytes read as 0: a count byte (at most 24 way points), per point two 32-bit
// coordinates, a 32-bit scale, a link count byte (at most 6) and one byte per link (the point's
// index, modulo the count); a polygon point count byte, then per point a byte (odd: a separator)
// and, for other points, two 32-bit integers; two bytes of rows (modulo 4,097); a walk count
// byte (at most 4), per walk the start and the target (two 32-bit integers each), a byte for the
// destination way point and a byte for the step length.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzFieldReader.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/WalkSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzFieldReader in(data, size);
    // A project of its own for every input.
    TOrvaneGame project;
    TOrvaneObject waySystem;
    project.CreateObject(waySystem, eWaySystems, TOrvaneObject(), -1);
    const size_t count = in.Byte() % 25;
    std::vector<TOrvaneObject> points(count);
    std::vector<std::vector<size_t>> links(count);
    for (size_t i = 0; i < count; ++i) {
        project.CreateObject(points[i], ePoints, waySystem, kWaySystemPoints);
        const int32_t x = in.Int();
        const int32_t y = in.Int();
        points[i].SetPoint(kPointPosition, TPoint{x, y}, kWriteSilently);
        points[i].SetInt(kPointScale, in.Int(), kWriteSilently);
        const size_t linkCount = in.Byte() % 7;
        for (size_t k = 0; k < linkCount; ++k) {
            links[i].push_back(in.Byte() % count);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        for (const size_t target : links[i]) {
            points[i].SetLink(kPointNeighbours, points[target], false);
        }
    }
    TPointList polygon(in.Byte());
    for (TPoint& point : polygon) {
        point = (in.Byte() & 1) != 0 ? kPolygonSeparator : TPoint{in.Int(), in.Int()};
    }
    waySystem.SetPointList(kWaySystemPolygons, polygon, kWriteSilently);

    TWalkSystem walk;
    walk.SetWaySystem(waySystem);
    const int32_t rows = static_cast<int32_t>((in.Byte() | (in.Byte() << 8)) % 4097);
    walk.GetScaleTable().Rebuild(rows, walk.GetWayPoints());
    int32_t scaleRows = 0;
    std::vector<int32_t> seenRows;
    for (const TOrvaneObject& point : points) {
        const int32_t y = point.GetPoint(kPointPosition).y;
        if (point.GetInt(kPointScale) != -1 &&
            std::find(seenRows.begin(), seenRows.end(), y) == seenRows.end()) {
            seenRows.push_back(y);
            ++scaleRows;
        }
    }
    for (int32_t row = -1; row <= rows; ++row) {
        const int16_t scale = walk.GetScaleTable().ScaleAt(TPoint{0, row});
        if (rows > 0 && scaleRows >= 2 && (scale < 1 || scale > 200)) {
            __builtin_trap();
        }
    }

    const size_t walks = in.Byte() % 5;
    for (size_t w = 0; w < walks && count > 0; ++w) {
        const TPoint start{in.Int(), in.Int()};
        const TPoint target{in.Int(), in.Int()};
        const TOrvaneObject& destination = points[in.Byte() % count];
        const float step = static_cast<float>(in.Byte()) + 0.5f;
        if (!walk.FindPath(destination, start, target)) {
            continue;
        }
        const std::vector<TObjectLink>& path = walk.GetPath();
        for (size_t k = 1; k < path.size(); ++k) {
            TOrvaneObject from;
            project.ResolveLink(path[k - 1], from, false);
            TObjectVector stored;
            from.GetLinkList(kPointNeighbours, 0, stored);
            const bool linked =
                std::any_of(stored.begin(), stored.end(), [&](const TOrvaneObject* link) {
                    return link->GetObjectLink() == path[k];
                });
            OwnedPointerVectorClear(stored);
            if (!linked) {
                __builtin_trap();
            }
        }
        const TPoint end = walk.GetDestination();
        double x = start.x;
        double y = start.y;
        for (int32_t i = 0; i < 10000; ++i) {
            int32_t direction = -1;
            if (walk.Advance(x, y, direction, step)) {
                if (x != end.x || y != end.y) {
                    __builtin_trap();
                }
                break;
            }
            if (direction != -1 && (direction < 0 || direction > 360)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}

#include "game/PolygonGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Degrees per radian, as the directions have always been computed.
constexpr double kDegreesPerRadian = 57.29577950560105;

// The sign of (r - p) x (q - p) in the screen's orientation: -1, 0 or +1. A coordinate
// difference needs 33 bits and a product 66, so the products are taken in 128 bits.
int32_t Orientation(const TPoint& p, const TPoint& q, const TPoint& r)
{
    const int64_t rx = int64_t{r.x} - p.x;
    const int64_t ry = int64_t{r.y} - p.y;
    const int64_t qx = int64_t{q.x} - p.x;
    const int64_t qy = int64_t{q.y} - p.y;
    const __int128 value = static_cast<__int128>(rx) * qy - static_cast<__int128>(ry) * qx;
    return (value > 0) - (value < 0);
}

// The crossings of one point-in-polygon test, counted by where they lie against the point.
// Sorted and taken in pairs, the point is inside when it lies strictly between the two of a pair;
// on a crossing, or past an unpaired last one, it is outside. That is so exactly when an odd
// number of crossings lie left of the point, none on it and at least one right of it, so the
// crossings need no sorting and no storing.
class TCrossings
{
public:
    explicit TCrossings(double x) : m_x(x) {}

    void Add(float crossing, int32_t times)
    {
        const double at = crossing;
        if (at < m_x) {
            m_left += times;
        } else if (at > m_x) {
            m_right += times;
        } else {
            m_on += times;
        }
    }
    bool HoldsPoint() const { return m_left % 2 == 1 && m_on == 0 && m_right > 0; }

private:
    double m_x;
    int64_t m_left = 0;
    int64_t m_on = 0;
    int64_t m_right = 0;
};

uint64_t Magnitude(int64_t value)
{
    return value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
}

// Rises below this make every quotient offset / rise other than 1 round to a float other than 1.
constexpr uint64_t kExactRise = uint64_t{1} << 24;

// The float nearest to x1 + (x2 - x1) t with t = offset / rise taken exactly: a point on the edge
// then lies on its crossing, where x1 + (x2 - x1) t evaluated with t rounded to a float would land
// a little to either side of it for some edges.
float CrossingX(const TPoint& start, const TPoint& end, int64_t rise, int64_t offset)
{
    const __int128 numerator = static_cast<__int128>(start.x) * rise +
                               static_cast<__int128>(int64_t{end.x} - start.x) * offset;
    constexpr __int128 kExactDouble = static_cast<__int128>(1) << 53;
    if (numerator > -kExactDouble && numerator < kExactDouble) {
        return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(rise));
    }
    return static_cast<float>(static_cast<long double>(numerator) / static_cast<long double>(rise));
}

// Records the crossing of the edge that ends at points[end], twice when the line only touches
// the polygon's vertex there: it is a crossing of both edges at the vertex unless the edges lie on
// the same side of the line, where the second record pairs it off.
void AddCrossing(const TPoint& point, const TPoint* points, size_t count, size_t start, size_t end,
                 int64_t rise, int64_t offset, bool atEnd, TCrossings& crossings)
{
    int32_t times = 1;
    if (atEnd) {
        const int32_t first = points[start].y;
        const int32_t following = points[end + 1 < count ? end + 1 : 0].y;
        if ((first < point.y && following < point.y) || (first > point.y && following > point.y)) {
            times = 2;
        }
    }
    crossings.Add(CrossingX(points[start], points[end], rise, offset), times);
}

// The crossings of a polygon whose rises are all below 2^24. An edge from y1 to y2 is crossed
// where t = (y - y1) / (y2 - y1) lies in (0, 1]; for such rises that holds for the float t
// exactly when it holds for the true quotient. The edges are walked from the closing one on, each
// from point j to point i.
void CollectSmallCrossings(const TPoint& point, const TPoint* points, size_t count,
                           TCrossings& crossings)
{
    const int32_t y = point.y;
    int32_t y1 = points[count - 1].y;
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const int32_t y2 = points[i].y;
        // Edges that straddle the line or end on it; those that start on it are passed over
        // below.
        if (((y1 < y) != (y2 < y)) | (y2 == y)) {
            if (y1 == y2) {
                // A horizontal edge on the line records its start once.
                crossings.Add(static_cast<float>(points[j].x), 1);
            } else if (y1 != y) {
                AddCrossing(point, points, count, j, i, int64_t{y2} - y1, int64_t{y} - y1, y == y2,
                            crossings);
            }
        }
        y1 = y2;
    }
}

// The crossings of any polygon, with t taken as the float the quotient rounds to.
void CollectCrossings(const TPoint& point, const TPoint* points, size_t count,
                      TCrossings& crossings)
{
    for (size_t i = 0; i < count; ++i) {
        const size_t next = i + 1 < count ? i + 1 : 0;
        const int64_t rise = int64_t{points[next].y} - points[i].y;
        const int64_t offset = int64_t{point.y} - points[i].y;
        if (rise == 0) {
            if (offset == 0) {
                crossings.Add(static_cast<float>(points[i].x), 1);
            }
            continue;
        }
        // A quotient of 0 or below stays there; one clearly above 1 cannot round down to it,
        // so only those near or below 1 are divided.
        if (offset == 0 || (offset < 0) != (rise < 0)) {
            continue;
        }
        const uint64_t magnitude = Magnitude(rise);
        if (Magnitude(offset) > magnitude + (magnitude >> 20) + 1) {
            continue;
        }
        const auto t = static_cast<float>(static_cast<double>(offset) / static_cast<double>(rise));
        if (!(t > 0.0f && t <= 1.0f)) {
            continue;
        }
        AddCrossing(point, points, count, i, next, rise, offset, t == 1.0f, crossings);
    }
}

} // namespace

int32_t DirectionAngle(float dx, float dy)
{
    // A vector that is not finite has no direction; it counts as the zero vector.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        return 270;
    }
    if (dx == 0.0f) {
        return dy < 0.0f ? 90 : 270;
    }
    // The quotient and its arc tangent are floats, as the coordinates are: the single-precision
    // arc tangent of 1 lies just above a quarter of pi, so that a diagonal gives 45 and not 44.
    // The arc tangent of an infinite quotient is a right angle.
    const float quotient = -dy / dx;
    const auto angle =
        static_cast<int32_t>(static_cast<double>(std::atan(quotient)) * kDegreesPerRadian);
    if (dx < 0.0f) {
        return angle + 180;
    }
    return dy < 0.0f ? angle : angle + 360;
}

bool SegmentsIntersect(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d)
{
    if (Orientation(a, b, c) == Orientation(a, b, d)) {
        return false;
    }
    return Orientation(c, d, a) != Orientation(c, d, b);
}

bool SegmentCrossesPolygon(const TPoint& a, const TPoint& b, const TPointList& polygon)
{
    const size_t count = polygon.size();
    if (count == 0) {
        return false;
    }
    // SegmentsIntersect (a, b, point k, point k - 1) for the closing edge and then each edge in
    // order; every point's side of the line ab is taken once and kept for the next edge.
    const TPoint* points = polygon.data();
    const int32_t first = Orientation(a, b, points[0]);
    const int32_t last = Orientation(a, b, points[count - 1]);
    if (first != last && Orientation(points[0], points[count - 1], a) !=
                             Orientation(points[0], points[count - 1], b)) {
        return true;
    }
    int32_t previous = first;
    for (size_t k = 1; k < count; ++k) {
        const int32_t side = Orientation(a, b, points[k]);
        if (side != previous &&
            Orientation(points[k], points[k - 1], a) != Orientation(points[k], points[k - 1], b)) {
            return true;
        }
        previous = side;
    }
    return false;
}

bool SegmentCrossesPolygons(const TPoint& a, const TPoint& b, const TPolygonList& polygons)
{
    for (const TPointList* polygon : polygons) {
        if (polygon != nullptr && SegmentCrossesPolygon(a, b, *polygon)) {
            return true;
        }
    }
    return false;
}

bool SplitPolygons(const TPointList& points, TPolygonList& polygons)
{
    ClearPolygonList(polygons);
    bool wellFormed = true;
    int32_t count = 0;
    TPointList* current = nullptr;
    for (const TPoint& point : points) {
        if (point == kPolygonSeparator) {
            if (count == 1 || count == 2) {
                wellFormed = false;
            }
            count = 0;
            current = nullptr;
            continue;
        }
        if (current == nullptr) {
            current = new TPointList();
            PolygonListPushBack(polygons, current);
        }
        current->push_back(point);
        ++count;
    }
    if (count == 1 || count == 2) {
        wellFormed = false;
    }
    return wellFormed;
}

TRect PolygonsBoundingRect(const TPolygonList& polygons)
{
    int64_t left = std::numeric_limits<int64_t>::max();
    int64_t top = std::numeric_limits<int64_t>::max();
    int64_t right = std::numeric_limits<int64_t>::min();
    int64_t bottom = std::numeric_limits<int64_t>::min();
    bool any = false;
    for (const TPointList* polygon : polygons) {
        if (polygon == nullptr) {
            continue;
        }
        for (const TPoint& point : *polygon) {
            any = true;
            left = std::min<int64_t>(left, point.x);
            right = std::max<int64_t>(right, point.x);
            top = std::min<int64_t>(top, point.y);
            bottom = std::max<int64_t>(bottom, point.y);
        }
    }
    if (!any) {
        return TRect{};
    }
    // The extent of 32-bit coordinates may need 33 bits; such a box is as large as a rectangle
    // can say.
    const auto extent = [](int64_t low, int64_t high) {
        return static_cast<int32_t>(std::min<int64_t>(high - low + 1, INT32_MAX));
    };
    return TRect{static_cast<int32_t>(left), static_cast<int32_t>(top), extent(left, right),
                 extent(top, bottom)};
}

bool PointInPolygon(const TPoint& point, const TPointList& polygon)
{
    const size_t count = polygon.size();
    if (count < 3) {
        return false;
    }
    const TPoint* points = polygon.data();
    int32_t lowest = points[0].y;
    int32_t highest = points[0].y;
    for (size_t i = 1; i < count; ++i) {
        lowest = std::min(lowest, points[i].y);
        highest = std::max(highest, points[i].y);
    }
    TCrossings crossings(point.x);
    if (int64_t{highest} - lowest < static_cast<int64_t>(kExactRise)) {
        // Every rise is below 2^24: a line that misses the polygon's rows meets no edge, and
        // the test of each edge needs no division.
        if (point.y < lowest || point.y > highest) {
            return false;
        }
        CollectSmallCrossings(point, points, count, crossings);
    } else {
        CollectCrossings(point, points, count, crossings);
    }
    return crossings.HoldsPoint();
}

bool PointInPolygons(const TPoint& point, const TPolygonList& polygons)
{
    bool inside = false;
    for (const TPointList* polygon : polygons) {
        if (polygon != nullptr && PointInPolygon(point, *polygon)) {
            inside = !inside;
        }
    }
    return inside;
}

#include "game/PolygonGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

// The crossings of one point-in-polygon test: a few on the stack, more on the heap.
class TCrossings
{
public:
    void Add(float x)
    {
        if (m_count < m_inline.size()) {
            m_inline[m_count++] = x;
            return;
        }
        if (m_heap.empty()) {
            m_heap.assign(m_inline.begin(), m_inline.end());
        }
        m_heap.push_back(x);
        ++m_count;
    }
    float* begin() { return m_heap.empty() ? m_inline.data() : m_heap.data(); }
    float* end() { return begin() + m_count; }

private:
    std::array<float, 32> m_inline{};
    std::vector<float> m_heap;
    size_t m_count = 0;
};

uint64_t Magnitude(int64_t value)
{
    return value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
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
    if (SegmentsIntersect(a, b, polygon[0], polygon[count - 1])) {
        return true;
    }
    for (size_t k = 1; k < count; ++k) {
        if (SegmentsIntersect(a, b, polygon[k], polygon[k - 1])) {
            return true;
        }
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
    TCrossings crossings;
    for (size_t i = 0; i < count; ++i) {
        const TPoint& start = polygon[i];
        const TPoint& end = polygon[(i + 1) % count];
        const int64_t rise = int64_t{end.y} - start.y;
        const int64_t offset = int64_t{point.y} - start.y;
        if (rise == 0) {
            if (offset == 0) {
                crossings.Add(static_cast<float>(start.x));
            }
            continue;
        }
        // t = offset / rise must come out in (0, 1] once rounded to a float. A quotient of 0 or
        // below stays there; one clearly above 1 cannot round down to it, so only those near or
        // below 1 are divided.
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
        // The crossing is the float nearest to x1 + (x2 - x1) t taken exactly: a point on the
        // edge then lies on its crossing, where x1 + (x2 - x1) t evaluated with the rounded t
        // would land a little to either side of it for some edges.
        const __int128 numerator = static_cast<__int128>(start.x) * rise +
                                   static_cast<__int128>(int64_t{end.x} - start.x) * offset;
        const auto crossing = static_cast<float>(static_cast<long double>(numerator) /
                                                 static_cast<long double>(rise));
        crossings.Add(crossing);
        if (t == 1.0f) {
            // The line runs through the end point: it is a crossing of both edges there unless
            // the edges lie on the same side of the line, where it only touches the vertex and
            // the second record pairs it off.
            const int32_t following = polygon[(i + 2) % count].y;
            if ((start.y < point.y && following < point.y) ||
                (start.y > point.y && following > point.y)) {
                crossings.Add(crossing);
            }
        }
    }
    std::sort(crossings.begin(), crossings.end());
    const double x = point.x;
    size_t j = 0;
    for (const float* crossing = crossings.begin(); crossing != crossings.end(); ++crossing, ++j) {
        if (j % 2 == 0) {
            if (static_cast<double>(*crossing) >= x) {
                return false;
            }
        } else if (static_cast<double>(*crossing) > x) {
            return true;
        }
    }
    return false;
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

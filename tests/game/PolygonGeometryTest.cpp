// The polygon geometry: the cases that pin down its rules (directions, touching and collinear
// segments, separators, boundaries and vertices on the test line, holes), and seeded random
// comparisons with exact references: the point test against the even-odd rule, the segment test
// against the parametric one over the whole 32-bit range, and lines of sight through convex
// polygons.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "data/PolygonList.h"
#include "game/PolygonGeometry.h"

namespace {

constexpr TPoint kSeparator = kPolygonSeparator;

// Owns the polygons of a list for one test.
struct TPolygons
{
    TPolygons() = default;
    explicit TPolygons(const std::vector<TPointList>& polygons)
    {
        for (const TPointList& polygon : polygons) {
            PolygonListPushBack(list, new TPointList(polygon));
        }
    }
    ~TPolygons() { DeletePolygonList(list); }
    TPolygons(const TPolygons&) = delete;
    TPolygons& operator=(const TPolygons&) = delete;

    TPolygonList list;
};

TPointList Square(int32_t left, int32_t top, int32_t size)
{
    return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

__int128 Cross(const TPoint& o, const TPoint& a, const TPoint& b)
{
    return static_cast<__int128>(int64_t{a.x} - o.x) * (int64_t{b.y} - o.y) -
           static_cast<__int128>(int64_t{a.y} - o.y) * (int64_t{b.x} - o.x);
}

// The even-odd rule taken exactly, for a point whose horizontal line meets no vertex.
bool EvenOdd(const TPoint& p, const TPointList& polygon)
{
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const TPoint& a = polygon[i];
        const TPoint& b = polygon[(i + 1) % polygon.size()];
        if ((a.y > p.y) == (b.y > p.y)) {
            continue;
        }
        // The crossing lies right of p when (a.x - p.x)(b.y - a.y) + (b.x - a.x)(p.y - a.y)
        // has the sign of b.y - a.y.
        const int64_t rise = int64_t{b.y} - a.y;
        const int64_t side = (int64_t{a.x} - p.x) * rise + (int64_t{b.x} - a.x) * (p.y - a.y);
        if ((side > 0) == (rise > 0) && side != 0) {
            inside = !inside;
        }
    }
    return inside;
}

bool OnSegment(const TPoint& p, const TPoint& a, const TPoint& b)
{
    return Cross(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Off every edge, and on no vertex's horizontal line.
bool IsGeneralPosition(const TPoint& p, const std::vector<TPointList>& polygons)
{
    for (const TPointList& polygon : polygons) {
        for (size_t i = 0; i < polygon.size(); ++i) {
            if (polygon[i].y == p.y ||
                OnSegment(p, polygon[i], polygon[(i + 1) % polygon.size()])) {
                return false;
            }
        }
    }
    return true;
}

// The parametric test: the segments' lines cross at a point that lies on both, both parameters
// taken exactly as fractions; parallel segments never meet.
bool ParametricIntersect(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d)
{
    const int64_t rx = int64_t{b.x} - a.x;
    const int64_t ry = int64_t{b.y} - a.y;
    const int64_t sx = int64_t{d.x} - c.x;
    const int64_t sy = int64_t{d.y} - c.y;
    const __int128 denominator = static_cast<__int128>(rx) * sy - static_cast<__int128>(ry) * sx;
    if (denominator == 0) {
        return false;
    }
    const int64_t qx = int64_t{c.x} - a.x;
    const int64_t qy = int64_t{c.y} - a.y;
    __int128 t = static_cast<__int128>(qx) * sy - static_cast<__int128>(qy) * sx;
    __int128 u = static_cast<__int128>(qx) * ry - static_cast<__int128>(qy) * rx;
    __int128 n = denominator;
    if (n < 0) {
        n = -n;
        t = -t;
        u = -u;
    }
    return t >= 0 && t <= n && u >= 0 && u <= n;
}

// The convex hull, counter-clockwise in the mathematical sense, without collinear points.
TPointList ConvexHull(TPointList points)
{
    std::sort(points.begin(), points.end(),
              [](const TPoint& a, const TPoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return points;
    }
    TPointList hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// -1 strictly inside the convex polygon, 1 strictly outside, 0 on its border.
int32_t ConvexSide(const TPoint& p, const TPointList& hull)
{
    bool border = false;
    for (size_t i = 0; i < hull.size(); ++i) {
        const __int128 side = Cross(hull[i], hull[(i + 1) % hull.size()], p);
        if (side < 0) {
            return 1;
        }
        border = border || side == 0;
    }
    return border ? 0 : -1;
}

TEST(PolygonGeometryTest, DirectionsOfTheVectors)
{
    struct TCase
    {
        float dx;
        float dy;
        int32_t angle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const TCase cases[] = {
        {0, 0, 270},
        {0, -5, 90},
        {5, 0, 360},
        {100, -1, 0},
        {-5, 0, 180},
        {-5, -5, 135},
        {5, 5, 315},
        {0, 5, 270},
        {5, -5, 45},
        {-5, 5, 225},
        // Truncated toward zero, not rounded.
        {100, -199, 63},
        {-100, 199, 243},
        // A coordinate that is not finite has no direction.
        {nan, 1, 270},
        {1, nan, 270},
        {0, -infinity, 270},
        {infinity, 0, 270},
        {-0.0f, -1, 90},
        // Quotients beyond float range are right angles.
        {1e-30f, -1e30f, 90},
        {1e-30f, 1e30f, 270},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(DirectionAngle(c.dx, c.dy), c.angle) << c.dx << ", " << c.dy;
    }
}

TEST(PolygonGeometryTest, SegmentsMeetByOrientationOnly)
{
    struct TCase
    {
        TPoint a, b, c, d;
        bool meet;
    };
    const TCase cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        // Collinear and overlapping.
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        // A shared end point at an angle.
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
        // An end point on the other segment.
        {{0, 0}, {10, 0}, {5, 0}, {5, 7}, true},
        // An end point on the other's line, outside it.
        {{0, 0}, {10, 0}, {15, 0}, {15, 7}, false},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        // Degenerate segments.
        {{3, 3}, {3, 3}, {0, 0}, {10, 10}, false},
        // Coordinates whose differences need 33 bits and products 66.
        {{INT32_MIN, INT32_MIN},
         {INT32_MAX, INT32_MAX},
         {INT32_MIN, INT32_MAX},
         {INT32_MAX, INT32_MIN},
         true},
        {{INT32_MIN, 0}, {INT32_MAX, 1}, {INT32_MIN, 2}, {INT32_MAX, 3}, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SegmentsIntersect(c.a, c.b, c.c, c.d), c.meet)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
    // The polygon's edges, the closing one included.
    const TPointList square = Square(0, 0, 10);
    EXPECT_TRUE(SegmentCrossesPolygon({-5, 5}, {5, 5}, square));
    EXPECT_TRUE(SegmentCrossesPolygon({5, -5}, {5, 5}, square));
    EXPECT_FALSE(SegmentCrossesPolygon({2, 2}, {8, 8}, square));
    EXPECT_FALSE(SegmentCrossesPolygon({-5, 5}, {5, 5}, TPointList{}));
    EXPECT_FALSE(SegmentCrossesPolygon({-5, 5}, {5, 5}, TPointList{{0, 5}}));
    TPolygons two({Square(100, 100, 10), square});
    EXPECT_TRUE(SegmentCrossesPolygons({-5, 5}, {5, 5}, two.list));
    EXPECT_FALSE(SegmentCrossesPolygons({-5, 50}, {5, 50}, two.list));
    EXPECT_FALSE(SegmentCrossesPolygons({-5, 5}, {5, 5}, TPolygons().list));
}

TEST(PolygonGeometryTest, PointListsSplitAtTheSeparators)
{
    struct TCase
    {
        TPointList points;
        std::vector<size_t> sizes;
        bool wellFormed;
    };
    const TCase cases[] = {
        {{{1, 1}, kSeparator, {0, 0}, {10, 0}, {0, 10}}, {1, 3}, false},
        {{kSeparator, {0, 0}, {10, 0}, {0, 10}, kSeparator, kSeparator}, {3}, true},
        {{}, {}, true},
        {{kSeparator, kSeparator}, {}, true},
        {{{0, 0}, {10, 0}, {0, 10}, kSeparator, kSeparator, {5, 5}, {6, 6}}, {3, 2}, false},
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}, kSeparator, {2, 2}, {3, 2}, {2, 3}}, {4, 3}, true},
    };
    for (const TCase& c : cases) {
        TPolygons polygons({Square(0, 0, 1)});
        EXPECT_EQ(SplitPolygons(c.points, polygons.list), c.wellFormed);
        ASSERT_EQ(polygons.list.size(), c.sizes.size());
        TPointList joined;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(polygons.list[i]->size(), c.sizes[i]);
            joined.insert(joined.end(), polygons.list[i]->begin(), polygons.list[i]->end());
        }
        // Every point that is not a separator, in its order.
        TPointList expected;
        std::copy_if(c.points.begin(), c.points.end(), std::back_inserter(expected),
                     [](const TPoint& p) { return p != kSeparator; });
        EXPECT_EQ(joined, expected);
    }
}

TEST(PolygonGeometryTest, BoundingRectanglesCoverEveryPoint)
{
    TPolygons single({{{2, 3}, {5, 3}, {5, 7}}});
    EXPECT_EQ(PolygonsBoundingRect(single.list), (TRect{2, 3, 4, 5}));
    TPolygons several({{}, {{-4, 10}}, {{8, -2}, {0, 0}}});
    EXPECT_EQ(PolygonsBoundingRect(several.list), (TRect{-4, -2, 13, 13}));
    EXPECT_EQ(PolygonsBoundingRect(TPolygons().list), (TRect{0, 0, 0, 0}));
    // An extent beyond 32 bits is as large as a rectangle can be.
    TPolygons huge({{{INT32_MIN, 0}, {INT32_MAX, 1}}});
    EXPECT_EQ(PolygonsBoundingRect(huge.list), (TRect{INT32_MIN, 0, INT32_MAX, 2}));
}

TEST(PolygonGeometryTest, PointsInsideOutsideOnBordersAndVertices)
{
    struct TCase
    {
        const char* what;
        TPoint point;
        bool inside;
    };
    const TPointList square = Square(0, 0, 10);
    const TCase squareCases[] = {
        {"middle", {5, 5}, true},        {"top edge", {5, 0}, false},
        {"bottom edge", {5, 10}, false}, {"left edge", {0, 5}, false},
        {"right edge", {10, 5}, false},  {"right of it", {15, 5}, false},
        {"corner", {0, 0}, false},       {"inner corner", {1, 1}, true},
    };
    for (const TCase& c : squareCases) {
        EXPECT_EQ(PointInPolygon(c.point, square), c.inside) << c.what;
    }
    // The apex touches the test line: its crossing is recorded twice.
    const TPointList apex = {{0, 0}, {10, 10}, {20, 0}};
    EXPECT_FALSE(PointInPolygon({5, 10}, apex));
    EXPECT_FALSE(PointInPolygon({15, 10}, apex));
    EXPECT_TRUE(PointInPolygon({10, 5}, apex));
    // Fewer than three points are never hit.
    EXPECT_FALSE(PointInPolygon({0, 0}, TPointList{{-1, -1}, {1, 1}}));

    // A hole, and the overlap of two polygons, are outside the set.
    TPolygons ring({Square(0, 0, 100), Square(25, 25, 50)});
    EXPECT_TRUE(PointInPolygons({10, 50}, ring.list));
    EXPECT_FALSE(PointInPolygons({50, 50}, ring.list));
    EXPECT_FALSE(PointInPolygons({150, 50}, ring.list));
    TPolygons overlap({Square(0, 0, 10), Square(5, 0, 10)});
    EXPECT_TRUE(PointInPolygons({2, 5}, overlap.list));
    EXPECT_FALSE(PointInPolygons({7, 5}, overlap.list));
    EXPECT_TRUE(PointInPolygons({12, 5}, overlap.list));
}

// A polygon of 3 to 12 points within +-1024, possibly self-crossing.
TPointList RandomPolygon(std::mt19937& random)
{
    std::uniform_int_distribution<int32_t> coordinate(-1024, 1024);
    std::uniform_int_distribution<int32_t> count(3, 12);
    TPointList polygon(static_cast<size_t>(count(random)));
    for (TPoint& point : polygon) {
        point = {coordinate(random), coordinate(random)};
    }
    return polygon;
}

TEST(PolygonGeometryTest, PointTestAgreesWithTheEvenOddRuleInGeneralPosition)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int32_t> coordinate(-1100, 1100);
    std::uniform_int_distribution<int32_t> polygonCount(1, 4);
    int64_t compared = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<TPointList> polygons(static_cast<size_t>(polygonCount(random)));
        for (TPointList& polygon : polygons) {
            polygon = RandomPolygon(random);
        }
        TPolygons list(polygons);
        for (int i = 0; i < 50; ++i) {
            const TPoint p{coordinate(random), coordinate(random)};
            if (!IsGeneralPosition(p, polygons)) {
                continue;
            }
            bool expected = false;
            for (const TPointList& polygon : polygons) {
                ASSERT_EQ(PointInPolygon(p, polygon), EvenOdd(p, polygon))
                    << "round " << round << " point " << p.x << "," << p.y;
                expected = expected != EvenOdd(p, polygon);
            }
            ASSERT_EQ(PointInPolygons(p, list.list), expected) << "round " << round;
            ++compared;
        }
    }
    EXPECT_GT(compared, 50000);
}

TEST(PolygonGeometryTest, PointsOnEdgesThatAreNotHorizontalAreOutside)
{
    std::mt19937 random(77);
    int64_t tested = 0;
    for (int round = 0; round < 3000; ++round) {
        const TPointList polygon = RandomPolygon(random);
        const size_t n = polygon.size();
        for (size_t i = 0; i < n; ++i) {
            const TPoint& a = polygon[i];
            const TPoint& b = polygon[(i + 1) % n];
            if (a.y == b.y) {
                continue;
            }
            // Every lattice point of the edge, its end points included.
            const int32_t dx = b.x - a.x;
            const int32_t dy = b.y - a.y;
            const int32_t steps = std::gcd(std::abs(dx), std::abs(dy));
            for (int32_t k = 0; k <= steps; ++k) {
                const TPoint p{a.x + dx / steps * k, a.y + dy / steps * k};
                // An end point shared with a horizontal edge on the line is that edge's point.
                const TPoint& before = polygon[(i + n - 1) % n];
                const TPoint& after = polygon[(i + 2) % n];
                if ((p == a && before.y == a.y) || (p == b && after.y == b.y)) {
                    continue;
                }
                ASSERT_FALSE(PointInPolygon(p, polygon))
                    << "round " << round << " edge " << i << " point " << p.x << "," << p.y;
                ++tested;
            }
        }
    }
    EXPECT_GT(tested, 30000);
}

TEST(PolygonGeometryTest, SegmentTestAgreesWithTheParametricOneOverTheWholeRange)
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    // Small coordinates meet, touch and run parallel often; large ones test the arithmetic.
    std::uniform_int_distribution<int32_t> small(-4, 4);
    std::uniform_int_distribution<int32_t> choice(0, 2);
    int64_t meetings = 0;
    for (int i = 0; i < 200000; ++i) {
        const int kind = choice(random);
        const auto value = [&]() {
            if (kind == 0) {
                return small(random);
            }
            if (kind == 1) {
                return any(random);
            }
            // Near the ends of the range.
            const int32_t inwards = small(random) * small(random);
            return small(random) < 0 ? INT32_MIN + std::abs(inwards)
                                     : INT32_MAX - std::abs(inwards);
        };
        TPoint p[4];
        for (TPoint& point : p) {
            point = {value(), value()};
        }
        const bool expected = ParametricIntersect(p[0], p[1], p[2], p[3]);
        ASSERT_EQ(SegmentsIntersect(p[0], p[1], p[2], p[3]), expected) << i;
        meetings += expected ? 1 : 0;
    }
    EXPECT_GT(meetings, 20000);
}

TEST(PolygonGeometryTest, LinesOfSightThroughConvexPolygons)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<int32_t> coordinate(-1000, 1000);
    int64_t inside = 0;
    int64_t leaving = 0;
    for (int round = 0; round < 500; ++round) {
        TPointList points(12);
        for (TPoint& point : points) {
            point = {coordinate(random), coordinate(random)};
        }
        const TPointList hull = ConvexHull(points);
        if (hull.size() < 3) {
            continue;
        }
        TPointList in;
        TPointList out;
        for (int i = 0; i < 200; ++i) {
            const TPoint p{coordinate(random), coordinate(random)};
            const int32_t side = ConvexSide(p, hull);
            if (side < 0) {
                in.push_back(p);
            } else if (side > 0) {
                out.push_back(p);
            }
        }
        for (size_t i = 0; i + 1 < in.size(); ++i) {
            ASSERT_FALSE(SegmentCrossesPolygon(in[i], in[i + 1], hull)) << round;
            ++inside;
            if (i < out.size()) {
                ASSERT_TRUE(SegmentCrossesPolygon(in[i], out[i], hull)) << round;
                ASSERT_TRUE(SegmentCrossesPolygon(out[i], in[i], hull)) << round;
                ++leaving;
            }
        }
    }
    EXPECT_GT(inside, 10000);
    EXPECT_GT(leaving, 10000);
}

} // namespace

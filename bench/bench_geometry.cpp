// The polygon geometry against plain loops doing the same work: the point test of 1024 points
// on a polygon of 64 points (against the classic even-odd loop), and the line-of-sight test of
// 256 segments against 50 polygons of 8 points (against a loop of the four orientations of every
// edge in 64-bit products).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "data/PolygonList.h"
#include "game/PolygonGeometry.h"

namespace {

// A star of 64 points around (512, 384), in and out by turns, so the test line meets many edges.
TPointList Star()
{
    TPointList points;
    for (int32_t i = 0; i < 64; ++i) {
        const double angle = 2.0 * M_PI * i / 64.0;
        const double radius = i % 2 == 0 ? 300.0 : 200.0;
        points.push_back({static_cast<int32_t>(512.0 + radius * std::cos(angle)),
                          static_cast<int32_t>(384.0 + radius * std::sin(angle))});
    }
    return points;
}

// A grid of 32 x 32 points over the star's box.
std::vector<TPoint> Probes()
{
    std::vector<TPoint> probes;
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            probes.push_back({200 + x * 19 + (y % 3), 80 + y * 19 + (x % 5)});
        }
    }
    return probes;
}

bool PlainEvenOdd(const TPoint& p, const TPointList& polygon)
{
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const TPoint& a = polygon[i];
        const TPoint& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) &&
            static_cast<float>(p.x) < static_cast<float>(b.x - a.x) *
                                              static_cast<float>(p.y - a.y) /
                                              static_cast<float>(b.y - a.y) +
                                          static_cast<float>(a.x)) {
            inside = !inside;
        }
    }
    return inside;
}

void BM_PointInPolygons(benchmark::State& state)
{
    TPolygonList polygons;
    PolygonListPushBack(polygons, new TPointList(Star()));
    const std::vector<TPoint> probes = Probes();
    for (auto _ : state) {
        int32_t hits = 0;
        for (const TPoint& probe : probes) {
            hits += PointInPolygons(probe, polygons) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024);
    DeletePolygonList(polygons);
}

void BM_PlainEvenOdd(benchmark::State& state)
{
    const TPointList star = Star();
    const std::vector<TPoint> probes = Probes();
    for (auto _ : state) {
        int32_t hits = 0;
        for (const TPoint& probe : probes) {
            hits += PlainEvenOdd(probe, star) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1024);
}

// 50 octagons scattered over the scene, and 256 segments between random points.
struct TObstacles
{
    TObstacles()
    {
        std::mt19937 random(5);
        std::uniform_int_distribution<int32_t> x(0, 1900);
        std::uniform_int_distribution<int32_t> y(0, 1000);
        for (int32_t i = 0; i < 50; ++i) {
            const int32_t cx = x(random);
            const int32_t cy = y(random);
            TPointList octagon;
            for (int32_t k = 0; k < 8; ++k) {
                const double angle = 2.0 * M_PI * k / 8.0;
                octagon.push_back({cx + static_cast<int32_t>(30.0 * std::cos(angle)),
                                   cy + static_cast<int32_t>(30.0 * std::sin(angle))});
            }
            PolygonListPushBack(polygons, new TPointList(octagon));
        }
        for (int32_t i = 0; i < 256; ++i) {
            segments.push_back({{x(random), y(random)}, {x(random), y(random)}});
        }
    }
    ~TObstacles() { DeletePolygonList(polygons); }
    TObstacles(const TObstacles&) = delete;
    TObstacles& operator=(const TObstacles&) = delete;

    TPolygonList polygons;
    std::vector<std::pair<TPoint, TPoint>> segments;
};

int32_t Side(const TPoint& p, const TPoint& q, const TPoint& r)
{
    const int64_t value =
        (int64_t{r.x} - p.x) * (int64_t{q.y} - p.y) - (int64_t{r.y} - p.y) * (int64_t{q.x} - p.x);
    return (value > 0) - (value < 0);
}

bool PlainCrosses(const TPoint& a, const TPoint& b, const TPolygonList& polygons)
{
    for (const TPointList* polygon : polygons) {
        const size_t n = polygon->size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const TPoint& c = (*polygon)[i];
            const TPoint& d = (*polygon)[j];
            if (Side(a, b, c) != Side(a, b, d) && Side(c, d, a) != Side(c, d, b)) {
                return true;
            }
        }
    }
    return false;
}

void BM_SegmentCrossesPolygons(benchmark::State& state)
{
    const TObstacles obstacles;
    for (auto _ : state) {
        int32_t blocked = 0;
        for (const auto& [a, b] : obstacles.segments) {
            blocked += SegmentCrossesPolygons(a, b, obstacles.polygons) ? 1 : 0;
        }
        benchmark::DoNotOptimize(blocked);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256);
}

void BM_PlainOrientationLoop(benchmark::State& state)
{
    const TObstacles obstacles;
    for (auto _ : state) {
        int32_t blocked = 0;
        for (const auto& [a, b] : obstacles.segments) {
            blocked += PlainCrosses(a, b, obstacles.polygons) ? 1 : 0;
        }
        benchmark::DoNotOptimize(blocked);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256);
}

} // namespace

BENCHMARK(BM_PointInPolygons);
BENCHMARK(BM_PlainEvenOdd);
BENCHMARK(BM_SegmentCrossesPolygons);
BENCHMARK(BM_PlainOrientationLoop);

int main(int argc, char** argv)
{
    // Goals: the point test within three times the plain even-odd loop, the line of sight within
    // one and a half times the plain orientation loop.
    AddBenchmarkRatio("BM_PointInPolygons", "BM_PlainEvenOdd", 1.0 / 3.0);
    AddBenchmarkRatio("BM_SegmentCrossesPolygons", "BM_PlainOrientationLoop", 1.0 / 1.5);
    return RunBenchmarksWithRatios(argc, argv);
}

// The walk system's path search: whole walks (visibility, search, shortcut and last leg) on
// way systems of 50, 500 and 5,000 way points (a jittered grid, neighbours linked, some links
// one way, four blocking polygons of ten edges) between random points, the chain search alone
// against a plain binary-heap Dijkstra over the same flat arrays, and the plain depth-first
// search on 50 points for comparison.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/WalkSystem.h"

namespace {

// Each benchmark gets a cached scene from SceneOf before its timed loop, then steps through that
// scene's 64 prepared queries, starting over when they run out. A scene holds the same way points
// twice: as linked objects in a project, which the whole walks use through the walk system, and as
// a flat graph, which the chain searches index directly. Point i of the project and index i of the
// graph must stay the same point. The target position is also passed through the global
// g_pathTarget, so it has to be set before a search that steers by it. main registers the speed
// goals by benchmark name and then runs everything.
constexpr int32_t kSpacing = 40;

// A way system of about count points in its own project, with random walks to try.
struct TScene
{
    // Builds the project, the graph and the queries from one random generator seeded with the
    // count, so a size gives the same scene on each run of the same build. All draws share that
    // generator: adding, removing or reordering one changes everything drawn after it, and with it
    // the measured work.
    explicit TScene(int32_t count)
    {
        std::mt19937 random(static_cast<uint32_t>(count));
        // The grid is square, so the count is only approximate: 50 gives side 7 and 49 points, 500
        // gives 22 and 484, 5,000 gives 71 and 5,041.
        const int32_t side = static_cast<int32_t>(std::lround(std::sqrt(count)));
        project.CreateObject(waySystem, eWaySystems, TOrvaneObject(), -1);
        std::vector<TOrvaneObject> points;
        // A shift of at most 8 on a spacing of 40 keeps the grid order: linked neighbours lie 24
        // to 56 apart along their axis.
        std::uniform_int_distribution<int32_t> jitter(-8, 8);
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) {
                TOrvaneObject point;
                project.CreateObject(point, ePoints, waySystem, kWaySystemPoints);
                point.SetPoint(kPointPosition,
                               TPoint{x * kSpacing + jitter(random), y * kSpacing + jitter(random)},
                               kWriteSilently);
                // Points are added row by row, so the point in column x of row y has index y *
                // side + x. The linking below relies on this.
                points.push_back(point);
            }
        }
        graph.positions.resize(points.size());
        graph.links.resize(points.size());
        graph.nodes.resize(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // Read back from the objects, so that the project and the graph hold the same shifted
            // positions.
            graph.positions[i] = points[i].GetPoint(kPointPosition);
        }
        std::uniform_int_distribution<int32_t> oneWay(0, 9);
        // Enters a link in both the project and the graph. One draw in ten makes it one way, from
        // a to b only, which here means to the right or down. A few points may therefore be
        // unreachable from others.
        const auto link = [&](int32_t a, int32_t b) {
            const bool single = oneWay(random) == 0;
            points[static_cast<size_t>(a)].SetLink(kPointNeighbours, points[static_cast<size_t>(b)],
                                                   false);
            graph.links[static_cast<size_t>(a)].push_back(b);
            if (!single) {
                points[static_cast<size_t>(b)].SetLink(kPointNeighbours,
                                                       points[static_cast<size_t>(a)], false);
                graph.links[static_cast<size_t>(b)].push_back(a);
            }
        };
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x) {
                // Linking only to the right and downwards visits each neighbouring pair once; the
                // border checks stop a row from linking to the start of the next.
                if (x + 1 < side) {
                    link(y * side + x, y * side + x + 1);
                }
                if (y + 1 < side) {
                    link(y * side + x, (y + 1) * side + x);
                }
            }
        }
        // Four blocking polygons of ten edges, spread over the scene.
        const int32_t extent = side * kSpacing;
        TPointList polygons;
        for (int32_t p = 0; p < 4; ++p) {
            if (p > 0) {
                // Separators stand between polygons only, so all four fit in one flat list with
                // none at the start or end.
                polygons.push_back(kPolygonSeparator);
            }
            // p % 2 picks the left or right half and the whole-number p / 2 the upper or lower
            // one. With 22 points a side the extent is 880, so the centres lie at x 233 or 673 and
            // y 237 or 677.
            const double cx = extent * (0.25 + 0.5 * (p % 2)) + 13;
            const double cy = extent * (0.25 + 0.5 * (p / 2)) + 17;
            for (int32_t k = 0; k < 10; ++k) {
                const double angle = 2.0 * M_PI * k / 10.0;
                // Alternating radii make a five-pointed star instead of a plain ten-sided shape;
                // for an extent of 880 they are 105.6 and 52.8.
                const double radius = extent * (k % 2 == 0 ? 0.12 : 0.06);
                polygons.push_back(TPoint{static_cast<int32_t>(cx + radius * std::cos(angle)),
                                          static_cast<int32_t>(cy + radius * std::sin(angle))});
            }
        }
        waySystem.SetPointList(kWaySystemPolygons, polygons, kWriteSilently);
        // Handed over only once the points, links and polygons are complete.
        walk.SetWaySystem(waySystem);
        std::uniform_int_distribution<int32_t> at(0, extent);
        std::uniform_int_distribution<int32_t> node(0, static_cast<int32_t>(points.size()) - 1);
        for (int32_t i = 0; i < 64; ++i) {
            // Walks use free positions that may lie off the grid points or inside a polygon,
            // whereas chains use point indices. Start and end of a chain can be equal.
            walks.push_back({TPoint{at(random), at(random)}, TPoint{at(random), at(random)}});
            chains.push_back({node(random), node(random)});
        }
    }

    // Declared first and so destroyed last, after the walk system and the object handle that refer
    // to its contents.
    TOrvaneGame project;
    TOrvaneObject waySystem;
    TWalkSystem walk;
    TWalkSystem::TGraph graph;
    std::vector<std::pair<TPoint, TPoint>> walks;
    std::vector<std::pair<int32_t, int32_t>> chains;
};

// Builds a scene on the first request for a size and returns the same one afterwards. The scenes
// are held by pointer so that references already handed out stay valid when the vector grows.
TScene& SceneOf(int32_t count)
{
    static std::vector<std::pair<int32_t, std::unique_ptr<TScene>>> scenes;
    for (auto& [size, scene] : scenes) {
        if (size == count) {
            return *scene;
        }
    }
    scenes.emplace_back(count, std::make_unique<TScene>(count));
    return *scenes.back().second;
}

void BM_FindPath(benchmark::State& state)
{
    TScene& scene = SceneOf(static_cast<int32_t>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, target] = scene.walks[next++ % scene.walks.size()];
        // Finding the destination's way point is inside the loop and so counts towards the time of
        // a walk.
        const TOrvaneObject* destination = scene.walk.NearestWayPoint(target);
        benchmark::DoNotOptimize(scene.walk.FindPath(*destination, start, target));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_SearchChain(benchmark::State& state)
{
    TScene& scene = SceneOf(static_cast<int32_t>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = scene.chains[next++ % scene.chains.size()];
        g_pathTarget = scene.graph.positions[static_cast<size_t>(to)];
        benchmark::DoNotOptimize(TWalkSystem::SearchChain(scene.graph, from, to));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// A plain Dijkstra from the start with a binary heap over the same arrays, truncated lengths.
void BM_PlainDijkstra(benchmark::State& state)
{
    // Fixed at 500 so that it runs over the same graph and the same chains as BM_SearchChain/500,
    // which it is compared with.
    TScene& scene = SceneOf(500);
    const TWalkSystem::TGraph& graph = scene.graph;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = scene.chains[next++ % scene.chains.size()];
        std::vector<int64_t> distance(graph.positions.size(), INT64_MAX);
        std::vector<int32_t> previous(graph.positions.size(), -1);
        using TEntry = std::pair<int64_t, int32_t>;
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> heap;
        distance[static_cast<size_t>(from)] = 0;
        heap.emplace(0, from);
        while (!heap.empty()) {
            // Copied, not referenced, because the pop below removes the entry.
            const auto [length, at] = heap.top();
            heap.pop();
            // A shorter way to a point pushes a second entry and leaves the old one in the heap.
            // If a point was entered at 90 and then at 80, the entry of 90 no longer matches and
            // is skipped.
            if (length != distance[static_cast<size_t>(at)]) {
                continue;
            }
            // Steps are never negative, so the length is final once the target leaves the heap.
            if (at == to) {
                break;
            }
            for (const int32_t link : graph.links[static_cast<size_t>(at)]) {
                const TPoint& a = graph.positions[static_cast<size_t>(at)];
                const TPoint& b = graph.positions[static_cast<size_t>(link)];
                const double dx = double(a.x) - b.x;
                const double dy = double(a.y) - b.y;
                // Each step is cut to a whole number before adding: a step of 43 by 5 measures
                // 43.29 and counts as 43.
                const int64_t through = length + static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
                if (through < distance[static_cast<size_t>(link)]) {
                    distance[static_cast<size_t>(link)] = through;
                    previous[static_cast<size_t>(link)] = at;
                    heap.emplace(through, link);
                }
            }
        }
        std::vector<int32_t> chain;
        // Walks back from the target until the start, whose previous is -1. If the target was not
        // reached, its distance is still INT64_MAX and the chain stays empty.
        for (int32_t at = to; at >= 0 && distance[static_cast<size_t>(to)] != INT64_MAX;
             at = previous[static_cast<size_t>(at)]) {
            chain.push_back(at);
        }
        std::reverse(chain.begin(), chain.end());
        benchmark::DoNotOptimize(chain);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The plain depth-first search over simple chains with branch and bound.
struct TPlainSearch
{
    const TWalkSystem::TGraph& graph;
    int32_t destination;
    int64_t best = -1;
    int64_t current = 0;
    std::vector<int32_t> stack;
    std::vector<int32_t> path;

    void Search(int32_t w)
    {
        // A point already on the current chain is refused, which ends the recursion although the
        // links form cycles.
        if (std::find(stack.begin(), stack.end(), w) != stack.end()) {
            return;
        }
        stack.push_back(w);
        if (w == destination) {
            if (best == -1 || current < best) {
                best = current;
                path = stack;
            }
        } else if (best == -1 || current < best) {
            // Sorted as a copy, since the graph is shared and constant. Trying the links nearest
            // the target first tends to find a good chain early, and so cuts more branches.
            std::vector<int32_t> order = graph.links[static_cast<size_t>(w)];
            const auto manhattan = [&](int32_t p) {
                const TPoint& at = graph.positions[static_cast<size_t>(p)];
                return std::llabs(int64_t{at.x} - g_pathTarget.x) +
                       std::llabs(int64_t{at.y} - g_pathTarget.y);
            };
            std::stable_sort(order.begin(), order.end(),
                             [&](int32_t a, int32_t b) { return manhattan(a) < manhattan(b); });
            for (const int32_t l : order) {
                const TPoint& a = graph.positions[static_cast<size_t>(w)];
                const TPoint& b = graph.positions[static_cast<size_t>(l)];
                const double dx = double(a.x) - b.x;
                const double dy = double(a.y) - b.y;
                const int64_t step = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
                // Equal lengths are cut too: with a best of 120, a current of 90 and a step of 30,
                // the branch is dropped, so the first of several equally short chains is kept.
                if (best == -1 || current + step < best) {
                    current += step;
                    Search(l);
                    // Undoes the step, as the pop_back below undoes the push, so the next link
                    // starts from the same length and chain.
                    current -= step;
                }
            }
        }
        stack.pop_back();
    }
};

void BM_PlainDepthFirst(benchmark::State& state)
{
    // Kept to the smallest scene, because the number of simple chains grows explosively with the
    // size of the grid.
    TScene& scene = SceneOf(50);
    size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = scene.chains[next++ % scene.chains.size()];
        g_pathTarget = scene.graph.positions[static_cast<size_t>(to)];
        TPlainSearch search{scene.graph, to, -1, 0, {}, {}};
        search.Search(from);
        benchmark::DoNotOptimize(search.path);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

} // namespace

// The argument becomes part of the reported name, such as BM_FindPath/500, and the goals in main
// must spell it the same way.
BENCHMARK(BM_FindPath)->Arg(50)->Arg(500)->Arg(5000);
BENCHMARK(BM_SearchChain)->Arg(50)->Arg(500);
BENCHMARK(BM_PlainDijkstra);
BENCHMARK(BM_PlainDepthFirst);

int main(int argc, char** argv)
{
    // Goals: 6,000 walks a second on 500 way points (1 % of a 60 Hz frame each); the chain
    // search at least half as fast as a plain Dijkstra; ten times the points at most twenty
    // times the time.
    AddBenchmarkRateGoal("BM_FindPath/500", 6000.0);
    AddBenchmarkRatio("BM_SearchChain/500", "BM_PlainDijkstra", 0.5);
    // Measured against the 500 point rate: at 6,000 walks a second there, this asks for 300 a
    // second on 5,000.
    AddBenchmarkRatio("BM_FindPath/5000", "BM_FindPath/500", 1.0 / 20.0);
    return RunBenchmarksWithRatios(argc, argv);
}

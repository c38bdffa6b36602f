// The scale table and the walk system's path search and steps, on way systems made in a project
// of their own. The search is checked against the plain depth-first search over simple chains
// kept here as the reference of which chain is taken.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <queue>
#include <random>

#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/PolygonGeometry.h"
#include "game/WalkSystem.h"

namespace {

// A way system as plain values: positions, scales, links (-1 a null link) and polygons.
struct TWayGraph
{
    std::vector<TPoint> positions;
    std::vector<int32_t> scales;
    std::vector<std::vector<int32_t>> links;
    TPointList polygons;
};

class WalkSystemTest : public testing::Test
{
protected:
    // The way system record of the graph; its points are records of their own.
    TOrvaneObject Make(const TWayGraph& graph)
    {
        TOrvaneObject waySystem;
        m_project.CreateObject(waySystem, eWaySystems, TOrvaneObject(), -1);
        std::vector<TOrvaneObject> points;
        for (size_t i = 0; i < graph.positions.size(); ++i) {
            TOrvaneObject point;
            m_project.CreateObject(point, ePoints, waySystem, kWaySystemPoints);
            point.SetPoint(kPointPosition, graph.positions[i], kWriteSilently);
            point.SetInt(kPointScale, i < graph.scales.size() ? graph.scales[i] : -1,
                         kWriteSilently);
            points.push_back(point);
        }
        // A null link is one to a record deleted afterwards.
        TOrvaneObject gone;
        m_project.CreateObject(gone, ePoints, TOrvaneObject(), -1);
        for (size_t i = 0; i < graph.links.size(); ++i) {
            for (const int32_t target : graph.links[i]) {
                points[i].SetLink(kPointNeighbours,
                                  target < 0 ? gone : points[static_cast<size_t>(target)], false);
            }
        }
        m_project.DeleteObject(gone);
        waySystem.SetPointList(kWaySystemPolygons, graph.polygons, kWriteSilently);
        return waySystem;
    }
    TOrvaneObject PointOf(const TOrvaneObject& waySystem, size_t index)
    {
        TObjectVector points;
        waySystem.GetLinkList(kWaySystemPoints, 0, points);
        TOrvaneObject point(*points[index]);
        OwnedPointerVectorClear(points);
        return point;
    }
    // The indices of the walk's chain.
    std::vector<int32_t> ChainOf(const TWalkSystem& walk, const TOrvaneObject& waySystem)
    {
        TObjectVector points;
        waySystem.GetLinkList(kWaySystemPoints, 0, points);
        std::vector<int32_t> chain;
        for (const TObjectLink& link : walk.GetPath()) {
            int32_t index = -1;
            for (size_t i = 0; i < points.size(); ++i) {
                if (points[i]->GetObjectLink() == link) {
                    index = static_cast<int32_t>(i);
                }
            }
            chain.push_back(index);
        }
        OwnedPointerVectorClear(points);
        return chain;
    }

    TOrvaneGame m_project;
};

// The scale table's rows from scale points (y, percent).
std::vector<int16_t> Rows(TOrvaneGame& project, int32_t count,
                          const std::vector<std::pair<int32_t, int32_t>>& scalePoints)
{
    TObjectVector points;
    for (const auto& [y, scale] : scalePoints) {
        TOrvaneObject point;
        project.CreateObject(point, ePoints, TOrvaneObject(), -1);
        point.SetPoint(kPointPosition, TPoint{5, y}, kWriteSilently);
        point.SetInt(kPointScale, scale, kWriteSilently);
        ObjectVectorAppendCopy(points, point);
    }
    ScaleTable table;
    table.Rebuild(count, points);
    std::vector<int16_t> rows;
    for (int32_t y = 0; y < count; ++y) {
        rows.push_back(table.ScaleAt(TPoint{0, y}));
    }
    OwnedPointerVectorClear(points);
    return rows;
}

TEST_F(WalkSystemTest, ScaleTableFollowsTheLinesBetweenScalePoints)
{
    // Slope (99 - 50 + 1) / (99 - 0 + 1) = 0.5, continued below the last point and clamped.
    const std::vector<int16_t> rows = Rows(m_project, 400, {{0, 50}, {99, 99}});
    EXPECT_EQ(rows[0], 50);
    EXPECT_EQ(rows[50], 75);
    EXPECT_EQ(rows[99], 99);
    EXPECT_EQ(rows[100], 99);
    EXPECT_EQ(rows[101], 100);
    EXPECT_EQ(rows[300], 199);
    for (size_t y = 301; y < 400; ++y) {
        ASSERT_EQ(rows[y], 200) << y;
    }
    // One point: its percentage everywhere, not clamped; none: 100; points without a scale
    // (-1) do not count, and the first point of a row wins.
    EXPECT_EQ(Rows(m_project, 3, {{10, 250}}), (std::vector<int16_t>{250, 250, 250}));
    EXPECT_EQ(Rows(m_project, 3, {}), (std::vector<int16_t>{100, 100, 100}));
    EXPECT_EQ(Rows(m_project, 2, {{0, -1}, {1, 70}, {1, 20}}), (std::vector<int16_t>{70, 70}));
    // The first line goes on above the first point (row 10 holds 50, slope 1).
    EXPECT_EQ(Rows(m_project, 3, {{10, 50}, {20, 60}}), (std::vector<int16_t>{40, 41, 42}));
    // Points above row 0 advance the line without writing: (-10, 10) to (10, 30) has slope 1.
    EXPECT_EQ(Rows(m_project, 2, {{-10, 10}, {10, 30}, {30, 50}}), (std::vector<int16_t>{20, 21}));
    // Far points answer at once: the segments are stepped over, not walked row by row.
    const auto started = std::chrono::steady_clock::now();
    const std::vector<int16_t> far =
        Rows(m_project, 4, {{-2000000000, 1}, {-1999999999, 1}, {2000000000, 200}});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(far.size(), 4u);
    for (const int16_t row : far) {
        EXPECT_GE(row, 1);
        EXPECT_LE(row, 200);
    }

    // Rows outside the table take its first or last row; an empty table gives 100.
    TObjectVector none;
    ScaleTable table;
    EXPECT_EQ(table.ScaleAt(TPoint{0, 5}), 100);
    table.Rebuild(400, none);
    EXPECT_EQ(table.GetSize(), 400);
    TOrvaneObject point;
    m_project.CreateObject(point, ePoints, TOrvaneObject(), -1);
    point.SetPoint(kPointPosition, TPoint{0, 0}, kWriteSilently);
    point.SetInt(kPointScale, 50, kWriteSilently);
    TOrvaneObject second;
    m_project.CreateObject(second, ePoints, TOrvaneObject(), -1);
    second.SetPoint(kPointPosition, TPoint{0, 99}, kWriteSilently);
    second.SetInt(kPointScale, 99, kWriteSilently);
    TObjectVector both;
    ObjectVectorAppendCopy(both, point);
    ObjectVectorAppendCopy(both, second);
    table.Rebuild(400, both);
    EXPECT_EQ(table.ScaleAt(TPoint{0, -7}), 50);
    EXPECT_EQ(table.ScaleAt(TPoint{0, 100000}), 200);
    table.Rebuild(0, both);
    EXPECT_EQ(table.ScaleAt(TPoint{0, 1}), 100);
    OwnedPointerVectorClear(both);
}

// The plain depth-first search over simple chains with branch and bound, as the walk system
// once ran it; exponential, for small graphs only. The chain of indices, empty for none.
struct TReferenceSearch
{
    const TWayGraph& graph;
    int32_t destination;
    TPoint target;
    int64_t best = -1;
    int64_t current = 0;
    std::vector<int32_t> stack;
    std::vector<int32_t> path;

    static int64_t Step(const TPoint& a, const TPoint& b)
    {
        const double dx = double(a.x) - b.x;
        const double dy = double(a.y) - b.y;
        return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    }
    void Search(int32_t w)
    {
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
            std::vector<int32_t> order;
            for (const int32_t l : graph.links[static_cast<size_t>(w)]) {
                if (l >= 0) {
                    order.push_back(l);
                }
            }
            const auto manhattan = [&](int32_t p) {
                const TPoint& at = graph.positions[static_cast<size_t>(p)];
                return std::llabs(int64_t{at.x} - target.x) + std::llabs(int64_t{at.y} - target.y);
            };
            std::stable_sort(order.begin(), order.end(),
                             [&](int32_t a, int32_t b) { return manhattan(a) < manhattan(b); });
            for (const int32_t l : order) {
                const int64_t step = Step(graph.positions[static_cast<size_t>(w)],
                                          graph.positions[static_cast<size_t>(l)]);
                if (best == -1 || current + step < best) {
                    current += step;
                    Search(l);
                    current -= step;
                }
            }
        }
        stack.pop_back();
    }
};

// The length of the shortest chain from one way point to another by a plain Dijkstra over the
// same truncated steps; -1 when the destination cannot be reached.
int64_t DijkstraLength(const TWayGraph& graph, int32_t from, int32_t to)
{
    std::vector<int64_t> length(graph.positions.size(), -1);
    using TEntry = std::pair<int64_t, int32_t>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
    length[static_cast<size_t>(from)] = 0;
    queue.push({0, from});
    while (!queue.empty()) {
        const auto [reached, w] = queue.top();
        queue.pop();
        if (reached > length[static_cast<size_t>(w)]) {
            continue;
        }
        for (const int32_t l : graph.links[static_cast<size_t>(w)]) {
            if (l < 0) {
                continue;
            }
            const int64_t next =
                reached + TReferenceSearch::Step(graph.positions[static_cast<size_t>(w)],
                                                 graph.positions[static_cast<size_t>(l)]);
            int64_t& known = length[static_cast<size_t>(l)];
            if (known < 0 || next < known) {
                known = next;
                queue.push({next, l});
            }
        }
    }
    return length[static_cast<size_t>(to)];
}

// The whole walk search of the reference: visibility, search, shortcut, dropped first point and
// last leg. The chain and the final point ((-1, -1) when the walk ends at a way point); false
// when the walk fails. The search's first way point and the length of the chain it found
// (before the chain is shortened; -1 for none) go to the last two arguments.
bool ReferenceFindPath(const TWayGraph& graph, int32_t destination, const TPoint& start,
                       const TPoint& target, std::vector<int32_t>& chain, TPoint& final,
                       int32_t& searchStart, int64_t& searchLength)
{
    searchStart = -1;
    searchLength = -1;
    TPolygonList polygons;
    SplitPolygons(graph.polygons, polygons);
    chain.clear();
    final = TPoint{-1, -1};
    std::vector<int32_t> visible;
    int32_t first = -1;
    int64_t best = 0;
    for (size_t i = 0; i < graph.positions.size(); ++i) {
        if (SegmentCrossesPolygons(start, graph.positions[i], polygons)) {
            continue;
        }
        visible.push_back(static_cast<int32_t>(i));
        const int64_t dx = int64_t{graph.positions[i].x} - start.x;
        const int64_t dy = int64_t{graph.positions[i].y} - start.y;
        if (first < 0 || dx * dx + dy * dy < best) {
            first = static_cast<int32_t>(i);
            best = dx * dx + dy * dy;
        }
    }
    bool result = false;
    if (first >= 0) {
        TReferenceSearch search{
            graph, destination, graph.positions[static_cast<size_t>(destination)], -1, 0, {}, {}};
        search.Search(first);
        chain = search.path;
        searchStart = first;
        searchLength = search.best;

        if (!chain.empty()) {
            if (visible.size() > 1 && chain.size() > 1) {
                for (size_t j = chain.size() - 1; j >= 1; --j) {
                    if (std::find(visible.begin(), visible.end(), chain[j]) != visible.end()) {
                        chain.erase(chain.begin(), chain.begin() + static_cast<ptrdiff_t>(j));
                        break;
                    }
                }
            }
            if (graph.positions[static_cast<size_t>(chain.front())] == start) {
                chain.erase(chain.begin());
            }
        }
        if (!chain.empty()) {
            result = true;
            for (size_t k = 0; k < chain.size() && target.x != -1 && target.y != -1; ++k) {
                if (!SegmentCrossesPolygons(graph.positions[static_cast<size_t>(chain[k])], target,
                                            polygons)) {
                    final = target;
                    chain.resize(k + 1);
                    break;
                }
            }
        }
    }
    DeletePolygonList(polygons);
    return result;
}

// A wall from (50, -1000) down to (50, 40) between the left and the right of the scene.
const TPointList kWall{{48, -1000}, {52, -1000}, {52, 40}, {48, 40}};
// The wall and a box below it that hides the middle of the scene from (20, 10).
const TPointList kWallAndBox{{48, -1000}, {52, -1000}, {52, 40}, {48, 40}, kPolygonSeparator,
                             {35, 45},    {65, 45},    {65, 55}, {35, 55}};

TEST_F(WalkSystemTest, SearchesTheChainOfTheDepthFirstSearch)
{
    struct TCase
    {
        const char* name;
        TWayGraph graph;
        int32_t destination;
        TPoint start;
        TPoint target;
        bool found;
        std::vector<int32_t> chain;
        TPoint final;
    };
    const TCase cases[] = {
        {"round the wall",
         {{{20, 10}, {50, 60}, {80, 10}}, {}, {{1}, {2}, {}}, kWall},
         2,
         {20, 10},
         {60, -500},
         true,
         {1, 2},
         {60, -500}},
        {"two equal chains: the one nearer the target first",
         {{{20, 10}, {40, 60}, {60, 60}, {80, 10}}, {}, {{1, 2}, {3}, {3}, {}}, kWallAndBox},
         3,
         {20, 10},
         {-1, -1},
         true,
         {2, 3},
         {-1, -1}},
        {"a third point seen from the start drops the first two",
         {{{10, 0}, {20, 50}, {40, 60}, {60, 60}, {90, 0}},
          {},
          {{1}, {2}, {3}, {4}, {}},
          {{48, -1000}, {52, -1000}, {52, 55}, {48, 55}}},
         4,
         {0, 0},
         {-1, -1},
         true,
         {2, 3, 4},
         {-1, -1}},
        {"standing on the first point drops it",
         {{{20, 10}, {40, 60}, {80, 10}}, {}, {{1}, {2}, {}}, kWallAndBox},
         2,
         {20, 10},
         {-1, -1},
         true,
         {1, 2},
         {-1, -1}},
        {"a one-way link is not walked against its direction",
         {{{20, 10}, {50, 60}, {80, 10}}, {}, {{}, {0}, {1}}, kWall},
         2,
         {20, 10},
         {80, 10},
         false,
         {},
         {-1, -1}},
        {"a destination no chain point sees ends at the destination way point",
         {{{20, 10}, {50, 60}, {80, 10}},
          {},
          {{1}, {2}, {}},
          {{48, -1000},
           {52, -1000},
           {52, 40},
           {48, 40},
           kPolygonSeparator,
           {85, 5},
           {95, 5},
           {95, 15},
           {85, 15}}},
         2,
         {20, 10},
         {90, 10},
         true,
         {1, 2},
         {-1, -1}},
        {"no way point visible",
         {{{80, 10}}, {}, {{}}, kWall},
         0,
         {20, 10},
         {80, 10},
         false,
         {},
         {-1, -1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TOrvaneObject waySystem = Make(c.graph);
        TWalkSystem walk;
        EXPECT_TRUE(walk.SetWaySystem(waySystem));
        const bool found = walk.FindPath(PointOf(waySystem, static_cast<size_t>(c.destination)),
                                         c.start, c.target);
        EXPECT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(ChainOf(walk, waySystem), c.chain);
            EXPECT_EQ(walk.EndsAtWayPoint(), c.final == (TPoint{-1, -1}));
            if (!walk.EndsAtWayPoint()) {
                EXPECT_EQ(walk.GetDestination(), c.final);
            }
        }
        std::vector<int32_t> chain;
        TPoint final;
        int32_t searchStart = -1;
        int64_t searchLength = -1;
        EXPECT_EQ(ReferenceFindPath(c.graph, c.destination, c.start, c.target, chain, final,
                                    searchStart, searchLength),
                  c.found);
    }
}

TEST_F(WalkSystemTest, IsReachableFollowsStoredLinksOnly)
{
    const TOrvaneObject waySystem = Make({{{0, 0}, {10, 0}, {20, 0}}, {}, {{1}, {0, 1}, {1}}, {}});
    TWalkSystem walk;
    walk.SetWaySystem(waySystem);
    EXPECT_TRUE(walk.IsReachable(PointOf(waySystem, 0), PointOf(waySystem, 1)));
    EXPECT_TRUE(walk.IsReachable(PointOf(waySystem, 2), PointOf(waySystem, 0)));
    EXPECT_FALSE(walk.IsReachable(PointOf(waySystem, 0), PointOf(waySystem, 2)));
    EXPECT_TRUE(walk.IsReachable(PointOf(waySystem, 2), PointOf(waySystem, 2)));
}

// Random way systems of up to 12 points: coincident points, one- and two-way, self and null
// links, random polygons. The chain equals the reference's, its length is a shortest one, and
// each step is a stored link.
TEST_F(WalkSystemTest, TakesTheReferenceChainOnRandomSystems)
{
    std::mt19937 random(20261213);
    const auto draw = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    int32_t found = 0;
    for (int32_t round = 0; round < 3000; ++round) {
        TWayGraph graph;
        const int32_t count = draw(1, 12);
        for (int32_t i = 0; i < count; ++i) {
            if (i > 0 && draw(0, 7) == 0) {
                graph.positions.push_back(graph.positions[static_cast<size_t>(draw(0, i - 1))]);
            } else {
                // A coarse grid makes equal lengths and ties common.
                graph.positions.push_back(TPoint{draw(0, 8) * 10, draw(0, 8) * 10});
            }
        }
        graph.links.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const int32_t links = draw(0, 4);
            for (int32_t k = 0; k < links; ++k) {
                const int32_t target = draw(0, 11) == 0 ? -1 : draw(0, count - 1);
                graph.links[static_cast<size_t>(i)].push_back(target);
                if (target >= 0 && draw(0, 1) == 0) {
                    graph.links[static_cast<size_t>(target)].push_back(i);
                }
            }
        }
        const int32_t polygons = draw(0, 2);
        for (int32_t p = 0; p < polygons; ++p) {
            if (p > 0) {
                graph.polygons.push_back(kPolygonSeparator);
            }
            const int32_t corners = draw(3, 5);
            for (int32_t k = 0; k < corners; ++k) {
                graph.polygons.push_back(TPoint{draw(0, 80) + 3, draw(0, 80) + 3});
            }
        }
        const int32_t destination = draw(0, count - 1);
        const TPoint start{draw(0, 85), draw(0, 85)};
        const TPoint target = draw(0, 4) == 0 ? TPoint{-1, -1} : TPoint{draw(0, 85), draw(0, 85)};

        std::string described = "round " + std::to_string(round) + ":";
        for (size_t i = 0; i < graph.positions.size(); ++i) {
            described += " " + std::to_string(i) + "(" + std::to_string(graph.positions[i].x) +
                         "," + std::to_string(graph.positions[i].y) + ")->" +
                         testing::PrintToString(graph.links[i]);
        }
        const auto text = [](const TPoint& point) {
            return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
        };
        described += " polygons";
        for (const TPoint& point : graph.polygons) {
            described += " " + text(point);
        }
        described +=
            " to " + std::to_string(destination) + " from " + text(start) + " at " + text(target);
        SCOPED_TRACE(described);
        const TOrvaneObject waySystem = Make(graph);
        TWalkSystem walk;
        walk.SetWaySystem(waySystem);
        const bool result =
            walk.FindPath(PointOf(waySystem, static_cast<size_t>(destination)), start, target);
        std::vector<int32_t> expected;
        TPoint final;
        int32_t searchStart = -1;
        int64_t searchLength = -1;
        const bool expectedResult = ReferenceFindPath(graph, destination, start, target, expected,
                                                      final, searchStart, searchLength);
        ASSERT_EQ(result, expectedResult);
        // The chain the search keeps is a shortest one.
        if (searchStart >= 0) {
            ASSERT_EQ(searchLength, DijkstraLength(graph, searchStart, destination));
        }
        if (!result) {
            continue;
        }
        ++found;
        const std::vector<int32_t> chain = ChainOf(walk, waySystem);
        ASSERT_EQ(chain, expected);
        for (size_t k = 1; k < chain.size(); ++k) {
            const std::vector<int32_t>& links = graph.links[static_cast<size_t>(chain[k - 1])];
            ASSERT_NE(std::find(links.begin(), links.end(), chain[k]), links.end());
        }
        ASSERT_EQ(walk.EndsAtWayPoint(), final == (TPoint{-1, -1}));
        if (!walk.EndsAtWayPoint()) {
            ASSERT_EQ(walk.GetDestination(), final);
        }
    }
    EXPECT_GT(found, 500);
}

TEST_F(WalkSystemTest, DegenerateSystemsAnswerAtOnce)
{
    TWalkSystem walk;
    // No way system at all, and none after one: no way points, nothing blocks.
    EXPECT_FALSE(walk.SetWaySystem(TOrvaneObject()));
    EXPECT_EQ(walk.NearestWayPoint(TPoint{1, 1}), nullptr);
    const TOrvaneObject some = Make({{{0, 0}, {10, 0}}, {}, {{1}, {}}, kWall});
    EXPECT_TRUE(walk.SetWaySystem(some));
    EXPECT_EQ(walk.GetWayPoints().size(), 2u);
    EXPECT_FALSE(walk.SetWaySystem(TOrvaneObject()));
    EXPECT_TRUE(walk.GetWayPoints().empty());
    EXPECT_FALSE(walk.IsBlocked(TPoint{20, 10}, TPoint{80, 10}));

    // No links, parts not joined, a start inside a polygon.
    const TOrvaneObject unlinked = Make({{{20, 10}, {80, 10}}, {}, {{}, {}}, kWall});
    walk.SetWaySystem(unlinked);
    EXPECT_FALSE(walk.FindPath(PointOf(unlinked, 1), TPoint{20, 10}, TPoint{80, 10}));
    const TOrvaneObject parts =
        Make({{{20, 10}, {20, 20}, {80, 10}, {80, 20}}, {}, {{1}, {0}, {3}, {2}}, kWall});
    walk.SetWaySystem(parts);
    EXPECT_FALSE(walk.FindPath(PointOf(parts, 3), TPoint{20, 10}, TPoint{80, 10}));
    const TOrvaneObject boxed =
        Make({{{50, 10}, {80, 10}}, {}, {{1}, {}}, {{10, 0}, {30, 0}, {30, 20}, {10, 20}}});
    walk.SetWaySystem(boxed);
    EXPECT_FALSE(walk.FindPath(PointOf(boxed, 1), TPoint{20, 5}, TPoint{80, 10}));
    // A walk that may start at the nearest way point, seen or not (a restored one), does.
    ASSERT_TRUE(walk.FindPath(PointOf(boxed, 1), TPoint{20, 5}, TPoint{80, 10},
                              TUnseenStart::eNearestWayPoint));
    EXPECT_EQ(walk.GetPathPositions(), (std::vector<TPoint>{{50, 10}}));
    EXPECT_EQ(walk.GetDestination(), (TPoint{80, 10}));

    // A 70 x 70 grid linked both ways, corner to corner, with a wall that forces the search
    // through the grid: a plain depth-first search would never end.
    TWayGraph grid;
    constexpr int32_t kSide = 70;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            grid.positions.push_back(TPoint{x * 10, y * 10});
            std::vector<int32_t> links;
            const int32_t i = y * kSide + x;
            if (x + 1 < kSide) {
                links.push_back(i + 1);
            }
            if (x > 0) {
                links.push_back(i - 1);
            }
            if (y + 1 < kSide) {
                links.push_back(i + kSide);
            }
            if (y > 0) {
                links.push_back(i - kSide);
            }
            grid.links.push_back(links);
        }
    }
    grid.polygons = {{-5, 5}, {685, 5}, {685, 6}, {-5, 6}};
    const TOrvaneObject gridSystem = Make(grid);
    walk.SetWaySystem(gridSystem);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        walk.FindPath(PointOf(gridSystem, kSide * kSide - 1), TPoint{0, 0}, TPoint{690, 690}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(walk.GetDestination(), (TPoint{690, 690}));
}

TEST_F(WalkSystemTest, StepsNeverPassAChainPoint)
{
    const TOrvaneObject waySystem =
        Make({{{20, 10}, {50, 60}, {80, 10}}, {}, {{1}, {2}, {}}, kWall});
    TWalkSystem walk;
    walk.SetWaySystem(waySystem);
    ASSERT_TRUE(walk.FindPath(PointOf(waySystem, 2), TPoint{20, 10}, TPoint{60, -500}));
    double x = 20.0;
    double y = 10.0;
    int32_t direction = -1;
    // The first leg heads for (50, 60); a long step stops there and loses the rest.
    EXPECT_FALSE(walk.Advance(x, y, direction, 1000.0f));
    EXPECT_EQ(direction, DirectionAngle(30.0f, 50.0f));
    EXPECT_EQ(x, 50.0);
    EXPECT_EQ(y, 60.0);
    // A short step on the same leg reports no direction.
    direction = -1;
    walk.Advance(x, y, direction, 0.0f);
    EXPECT_EQ(direction, DirectionAngle(30.0f, -50.0f));
    direction = -1;
    EXPECT_FALSE(walk.Advance(x, y, direction, 1.0f));
    EXPECT_EQ(direction, -1);
    EXPECT_FALSE(walk.Advance(x, y, direction, 1000.0f));
    EXPECT_EQ(x, 80.0);
    EXPECT_EQ(y, 10.0);
    // The last leg to the clicked point reports its direction and arrives.
    direction = -1;
    EXPECT_TRUE(walk.Advance(x, y, direction, 1000.0f));
    EXPECT_EQ(direction, DirectionAngle(-20.0f, -510.0f));
    EXPECT_EQ(x, 60.0);
    EXPECT_EQ(y, -500.0);
}

} // namespace

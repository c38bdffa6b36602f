// The walk system: way points and polygons, the path search and the walk steps.
//
// The search keeps the chain a depth-first search over simple chains would keep (the first of
// the shortest in its order of trying links), in polynomial time: a Dijkstra towards the
// destination gives every point's remaining length, and from the start the chain takes, in the
// same order, the first link that keeps it on a shortest chain and still leads to the
// destination without coming back over the chain.
#include "game/WalkSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

#include "data/DataGroup.h"
#include "data/FieldsScenes.h"
#include "data/Link.h"
#include "data/Orvane.h"
#include "data/ValueSlot.h"
#include "game/PolygonGeometry.h"

// Position of the destination way point, shared by all walk systems. SearchChain orders links by
// it without taking it as an argument, so FindPath must set it before searching.
TPoint g_pathTarget;

namespace {

// Adding a step to this marker would overflow, so it is tested for before a remaining length
// enters a sum.
constexpr int64_t kUnreachable = std::numeric_limits<int64_t>::max();

uint64_t NodeKey(const TObjectLink& link)
{
    // The casts to 32 bits keep a negative object id from spreading its sign into the table half:
    // table 4 with id -1 gives 0x00000004FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(link.tableId)) << 32) |
           static_cast<uint32_t>(link.objectId);
}

__extension__ using TWideDistance = unsigned __int128;

// Exact for any 32-bit coordinates: each square fits 64 bits unsigned, their sum does not.
TWideDistance SquaredDistance(const TPoint& a, const TPoint& b)
{
    // Widened before subtracting: two 32-bit coordinates can lie 4294967295 apart, too much for an
    // int32_t.
    const auto dx = static_cast<uint64_t>(std::llabs(int64_t{a.x} - b.x));
    const auto dy = static_cast<uint64_t>(std::llabs(int64_t{a.y} - b.y));
    return static_cast<TWideDistance>(dx * dx) + dy * dy;
}

// The length of a link, truncated to whole pixels.
int64_t StepLength(const TPoint& a, const TPoint& b)
{
    const double dx = static_cast<double>(int64_t{a.x} - b.x);
    const double dy = static_cast<double>(int64_t{a.y} - b.y);
    // From (0,0) to (3,4) this gives 5, to (1,1) it gives 1. Different points are at least 1
    // apart, so a length of 0 means equal positions, a case SearchChain handles separately.
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

int64_t ManhattanDistance(const TPoint& a, const TPoint& b)
{
    return std::llabs(int64_t{a.x} - b.x) + std::llabs(int64_t{a.y} - b.y);
}

} // namespace

TWalkSystem::~TWalkSystem()
{
    m_scaleTable.Clear();
    OwnedPointerVectorClear(m_wayPoints);
    DeletePolygonList(m_polygons);
}

// Leaves the final point and the heading flags alone; FindPath and SetDirectTarget set those
// themselves. With the index at -1 Advance reports the walk as over, unless it is heading to the
// final point.
void TWalkSystem::ClearPath()
{
    m_pathLinks.clear();
    m_pathPositions.clear();
    m_pathIndex = -1;
}

// Replaces way points and polygons together and drops the path found on the old ones. The result
// tells whether the stored list has at least the three points a polygon needs.
bool TWalkSystem::SetWaySystem(const TOrvaneObject& waySystem)
{
    OwnedPointerVectorClear(m_wayPoints);
    waySystem.GetLinkList(kWaySystemPoints, 0, m_wayPoints);
    ClearPath();
    TPointList points;
    waySystem.GetPointList(kWaySystemPolygons, points);
    SplitPolygons(points, m_polygons);
    m_polygonBoxes.clear();
    for (const TPointList* polygon : m_polygons) {
        // Starts inverted so that the first point sets all four sides. A polygon without points
        // keeps it, and the box test in IsBlocked then passes over practically every segment.
        TBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        if (polygon != nullptr) {
            for (const TPoint& point : *polygon) {
                box.left = std::min(box.left, point.x);
                box.top = std::min(box.top, point.y);
                box.right = std::max(box.right, point.x);
                box.bottom = std::max(box.bottom, point.y);
            }
        }
        // Added for a null polygon too: IsBlocked reads both lists with the same index.
        m_polygonBoxes.push_back(box);
    }
    return points.size() >= 3;
}

bool TWalkSystem::IsBlocked(const TPoint& from, const TPoint& to) const
{
    // A polygon whose box the segment's box misses cannot meet the segment.
    const TBox segment{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                       std::max(from.y, to.y)};
    // Boxes that merely touch still get the exact test. A segment from (0,0) to (10,0) skips a
    // polygon whose box starts at y 5, but not one that starts at y 0 within its columns.
    for (size_t i = 0; i < m_polygons.size(); ++i) {
        const TBox& box = m_polygonBoxes[i];
        if (m_polygons[i] == nullptr || segment.right < box.left || box.right < segment.left ||
            segment.bottom < box.top || box.bottom < segment.top) {
            continue;
        }
        if (SegmentCrossesPolygon(from, to, *m_polygons[i])) {
            return true;
        }
    }
    return false;
}

const TOrvaneObject* TWalkSystem::NearestWayPoint(const TPoint& point) const
{
    const int32_t index = NearestWayPointIndex(point);
    return index < 0 ? nullptr : m_wayPoints[static_cast<size_t>(index)];
}

// Goes by distance alone, whatever polygons lie between. On a tie the earlier way point stays; an
// empty list gives -1.
int32_t TWalkSystem::NearestWayPointIndex(const TPoint& point) const
{
    int32_t nearest = -1;
    TWideDistance best = 0;
    for (size_t i = 0; i < m_wayPoints.size(); ++i) {
        const TWideDistance distance =
            SquaredDistance(m_wayPoints[i]->GetPoint(kPointPosition), point);
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int32_t>(i);
            best = distance;
        }
    }
    return nearest;
}

// Appends to the caller's list, in way point order, the index of each point with a free line to
// the position, and returns the nearest of them or -1. The list is not emptied first.
int32_t TWalkSystem::VisibleWayPointIndices(const TPoint& position,
                                            std::vector<int32_t>& visible) const
{
    int32_t nearest = -1;
    TWideDistance best = 0;
    for (size_t i = 0; i < m_wayPoints.size(); ++i) {
        const TPoint at = m_wayPoints[i]->GetPoint(kPointPosition);
        if (IsBlocked(position, at)) {
            continue;
        }
        visible.push_back(static_cast<int32_t>(i));
        const TWideDistance distance = SquaredDistance(at, position);
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int32_t>(i);
            best = distance;
        }
    }
    return nearest;
}

const TOrvaneObject* TWalkSystem::VisibleWayPoints(const TPoint& position,
                                                   std::vector<const TOrvaneObject*>& visible) const
{
    std::vector<int32_t> indices;
    const int32_t nearest = VisibleWayPointIndices(position, indices);
    for (const int32_t index : indices) {
        // The list's own pointers are handed out, so they last until SetWaySystem or the
        // destructor clears the way points.
        visible.push_back(m_wayPoints[static_cast<size_t>(index)]);
    }
    return nearest < 0 ? nullptr : m_wayPoints[static_cast<size_t>(nearest)];
}

// Expects an empty graph. Positions and links run parallel to the nodes: first the way points,
// then records found through their links. wayPointNodes translates an index of m_wayPoints into a
// node.
void TWalkSystem::BuildGraph(TGraph& graph) const
{
    // Links are read as stored, without a handle per link: a handle is made only for a point
    // that is not a way point of the list, once. Links that name no record are left out, as
    // the link-list accessor leaves them out.
    constexpr int32_t kUnresolved = -1;
    std::unordered_map<uint64_t, int32_t> indices;
    indices.reserve(m_wayPoints.size() * 2);
    std::vector<const TOrvaneObject*> records;
    TObjectVector extra;
    graph.wayPointNodes.reserve(m_wayPoints.size());
    for (const TOrvaneObject* wayPoint : m_wayPoints) {
        // A way point listed twice shares one node: the list A, B, A gives wayPointNodes 0, 1, 0.
        const auto [it, added] = indices.emplace(NodeKey(wayPoint->GetObjectLink()),
                                                 static_cast<int32_t>(graph.nodes.size()));
        if (added) {
            graph.nodes.push_back(wayPoint->GetObjectLink());
            records.push_back(wayPoint);
        }
        graph.wayPointNodes.push_back(it->second);
    }
    // Nodes appended while walking the list are read in turn.
    for (size_t i = 0; i < records.size(); ++i) {
        // Refers to the record itself and not to the slot in the vector, so it stays valid when
        // the appends below make the vector grow.
        const TOrvaneObject& record = *records[i];
        graph.positions.push_back(record.GetPoint(kPointPosition));
        std::vector<int32_t> links;
        if (record.GetDataGroup() != nullptr) {
            const TLinkList& stored = LinkListValue(static_cast<const uint8_t*>(
                record.GetDataGroup()->GetValue(kPointNeighbours, eValueLinkList)));
            links.reserve(stored.size());
            for (const TLink& link : stored) {
                const auto [it, added] =
                    indices.emplace(NodeKey(link.GetObjectLink()), kUnresolved);
                if (added) {
                    // When resolving fails, the key stays in the map as unresolved, so further
                    // links to the same record are skipped without another attempt.
                    TOrvaneObject target;
                    if (record.GetProject() != nullptr && !link.HasFlagBit1() &&
                        record.GetProject()->ResolveLink(link.GetObjectLink(), target, false) &&
                        !target.IsNull()) {
                        it->second = static_cast<int32_t>(graph.nodes.size());
                        graph.nodes.push_back(target.GetObjectLink());
                        // The handle is gone at the end of this block, while its position and
                        // links are read in a later round; the copy lives until then.
                        ObjectVectorAppendCopy(extra, target);
                        records.push_back(extra.back());
                    }
                }
                if (it->second != kUnresolved) {
                    links.push_back(it->second);
                }
            }
        }
        graph.links.push_back(std::move(links));
    }
    OwnedPointerVectorClear(extra);
}

// Breadth-first over the links in their stored direction, so a link from A to B does not make A
// reachable from B. Polygons and lengths play no part, and equal records count as reachable even
// outside the graph.
bool TWalkSystem::IsReachable(const TOrvaneObject& from, const TOrvaneObject& to) const
{
    if (from.Equals(to)) {
        return true;
    }
    TGraph graph;
    BuildGraph(graph);
    int32_t start = -1;
    int32_t goal = -1;
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        if (graph.nodes[i] == from.GetObjectLink()) {
            start = static_cast<int32_t>(i);
        }
        if (graph.nodes[i] == to.GetObjectLink()) {
            goal = static_cast<int32_t>(i);
        }
    }
    if (start < 0 || goal < 0) {
        return false;
    }
    std::vector<char> seen(graph.nodes.size(), 0);
    std::vector<int32_t> queue{start};
    seen[static_cast<size_t>(start)] = 1;
    for (size_t i = 0; i < queue.size(); ++i) {
        for (const int32_t next : graph.links[static_cast<size_t>(queue[i])]) {
            if (next == goal) {
                return true;
            }
            if (!seen[static_cast<size_t>(next)]) {
                seen[static_cast<size_t>(next)] = 1;
                queue.push_back(next);
            }
        }
    }
    return false;
}

// Returns the nodes from start to destination, both included, or an empty chain when no links lead
// there. Equal ends give a chain of one node. Both arguments must be valid node indices.
std::vector<int32_t> TWalkSystem::SearchChain(const TGraph& graph, int32_t start,
                                              int32_t destination)
{
    const size_t count = graph.positions.size();
    // The reversed links with their lengths, flat: the links into node n are entries
    // first[n] .. first[n + 1] - 1.
    std::vector<int32_t> first(count + 1, 0);
    for (size_t from = 0; from < count; ++from) {
        for (const int32_t to : graph.links[from]) {
            // Counted one place up, so that the running sum below yields the start offsets. Links
            // 0->2, 1->2 and 0->1 give 0,0,1,2 and then 0,0,1,3: node 1 has entry 0, node 2
            // entries 1 and 2.
            ++first[static_cast<size_t>(to) + 1];
        }
    }
    for (size_t n = 0; n < count; ++n) {
        first[n + 1] += first[n];
    }
    std::vector<int32_t> sources(static_cast<size_t>(first[count]));
    std::vector<int64_t> steps(sources.size());
    // A write cursor per node; first itself must stay intact for the search.
    std::vector<int32_t> filled(first.begin(), first.end() - 1);
    bool zeroSteps = false;
    for (size_t from = 0; from < count; ++from) {
        for (const int32_t to : graph.links[from]) {
            const auto slot = static_cast<size_t>(filled[static_cast<size_t>(to)]++);
            sources[slot] = static_cast<int32_t>(from);
            steps[slot] =
                StepLength(graph.positions[from], graph.positions[static_cast<size_t>(to)]);
            zeroSteps = zeroSteps || steps[slot] == 0;
        }
    }
    // Remaining length to the destination. Points farther than the start are never on a
    // shortest chain, so the search stops beyond it.
    std::vector<int64_t> remaining(count, kUnreachable);
    using TEntry = std::pair<int64_t, int32_t>;
    // Reserved up front and moved into the heap, which std::greater turns into one that yields the
    // smallest length first.
    std::vector<TEntry> storage;
    storage.reserve(count);
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> heap(
        std::greater<TEntry>(), std::move(storage));
    remaining[static_cast<size_t>(destination)] = 0;
    heap.emplace(0, destination);
    while (!heap.empty()) {
        const auto [length, node] = heap.top();
        heap.pop();
        // A shortened length is pushed as a second entry and the older one stays in the heap. If a
        // node went from 9 to 7, the entry with 9 is dropped here.
        if (length != remaining[static_cast<size_t>(node)]) {
            continue;
        }
        // Nodes exactly as far as the start are still expanded, because steps of 0 can place them
        // on a shortest chain. Until the start is reached its length is kUnreachable and the loop
        // goes on.
        if (length > remaining[static_cast<size_t>(start)]) {
            break;
        }
        for (int32_t k = first[static_cast<size_t>(node)]; k < first[static_cast<size_t>(node) + 1];
             ++k) {
            const int64_t through = length + steps[static_cast<size_t>(k)];
            const auto from = static_cast<size_t>(sources[static_cast<size_t>(k)]);
            if (through < remaining[from]) {
                remaining[from] = through;
                heap.emplace(through, static_cast<int32_t>(from));
            }
        }
    }
    std::vector<int32_t> chain;
    if (remaining[static_cast<size_t>(start)] == kUnreachable) {
        return chain;
    }
    // A link belongs to a shortest chain when its length and the rest after it add up to the rest
    // before it: with 12 remaining, a link of 5 must lead to a node with 7 remaining.
    const auto tight = [&](int32_t from, int32_t to) {
        const int64_t rest = remaining[static_cast<size_t>(to)];
        return rest != kUnreachable && StepLength(graph.positions[static_cast<size_t>(from)],
                                                  graph.positions[static_cast<size_t>(to)]) +
                                               rest ==
                                           remaining[static_cast<size_t>(from)];
    };
    std::vector<char> onChain(count, 0);
    std::vector<char> seen(count, 0);
    std::vector<int32_t> queue;
    // Whether the destination stays reachable from the node over links of shortest chains
    // without the chain's points. With steps of 0 such links may lead in a circle back to it.
    const auto leadsOn = [&](int32_t node) {
        // If every step is at least 1, the remaining length falls with each tight link, so the
        // chain cannot meet itself and no search is needed.
        if (!zeroSteps || node == destination) {
            return true;
        }
        std::fill(seen.begin(), seen.end(), 0);
        queue.assign(1, node);
        seen[static_cast<size_t>(node)] = 1;
        for (size_t i = 0; i < queue.size(); ++i) {
            const int32_t at = queue[i];
            for (const int32_t next : graph.links[static_cast<size_t>(at)]) {
                if (seen[static_cast<size_t>(next)] || onChain[static_cast<size_t>(next)] ||
                    !tight(at, next)) {
                    continue;
                }
                if (next == destination) {
                    return true;
                }
                seen[static_cast<size_t>(next)] = 1;
                queue.push_back(next);
            }
        }
        return false;
    };
    std::vector<int32_t> order;
    int32_t current = start;
    chain.push_back(start);
    onChain[static_cast<size_t>(start)] = 1;
    while (current != destination) {
        const std::vector<int32_t>& links = graph.links[static_cast<size_t>(current)];
        order.assign(links.begin(), links.end());
        // Stable, so that links equally near to the target are tried in their stored order.
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return ManhattanDistance(graph.positions[static_cast<size_t>(a)], g_pathTarget) <
                   ManhattanDistance(graph.positions[static_cast<size_t>(b)], g_pathTarget);
        });
        int32_t next = -1;
        for (const int32_t candidate : order) {
            if (onChain[static_cast<size_t>(candidate)] || !tight(current, candidate)) {
                continue;
            }
            // Marked for the time of the check; an accepted candidate keeps the mark as part of
            // the chain, a rejected one loses it below.
            onChain[static_cast<size_t>(candidate)] = 1;
            if (leadsOn(candidate)) {
                next = candidate;
                break;
            }
            onChain[static_cast<size_t>(candidate)] = 0;
        }
        if (next < 0) {
            // Cannot happen: a shortest chain always goes on from a point on one.
            chain.clear();
            return chain;
        }
        chain.push_back(next);
        current = next;
    }
    return chain;
}

// Chains way points from the nearest one visible from the start to the destination, then shortens
// the chain at both ends by line of sight. False means there is no way point to walk to, which
// also happens when the start already stands on the chain's single point.
bool TWalkSystem::FindPath(const TOrvaneObject& destination, const TPoint& start,
                           const TPoint& target, TUnseenStart unseenStart)
{
    ClearPath();
    m_directionTaken = false;
    m_headingToFinal = false;
    g_pathTarget = destination.GetPoint(kPointPosition);
    std::vector<int32_t> visible;
    int32_t firstIndex = VisibleWayPointIndices(start, visible);
    // With no way point in sight, this mode accepts the nearest one even behind a polygon.
    if (firstIndex < 0 && unseenStart == TUnseenStart::eNearestWayPoint) {
        firstIndex = NearestWayPointIndex(start);
        if (firstIndex >= 0) {
            visible.push_back(firstIndex);
        }
    }
    if (firstIndex < 0 || destination.IsNull()) {
        return false;
    }
    TGraph graph;
    BuildGraph(graph);
    const int32_t startNode = graph.wayPointNodes[static_cast<size_t>(firstIndex)];
    int32_t destinationNode = -1;
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        if (graph.nodes[i] == destination.GetObjectLink()) {
            destinationNode = static_cast<int32_t>(i);
            break;
        }
    }
    std::vector<int32_t> chain;
    if (destinationNode >= 0) {
        chain = SearchChain(graph, startNode, destinationNode);
    }
    if (!chain.empty()) {
        if (visible.size() > 1 && chain.size() > 1) {
            std::vector<char> seen(graph.nodes.size(), 0);
            for (const int32_t index : visible) {
                seen[static_cast<size_t>(graph.wayPointNodes[static_cast<size_t>(index)])] = 1;
            }
            // Skips ahead to the last chain point visible from the start: with A, B, C, D and
            // sight of A and C, the walk begins at C. Stopping at 1 keeps the unsigned index from
            // wrapping; the first point needs no trimming.
            for (size_t j = chain.size() - 1; j >= 1; --j) {
                if (seen[static_cast<size_t>(chain[j])]) {
                    chain.erase(chain.begin(), chain.begin() + static_cast<ptrdiff_t>(j));
                    break;
                }
            }
        }
        // Standing on the first point already, the walker would otherwise begin with a leg of
        // length 0.
        if (graph.positions[static_cast<size_t>(chain.front())] == start) {
            chain.erase(chain.begin());
        }
    }
    for (const int32_t node : chain) {
        m_pathLinks.push_back(graph.nodes[static_cast<size_t>(node)]);
        m_pathPositions.push_back(graph.positions[static_cast<size_t>(node)]);
    }
    m_pathIndex = 0;
    // A -1 in either coordinate means there is no final point, and the walk ends at the
    // destination way point.
    if (target.x == -1 || target.y == -1) {
        m_endsAtWayPoint = true;
        return !m_pathPositions.empty();
    }
    if (m_pathPositions.empty()) {
        m_endsAtWayPoint = false;
        return false;
    }
    m_endsAtWayPoint = true;
    // The first way point with a free line to the target ends the chain: if Q in P, Q, R sees it,
    // R is dropped and the last leg runs from Q. If none does, the walk ends at the last way
    // point.
    for (size_t k = 0; k < m_pathPositions.size(); ++k) {
        if (!IsBlocked(m_pathPositions[k], target)) {
            m_endsAtWayPoint = false;
            m_finalPoint = target;
            m_pathPositions.resize(k + 1);
            m_pathLinks.resize(k + 1);
            break;
        }
    }
    return true;
}

// The walk becomes one straight leg without way points; polygons are not checked here.
void TWalkSystem::SetDirectTarget(const TPoint& point)
{
    m_finalPoint = point;
    m_headingToFinal = true;
    m_endsAtWayPoint = false;
    ClearPath();
    m_directionTaken = false;
}

TPoint TWalkSystem::GetDestination() const
{
    if (m_endsAtWayPoint) {
        // An empty path has no end to name and gives (-1, -1).
        return m_pathPositions.empty() ? TPoint{-1, -1} : m_pathPositions.back();
    }
    return m_finalPoint;
}

// The angle towards the end of the whole walk, not towards the next way point.
int32_t TWalkSystem::DirectionFrom(const TPoint& position) const
{
    const TPoint end = GetDestination();
    return DirectionAngle(static_cast<float>(int64_t{end.x} - position.x),
                          static_cast<float>(int64_t{end.y} - position.y));
}

// Moves the position by at most one leg per call and returns true once the walk is over. The
// direction is written when a leg begins. Distance left over on reaching a point is not carried
// into the next leg.
bool TWalkSystem::Advance(double& x, double& y, int32_t& direction, float distance)
{
    const int64_t last = static_cast<int64_t>(m_pathPositions.size()) - 1;
    TPoint target;
    if (m_headingToFinal) {
        target = m_finalPoint;
    } else if (m_pathIndex >= 0 && m_pathIndex <= last) {
        target = m_pathPositions[static_cast<size_t>(m_pathIndex)];
    } else {
        return true;
    }
    const auto truncated = [](double value) {
        // Clamped first, since casting a double outside the integer's range is undefined.
        // Fractions are cut, so 12.9 counts as standing on 12.
        return static_cast<int64_t>(std::clamp(value, -2147483648.0, 2147483647.0));
    };
    bool reached = false;
    if (truncated(x) == target.x && truncated(y) == target.y) {
        reached = true;
        if (m_pathIndex < last) {
            ++m_pathIndex;
            target = m_pathPositions[static_cast<size_t>(m_pathIndex)];
        }
    }
    const float dx = static_cast<float>(target.x - x);
    const float dy = static_cast<float>(target.y - y);
    if (reached || !m_directionTaken) {
        direction = DirectionAngle(dx, dy);
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    // With distance 5 and a target 6 right and 8 down, the length is 10 and the factor 0.5: the
    // step is (3, 4). A length of 0 must not be divided by.
    const float factor = length > 0.0f ? distance / length : 0.0f;
    x += static_cast<double>(dx) * factor;
    y += static_cast<double>(dy) * factor;
    // One axis reaching its target is enough, as both run along the same line; an axis without
    // movement is left out. A step of 12 towards (6, 8) overshoots to (7.2, 9.6) and is set back
    // onto the point.
    const bool arrived = (dx > 0.0f && x >= target.x) || (dx < 0.0f && x <= target.x) ||
                         (dy > 0.0f && y >= target.y) || (dy < 0.0f && y <= target.y) ||
                         (dx == 0.0f && dy == 0.0f);
    if (!arrived) {
        m_directionTaken = true;
        return false;
    }
    x = target.x;
    y = target.y;
    // The index stays here: the next call finds the position on this point, moves on to the next
    // one and turns.
    if (m_pathIndex < last) {
        m_directionTaken = true;
        return false;
    }
    if (m_endsAtWayPoint || (truncated(x) == m_finalPoint.x && truncated(y) == m_finalPoint.y)) {
        return true;
    }
    // The target changes without the next call seeing a point reached, so clearing the flag is
    // what makes it compute the new direction.
    m_headingToFinal = true;
    m_directionTaken = false;
    return false;
}

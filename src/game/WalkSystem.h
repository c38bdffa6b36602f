// The walk system of a runtime character: the way points and blocking polygons of the scene's
// way system, the scale table, and the walk under way (a chain of way points found by the path
// search, then an optional last leg to the clicked point, or one straight line). Embedded in
// every runtime character, which owns it; the handles it holds are its own. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ObjectLink.h"
#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/PolygonList.h"
#include "data/ValueTypes.h"
#include "game/ScaleTable.h"

// The position of the destination way point of the search under way; the order in which the
// search tries a way point's links reads it.
extern TPoint g_pathTarget;

// What a path search does when its start sees no way point (it stands on a blocking polygon's
// edge, or inside one): no walk, or a first leg to the nearest way point, seen or not.
enum class TUnseenStart
{
    eNoWalk,
    eNearestWayPoint,
};

class TWalkSystem
{
public:
    TWalkSystem() = default;
    ~TWalkSystem();
    TWalkSystem(const TWalkSystem&) = delete;
    TWalkSystem& operator=(const TWalkSystem&) = delete;

    // Takes the way points and blocking polygons of the way system record (none for a null
    // handle) and forgets the walk. True when its polygon point list holds at least three points
    // (separators counted).
    bool SetWaySystem(const TOrvaneObject& waySystem);
    bool IsBlocked(const TPoint& from, const TPoint& to) const;
    // The way point nearest the point (first in stored order on ties); null without way points.
    const TOrvaneObject* NearestWayPoint(const TPoint& point) const;
    // Appends the way points the position sees, in stored order, and returns the nearest of them
    // (first on ties), or null.
    const TOrvaneObject* VisibleWayPoints(const TPoint& position,
                                          std::vector<const TOrvaneObject*>& visible) const;
    // Whether the links, followed in their stored direction, lead from one way point to the
    // other.
    bool IsReachable(const TOrvaneObject& from, const TOrvaneObject& to) const;
    // Searches the walk from the start position over way points to the destination way point
    // and, when one of the chain's points sees it, on to the destination point ((-1, -1): none).
    // Of the shortest chains (each link counting its length truncated to whole pixels) it takes
    // the first in the order that tries each way point's links nearest the destination way point
    // first (Manhattan distance, stored order on ties); the walk starts at the farthest chain
    // point the start sees. False when no way point is visible (unless the unseen start takes the
    // nearest) or the destination cannot be reached.
    bool FindPath(const TOrvaneObject& destination, const TPoint& start, const TPoint& target,
                  TUnseenStart unseenStart = TUnseenStart::eNoWalk);
    // A straight walk to the point.
    void SetDirectTarget(const TPoint& point);
    // Where the walk ends: the last chain point or the final point; (-1, -1) without either.
    TPoint GetDestination() const;
    int32_t DirectionFrom(const TPoint& position) const;
    // One walk step of the distance from the exact position; never past a chain point. The
    // direction is set at the start of every leg. True on arrival.
    bool Advance(double& x, double& y, int32_t& direction, float distance);

    ScaleTable& GetScaleTable() { return m_scaleTable; }
    const ScaleTable& GetScaleTable() const { return m_scaleTable; }
    const TObjectVector& GetWayPoints() const { return m_wayPoints; }
    // The chain still to walk: its records and their positions.
    const std::vector<TObjectLink>& GetPath() const { return m_pathLinks; }
    const std::vector<TPoint>& GetPathPositions() const { return m_pathPositions; }
    int32_t GetPathIndex() const { return m_pathIndex; }
    bool IsHeadingToFinal() const { return m_headingToFinal; }
    bool EndsAtWayPoint() const { return m_endsAtWayPoint; }

    // The graph of one search: the way points and every point their links reach, with
    // positions and links (indices, stored order, null links left out).
    struct TGraph
    {
        std::vector<TObjectLink> nodes;
        std::vector<TPoint> positions;
        std::vector<std::vector<int32_t>> links;
        // Index of a way point of the way-point list, by its position in that list.
        std::vector<int32_t> wayPointNodes;
    };
    // The chain of node indices from start to destination, empty when there is none: of the
    // shortest chains the first in the order that tries links nearest g_pathTarget first.
    static std::vector<int32_t> SearchChain(const TGraph& graph, int32_t start,
                                            int32_t destination);

private:
    void BuildGraph(TGraph& graph) const;
    // VisibleWayPoints by index in the way-point list; -1 for none.
    int32_t VisibleWayPointIndices(const TPoint& position, std::vector<int32_t>& visible) const;
    // NearestWayPoint by index in the way-point list; -1 for none.
    int32_t NearestWayPointIndex(const TPoint& point) const;
    void ClearPath();

    // The inclusive bounds of a polygon's points.
    struct TBox
    {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
    };

    ScaleTable m_scaleTable;
    TPolygonList m_polygons;
    // One box per polygon, in the same order.
    std::vector<TBox> m_polygonBoxes;
    TObjectVector m_wayPoints;
    std::vector<TObjectLink> m_pathLinks;
    std::vector<TPoint> m_pathPositions;
    int32_t m_pathIndex = -1;
    bool m_directionTaken = false;
    TPoint m_finalPoint;
    bool m_headingToFinal = false;
    bool m_endsAtWayPoint = true;
};

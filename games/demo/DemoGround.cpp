// The beach's ground follows the painted picture: everything above the sand's first row (the sea,
// the sky, the jetty) and the lighthouse down to its foot is one polygon, the hull another. A
// click there lies inside a polygon, so no way point sees it and the walk ends at the way point
// nearest the click: the way points run along the water's edge and round the boat close enough
// that this is the place on the sand just below or beside it. Each point of the sand sees the
// way point nearest to it, so a click on the sand always ends where it was made.

#include "demo/DemoGround.h"

#include <cstddef>
#include <vector>

#include "data/FieldsScenes.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "demo/DemoPictures.h"

namespace {

// The sea begins at this row, the sand at the next; the lighthouse stands down to its foot.
constexpr int32_t kLastRowAboveSand = 511;
constexpr int32_t kLighthouseLeft = 864;
constexpr int32_t kLighthouseRight = 991;
constexpr int32_t kLighthouseFoot = 607;
// The polygon reaches past the beach's sides and top, so that a click at its edge lies inside.
constexpr int32_t kBeyond = 16;

struct TGroundPoint
{
    const char* name;
    TPoint at;
    // Percent, or -1 for none.
    int32_t scale;
};

// Added after the builder's four (by the keeper's place, in front of the boat, past the boat,
// before the door). The one at the back of the beach makes the keeper smaller there.
const TGroundPoint kGroundPoints[] = {
    {"By the water, far left", {96, 528}, -1},
    {"By the water, behind the boat", {256, 528}, 70},
    {"Behind the stern", {416, 560}, -1},
    {"By the water, past the boat", {608, 528}, -1},
    {"Left of the lighthouse", {816, 560}, -1},
    {"Right of the lighthouse", {1040, 560}, -1},
    {"By the jetty", {1344, 528}, -1},
    {"In front of the gull", {760, 720}, -1},
    {"In front of the lighthouse", {1120, 720}, -1},
    {"At the far right", {1440, 700}, -1},
};

// Pairs of indices into the way-point list (the builder's four first, then kGroundPoints); each
// pair is linked both ways, and no link crosses a polygon.
constexpr std::size_t kGroundLinks[][2] = {
    {0, 1},  {1, 2},  {0, 4},  {0, 5},  {4, 5},   {5, 6},  {6, 7},  {7, 8},   {7, 2},   {2, 11},
    {1, 11}, {11, 3}, {8, 11}, {3, 12}, {11, 12}, {9, 12}, {9, 10}, {12, 13}, {10, 13},
};

} // namespace

void AddBeachGround(TOrvane& project, const TOrvaneObject& beach)
{
    TOrvaneObject waySystem = beach.GetLink(kSceneWaySystem);
    const TPointList polygons{
        {-kBeyond, -kBeyond},
        {kBeachWidth + kBeyond, -kBeyond},
        {kBeachWidth + kBeyond, kLastRowAboveSand},
        {kLighthouseRight, kLastRowAboveSand},
        {kLighthouseRight, kLighthouseFoot},
        {kLighthouseLeft, kLighthouseFoot},
        {kLighthouseLeft, kLastRowAboveSand},
        {-kBeyond, kLastRowAboveSand},
        kPolygonSeparator,
        kBeachHullBlock[0],
        kBeachHullBlock[1],
        kBeachHullBlock[2],
        kBeachHullBlock[3],
    };
    waySystem.SetPointList(kWaySystemPolygons, polygons, kWriteSilently);
    for (const TGroundPoint& ground : kGroundPoints) {
        TOrvaneObject point;
        project.CreateObject(point, ePoints, waySystem, kWaySystemPoints);
        point.SetName(wxString::FromUTF8(ground.name));
        point.SetPoint(kPointPosition, ground.at, kWriteSilently);
        point.SetInt(kPointScale, ground.scale, kWriteSilently);
    }
    TObjectVector points;
    waySystem.GetLinkList(kWaySystemPoints, 1, points);
    for (const auto& link : kGroundLinks) {
        if (link[0] < points.size() && link[1] < points.size()) {
            points[link[0]]->SetLink(kPointNeighbours, *points[link[1]], false);
            points[link[1]]->SetLink(kPointNeighbours, *points[link[0]], false);
        }
    }
    OwnedPointerVectorClear(points);
}

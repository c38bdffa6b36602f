// The polygon geometry the game side shares: the direction of a movement vector, segment tests
// for lines of sight between way points, the splitting of a stored point list into polygons, the
// bounding rectangle of a polygon list, and the point-in-polygon test of hit tests and action
// areas. Points are scene pixels with y growing downwards; a polygon is closed implicitly. The
// orientation tests and bounding boxes are exact for any 32-bit coordinates. Stateless; any
// thread, though the game calls them on the main thread.
#pragma once

#include <cstdint>

#include "data/PolygonList.h"
#include "data/ValueTypes.h"

// Degrees counter-clockwise from the right with y pointing up the screen: 90 up, 180 left, 270
// down. A vector straight to the right gives 360 and one slightly above the horizontal 0; both
// mean right. dx = 0 gives 90 when dy < 0, else 270, and so does the zero vector; a vector with
// a coordinate that is not finite gives 270 as well.
int32_t DirectionAngle(float dx, float dy);

// Whether the segment AB meets the segment CD by their orientations alone: collinear segments
// never meet, even when they overlap; an end point on the other segment does.
bool SegmentsIntersect(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d);
// Whether AB meets an edge of the polygon: the closing edge first, then each edge in order.
// False for an empty polygon.
bool SegmentCrossesPolygon(const TPoint& a, const TPoint& b, const TPointList& polygon);
// Whether AB meets an edge of any polygon of the list.
bool SegmentCrossesPolygons(const TPoint& a, const TPoint& b, const TPolygonList& polygons);

// Empties the list and fills it with the polygons of the point list, cut at every
// kPolygonSeparator; separators at the ends or doubled make no empty polygon. False when a
// polygon has one or two points (it is kept all the same). The list owns what it receives.
bool SplitPolygons(const TPointList& points, TPolygonList& polygons);
// x and y the least coordinates of all points, width and height the extent plus one (at most
// INT32_MAX); 0, 0, 0, 0 without points.
TRect PolygonsBoundingRect(const TPolygonList& polygons);

// The crossing-list test on the horizontal line through the point, with the crossings in single
// precision: points on an edge that is not horizontal are outside; a line through a vertex counts
// it twice when both neighbouring edges lie on the same side. Fewer than three points are never
// hit.
bool PointInPolygon(const TPoint& point, const TPointList& polygon);
// Inside when an odd number of the list's polygons hold the point: a polygon within another is a
// hole.
bool PointInPolygons(const TPoint& point, const TPolygonList& polygons);

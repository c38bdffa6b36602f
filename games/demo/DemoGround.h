// The beach's walkable ground: the blocking polygons that close off the sea, the sky and the
// lighthouse above the sand and the boat's hull on it, and the way points along the water's edge,
// round the boat and along the front that join every part of the sand, each link both ways. Its
// place in BuildDemoProject's order fixes the ids of its way points. Main thread or any single
// thread; nothing is kept.
#pragma once

#include "data/ValueTypes.h"

class TOrvane;
class TOrvaneObject;

// The polygon round the boat's hull, a few pixels wider than the painted hull and reaching
// lower, so that no path between the way points on either side of it grazes the keel.
inline constexpr TPoint kBeachHullBlock[] = {{191, 607}, {480, 607}, {436, 680}, {228, 680}};

// Gives the beach's way system (scene field 641) its blocking polygons and its way points after
// the four the builder made first, and links every way point with its neighbours both ways.
void AddBeachGround(TOrvane& project, const TOrvaneObject& beach);

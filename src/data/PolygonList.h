// Polygon lists of the game layer: a list of pointers to point lists, one per polygon, that the
// list owns. Null entries may occur and are skipped. A plain value of its holder; one thread at
// a time.
#pragma once

#include <vector>

#include "data/ValueTypes.h"

using TPolygonList = std::vector<TPointList*>;

// Deletes every point list the list points to and empties the list; its storage stays.
void ClearPolygonList(TPolygonList& list);
// ClearPolygonList, then releases the list's own storage.
void DeletePolygonList(TPolygonList& list);
// Appends the point list; the list takes ownership of it.
void PolygonListPushBack(TPolygonList& list, TPointList* points);

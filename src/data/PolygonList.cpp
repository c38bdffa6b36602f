/*
 * Frees, empties and extends lists of owned point lists; null entries need no check, since
 * deleting null does nothing.
 */
#include "data/PolygonList.h"

void ClearPolygonList(TPolygonList& list)
{
    for (TPointList* points : list) {
        delete points;
    }
    list.clear();
}

void DeletePolygonList(TPolygonList& list)
{
    ClearPolygonList(list);
    TPolygonList().swap(list);
}

void PolygonListPushBack(TPolygonList& list, TPointList* points)
{
    list.push_back(points);
}

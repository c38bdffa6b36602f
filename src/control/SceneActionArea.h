// The action areas of the scenes: TSceneActionArea views an ActionAreas record (table 32) with
// its polygons split once, and the global map from a scene's object id to its areas, built when
// the game starts and freed when it ends. The map owns the areas; the pointers it hands out stay
// valid until DestroySceneActionAreas. Characters ask it when they enter or leave an area. Main
// thread only.
#pragma once

#include <vector>

#include "data/OrvaneObject.h"
#include "data/PolygonList.h"
#include "data/ValueTypes.h"

class TOrvane;

class TSceneActionArea : public TOrvaneObject
{
public:
    // The area of the record: its polygons (field 674; one of fewer than three points is warned
    // about and kept) and whether one of its actions serves characters off the shown scene.
    explicit TSceneActionArea(const TOrvaneObject& record);
    ~TSceneActionArea() override;
    TSceneActionArea(const TSceneActionArea&) = delete;
    TSceneActionArea& operator=(const TSceneActionArea&) = delete;

    // Inside the bounding box and inside the polygons (even-odd).
    bool Contains(const TPoint& point) const;
    // Whether one of the area's actions is for the character of the record (or for every
    // character); a character off the shown scene only counts when the area serves any.
    bool AppliesToCharacter(const TOrvaneObject& character) const;

    const TRect& GetBoundingRect() const { return m_boundingBox; }
    bool ServesAnyCharacter() const { return m_anyCharacter; }

private:
    TPolygonList m_polygons;
    TRect m_boundingBox;
    bool m_anyCharacter = false;
};

using TSceneActionAreaList = std::vector<TSceneActionArea*>;

// Creates the areas of every scene of the project (scene field 681), in their order, in place
// of any built before.
void BuildSceneActionAreas(const TOrvane& project);
// The areas of the scene; null when it has none.
const TSceneActionAreaList* GetSceneActionAreas(const TOrvaneObject& scene);
// Deletes every area and every list.
void DestroySceneActionAreas();

/*
 * Decides whether a point lies in one of a scene's action areas and whether that area concerns a
 * given character. BuildSceneActionAreas walks the project's scenes and fills a map keyed by scene
 * object id, and a lookup hands out a pointer to the stored list. The map owns the areas, so each
 * build first destroys what an earlier one left.
 */
#include "control/SceneActionArea.h"

#include <memory>
#include <unordered_map>
#include <wx/log.h>

#include "control/GameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsScenes.h"
#include "data/Orvane.h"
#include "data/TableIds.h"
#include "game/PolygonGeometry.h"

namespace {

// Scene object id to its areas, owned; made empty before the program starts.
std::unordered_map<int32_t, TSceneActionAreaList>& AreaMap()
{
    // The 100 asks for that many buckets at the start; it is no limit, and the map still begins
    // without entries.
    static std::unordered_map<int32_t, TSceneActionAreaList> s_areas(100);
    return s_areas;
}

} // namespace

TSceneActionArea::TSceneActionArea(const TOrvaneObject& record) : TOrvaneObject(record)
{
    TPointList points;
    GetPointList(kActionAreaPolygon, points);
    if (!SplitPolygons(points, m_polygons)) {
        wxLogWarning("Illegal polygon border for action area '%s' (id: %d)", GetQualifiedName(3),
                     GetObjectLink().objectId);
    }
    m_boundingBox = PolygonsBoundingRect(m_polygons);
    TObjectVector actions;
    GetLinkList(kActionAreaActions, 0, actions);
    for (const TOrvaneObject* action : actions) {
        if (action->GetBool(kAreaActionAnyScene)) {
            // One flagged action decides for the whole area. The loop ends by break, not return,
            // so that the fetched actions are still freed below.
            m_anyCharacter = true;
            break;
        }
    }
    OwnedPointerVectorClear(actions);
}

TSceneActionArea::~TSceneActionArea()
{
    DeletePolygonList(m_polygons);
}

bool TSceneActionArea::Contains(const TPoint& point) const
{
    // In 64 bits, as the difference of two 32-bit coordinates can overflow. The far edges are
    // outside: a box at x 10 with width 5 takes 10 to 14.
    const int64_t dx = int64_t{point.x} - m_boundingBox.x;
    const int64_t dy = int64_t{point.y} - m_boundingBox.y;
    if (dx < 0 || dy < 0 || dx >= m_boundingBox.width || dy >= m_boundingBox.height) {
        return false;
    }
    return PointInPolygons(point, m_polygons);
}

bool TSceneActionArea::AppliesToCharacter(const TOrvaneObject& character) const
{
    if (!m_anyCharacter) {
        const TOrvaneObject shown =
            g_gameControl != nullptr ? TOrvaneObject(g_gameControl->GetScene()) : TOrvaneObject();
        // Without a game control the shown scene is null, so an area limited to it applies to
        // nobody.
        if (shown.IsNull() || !character.GetLink(kCharacterScene).Equals(shown)) {
            return false;
        }
    }
    TObjectVector actions;
    GetLinkList(kActionAreaActions, 0, actions);
    bool applies = false;
    for (const TOrvaneObject* action : actions) {
        const TOrvaneObject target = action->GetLink(kAreaActionCharacter);
        if (target.IsNull() || target.IsAny() || target.Equals(character)) {
            applies = true;
            break;
        }
    }
    OwnedPointerVectorClear(actions);
    return applies;
}

void BuildSceneActionAreas(const TOrvane& project)
{
    // A game initialised again starts from its own areas only.
    DestroySceneActionAreas();
    TObjectVector scenes;
    project.GetTableObjects(eScenes, scenes, false);
    for (const TOrvaneObject* scene : scenes) {
        TObjectVector areas;
        scene->GetLinkList(kSceneActionAreas, 0, areas);
        for (const TOrvaneObject* area : areas) {
            // The first area creates the scene's entry, so a scene without areas stays out of the
            // map and its lookup gives null.
            AreaMap()[scene->GetObjectLink().objectId].push_back(new TSceneActionArea(*area));
        }
        OwnedPointerVectorClear(areas);
    }
    OwnedPointerVectorClear(scenes);
}

const TSceneActionAreaList* GetSceneActionAreas(const TOrvaneObject& scene)
{
    const auto found = AreaMap().find(scene.GetObjectLink().objectId);
    return found != AreaMap().end() ? &found->second : nullptr;
}

void DestroySceneActionAreas()
{
    for (auto& entry : AreaMap()) {
        OwnedPointerVectorClear(entry.second);
    }
    AreaMap().clear();
}

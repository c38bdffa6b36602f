// What the scene holds: its runtime objects and those kept by a countdown, the draw list, the
// characters on it, the tint of its light map and the fade of the objects' overlay animations.
#include <algorithm>
#include <cmath>

#include "control/GameControl.h"
#include "control/Scene.h"
#include "control/SceneObject.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "game/Character.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsInterface.h"

namespace {

// A scaled coordinate truncated and held within 0..size - 1; a value that is not a number is 0.
int32_t LightMapCoordinate(double value, int32_t size)
{
    if (!(value >= 0.0)) {
        return 0;
    }
    const double last = size > 0 ? size - 1 : 0;
    return static_cast<int32_t>(std::min(std::trunc(value), last));
}

template <typename T> bool Holds(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

void TGScene::DeleteRuntimeObject(THObject* object)
{
    m_retained.erase(std::remove(m_retained.begin(), m_retained.end(), object), m_retained.end());
    delete object;
}

void TGScene::ClearContent()
{
    // Deleting an object stops its animations, whose stopped handler runs scripts: the lists
    // hold none of the objects by then, and a scene change waits for the end of this one.
    TWorkScope work(*this);
    std::vector<THObject*> objects;
    objects.swap(m_runtimeObjects);
    m_drawList.clear();
    for (THObject* object : objects) {
        // An object whose countdown ran out may still be on the retained list (a countdown of 0
        // was set); it leaves that list as it goes.
        if (object->GetCountdown() <= 0) {
            DeleteRuntimeObject(object);
        }
    }
    ClearSavegames();
}

void TGScene::BuildRuntimeObjects()
{
    TWorkScope work(*this);
    TObjectVector records;
    GetSortedLinkList(kSceneObjects, records);
    ClearContent();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        const auto retained =
            std::find_if(m_retained.begin(), m_retained.end(),
                         [&](const THObject* object) { return object->Equals(**record); });
        if (retained != m_retained.end()) {
            THObject* object = *retained;
            m_retained.erase(retained);
            object->SetCountdown(0);
            m_runtimeObjects.push_back(object);
        } else {
            m_runtimeObjects.push_back(new THObject(**record));
        }
    }
    OwnedPointerVectorClear(records);
    for (THObject* object : m_runtimeObjects) {
        AttachRunningAnimations(object);
    }
    BuildSavegameAreas();
    // The objects whose countdown runs out leave the retained list before they are deleted,
    // which runs the stopped handlers of their animations.
    std::vector<THObject*> expired;
    for (THObject* object : m_retained) {
        object->DecrementCountdown();
        if (object->GetCountdown() <= 0) {
            expired.push_back(object);
        }
    }
    std::erase_if(m_retained,
                  [&expired](const THObject* object) { return Holds(expired, object); });
    for (THObject* object : expired) {
        delete object;
    }
    RebuildCharacterList();
    UpdateObjects();
    if (g_gameControl != nullptr) {
        g_gameControl->ResetInteraction();
    }
}

void TGScene::UpdateObjects()
{
    std::vector<TManagedObject*> sorted;
    sorted.insert(sorted.end(), m_characters.begin(), m_characters.end());
    for (THObject* object : m_runtimeObjects) {
        if (object->IsDepthSorted()) {
            sorted.push_back(object);
        }
    }
    // As the draw list has always been sorted: equal keys keep no particular order.
    std::sort(sorted.begin(), sorted.end(), CompareDrawOrder);

    m_drawList.clear();
    m_drawList.reserve(m_runtimeObjects.size() + sorted.size());
    auto next = sorted.begin();
    for (THObject* object : m_runtimeObjects) {
        if (object->IsDepthSorted()) {
            continue;
        }
        while (next != sorted.end() && object->GetDrawOrder() >= (*next)->GetDrawOrder()) {
            m_drawList.push_back(*next++);
        }
        m_drawList.push_back(object);
    }
    m_drawList.insert(m_drawList.end(), next, sorted.end());
}

TManagedObject* TGScene::ObjectAt(const TPoint& screenPoint) const
{
    if (g_gameControl == nullptr) {
        return ObjectAt(screenPoint, HitFilter{});
    }
    return ObjectAt(screenPoint, g_gameControl->GetInteraction().GetHitFilter());
}

TManagedObject* TGScene::ObjectAt(const TPoint& screenPoint, const HitFilter& filter) const
{
    if (!IsVisible()) {
        return nullptr;
    }
    const TPoint point = ScreenToContent(screenPoint);
    for (auto object = m_drawList.rbegin(); object != m_drawList.rend(); ++object) {
        if ((*object)->HitTest(point, filter)) {
            return *object;
        }
    }
    return nullptr;
}

TManagedObject* TGScene::FindObject(const TOrvaneObject& record) const
{
    for (TManagedObject* object : m_drawList) {
        if (object->Equals(record)) {
            return object;
        }
    }
    return nullptr;
}

void TGScene::RebuildCharacterList()
{
    // Starting the characters' animations runs the started handler; a scene change waits for
    // the end of the rebuild.
    TWorkScope work(*this);
    const std::vector<TGCharacter*> old = m_characters;
    const bool menu = GetBool(kSceneIsMenu);
    m_characters.clear();
    if (g_gameControl == nullptr) {
        return;
    }
    TOrvaneObject game;
    if (GetProject() != nullptr) {
        GetProject()->GetGameObject(game);
    }
    const bool releaseAtOnce = game.GetBool(kGameReleaseCharacterGraphics);
    const auto releaseGraphics = [](TGCharacter* character) {
        character->ReleaseGraphics();
        character->UnloadAnimations();
    };
    for (TGCharacter* character : g_gameControl->GetCharacters()) {
        const bool wasListed = std::find(old.begin(), old.end(), character) != old.end();
        if (character->IsOnShownScene()) {
            character->StartWalkSound();
            character->ResizeScaleTable(GetBackground().GetImageHeight());
            character->RestartRandomAnimationTimer();
            if (!wasListed && character->GetCountdown() <= 0) {
                character->PreloadAnimations();
                character->RestartIdleAnimation();
            }
            character->SetCountdown(0);
            m_characters.push_back(character);
            continue;
        }
        character->StopWalkSound();
        if (character->GetCountdown() <= 0) {
            if (wasListed) {
                releaseGraphics(character);
            }
            continue;
        }
        character->DecrementCountdown();
        if (character->GetCountdown() <= 0 || (!menu && releaseAtOnce)) {
            releaseGraphics(character);
        }
    }
    // A standing character plays his idle animation: his talk animation while he speaks, which
    // goes on as it was (the one his line started, or the one a savegame restored), else his
    // standing animation.
    const std::vector<TGCharacter*> listed = m_characters;
    for (TGCharacter* character : listed) {
        if (character->GetWalkState() == eWalkStateStanding) {
            character->RestartIdleAnimation();
        }
    }
}

void TGScene::PlaceCharacterOnSceneChange(TGCharacter* character, const TPoint& point,
                                          int32_t direction, const TOrvaneObject& scene)
{
    if (character == nullptr || g_gameControl == nullptr) {
        return;
    }
    TGCharacter* placed = g_gameControl->FindCharacterOrCurrent(*character);
    if (placed == nullptr) {
        return;
    }
    TPoint place = point;
    if (place == TPoint{-1, -1}) {
        TObjectVector objects;
        GetSortedLinkList(kSceneObjects, objects);
        if (!objects.empty()) {
            place = objects.front()->GetPoint(kObjectStandPosition);
        }
        OwnedPointerVectorClear(objects);
    }
    placed->SetPosition(scene, place, direction);
}

void TGScene::PlaceCharacterAtPosition(TGCharacter* character, const TOrvaneObject& scene,
                                       const TPoint& point)
{
    if (character == nullptr) {
        return;
    }
    const TOrvaneObject former = character->GetLink(kCharacterScene);
    if (scene.IsNull() || scene.Equals(former)) {
        character->SetPoint(kCharacterPosition, point, kWriteAlways);
        return;
    }
    PlaceCharacterOnSceneChange(character, point, -1, scene);
    if (scene.Equals(*this) || former.Equals(*this)) {
        RebuildCharacterList();
    }
    if (g_gameControl != nullptr) {
        g_gameControl->GetInteraction().ClearUsedItem();
    }
}

void TGScene::PlaceCharacterAtObject(TGCharacter* character, const TOrvaneObject& object,
                                     int32_t direction)
{
    if (object.IsNull() || character == nullptr || g_gameControl == nullptr) {
        return;
    }
    const TOrvaneObject objectScene = object.GetParent();
    const TOrvaneObject formerScene = character->GetLink(kCharacterScene);
    if (objectScene.Equals(formerScene)) {
        character->SetPoint(kCharacterPosition, object.GetPoint(kObjectStandPosition),
                            kWriteAlways);
        if (direction != -1) {
            character->SetInt(kCharacterDirection, direction, kWriteAlways);
        }
        return;
    }
    PlaceCharacterOnSceneChange(character, object.GetPoint(kObjectStandPosition), direction,
                                objectScene);
    if (objectScene.Equals(*this) || formerScene.Equals(*this)) {
        RebuildCharacterList();
    }
    g_gameControl->GetInteraction().ClearUsedItem();
}

void TGScene::SetObjectCountdowns(int32_t kind, int32_t value)
{
    if (kind == 0 || kind == 1) {
        for (THObject* object : m_runtimeObjects) {
            object->SetCountdown(value);
            if (!Holds(m_retained, object)) {
                m_retained.push_back(object);
            }
        }
    }
    if (kind == 0 || kind == 2) {
        for (TGCharacter* character : m_characters) {
            character->SetCountdown(value);
        }
    }
}

void TGScene::DiscardRetainedObjects()
{
    // Deleting an object runs the stopped handlers of its animations: the list is emptied first,
    // and a scene change waits for the end of the walk.
    TWorkScope work(*this);
    std::vector<THObject*> retained;
    retained.swap(m_retained);
    for (THObject* object : retained) {
        if (Holds(m_runtimeObjects, object)) {
            object->SetCountdown(0);
        } else {
            object->DetachAnimations();
            delete object;
        }
    }
}

int32_t TGScene::GetCharacterTint(const TPoint& point) const
{
    // A light map that could not be read has no pixels; the brightness lights the characters
    // then, rather than the black of a missing pixel.
    if (!m_lightMap.HasPixels()) {
        return BrightnessTint(m_brightness);
    }
    const int32_t width = m_lightMap.GetWidth();
    const int32_t height = m_lightMap.GetHeight();
    const TPoint pixel{LightMapCoordinate(double{m_lightMapScaleX} * point.x, width),
                       LightMapCoordinate(static_cast<double>(point.y) * m_lightMapScaleY, height)};
    return m_lightMap.GetPixelColor(pixel, m_brightness < 1.0f ? m_brightness : 1.0f);
}

void TGScene::LoadLightMap()
{
    m_lightMap.Unload();
    const wxFileName& path = GetPath(kSceneLightMap);
    if (path.GetFullPath().empty()) {
        return;
    }
    // Light maps are read pixel by pixel and never drawn; they decode into the renderer's
    // buffer kept for them.
    m_lightMap.SetExternalBuffer(g_graphics != nullptr ? g_graphics->GetLightMapBuffer() : nullptr);
    if (!m_lightMap.Load(path, eLoadDecodeOnly)) {
        m_lightMap.Unload();
        return;
    }
    m_lightMapScaleX = static_cast<float>(m_lightMap.GetWidth()) /
                       static_cast<float>(m_background.GetImageWidth());
    m_lightMapScaleY = static_cast<float>(m_lightMap.GetHeight()) /
                       static_cast<float>(m_background.GetImageHeight());
}

void TGScene::StartOverlayFade(bool show, int32_t milliseconds)
{
    const int32_t elapsed = m_overlayStopwatch.Elapsed();
    const bool running = elapsed < m_overlayDuration;
    const float part =
        running ? static_cast<float>(elapsed) / static_cast<float>(m_overlayDuration) : 0.0f;
    if (show) {
        if (m_overlayState != eOverlayNone && m_overlayState != eOverlayFadingOut) {
            return;
        }
        m_overlayStart = 0.0f;
        m_overlayTarget = 1.0f;
        if (m_overlayState == eOverlayFadingOut && running) {
            m_overlayStart = 1.0f - part;
            m_overlayDuration = static_cast<int32_t>(part * static_cast<float>(milliseconds));
        } else {
            m_overlayDuration = milliseconds;
        }
        m_overlayState = eOverlayFadingIn;
        m_overlayStopwatch.Restart();
        ShowOverlayAnimations(true);
        return;
    }
    if (m_overlayState != eOverlayFadingIn && m_overlayState != eOverlayShown) {
        return;
    }
    m_overlayStart = 1.0f;
    m_overlayTarget = 0.0f;
    if (m_overlayState == eOverlayFadingIn && running) {
        m_overlayStart = part;
        m_overlayDuration = static_cast<int32_t>(static_cast<float>(milliseconds) * part);
    } else {
        m_overlayDuration = milliseconds;
    }
    m_overlayState = eOverlayFadingOut;
    m_overlayStopwatch.Restart();
}

void TGScene::UpdateOverlayFade()
{
    if (m_overlayOpacity != m_overlayTarget) {
        const int32_t elapsed = m_overlayStopwatch.Elapsed();
        if (m_overlayDuration != 0 && elapsed < m_overlayDuration) {
            m_overlayOpacity = m_overlayStart + static_cast<float>(elapsed) /
                                                    static_cast<float>(m_overlayDuration) *
                                                    (m_overlayTarget - m_overlayStart);
        } else {
            m_overlayOpacity = m_overlayTarget;
        }
    }
    if (m_overlayOpacity != m_overlayTarget) {
        return;
    }
    if (m_overlayState == eOverlayFadingOut) {
        ShowOverlayAnimations(false);
        m_overlayState = eOverlayNone;
    } else if (m_overlayState == eOverlayFadingIn) {
        m_overlayState = eOverlayShown;
    }
}

void TGScene::ShowOverlayAnimations(bool show)
{
    // The overlay animations' started and stopped handlers run scripts: the draw list may be
    // rebuilt meanwhile, and a scene change waits for the end of the walk.
    TWorkScope work(*this);
    const std::vector<TManagedObject*> drawList = m_drawList;
    for (TManagedObject* object : drawList) {
        object->ShowOverlayAnimation(show);
    }
}

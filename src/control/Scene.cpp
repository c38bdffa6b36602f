// The scene's change, its settings and its painting, and the reactions of THScene to changes of
// the shown record. What the scene holds is in SceneContent.cpp.
#include "control/Scene.h"

#include <algorithm>

#include "control/GameControl.h"
#include "control/GameFields.h"
#include "control/SceneObject.h"
#include "data/OrvaneGame.h"
#include "graphics/GraphicsInterface.h"
#include "media/SoundInterface.h"

namespace {

// Scene fields.
constexpr int32_t kSceneEdgeScrolling = 232;
constexpr int32_t kSceneBackground = 236;
constexpr int32_t kSceneParticles = 441;
constexpr int32_t kSceneLightMap = 550;
constexpr int32_t kSceneScrollArea = 568;
constexpr int32_t kSceneBrightness = 594;
constexpr int32_t kSceneWaySystem = 641;
constexpr int32_t kSceneMusic = 132;
constexpr int32_t kSceneMusicVolume = 315;
constexpr int32_t kSceneMusicBalance = 316;
// Game fields.
constexpr int32_t kGameFadeKind = 547;
// Fade kinds that push the old picture out sideways; the overlays stay out of their frame.
constexpr int32_t kFadeShiftLeft = 5;
constexpr int32_t kFadeShiftRight = 6;

TOrvaneObject GameRecord()
{
    TOrvaneObject game;
    if (g_gameControl != nullptr && g_gameControl->GetProject() != nullptr) {
        g_gameControl->GetProject()->GetGameObject(game);
    }
    return game;
}

TPaintControl* CursorControl()
{
    return g_gameControl != nullptr ? g_gameControl->GetCursorControl() : nullptr;
}

} // namespace

int32_t BrightnessTint(float brightness)
{
    if (brightness == 1.0f) {
        return -1;
    }
    // Only the low byte of the scaled value counts, as the tint has always been made.
    const auto value = static_cast<uint32_t>(static_cast<int32_t>(brightness * 255.0f)) & 0xFF;
    return static_cast<int32_t>(0xFF000000u + value * 0x010101u);
}

TGScene::TGScene() = default;

TGScene::~TGScene()
{
    // Retained objects may also be runtime objects; each is deleted once.
    for (THObject* object : m_runtimeObjects) {
        m_retained.erase(std::remove(m_retained.begin(), m_retained.end(), object),
                         m_retained.end());
        delete object;
    }
    m_runtimeObjects.clear();
    for (THObject* object : m_retained) {
        delete object;
    }
    m_retained.clear();
    m_drawList.clear();
    m_characters.clear();
}

void TGScene::ShowScene(const TOrvaneObject& scene, bool fade)
{
    if (scene.IsNull()) {
        return;
    }
    ChangeScene(fade, scene, nullptr, TPoint{0, 0}, -1);
    if (g_gameControl != nullptr) {
        g_gameControl->CheckScrollBorders(GameRecord().GetLink(kGameFollowedCharacter));
    }
}

void TGScene::ChangeScene(bool fade, const TOrvaneObject& scene, TGCharacter* character,
                          const TPoint& point, int32_t direction)
{
    TOrvaneObject game = GameRecord();
    // Seam (scene change): the fade kind (game field 547) and its duration (game field 234) are
    // read here for the leaving and entering fades, which the fade argument allows.
    (void)fade;
    m_changingScene = true;
    if (TPaintControl* cursor = CursorControl()) {
        cursor->SetVisible(false);
    }
    // Seam (scene change): the music kept across the change is chosen by the new scene's fields
    // 365 and 132, the last frame of a playable scene is captured for savegame thumbnails before
    // a menu, and the old scene is left with its sound fade and transition (or its picture
    // captured) by the fade kind here.
    // Seam (actions): the end actions (execution type 32) of the old scene start and run at once
    // here, in list order.

    Assign(&scene);
    game.SetLink(kGameCurrentScene, scene, false);
    // Seam (characters): a given character is placed on the new scene at the point facing the
    // direction here (PlaceCharacterOnSceneChange).
    (void)character;
    (void)point;
    (void)direction;
    SetScene();
    BuildRuntimeObjects();
    // Seam (texts): the object texts find their objects again here (ReattachObjectTexts).

    const TOrvaneObject particles = GetLink(kSceneParticles);
    if (!particles.IsNull()) {
        m_hasParticles = true;
        // The emitters' first steps and their pre-warm emit where the view puts them.
        int32_t width = 0;
        int32_t height = 0;
        if (g_gameControl != nullptr) {
            g_gameControl->GetGameSize(width, height);
        }
        m_particles.SetViewSize(width, height);
        m_particles.Load(particles);
        m_particleStopwatch.Restart();
    } else {
        m_hasParticles = false;
        m_particles.Clear();
    }
    m_overlayState = eOverlayNone;
    // Seam (characters): the running animations are updated once here.
    // Seam (actions): the begin actions (execution type 31) of the new scene start and run at
    // once here.
    RenderSceneFrame();
    // Seam (scene change): the sound fade is finished, and the new scene is entered with its
    // music, sound fade and transition by the fade kind here.

    if (g_gameControl != nullptr && g_gameControl->GetSound() != nullptr) {
        g_gameControl->GetSound()->FinishFade();
    }
    if (TPaintControl* cursor = CursorControl()) {
        cursor->SetVisible(!game.GetBool(kGameCursorHidden));
    }
    m_changingScene = false;
    if (g_gameControl != nullptr) {
        g_gameControl->DiscardPendingMouseEvent();
    }
}

void TGScene::RenderSceneFrame()
{
    if (g_graphics == nullptr) {
        return;
    }
    g_graphics->BeginFrame();
    Paint();
    if (g_gameControl != nullptr) {
        const int32_t fadeKind = GameRecord().GetInt(kGameFadeKind);
        if (fadeKind != kFadeShiftLeft && fadeKind != kFadeShiftRight) {
            g_gameControl->PaintOverlays();
        }
        g_gameControl->PaintTexts();
    }
}

void TGScene::SetScene()
{
    if (!m_menuMode) {
        m_scrollBeforeMenu = GetScrollPosition();
    }
    m_background.ReleaseTexture();
    m_background.Assign(GetSprite(kSceneBackground));
    m_background.EnsureLoaded(false);
    LoadLightMap();

    // A brightness beyond 0..100 is taken as its bound, as a change of the field does.
    m_brightness = static_cast<float>(std::clamp(GetInt(kSceneBrightness), 0, 100)) / 100.0f;
    int32_t width = 0;
    int32_t height = 0;
    if (g_gameControl != nullptr) {
        g_gameControl->GetGameSize(width, height);
    }
    SetViewSize(TSize{width, height});
    SetScrollArea(GetRect(kSceneScrollArea), m_background.GetImageWidth(),
                  m_background.GetImageHeight());
    SetEdgeScrolling(GetBool(kSceneEdgeScrolling));

    if (GetBool(kSceneIsMenu)) {
        if (!m_menuMode) {
            g_pauseStopwatch.Restart();
            // Seam (actions, animations, texts, dialog, characters): the running actions,
            // animations and texts are suspended, the open dialog is stored in game field 579
            // and ended, and with game field 642 set the scene's characters without a countdown
            // get countdown 3, here.
            m_savedScroll = m_scrollBeforeMenu;
            m_menuMode = true;
        }
    } else {
        if (m_menuMode) {
            // Seam (actions, animations, texts, characters, dialog): the running actions,
            // animations and texts continue with their timers shifted by the time since the
            // pause stopwatch was restarted, every runtime character continues, the savegame
            // screenshot is released unless locked, and the dialog of game field 579 starts again
            // (the field cleared), here.
            m_menuMode = false;
        }
        m_lastPlayableScene.Assign(this);
    }

    if (m_savedScroll == TPoint{-1, -1}) {
        if (g_gameControl != nullptr) {
            g_gameControl->CenterScrollOnCharacter();
        }
    } else {
        SetScrollX(m_savedScroll.x);
        SetScrollY(m_savedScroll.y);
        m_savedScroll = TPoint{-1, -1};
    }
    // Seam (texts, interfaces): the standing speaking characters of this scene start their talk
    // animations again and the interfaces are laid out again here.
    // Seam (cursor): in menu mode the cursor of scene field 293 is selected (active), else the
    // cursor of the active command (game field 610, inactive), here.
}

void TGScene::GetPlayedSceneAndScroll(TOrvaneObject& scene, TPoint& scroll) const
{
    scene.Assign(&m_lastPlayableScene);
    scroll = m_menuMode ? m_scrollBeforeMenu : GetScrollPosition();
}

void TGScene::Paint()
{
    if (!IsVisible()) {
        return;
    }
    MakeCurrent();
    m_background.Draw(1.0f, BrightnessTint(m_brightness));
    for (TManagedObject* object : m_drawList) {
        object->Draw();
    }
    // Seam (savegames): the savegame slots are placed on their areas and drawn here.
    if (m_hasParticles) {
        StepParticles(m_particles, m_particleStopwatch);
        // The particles stay with the scene as it scrolls, as the objects' particles do.
        const TPoint& scroll = GetScrollPosition();
        m_particles.SetViewOffset(static_cast<float>(scroll.x), -static_cast<float>(scroll.y));
        if (g_graphics != nullptr) {
            g_graphics->DrawParticleSystem(&m_particles, nullptr);
        }
    }
}

THScene::~THScene()
{
    RemoveListener(this);
}

void THScene::ShowScene(const TOrvaneObject& scene, bool fade)
{
    if (!scene.IsNull()) {
        RemoveListener(this);
        TOrvaneObject(scene).AddListener(this, kChangeFieldValue);
    }
    TGScene::ShowScene(scene, fade);
}

void THScene::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)handle;
    switch (fieldId) {
    case kSceneMusic:
    case kSceneMusicVolume:
    case kSceneMusicBalance:
        // Seam (scene change): a new music file starts with a crossfade, and a new volume or
        // balance goes to the playing music (which then plays its current pass only), here.
        break;
    case kSceneEdgeScrolling:
        SetEdgeScrolling(GetBool(kSceneEdgeScrolling));
        break;
    case kSceneLightMap:
        LoadLightMap();
        break;
    case kSceneScrollArea: {
        const TSize& content = GetContentSize();
        SetScrollArea(GetRect(kSceneScrollArea), content.width, content.height);
        break;
    }
    case kSceneBrightness: {
        const int32_t value = GetInt(kSceneBrightness);
        const int32_t clamped = std::clamp(value, 0, 100);
        if (clamped != value) {
            SetInt(kSceneBrightness, clamped, kWriteSilently);
        }
        m_brightness = static_cast<float>(clamped) / 100.0f;
        break;
    }
    case kSceneWaySystem:
        // Seam (walking): every runtime character on the way system's scene takes the new way
        // system here.
        break;
    default:
        break;
    }
}

// The scene's change, its settings and its painting, and the reactions of THScene to changes of
// the shown record. What the scene holds is in SceneContent.cpp.
#include "control/Scene.h"

#include "control/TGText.h"

#include <algorithm>
#include <utility>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/SceneObject.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/SchemaGame.h"
#include "data/TTAction.h"
#include "game/Action.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/Transition.h"
#include "media/SoundInterface.h"
#include "platform/TerminationRequest.h"

namespace {

// A new music file of the shown scene crossfades over this many milliseconds.
constexpr int32_t kMusicChangeFadeMs = 3000;
// The longest scene-change fade in milliseconds. The game's field takes any number, and the
// transition holds the main loop for its whole length: a mistyped duration would keep the player
// inside it for days. Five seconds is more than eight times the 600 ms a new game starts with,
// and still short enough not to look like a hang.
constexpr int32_t kLongestFadeMs = 5000;
// The most scene changes that handlers may ask for one after another, each while the one before
// runs, before the next is dropped. A handler that asks for a change as every scene begins would
// otherwise keep the player changing scenes for ever.
constexpr int32_t kLongestChangeChain = 16;

TPaintControl* CursorControl()
{
    return g_gameControl != nullptr ? g_gameControl->GetCursorControl() : nullptr;
}

// Plays a transition of the renderer, which signals the sound object and the game control while
// it runs and frees the pictures.
void PlayTransition(int32_t kind, int32_t durationMs, TSpriteTexture* oldPicture,
                    TSpriteTexture* newPicture)
{
    if (g_graphics == nullptr) {
        return;
    }
    g_graphics->PlayTransition(kind, durationMs, oldPicture, newPicture, CurrentSound(),
                               g_gameControl);
}

// The last frame as a picture for a transition; null when it cannot be read.
TSpriteTexture* CaptureFrame()
{
    TSpriteTexture* picture = nullptr;
    if (g_graphics == nullptr) {
        return nullptr;
    }
    if (!g_graphics->CaptureScreenToTexture(picture)) {
        if (picture != nullptr) {
            g_graphics->FreeTextureSet(picture);
        }
        return nullptr;
    }
    return picture;
}

void FreePicture(TSpriteTexture* picture)
{
    if (picture != nullptr && g_graphics != nullptr) {
        g_graphics->FreeTextureSet(picture);
    }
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
    ClearSavegames();
    m_drawList.clear();
    m_characters.clear();
    FreePicture(m_change.oldPicture);
}

TGScene::TChangeWork::TChangeWork(TGScene& scene)
    : TDeferredWork(kLongestChangeChain), m_scene(scene)
{}

void TGScene::TChangeWork::WarnDropped(size_t dropped, int32_t longestChain) const
{
    // The scene keeps one change at a time: the one kept last is the one dropped.
    (void)dropped;
    wxLogWarning("The scene change to '%s' is dropped: the scripts asked for %d scene changes in "
                 "a row, each while the one before ran.",
                 m_scene.m_keptScene, longestChain);
}

void TGScene::TChangeWork::OnKeptWorkDone()
{
    m_scene.EnterChangedScene();
}

void TGScene::RequestChange(const TChangeRequest& request)
{
    if (m_work.IsBusy()) {
        m_keptScene = request.scene.GetName();
        m_work.Keep(this, [this, request] { SwitchScene(request); });
        return;
    }
    // The end of the work switches to the changes kept meanwhile and enters the last scene.
    TWorkScope work(*this);
    SwitchScene(request);
}

void TGScene::ShowScene(const TOrvaneObject& scene, bool fade)
{
    if (scene.IsNull()) {
        return;
    }
    RequestChange(TChangeRequest{fade, scene, nullptr, TPoint{0, 0}, -1, true});
}

void TGScene::ShowRestoredScene(const TOrvaneObject& scene)
{
    if (scene.IsNull()) {
        return;
    }
    // The savegame holds the view's follow (game fields 473 and 474) with its scroll position:
    // the borders are not checked again, which would start a follow that the game at rest had
    // no more.
    TWorkScope work(*this);
    SwitchScene(TChangeRequest{false, scene, nullptr, TPoint{0, 0}, -1, false, true});
}

void TGScene::RunBeginningActions()
{
    if (!m_sceneShown || IsNull()) {
        return;
    }
    // A change that the actions ask for follows them, as in a scene change.
    TWorkScope work(*this);
    const TOrvaneObject shown(static_cast<const TOrvaneObject&>(*this));
    // One that the savegame restored as running goes on at its next step, as it would have
    // without the load.
    RunSceneActions(shown, eAtBeginningOfScene, false);
}

void TGScene::ShowSceneWithCharacter(TGCharacter* character, const TOrvaneObject& scene, bool fade,
                                     const TPoint& point, int32_t direction)
{
    if (scene.IsNull()) {
        return;
    }
    if (character == nullptr && g_gameControl != nullptr) {
        character = g_gameControl->GetCurrentCharacter();
    }
    ChangeScene(fade, scene, character, point, direction);
}

void TGScene::ShowSceneAtObject(TGCharacter* character, const TOrvaneObject& object, bool fade,
                                int32_t direction)
{
    const TOrvaneObject scene = object.GetParent();
    if (scene.IsNull()) {
        return;
    }
    const TPoint point = object.GetPoint(kObjectStandPosition);
    if (direction == -1) {
        direction = OppositeDirection(object.GetInt(kObjectArrivalDirection));
    }
    if (character == nullptr && g_gameControl != nullptr) {
        character = g_gameControl->GetCurrentCharacter();
    }
    ChangeScene(fade, scene, character, point, direction);
}

void TGScene::AssignStartScene(const TOrvaneObject& scene)
{
    Assign(&scene);
    m_sceneShown = false;
}

void TGScene::LeaveBeforeRestore()
{
    if (!m_sceneShown || IsNull()) {
        return;
    }
    m_sceneShown = false;
    const TOrvaneObject left(static_cast<const TOrvaneObject&>(*this));
    // A change that the end actions ask for is kept, not run, and then dropped: the savegame's
    // scene is the one shown next.
    TWorkScope work(*this);
    RunSceneActions(left, eAtEndOfScene);
    // The texts of the game left stop now, so that the handlers told of it act on that game.
    if (g_gameControl != nullptr) {
        g_gameControl->RemoveAllTexts();
    }
    if (m_work.HasKept()) {
        wxLogWarning("The scene change to '%s' is dropped: a savegame replaces the game as the "
                     "scene '%s' is left, and shows the scene it names.",
                     m_keptScene, left.GetName());
        m_work.Forget(this);
    }
}

void TGScene::RunSceneActions(const TOrvaneObject& scene, int32_t executionType, bool stepRunning)
{
    TObjectVector actions;
    scene.GetSortedLinkList(kSceneActions, actions);
    for (const TOrvaneObject* action : actions) {
        if (action->GetInt(kActionExecutionType) != executionType) {
            continue;
        }
        const size_t runningBefore = RunningActions.size();
        // A running action of the record steps as well as a new one, unless it is not to.
        if (THAction* running = AddAction(*action)) {
            if (stepRunning || RunningActions.size() != runningBefore) {
                running->ExecuteParts(false, nullptr);
            }
        }
    }
    OwnedPointerVectorClear(actions);
}

void TGScene::ChangeScene(bool fade, const TOrvaneObject& scene, TGCharacter* character,
                          const TPoint& point, int32_t direction)
{
    RequestChange(TChangeRequest{fade, scene, character, point, direction, false});
}

TGScene::TFade TGScene::ReadFade()
{
    const TOrvaneObject game = CurrentGameRecord();
    TFade fade;
    fade.kind = game.GetInt(kGameSceneChangeEffect);
    // A kind the game cannot set changes the scene without fading.
    if (fade.kind < eFadeNo || fade.kind > eTunnelEffect) {
        fade.kind = eFadeNo;
    }
    fade.duration = game.GetInt(kGameFadeDuration);
    if (fade.duration > kLongestFadeMs) {
        wxLogWarning("The scene change fade of %d ms is longer than the longest of %d ms; it lasts "
                     "%d ms.",
                     fade.duration, kLongestFadeMs, kLongestFadeMs);
        fade.duration = kLongestFadeMs;
    }
    return fade;
}

void TGScene::SwitchScene(const TChangeRequest& request)
{
    // The fade is read as each change begins: the actions it runs may set the next one's.
    const TFade fade = ReadFade();
    // The argument may be a handle that this change reassigns (the game's current scene).
    const TTScene newScene(request.scene);
    if (!m_change.open) {
        LeaveShownScene(newScene, request.fade, fade);
    }

    // The old scene's end actions run before the new scene is set; the start scene, which was
    // the record before it was shown, has none to run.
    if (m_sceneShown && !IsNull()) {
        const TOrvaneObject oldScene(static_cast<const TOrvaneObject&>(*this));
        RunSceneActions(oldScene, eAtEndOfScene);
    }

    Assign(&newScene);
    OnSceneAssigned();
    m_sceneShown = true;
    CurrentGameRecord().SetLink(kGameCurrentScene, newScene, false);
    if (request.character != nullptr) {
        PlaceCharacterOnSceneChange(request.character, request.point, request.direction, newScene);
    }
    SetScene();
    BuildRuntimeObjects();
    if (g_gameControl != nullptr) {
        g_gameControl->ReattachObjectTexts();
    }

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
    // The animations that the scene starts show their first frames before anything is drawn.
    // A restored scene's other animations go on from the frames the savegame holds: the next
    // update steps them when their time is up, as it would have without the load.
    UpdateRunningAnimations(request.restored ? TAnimationUpdate::eOnlyWithoutFrame
                                             : TAnimationUpdate::eAll);
    // The begin actions find the new scene's runtime objects; a restored scene's start once its
    // whole state is back (RunBeginningActions).
    if (!request.restored) {
        const TOrvaneObject shown(static_cast<const TOrvaneObject&>(*this));
        RunSceneActions(shown, eAtBeginningOfScene);
    }
    m_change.last = request;
    m_change.fade = fade;
}

void TGScene::LeaveShownScene(const TTScene& newScene, bool fade, const TFade& settings)
{
    m_change.open = true;
    ++m_changeDepth;
    TSoundInterface* sound = CurrentSound();
    if (TPaintControl* cursor = CursorControl()) {
        cursor->SetVisible(false);
    }
    if (sound != nullptr) {
        if (newScene.GetBool(kSceneKeepsMusic)) {
            sound->KeepMusic();
        } else {
            sound->KeepMusicIfCurrent(newScene.GetPath(kSceneMusic));
        }
    }
    // A player asked to end sees nothing more of the change.
    if (PollTerminationRequest()) {
        return;
    }
    // The savegame thumbnails show the last frame of play before a menu.
    if (!m_menuMode && newScene.GetBool(kSceneIsMenu) && g_graphics != nullptr) {
        // What the back buffer holds after the last frame was presented is undefined: the
        // frame is painted again, not presented, and read from there.
        if (g_gameControl != nullptr) {
            g_graphics->BeginFrame();
            g_gameControl->PaintFrame(false);
        }
        g_graphics->CaptureSavegameScreenshot(false);
    }
    if (!fade || settings.kind == eFadeNo) {
        return;
    }
    // Fading out and then in takes half the time each way, truncated.
    const int32_t half = settings.duration / 2;
    if (sound != nullptr) {
        sound->FinishFade();
    }
    const auto fadeOutSounds = [&](int32_t milliseconds) {
        if (sound != nullptr) {
            sound->StartFade(TSoundInterface::kFadeOut, milliseconds, true);
        }
    };
    switch (settings.kind) {
    case eFadeOut:
        fadeOutSounds(settings.duration);
        PlayTransition(kTransitionFadeOut, settings.duration, nullptr, nullptr);
        break;
    case eFadeInAndOut:
        fadeOutSounds(half);
        PlayTransition(kTransitionFadeOut, half, nullptr, nullptr);
        break;
    case eTunnelEffect:
        fadeOutSounds(half);
        PlayTransition(kTransitionIrisClose, half, nullptr, nullptr);
        break;
    case eFadeToNew:
    case eShiftLeft:
    case eShiftRight:
        m_change.oldPicture = CaptureFrame();
        break;
    default:
        break;
    }
}

void TGScene::EnterChangedScene()
{
    if (!m_change.open) {
        return;
    }
    // What the entering runs (the first frame's painting, the transition's frames) may ask for
    // another change, which is kept.
    TWorkScope work(*this);
    const bool ending = PollTerminationRequest();
    if (!ending) {
        // Everything is in place before the entering transition updates and paints the game.
        RenderSceneFrame();
        // A change asked for as the first frame was painted follows before anybody saw this
        // scene: it is entered in this one's place.
        if (m_work.HasKept()) {
            return;
        }
    }
    TSoundInterface* sound = CurrentSound();
    if (sound != nullptr) {
        sound->FinishFade();
    }
    const TFade& settings = m_change.fade;
    const int32_t fadeKind = settings.kind;
    const int32_t duration = settings.duration;
    const int32_t half = duration / 2;
    const bool transitions = m_change.last.fade && fadeKind != eFadeNo && !ending;
    TSpriteTexture* oldPicture = std::exchange(m_change.oldPicture, nullptr);

    if (fadeKind == eFadeOut) {
        // The music starts at once and no transition plays.
        if (sound != nullptr && !GetBool(kSceneKeepsMusic)) {
            const wxFileName& music = GetPath(kSceneMusic);
            if (!music.GetFullName().empty()) {
                sound->StartSound(music, GetInt(kSceneMusicVolume), GetInt(kSceneMusicBalance),
                                  true, TSoundInterface::kCategoryMusic, false, 0);
            } else {
                sound->StopMusic(false);
            }
        }
        FreePicture(oldPicture);
    } else {
        StartSceneMusic();
        if (sound != nullptr) {
            switch (fadeKind) {
            case eShiftLeft:
            case eShiftRight:
                sound->StartFade(TSoundInterface::kFadeToNew, duration, true);
                break;
            case eFadeInAndOut:
            case eTunnelEffect:
                sound->StartFade(TSoundInterface::kFadeIn, half, true);
                break;
            default:
                sound->StartFade(fadeKind, duration, true);
                break;
            }
        }
        if (transitions) {
            switch (fadeKind) {
            case eFadeIn:
                PlayTransition(kTransitionFadeIn, duration, nullptr, nullptr);
                break;
            case eFadeInAndOut:
                PlayTransition(kTransitionFadeIn, half, nullptr, nullptr);
                break;
            case eTunnelEffect:
                PlayTransition(kTransitionIrisOpen, half, nullptr, nullptr);
                break;
            case eFadeToNew:
            case eShiftLeft:
            case eShiftRight: {
                TSpriteTexture* newPicture = CaptureFrame();
                // Without both pictures the scene changes without a transition.
                if (oldPicture != nullptr && newPicture != nullptr) {
                    PlayTransition(fadeKind, duration, oldPicture, newPicture);
                } else {
                    FreePicture(oldPicture);
                    FreePicture(newPicture);
                }
                oldPicture = nullptr;
                break;
            }
            default:
                break;
            }
        }
        FreePicture(oldPicture);
    }

    if (sound != nullptr) {
        sound->FinishFade();
    }
    if (TPaintControl* cursor = CursorControl()) {
        cursor->SetVisible(!CurrentGameRecord().GetBool(kGameCursorHidden));
    }
    --m_changeDepth;
    m_change.open = false;
    if (g_gameControl != nullptr) {
        g_gameControl->DiscardPendingMouseEvent();
        if (m_change.last.checkScrollBorders) {
            g_gameControl->CheckScrollBorders(CurrentGameRecord().GetLink(kGameFollowedCharacter));
        }
    }
}

void TGScene::StartSceneMusic()
{
    TSoundInterface* sound = CurrentSound();
    if (sound == nullptr) {
        return;
    }
    if (GetBool(kSceneKeepsMusic)) {
        sound->KeepMusic();
        return;
    }
    const wxFileName& music = GetPath(kSceneMusic);
    if (!music.GetFullName().empty()) {
        // A music that plays the same file already goes on.
        sound->StartSound(music, GetInt(kSceneMusicVolume), GetInt(kSceneMusicBalance), true,
                          TSoundInterface::kCategoryMusic, true, 0);
    } else {
        sound->StopMusic(true);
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
        const int32_t fadeKind = CurrentGameRecord().GetInt(kGameSceneChangeEffect);
        if (fadeKind != eShiftLeft && fadeKind != eShiftRight) {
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
            SuspendActionsForMenu();
            SuspendAnimationsForMenu();
            TOrvaneObject game;
            if (GetProject() != nullptr) {
                GetProject()->GetGameObject(game);
            }
            SuspendTexts();
            if (g_gameControl != nullptr) {
                const TOrvaneObject dialog = g_gameControl->GetDialog();
                if (dialog.IsNull()) {
                    game.ClearLink(kGameInterruptedDialog, true);
                } else {
                    game.SetLink(kGameInterruptedDialog, dialog, true);
                    g_gameControl->EndDialog();
                }
            }
            if (game.GetBool(kGameReleaseCharacterGraphics)) {
                for (TGCharacter* character : m_characters) {
                    if (character->GetCountdown() <= 0) {
                        character->SetCountdown(3);
                    }
                }
            }
            m_savedScroll = m_scrollBeforeMenu;
            m_menuMode = true;
        }
    } else {
        if (m_menuMode) {
            ContinueActionsAfterMenu();
            ContinueAnimationsAfterMenu();
            ResumeTexts();
            if (g_gameControl != nullptr) {
                for (TGCharacter* character : g_gameControl->GetCharacters()) {
                    character->ContinueAfterMenu();
                }
            }
            if (g_graphics != nullptr) {
                g_graphics->ReleaseSavegameScreenshot(false);
            }
            if (g_gameControl != nullptr) {
                TOrvaneObject game = g_gameControl->GetGameRecord();
                const TOrvaneObject dialog = game.GetLink(kGameInterruptedDialog);
                if (!dialog.IsNull()) {
                    g_gameControl->StartDialog(dialog);
                    game.ClearLink(kGameInterruptedDialog, true);
                }
            }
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
    RestartTalkAnimations(*this);
    if (g_gameControl == nullptr) {
        return;
    }
    g_gameControl->LayoutInterfaces(false, nullptr);
    TCursorControl* cursor = g_gameControl->GetCursorControl();
    if (cursor == nullptr) {
        return;
    }
    if (m_menuMode) {
        const TOrvaneObject menuCursor = GetLink(kSceneMenuCursor);
        cursor->SelectCursor(true, menuCursor.IsNull() ? -1 : menuCursor.GetObjectLink().objectId,
                             true);
    } else {
        const TOrvaneObject command = g_gameControl->GetGameRecord().GetLink(kGameActiveCommand);
        if (!command.IsNull()) {
            cursor->SelectCursor(false, command.GetObjectLink().objectId, false);
        }
    }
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
    // Drawing an object advances its text and places it, which runs script handlers: the draw
    // list may be rebuilt meanwhile, and a scene change waits for the end of the walk.
    TWorkScope work(*this);
    const std::vector<TManagedObject*> drawList = m_drawList;
    for (TManagedObject* object : drawList) {
        object->Draw();
    }
    PaintSavegames();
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
    m_listenedScene.RemoveListener(this);
}

void THScene::OnSceneAssigned()
{
    // The listener goes wherever the scene went, the shown scene's record being the only one
    // whose writes change what is shown.
    m_listenedScene.RemoveListener(this);
    m_listenedScene.Assign(this);
    m_listenedScene.AddListener(this, kChangeFieldValue);
}

void THScene::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)handle;
    switch (fieldId) {
    case kSceneMusic:
        if (TSoundInterface* sound = CurrentSound()) {
            sound->FinishFade();
            // A scene whose music is taken away fades out the music, as a scene without music
            // does when it is shown; there is no file to play.
            if (GetPath(kSceneMusic).GetFullName().empty()) {
                sound->StopMusic(true);
            } else {
                sound->StartSound(GetPath(kSceneMusic), GetInt(kSceneMusicVolume),
                                  GetInt(kSceneMusicBalance), true, TSoundInterface::kCategoryMusic,
                                  true, 0);
            }
            sound->StartFade(TSoundInterface::kFadeToNew, kMusicChangeFadeMs, false);
        }
        break;
    case kSceneMusicVolume:
    case kSceneMusicBalance:
        // Without the loop flag the music ends with its current pass.
        if (TSoundInterface* sound = CurrentSound()) {
            sound->SetPropertiesByName(GetPath(kSceneMusic), GetInt(kSceneMusicVolume),
                                       GetInt(kSceneMusicBalance), TSoundInterface::kCategoryMusic,
                                       false, 0);
        }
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
        if (g_gameControl != nullptr) {
            for (TGCharacter* character : g_gameControl->GetCharacters()) {
                if (character->GetLink(kCharacterScene).Equals(*this)) {
                    character->SetWaySystem(GetLink(kSceneWaySystem), true);
                }
            }
        }
        break;
    default:
        break;
    }
}

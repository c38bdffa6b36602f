#include "control/MasterControl.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <wx/filefn.h>

#include "control/MouseCodes.h"
#include "control/SteamSDK.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/TextAlignment.h"
#include "media/SoundInterface.h"
#include "media/SoundSFML.h"
#include "media/VideoPlayer.h"
#include "platform/StartupSteps.h"
#include "platform/TerminationRequest.h"
#include "script/LuaHost.h"
#include "storage/ProjectFileReader.h"

namespace {

// A scroll coordinate moved against the quake's offset. The scroll position follows the scene's
// size, which the game gives, so it may lie near the end of the 32-bit range; the result stays
// within it.
int32_t ShiftScroll(int32_t scroll, int32_t offset)
{
    return static_cast<int32_t>(
        std::clamp(int64_t{scroll} - offset, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

TLoadingFrameObserver* g_loadingFrameObserver = nullptr;

} // namespace

void SetLoadingFrameObserver(TLoadingFrameObserver* observer)
{
    g_loadingFrameObserver = observer;
}

TMasterControl::TMasterControl()
{
    m_cursorControl = new TCursorControl();
    m_loadingControl = new TLoadingControl();
    m_videosEnabled = true;
    {
        TStartupStepTimer step(TStartupStep::Sound);
        m_sound = std::make_unique<TSoundSFML>();
    }
    m_fontManager = std::make_unique<TFontManager>();
    // The library is looked for in the start directory, which is still the working directory:
    // the game file's directory becomes it only once the game is opened.
    m_steam = std::make_unique<TSteamSDK>(wxGetCwd());
    m_mouseAtScreenEdge = true;
}

TMasterControl::~TMasterControl()
{
    // The owned objects go in this order: cursor painter, loading-screen painter, font manager,
    // sound object, Steam wrapper.
    delete m_cursorControl;
    m_cursorControl = nullptr;
    delete m_loadingControl;
    m_loadingControl = nullptr;
    m_fontManager.reset();
    m_sound.reset();
    m_steam.reset();
    // The shown list does not own its interfaces; the game control has deleted them.
    m_shownInterfaces.clear();
}

void TMasterControl::ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer)
{
    answer.code = 0;
    switch (message.code) {
    case kSignalLoadProgress:
        m_loadingProgress = TPoint{message.param1, message.param2};
        // An end asked for while the game data loads (a signal, the window's close) stops the
        // reader: the player ends instead of loading what it will not show.
        if (PollTerminationRequest()) {
            answer.code = kProgressAnswerStop;
            break;
        }
        if (m_loadingControl != nullptr && g_graphics != nullptr) {
            m_loadingControl->SetProgress(message.param1, message.param2);
            // The tables come faster than a display shows pictures: a frame that would follow
            // the last one too soon is left out, and the next one shows the progress it had.
            const bool complete = message.param2 <= 0 || message.param1 >= message.param2;
            if (m_loadingFramePainted && !complete &&
                m_loadingFrameStopwatch.Elapsed() < kLoadingFrameIntervalMs) {
                break;
            }
            m_loadingFramePainted = true;
            m_loadingFrameStopwatch.Restart();
            g_graphics->BeginFrame();
            m_loadingControl->Paint();
            if (g_loadingFrameObserver != nullptr) {
                g_loadingFrameObserver->OnLoadingFrameBeforePresent(message.param1, message.param2);
            }
            g_graphics->EndFrame();
        }
        break;
    case kSignalUpdateFrame:
        UpdateFrame();
        break;
    case kSignalPaintOverlays:
        PaintOverlays();
        break;
    case kSignalPaintFrame:
        PaintFrame(false);
        break;
    default:
        break;
    }
}

bool TMasterControl::TakeDiscardFlag()
{
    const bool discard = m_discardPending;
    m_discardPending = false;
    return discard;
}

void TMasterControl::SetMouseEventHandler(const wxString& name, const std::vector<int32_t>& codes)
{
    m_mouseHandlerName = name;
    m_mouseHandlerCodes = codes;
}

void TMasterControl::UpdateLoadingScreen()
{
    if (m_loadingControl == nullptr) {
        return;
    }
    m_loadingInfo.screenSize = TSize{m_gameWidth, m_gameHeight};
    m_loadingControl->Setup(m_loadingInfo, m_sound.get());
    m_loadingFramePainted = false;
}

void TMasterControl::CompleteLoadingScreen()
{
    const int32_t total = m_loadingProgress.y;
    if (total <= 0 || m_loadingProgress.x >= total) {
        return;
    }
    TSignalMessage message;
    message.code = kSignalLoadProgress;
    message.param1 = total;
    message.param2 = total;
    TSignalMessage answer;
    ReceiveSignal(message, answer);
}

void TMasterControl::GetGameSize(int32_t& width, int32_t& height) const
{
    width = m_gameWidth;
    height = m_gameHeight;
}

void TMasterControl::GetMousePosition(int32_t& x, int32_t& y) const
{
    x = m_lastMousePosition.x;
    y = m_lastMousePosition.y;
}

void TMasterControl::StartQuake(int32_t strength, int32_t interval)
{
    m_quakeOn = true;
    m_quakeStrength = strength;
    m_quakeInterval = interval <= 0 ? 1 : interval;
    DrawQuakeOffsets();
    m_quakeStopwatch.Restart();
}

void TMasterControl::DrawQuakeOffsets()
{
    // The offsets lie in [-strength, strength - 1]. A game may write a strength of 0 (or less),
    // for which the modulus would be 0: such a quake stays on without moving the picture. A
    // strength beyond the game's larger side moves the picture no further out of sight, so it is
    // cut down to that side; a game may write any strength up to the largest integer.
    const int32_t strength = std::min(m_quakeStrength, std::max(m_gameWidth, m_gameHeight));
    if (strength <= 0) {
        m_quakeOffset = TPoint{0, 0};
        return;
    }
    const int64_t range = int64_t{strength} * 2;
    const int32_t x = static_cast<int32_t>(std::rand() % range - strength);
    const int32_t y = static_cast<int32_t>(std::rand() % range - strength);
    m_quakeOffset = TPoint{x, y};
}

void TMasterControl::DispatchMouseEvent(int32_t code, const TPoint& position)
{
    if (!m_mouseHandlerName.empty() &&
        std::find(m_mouseHandlerCodes.begin(), m_mouseHandlerCodes.end(), code) !=
            m_mouseHandlerCodes.end()) {
        CallLuaMouseEventHandler(m_mouseHandlerName, code, position);
    }
    m_lastMousePosition = position;
    switch (code) {
    case eEvtMouseMove:
        OnMouseMove(position);
        break;
    case eEvtMouseLeftButtonDoubleClick:
        OnMouseUp(position, eReleaseDoubleClick);
        break;
    case eEvtMouseLeftButtonDown:
        OnMouseDown(position, eReleaseLeft);
        break;
    case eEvtMouseLeftButtonUp:
        OnMouseUp(position, eReleaseLeft);
        break;
    case eEvtMouseLeftButtonHold:
        OnMouseUp(position, eReleaseHold);
        break;
    case eEvtMouseLeftButtonHolding:
        OnMouseHolding(position);
        break;
    case eEvtMouseRightButtonDown:
        OnMouseDown(position, eReleaseRight);
        break;
    case eEvtMouseRightButtonUp:
        OnMouseUp(position, eReleaseRight);
        break;
    default:
        // The right double click, the middle button and the wheel reach only the script.
        break;
    }
}

void TMasterControl::PaintOverlays()
{
    if (m_project == nullptr) {
        return;
    }
    TOrvaneObject game;
    m_project->GetGameObject(game);
    const TOrvaneObject scene = game.GetLink(kGameCurrentScene);
    if (game.GetBool(kGameInterfacesHidden) || scene.IsNull() ||
        (game.GetBool(kGameHideInterfacesOnMenus) && scene.GetBool(kSceneIsMenu))) {
        return;
    }
    for (TPaintControl* interface : m_shownInterfaces) {
        interface->Paint();
    }
}

TPoint TMasterControl::PlaceActionText(int32_t mode, const TPoint& cursor, const TSize& text,
                                       const TSize& game, const TRect& rect)
{
    switch (mode) {
    case kActionTextAtCursor: {
        // A text wider than the game starts left of the picture; that is harmless.
        TPoint position = cursor;
        if (position.x + text.width > game.width) {
            position.x = game.width - text.width;
        }
        if (position.y + text.height > game.height) {
            position.y = game.height - text.height;
        }
        return position;
    }
    case kActionTextInRect:
        return TPoint{rect.x + (rect.width >> 1) - (text.width >> 1), rect.y};
    default:
        return TPoint{0, 0};
    }
}

void TMasterControl::PaintFrame(bool present)
{
    // The quake moves the scene's scroll position for this frame only, without clamping.
    TPoint savedScroll;
    const bool shaking = m_quakeOn;
    if (shaking) {
        if (m_quakeStopwatch.Elapsed() > m_quakeInterval) {
            DrawQuakeOffsets();
            m_quakeStopwatch.Restart();
        }
        if (m_scene != nullptr) {
            savedScroll = m_scene->GetScrollPosition();
            m_scene->SetScrollPosition(TPoint{ShiftScroll(savedScroll.x, m_quakeOffset.x),
                                              ShiftScroll(savedScroll.y, m_quakeOffset.y)});
        }
    }
    if (present && g_graphics != nullptr) {
        g_graphics->BeginFrame();
    }
    if (m_scene != nullptr) {
        m_scene->Paint();
    }
    PaintOverlays();

    const bool cursorShown = m_cursorControl != nullptr && m_cursorControl->IsVisible();
    if (m_scene != nullptr && m_scene->IsVisible() && !PaintTexts()) {
        MakeCurrent();
        TOrvaneObject game;
        if (m_project != nullptr) {
            m_project->GetGameObject(game);
        }
        const int32_t mode = game.IsNull() ? kActionTextNone : game.GetInt(kGameActionTextMode);
        if (!PaintDialog() && mode != kActionTextNone && cursorShown) {
            m_fontManager->SelectFont(game.GetLink(kGameActionTextFont));
            PaintConsole();
            m_cursorControl->Paint();
            const wxString text = m_actionTextHook.empty()
                                      ? BuildActionText()
                                      : CallLuaStringHook(m_actionTextHook, m_lastMousePosition);
            TSize textSize;
            m_fontManager->MeasureText(text, textSize);
            const TPoint position = PlaceActionText(mode, m_cursorControl->GetPosition(), textSize,
                                                    TSize{m_gameWidth, m_gameHeight},
                                                    game.GetRect(kGameActionTextRect));
            m_fontManager->DrawText(text, eAlignLeft, position, 1.0f);
        } else {
            PaintConsole();
            if (cursorShown) {
                m_cursorControl->Paint();
            }
        }
    } else {
        MakeCurrent();
        PaintConsole();
        if (cursorShown) {
            m_cursorControl->Paint();
        }
    }

    if (present && g_graphics != nullptr) {
        g_graphics->EndFrame();
    }
    if (shaking && m_scene != nullptr) {
        m_scene->SetScrollPosition(savedScroll);
    }
}

bool TMasterControl::PlayVideo(const wxFileName& file, bool value, int32_t kind)
{
    // The bool and the game size are handed on to nothing.
    (void)value;
    if (!m_videosEnabled || !file.IsOk()) {
        return false;
    }
    InitVideoPlayer();
    // The video starts over the current picture.
    if (g_graphics != nullptr) {
        g_graphics->BeginFrame();
    }
    if (m_scene != nullptr) {
        m_scene->Paint();
    }
    PaintOverlays();
    MakeCurrent();

    TOrvaneObject game;
    if (m_project != nullptr) {
        m_project->GetGameObject(game);
    }
    TPoint subtitlePosition{-1, -1};
    wxString subtitleLanguage;
    wxString audioLanguage;
    bool scrambledHeader = false;
    if (!game.IsNull()) {
        // The subtitles are drawn in the video's font, or else in the action text's.
        TOrvaneObject font = game.GetLink(kGameVideoSubtitleFont);
        if (font.IsNull()) {
            font = game.GetLink(kGameActionTextFont);
        }
        m_fontManager->SelectFont(font);
        subtitlePosition = game.GetPoint(kGameVideoSubtitlePosition);
        subtitleLanguage = game.GetString(kGameVideoSubtitleLanguage);
        audioLanguage = game.GetString(kGameVideoAudioLanguage);
        scrambledHeader = game.GetBool(kGameVideoHeaderScrambled);
    }

    if (m_sound != nullptr) {
        if (kind == 2) {
            m_sound->StopAll();
        } else if (kind != 3) {
            m_sound->PauseAll();
        }
    }
    const bool played =
        PlayVideoFile(file, m_sound.get(), m_fontManager.get(), subtitlePosition.x,
                      subtitlePosition.y, subtitleLanguage, audioLanguage, scrambledHeader);
    if (kind == 1 && m_sound != nullptr) {
        m_sound->ResumeAll();
    }
    return played;
}

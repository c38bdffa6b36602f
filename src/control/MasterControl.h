// TMasterControl is the abstract base of the game control: it owns what every frame needs (the
// cursor and loading-screen painters, the sound object, the font manager, the Steam wrapper),
// answers the signals of the project loader and the scene transitions, hands mouse codes to the
// game's script handler and to the game control, paints a frame in its fixed order, shakes the
// picture during an earthquake and hands the screen to the video player. Owned objects live as
// long as the control, except the loading-screen painter, which goes once the game is loaded.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "control/CursorControl.h"
#include "control/LoadingControl.h"
#include "data/SignalMessage.h"
#include "data/Stopwatch.h"
#include "data/ValueTypes.h"
#include "graphics/FontManager.h"
#include "graphics/PaintControl.h"

class TOrvaneGame;
class TSoundInterface;
class TSteamSDK;

// Shown every loading-screen frame after it is painted and before it is presented, with the
// progress it shows (scripted runs read it back).
class TLoadingFrameObserver
{
public:
    virtual ~TLoadingFrameObserver() = default;
    virtual void OnLoadingFrameBeforePresent(int32_t current, int32_t total) = 0;
};
// Null for none; not owned.
void SetLoadingFrameObserver(TLoadingFrameObserver* observer);

class TMasterControl : public TSignalSlot, public TPaintControl
{
public:
    // Signals the control answers.
    static constexpr int32_t kSignalLoadProgress = 256;
    static constexpr int32_t kSignalUpdateFrame = 4113;
    static constexpr int32_t kSignalPaintOverlays = 8193;
    static constexpr int32_t kSignalPaintFrame = 8194;

    // Action-text modes of game field 588.
    static constexpr int32_t kActionTextNone = 0;
    static constexpr int32_t kActionTextAtCursor = 1;
    static constexpr int32_t kActionTextInRect = 2;

    // A loading-screen frame is painted at most this often: a display shows no more pictures a
    // second, and one that waits for its refresh would hold the load up for each frame.
    static constexpr int32_t kLoadingFrameIntervalMs = 16;

    // A double click is a left release within this many milliseconds of the previous one.
    static constexpr int32_t kDoubleClickMs = 450;

    TMasterControl();
    ~TMasterControl() override;

    // 256 gives the loading screen the progress and repaints it, unless the last loading frame
    // was painted less than kLoadingFrameIntervalMs ago (the first frame and the one of the
    // completed progress are always painted), or answers kProgressAnswerStop (code 1) without
    // painting once an end of the player was asked for (PollTerminationRequest); 4113 runs one
    // update, 8193 paints the overlays, 8194 paints a frame into the frame the caller has begun;
    // the answer's code is 0 otherwise.
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override;

    // The operations the concrete game control implements, in their fixed order.
    virtual void UpdateFrame() = 0;
    // True when a dialog is shown.
    virtual bool PaintDialog() = 0;
    // True when a blocking text is shown.
    virtual bool PaintTexts() = 0;
    virtual void PaintConsole() = 0;
    // kind: eReleaseLeft or eReleaseRight.
    virtual void OnMouseDown(const TPoint& position, int32_t kind) = 0;
    virtual void OnMouseMove(const TPoint& position) = 0;
    // kind: a TReleaseKind.
    virtual void OnMouseUp(const TPoint& position, int32_t kind) = 0;
    virtual void OnMouseHolding(const TPoint& position) = 0;
    // A key press or text input; a release arrives with the key code plus 10000.
    virtual void OnKeyDown(const wxString& text, int32_t key, int32_t modifiers) = 0;

    // The loop ends after the frame in which this was called.
    void RequestQuit() { m_quitRequested = true; }
    bool IsQuitRequested() const { return m_quitRequested; }
    // Drops the mouse code of the current frame (a scene change has started).
    void DiscardPendingMouseEvent() { m_discardPending = true; }
    // Returns the discard flag and clears it.
    bool TakeDiscardFlag();

    // The owned objects; null while their subsystem is not there (the loading-screen painter
    // once the game data is loaded).
    TCursorControl* GetCursorControl() const { return m_cursorControl; }
    TLoadingControl* GetLoadingControl() const { return m_loadingControl; }
    TSoundInterface* GetSound() const { return m_sound.get(); }
    TFontManager* GetFontManager() const { return m_fontManager.get(); }
    TSteamSDK* GetSteam() const { return m_steam.get(); }

    void SetVideosEnabled(bool enabled) { m_videosEnabled = enabled; }
    bool AreVideosEnabled() const { return m_videosEnabled; }
    // The script function that builds the action text; empty for none.
    void SetActionTextHook(const wxString& name) { m_actionTextHook = name; }
    // The script function that receives the mouse codes of the list; empty for none.
    void SetMouseEventHandler(const wxString& name, const std::vector<int32_t>& codes);

    // The loading screen's settings, kept until the game data loads.
    void SetLoadingScreen(const TLoadingScreenInfo& info) { m_loadingInfo = info; }
    const TLoadingScreenInfo& GetLoadingScreen() const { return m_loadingInfo; }
    // Prepares the loading-screen painter for the game resolution and starts its sound.
    void UpdateLoadingScreen();
    // The loader counts the tables of the whole catalogue but signals only those its file holds:
    // once the data is loaded, the loading screen shows the progress complete.
    void CompleteLoadingScreen();

    void GetGameSize(int32_t& width, int32_t& height) const;
    // The last dispatched mouse position, in game coordinates.
    void GetMousePosition(int32_t& x, int32_t& y) const;
    // Whether the mouse is in the screen-edge margins (recomputed by the per-frame scrolling);
    // not the paint control's flag of the same name, which the master control never uses.
    bool IsEdgeScrolling() const { return m_mouseAtScreenEdge; }
    float GetEdgeScrollSpeed() const { return m_edgeScrollSpeed; }

    // Copies of the interface lists; the game control owns the interfaces.
    std::vector<TPaintControl*> GetAllInterfaces() const { return m_allInterfaces; }
    std::vector<TPaintControl*> GetShownInterfaces() const { return m_shownInterfaces; }

    // Shakes the picture by up to strength pixels, but no more than the game's larger side, with
    // new offsets every interval ms (at least 1). A strength of 0 or less shakes by 0 while the
    // quake is on.
    void StartQuake(int32_t strength, int32_t interval);
    void StopQuake() { m_quakeOn = false; }
    bool IsQuakeOn() const { return m_quakeOn; }
    TPoint GetQuakeOffset() const { return m_quakeOffset; }

    // Gives the code to the script's mouse handler when it accepts it, remembers the position
    // and calls the game control's operation for the code.
    void DispatchMouseEvent(int32_t code, const TPoint& position);
    // Paints the shown interfaces unless the game hides them.
    void PaintOverlays();
    // Paints one frame: scene, interfaces, texts, dialog, console, cursor, action text; with
    // present the frame is begun and ended (presented) here.
    void PaintFrame(bool present);
    // Where the action text of the size starts: at the cursor kept inside the game (mode 1),
    // centred at the top of the rectangle (mode 2), else at (0, 0).
    static TPoint PlaceActionText(int32_t mode, const TPoint& cursor, const TSize& text,
                                  const TSize& game, const TRect& rect);
    // Plays a video over the current picture; kind 2 stops all sounds first, 3 leaves them, any
    // other pauses them and kind 1 resumes them afterwards. False when videos are off, the name
    // is empty or the video was not played.
    bool PlayVideo(const wxFileName& file, bool value, int32_t kind);

protected:
    // The text under the cursor when no script hook builds it; the base has none.
    virtual wxString BuildActionText() const { return wxString(); }
    // Draws the next earthquake offsets, x first.
    void DrawQuakeOffsets();

    // Created and deleted by the game control.
    TOrvaneGame* m_project = nullptr;
    int32_t m_gameWidth = 0;
    int32_t m_gameHeight = 0;
    wxString m_mouseHandlerName;
    std::vector<int32_t> m_mouseHandlerCodes;
    wxString m_actionTextHook;
    // The current scene's paint control; not owned. Null until the game is initialised.
    TPaintControl* m_scene = nullptr;
    // Every runtime interface (owned) and those of the current character in paint order (not
    // owned).
    std::vector<TPaintControl*> m_allInterfaces;
    std::vector<TPaintControl*> m_shownInterfaces;
    // Owned.
    TCursorControl* m_cursorControl = nullptr;
    TLoadingControl* m_loadingControl = nullptr;
    TLoadingScreenInfo m_loadingInfo;
    // The last load progress signalled: current and total.
    TPoint m_loadingProgress;
    // Whether a loading-screen frame was painted since the loading screen was prepared, and
    // since when.
    bool m_loadingFramePainted = false;
    TStopwatch m_loadingFrameStopwatch;
    std::unique_ptr<TSoundInterface> m_sound;
    std::unique_ptr<TFontManager> m_fontManager;
    std::unique_ptr<TSteamSDK> m_steam;
    // Pixels per millisecond.
    float m_edgeScrollSpeed = 0.0f;
    bool m_quitRequested = false;
    bool m_discardPending = false;
    // Where the pointer was last seen in game pixels; (-1, -1) until the first mouse event.
    TPoint m_lastMousePosition{-1, -1};
    bool m_mouseAtScreenEdge = false;
    bool m_quakeOn = false;
    int32_t m_quakeStrength = 0;
    int32_t m_quakeInterval = 1;
    TPoint m_quakeOffset;
    TStopwatch m_quakeStopwatch;
    bool m_videosEnabled = true;
};

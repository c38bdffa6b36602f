// The player's event loop, one pass at a time: it drains SDL's event queue, turns mouse and key
// events into calls on the game control (mouse codes 1 to 13 with the hold and double-click
// timing, focus and visibility, the pointer kept inside the game picture, the picture refitted
// when the window changes size), runs one update and paints one frame per pass, and paces the
// passes. The pointer is moved in every pass once it has entered the window, never before. Time
// comes from the platform clock (through TStopwatch), so tests drive it by hand; the sleep between
// passes, the wait of a hidden window and the pointer warp are replaceable for the same reason. The
// loop does not own the game control. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "data/Stopwatch.h"
#include "data/ValueTypes.h"
#include "graphics/DrawArea.h"
#include "graphics/PaintControl.h"

class TGameControl;
union SDL_Event;

// Whether the window is shown and has the keyboard focus; both 1 while the loop starts.
extern uint8_t g_windowVisible;
extern uint8_t g_hasFocus;

class TMainLoop
{
public:
    // A pass sleeps at least this long with the focus, and this long without it.
    static constexpr int32_t kFocusedPassMs = 5;
    static constexpr int32_t kUnfocusedPassMs = 50;

    // Sleeps the milliseconds.
    using TSleepFunction = std::function<void(uint32_t)>;
    // Moves the pointer to a window point.
    using TWarpFunction = std::function<void(int32_t, int32_t)>;
    // Blocks until an event is queued, leaving it there.
    using TWaitFunction = std::function<void()>;
    // Watches the loop: each event drained, each mouse code dispatched, the painted frame
    // before it is presented (when wanted) and the end of each pass's frame.
    class TObserver
    {
    public:
        virtual ~TObserver() = default;
        virtual void OnEvent(const SDL_Event& event) { (void)event; }
        // Before the code goes to the game control.
        virtual void OnMouseCode(int32_t code, const TPoint& position)
        {
            (void)code;
            (void)position;
        }
        // True when the frame of this number (counted from 1) should be shown to
        // OnFrameBeforePresent.
        virtual bool WantsFrameBeforePresent(int64_t frame) const
        {
            (void)frame;
            return false;
        }
        virtual void OnFrameBeforePresent(int64_t frame) { (void)frame; }
        // After the frame was presented and before the loop asks whether to quit.
        virtual void OnFramePainted(int64_t frame) { (void)frame; }
    };

    // Sets g_windowVisible and g_hasFocus to 1. The game size is 640 x 480 until set.
    explicit TMainLoop(TGameControl& control);

    void SetGameSize(int32_t width, int32_t height);
    // Replace SDL_Delay, SDL_WarpMouseInWindow on g_window and SDL_WaitEvent.
    void SetSleepFunction(TSleepFunction sleep) { m_sleep = std::move(sleep); }
    void SetWarpFunction(TWarpFunction warp) { m_warp = std::move(warp); }
    void SetWaitFunction(TWaitFunction wait) { m_wait = std::move(wait); }
    // Without pacing no pass sleeps (benchmarks).
    void SetPacing(bool pacing) { m_pacing = pacing; }
    void SetObserver(TObserver* observer) { m_observer = observer; }

    // One pass: events, dispatch, update, frame, pacing. False when the loop ends (a quit event
    // was drained or the game control asked to quit).
    bool RunPass();
    // Passes until one returns false.
    void Run();

    // The game coordinate of one axis that a pointer at this pixel of the game picture (counted
    // from the picture's edge) stands for: scaled by the game's size over the picture's and
    // truncated toward zero. The picture size must be above 0.
    static int32_t GameCoordinate(int32_t picturePixel, int32_t pictureSize, int32_t gameSize);
    // The window point that the loop maps to the game point, with the game picture where
    // g_drawOffset and g_drawSize put it. Where the picture is smaller than the game and no pixel
    // stands for the point, the pixel of the nearest point that has one. False when the point
    // lies outside the game or there is no picture.
    static bool WindowPointOfGamePoint(const TPoint& game, const TSize& gameSize, TPoint& window);

    // Frames painted so far.
    int64_t GetFrameCount() const { return m_frameCount; }
    // The mouse position in game coordinates from the last motion event; (-1, -1) before the
    // first one, while the pointer has not been in the window.
    const TPoint& GetMousePosition() const { return m_mousePosition; }
    int32_t GetPendingCode() const { return m_pendingCode; }

private:
    void HandleEvent(const SDL_Event& event);
    void HandleMotion(int32_t windowX, int32_t windowY);
    // Fits the game picture into a window of the new size (SDL's size when there is no GL
    // drawable to ask) and takes the renderer's letterbox as g_drawOffset and g_drawSize.
    void FitPictureIntoWindow(int32_t width, int32_t height);
    void Dispatch(int32_t code);
    void PaintFrame();

    TGameControl& m_control;
    bool m_running = true;
    int32_t m_pendingCode = 0;
    // Unknown until the first motion event, as the scripts' cursor position is: a pointer that
    // has not entered the window is at no point of the game.
    TPoint m_mousePosition{-1, -1};
    bool m_pointerKnown = false;
    bool m_holding = false;
    TStopwatch m_holdStopwatch;
    TStopwatch m_doubleClickStopwatch;
    TStopwatch m_frameStopwatch;
    int32_t m_gameWidth = 640;
    int32_t m_gameHeight = 480;
    bool m_pacing = true;
    int64_t m_frameCount = 0;
    TSleepFunction m_sleep;
    TWarpFunction m_warp;
    TWaitFunction m_wait;
    TObserver* m_observer = nullptr;
};

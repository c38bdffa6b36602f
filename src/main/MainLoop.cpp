#include "main/MainLoop.h"

#include <SDL.h>
#include <wx/string.h>

#include "control/GameControl.h"
#include "control/MouseCodes.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/GraphicsOGL.h"
#include "media/SoundInterface.h"
#include "platform/TerminationRequest.h"

uint8_t g_windowVisible = 1;
uint8_t g_hasFocus = 1;

TMainLoop::TMainLoop(TGameControl& control) : m_control(control)
{
    g_windowVisible = 1;
    g_hasFocus = 1;
    m_sleep = [](uint32_t milliseconds) { SDL_Delay(milliseconds); };
    m_wait = [] { SDL_WaitEvent(nullptr); };
    m_warp = [](int32_t x, int32_t y) {
        if (g_window != nullptr) {
            SDL_WarpMouseInWindow(g_window, x, y);
        }
    };
}

void TMainLoop::SetGameSize(int32_t width, int32_t height)
{
    m_gameWidth = width;
    m_gameHeight = height;
}

void TMainLoop::Run()
{
    while (RunPass()) {
    }
}

bool TMainLoop::RunPass()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (m_observer != nullptr) {
            m_observer->OnEvent(event);
        }
        HandleEvent(event);
    }
    if (g_windowVisible == 0) {
        // A hidden window neither updates nor paints; the pass waits for the next event and
        // leaves it in the queue for the next drain. After a quit event there is nothing to
        // wait for.
        if (m_running) {
            m_wait();
        }
        return m_running;
    }

    m_frameStopwatch.Restart();
    // Before its first motion the pointer is not in the window: moving it to a made-up point
    // would hover whatever lies there and scroll at that edge.
    if (m_pointerKnown) {
        Dispatch(eEvtMouseMove);
    }
    if (m_holding && m_holdStopwatch.Elapsed() >= g_holdThreshold) {
        m_holding = false;
        Dispatch(eEvtMouseLeftButtonHolding);
    }
    if (!m_control.TakeDiscardFlag() && m_pendingCode != 0) {
        Dispatch(m_pendingCode);
    }
    m_pendingCode = 0;

    m_control.UpdateFrame();
    PaintFrame();
    // A request seen by long work inside the frame ends the loop as its quit event would.
    if (m_control.IsQuitRequested() || IsTerminationRequested()) {
        return false;
    }

    if (m_pacing) {
        if (g_hasFocus == 0) {
            m_sleep(kUnfocusedPassMs);
        } else {
            int32_t elapsed = m_frameStopwatch.Elapsed();
            if (elapsed < 0) {
                elapsed = 0;
            }
            if (elapsed < kFocusedPassMs) {
                m_sleep(static_cast<uint32_t>(kFocusedPassMs - elapsed));
            }
        }
    }
    return m_running;
}

void TMainLoop::Dispatch(int32_t code)
{
    if (m_observer != nullptr) {
        m_observer->OnMouseCode(code, m_mousePosition);
    }
    m_control.DispatchMouseEvent(code, m_mousePosition);
}

void TMainLoop::PaintFrame()
{
    const int64_t frame = ++m_frameCount;
    if (m_observer != nullptr && g_graphics != nullptr &&
        m_observer->WantsFrameBeforePresent(frame)) {
        // The same frame as PaintFrame(true) paints, with a look at it before it is presented.
        g_graphics->BeginFrame();
        m_control.PaintFrame(false);
        m_observer->OnFrameBeforePresent(frame);
        g_graphics->EndFrame();
    } else {
        m_control.PaintFrame(true);
    }
    if (m_observer != nullptr) {
        m_observer->OnFramePainted(frame);
    }
}

void TMainLoop::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        m_running = false;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
            g_windowVisible = 1;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            g_windowVisible = 0;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            g_hasFocus = 1;
            if (m_control.GetSound() != nullptr) {
                m_control.GetSound()->SetMuted(false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            g_hasFocus = 0;
            if (m_control.GetSound() != nullptr) {
                m_control.GetSound()->SetMuted(true);
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            FitPictureIntoWindow(event.window.data1, event.window.data2);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        m_control.OnKeyDown(wxString(), event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        // The text carries no key: a key code would make a key action bound to the key of the
        // preceding key-down run twice.
        m_control.OnKeyDown(wxString::FromUTF8(event.text.text), 0, 0);
        break;
    case SDL_KEYUP:
        m_control.OnKeyUp(wxString(), event.key.keysym.sym, event.key.keysym.mod);
        break;
    case SDL_MOUSEMOTION:
        HandleMotion(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN: {
        const bool control = (SDL_GetModState() & (KMOD_LCTRL | KMOD_RCTRL)) != 0;
        if (event.button.button == SDL_BUTTON_LEFT) {
            if (control) {
                m_pendingCode = eEvtMouseRightButtonDown;
            } else {
                m_holding = true;
                m_holdStopwatch.Restart();
                m_pendingCode = eEvtMouseLeftButtonDown;
            }
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            m_pendingCode = eEvtMouseRightButtonDown;
        } else if (event.button.button == SDL_BUTTON_MIDDLE) {
            m_pendingCode = eEvtMouseMiddleButtonDown;
        }
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        const bool control = (SDL_GetModState() & (KMOD_LCTRL | KMOD_RCTRL)) != 0;
        if (event.button.button == SDL_BUTTON_LEFT) {
            if (control) {
                m_pendingCode = eEvtMouseRightButtonUp;
            } else {
                m_holding = false;
                if (m_holdStopwatch.Elapsed() >= g_holdThreshold) {
                    // A hold does not count as a click for the double click.
                    m_pendingCode = eEvtMouseLeftButtonHold;
                } else {
                    m_pendingCode =
                        m_doubleClickStopwatch.Elapsed() < TMasterControl::kDoubleClickMs
                            ? eEvtMouseLeftButtonDoubleClick
                            : eEvtMouseLeftButtonUp;
                    m_doubleClickStopwatch.Restart();
                }
            }
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            m_pendingCode = eEvtMouseRightButtonUp;
        } else if (event.button.button == SDL_BUTTON_MIDDLE) {
            m_pendingCode = eEvtMouseMiddleButtonUp;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        // The sign is taken as SDL reports it.
        if (event.wheel.y < 0) {
            m_pendingCode = eEvtMouseWheelUp;
        } else if (event.wheel.y > 0) {
            m_pendingCode = eEvtMouseWheelDown;
        }
        break;
    default:
        break;
    }
}

void TMainLoop::FitPictureIntoWindow(int32_t width, int32_t height)
{
    // The window may get its size after it was made (a window manager applying full screen
    // late, or the user resizing it): the picture is fitted into what the window has now.
    if (g_window != nullptr) {
        SDL_GL_GetDrawableSize(g_window, &width, &height);
    }
    if (g_graphics == nullptr || width <= 0 || height <= 0) {
        return;
    }
    TRect letterbox;
    g_graphics->ResizeOutput(width, height, m_gameWidth, m_gameHeight, letterbox);
    if (letterbox.width > 0 && letterbox.height > 0) {
        g_drawOffset = TPoint{letterbox.x, letterbox.y};
        g_drawSize = TSize{letterbox.width, letterbox.height};
    }
}

void TMainLoop::HandleMotion(int32_t windowX, int32_t windowY)
{
    // Without a picture rectangle there is nothing to map the pointer into.
    if (g_drawSize.width <= 0 || g_drawSize.height <= 0) {
        return;
    }
    int32_t x = windowX - g_drawOffset.x;
    int32_t y = windowY - g_drawOffset.y;
    bool clamped = false;
    if (x < 0 || x > g_drawSize.width - 1) {
        x = x < 0 ? 0 : g_drawSize.width - 1;
        clamped = true;
    }
    if (y < 0 || y > g_drawSize.height - 1) {
        y = y < 0 ? 0 : g_drawSize.height - 1;
        clamped = true;
    }
    if (clamped) {
        m_warp(x + g_drawOffset.x, y + g_drawOffset.y);
    }
    m_mousePosition.x = GameCoordinate(x, g_drawSize.width, m_gameWidth);
    m_mousePosition.y = GameCoordinate(y, g_drawSize.height, m_gameHeight);
    m_pointerKnown = true;
}

int32_t TMainLoop::GameCoordinate(int32_t picturePixel, int32_t pictureSize, int32_t gameSize)
{
    return static_cast<int32_t>(static_cast<double>(picturePixel) / pictureSize * gameSize);
}

namespace {

// The pixel of one axis of the picture for the game coordinate. Scaling and truncating never
// maps a pixel to a smaller coordinate than the pixel before it, so the first pixel that
// reaches the coordinate is found by halving; a plain inverse of the scaling lands one pixel
// short where the scaling rounded down.
bool PicturePixelOf(int32_t game, int32_t pictureSize, int32_t gameSize, int32_t& pixel)
{
    if (pictureSize <= 0 || gameSize <= 0 || game < 0 || game >= gameSize) {
        return false;
    }
    int32_t low = 0;
    int32_t high = pictureSize - 1;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (TMainLoop::GameCoordinate(middle, pictureSize, gameSize) < game) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // A picture smaller than the game skips coordinates: the nearer of the two neighbours.
    const int32_t reached = TMainLoop::GameCoordinate(low, pictureSize, gameSize);
    if (reached > game && low > 0 &&
        game - TMainLoop::GameCoordinate(low - 1, pictureSize, gameSize) <= reached - game) {
        --low;
    }
    pixel = low;
    return true;
}

} // namespace

bool TMainLoop::WindowPointOfGamePoint(const TPoint& game, const TSize& gameSize, TPoint& window)
{
    int32_t x = 0;
    int32_t y = 0;
    if (!PicturePixelOf(game.x, g_drawSize.width, gameSize.width, x) ||
        !PicturePixelOf(game.y, g_drawSize.height, gameSize.height, y)) {
        return false;
    }
    window = TPoint{g_drawOffset.x + x, g_drawOffset.y + y};
    return true;
}

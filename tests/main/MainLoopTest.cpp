// The main loop on SDL's real event queue (an X server is needed) with a clock that moves only
// when the test says: the mouse codes of event scripts, the pointer kept in the game picture and
// scaled to the game, keys and text, the discard flag, pacing and muting with and without focus,
// the hidden window's wait, the picture refitted to a new window size and the two ways of ending.
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingGameControl.h"
#include "control/MouseCodes.h"
#include "main/MainLoop.h"
#include "media/SoundInterface.h"
#include "support/ManualClock.h"

namespace {

SDL_Event Button(uint32_t type, uint8_t button)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event Press(uint8_t button = SDL_BUTTON_LEFT)
{
    return Button(SDL_MOUSEBUTTONDOWN, button);
}

SDL_Event Release(uint8_t button = SDL_BUTTON_LEFT)
{
    return Button(SDL_MOUSEBUTTONUP, button);
}

SDL_Event Motion(int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Wheel(int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    return event;
}

SDL_Event Window(uint8_t what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Key(uint32_t type, SDL_Keycode key, uint16_t modifiers)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event Text(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

SDL_Event Quit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

void Push(const std::vector<SDL_Event>& events)
{
    for (SDL_Event event : events) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

// Records the codes the loop dispatches (without the move code of every frame), the sleeps it
// asks for and the pointer warps.
class TLoopRecorder : public TMainLoop::TObserver
{
public:
    void OnMouseCode(int32_t code, const TPoint& position) override
    {
        if (code != eEvtMouseMove) {
            codes += (codes.empty() || codes.back() == '|' ? "" : ",") + std::to_string(code);
        }
        lastPosition = position;
    }

    std::string codes;
    TPoint lastPosition;
};

class MainLoopTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    MainLoopTest()
    {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_SetModState(KMOD_NONE);
        g_drawOffset = TPoint{0, 0};
        g_drawSize = TSize{640, 480};
        g_holdThreshold = 600;
        m_loop.SetObserver(&m_recorder);
        m_loop.SetSleepFunction([this](uint32_t milliseconds) {
            m_log.push_back("sleep " + std::to_string(milliseconds));
            m_clock.Advance(static_cast<int32_t>(milliseconds));
        });
        m_loop.SetWarpFunction([this](int32_t x, int32_t y) {
            m_log.push_back("warp " + std::to_string(x) + "," + std::to_string(y));
        });
    }

    // Runs one pass after moving the clock on and pushing the events.
    bool Pass(int32_t advanceMs, const std::vector<SDL_Event>& events = {})
    {
        m_clock.Advance(advanceMs);
        Push(events);
        return m_loop.RunPass();
    }

    TManualClock m_clock;
    TCallLog m_log;
    TGameControlHolder m_holder{m_log};
    TMainLoop m_loop{*m_holder.control};
    TLoopRecorder m_recorder;
};

TEST_F(MainLoopTest, EventScriptsGiveTheirMouseCodes)
{
    struct TPass
    {
        int32_t advanceMs;
        std::vector<SDL_Event> events;
        uint16_t modifiers = KMOD_NONE;
    };
    struct TCase
    {
        const char* name;
        std::vector<TPass> passes;
        std::string codes; // per pass, separated by "|"
        int32_t holdThreshold = 600;
    };
    const TCase cases[] = {
        {"click", {{1000, {Press()}}, {100, {Release()}}}, "3|4"},
        {"press and release in one pass give the release",
         {{1000, {Press(), Motion(5, 5), Release()}}},
         "4"},
        {"double click within 449 ms",
         {{1000, {Press(), Release()}}, {449, {Press(), Release()}}},
         "4|2"},
        {"no double click at 450 ms",
         {{1000, {Press(), Release()}}, {450, {Press(), Release()}}},
         "4|4"},
        {"holding once past the threshold, then the hold release",
         {{1000, {Press()}}, {599, {}}, {1, {}}, {100, {}}, {0, {Release()}}},
         "3||6||5"},
        {"a hold release leaves the double click to the click before it",
         {{1000, {Press(), Release()}},
          {10, {Press()}},
          {200, {}},
          {0, {Release()}},
          {10, {Press(), Release()}}},
         "4|3|6|5|2",
         200},
        {"control with the left button is the right button and never holds",
         {{1000, {Press()}, KMOD_LCTRL}, {1000, {}, KMOD_LCTRL}, {0, {Release()}, KMOD_RCTRL}},
         "8||9"},
        {"right double click is two releases",
         {{1000, {Press(SDL_BUTTON_RIGHT), Release(SDL_BUTTON_RIGHT)}},
          {100, {Press(SDL_BUTTON_RIGHT), Release(SDL_BUTTON_RIGHT)}}},
         "9|9"},
        {"right and middle buttons",
         {{1000, {Press(SDL_BUTTON_RIGHT)}},
          {0, {Release(SDL_BUTTON_RIGHT)}},
          {0, {Press(SDL_BUTTON_MIDDLE)}},
          {0, {Release(SDL_BUTTON_MIDDLE)}}},
         "8|9|10|11"},
        {"wheel sign as SDL reports it",
         {{1000, {Wheel(-1)}}, {0, {Wheel(1)}}, {0, {Wheel(0)}}, {0, {Wheel(3), Wheel(-2)}}},
         "12|13||12"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCallLog log;
        TGameControlHolder holder(log);
        TMainLoop loop(*holder.control);
        TLoopRecorder recorder;
        loop.SetObserver(&recorder);
        loop.SetSleepFunction([](uint32_t) {});
        g_holdThreshold = c.holdThreshold;
        for (size_t i = 0; i < c.passes.size(); ++i) {
            if (i > 0) {
                recorder.codes += "|";
            }
            SDL_SetModState(static_cast<SDL_Keymod>(c.passes[i].modifiers));
            m_clock.Advance(c.passes[i].advanceMs);
            Push(c.passes[i].events);
            ASSERT_TRUE(loop.RunPass());
        }
        EXPECT_EQ(recorder.codes, c.codes);
    }
}

TEST_F(MainLoopTest, PointerIsKeptInThePictureWarpedBackAndScaledToTheGame)
{
    // A 640 x 480 game in a 1280 x 720 window: the picture is 960 x 720 at x 160.
    g_drawOffset = TPoint{160, 0};
    g_drawSize = TSize{960, 720};
    m_loop.SetGameSize(640, 480);
    struct TCase
    {
        TPoint window;
        TPoint game;
        const char* warp; // null: none
    };
    const TCase cases[] = {
        {{640, 360}, {320, 240}, nullptr},
        {{160, 0}, {0, 0}, nullptr},
        // Truncated toward zero: 959 / 960 * 640 = 639.33.
        {{1119, 719}, {639, 479}, nullptr},
        {{100, 50}, {0, 33}, "warp 160,50"},
        {{1200, 719}, {639, 479}, "warp 1119,719"},
        {{-20, 800}, {0, 479}, "warp 160,719"},
    };
    for (const TCase& c : cases) {
        m_log.clear();
        ASSERT_TRUE(Pass(10, {Motion(c.window.x, c.window.y)}));
        EXPECT_EQ(m_loop.GetMousePosition(), c.game) << c.window.x << "," << c.window.y;
        EXPECT_EQ(m_recorder.lastPosition, c.game);
        const bool warped = !m_log.empty() && m_log.front().rfind("warp", 0) == 0;
        EXPECT_EQ(warped, c.warp != nullptr);
        if (c.warp != nullptr && warped) {
            EXPECT_EQ(m_log.front(), c.warp);
        }
    }
}

// Until the pointer first moves in the window the game does not know where it is: the loop
// reports (-1, -1), as the scripts have it from the start, and dispatches no move, so that
// nothing at the picture's top left corner is hovered and no edge of the picture scrolls. From
// its first motion on, every pass moves the pointer to its last position.
TEST_F(MainLoopTest, ThePointerIsUnknownAndNotMovedUntilItsFirstMotion)
{
    const auto moves = [this] {
        TCallLog found;
        for (const std::string& entry : m_log) {
            if (entry.rfind("move", 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    };
    const auto gamePointer = [this] {
        TPoint position;
        m_holder.control->GetMousePosition(position.x, position.y);
        return position;
    };
    ASSERT_TRUE(Pass(10));
    ASSERT_TRUE(Pass(10, {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Key(SDL_KEYDOWN, SDLK_a, 0)}));
    EXPECT_EQ(m_loop.GetMousePosition(), (TPoint{-1, -1}));
    EXPECT_EQ(gamePointer(), (TPoint{-1, -1}));
    EXPECT_EQ(moves(), TCallLog{});
    EXPECT_EQ(m_loop.GetFrameCount(), 2);

    m_log.clear();
    ASSERT_TRUE(Pass(10, {Motion(320, 240)}));
    ASSERT_TRUE(Pass(10));
    EXPECT_EQ(m_loop.GetMousePosition(), (TPoint{320, 240}));
    EXPECT_EQ(gamePointer(), (TPoint{320, 240}));
    EXPECT_EQ(moves(), (TCallLog{"move 320,240", "move 320,240"}));
}

TEST_F(MainLoopTest, ASizeChangeRefitsThePictureAndThePointerFollowsIt)
{
    // The window was made at the game's size and gets the screen's later, as when a window
    // manager applies full screen after the window exists.
    TRecordingRenderer renderer;
    renderer.resizeLetterbox = TRect{160, 0, 960, 720};
    m_loop.SetGameSize(640, 480);
    SDL_Event resized = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    resized.window.data1 = 1280;
    resized.window.data2 = 720;
    ASSERT_TRUE(Pass(10, {resized}));
    const std::vector<TRecordingRenderer::TOutputResize> expected = {{1280, 720, 640, 480}};
    EXPECT_EQ(renderer.resizedOutputs, expected);
    EXPECT_EQ(g_drawOffset, (TPoint{160, 0}));
    EXPECT_EQ(g_drawSize, (TSize{960, 720}));
    ASSERT_TRUE(Pass(10, {Motion(640, 360)}));
    EXPECT_EQ(m_loop.GetMousePosition(), (TPoint{320, 240}));
}

TEST_F(MainLoopTest, KeysAndTextGoToTheGameControl)
{
    ASSERT_TRUE(Pass(0, {Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT), Text("\xC3\xA9"),
                         Key(SDL_KEYUP, SDLK_a, KMOD_LSHIFT), Key(SDL_KEYUP, SDLK_UNKNOWN, 0)}));
    const TCallLog keys(m_log.begin(), m_log.begin() + 4);
    // Text input carries neither key nor modifiers; a release is the key plus 10000.
    EXPECT_EQ(keys,
              (TCallLog{"key '' 97 1", "key '\xC3\xA9' 0 0", "key '' 10097 1", "key '' 0 0"}));
}

TEST_F(MainLoopTest, DiscardDropsOnlyThePendingCode)
{
    ASSERT_TRUE(Pass(1000, {Press()}));
    m_holder.control->DiscardPendingMouseEvent();
    m_log.clear();
    ASSERT_TRUE(Pass(600, {Press(SDL_BUTTON_RIGHT)}));
    // The right press is dropped; the holding code of the left press still comes, at the
    // pointer that has not entered the window.
    EXPECT_EQ(m_recorder.codes, "3,6");
    EXPECT_EQ(m_log, (TCallLog{"holding -1,-1", "update", "console", "sleep 5"}));
    // The flag is taken once.
    ASSERT_TRUE(Pass(0, {Release(SDL_BUTTON_RIGHT)}));
    EXPECT_EQ(m_recorder.codes, "3,6,9");
}

TEST_F(MainLoopTest, PassesArePacedToFiveMillisecondsWithFocusAndFiftyWithout)
{
    struct TCase
    {
        int32_t updateMs;
        bool focus;
        const char* sleep; // null: none
    };
    const TCase cases[] = {
        {0, true, "sleep 5"}, {3, true, "sleep 2"},   {5, true, nullptr},
        {9, true, nullptr},   {0, false, "sleep 50"}, {70, false, "sleep 50"},
    };
    int32_t updateMs = 0;
    m_holder.control->onUpdate = [&] { m_clock.Advance(updateMs); };
    for (const TCase& c : cases) {
        updateMs = c.updateMs;
        m_log.clear();
        ASSERT_TRUE(
            Pass(0, {Window(c.focus ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST)}));
        EXPECT_EQ(g_hasFocus, c.focus ? 1 : 0);
        // Without focus every sound is muted.
        ASSERT_NE(m_holder.control->GetSound(), nullptr);
        EXPECT_EQ(m_holder.control->GetSound()->IsMuted(), !c.focus);
        // Unfocused passes still update and paint.
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "update"), 1);
        EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "console"), 1);
        EXPECT_EQ(m_log.back(), c.sleep == nullptr ? "console" : c.sleep)
            << c.updateMs << " " << c.focus;
    }
}

TEST_F(MainLoopTest, HiddenWindowWaitsForTheNextEventWithoutUpdateOrFrame)
{
    // The window shows again while the hidden pass waits; that event stays queued.
    m_loop.SetWaitFunction([this] {
        m_log.push_back("wait");
        Push({Window(SDL_WINDOWEVENT_SHOWN)});
    });
    ASSERT_TRUE(Pass(1000, {Window(SDL_WINDOWEVENT_HIDDEN), Press()}));
    EXPECT_EQ(g_windowVisible, 0);
    EXPECT_EQ(m_log, TCallLog{"wait"});
    EXPECT_EQ(m_loop.GetPendingCode(), eEvtMouseLeftButtonDown);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);

    ASSERT_TRUE(Pass(0));
    EXPECT_EQ(g_windowVisible, 1);
    EXPECT_EQ(m_recorder.codes, "3");
    EXPECT_EQ(m_loop.GetFrameCount(), 1);
}

TEST_F(MainLoopTest, QuitEventFinishesThePassWhileRequestQuitSkipsTheSleep)
{
    ASSERT_FALSE(Pass(0, {Quit(), Press()}));
    EXPECT_EQ(m_log, (TCallLog{"down 0 -1,-1", "update", "console", "sleep 5"}));

    TCallLog log;
    TGameControlHolder holder(log);
    TMainLoop loop(*holder.control);
    loop.SetSleepFunction([&log](uint32_t) { log.push_back("sleep"); });
    holder.control->onUpdate = [&holder] { holder.control->RequestQuit(); };
    EXPECT_FALSE(loop.RunPass());
    EXPECT_EQ(log, (TCallLog{"update", "console"}));
}

TEST_F(MainLoopTest, QuitWhileHiddenEndsWithoutWaiting)
{
    EXPECT_FALSE(Pass(0, {Window(SDL_WINDOWEVENT_HIDDEN), Quit()}));
    EXPECT_TRUE(m_log.empty());
}

} // namespace

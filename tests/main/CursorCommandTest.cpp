// The scripts' cursor commands in a shown window on an X server: setCursorPos moves the system
// pointer to the window point that shows the game point, and once the main loop has dispatched
// the motion that follows, getCursorPos answers the game point; before any, (-1, -1).
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "RecordingGameControl.h"
#include "data/FieldsGame.h"
#include "graphics/GraphicsOGL.h"
#include "main/MainLoop.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"
#include "support/ManualClock.h"

namespace {

std::string Evaluate(const std::string& expression)
{
    lua_State* L = g_luaState;
    const std::string chunk = "return " + expression;
    std::string result = "error";
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") == 0 &&
        lua_pcall(L, 0, 1, 0) == 0) {
        result = lua_tostring(L, -1);
    }
    lua_pop(L, 1);
    return result;
}

TEST(CursorCommandTest, PointerLandsWhereTheGamePointIsShownAndComesBackAsIt)
{
    setenv("SDL_VIDEODRIVER", "x11", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The pointer is the X server's, which other programs' windows share: it goes back where it
    // was.
    struct TPointerRestore
    {
        TPointerRestore() { SDL_GetGlobalMouseState(&x, &y); }
        ~TPointerRestore() { SDL_WarpMouseGlobal(x, y); }
        int x = 0;
        int y = 0;
    } restore;
    // A 1024 x 768 game shown at 1280 x 960 from the window's corner.
    SDL_Window* window = SDL_CreateWindow("cursor", 0, 0, 1280, 960, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    g_window = window;
    g_drawOffset = TPoint{0, 0};
    g_drawSize = TSize{1280, 960};
    TManualClock clock;
    TCallLog log;
    {
        TGameControlHolder holder(log);
        holder.Game().SetPoint(kGameResolution, TPoint{1024, 768}, kWriteSilently);
        ASSERT_TRUE(RegisterPlayerCommands(*holder.project, ""));
        // Before the game has seen the pointer there is no position to answer.
        EXPECT_EQ(Evaluate("getCursorPos().x .. ',' .. getCursorPos().y"), "-1,-1");
        TMainLoop loop(*holder.control);
        loop.SetGameSize(1024, 768);
        loop.SetSleepFunction([&clock](uint32_t ms) { clock.Advance(static_cast<int32_t>(ms)); });
        loop.SetWarpFunction([](int32_t, int32_t) {});
        // The pointer starts elsewhere, and whatever the window brought with it is drained.
        SDL_WarpMouseInWindow(window, 10, 10);
        for (int i = 0; i < 3; ++i) {
            loop.RunPass();
        }

        RunLuaString("setCursorPos({x = 512, y = 384})");
        int windowX = 0;
        int windowY = 0;
        SDL_GetWindowPosition(window, &windowX, &windowY);
        int pointerX = 0;
        int pointerY = 0;
        SDL_GetGlobalMouseState(&pointerX, &pointerY);
        EXPECT_EQ(pointerX - windowX, 640);
        EXPECT_EQ(pointerY - windowY, 480);

        // The server reports the motion; the loop dispatches it in the pass that drains it.
        bool seen = false;
        for (int i = 0; i < 2000 && !seen; ++i) {
            SDL_PumpEvents();
            SDL_Event events[64];
            const int count =
                SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
            for (int e = 0; e < count; ++e) {
                seen = seen || (events[e].motion.x == 640 && events[e].motion.y == 480);
            }
            if (!seen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        ASSERT_TRUE(seen);
        loop.RunPass();
        EXPECT_EQ(Evaluate("getCursorPos().x .. ',' .. getCursorPos().y"), "512,384");
        ShutdownScripting();
    }
    g_window = nullptr;
    SDL_DestroyWindow(window);
}

} // namespace

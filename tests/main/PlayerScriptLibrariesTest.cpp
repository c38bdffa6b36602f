// The standard libraries' own functions in the real player, on a copy of the demo whose
// main-loop handler makes one call in its third frame: a finalizer (which Lua would run with no
// guard watching, inside an engine call or at the quit), unpack over the 32-bit range, the
// engine's C functions reached through the debug library and called with the game object, and a
// loop after debug.sethook() took the guard's hook away are refused or stopped, and the game
// plays on and ends normally, also on SIGTERM; os.exit ends the player as a quit does.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "PlayerRun.h"
#include "WatchedPlayer.h"

namespace script_libraries {
namespace {

// Some tens of seconds to start under the sanitizers on a busy machine.
constexpr double kStartLimit = 120.0;

// Engine calls in every frame, each of which allocates an object handle, so that collections
// run inside engine work, where a finalizer would once have run unwatched.
const std::string kEngineCalls = "for i = 1, 3000 do getObject('Characters[Keeper]') end";

using PlayerScriptLibrariesTest = PlayerRunTest;

TEST_F(PlayerScriptLibrariesTest, ALibraryCallAroundTheGuardIsRefusedOrStoppedAndTheGamePlaysOn)
{
    struct TCase
    {
        const char* what;
        const char* call;
        // What the log says after the handler's name.
        const char* failure;
    };
    const TCase cases[] = {
        {"a finalizer that loops",
         "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end",
         "finalizers ('__gc') are not available to game scripts"},
        {"a finalizer that allocates, set raw",
         "local p = newproxy(true)\n"
         "rawset(getmetatable(p), '__gc', function() local t = {} while true do "
         "t[#t + 1] = string.rep('x', 1000) end end)",
         "finalizers ('__gc') are not available to game scripts"},
        {"a finalizer given to the game object",
         "debug.setmetatable(game, {__gc = function() while true do end end})",
         "cannot change the metatable of a userdata"},
        {"a finalizer given to the files' metatable",
         "debug.getregistry()['FILE*'].__gc = function() while true do end end",
         "attempt to index field 'FILE*' (a nil value)"},
        {"unpack over the 32-bit range", "unpack({}, -2147483647, 2147483647)",
         "too many results to unpack"},
        {"the engine's functions from the registry and the stack called with the game",
         "for _, f in pairs(debug.getregistry()) do pcall(f, game) end\n"
         "for level = 1, 10 do\n"
         "  local info = debug.getinfo(level, 'fS')\n"
         "  if info and info.what == 'C' then pcall(info.func, game) end\n"
         "end\n"
         "error('all called')",
         "all called"},
        {"a loop after the guard's hook was removed", "debug.sethook() while true do end",
         "script stopped after running for more than 2 seconds"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const TGuardGame game(m_demo, test.call, kEngineCalls);
        TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                              "scriptlimit=2000;frames=12");
        ASSERT_TRUE(player.Started());
        ASSERT_TRUE(player.WaitForText(game.LogPath(), "Guard test: the call begins", kStartLimit))
            << game.User().Output();
        const auto begun = std::chrono::steady_clock::now();
        const int status = player.WaitForEnd(kStartLimit);
        EXPECT_LT(SecondsSince(begun), 15.0);
        EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
        const std::string log = game.Log();
        EXPECT_TRUE(Contains(log, "failed to execute event handler 'onGuardTestMainLoop': "))
            << log;
        EXPECT_TRUE(Contains(log, test.failure)) << log;
        EXPECT_TRUE(Contains(log, "Guard test frame 10\n")) << log;
        EXPECT_LT(player.PeakKilobytes(), 1024L * 1024) << "peak " << player.PeakKilobytes();
    }
}

// SIGTERM while the game makes engine calls after a script tried to leave a finalizer ends the
// player through its shutdown, which writes the settings, within two seconds.
TEST_F(PlayerScriptLibrariesTest, TerminationAfterAFinalizerWasTriedEndsThePlayerNormally)
{
    const TGuardGame game(
        m_demo, "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end",
        kEngineCalls);
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                          "scriptlimit=2000");
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.WaitForText(game.LogPath(), "Guard test frame 6\n", kStartLimit))
        << game.User().Output();
    const auto signalled = std::chrono::steady_clock::now();
    player.Signal(SIGTERM);
    const int status = player.WaitForEnd(kStartLimit);
    EXPECT_LT(SecondsSince(signalled), 2.0);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
    EXPECT_TRUE(Contains(ReadText(game.ConfigPath()), "MusicVolume = 100\n"))
        << ReadText(game.ConfigPath());
}

// os.exit in a handler stops the script there and ends the player as a quit does: the shutdown
// writes the settings, and the program exits with the script's status.
TEST_F(PlayerScriptLibrariesTest, OsExitEndsThePlayerAsAQuitDoesWithItsStatus)
{
    const TGuardGame game(m_demo, "os.exit(3) print('Guard test: after os.exit')");
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()}, "");
    ASSERT_TRUE(player.Started());
    const int status = player.WaitForEnd(kStartLimit);
    EXPECT_TRUE(ExitedWith(status, 3)) << status << "\n" << game.User().Output();
    const std::string log = game.Log();
    EXPECT_TRUE(Contains(log, "Guard test: the call begins")) << log;
    EXPECT_FALSE(Contains(log, "Guard test: after os.exit")) << log;
    EXPECT_FALSE(Contains(log, "Guard test frame 4\n")) << log;
    EXPECT_EQ(ReadText(game.ConfigPath()), "# Mine\n"
                                           "MusicVolume = 100\n"
                                           "SoundVolume = 100\n"
                                           "SpeechVolume = 100\n"
                                           "MovieVolume = 100\n"
                                           "GlobalVolume = 70\n");
}

} // namespace
} // namespace script_libraries

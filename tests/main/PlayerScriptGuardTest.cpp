// The runaway guard in the real player, on a copy of the demo whose main-loop handler makes one
// call that never ends on its own, or would get around the guard, in its third frame: a
// backtracking pattern and a loop after debug.sethook() are stopped at the scripted run's time
// limit, thirty strings of 200 megabytes meet the memory ceiling, finalizers (which Lua would run
// unwatched inside the engine calls of every frame) cannot be made, unpack over the 32-bit range
// and the engine's C functions called with the game object are refused, and the game plays on;
// SIGTERM during the pattern ends the player normally within two seconds; a call that cannot be
// stopped (opening a pipe nobody writes to) ends it through the stall watch, with the settings file
// as it was.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "PlayerRun.h"
#include "WatchedPlayer.h"
#include "support/ProgramRun.h"

namespace script_guard {
namespace {

// Some tens of seconds to start under the sanitizers on a busy machine; the runs that do not
// stop at all are killed after it.
constexpr double kStartLimit = 120.0;

const std::string kBacktrackingCall =
    "string.find(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40) .. 'b')";
const std::string kGreedyCall =
    "local strings = {} for i = 1, 30 do strings[i] = string.rep('x', 200 * 1024 * 1024) end";
using PlayerScriptGuardTest = PlayerRunTest;

TEST_F(PlayerScriptGuardTest, ACallThatWouldNotEndIsStoppedAndTheGamePlaysOn)
{
    struct TCase
    {
        const char* what;
        std::string call;
        // The run's limit for scripts, when it sets one.
        const char* scriptLimit;
        // What the log says after the handler's name.
        const char* failure;
        // Whether every frame makes engine calls, inside which a finalizer would once have run.
        bool engineCalls = false;
    };
    const char* const noFinalizers = "finalizers ('__gc') are not available to game scripts";
    const TCase cases[] = {
        {"a backtracking pattern at the time limit", kBacktrackingCall, "scriptlimit=2000;",
         "script stopped after running for more than 2 seconds"},
        {"thirty strings of 200 megabytes at the memory ceiling", kGreedyCall, "",
         "not enough memory"},
        {"a loop after the guard's hook was removed", "debug.sethook() while true do end",
         "scriptlimit=2000;", "script stopped after running for more than 2 seconds"},
        {"a finalizer that loops",
         "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end", "",
         noFinalizers, true},
        {"a finalizer that allocates, set raw",
         "local p = newproxy(true)\n"
         "rawset(getmetatable(p), '__gc', function() local t = {} while true do "
         "t[#t + 1] = string.rep('x', 1000) end end)",
         "", noFinalizers, true},
        {"a finalizer given to the game object",
         "debug.setmetatable(game, {__gc = function() while true do end end})", "",
         "cannot change the metatable of a userdata", true},
        {"a finalizer given to the files' metatable",
         "debug.getregistry()['FILE*'].__gc = function() while true do end end", "",
         "attempt to index field 'FILE*' (a nil value)", true},
        {"unpack over the 32-bit range", "unpack({}, -2147483647, 2147483647)", "",
         "too many results to unpack"},
        {"the engine's functions from the registry and the stack called with the game",
         "for _, f in pairs(debug.getregistry()) do pcall(f, game) end\n"
         "for level = 1, 10 do\n"
         "  local info = debug.getinfo(level, 'fS')\n"
         "  if info and info.what == 'C' then pcall(info.func, game) end\n"
         "end\n"
         "error('all called')",
         "", "all called"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const TGuardGame game(m_demo, test.call,
                              test.engineCalls ? kGuardGameEngineCalls : std::string());
        TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                              std::string(test.scriptLimit) + "frames=12");
        ASSERT_TRUE(player.Started());
        ASSERT_TRUE(player.WaitForText(game.LogPath(), "Guard test: the call begins", kStartLimit))
            << game.User().Output();
        const auto begun = std::chrono::steady_clock::now();
        const int status = player.WaitForEnd(kStartLimit);
        EXPECT_LT(SecondsSince(begun), 15.0);
        EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
        const std::string log = game.Log();
        EXPECT_TRUE(Contains(log, std::string("failed to execute event handler "
                                              "'onGuardTestMainLoop': ")))
            << log;
        EXPECT_TRUE(Contains(log, test.failure)) << log;
        // Later frames ran their handler.
        EXPECT_TRUE(Contains(log, "Guard test frame 10\n")) << log;
        EXPECT_LT(player.PeakKilobytes(), 1024L * 1024) << "peak " << player.PeakKilobytes();
    }
}

// SIGTERM while the handler is inside the pattern ends the game as a quit does: the shutdown
// writes the volumes back into the settings file.
TEST_F(PlayerScriptGuardTest, TerminationDuringAStuckPatternEndsThePlayerNormallyAtOnce)
{
    const TGuardGame game(m_demo, kBacktrackingCall);
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                          WithoutLeakCheck(game.User().Environment("scriptlimit=600000")));
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.WaitForText(game.LogPath(), "Guard test: the call begins", kStartLimit))
        << game.User().Output();
    // Well inside the pattern.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto signalled = std::chrono::steady_clock::now();
    player.Signal(SIGTERM);
    const int status = player.WaitForEnd(kStartLimit);
    EXPECT_LT(SecondsSince(signalled), 2.0);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
    EXPECT_EQ(ReadText(game.ConfigPath()), "# Mine\n"
                                           "MusicVolume = 100\n"
                                           "SoundVolume = 100\n"
                                           "SpeechVolume = 100\n"
                                           "MovieVolume = 100\n"
                                           "GlobalVolume = 70\n");
    // The stop is how the handler ends with the player: a note where it was, no error.
    const std::string log = game.Log();
    EXPECT_FALSE(Contains(log, "failed to execute event handler 'onGuardTestMainLoop'")) << log;
    EXPECT_TRUE(Contains(log, "The event handler 'onGuardTestMainLoop' was stopped at [string \""))
        << log;
    EXPECT_TRUE(Contains(log, "because the player is ending.")) << log;
}

// Opening a pipe that nobody writes to waits inside the system, where no guard can stop it: the
// stall watch ends the player after the run's time limit, naming the handler, and the shutdown
// does not run.
TEST_F(PlayerScriptGuardTest, ACallThatCannotBeStoppedEndsThePlayerNamingTheHandler)
{
    const std::string pipe = m_user.File("silent.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const TGuardGame game(m_demo, "io.open('" + pipe + "', 'r')");
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                          "scriptlimit=1000;frames=12");
    ASSERT_TRUE(player.Started());
    const int status = player.WaitForEnd(kStartLimit);
    const std::string output = game.User().Output();
    EXPECT_TRUE(ExitedWith(status, 1)) << status << "\n" << output;
    EXPECT_TRUE(Contains(output, "The script in the event handler 'onGuardTestMainLoop' has been "
                                 "inside one library call for more than 1 s,"))
        << output;
    EXPECT_EQ(ReadText(game.ConfigPath()), kGuardGameSettings);
}

} // namespace
} // namespace script_guard

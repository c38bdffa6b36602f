// Time that the player's process does not run counts toward none of its limits: on a copy of the
// demo whose main-loop handler sorts many numbers in one library call every frame, the process is
// stopped (SIGSTOP) inside a sort for longer than the run's script time limit and then continued,
// and the game plays on to its last frame, with neither the script guard nor the watchdog's stall
// watch taking the pause for a script that ran too long.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "PlayerRun.h"
#include "WatchedPlayer.h"

namespace script_pause {
namespace {

// Some tens of seconds to start under the sanitizers on a busy machine; a run that does not end
// is killed after it.
constexpr double kStartLimit = 120.0;
// The run's limit for one call into the scripts, which is the stall watch's limit too: some
// times what a frame's sort takes on a busy machine under the sanitizers.
constexpr int kScriptLimitMs = 3000;
// Longer than the limit, so that a pause that counted would end the call.
constexpr auto kPause = std::chrono::milliseconds(4000);
// The frame whose sort is stopped, and the frames the run has.
constexpr int kPausedFrame = 3;
constexpr int kFrames = 7;

// The numbers are made once at load; each frame sorts a fresh copy of them, a sort of some
// tenths of a second inside table.sort, which runs no script instruction that the guard could
// count as progress. The log says when a sort begins and how long it took.
std::string MainLoopScript()
{
    return "pauseNumbers = {}\n"
           "for i = 1, 1000000 do pauseNumbers[i] = math.random() end\n"
           "pauseFrames = 0\n"
           "function onPauseTestMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  pauseFrames = pauseFrames + 1\n"
           "  local numbers = {}\n"
           "  for i = 1, #pauseNumbers do numbers[i] = pauseNumbers[i] end\n"
           "  print('Pause test frame ' .. pauseFrames .. ': the sort begins')\n"
           "  local start = os.clock()\n"
           "  table.sort(numbers)\n"
           "  print('Pause test frame ' .. pauseFrames .. ': sorted in ' .. "
           "string.format('%.2f', os.clock() - start) .. ' s of processor time')\n"
           "end\n"
           "registerEventHandler('mainLoop', 'onPauseTestMainLoop')\n";
}

using PlayerScriptPauseTest = PlayerRunTest;

TEST_F(PlayerScriptPauseTest, AProcessStoppedInsideALongLibraryCallPlaysOnWhenContinued)
{
    TPlayerUser user;
    WriteDemoWithScripts(user.File("game"), {MainLoopScript()});
    const std::string logPath = user.UserDirectory(m_demo) + "messages.log";
    TWatchedPlayer player(user, {"-w", "-nv", "-ll", "info", user.File("game") + "/demo.orv"},
                          "scriptlimit=" + std::to_string(kScriptLimitMs) +
                              ";frames=" + std::to_string(kFrames));
    ASSERT_TRUE(player.Started());
    const std::string paused = "Pause test frame " + std::to_string(kPausedFrame) + ": ";
    ASSERT_TRUE(player.WaitForText(logPath, paused + "the sort begins", kStartLimit))
        << user.Output();
    // Past the rest of print, which is the engine's work outside the stall watch, and well
    // inside the sort.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    player.Signal(SIGSTOP);
    std::this_thread::sleep_for(kPause);
    const std::string beforeContinue = ReadText(logPath);
    player.Signal(SIGCONT);
    const int status = player.WaitForEnd(kStartLimit);
    const std::string log = ReadText(logPath);
    // The stop came inside the sort, not after it.
    EXPECT_FALSE(Contains(beforeContinue, paused + "sorted")) << beforeContinue;
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << user.Output();
    EXPECT_FALSE(Contains(user.Output(), "inside one library call")) << user.Output();
    EXPECT_FALSE(Contains(log, "script stopped")) << log;
    EXPECT_TRUE(Contains(log, paused + "sorted")) << log;
    EXPECT_TRUE(Contains(log, "Pause test frame " + std::to_string(kFrames - 1) + ": sorted"))
        << log;
}

} // namespace
} // namespace script_pause

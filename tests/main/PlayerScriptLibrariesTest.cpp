// How the player ends when scripts use the standard libraries around its guard, on a copy of the
// demo whose main-loop handler makes one call in its third frame (PlayerScriptGuardTest.cpp has
// the calls that are refused or stopped while the game plays on): SIGTERM after a script tried
// to leave a finalizer ends the player normally, and os.exit ends it as a quit does.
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

using PlayerScriptLibrariesTest = PlayerRunTest;

// SIGTERM while the game makes engine calls after a script tried to leave a finalizer ends the
// player through its shutdown, which writes the settings, within two seconds.
TEST_F(PlayerScriptLibrariesTest, TerminationAfterAFinalizerWasTriedEndsThePlayerNormally)
{
    const TGuardGame game(
        m_demo, "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end",
        kGuardGameEngineCalls);
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                          WithoutLeakCheck(game.User().Environment("scriptlimit=2000")));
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

// What the scripts' output and failures cost the real player and how they read in its log, on a
// copy of the demo whose main-loop handler (which calls the demo's own first) prints a string of
// 100 megabytes, holds the scripts' memory at its ceiling for 300 frames, or loops until the
// player is asked to end: the printed line is cut and the game plays on without growing past a
// gigabyte, the failure of every frame is logged once and then counted, and SIGTERM ends the
// player normally without an error about the handler.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PlayerRun.h"
#include "WatchedPlayer.h"

namespace script_log {
namespace {

// Some tens of seconds to start under the sanitizers on a busy machine; a run that does not end
// is killed after it.
constexpr double kLogTestStartLimit = 120.0;

// The demo's main-loop handler, then the test's own work; the handler's name is
// onLogTestMainLoop and the global logFrames counts its frames.
std::string LogTestScript(const std::string& work)
{
    return "logFrames = 0\n"
           "function onLogTestMainLoop()\n"
           "  logFrames = logFrames + 1\n"
           "  onDemoMainLoop()\n" +
           work +
           "end\n"
           "registerEventHandler('mainLoop', 'onLogTestMainLoop')\n";
}

// A user of the player with the demo whose main-loop handler does the work.
class TLogGame
{
public:
    TLogGame(const TDemoFacts& demo, const std::string& work)
        : m_directory(m_user.UserDirectory(demo))
    {
        WriteDemoWithScripts(m_user.File("game"), {LogTestScript(work)});
    }

    const TPlayerUser& User() const { return m_user; }
    std::string Game() const { return m_user.File("game") + "/demo.orv"; }
    std::string Log() const { return ReadText(m_directory + "messages.log"); }
    std::string LogPath() const { return m_directory + "messages.log"; }

private:
    TPlayerUser m_user;
    std::string m_directory;
};

// The lines of the text that contain the part.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (Contains(line, part)) {
            lines.push_back(line);
        }
    }
    return lines;
}

using PlayerScriptLogTest = PlayerRunTest;

// Printing the string once took about nineteen bytes per character outside the scripts' memory
// ceiling, two gigabytes, and so long that the stall watch ended the player; raising it as an
// error was copied into the message, its traceback and the log the same way.
TEST_F(PlayerScriptLogTest, AHugePrintOrErrorIsCutAndTheGamePlaysOn)
{
    struct TCase
    {
        const char* what;
        const char* call;
        // What the one line that names the cut holds before its note.
        const char* before;
    };
    const TCase cases[] = {
        {"a print", "print(string.rep('t', 100000000))", ""},
        {"an error", "error(string.rep('t', 100000000), 0)",
         "failed to execute event handler 'onLogTestMainLoop': "},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const TLogGame game(m_demo,
                            std::string("  if logFrames == 3 then\n"
                                        "    print('Log test: the call begins')\n"
                                        "    ") +
                                test.call +
                                "\n"
                                "  end\n"
                                "  if logFrames == 10 then print('Log test frame 10') end\n");
        TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()}, "frames=12");
        ASSERT_TRUE(player.Started());
        ASSERT_TRUE(
            player.WaitForText(game.LogPath(), "Log test: the call begins", kLogTestStartLimit))
            << game.User().Output();
        const int status = player.WaitForEnd(kLogTestStartLimit);
        EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
        EXPECT_LT(player.PeakKilobytes(), 1024L * 1024) << "peak " << player.PeakKilobytes();
        const std::string log = game.Log();
        EXPECT_TRUE(Contains(log, "Log test frame 10\n")) << log.substr(0, 4000);
        // The line keeps the first 64 KB of the text and names what it left out.
        const std::vector<std::string> cut = LinesWith(log, "more bytes not shown");
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_TRUE(Contains(cut[0], test.before + std::string(65536, 't') +
                                         "\u2026 (99934464 more bytes not shown)"));
        EXPECT_FALSE(Contains(cut[0], std::string(65537, 't')));
    }
}

// A handler that keeps the scripts' memory at its ceiling failed in every frame, each time with
// the same line in the log, and each failure was followed by a full collection of the full
// state, which took most of every frame.
TEST_F(PlayerScriptLogTest, AHandlerAtTheMemoryCeilingForThreeHundredFramesIsLoggedOnce)
{
    // The first frame fills the hoard with small tables until the ceiling refuses more; every
    // later one tries to add another, until the hoard is let go in frame 320.
    const TLogGame game(m_demo, "  if logFrames == 320 then\n"
                                "    hoard = nil\n"
                                "    collectgarbage()\n"
                                "    print('Log test: let go after frame ' .. logFrames)\n"
                                "  end\n"
                                "  if logFrames == 1 then\n"
                                "    hoard = {}\n"
                                "    print('Log test: the hoard begins')\n"
                                "  end\n"
                                "  if hoard then\n"
                                "    while true do hoard[#hoard + 1] = {logFrames} end\n"
                                "  end\n");
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", "-sml", "64", game.Game()},
                          "frames=330");
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(
        player.WaitForText(game.LogPath(), "Log test: the hoard begins", kLogTestStartLimit))
        << game.User().Output();
    const int status = player.WaitForEnd(kTimeLimit);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
    const std::string log = game.Log();
    // Later frames ran their handler, and it works again once the hoard is gone.
    EXPECT_TRUE(Contains(log, "Log test: let go after frame 320\n")) << log.substr(0, 4000);
    const std::vector<std::string> failures = LinesWith(log, "onLogTestMainLoop");
    EXPECT_GE(failures.size(), 1u);
    EXPECT_LT(failures.size(), 20u) << log.substr(0, 8000);
    EXPECT_TRUE(Contains(log, "failed to execute event handler 'onLogTestMainLoop': not enough "
                              "memory"))
        << log.substr(0, 4000);
    // The count of the failures that were not logged, once the frames at the ceiling are over.
    EXPECT_TRUE(Contains(log, "The event handler 'onLogTestMainLoop' failed ")) << log;
    // The demo's own handlers and hooks, which meet the same ceiling, are counted as well.
    EXPECT_LT(LinesWith(log, "Error: ").size(), 40u) << log.substr(0, 8000);
}

// SIGTERM while the handler loops stops it as the player ends: that is no failure of the game's.
TEST_F(PlayerScriptLogTest, TerminationDuringAHandlerThatLoopsLogsNoError)
{
    const TLogGame game(m_demo, "  if logFrames == 3 then\n"
                                "    print('Log test: the loop begins')\n"
                                "    while true do end\n"
                                "  end\n");
    TWatchedPlayer player(game.User(), {"-w", "-nv", "-ll", "info", game.Game()},
                          WithoutLeakCheck(game.User().Environment("scriptlimit=600000")));
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.WaitForText(game.LogPath(), "Log test: the loop begins", kLogTestStartLimit))
        << game.User().Output();
    // Well inside the loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto signalled = std::chrono::steady_clock::now();
    player.Signal(SIGTERM);
    const int status = player.WaitForEnd(kLogTestStartLimit);
    EXPECT_LT(SecondsSince(signalled), 2.0);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << game.User().Output();
    const std::string log = game.Log();
    // One note, where the loop was.
    const std::vector<std::string> lines = LinesWith(log, "onLogTestMainLoop");
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_FALSE(Contains(lines[0], "Error")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "The event handler 'onLogTestMainLoop' was stopped at [string "
                                   "\"logFrames = 0...\"]:7 because the player is ending."))
        << lines[0];
    EXPECT_FALSE(Contains(log, "Error: failed to execute event handler")) << log;
}

} // namespace
} // namespace script_log

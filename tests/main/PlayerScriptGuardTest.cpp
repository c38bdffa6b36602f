// The runaway guard in the real player, on a copy of the demo whose main-loop handler makes one
// call that never ends on its own in its third frame: a backtracking pattern is stopped at the
// scripted run's time limit and thirty strings of 200 megabytes meet the memory ceiling, and the
// game plays on; SIGTERM during the pattern ends the player normally within two seconds; a call
// that cannot be stopped (opening a pipe nobody writes to) ends it through the stall watch, with
// the settings file as it was.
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
#include "support/ProgramRun.h"

namespace script_guard {
namespace {

// A player past this much resident memory has no ceiling: it is killed before it takes the
// machine's memory from the other tests.
constexpr long kRunawayKilobytes = 3L * 1024 * 1024;
// Some tens of seconds to start under the sanitizers on a busy machine; the runs that do not
// stop at all are killed after it.
constexpr double kStartLimit = 120.0;

const std::string kBacktrackingCall =
    "string.find(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40) .. 'b')";
const std::string kGreedyCall =
    "local strings = {} for i = 1, 30 do strings[i] = string.rep('x', 200 * 1024 * 1024) end";

// The demo's main-loop handler, and in the third frame the call, announced in the log first.
std::string MainLoopScript(const std::string& call)
{
    return "guardFrames = 0\n"
           "function onGuardTestMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  guardFrames = guardFrames + 1\n"
           "  print('Guard test frame ' .. guardFrames)\n"
           "  if guardFrames == 3 then\n"
           "    print('Guard test: the call begins')\n"
           "    " +
           call +
           "\n"
           "  end\n"
           "end\n"
           "registerEventHandler('mainLoop', 'onGuardTestMainLoop')\n";
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The player watched while it runs: its peak resident size, from /proc while it runs and from
// the kernel's count of the ended child, and killed past kRunawayKilobytes or when dropped.
class TWatchedPlayer
{
public:
    TWatchedPlayer(const TPlayerUser& user, const std::vector<std::string>& arguments,
                   const std::string& autoRun)
        : m_pid(StartProgram(kPlayer, arguments, user.Environment(autoRun), user.OutputPath()))
    {}
    ~TWatchedPlayer()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            WaitForEnd(kStartLimit);
        }
    }
    TWatchedPlayer(const TWatchedPlayer&) = delete;
    TWatchedPlayer& operator=(const TWatchedPlayer&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) const { ::kill(m_pid, signal); }
    long PeakKilobytes() const { return m_peakKilobytes; }

    // Whether the file shows the text before the player ends and within the limit.
    bool WaitForText(const std::string& path, const std::string& text, double limitSeconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!Poll() && SecondsSince(start) < limitSeconds) {
            if (Contains(ReadText(path), text)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Contains(ReadText(path), text);
    }

    // The raw wait status; -1 when the player was still running after the limit (it is killed).
    int WaitForEnd(double limitSeconds)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!Poll()) {
            if (SecondsSince(start) > limitSeconds) {
                ::kill(m_pid, SIGKILL);
                while (!Poll()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_status;
    }

private:
    // Whether the player has ended; notes its peak size.
    bool Poll()
    {
        if (m_ended) {
            return true;
        }
        int status = 0;
        rusage usage{};
        const pid_t ended = ::wait4(m_pid, &status, WNOHANG, &usage);
        if (ended == m_pid) {
            m_ended = true;
            m_status = status;
            m_peakKilobytes = std::max(m_peakKilobytes, usage.ru_maxrss);
            return true;
        }
        std::ifstream file("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(file, line);) {
            if (line.starts_with("VmHWM:")) {
                m_peakKilobytes = std::max(m_peakKilobytes, std::stol(line.substr(6)));
            }
        }
        if (m_peakKilobytes > kRunawayKilobytes) {
            ::kill(m_pid, SIGKILL);
        }
        return false;
    }

    pid_t m_pid;
    bool m_ended = false;
    int m_status = -1;
    long m_peakKilobytes = 0;
};

constexpr const char* kSettings = "# Mine\nGlobalVolume = 70\n";

// A user of the player with the demo whose main-loop handler makes the call, and a settings file
// of the user's own.
class TGuardGame
{
public:
    TGuardGame(const TDemoFacts& demo, const std::string& call)
        : m_directory(m_user.UserDirectory(demo))
    {
        WriteDemoWithScripts(m_user.File("game"), {MainLoopScript(call)});
        std::filesystem::create_directories(m_directory);
        std::ofstream(ConfigPath()) << kSettings;
    }

    const TPlayerUser& User() const { return m_user; }
    std::string Game() const { return m_user.File("game") + "/demo.orv"; }
    std::string ConfigPath() const { return m_directory + "config.ini"; }
    std::string Log() const { return ReadText(m_directory + "messages.log"); }
    std::string LogPath() const { return m_directory + "messages.log"; }

private:
    TPlayerUser m_user;
    std::string m_directory;
};

using PlayerScriptGuardTest = PlayerRunTest;

TEST_F(PlayerScriptGuardTest, ACallThatWouldNotEndIsStoppedAndTheGamePlaysOn)
{
    struct TCase
    {
        const char* what;
        const std::string& call;
        // The run's limit for scripts, when it sets one.
        const char* scriptLimit;
        // What the log says after the handler's name.
        const char* failure;
    };
    const TCase cases[] = {
        {"a backtracking pattern at the time limit", kBacktrackingCall, "scriptlimit=2000;",
         "script stopped after running for more than 2 seconds"},
        {"thirty strings of 200 megabytes at the memory ceiling", kGreedyCall, "",
         "not enough memory"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        const TGuardGame game(m_demo, test.call);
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
                          "scriptlimit=600000");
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
    const std::string log = game.Log();
    EXPECT_TRUE(Contains(log, "failed to execute event handler 'onGuardTestMainLoop': "
                              "[string \""))
        << log;
    EXPECT_TRUE(Contains(log, "script stopped because the player is ending")) << log;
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
    EXPECT_EQ(ReadText(game.ConfigPath()), kSettings);
}

} // namespace
} // namespace script_guard

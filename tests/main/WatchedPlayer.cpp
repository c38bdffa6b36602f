/*
 * Starts the player program as a child process and watches it by polling, and writes the scripted
 * demo game for it to play. Both waits go through Poll, the one place that reaps the child,
 * samples its peak memory and kills it past the ceiling, so the ceiling is enforced only while a
 * wait is running.
 */
#include "WatchedPlayer.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

#include "support/ProgramRun.h"

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TWatchedPlayer::TWatchedPlayer(const TPlayerUser& user, const std::vector<std::string>& arguments,
                               const std::string& autoRun)
    : TWatchedPlayer(user, arguments, user.Environment(autoRun))
{}

TWatchedPlayer::TWatchedPlayer(const TPlayerUser& user, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
    : m_pid(StartProgram(kPlayer, arguments, environment, user.OutputPath()))
{}

TWatchedPlayer::~TWatchedPlayer()
{
    // An ended child is already reaped and the system may have given its pid to another process,
    // so it gets no signal. A killed one is reaped by WaitForEnd.
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        WaitForEnd(kTimeLimit);
    }
}

void TWatchedPlayer::Signal(int signal) const
{
    ::kill(m_pid, signal);
}

bool TWatchedPlayer::WaitForText(const std::string& path, const std::string& text,
                                 double limitSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (!Poll() && SecondsSince(start) < limitSeconds) {
        if (Contains(ReadText(path), text)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look, for text written just before the player ended or the limit passed.
    return Contains(ReadText(path), text);
}

int TWatchedPlayer::WaitForEnd(double limitSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (!Poll()) {
        if (SecondsSince(start) > limitSeconds) {
            ::kill(m_pid, SIGKILL);
            while (!Poll()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // The killed child is reaped by now, so a further call returns its raw status, not -1.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_status;
}

bool TWatchedPlayer::Poll()
{
    // A child can be reaped only once; wait4 would fail on a later call.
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
            // A line such as "VmHWM:   51200 kB" gives 51200: the prefix has six characters, and
            // stol skips the blanks and stops before the unit. On Linux ru_maxrss counts kilobytes
            // too, so both fit one maximum.
            m_peakKilobytes = std::max(m_peakKilobytes, std::stol(line.substr(6)));
        }
    }
    // The result is still false after this kill; a later call reaps the child and reports the end.
    if (m_peakKilobytes > kRunawayKilobytes) {
        ::kill(m_pid, SIGKILL);
    }
    return false;
}

std::string MainLoopScript(const std::string& call, const std::string& everyFrame)
{
    return "guardFrames = 0\n"
           "function onGuardTestMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  " +
           everyFrame +
           "\n"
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

TGuardGame::TGuardGame(const TDemoFacts& demo, const std::string& call,
                       const std::string& everyFrame)
    : m_directory(m_user.UserDirectory(demo))
{
    WriteDemoWithScripts(m_user.File("game"), {MainLoopScript(call, everyFrame)});
    // The directory must exist first, since ofstream creates none. The temporary stream closes the
    // file at the end of its statement.
    std::filesystem::create_directories(m_directory);
    std::ofstream(ConfigPath()) << kGuardGameSettings;
}

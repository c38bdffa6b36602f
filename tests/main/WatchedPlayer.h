// The player program watched while it runs, for the tests of what scripts may do to it: its peak
// resident size, read from /proc while it runs and from the kernel's count of the ended child,
// its end within a limit, and text that its files show meanwhile. A player past
// kRunawayKilobytes has no ceiling and is killed before it takes the machine's memory from the
// other tests; one still running when the watch is dropped is killed. The game such tests play:
// the demo with a main-loop handler that makes a call in its third frame, and a user's own
// settings file. Test code, main thread.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

#include "PlayerRun.h"

inline constexpr long kRunawayKilobytes = 3L * 1024 * 1024;
// Engine calls for every frame of the guard game, each of which makes an object handle, so that
// collections run inside the engine's work.
inline const std::string kGuardGameEngineCalls =
    "for i = 1, 3000 do getObject('Characters[Keeper]') end";
// The settings file of the guard game's user.
inline constexpr const char* kGuardGameSettings = "# Mine\nGlobalVolume = 70\n";

double SecondsSince(std::chrono::steady_clock::time_point start);

class TWatchedPlayer
{
public:
    TWatchedPlayer(const TPlayerUser& user, const std::vector<std::string>& arguments,
                   const std::string& autoRun);
    TWatchedPlayer(const TPlayerUser& user, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment);
    ~TWatchedPlayer();
    TWatchedPlayer(const TWatchedPlayer&) = delete;
    TWatchedPlayer& operator=(const TWatchedPlayer&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const;
    long PeakKilobytes() const { return m_peakKilobytes; }

    // Whether the file shows the text before the player ends and within the limit. It looks every
    // millisecond, so that the caller can act well inside what follows the text.
    bool WaitForText(const std::string& path, const std::string& text, double limitSeconds);
    // The raw wait status; -1 when the player was still running after the limit (it is killed).
    int WaitForEnd(double limitSeconds);

private:
    // Whether the player has ended; notes its peak size.
    bool Poll();

    pid_t m_pid;
    bool m_ended = false;
    int m_status = -1;
    long m_peakKilobytes = 0;
};

// The demo's main-loop handler, which prints "Guard test frame N" in each frame after running the
// code of every frame, and in the third frame the call, announced in the log first by "Guard test:
// the call begins".
std::string MainLoopScript(const std::string& call, const std::string& everyFrame = std::string());

// A user of the player with the demo whose main-loop handler makes the call, and a settings file
// of the user's own.
class TGuardGame
{
public:
    TGuardGame(const TDemoFacts& demo, const std::string& call,
               const std::string& everyFrame = std::string());

    const TPlayerUser& User() const { return m_user; }
    std::string Game() const { return m_user.File("game") + "/demo.orv"; }
    std::string ConfigPath() const { return m_directory + "config.ini"; }
    std::string Log() const { return ReadText(m_directory + "messages.log"); }
    std::string LogPath() const { return m_directory + "messages.log"; }

private:
    TPlayerUser m_user;
    std::string m_directory;
};

// The player on a machine without a usable audio device, which OpenAL Soft shows when it is told
// to use a backend that does not exist and SDL when its driver does not exist: one warning names
// the cause, whichever of the game's sound and the intro's meets it first, and the game plays on as
// with the no-sound switch, with a small log, the memory of a run with a device, and a termination
// signal ending it at once. Each run is watched: a player whose log runs away is killed at once,
// before it fills the disk or the memory.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "PlayerRun.h"
#include "support/ProgramRun.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace noaudio {

// A log or output past this size means the player logs per call, not once.
constexpr std::uintmax_t kRunawayBytes = 8u << 20;
constexpr int64_t kRunawayKilobytes = int64_t{4} << 20;

// The user's environment with the audio drivers replaced: OpenAL Soft's backend for the sound
// object, SDL's driver for a video's sound.
std::vector<std::string> WithAudioDrivers(std::vector<std::string> environment,
                                          const std::string& openAL, const std::string& sdl)
{
    for (std::string& setting : environment) {
        if (setting.rfind("ALSOFT_DRIVERS=", 0) == 0) {
            setting = "ALSOFT_DRIVERS=" + openAL;
        } else if (setting.rfind("SDL_AUDIODRIVER=", 0) == 0) {
            setting = "SDL_AUDIODRIVER=" + sdl;
        }
    }
    return environment;
}

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The resident memory of a running process in kilobytes; 0 when it cannot be read.
int64_t ResidentKilobytes(pid_t process)
{
    const std::string status = ReadText("/proc/" + std::to_string(process) + "/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + 6);
}

// A player started with the environment, its output in the user's output file, watched while it
// runs: when its log or output grows past kRunawayBytes or its memory past kRunawayKilobytes it
// is killed and the reason kept.
class TWatchedPlayer
{
public:
    TWatchedPlayer(const TPlayerUser& user, const TDemoFacts& demo,
                   const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment)
        : m_log(user.UserDirectory(demo) + "messages.log"), m_output(user.OutputPath())
    {
        m_child = StartProgram(kPlayer, arguments, environment, m_output);
    }

    ~TWatchedPlayer()
    {
        if (!m_ended && m_child > 0) {
            Kill("the test ended first");
        }
    }

    // Waits until the player has ended or the condition holds, up to the time limit (after which
    // the player is killed). True when the condition held with the player still running.
    bool WaitUntil(const std::function<bool()>& condition, double seconds)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_ended && m_child > 0) {
            if (Reap(WNOHANG)) {
                return false;
            }
            if (condition()) {
                return true;
            }
            if (FileSize(m_log) > kRunawayBytes || FileSize(m_output) > kRunawayBytes) {
                Kill("its log ran away");
            } else if (ResidentKilobytes(m_child) > kRunawayKilobytes) {
                Kill("its memory ran away");
            } else if (std::chrono::steady_clock::now() > deadline) {
                Kill("it ran past the time limit");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits for the player's end.
    void WaitForEnd(double seconds)
    {
        WaitUntil([] { return false; }, seconds);
    }

    void Signal(int signal) const { ::kill(m_child, signal); }

    bool Ended() const { return m_ended; }
    // The raw wait status; -1 while running or when the watch killed it.
    int Status() const { return m_killedWhy.empty() ? m_status : -1; }
    // Why the watch killed the player; empty when it did not.
    const std::string& KilledWhy() const { return m_killedWhy; }
    // The player's peak resident memory in kilobytes, once it has ended.
    int64_t PeakKilobytes() const { return m_peakKilobytes; }

private:
    bool Reap(int options)
    {
        int status = 0;
        rusage usage{};
        const pid_t ended = ::wait4(m_child, &status, options, &usage);
        if (ended != m_child) {
            return false;
        }
        m_ended = true;
        m_status = status;
        m_peakKilobytes = usage.ru_maxrss;
        return true;
    }

    void Kill(const std::string& why)
    {
        m_killedWhy = why;
        ::kill(m_child, SIGKILL);
        Reap(0);
    }

    std::string m_log;
    std::string m_output;
    pid_t m_child = -1;
    bool m_ended = false;
    int m_status = -1;
    int64_t m_peakKilobytes = 0;
    std::string m_killedWhy;
};

using PlayerWithoutAudioDeviceTest = PlayerRunTest;

TEST_F(PlayerWithoutAudioDeviceTest, OneWarningAndTheGamePlaysAsWithoutSoundInLittleMemory)
{
    // The intro plays first, its sound on no device either; the scripted sound asks for the
    // device once more after the warning.
    const std::string list = m_user.File("sounds.txt");
    const std::string items = "sound=sounds/theme.ogg@2;soundlist=" + list + "@30;frames=300";
    const std::vector<std::string> arguments = {"-w", kPlainDemo};
    const std::string log = m_user.UserDirectory(m_demo) + "messages.log";

    TWatchedPlayer withDevice(m_user, m_demo, arguments, m_user.Environment(items));
    withDevice.WaitForEnd(kTimeLimit);
    ASSERT_TRUE(ExitedWith(withDevice.Status(), 0)) << withDevice.KilledWhy() << "\n"
                                                    << m_user.Output();
    std::filesystem::remove(log);

    TWatchedPlayer without(m_user, m_demo, arguments,
                           WithAudioDrivers(m_user.Environment(items), "nosuch", "nosuch"));
    without.WaitForEnd(kTimeLimit);
    const std::string text = ReadText(log);
    // Quitting after frame 300 exits normally: every frame was played.
    ASSERT_TRUE(ExitedWith(without.Status(), 0)) << without.KilledWhy() << "\n"
                                                 << text.substr(0, 4000);
    EXPECT_LT(FileSize(log), 100u * 1024u);
    EXPECT_EQ(CountOf(text, "No audio device could be opened"), 1u) << text;
    EXPECT_FALSE(Contains(text, "Audio library")) << text;
    // The intro's sound found no device either: the player has said it plays without sound, and
    // the video says so at info level only, not as errors for each channel count it asked for.
    EXPECT_EQ(CountOf(text, "plays without sound"), 1u) << text;
    EXPECT_FALSE(Contains(text, "Error: ")) << text;
    EXPECT_EQ(ReadText(list), "No Loaded Sounds\n");
    EXPECT_LE(without.PeakKilobytes(), withDevice.PeakKilobytes() + 100 * 1024)
        << "without a device " << without.PeakKilobytes() << " KB, with one "
        << withDevice.PeakKilobytes() << " KB";
}

TEST_F(PlayerWithoutAudioDeviceTest, TerminationSignalEndsItWithinTwoSeconds)
{
    const std::string report = m_user.File("report.txt");
    const std::vector<std::string> environment = WithoutLeakCheck(
        WithAudioDrivers(m_user.Environment("report=" + report + "@30"), "nosuch", "nosuch"));
    TWatchedPlayer player(m_user, m_demo, {"-w", "-nv", kPlainDemo}, environment);
    ASSERT_TRUE(player.WaitUntil([&] { return std::filesystem::exists(report); }, kTimeLimit))
        << player.KilledWhy() << "\n"
        << ReadText(m_user.UserDirectory(m_demo) + "messages.log").substr(0, 4000);

    player.Signal(SIGTERM);
    const auto signalled = std::chrono::steady_clock::now();
    player.WaitForEnd(kTimeLimit);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - signalled;
    EXPECT_TRUE(ExitedWith(player.Status(), 0)) << player.KilledWhy() << "\n" << m_user.Output();
    EXPECT_LT(taken.count(), 2.0) << "seconds from the signal to the end";
}

// A machine without a sound card as a player meets it, no driver named: ALSA's library, which
// OpenAL and SDL try, and OpenAL write nothing to the terminal, the player warns once that it plays
// without sound, and the info lines of the log hold the libraries' own words and the video's
// tries. (A machine with a sound card opens it, and only the quiet terminal is checked.)
TEST_F(PlayerWithoutAudioDeviceTest, NoSoundCardLeavesTheTerminalQuietAndWarnsOnce)
{
    const std::vector<std::string> environment =
        SetOver(m_user.Environment("frames=60"), {"SDL_AUDIODRIVER", "ALSOFT_DRIVERS"});
    TWatchedPlayer player(m_user, m_demo, {"-w", "-ll", "info", kPlainDemo}, environment);
    player.WaitForEnd(kTimeLimit);
    const std::string output = m_user.Output();
    ASSERT_TRUE(ExitedWith(player.Status(), 0)) << player.KilledWhy() << "\n" << output;
    EXPECT_FALSE(Contains(output, "ALSA lib")) << output;
    EXPECT_FALSE(Contains(output, "AL lib")) << output;
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    if (!Contains(log, "plays without sound")) {
        return;
    }
    EXPECT_EQ(CountOf(log, "Warning: "), 1u) << log;
    EXPECT_EQ(CountOf(output, "Warning: "), 1u) << output;
    EXPECT_EQ(CountOf(log, "plays without sound"), 2u) << log;
    EXPECT_TRUE(Contains(log, "OpenAudio (")) << log;
    EXPECT_EQ(CountOf(log, "No more channel combinations to try, audio open failed"), 1u) << log;
    EXPECT_TRUE(Contains(log, "ALSA sound library: ")) << log;
}

} // namespace noaudio
} // namespace

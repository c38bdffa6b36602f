// A game that starts far more looping sounds than the audio device has voices, 20 a frame, in the
// real player on a copy of the demo with one more definition script, on OpenAL Soft's null device
// (256 voices): beside the same game with 240 sounds, which all find a voice, it keeps most of its
// frame rate, the sounds beyond the voices fail at their start with one warning, its log stays
// small, and SIGTERM ends it at once and normally.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include "PlayerRun.h"
#include "support/ProgramRun.h"

namespace many_sounds {
namespace {

using TClock = std::chrono::steady_clock;

constexpr int32_t kSoundsPerFrame = 20;
// The frame rate is measured from the first frame to frame 100, long after the last sound started,
// in stretches of ten frames between the frames that the game prints.
constexpr int32_t kFramesPerStretch = 10;
constexpr size_t kStretches = 10;
constexpr int32_t kLastFrame = kFramesPerStretch * static_cast<int32_t>(kStretches);

// Starts the count of looping sounds, the demo's own in turn, 20 a frame from the first frame on,
// and prints how many started, and the first frame and every tenth.
std::string ManySoundsScript(int32_t count)
{
    const std::string total = std::to_string(count);
    return "manySoundFiles = {'sounds/theme.ogg', 'sounds/click.wav', 'sounds/door.aiff', "
           "'sounds/steps.wav'}\n"
           "manySoundsFrame = 0\n"
           "manySoundsStarted = 0\n"
           "manySoundsRefused = 0\n"
           "function onManySoundsMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  manySoundsFrame = manySoundsFrame + 1\n"
           "  for k = 1, " +
           std::to_string(kSoundsPerFrame) +
           " do\n"
           "    local asked = manySoundsStarted + manySoundsRefused\n"
           "    if asked == " +
           total +
           " then break end\n"
           "    if startSound(manySoundFiles[asked % 4 + 1], {flags=1, loop=true}) == -1 then\n"
           "      manySoundsRefused = manySoundsRefused + 1\n"
           "    else\n"
           "      manySoundsStarted = manySoundsStarted + 1\n"
           "    end\n"
           "    if manySoundsStarted + manySoundsRefused == " +
           total +
           " then\n"
           "      print('Many sounds: ' .. manySoundsStarted .. ' started, ' .. manySoundsRefused "
           ".. ' refused')\n"
           "    end\n"
           "  end\n"
           "  if manySoundsFrame == 1 or manySoundsFrame % 10 == 0 then\n"
           "    print('Many sounds: frame ' .. manySoundsFrame)\n"
           "  end\n"
           "end\n"
           "registerEventHandler('mainLoop', 'onManySoundsMainLoop')\n";
}

// One player running the game with its count of sounds, from its start to its end by SIGTERM,
// and what its log says meanwhile, which is read as it grows.
class TManySoundsPlayer
{
public:
    // Writes the game.
    TManySoundsPlayer(const TDemoFacts& demo, int32_t count)
        : m_logPath(m_user.UserDirectory(demo) + "messages.log")
    {
        WriteDemoWithScripts(m_user.File("game"), {ManySoundsScript(count)});
    }

    // Runs the player until its last measured frame has shown, or until the limit has passed
    // since its first, and then ends it by SIGTERM.
    void Run(double limitSeconds)
    {
        m_player =
            StartProgram(kPlayer, {"-w", "-nv", "-ll", "info", m_user.File("game") + "/demo.orv"},
                         WithoutLeakCheck(m_user.Environment(kQuietStart)), m_user.OutputPath());
        ASSERT_GT(m_player, 0);
        const TClock::time_point started = TClock::now();
        const auto passed = [](TClock::time_point since, double seconds) {
            return std::chrono::duration<double>(TClock::now() - since).count() > seconds;
        };
        for (Look(); m_shown.size() <= kStretches; Look()) {
            if (m_shown.empty() ? passed(started, kTimeLimit) : passed(m_shown[0], limitSeconds)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const TClock::time_point asked = TClock::now();
        ::kill(m_player, SIGTERM);
        m_status = WaitForProgram(m_player, kTimeLimit);
        m_endSeconds = std::chrono::duration<double>(TClock::now() - asked).count();
        Look();
    }

    // The median of the frame rates of the ten stretches between the frames printed, from the
    // first to the last measured, so that a few seconds in which the machine was busy elsewhere
    // change it little; 0 when the last frame did not show in time.
    double FramesPerSecond() const
    {
        if (m_shown.size() < kStretches + 1) {
            return 0.0;
        }
        std::vector<double> rates;
        for (size_t i = 0; i < kStretches; ++i) {
            const int32_t frames = i == 0 ? kFramesPerStretch - 1 : kFramesPerStretch;
            // Two frames seen in one look count as 10 ms apart.
            const double seconds =
                std::max(0.01, std::chrono::duration<double>(m_shown[i + 1] - m_shown[i]).count());
            rates.push_back(frames / seconds);
        }
        std::sort(rates.begin(), rates.end());
        return (rates[kStretches / 2 - 1] + rates[kStretches / 2]) / 2;
    }
    // From SIGTERM to the player's end.
    double GetEndSeconds() const { return m_endSeconds; }
    int GetStatus() const { return m_status; }
    const std::string& GetLog() const { return m_log; }
    std::string GetOutput() const { return m_user.Output(); }

private:
    // The longest line looked for.
    static constexpr size_t kLineLimit = 64;

    // Reads what the log gained and notes when the first and the last measured frame showed.
    void Look()
    {
        std::ifstream file(m_logPath, std::ios::binary);
        if (!file) {
            return;
        }
        const size_t known = m_log.size();
        file.seekg(static_cast<std::streamoff>(known));
        m_log.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // The last look may have cut a line.
        size_t from = known > kLineLimit ? known - kLineLimit : 0;
        while (m_shown.size() <= kStretches) {
            const int32_t frame =
                std::max<int32_t>(1, static_cast<int32_t>(m_shown.size()) * kFramesPerStretch);
            const size_t at =
                m_log.find("Many sounds: frame " + std::to_string(frame) + "\n", from);
            if (at == std::string::npos) {
                break;
            }
            m_shown.push_back(TClock::now());
            from = at;
        }
    }

    TPlayerUser m_user;
    const std::string m_logPath;
    pid_t m_player = -1;
    std::string m_log;
    // When the first frame and every tenth up to the last measured showed.
    std::vector<TClock::time_point> m_shown;
    double m_endSeconds = 0.0;
    int m_status = -1;
};

using PlayerManySoundsTest = PlayerRunTest;

TEST_F(PlayerManySoundsTest, SoundsBeyondTheVoicesFailAtTheirStartAndCostNeitherFramesNorLog)
{
    // The game with 240 sounds runs before and after the other, which is held against the slower
    // of the two: the machine may be busier during one run than during another.
    TManySoundsPlayer before(m_demo, 240);
    TManySoundsPlayer beyond(m_demo, 1000);
    TManySoundsPlayer after(m_demo, 240);
    before.Run(kTimeLimit);
    ASSERT_GT(before.FramesPerSecond(), 0.0) << before.GetOutput();
    // Generous: a run that keeps the rate has long reached its last frame by then.
    beyond.Run(std::max(60.0, 4 * (kLastFrame - 1) / before.FramesPerSecond()));
    after.Run(kTimeLimit);
    ASSERT_GT(after.FramesPerSecond(), 0.0) << after.GetOutput();

    const double within = std::min(before.FramesPerSecond(), after.FramesPerSecond());
    EXPECT_GE(beyond.FramesPerSecond(), 0.7 * within)
        << "with 240 sounds " << before.FramesPerSecond() << " and " << after.FramesPerSecond()
        << " frames a second";
    EXPECT_LT(beyond.GetLog().size(), 100u * 1024u);
    for (const TManySoundsPlayer* player : {&before, &beyond, &after}) {
        EXPECT_LT(player->GetEndSeconds(), 2.0);
        EXPECT_TRUE(ExitedWith(player->GetStatus(), 0)) << player->GetStatus();
    }
    EXPECT_TRUE(Contains(before.GetLog(), "Many sounds: 240 started, 0 refused\n"))
        << before.GetLog();
    if (beyond.GetLog().size() >= 100u * 1024u) {
        // The rest says nothing new about a flooded log.
        return;
    }
    const std::string& log = beyond.GetLog();
    EXPECT_FALSE(Contains(log, "Audio library")) << log;
    EXPECT_EQ(CountOf(log, "No free sound voice for '"), 1u) << log;
    // The demo's own music holds one voice of 256.
    EXPECT_TRUE(Contains(log, "Many sounds: 255 started, 745 refused\n")) << log;
}

} // namespace
} // namespace many_sounds

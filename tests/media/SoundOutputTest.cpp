// What reaches the speakers, written by OpenAL Soft's wave writer in a probe program of its own
// (the driver is chosen once per process): a mono tone with balance -100 sounds in the left
// channel only, and a muted one is silent. Without a device (a driver that does not exist) the
// sound object says so in one warning and plays nothing.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "SoundFixtures.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {

struct TChannelLevels
{
    bool read = false;
    double left = 0.0;
    double right = 0.0;
};

// The root mean square of each of the first two channels, full scale 1.
TChannelLevels ReadLevels(const std::string& path)
{
    TChannelLevels levels;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return levels;
    }
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    if (info.channels != 2 || frames <= 0) {
        return levels;
    }
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        const float left = samples[static_cast<size_t>(frame * 2)];
        const float right = samples[static_cast<size_t>(frame * 2 + 1)];
        levels.left += left * left;
        levels.right += right * right;
    }
    levels.read = true;
    levels.left = std::sqrt(levels.left / static_cast<double>(frames));
    levels.right = std::sqrt(levels.right / static_cast<double>(frames));
    return levels;
}

TEST(SoundOutputTest, BalancePansAMonoToneAndMutingSilencesIt)
{
    TScratchDirectory scratch;
    const std::string tone = scratch.File("tone.wav");
    ASSERT_TRUE(WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 300));
    const std::string output = scratch.File("out.wav");
    const std::string settings = "[wave]\nfile=" + output + "\n";
    WriteWholeFile(scratch.File("alsoft.conf"), TBytes(settings.begin(), settings.end()));
    const std::vector<std::string> environment = {"ALSOFT_DRIVERS=wave",
                                                  "ALSOFT_CONF=" + scratch.File("alsoft.conf")};

    struct TCase
    {
        const char* balance;
        const char* muted;
        bool leftHeard;
    };
    for (const TCase& c : {TCase{"-100", "0", true}, TCase{"-100", "1", false}}) {
        SCOPED_TRACE(c.muted);
        const int status = RunProgram(BesideProgram(SOUND_OUTPUT_PROBE), {tone, c.balance, c.muted},
                                      environment, scratch.File("probe.txt"), 60.0);
        const TBytes said = ReadWholeFile(scratch.File("probe.txt"));
        ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << status << " " << std::string(said.begin(), said.end());
        const TChannelLevels levels = ReadLevels(output);
        ASSERT_TRUE(levels.read);
        // The tone's level is 0.5 / sqrt(2) at full volume.
        if (c.leftHeard) {
            EXPECT_GT(levels.left, 0.05);
        } else {
            EXPECT_LT(levels.left, 0.001);
        }
        EXPECT_LT(levels.right, 0.001);
    }
}

TEST(SoundOutputTest, WithoutADeviceOneWarningAndNothingPlays)
{
    TScratchDirectory scratch;
    const std::string tone = scratch.File("tone.wav");
    ASSERT_TRUE(WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 300));
    const int status = RunProgram(BesideProgram(SOUND_OUTPUT_PROBE), {tone, "0", "0"},
                                  {"ALSOFT_DRIVERS=nosuch"}, scratch.File("probe.txt"), 60.0);
    const TBytes bytes = ReadWholeFile(scratch.File("probe.txt"));
    const std::string said(bytes.begin(), bytes.end());
    // 2: the sound could not be played.
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    // One line, the warning, whose cause is SFML's own words.
    EXPECT_NE(said.find(": Warning: No audio device could be opened (the audio library says: "
                        "Failed to open the audio device); the game plays without sound.\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace

// The sound object beside the threads that touch its sounds: SFML's streaming threads (decoding
// through SFML's readers and through libsndfile's) while the main thread starts, pauses, stops,
// reuses, fades and deletes sounds, the video's audio thread asking whether sound is muted
// while the main thread mutes and unmutes, the audio device opened ahead on a thread of its own
// while the main thread goes on, and many sounds stopped side by side by helper threads while
// their streams run. Run under ThreadSanitizer as well.
#include <SFML/Audio/Listener.hpp>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "SoundFixtures.h"
#include "media/SoundSFML.h"
#include "support/TestFiles.h"

// OpenAL Soft, which is not built with ThreadSanitizer, hands source properties and buffers
// between the calling thread and its mixer thread through lock-free atomics that
// ThreadSanitizer does not see; the library's own copies, which it sees through the allocator and
// memcpy, would look unordered. What the library does inside itself is overlooked; the player's
// code and SFML's locking are checked.
// libavcodec's frame threads allocate, copy and free picture buffers and tear their thread pool
// down in the uninstrumented library, ordered by its atomic reference counts and progress flags,
// which ThreadSanitizer does not see either. A report is overlooked when one of its accesses is
// made by libavcodec or libavutil itself (only the allocator, copy and lock calls of those
// libraries are visible to ThreadSanitizer); accesses of the player's own code are checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libopenal.so.1\n"
           "race:libavcodec.so.59\n"
           "race:libavutil.so.57\n";
}

namespace {

void Sleep(int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TEST(SoundThreadsTest, StreamsRunWhileTheMainThreadChangesTwentySounds)
{
    TScratchDirectory scratch;
    // Ogg and FLAC stream through SFML's readers, AIFF and ADPCM through libsndfile's.
    const int formats[] = {SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                           SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, SF_FORMAT_FLAC | SF_FORMAT_PCM_16};
    std::vector<wxFileName> files;
    for (size_t i = 0; i < std::size(formats); ++i) {
        const std::string path = scratch.File("tone" + std::to_string(i));
        ASSERT_TRUE(WriteToneFile(path, formats[i], static_cast<int>(i % 2) + 1,
                                  200 + 100 * static_cast<int32_t>(i)));
        files.emplace_back(wxString::FromUTF8(path));
    }

    TSoundSFML sound;
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 20; ++k) {
        const wxFileName& file = files[static_cast<size_t>(k) % files.size()];
        const bool reuse = k % 5 == 0;
        const int32_t id = sound.Play(file, 80, k * 10 - 100, k % 7 == 0, reuse, k % 4 == 1,
                                      reuse ? 3 : 1, k % 3 == 0 ? 100 : 0);
        ASSERT_GE(id, 0) << k;
        ids.push_back(id);
        switch (k % 6) {
        case 1:
            sound.TogglePause(id);
            break;
        case 2:
            sound.StopById(ids[static_cast<size_t>(k) - 2]);
            break;
        case 3:
            sound.SetPropertiesById(id, 50, 0, 1, false, 50);
            break;
        case 4:
            sound.PauseAll();
            sound.ResumeAll();
            break;
        default:
            sound.StartFade(k % 5, 40, k % 2 == 0);
            break;
        }
        sound.RemoveFinished();
        sound.UpdateFade(false);
        Sleep(15);
    }
    // The reusable sounds the fades left are stopped and taken up again while the rest play on
    // and end.
    for (const int32_t id : {ids[0], ids[5], ids[10], ids[15]}) {
        sound.StopById(id);
    }
    for (const wxFileName& file : files) {
        EXPECT_GE(sound.Play(file, 100, 0, false, true, false, 3, 0), 0);
    }
    sound.SetVolumes(70, 60, 50, 40, 30);
    for (int32_t frame = 0; frame < 100; ++frame) {
        sound.RemoveFinished();
        sound.UpdateFade(frame % 10 == 0);
        Sleep(10);
    }
    sound.StopAll();
    TStringList lines;
    sound.GetDebugText(lines);
    EXPECT_EQ(lines, TStringList{"No Loaded Sounds"});
}

TEST(SoundThreadsTest, ManySoundsStopSideBySideWhileTheirStreamsRun)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("tone.ogg");
    ASSERT_TRUE(WriteToneFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 300));
    const wxFileName tone(wxString::FromUTF8(path));
    TSoundSFML sound;
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < 40; ++k) {
        ids.push_back(sound.Play(tone, 100, 0, true, false, false, 1, 0));
        ASSERT_GE(ids.back(), 0);
    }
    Sleep(20);
    sound.PauseAll();
    for (const int32_t id : ids) {
        EXPECT_FALSE(sound.IsPlayingById(id)) << id;
    }
    sound.ResumeAll();
    for (const int32_t id : ids) {
        EXPECT_TRUE(sound.IsPlayingById(id)) << id;
    }
    Sleep(20);
    sound.StopAll();
    TStringList lines;
    sound.GetDebugText(lines);
    EXPECT_EQ(lines, TStringList{"No Loaded Sounds"});
}

TEST(SoundThreadsTest, AudioThreadAsksForMutedWhileTheMainThreadMutes)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("tone.ogg");
    ASSERT_TRUE(WriteToneFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 1000));
    TSoundSFML sound;
    ASSERT_GE(sound.Play(wxFileName(wxString::FromUTF8(path)), 100, 0, true, false, false, 1, 0),
              0);

    std::atomic<bool> running{true};
    std::atomic<int32_t> mutedAnswers{0};
    std::atomic<int32_t> answers{0};
    std::thread audio([&] {
        // The records are made before the loop: the audio thread allocates nothing per ask.
        TSignalMessage message;
        message.code = TSoundInterface::kSignalGetMuted;
        TSignalMessage answer;
        while (running.load()) {
            sound.ReceiveSignal(message, answer);
            if (answer.code == TSoundInterface::kSignalGetMuted) {
                answers.fetch_add(1);
                mutedAnswers.fetch_add(answer.param1);
            }
        }
    });
    for (int32_t k = 0; k < 400; ++k) {
        sound.SetMuted(k % 2 == 0);
        if (k % 50 == 0) {
            sound.RemoveFinished();
        }
    }
    sound.SetMuted(false);
    while (answers.load() < 100) {
        Sleep(1);
    }
    running.store(false);
    audio.join();
    EXPECT_GE(answers.load(), 100);
    EXPECT_LE(mutedAnswers.load(), answers.load());
    EXPECT_FALSE(sound.IsMuted());
}

// Each call that reaches SFML right after the device began to open waits for it: the listener
// gets the volume, the first sound plays and the next one too, unmuting gives the listener its
// volume back, and an object that never played, or was left at once, ends with its device.
TEST(SoundThreadsTest, CallsMadeWhileTheDeviceOpensAheadWaitForIt)
{
    TScratchDirectory scratch;
    const std::string path = scratch.File("tone.ogg");
    ASSERT_TRUE(WriteToneFile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 300));
    const wxFileName tone(wxString::FromUTF8(path));
    using TCall = void (*)(TSoundSFML&, const wxFileName&);
    const TCall calls[] = {
        [](TSoundSFML& sound, const wxFileName& file) {
            sound.SetVolumes(100, 100, 100, 100, 60);
            EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 60.0f);
            EXPECT_EQ(sound.Play(file, 100, 0, false, false, false, 1, 0), 0);
            EXPECT_EQ(sound.Play(file, 100, 0, false, false, false, 1, 0), 1);
            EXPECT_TRUE(sound.IsPlayingById(0));
            sound.SetVolumes(100, 100, 100, 100, 100);
        },
        [](TSoundSFML& sound, const wxFileName& file) {
            EXPECT_EQ(sound.Play(file, 100, 0, true, false, false, 0, 0), 0);
            EXPECT_TRUE(sound.IsPlayingById(0));
        },
        [](TSoundSFML& sound, const wxFileName&) {
            sound.SetMuted(true);
            sf::Listener::setGlobalVolume(20.0f);
            sound.SetMuted(false);
            EXPECT_FLOAT_EQ(sf::Listener::getGlobalVolume(), 100.0f);
        },
        [](TSoundSFML&, const wxFileName&) {},
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        TSoundSFML sound;
        sound.PrepareDevice();
        // A second request while the first opens changes nothing.
        sound.PrepareDevice();
        calls[i](sound, tone);
        sound.StopAll();
    }
}

} // namespace

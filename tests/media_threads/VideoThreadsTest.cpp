// Whole video playbacks with all their threads: the main thread's event loop against the read,
// refresh, video and subtitle decode threads, libavcodec's own threads and SDL's audio thread
// asking the sound object whether it is muted. Played to the end, skipped with Escape, closed
// while a picture allocation is pending, opened and closed twenty times, paused and resumed.
// On SDL's dummy drivers with the recording renderer; run under ThreadSanitizer as well.
#include <SDL.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "RecordingRenderer.h"
#include "RecordingSound.h"
#include "VideoFixtures.h"
#include "media/VideoPlayback.h"

namespace {

// SDL's event queue and audio on drivers that need no X server and no sound card. Without a
// display SDL finds no session bus to open either (D-Bus would keep a block to the process's end,
// which the leak check reports), so the tests run alike with and without an X server.
class TDummySdlEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};

[[maybe_unused]] testing::Environment* const g_sdlEnvironment =
    testing::AddGlobalTestEnvironment(new TDummySdlEnvironment);

class VideoThreadsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_clip = m_scratch.File("clip.mkv");
        WriteClip(m_clip, MakeShortClip(8));
    }

    bool Play()
    {
        return PlayVideoFile(wxFileName(wxString::FromUTF8(m_clip)), &m_sound, nullptr, -1, -1,
                             "deu", "German", false);
    }

    // Opens the clip the way PlayVideoFile does, without its event loop.
    TVideoPlayback* Open()
    {
        auto source = std::make_unique<TVideoSource>();
        const wxFileName path(wxString::FromUTF8(m_clip));
        EXPECT_TRUE(source->OpenFile(path));
        return OpenVideoStream(std::move(source), path.GetFullPath());
    }

    TScratchDirectory m_scratch;
    TRecordingRenderer m_renderer;
    TRecordingSound m_sound;
    std::string m_clip;
};

TEST_F(VideoThreadsTest, WholePlaybacksShowTheirPicturesToTheEnd)
{
    for (int run = 0; run < 2; ++run) {
        m_sound.SetMuted(run == 1);
        EXPECT_TRUE(Play());
        // Every picture is shown or dropped: a busy machine makes pictures late enough for the
        // player to drop them to keep up with the sound, but none is lost on the way.
        const TVideoStatistics statistics = GetLastVideoStatistics();
        EXPECT_GE(statistics.picturesShown, 1) << run;
        EXPECT_EQ(statistics.picturesShown + statistics.earlyDrops + statistics.lateDrops, 8)
            << run;
    }
}

TEST_F(VideoThreadsTest, EscapeAndPauseWhileThePipelineRuns)
{
    TPictureRecorder recorder;
    std::thread resumer;
    recorder.onPresented = [&](int64_t number) {
        if (number == 2) {
            PushVideoKey(SDLK_SPACE);
            resumer = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                PushVideoKey(SDLK_SPACE);
            });
        } else if (number == 4) {
            PushVideoKey(SDLK_ESCAPE);
        }
    };
    EXPECT_TRUE(Play());
    if (resumer.joinable()) {
        resumer.join();
    }
    EXPECT_EQ(GetLastVideoStatistics().picturesShown, 4);
}

TEST_F(VideoThreadsTest, ClosingWithAPictureAllocationPendingLeavesNoEvent)
{
    SDL_FlushEvents(kVideoEventAllocPicture, kVideoEventEnded);
    TVideoPlayback* playback = Open();
    ASSERT_NE(playback, nullptr);
    // The video decode thread waits for the main thread, which does not come.
    SDL_Event event;
    bool pending = false;
    for (int i = 0; i < 500 && !pending; ++i) {
        SDL_PumpEvents();
        pending = SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, kVideoEventAllocPicture,
                                 kVideoEventAllocPicture) == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(pending);
    CloseVideoStream(playback);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, kVideoEventAllocPicture, kVideoEventEnded),
              0);
}

TEST_F(VideoThreadsTest, TwentyOpenAndCloseCyclesAtEveryStage)
{
    TPictureRecorder recorder;
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle % 2 == 0) {
            // Through the event loop, skipped after a picture or two.
            const int64_t last = 1 + cycle % 3;
            recorder.onPresented = [last](int64_t number) {
                if (number == last) {
                    PushVideoKey(SDLK_ESCAPE);
                }
            };
            EXPECT_TRUE(Play());
        } else {
            // Closed at once or while the threads start up, with nobody handling the events.
            TVideoPlayback* playback = Open();
            ASSERT_NE(playback, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 4 * 5));
            CloseVideoStream(playback);
        }
    }
}

} // namespace

// FFmpeg's log written by several threads at once, as its decoding threads and the player's read
// thread write it: what it says at warning level and above reaches the player's log a whole line
// at a time, named by the object that said it and its repeats folded, while its lower levels and
// what it says during the player's own probes stay out. Run under ThreadSanitizer as well.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "media/FFmpeg.h"
#include "media/VideoLibrary.h"
#include "platform/LibraryLog.h"
#include "support/LogCapture.h"

namespace {

// FFmpeg's level for the length of a test: the video player sets it to quiet after a playback.
class TFFmpegLevel
{
public:
    explicit TFFmpegLevel(int level) : m_old(av_log_get_level()) { av_log_set_level(level); }
    ~TFFmpegLevel() { av_log_set_level(m_old); }
    TFFmpegLevel(const TFFmpegLevel&) = delete;
    TFFmpegLevel& operator=(const TFFmpegLevel&) = delete;

private:
    const int m_old;
};

std::vector<std::string> SortedLines(const TLogCapture& capture)
{
    std::vector<std::string> lines;
    for (const TLoggedMessage& message : capture.Messages()) {
        EXPECT_EQ(message.level, wxLOG_Warning) << message.text;
        lines.push_back(message.text);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(VideoLibraryThreadsTest, WarningsOfAnyThreadReachTheLogWholeAndTheRestStaysOut)
{
    PrepareVideoLibrary();
    const TFFmpegLevel level(AV_LOG_INFO);
    TLogCapture capture;
    AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_MPEG4));
    ASSERT_NE(decoder, nullptr);
    constexpr int kThreads = 4;
    constexpr int kRepeats = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, decoder] {
            for (int i = 0; i < kRepeats; ++i) {
                // A decoder's line in two pieces, as FFmpeg writes many of its lines.
                av_log(decoder, AV_LOG_ERROR, "ac-tex damaged at %d ", t);
                av_log(decoder, AV_LOG_ERROR, "%d\n", 20 + t);
                av_log(nullptr, AV_LOG_WARNING, "Thread %d warns\n", t);
                // The stream listing and a probe's doubt.
                av_log(nullptr, AV_LOG_INFO, "  Stream #0:%d: Video: mpeg4\n", t);
                av_log(nullptr, AV_LOG_VERBOSE, "Thread %d chatters\n", t);
                RunWithVideoLibraryQuiet([] {
                    av_log(nullptr, AV_LOG_WARNING,
                           "Format m4v detected only with low score of 5, misdetection "
                           "possible!\n");
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    avcodec_free_context(&decoder);
    TLibraryLog::FlushAll();
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        const std::string times = " (" + std::to_string(kRepeats) + " times)";
        expected.push_back("Video library: [mpeg4] ac-tex damaged at " + std::to_string(t) + " " +
                           std::to_string(20 + t) + times);
        expected.push_back("Video library: Thread " + std::to_string(t) + " warns" + times);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedLines(capture), expected);
}

// Once a playback is over the video player turns FFmpeg's level down to quiet, and the log
// follows it.
TEST(VideoLibraryThreadsTest, NothingIsLoggedWhileFFmpegIsQuiet)
{
    PrepareVideoLibrary();
    const TFFmpegLevel level(AV_LOG_QUIET);
    TLogCapture capture;
    std::thread writer([] { av_log(nullptr, AV_LOG_ERROR, "Invalid data found\n"); });
    writer.join();
    TLibraryLog::FlushAll();
    EXPECT_EQ(capture.Count(), 0u);
}

} // namespace

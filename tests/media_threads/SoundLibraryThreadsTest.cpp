// SFML's error stream written by several threads at once, as its streaming threads and the
// player's main thread write it when OpenAL fails for each of their streams: each thread's line
// reaches the log whole, however the threads' pieces interleave, and its repeats are folded at
// the next flush. Run under ThreadSanitizer as well.
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "media/SoundLibrary.h"
#include "platform/LibraryLog.h"
#include "support/LogCapture.h"

namespace {

// Hands numbered turns to the threads of a test, one after the other.
class TWriteTurns
{
public:
    // Waits for the turn, runs the work and hands the next turn on.
    void Take(int turn, const std::function<void()>& work)
    {
        std::unique_lock<std::mutex> held(m_lock);
        m_changed.wait(held, [&] { return m_turn == turn; });
        work();
        ++m_turn;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_turn = 0;
};

std::vector<std::string> LibraryLines(const TLogCapture& capture)
{
    std::vector<std::string> lines;
    for (const TLoggedMessage& message : capture.Messages()) {
        lines.push_back(message.text);
    }
    return lines;
}

TEST(SoundLibraryThreadsTest, LinesThatThreadsWriteAtOnceReachTheLogWhole)
{
    PrepareSoundLibrary();
    TLogCapture capture;
    TWriteTurns turns;
    std::thread source([&] {
        turns.Take(0, [] { sf::err() << "An internal OpenAL call "; });
        turns.Take(3,
                   [] { sf::err() << "failed in SoundSource.cpp(" << 196 << ")." << std::endl; });
    });
    std::thread stream([&] {
        turns.Take(1, [] { sf::err() << "An internal OpenAL call failed in "; });
        turns.Take(4, [] { sf::err() << "SoundStream.cpp(" << 329 << ")." << std::endl; });
    });
    turns.Take(2, [] { sf::err() << "Failed to open sound file "; });
    source.join();
    stream.join();
    sf::err() << "from memory" << std::endl;
    TLibraryLog::FlushAll();
    EXPECT_EQ(LibraryLines(capture),
              (std::vector<std::string>{
                  "Audio library: An internal OpenAL call failed in SoundSource.cpp(196).",
                  "Audio library: An internal OpenAL call failed in SoundStream.cpp(329).",
                  "Audio library: Failed to open sound file from memory"}));
}

TEST(SoundLibraryThreadsTest, RepeatsOfThreadsWritingFreelyAreFoldedWhole)
{
    PrepareSoundLibrary();
    TLogCapture capture;
    constexpr int kThreads = 4;
    constexpr int kBlocks = 250;
    // SFML's report of a failed call, piece by piece as it writes it; the first line names
    // the thread.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kBlocks; ++i) {
                sf::err() << "An internal OpenAL call failed in SoundStream.cpp(" << 300 + t << ")."
                          << "\nExpression:\n   "
                          << "alSourcePlay(m_source)"
                          << "\nError description:\n   "
                          << "AL_INVALID_NAME"
                          << "\n   "
                          << "A bad name (ID) has been specified."
                          << "\n"
                          << std::endl;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    TLibraryLog::FlushAll();
    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t) {
        expected.push_back("Audio library: An internal OpenAL call failed in SoundStream.cpp(" +
                           std::to_string(300 + t) + "). (250 times)");
    }
    for (const char* line : {"Expression:", "   alSourcePlay(m_source)", "Error description:",
                             "   AL_INVALID_NAME", "   A bad name (ID) has been specified."}) {
        expected.push_back("Audio library: " + std::string(line) + " (1000 times)");
    }
    // The threads' first lines come in whatever order the threads began.
    std::vector<std::string> lines = LibraryLines(capture);
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

} // namespace

// SFML's error stream in the player's log, set up as the player sets it up (the log file's
// target chained in front of standard error's, here a recorder in the file's place): a flood
// written by a streaming thread or by the main thread reaches the log folded and bounded at the
// next flush, and a capture keeps its thread's words out.
#include <SFML/System/Err.hpp>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <wx/log.h>

#include "media/SoundLibrary.h"
#include "platform/Log.h"

namespace {

// Records every message into the list; the chain owns it.
class TRecordedSoundLog : public wxLog
{
public:
    explicit TRecordedSoundLog(std::vector<std::string>& lines) : m_lines(lines) {}

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        m_lines.push_back(message.utf8_string());
    }

private:
    std::vector<std::string>& m_lines;
};

// The player's log targets while it lives, the recorder in the log file's place; standard error
// hears nothing.
class TPlayerLogSetUp
{
public:
    explicit TPlayerLogSetUp(std::vector<std::string>& lines)
    {
        PrepareSoundLibrary();
        InitStandardErrorLog(TLogLevel::Warning);
        m_chain = new wxLogChain(new TRecordedSoundLog(lines));
        m_chain->PassMessages(false);
    }
    ~TPlayerLogSetUp()
    {
        // Puts standard error's target back and deletes the recorder.
        delete m_chain;
        wxLog::SetLogLevel(m_level);
    }
    TPlayerLogSetUp(const TPlayerLogSetUp&) = delete;
    TPlayerLogSetUp& operator=(const TPlayerLogSetUp&) = delete;

private:
    const wxLogLevel m_level = wxLog::GetLogLevel();
    wxLogChain* m_chain = nullptr;
};

// What SFML writes for each OpenAL call that fails.
void WriteFailedCall()
{
    sf::err() << "An internal OpenAL call failed in SoundSource.cpp(196)."
              << "\nExpression:\n   alGetSourcei(m_source, AL_SOURCE_STATE, &status)"
              << "\nError description:\n   AL_INVALID_OPERATION\n   The specified operation is "
                 "not allowed in the current state.\n"
              << std::endl;
}

// The flood of a frame in which every stream's calls fail: the player's main thread asks each
// stream for its state, and the streaming threads fail on their own.
void WriteFlood()
{
    for (int i = 0; i < 1000; ++i) {
        WriteFailedCall();
    }
    for (int i = 0; i < 20000; ++i) {
        sf::err() << "Buffer " << i << " was lost" << std::endl;
    }
}

TEST(SoundLibraryTest, FloodOfAnyThreadReachesTheLogFoldedAndBoundedAtTheNextFlush)
{
    for (const bool onMainThread : {false, true}) {
        SCOPED_TRACE(onMainThread ? "main thread" : "streaming thread");
        std::vector<std::string> lines;
        {
            TPlayerLogSetUp setUp(lines);
            if (onMainThread) {
                WriteFlood();
            } else {
                std::thread stream(WriteFlood);
                stream.join();
            }
            EXPECT_TRUE(lines.empty());
            wxLog::FlushActive();
        }
        // Up to 256 distinct lines wait: the six of the failed call, counted, and the first 250
        // of the others; the rest are only counted.
        ASSERT_EQ(lines.size(), 257u);
        EXPECT_EQ(lines[0], "Audio library: An internal OpenAL call failed in "
                            "SoundSource.cpp(196). (1000 times)");
        EXPECT_EQ(lines[5], "Audio library:    The specified operation is not allowed in the "
                            "current state. (1000 times)");
        EXPECT_EQ(lines[6], "Audio library: Buffer 0 was lost");
        EXPECT_EQ(lines[255], "Audio library: Buffer 249 was lost");
        EXPECT_EQ(lines[256], "19750 lines from the audio library were dropped.");
    }
}

TEST(SoundLibraryTest, CaptureKeepsItsThreadsWordsOutOfTheLogOnly)
{
    std::vector<std::string> lines;
    TPlayerLogSetUp setUp(lines);
    const std::string captured = CaptureSoundLibraryMessages([] {
        sf::err() << "Failed to open the audio device" << std::endl;
        std::thread stream([] { sf::err() << "Failed to fill the stream" << std::endl; });
        stream.join();
    });
    EXPECT_EQ(captured, "Failed to open the audio device\n");
    wxLog::FlushActive();
    EXPECT_EQ(lines, std::vector<std::string>{"Audio library: Failed to fill the stream"});
}

} // namespace

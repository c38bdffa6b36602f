// The bounded log of a library's error stream: what any thread writes, the main thread's too,
// waits, folded and bounded, for the main thread's flush, which the player's standard error
// target does at every flush of the log. (Threads writing at once: media_threads.)
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <wx/log.h>

#include "platform/LibraryLog.h"
#include "platform/Log.h"
#include "support/LogCapture.h"

namespace {

void WriteAll(TLibraryLog& log, const std::vector<std::string>& pieces)
{
    for (const std::string& piece : pieces) {
        log.Write(piece.data(), piece.size());
    }
}

// Writes each piece on a thread of its own, one after the other, as a library's threads do.
void WriteOnThread(TLibraryLog& log, const std::vector<std::string>& pieces)
{
    std::thread writer([&] { WriteAll(log, pieces); });
    writer.join();
}

std::vector<std::string> Texts(const TLogCapture& capture)
{
    std::vector<std::string> texts;
    for (const TLoggedMessage& message : capture.Messages()) {
        EXPECT_EQ(message.level, wxLOG_Warning) << message.text;
        texts.push_back(message.text);
    }
    return texts;
}

struct TLibraryLogCase
{
    const char* what;
    size_t capacity;
    std::vector<std::string> pieces;
    std::vector<std::string> logged;
};

// The main thread's lines wait as a library thread's do: a library that fails on every call of a
// frame floods the log from neither.
TEST(LibraryLogTest, AnyThreadsLinesAreFoldedBoundedAndLoggedAtTheFlush)
{
    const std::string block = "An internal OpenAL call failed in SoundSource.cpp(196).\n"
                              "Expression:\n"
                              "   alGetSourcei(m_source, AL_SOURCE_STATE, &status)\n";
    const std::string longLine(TLibraryLog::kMaxLineLength + 5, 'x');
    const TLibraryLogCase cases[] = {
        {"lines split over writes",
         8,
         {"Failed to ", "open\nsec", "ond\n"},
         {"Audio library: Failed to open", "Audio library: second"}},
        {"an unended line waits, empty lines are passed over",
         8,
         {"first\n\n\nlast"},
         {"Audio library: first"}},
        {"a repeated block keeps its order and counts each line",
         8,
         {block, block, block},
         {"Audio library: An internal OpenAL call failed in SoundSource.cpp(196). (3 times)",
          "Audio library: Expression: (3 times)",
          "Audio library:    alGetSourcei(m_source, AL_SOURCE_STATE, &status) (3 times)"}},
        {"beyond the capacity lines are counted as dropped, repeats still folded",
         2,
         {"a\nb\nc\nd\na\ne\n"},
         {"Audio library: a (2 times)", "Audio library: b",
          "3 lines from the audio library were dropped."}},
        {"a line too long is cut",
         8,
         {longLine + "\n"},
         {"Audio library: " + longLine.substr(0, TLibraryLog::kMaxLineLength),
          "Audio library: xxxxx"}},
        {"a line that is not UTF-8 is taken byte by byte",
         8,
         {"caf\xe9\n"},
         {"Audio library: caf\xc3\xa9"}},
    };
    for (const bool onMainThread : {false, true}) {
        for (const TLibraryLogCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (onMainThread ? " (main thread)" : ""));
            TLogCapture capture;
            TLibraryLog log("audio library", c.capacity);
            if (onMainThread) {
                WriteAll(log, c.pieces);
            } else {
                WriteOnThread(log, c.pieces);
            }
            EXPECT_EQ(capture.Count(), 0u);
            log.Flush();
            EXPECT_EQ(Texts(capture), c.logged);
            // What was flushed is gone.
            capture.Clear();
            log.Flush();
            EXPECT_EQ(capture.Count(), 0u);
        }
    }
}

// A recorder in the log file's place: the player chains the file's target in front of the
// standard error target.
class TRecordedLog : public wxLog
{
public:
    explicit TRecordedLog(std::vector<std::string>& lines) : m_lines(lines) {}

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        m_lines.push_back(message.utf8_string());
    }

private:
    std::vector<std::string>& m_lines;
};

TEST(LibraryLogTest, EveryFlushOfThePlayersLogPassesTheWaitingLinesOn)
{
    const wxLogLevel level = wxLog::GetLogLevel();
    InitStandardErrorLog(TLogLevel::Warning);
    std::vector<std::string> lines;
    {
        // The chain deletes the recorder and puts the standard error target back.
        wxLogChain chain(new TRecordedLog(lines));
        chain.PassMessages(false);
        TLibraryLog first("audio library");
        TLibraryLog second("video library");
        WriteOnThread(first, {"no device\n"});
        WriteOnThread(second, {"no decoder\n"});
        EXPECT_TRUE(lines.empty());
        wxLog::FlushActive();
    }
    wxLog::SetLogLevel(level);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Audio library: no device", "Video library: no decoder"}));
}

} // namespace

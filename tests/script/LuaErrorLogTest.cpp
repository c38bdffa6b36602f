// The log of repeated script failures on a test clock: a failure that repeats in every frame is
// logged once and then counted, with the count written once a window while it goes on and once
// after it stopped; a source quiet for a whole window begins anew; messages that keep changing
// are logged a few per window; messages that differ only in their numbers are the same.
#include <gtest/gtest.h>
#include <string>

#include "script/LuaErrorLog.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

TEST(LuaErrorLogHashTest, MessagesThatDifferOnlyInTheirNumbersAreTheSame)
{
    struct TCase
    {
        const char* first;
        const char* second;
        bool same;
    };
    const TCase cases[] = {
        {"attempt to compare table: 0x55d0c8a0 with nil",
         "attempt to compare table: 0x7f12 with nil", true},
        {"[string \"h()\"]:12: boom", "[string \"h()\"]:3456: boom", true},
        {"frame 1.5 of 10", "frame 22.75 of 3", true},
        {"not enough memory", "not enough memory", true},
        {"boom", "bang", false},
        {"index 12a", "index 12b", false},
        {"no 0x here", "no 7x here", true},
        {"boom", "boom\nstack traceback:", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(HashLuaErrorMessage(c.first) == HashLuaErrorMessage(c.second), c.same)
            << c.first << " / " << c.second;
    }
}

class LuaErrorLogTest : public testing::Test
{
protected:
    static constexpr const char* kHandler = "The event handler 'onFrame'";

    // One failure of the handler as an entry reports it, logged in full when the log admits it.
    void Fail(const wxString& message)
    {
        if (m_log.Admit(kHandler, message, wxLOG_Error)) {
            wxLogError("failed to execute event handler 'onFrame': %s", message);
        }
    }

    TManualClock m_clock;
    TLogCapture m_capture;
    TLuaErrorLog m_log;
};

TEST_F(LuaErrorLogTest, AFailureInEveryFrameIsLoggedOnceAndCountedEveryWindow)
{
    // A minute at 50 frames a second, the log asked after every frame as the entries ask it.
    for (int frame = 0; frame < 3000; ++frame) {
        Fail("not enough memory");
        m_clock.Advance(20);
        m_log.WriteDueSummaries();
    }
    std::vector<std::string> expected = {
        "failed to execute event handler 'onFrame': not enough memory",
        "The event handler 'onFrame' failed 499 more times in the last 10 s (not shown).",
    };
    for (int window = 0; window < 5; ++window) {
        expected.push_back(
            "The event handler 'onFrame' failed 500 more times in the last 10 s (not shown).");
    }
    std::vector<std::string> logged;
    for (const TLoggedMessage& message : m_capture.Messages()) {
        EXPECT_EQ(message.level, wxLOG_Error);
        logged.push_back(message.text);
    }
    EXPECT_EQ(logged, expected);

    // Quiet for a whole window, the handler is forgotten: its next failure is logged in full.
    m_clock.Advance(10000);
    m_log.WriteDueSummaries();
    m_capture.Clear();
    Fail("not enough memory");
    ASSERT_EQ(m_capture.Count(), 1u);
    EXPECT_EQ(m_capture.Messages()[0].text,
              "failed to execute event handler 'onFrame': not enough memory");
}

// A handler that fails in every other frame logs one line while it goes on, and its count once
// the window has passed after it stopped.
TEST_F(LuaErrorLogTest, AnIntermittentFailureIsCountedAndItsCountFollowsOnceItStops)
{
    for (int frame = 0; frame < 250; ++frame) {
        if (frame % 2 == 0) {
            Fail("attempt to index a nil value");
        }
        m_clock.Advance(20);
        m_log.WriteDueSummaries();
    }
    EXPECT_EQ(m_capture.Count(), 1u);
    // The failures stopped at 5 s; the count follows at 10 s, and nothing after it.
    for (int frame = 0; frame < 500; ++frame) {
        m_clock.Advance(20);
        m_log.WriteDueSummaries();
    }
    ASSERT_EQ(m_capture.Count(), 2u);
    EXPECT_EQ(m_capture.Messages()[1].text,
              "The event handler 'onFrame' failed 124 more times in the last 10 s (not shown).");
    m_log.Flush();
    EXPECT_EQ(m_capture.Count(), 2u);
}

TEST_F(LuaErrorLogTest, MessagesThatKeepChangingAreLoggedAFewPerWindow)
{
    for (char name = 'a'; name <= 't'; ++name) {
        Fail(std::string("attempt to call field '") + name + "'");
        m_clock.Advance(100);
    }
    ASSERT_EQ(m_capture.Count(), static_cast<size_t>(TLuaErrorLog::kNewMessagesPerWindow));
    EXPECT_EQ(m_capture.Messages()[3].text,
              "failed to execute event handler 'onFrame': attempt to call field 'd'");

    // The next window writes the count and takes new messages again; one of the first four is
    // still known.
    m_clock.Advance(10000);
    Fail("attempt to call field 'a'");
    Fail("attempt to call field 'u'");
    ASSERT_EQ(m_capture.Count(), 6u);
    EXPECT_EQ(m_capture.Messages()[4].text,
              "The event handler 'onFrame' failed 16 more times in the last 12 s (not shown).");
    EXPECT_EQ(m_capture.Messages()[5].text,
              "failed to execute event handler 'onFrame': attempt to call field 'u'");
}

TEST_F(LuaErrorLogTest, FlushWritesTheOpenCountsAtTheirLevelsAndForgetsEverything)
{
    const wxString content = "local a = 1\nlocal b = 2\nreturn a + b + c";
    for (int call = 0; call < 3; ++call) {
        Fail("boom");
        m_log.Admit(content, "attempt to perform arithmetic on global 'c'", wxLOG_Warning,
                    "The string run by the engine \"local a = 1...\"");
    }
    EXPECT_TRUE(m_log.AdmitEndingStop(kHandler));
    EXPECT_FALSE(m_log.AdmitEndingStop(kHandler));
    m_capture.Clear();
    m_log.Flush();
    ASSERT_EQ(m_capture.Count(), 2u);
    // The sources in the order of their keys; the string's count has its own name and level.
    EXPECT_EQ(m_capture.Messages()[0].level, wxLOG_Error);
    EXPECT_EQ(m_capture.Messages()[0].text,
              "The event handler 'onFrame' failed 2 more times in the last 1 s (not shown).");
    EXPECT_EQ(m_capture.Messages()[1].level, wxLOG_Warning);
    EXPECT_EQ(m_capture.Messages()[1].text, "The string run by the engine \"local a = 1...\" "
                                            "failed 2 more times in the last 1 s (not shown).");

    m_capture.Clear();
    m_log.Flush();
    EXPECT_EQ(m_capture.Count(), 0u);
    Fail("boom");
    EXPECT_EQ(m_capture.Count(), 1u);
    EXPECT_TRUE(m_log.AdmitEndingStop(kHandler));
}

} // namespace

// The video player's pure rules: the text of ASS subtitle events in both forms, the choice of
// streams by language over the ISO 639-2 table, and how far the next picture is put off to keep
// the video with the master clock.
#include <gtest/gtest.h>
#include <string>

#include "media/VideoLanguage.h"
#include "media/VideoPlayback.h"
#include "media/VideoSubtitleText.h"

namespace {

TEST(VideoTextTest, DialogueTextDropsBlocksAndTurnsEscapesIntoLines)
{
    struct TCase
    {
        const char* ass;
        bool extracted;
        const char* text;
    };
    const TCase cases[] = {
        // Today's decoders: one event without the prefix, text after the eighth comma.
        {"0,0,Default,,0,0,0,,{\\i1}Hello\\Nworld", true, "Hello\nworld"},
        {"0,0,Default,,0,0,0,,Hallo\\nWelt\r\n", true, "Hallo\nWelt"},
        // Complete lines: nine commas after "Dialogue:", commas in the text kept.
        {"Dialogue: 0,0:00:00.50,0:00:02.50,Default,,0,0,0,,{\\pos(1,2)}Hello\\Nworld", true,
         "Hello\nworld"},
        {"Dialogue: 0,a,b,c,d,e,f,g,,One, two\nDialogue: 0,a,b,c,d,e,f,g,,Three\r\n", true,
         "One, two\nThree"},
        // Nested blocks, the hard space, other escapes and trailing line breaks.
        {"0,0,S,,0,0,0,,a{b{c}d}e\\hf\\xg\\N\\N", true, "ae fg"},
        {"0,0,S,,0,0,0,,{unclosed text", true, ""},
        {"0,0,S,,0,0,0,,closing} kept", true, "closing} kept"},
        {"0,0,S,,0,0,0,,ends in a backslash\\", true, "ends in a backslash"},
        {"0,0,S,,0,0,0,,", true, ""},
        {"0,0,S,,0,0,0,,Grüße", true, "Grüße"},
        // Too few commas: nothing of the subtitle is shown.
        {"0,0,Default,Hello", false, ""},
        {"Dialogue: 0,a,b,c,d,e,f,g,,Fine\nDialogue: 0,a,b,Short", false, ""},
        // The commas must lie on the event's own line.
        {"Dialogue: 0,a,b\n,c,d,e,f,g,,h,i", false, ""},
        {"", false, ""},
    };
    for (const TCase& c : cases) {
        std::string text = "old";
        EXPECT_EQ(ExtractAssDialogueText(c.ass, text), c.extracted) << c.ass;
        EXPECT_EQ(text, c.text) << c.ass;
    }
}

TEST(VideoTextTest, LanguagesMatchByNameOverTheCodeTable)
{
    struct TCase
    {
        const char* tag;
        const char* wanted;
        bool same;
    };
    const TCase cases[] = {
        {"ger", "de", true},
        {"ger", "deu", true},
        {"ger", "ger", true},
        {"ger", "German", true},
        {"deu", "de", true},
        {"eng", "en", true},
        {"eng", "English", true},
        {"fre", "fra", true},
        // Exact comparison: neither case nor a part of a name counts.
        {"ger", "german", false},
        {"ger", "Ger", false},
        {"ger", "eng", false},
        {"gsw", "German", false},
        // Tags and wishes outside the table are compared as they are.
        {"klingonish", "klingonish", true},
        {"xx", "yy", false},
        {"", "", true},
        {"", "ger", false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsSameLanguage(c.tag, c.wanted), c.same) << c.tag << " / " << c.wanted;
    }
    EXPECT_EQ(FindLanguageName("de"), "German");
    EXPECT_EQ(FindLanguageName("tib"), "Tibetan");
    EXPECT_EQ(FindLanguageName(""), "");
    // The table of Debian's iso-codes holds every language of the standard.
    EXPECT_GE(GetLanguageCount(), 485u);
}

TEST(VideoTextTest, TargetDelayFollowsTheMasterClockWithinTenSeconds)
{
    struct TCase
    {
        double delay;
        double difference;
        double expected;
    };
    const TCase cases[] = {
        // In step: the frame's own duration.
        {0.1, 0.0, 0.1},
        {0.1, 0.09, 0.1},
        {0.1, -0.09, 0.1},
        // Ahead of the master by the threshold or more: twice as long; behind: at once.
        {0.1, 0.1, 0.2},
        {0.1, 5.0, 0.2},
        {0.1, -0.1, 0.0},
        {0.1, -9.9, 0.0},
        // The threshold is at least 10 ms, even for very short frames.
        {0.004, 0.008, 0.004},
        {0.004, 0.01, 0.008},
        {0.004, -0.01, 0.0},
        {0.0, 0.5, 0.0},
        // Clocks 10 s or more apart, or unknown, are not followed.
        {0.1, 10.0, 0.1},
        {0.1, -10.0, 0.1},
        {0.1, NAN, 0.1},
    };
    for (const TCase& c : cases) {
        EXPECT_DOUBLE_EQ(ComputeTargetDelay(c.delay, c.difference), c.expected)
            << c.delay << " " << c.difference;
    }
}

} // namespace

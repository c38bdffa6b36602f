#include <gtest/gtest.h>

#include "SchemaProject.h"
#include "data/TableIds.h"
#include "data/ValueTags.h"
#include "support/LogCapture.h"

namespace {

class ValueTagsTest : public TSchemaProjectTest
{
protected:
    ValueTagsTest()
    {
        NewValue("Gold", 12, "twelve");
        NewValue("Name", 0, "Bob");
        NewValue("Greeting", 0, "Hello <vs=Name>");
        NewValue("Format", 0, "%s%d");
    }

    void NewValue(const wxString& name, int32_t integer, const wxString& string)
    {
        TOrvaneObject value = NewNamed(eValues, name);
        value.SetInt(328, integer, kWriteSilently);
        value.SetString(632, string, kWriteSilently);
    }

    // The text after the replacement; m_replaced tells whether it succeeded.
    wxString Replace(wxString text)
    {
        m_replaced = ReplaceValueTags(text, *m_project);
        return text;
    }

    bool m_replaced = false;
};

TEST_F(ValueTagsTest, ReplacesEveryForm)
{
    struct TCase
    {
        const char* text;
        const char* expected;
    };
    const TCase cases[] = {
        {"You have <v=Gold> coins", "You have 12 coins"},
        {"<vi=Gold>", "12"},
        {"<vs=Gold>", "twelve"},
        {"<v=Gold>/<vi=Gold>/<vs=Name>", "12/12/Bob"},
        {"<vs=Format>", "%s%d"},
        // Names are exact: no trimming, case counts.
        {"<v=Nobody>!", "'?'!"},
        {"<v=gold>", "'?'"},
        {"<v= Gold>", "'?'"},
        {"<v=>x", "'?'x"},
        {"<vs=>.", "'?'."},
        // A string value's own tags are expanded too.
        {"<vs=Greeting>!", "Hello Bob!"},
        {"no tags", "no tags"},
        {"", ""},
    };
    for (const TCase& tag : cases) {
        EXPECT_EQ(Replace(wxString::FromUTF8(tag.text)), wxString::FromUTF8(tag.expected))
            << tag.text;
        EXPECT_TRUE(m_replaced) << tag.text;
    }
}

TEST_F(ValueTagsTest, MalformedTagEndsTheReplacement)
{
    const char* const unchanged[] = {
        "a <vx=Gold> <v=Gold>", // neither "=", "i" nor "s"
        "<vi:Gold> <v=Gold>",   // "i" without "="
        "<v=Gold",              // no closing ">"
        "<vi=>",                // too short for a letter tag
        "<value> <v=Gold>",
    };
    for (const char* text : unchanged) {
        EXPECT_EQ(Replace(text), text);
        EXPECT_FALSE(m_replaced) << text;
    }
    // Tags before the malformed one are replaced; it and the rest stay.
    EXPECT_EQ(Replace("<v=Gold> <vq=Gold> <v=Gold>"), "12 <vq=Gold> <v=Gold>");
    EXPECT_FALSE(m_replaced);
    EXPECT_EQ(Replace("<v=Gold> and <v=Gold"), "12 and <v=Gold");
    EXPECT_FALSE(m_replaced);
}

TEST_F(ValueTagsTest, SelfReferenceStopsAtTheCapWithOneWarning)
{
    NewValue("Loop", 0, "<vs=Loop>");
    NewValue("Grow", 0, "x<vs=Grow>");
    {
        TLogCapture log;
        EXPECT_EQ(Replace("<vs=Loop>"), "<vs=Loop>");
        // The limit is no malformed tag: the text shows as far as it was expanded.
        EXPECT_TRUE(m_replaced);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    TLogCapture log;
    const wxString grown = Replace("<vs=Grow>");
    EXPECT_EQ(grown, wxString('x', kMaxValueTagReplacements) + "<vs=Grow>");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "after 100 replacements"));
}

TEST_F(ValueTagsTest, CapCountsReplacementsExactly)
{
    wxString tags;
    wxString numbers;
    for (int i = 0; i < kMaxValueTagReplacements; ++i) {
        tags += "<v=Gold>";
        numbers += "12";
    }
    TLogCapture log;
    EXPECT_EQ(Replace(tags), numbers);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(Replace(tags + "<v=Gold>"), numbers + "<v=Gold>");
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(ValueTagsTest, GrowingTextStopsPastTheSizeLimit)
{
    NewValue("Big", 0, wxString('a', 30000) + "<vs=Big>");
    TLogCapture log;
    const wxString text = Replace("<vs=Big>");
    // Three expansions take the text past 64 Ki characters; the fourth is not made.
    EXPECT_EQ(text, wxString('a', 90000) + "<vs=Big>");
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST(ValueTagsFormatTest, FormatIntToString)
{
    EXPECT_EQ(FormatIntToString(0), "0");
    EXPECT_EQ(FormatIntToString(-42), "-42");
    EXPECT_EQ(FormatIntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(FormatIntToString(INT32_MAX), "2147483647");
}

} // namespace

#include <gtest/gtest.h>

#include <string>
#include <wx/log.h>

#include "storage/XMLAttributeValue.h"
#include "support/LogCapture.h"

namespace {

// Builds a text from code points, so that tests can hold characters no literal can.
wxString FromCodePoints(std::initializer_list<wxUniChar::value_type> codePoints)
{
    wxString text;
    for (const wxUniChar::value_type c : codePoints) {
        text += wxUniChar(c);
    }
    return text;
}

std::string Escaped(const wxString& text)
{
    return EscapeXMLText(text).utf8_string();
}

// What an XML parser makes of an escaped attribute value (only the references the escaping
// produces are known).
wxString Unescaped(const wxString& text)
{
    wxString result = text;
    result.Replace("&lt;", "<");
    result.Replace("&gt;", ">");
    result.Replace("&quot;", "\"");
    result.Replace("&apos;", "'");
    result.Replace("&#10;", "\n");
    result.Replace("&#13;", "\r");
    result.Replace("&#9;", "\t");
    result.Replace("&amp;", "&");
    return result;
}

} // namespace

TEST(XMLEscapeTest, MarkupAndLineBreaksBecomeReferences)
{
    const struct
    {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
        {"it's > it", "it&apos;s &gt; it"},
        // An ampersand is escaped once; the references it starts are not escaped again.
        {"&lt;&amp;", "&amp;lt;&amp;amp;"},
        {"first line\nsecond\r\n\tindented", "first line&#10;second&#13;&#10;&#9;indented"},
        {"", ""},
    };
    TLogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(Escaped(wxString::FromUTF8(c.text)), c.escaped) << c.text;
    }
    EXPECT_EQ(log.Count(), 0u);
}

TEST(XMLEscapeTest, EveryCharacterXMLCanHoldReadsBackUnchanged)
{
    wxString text = wxString::FromUTF8("Grüße, 😀 \u00A0\u0085\u007F\uFFFD\uE000\U0010FFFF");
    for (wxUniChar::value_type c = 0x09; c < 0x7F; ++c) {
        if (c == 0x09 || c == 0x0A || c == 0x0D || c >= 0x20) {
            text += wxUniChar(c);
        }
    }
    TLogCapture log;
    const wxString escaped = EscapeXMLText(text);
    // No character that ends an attribute value or that a parser would normalise stays raw.
    for (const char raw : {'<', '>', '"', '\'', '\n', '\r', '\t'}) {
        EXPECT_EQ(escaped.Find(raw), wxNOT_FOUND) << static_cast<int>(raw);
    }
    EXPECT_EQ(Unescaped(escaped), text);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(XMLEscapeTest, CharactersXMLCannotHoldBecomeReplacementCharacterWithOneWarning)
{
    const struct
    {
        wxString text;
        wxString escaped;
        const char* warning;
    } cases[] = {
        {FromCodePoints({'a', 0x01, 'b', 0x1F, 0x0B}),
         FromCodePoints({'a', 0xFFFD, 'b', 0xFFFD, 0xFFFD}),
         "Writing a text as XML replaced 3 characters that XML cannot hold with U+FFFD."},
        {FromCodePoints({0x00, '&'}), FromCodePoints({0xFFFD, '&', 'a', 'm', 'p', ';'}),
         "Writing a text as XML replaced 1 characters that XML cannot hold with U+FFFD."},
        {FromCodePoints({0xFFFE, 0xFFFF, 'x'}), FromCodePoints({0xFFFD, 0xFFFD, 'x'}),
         "Writing a text as XML replaced 2 characters that XML cannot hold with U+FFFD."},
    };
    for (const auto& c : cases) {
        TLogCapture log;
        EXPECT_EQ(EscapeXMLText(c.text), c.escaped);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(wxLOG_Warning, c.warning)) << log.Messages()[0].text;
    }
}

TEST(XMLEscapeTest, LoneSurrogatesAndCodePointsBeyondUnicodeAreReplaced)
{
    if (sizeof(wchar_t) != 4) {
        GTEST_SKIP() << "Strings hold UTF-16 here, where surrogates pair up.";
    }
    TLogCapture log;
    const wxString text = FromCodePoints({0xD800, 'a', 0xDFFF, 0xD83D, 0xDE00, 0x110000});
    EXPECT_EQ(EscapeXMLText(text), FromCodePoints({0xFFFD, 'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
    // The result converts to UTF-8, so the document is not cut short where it is stored.
    EXPECT_EQ(Escaped(text), "\xEF\xBF\xBD"
                             "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(log.Count(), 2u); // one warning per escaped text
}

TEST(XMLEscapeTest, EveryKindOfCharacterIsFoundAtEveryPlaceInALongRun)
{
    // Plain runs are checked several characters at a time; a character that needs escaping or
    // encoding must be found wherever it sits in such a run, also at its very start and end.
    const struct
    {
        wxUniChar::value_type c;
        std::string escaped;
    } cases[] = {
        {'&', "&amp;"},
        {'<', "&lt;"},
        {'>', "&gt;"},
        {'"', "&quot;"},
        {'\'', "&apos;"},
        {'\n', "&#10;"},
        {'\t', "&#9;"},
        {0x1F, "\xEF\xBF\xBD"},
        {0x7F, "\x7F"},
        {0xE9, "\xC3\xA9"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        // Beyond every code point; as a signed wchar_t it is negative.
        {0x80000000u, "\xEF\xBF\xBD"},
    };
    const std::string plain = "abcdefghijklmnopqrstu";
    for (const auto& c : cases) {
        for (size_t at = 0; at < plain.size(); ++at) {
            wxString text = wxString::FromAscii(plain.c_str());
            text[at] = wxUniChar(c.c);
            std::string expected = plain;
            expected.replace(at, 1, c.escaped);
            TLogCapture log;
            EXPECT_EQ(Escaped(text), expected) << std::hex << c.c << " at " << std::dec << at;
        }
    }
}

// The arguments' and the environment's bytes read as UTF-8 whatever the locale: the decoder's
// valid and invalid sequences, and the directory variables with the values that are passed over
// with a warning, once while the variable keeps the value.
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <wx/string.h>

#include "platform/Environment.h"
#include "platform/ScopedEnvironment.h"
#include "support/LogCapture.h"

namespace {

TEST(EnvironmentTest, BytesAreDecodedAsUtf8AndEachByteThatDoesNotFitIsReplaced)
{
    struct TCase
    {
        const char* bytes;
        bool valid;
        std::u32string expected;
    };
    const TCase cases[] = {
        {"", true, U""},
        {"/home/ann", true, U"/home/ann"},
        {"Daten \xc3\xa4\xc3\xb6", true, U"Daten \u00e4\u00f6"},
        {"\xe6\xb8\xb8\xe6\x88\x8f", true, U"\u6e38\u620f"},
        {"\xf0\x9f\x8e\xae", true, U"\U0001F3AE"},
        {"\xf4\x8f\xbf\xbf", true, U"\U0010FFFF"},
        // Latin-1, as a locale of that character set would give it.
        {"Daten \xe4", false, U"Daten \uFFFD"},
        {"\xe4x", false, U"\uFFFDx"},
        // A lone continuation byte and a sequence cut short by the end.
        {"a\x80z", false, U"a\uFFFDz"},
        {"a\xe6\xb8", false, U"a\uFFFD\uFFFD"},
        // Overlong forms of "/" and of NUL.
        {"\xc0\xaf", false, U"\uFFFD\uFFFD"},
        {"\xe0\x80\x80", false, U"\uFFFD\uFFFD\uFFFD"},
        // A UTF-16 surrogate and a code point beyond Unicode.
        {"\xed\xa0\x80", false, U"\uFFFD\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xff", false, U"\uFFFD"},
    };
    for (const TCase& c : cases) {
        wxString text = "left over";
        EXPECT_EQ(DecodeUtf8(c.bytes, text), c.valid) << c.bytes;
        const std::wstring wide = text.ToStdWstring();
        EXPECT_EQ(std::u32string(wide.begin(), wide.end()), c.expected) << c.bytes;
    }
}

TEST(EnvironmentTest, DirectoryVariableIsAnAbsoluteUtf8PathOrAWarning)
{
    struct TCase
    {
        std::optional<std::string> value;
        const char* expected;
        const char* warning;
    };
    const TCase cases[] = {
        {"/data/ann", "/data/ann", nullptr},
        {"/data/ann//", "/data/ann", nullptr},
        {"/", "/", nullptr},
        {"/Daten \xc3\xa4\xc3\xb6 \xe6\xb8\xb8\xe6\x88\x8f/",
         "/Daten \xc3\xa4\xc3\xb6 \xe6\xb8\xb8\xe6\x88\x8f", nullptr},
        {"", "", nullptr},
        {std::nullopt, "", nullptr},
        {"data/ann", "",
         "The environment variable ORV_TEST_DIRECTORY ('data/ann') is not an absolute path and "
         "is ignored."},
        {"/Daten \xe4", "",
         "The environment variable ORV_TEST_DIRECTORY ('/Daten \xef\xbf\xbd') is not valid UTF-8 "
         "and is ignored."},
    };
    for (const TCase& c : cases) {
        TScopedEnvironment variable("ORV_TEST_DIRECTORY", c.value);
        TLogCapture log;
        EXPECT_EQ(ReadEnvironmentDirectory("ORV_TEST_DIRECTORY").utf8_string(), c.expected)
            << c.value.value_or("(unset)");
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(wxLOG_Warning, c.warning)) << c.value.value_or("(unset)");
        } else {
            EXPECT_EQ(log.Count(), 0u) << c.value.value_or("(unset)");
        }
    }
}

// The player reads some variables more than once in a start; a value that cannot be used is
// warned about when it is first read, and again only once the variable changed in between.
TEST(EnvironmentTest, AValueThatCannotBeUsedIsWarnedAboutOnceWhileTheVariableKeepsIt)
{
    struct TStep
    {
        std::optional<std::string> value;
        bool warned;
    };
    // The last step forgets the value, so that the test may run again in the same process.
    const TStep steps[] = {
        {"data/ann", true},    {"data/ann", false},    {"data/bob", true},    {"data/ann", true},
        {"/data/ann", false},  {"data/ann", true},     {std::nullopt, false}, {"data/ann", true},
        {"/Daten \xe4", true}, {"/Daten \xe4", false}, {"", false},
    };
    for (const TStep& step : steps) {
        TScopedEnvironment variable("ORV_TEST_READ_AGAIN", step.value);
        TLogCapture log;
        EXPECT_EQ(ReadEnvironmentDirectory("ORV_TEST_READ_AGAIN").empty(),
                  step.value != "/data/ann")
            << step.value.value_or("(unset)");
        EXPECT_EQ(log.Count(), step.warned ? 1u : 0u) << step.value.value_or("(unset)");
    }
}

} // namespace

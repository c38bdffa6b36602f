/*
 * Checks how names become path components, how the user's data directory is chosen, how
 * directories are made and where the running program lies. The data directory comes from
 * XDG_DATA_HOME, then from HOME, then from the user's password entry, and the company and game
 * names are added below it. The tests set these variables themselves, so the results do not depend
 * on who runs them. The log is captured afresh for each case of the loops that check warnings, so
 * a message cannot satisfy a later case.
 */
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/string.h>

#include "platform/ExecutablePath.h"
#include "platform/ScopedEnvironment.h"
#include "platform/UserDirectory.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// A slash or a NUL becomes an underscore, one for one, so "../../etc" with its two slashes gives
// ".._.._etc". Dots are replaced when the whole name is "." or "..", which would name a directory
// already there; "..." and ".hidden" are ordinary names and stay.
TEST(UserDirectoryTest, NamesBecomeOneHarmlessPathComponent)
{
    struct TCase
    {
        const char* name;
        const char* expected;
    };
    const TCase cases[] = {
        {"Acme Games", "Acme Games"},
        {"AC/DC", "AC_DC"},
        {"/", "_"},
        {"../../etc", ".._.._etc"},
        {".", "_"},
        {"..", "_"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"", ""},
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CleanPathComponent(wxString::FromUTF8(c.name)).utf8_string(), c.expected)
            << c.name;
    }
    // The explicit length 3 carries the NUL into the string; without it the text would end after
    // "a".
    EXPECT_EQ(CleanPathComponent(wxString("a\0b", 3)), "a_b");
}

TEST(UserDirectoryTest, DataDirectoryFromXdgDataHomeOnlyWhenAbsolute)
{
    // Fixes the fallback, so a passed-over value must lead to /home/ann/.local/share.
    TScopedEnvironment home("HOME", "/home/ann");
    struct TCase
    {
        // nullopt stands for an unset variable, which is a different case from one set to the
        // empty string.
        std::optional<std::string> dataHome;
        const char* expected;
    };
    const TCase cases[] = {
        {"/data/ann", "/data/ann"},
        {"/data/ann/", "/data/ann"},
        // Read as UTF-8 whatever the locale.
        {"/Daten \xc3\xa4\xc3\xb6 \xe6\xb8\xb8/", "/Daten \xc3\xa4\xc3\xb6 \xe6\xb8\xb8"},
        // Not UTF-8 (Latin-1), which is warned about like a relative one.
        {"/Daten \xe4", "/home/ann/.local/share"},
        {"data/ann", "/home/ann/.local/share"},
        {"", "/home/ann/.local/share"},
        {std::nullopt, "/home/ann/.local/share"},
    };
    for (const TCase& c : cases) {
        TScopedEnvironment dataHome("XDG_DATA_HOME", c.dataHome);
        TLogCapture log;
        // An absolute value loses its trailing slash, so callers can append "/" and a name without
        // doubling it.
        EXPECT_EQ(GetLocalAppDataDirectory().utf8_string(), c.expected)
            << c.dataHome.value_or("(unset)");
        // A value that is passed over is warned about, with where the files go instead.
        const bool passedOver =
            c.dataHome.value_or("") != "" && std::string(c.expected) == "/home/ann/.local/share";
        // The check works both ways: "data/ann" must warn, while an empty or unset variable falls
        // back silently because the user asked for nothing.
        EXPECT_EQ(log.ContainsPart(wxLOG_Warning,
                                   "The user's files go below '/home/ann/.local/share' instead."),
                  passedOver)
            << c.dataHome.value_or("(unset)");
    }
}

TEST(UserDirectoryTest, WithoutXdgDataHomeTheDataGoUnderHomeElseTheHomeOfTheUsersEntry)
{
    TScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
    // getpwuid returns storage that a later call may overwrite, so the path is copied into
    // entryData before the tested code runs.
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string entryData = std::string(entry->pw_dir) + "/.local/share";
    struct TCase
    {
        std::optional<std::string> home;
        std::string expected;
        bool warned;
    };
    // A HOME of "/" must give "/.local/share" with one slash. An unset or empty HOME leads to the
    // password entry without a word, while the relative "ann" and the Latin-1 bytes lead there
    // with a warning.
    const TCase cases[] = {
        {"/home/ann", "/home/ann/.local/share", false},
        {"/home/ann/", "/home/ann/.local/share", false},
        {"/", "/.local/share", false},
        {"/home/\xc3\xa4\xc3\xb6 \xe6\xb8\xb8", "/home/\xc3\xa4\xc3\xb6 \xe6\xb8\xb8/.local/share",
         false},
        {std::nullopt, entryData, false},
        {"", entryData, false},
        {"ann", entryData, true},
        {"/home/\xe4", entryData, true},
    };
    for (const TCase& c : cases) {
        TScopedEnvironment home("HOME", c.home);
        TLogCapture log;
        EXPECT_EQ(GetLocalAppDataDirectory().utf8_string(), c.expected)
            << c.home.value_or("(unset)");
        EXPECT_EQ(log.ContainsPart(wxLOG_Warning, "The environment variable HOME ("), c.warned)
            << c.home.value_or("(unset)");
        // The warning says where the files go instead.
        EXPECT_EQ(log.ContainsPart(wxLOG_Warning,
                                   "The user's files go below '" + entryData + "' instead."),
                  c.warned)
            << c.home.value_or("(unset)");
    }
}

TEST(UserDirectoryTest, UserDirectoryIsCompanyThenGameWithTheirNamesCleaned)
{
    TScopedEnvironment dataHome("XDG_DATA_HOME", "/data");
    struct TCase
    {
        const char* company;
        const char* game;
        const char* expected;
    };
    // An empty company drops its level instead of leaving "//". Cleaning is done per name, so the
    // slash in "../Quest" cannot climb out of /data/_/.
    const TCase cases[] = {
        {"Acme", "Quest", "/data/Acme/Quest/"},
        {"", "Quest", "/data/Quest/"},
        {"..", "../Quest", "/data/_/.._Quest/"},
        {"A/B", ".", "/data/A_B/_/"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(GetUserDirectoryPath(c.company, c.game).utf8_string(), c.expected)
            << c.company << " " << c.game;
    }
}

TEST(UserDirectoryTest, MissingDirectoriesAreMadeWithTheUmaskApplied)
{
    TScratchDirectory scratch;
    // The umask belongs to the whole process. It is fixed here so that 0777 without 022 gives 0755
    // on any machine, and it is put back before the first ASSERT could leave the test.
    const mode_t oldMask = ::umask(022);
    const std::string nested = scratch.File("Acme/Quest/");
    EXPECT_TRUE(CreateDirectoryWithParents(wxString::FromUTF8(nested)));
    EXPECT_TRUE(CreateDirectoryWithParents(wxString::FromUTF8(nested))); // already there
    ::umask(oldMask);

    struct stat info = {};
    ASSERT_EQ(::stat(scratch.File("Acme/Quest").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // The parent was made by the same call and must have the same mode as the last level.
    ASSERT_EQ(::stat(scratch.File("Acme").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST(UserDirectoryTest, FileInTheWayIsAWarningNotADirectory)
{
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("Acme"), {1});
    // The file blocks the path once as its last component and once as a parent.
    for (const std::string& path : {scratch.File("Acme"), scratch.File("Acme/Quest/")}) {
        TLogCapture log;
        EXPECT_FALSE(CreateDirectoryWithParents(wxString::FromUTF8(path))) << path;
        EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "Could not create the directory '" + path))
            << path;
    }
}

TEST(ExecutablePathTest, DirectoryOfTheRunningProgram)
{
    const std::string directory = GetExecutableDirectory().utf8_string();
    // An ASSERT, because front() and back() need a string that is not empty.
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.front(), '/');
    EXPECT_EQ(directory.back(), '/');
    // The directory is right if this test's own program, test_platform, is found in it as an
    // executable.
    EXPECT_EQ(::access((directory + "test_platform").c_str(), X_OK), 0) << directory;
}

} // namespace

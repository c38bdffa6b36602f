/*
 * Checks how "config.ini" is turned into start-up settings: which keys, values and encodings are
 * taken, what is logged for the rest, and which settings a caller can hold back. The tests of the
 * reader write the file into a fresh scratch directory, read it through one of the two forms of
 * ReadConfigFile and compare the outcome with the defaults or with prepared settings. One form
 * takes a pointer for each setting, where null leaves that setting out; the other takes the whole
 * structure with the command line's marks and also reads the script memory limit. The returned
 * flag says that some line was not understood, not that reading succeeded, so a missing file gives
 * false as well. The last test covers the parsing of window sizes on its own.
 */
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "main/ConfigFile.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Puts the settings on one line so that a failed comparison shows which value differs; compression
// switched on with high quality reads "comp=1/2". The script memory limit and the switches for
// sounds and videos are not in it, so equal texts do not prove equal settings.
std::string Describe(const TStartupSettings& s)
{
    return "file=" + s.gameFileName.utf8_string() + " full=" + std::to_string(s.fullScreen) +
           " intro=" + std::to_string(s.intro) + " res=" + std::to_string(s.resolutionMode) + ":" +
           std::to_string(s.windowSize.width) + "x" + std::to_string(s.windowSize.height) +
           " wide=" + std::to_string(s.textureForWideScreen) +
           " comp=" + std::to_string(s.textureCompression) + "/" +
           std::to_string(s.compressionQuality) + " colour=" + std::to_string(s.colourReduction) +
           " log=" + std::to_string(s.logLevel) + " save=" + std::to_string(s.savegameNumber) +
           " lang=" + s.language.utf8_string() + " vol=" + std::to_string(s.musicVolume) + "," +
           std::to_string(s.soundVolume) + "," + std::to_string(s.speechVolume) + "," +
           std::to_string(s.movieVolume) + "," + std::to_string(s.globalVolume);
}

// Reads with a pointer for every setting.
bool ReadAll(const std::string& directory, TStartupSettings& s)
{
    // The pointers are matched by position alone, so two neighbours of the same type could be
    // swapped without a compiler error. The result is true if at least one line was not
    // understood.
    return ReadConfigFile(wxString::FromUTF8(directory + "/"), &s.gameFileName, &s.fullScreen,
                          &s.intro, &s.resolutionMode, &s.textureForWideScreen, &s.windowSize,
                          &s.textureCompression, &s.compressionQuality, &s.colourReduction,
                          &s.logLevel, &s.savegameNumber, &s.language, &s.musicVolume,
                          &s.soundVolume, &s.speechVolume, &s.movieVolume, &s.globalVolume);
}

// Copies the bytes as they are and adds no closing zero, so the file holds exactly the given text,
// including bytes that are not ASCII.
TBytes Bytes(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

const std::string kResolutionWarning = "Invalid value for parameter Resolution in config file.";

TEST(ConfigFileReadTest, KeysValuesAndLinesNotUnderstood)
{
    struct TCase
    {
        std::string text;
        std::function<void(TStartupSettings&)> expect; // changes from the defaults
        // The expected return value. It is about lines without a known key or without "=", not
        // about bad values: "LogLevel = verbose" logs a warning and "Fullscreen = maybe" logs
        // nothing, but both return false.
        bool notUnderstood;
        // Listed in the order in which they must be logged.
        std::vector<std::string> warnings; // "#N" stands for the line warning of line N
    };
    const auto none = [](TStartupSettings&) {};
    const TCase cases[] = {
        // Blanks around "=" do not matter; the value ends at the next blank.
        {"MusicVolume=80", [](auto& s) { s.musicVolume = 80; }, false, {}},
        {"musicvolume   =   80   and more", [](auto& s) { s.musicVolume = 80; }, false, {}},
        {"MusicVolume = 101\nSoundVolume = -5\nSpeechVolume = abc\nMovieVolume =\n"
         "GlobalVolume = 0",
         [](auto& s) { s.globalVolume = 0; },
         false,
         {}},
        // Only spaces are blanks: a leading space or a tab makes a key that is not known.
        {" MusicVolume = 80", none, true, {"#1"}},
        {"\tMusicVolume = 80", none, true, {"#1"}},
        {"MusicVolume\t= 80", none, true, {"#1"}},
        {"MusicVolume =\t80", none, false, {}},
        {"Fullscreen = no\nIntro = NO\nUseTextureForWidescreen = No",
         [](auto& s) { s.fullScreen = s.intro = s.textureForWideScreen = false; },
         false,
         {}},
        {"Fullscreen = maybe\nIntro = true", none, false, {}},
        {"Resolution = 1280x720",
         [](auto& s) {
             // Naming a size also switches the mode, so both fields must change together.
             s.resolutionMode = kResolutionWindowSize;
             s.windowSize = {1280, 720};
         },
         false,
         {}},
        {"Resolution = 16384x16384",
         [](auto& s) {
             // 16384 is the largest side that is taken; 16385 is refused further down.
             s.resolutionMode = kResolutionWindowSize;
             s.windowSize = {16384, 16384};
         },
         false,
         {}},
        {"Resolution = DESKTOP", [](auto& s) { s.resolutionMode = kResolutionDesktop; }, false, {}},
        {"Resolution = game", [](auto& s) { s.resolutionMode = kResolutionGame; }, false, {}},
        {"Resolution = 1280 x 720", none, false, {kResolutionWarning}},
        {"Resolution = 1280X720", none, false, {kResolutionWarning}},
        {"Resolution = 0x480", none, false, {kResolutionWarning}},
        {"Resolution = 16385x100", none, false, {kResolutionWarning}},
        {"Resolution = 99999999999999999999x1", none, false, {kResolutionWarning}},
        {"Resolution = 640x", none, false, {kResolutionWarning}},
        {"Resolution = 640x480x2", none, false, {kResolutionWarning}},
        {"Resolution =", none, false, {kResolutionWarning}},
        {"LogLevel = info", [](auto& s) { s.logLevel = kLogLevelInfo; }, false, {}},
        {"LogLevel = Error", [](auto& s) { s.logLevel = kLogLevelError; }, false, {}},
        {"LogLevel = verbose",
         none,
         false,
         {"Invalid value for parameter LogLevel in config file."}},
        {"UseTextureCompression = Enabled\nTextureCompressionQuality = high\nMaxColorDepth = 16",
         [](auto& s) {
             // Words and depths are stored as small numbers: "high" becomes 2 and a colour depth
             // of 16 becomes 2.
             s.textureCompression = true;
             s.compressionQuality = 2;
             s.colourReduction = 2;
         },
         false,
         {}},
        {"TextureCompressionQuality = low\nMaxColorDepth = 20",
         [](auto& s) {
             // The other steps of the two scales: "low" is 0 and a depth of 20 is 1. A depth of
             // 24, in the next case, leaves the settings equal to the defaults.
             s.compressionQuality = 0;
             s.colourReduction = 1;
         },
         false,
         {}},
        {"MaxColorDepth = 24\nUseTextureCompression = on", none, false, {}},
        {"Language = Deutsch\nFile = games/demo.orv",
         [](auto& s) {
             // The path is kept as written; the directory of the settings file is not put in front
             // of it.
             s.language = "Deutsch";
             s.gameFileName = "games/demo.orv";
         },
         false,
         {}},
        // A quoted game file may hold blanks; without the closing quote the value is read as usual.
        {"File = \"My Games/demo.orv\" rest",
         [](auto& s) { s.gameFileName = "My Games/demo.orv"; },
         false,
         {}},
        {"File = My Games/demo.orv", [](auto& s) { s.gameFileName = "My"; }, false, {}},
        {"File = \"My Games", [](auto& s) { s.gameFileName = "\"My"; }, false, {}},
        {"'File = a.orv\n#Fullscreen = No\n\n", none, false, {}},
        {"Intro = No\nIntro = Yes", none, false, {}},
        {"Intro = No\r\nMusicVolume = 7\r\n",
         [](auto& s) {
             // With Windows line ends the carriage return must not stay on the value, or neither
             // "No" nor 7 would be recognised.
             s.intro = false;
             s.musicVolume = 7;
         },
         false,
         {}},
        // The scripts' memory ceiling is only read into a whole settings structure.
        {"ScriptMemoryLimit = 256", none, false, {}},
        // The savegame number has no key.
        {"Intro = No\nFullscreen\n\nColour = red\nSavegame = 3\n= 5",
         [](auto& s) { s.intro = false; },
         true,
         {"#2", "#4", "#5", "#6"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case has a directory of its own, so no file of an earlier case can be read by
        // mistake.
        TScratchDirectory scratch;
        WriteWholeFile(scratch.File("config.ini"), Bytes(c.text));
        TStartupSettings expected;
        c.expect(expected);

        // Opened after the file is written, so it holds only what reading logs.
        TLogCapture log;
        TStartupSettings settings;
        EXPECT_EQ(ReadAll(scratch.Path(), settings), c.notUnderstood);
        // Compared as text first because a difference is readable there; the comparison of the
        // structures that follows does not depend on what the text includes.
        EXPECT_EQ(Describe(settings), Describe(expected));
        EXPECT_TRUE(settings == expected);

        std::vector<std::string> expectedWarnings;
        for (const std::string& warning : c.warnings) {
            expectedWarnings.push_back(
                warning[0] != '#'
                    ? warning
                    : "Line " + warning.substr(1) + " of the settings file '" +
                          scratch.File("config.ini") + "' is not understood and is ignored.");
        }
        std::vector<std::string> warnings;
        for (const TLoggedMessage& message : log.Messages()) {
            EXPECT_EQ(message.level, wxLOG_Warning) << message.text;
            warnings.push_back(message.text);
        }
        // Comparing the whole lists catches a missing, an additional and a misplaced warning
        // alike.
        EXPECT_EQ(warnings, expectedWarnings);
    }
}

TEST(ConfigFileReadTest, ScriptMemoryLimitIsReadIntoTheSettingsUnlessTheCommandLineGaveIt)
{
    // Must outlive the table below, which keeps pointers into its characters.
    const std::string kWarning = "Invalid value for parameter ScriptMemoryLimit in config file.";
    struct TCase
    {
        std::string text;
        // A refused value leaves the default in place. The value ends at the first blank, so "1024
        // megabytes" gives 1024, while "64MB" is one word that is not a number and is refused. 0
        // and 1048577 lie just outside the range.
        int32_t megabytes;
        const char* warning; // null: none
    };
    const TCase cases[] = {
        {"ScriptMemoryLimit = 256", 256, nullptr},
        {"scriptmemorylimit = 1024 megabytes", 1024, nullptr},
        {"ScriptMemoryLimit = 1048576", 1048576, nullptr},
        {"ScriptMemoryLimit = 0", kDefaultLuaMemoryLimitMb, kWarning.c_str()},
        {"ScriptMemoryLimit = -5", kDefaultLuaMemoryLimitMb, kWarning.c_str()},
        {"ScriptMemoryLimit = 1048577", kDefaultLuaMemoryLimitMb, kWarning.c_str()},
        {"ScriptMemoryLimit = 64MB", kDefaultLuaMemoryLimitMb, kWarning.c_str()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TScratchDirectory scratch;
        WriteWholeFile(scratch.File("config.ini"), Bytes(c.text));
        TLogCapture log;
        TStartupSettings settings;
        // Empty braces pass marks with nothing set, so the file may change everything. The result
        // is false even for a refused number, because the key itself is known.
        EXPECT_FALSE(ReadConfigFile(wxString::FromUTF8(scratch.Path()), settings, {}));
        EXPECT_EQ(settings.scriptMemoryLimitMb, c.megabytes);
        EXPECT_EQ(log.Count(), c.warning == nullptr ? 0u : 1u);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(wxLOG_Warning, c.warning));
        }

        // Reads the same file again as if the command line had given 64. That value must survive
        // good and bad numbers alike. Messages of this second read are not checked, since the
        // count was taken before it.
        TCommandLineMarks marks;
        marks.scriptMemoryLimit = true;
        TStartupSettings given;
        given.scriptMemoryLimitMb = 64;
        ReadConfigFile(wxString::FromUTF8(scratch.Path()), given, marks);
        EXPECT_EQ(given.scriptMemoryLimitMb, 64);
    }
}

TEST(ConfigFileReadTest, EncodingsThatTheFileMayUse)
{
    // The literal is split because the "a" after the escape is itself a hexadecimal digit and
    // would be taken as part of it.
    const std::string francais = "Fran\xc3\xa7"
                                 "ais";
    struct TCase
    {
        const char* name;
        TBytes bytes;
    };
    // The same word in four encodings. In the Latin-1 case the single byte e7 is followed by a
    // plain letter, so the text is not valid UTF-8 and has to be read another way. In UTF-16LE
    // each character takes two bytes, the low one first.
    const TCase cases[] = {
        {"UTF-8", Bytes("Language = " + francais + "\n")},
        {"UTF-8 with BOM", Bytes("\xef\xbb\xbfLanguage = " + francais + "\n")},
        {"Latin-1", Bytes("Language = Fran\xe7"
                          "ais\n")},
        {"UTF-16LE with BOM",
         {0xff, 0xfe, 'L', 0, 'a', 0, 'n', 0, 'g', 0, 'u',  0, 'a', 0, 'g', 0, 'e', 0,
          '=',  0,    'F', 0, 'r', 0, 'a', 0, 'n', 0, 0xe7, 0, 'a', 0, 'i', 0, 's', 0}},
    };
    for (const TCase& c : cases) {
        TScratchDirectory scratch;
        WriteWholeFile(scratch.File("config.ini"), c.bytes);
        TStartupSettings settings;
        // False also shows that the byte-order mark was removed: left in front of "Language" it
        // would make an unknown key, and the result would be true.
        EXPECT_FALSE(ReadAll(scratch.Path(), settings)) << c.name;
        EXPECT_EQ(settings.language.utf8_string(), francais) << c.name;
    }
}

TEST(ConfigFileReadTest, MissingFileChangesNothingAndUnreadableOneIsAWarning)
{
    TScratchDirectory scratch;
    {
        TLogCapture log;
        TStartupSettings settings;
        // The settings file is optional: without one the reader returns false, as for a file read
        // in full, and logs nothing.
        EXPECT_FALSE(ReadAll(scratch.Path(), settings));
        EXPECT_TRUE(settings == TStartupSettings());
        EXPECT_EQ(log.Count(), 0u);
    }
    // A UTF-8 byte-order mark before a byte that is not UTF-8 cannot be decoded; the library
    // itself would report an empty text.
    WriteWholeFile(scratch.File("config.ini"), Bytes("\xef\xbb\xbfIntro = No\n\xff\n"));
    TLogCapture log;
    TStartupSettings settings;
    EXPECT_FALSE(ReadAll(scratch.Path(), settings));
    // The first line, "Intro = No", would be valid on its own, but it is not applied either: a
    // file that cannot be decoded is dropped as a whole.
    EXPECT_TRUE(settings == TStartupSettings());
    // An assertion that stops the test, because the next check reads the first message and there
    // must be one.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Could not read the settings file '" +
                                          scratch.File("config.ini") +
                                          "'; its settings are not used.");
}

TEST(ConfigFileReadTest, NullPointersAndCommandLineMarksKeepTheirSettings)
{
    TScratchDirectory scratch;
    WriteWholeFile(scratch.File("config.ini"),
                   Bytes("File = other.orv\nFullscreen = No\nResolution = bad\n"
                         "UseTextureForWidescreen = No\nLogLevel = bad\nLanguage = Deutsch\n"
                         "UseTextureCompression = Enabled\nTextureCompressionQuality = High\n"
                         "Intro = No\nMusicVolume = 5\n"));

    // Only the intro pointer is given; the bad values of the others are not even looked at.
    {
        TLogCapture log;
        // Starts as true so that the "No" in the file makes a visible change.
        bool intro = true;
        // Third place is the intro setting, in the same order as in ReadAll. Resolution and
        // LogLevel both hold "bad" in the file and would each log a warning if their pointers were
        // given.
        EXPECT_FALSE(ReadConfigFile(wxString::FromUTF8(scratch.Path() + "/"), nullptr, nullptr,
                                    &intro, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr));
        EXPECT_FALSE(intro);
        EXPECT_EQ(log.Count(), 0u);
    }

    // Start-up's form: what the command line gave stays, except texture compression and its
    // quality, which have no mark.
    TStartupSettings settings;
    // These values stand for what a command line has set. Game file, size, log level and language
    // differ from what the file says, so an overwritten one would show.
    settings.gameFileName = "demo.orv";
    settings.fullScreen = false;
    settings.resolutionMode = kResolutionWindowSize;
    settings.windowSize = {800, 600};
    settings.logLevel = kLogLevelInfo;
    settings.language = "English";
    settings.savegameNumber = 0;
    // Copied before the read, so the lines below name exactly the settings the file is allowed to
    // change.
    TStartupSettings expected = settings;
    expected.textureCompression = true;
    expected.compressionQuality = 2;
    expected.intro = false;
    expected.musicVolume = 5;
    TCommandLineMarks marks;
    // The script memory limit stays unmarked, which makes no difference here because the file has
    // no such key.
    marks.gameFileName = marks.fullScreen = marks.resolution = marks.textureForWideScreen =
        marks.logLevel = marks.savegameNumber = marks.language = true;

    TLogCapture log;
    EXPECT_FALSE(ReadConfigFile(wxString::FromUTF8(scratch.Path()), settings, marks));
    EXPECT_EQ(Describe(settings), Describe(expected));
    // The two "bad" values are skipped because their settings are marked; a marked key is not
    // checked, so it cannot cause a warning.
    EXPECT_EQ(log.Count(), 0u);
}

TEST(WindowSizeTest, DigitsLowerCaseXDigitsWithinRange)
{
    struct TCase
    {
        const char* text;
        bool valid;
        // Looked at only for valid texts; refused ones leave it empty.
        TWindowSize size;
    };
    // Leading zeros are allowed and do not mean octal: "0640" is 640. 4294967297 is one more than
    // 2 to the power of 32, so a parser that let it wrap in 32 bits would see 1 and accept it. A
    // sign, a trailing blank or a missing side is refused.
    const TCase cases[] = {
        {"640x480", true, {640, 480}}, {"1x1", true, {1, 1}},  {"0640x0480", true, {640, 480}},
        {"16384x1", true, {16384, 1}}, {"16385x1", false, {}}, {"1x4294967297", false, {}},
        {"0x480", false, {}},          {"640X480", false, {}}, {"640x480 ", false, {}},
        {"+640x480", false, {}},       {"x480", false, {}},    {"", false, {}},
    };
    for (const TCase& c : cases) {
        // Starts from a size that no case uses. A refused text must leave it at 7 by 9, so a
        // parser that stored the width before checking the height would fail on "1x4294967297".
        TWindowSize size{7, 9};
        EXPECT_EQ(ParseWindowSize(c.text, size), c.valid) << c.text;
        const TWindowSize expected = c.valid ? c.size : TWindowSize{7, 9};
        EXPECT_EQ(size, expected) << c.text;
    }
}

} // namespace

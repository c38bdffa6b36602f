// The command line: what each option does to the settings and the marks, the warnings of values
// not understood, paths beyond ASCII, a command line the parser refuses, and which settings
// "config.ini" may still change afterwards.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "main/CommandLine.h"
#include "main/ConfigFile.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Holds all that one parse gives back. Settings and marks start at their defaults here, so
// comparing them with freshly built ones shows exactly what the parser changed.
struct TParsed
{
    TStartupSettings settings;
    TCommandLineMarks marks;
    TCommandLineResult result;
};

// Calls the parser with the kind of argument count and array that main receives. The list is taken
// by value because the array points into the characters of these strings, which must stay alive
// and writable for the whole call.
TParsed Parse(std::vector<std::string> arguments)
{
    // The program name fills entry 0 and is counted, so Parse({"-w"}) passes a count of 2. It has
    // to be inserted before the pointers are taken, because inserting moves the strings and would
    // leave earlier pointers dangling.
    arguments.insert(arguments.begin(), "orplayer");
    std::vector<char*> argv;
    // The loop variable must be a reference: the pointer from a copy would be dead after each
    // round.
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // As for main, a null pointer follows the last argument. The count is taken from the strings
    // and not from this array, so it leaves the null out.
    argv.push_back(nullptr);
    TParsed parsed;
    parsed.result = ParseCommandLine(static_cast<int>(arguments.size()), argv.data(),
                                     parsed.settings, parsed.marks);
    return parsed;
}

// Compares field by field. A mark added to the structure must be added here as well, or the tests
// will not notice when it differs.
bool SameMarks(const TCommandLineMarks& a, const TCommandLineMarks& b)
{
    return a.gameFileName == b.gameFileName && a.fullScreen == b.fullScreen &&
           a.resolution == b.resolution && a.textureForWideScreen == b.textureForWideScreen &&
           a.logLevel == b.logLevel && a.savegameNumber == b.savegameNumber &&
           a.language == b.language && a.scriptMemoryLimit == b.scriptMemoryLimit;
}

TEST(CommandLineTest, OptionsSetTheirSettingsMarksAndWarnings)
{
    struct TCase
    {
        std::vector<std::string> arguments;
        // Applied to default settings to build the expected ones. Whatever it does not touch must
        // still have its default after parsing, so an option with a side effect on another setting
        // fails its case.
        void (*expect)(TStartupSettings&);
        // A mark records that the option was given, not that its value was good: "-r 0x480" leaves
        // the settings at their defaults but still marks the resolution.
        void (*marks)(TCommandLineMarks&);
        const char* warning; // null: none
    };
    const auto none = [](TStartupSettings&) {};
    const auto unmarked = [](TCommandLineMarks&) {};
    const TCase cases[] = {
        {{"game.orv"},
         [](TStartupSettings& s) { s.gameFileName = "game.orv"; },
         [](TCommandLineMarks& m) { m.gameFileName = true; },
         nullptr},
        {{"-w", "--nosounds", "-nv"},
         [](TStartupSettings& s) {
             // Three switches are given, yet only full screen is marked, because switching off
             // sounds or videos sets no mark.
             s.fullScreen = false;
             s.noSounds = true;
             s.noVideos = true;
         },
         [](TCommandLineMarks& m) { m.fullScreen = true; },
         nullptr},
        {{"-r", "DESKTOP"},
         [](TStartupSettings& s) { s.resolutionMode = kResolutionDesktop; },
         [](TCommandLineMarks& m) { m.resolution = true; },
         nullptr},
        {{"-r", "game"},
         [](TStartupSettings& s) { s.resolutionMode = kResolutionGame; },
         [](TCommandLineMarks& m) { m.resolution = true; },
         nullptr},
        {{"--resolution=1024x768"},
         [](TStartupSettings& s) {
             // A size changes two settings, the mode and the size itself, while the words
             // "DESKTOP" and "game" above change the mode alone.
             s.resolutionMode = kResolutionWindowSize;
             s.windowSize = TWindowSize{1024, 768};
         },
         [](TCommandLineMarks& m) { m.resolution = true; },
         nullptr},
        // Only a lower-case x separates the sides; sizes of 0 or beyond 16384 are refused.
        {{"-r", "1024X768"},
         none,
         [](TCommandLineMarks& m) { m.resolution = true; },
         "Invalid value for command line parameter 'resolution'."},
        {{"-r", "0x480"},
         none,
         [](TCommandLineMarks& m) { m.resolution = true; },
         "Invalid value for command line parameter 'resolution'."},
        {{"-r", "16385x480"},
         none,
         [](TCommandLineMarks& m) { m.resolution = true; },
         "Invalid value for command line parameter 'resolution'."},
        {{"-r", "99999999999999999999x480"},
         none,
         [](TCommandLineMarks& m) { m.resolution = true; },
         "Invalid value for command line parameter 'resolution'."},
        {{"-utw", "FALSE"},
         [](TStartupSettings& s) { s.textureForWideScreen = false; },
         [](TCommandLineMarks& m) { m.textureForWideScreen = true; },
         nullptr},
        {{"-utw", "no"},
         none,
         [](TCommandLineMarks& m) { m.textureForWideScreen = true; },
         "Invalid value for command line parameter 'usetexforwidescreen'."},
        // Texture compression and its quality carry no mark.
        {{"-utc", "enabled", "-tcq", "High"},
         [](TStartupSettings& s) {
             // Value words match in either case, and the quality is stored as a number: "High"
             // becomes 2.
             s.textureCompression = true;
             s.compressionQuality = 2;
         },
         unmarked,
         nullptr},
        {{"-utc", "on"},
         none,
         unmarked,
         "Invalid value for command line parameter 'usetexcompression'."},
        {{"-tcq", "best"},
         none,
         unmarked,
         "Invalid value for command line parameter 'texcompressionquality'."},
        {{"-ll", "info"},
         [](TStartupSettings& s) { s.logLevel = kLogLevelInfo; },
         [](TCommandLineMarks& m) { m.logLevel = true; },
         nullptr},
        {{"-ll", "error"},
         [](TStartupSettings& s) { s.logLevel = kLogLevelError; },
         [](TCommandLineMarks& m) { m.logLevel = true; },
         nullptr},
        {{"-ll", "debug"},
         none,
         [](TCommandLineMarks& m) { m.logLevel = true; },
         "Invalid value for command line parameter 'loglevel'."},
        {{"-s", "5"},
         [](TStartupSettings& s) { s.savegameNumber = 5; },
         [](TCommandLineMarks& m) { m.savegameNumber = true; },
         nullptr},
        {{"-s", "-1"},
         [](TStartupSettings& s) { s.savegameNumber = -1; },
         [](TCommandLineMarks& m) { m.savegameNumber = true; },
         nullptr},
        {{"-l", "Deutsch"},
         [](TStartupSettings& s) { s.language = "Deutsch"; },
         [](TCommandLineMarks& m) { m.language = true; },
         nullptr},
        {{"-sml", "64"},
         [](TStartupSettings& s) { s.scriptMemoryLimitMb = 64; },
         [](TCommandLineMarks& m) { m.scriptMemoryLimit = true; },
         nullptr},
        {{"--scriptmemorylimit=1048576"},
         [](TStartupSettings& s) { s.scriptMemoryLimitMb = 1048576; },
         [](TCommandLineMarks& m) { m.scriptMemoryLimit = true; },
         nullptr},
        {{"-sml", "0"},
         none,
         [](TCommandLineMarks& m) { m.scriptMemoryLimit = true; },
         "Invalid value for command line parameter 'scriptmemorylimit'."},
        {{"-sml", "64MB"},
         none,
         [](TCommandLineMarks& m) { m.scriptMemoryLimit = true; },
         "Invalid value for command line parameter 'scriptmemorylimit'."},
        {{"-sml", "1048577"},
         none,
         [](TCommandLineMarks& m) { m.scriptMemoryLimit = true; },
         "Invalid value for command line parameter 'scriptmemorylimit'."},
        // Accepted and not used.
        {{"-g", "opengl", "-uld", "false"}, none, unmarked, nullptr},
    };
    for (const TCase& c : cases) {
        // The joined arguments, such as "-r 0x480 ", name the failing case in the test output,
        // since all cases share the same checks.
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += argument + " ";
        }
        SCOPED_TRACE(line);
        // Must exist before the parse, because the warnings are logged while the arguments are
        // read.
        TLogCapture capture;
        const TParsed parsed = Parse(c.arguments);
        // True for each case, also for those with a bad value: "-tcq best" costs a warning but
        // does not refuse the command line.
        EXPECT_TRUE(parsed.result.parsed);
        TStartupSettings expected;
        c.expect(expected);
        EXPECT_EQ(parsed.settings, expected);
        TCommandLineMarks marks;
        c.marks(marks);
        EXPECT_TRUE(SameMarks(parsed.marks, marks));
        if (c.warning == nullptr) {
            EXPECT_EQ(capture.Count(), 0u);
        } else {
            // Checking the number as well as the text makes a case fail if a second message comes
            // along with the expected one.
            EXPECT_EQ(capture.Count(), 1u);
            EXPECT_TRUE(capture.Contains(wxLOG_Warning, c.warning));
        }
    }
}

TEST(CommandLineTest, LogFileOptionNamesThePath)
{
    // The path comes back in the result and not in the settings. The "-w" behind it shows that the
    // option takes just one argument and that parsing goes on after it.
    const TParsed parsed = Parse({"-lf", "/tmp/early.log", "-w"});
    EXPECT_EQ(parsed.result.logFileName, "/tmp/early.log");
    EXPECT_FALSE(parsed.settings.fullScreen);
}

// The paths are UTF-8 bytes whatever the locale; an argument that is not UTF-8 (here Latin-1) is
// warned about and its bytes that do not fit are replaced.
TEST(CommandLineTest, PathsAreReadAsUtf8AndOneThatIsNotIsWarnedAbout)
{
    const std::string log = "/tmp/Protokoll \xc3\xa4\xc3\xb6.log";
    // Mixes two-byte and three-byte UTF-8 sequences, so a conversion through a single-byte
    // character set could not bring the whole path back unchanged.
    const std::string game = "/Spiel \xc3\xa4\xc3\xb6 \xe6\xb8\xb8\xe6\x88\x8f/demo.orv";
    {
        // The block ends this capture before the next one starts, so the count of 0 covers the
        // valid paths alone.
        TLogCapture capture;
        const TParsed parsed = Parse({"-lf", log, game});
        EXPECT_EQ(parsed.result.logFileName.utf8_string(), log);
        EXPECT_EQ(parsed.settings.gameFileName.utf8_string(), game);
        EXPECT_EQ(capture.Count(), 0u);
    }
    TLogCapture capture;
    // In UTF-8 the byte e4 opens a three-byte sequence, but a slash follows where a continuation
    // byte is due. So this one byte is replaced by U+FFFD, written as ef bf bd, and the slash is
    // kept.
    const TParsed parsed = Parse({"/Spiel \xe4/demo.orv"});
    EXPECT_EQ(parsed.settings.gameFileName.utf8_string(), "/Spiel \xef\xbf\xbd/demo.orv");
    // The message quotes the argument after the replacement, not its raw bytes.
    EXPECT_TRUE(capture.Contains(wxLOG_Warning,
                                 "The command line argument '/Spiel \xef\xbf\xbd/demo.orv' is not "
                                 "valid UTF-8; each byte that does not fit was replaced."));
}

TEST(CommandLineTest, RefusedCommandLineAppliesNothing)
{
    // The refusals are an unknown option, a word where a number is due and a second game file. A
    // valid "-w" or file name comes first each time, so a parser that applied options as it met
    // them would leave a changed setting or mark behind. The first list spells out its type
    // because the element type of the range is deduced from it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-w", "--unknown"}, {"-w", "-s", "many"}, {"a.orv", "b.orv"}}) {
        const TParsed parsed = Parse(arguments);
        EXPECT_FALSE(parsed.result.parsed) << arguments.back();
        EXPECT_EQ(parsed.settings, TStartupSettings());
        EXPECT_TRUE(SameMarks(parsed.marks, TCommandLineMarks()));
    }
}

TEST(CommandLineTest, SettingsFileChangesOnlyWhatTheCommandLineLeftOpen)
{
    TScratchDirectory scratch;
    // Wherever both sources name a setting, the file holds a different value, so the checks can
    // tell which one won. Intro and MusicVolume stand only in the file.
    const std::string text = "File = other.orv\nFullscreen = Yes\nResolution = 800x600\n"
                             "UseTextureForWidescreen = Yes\nUseTextureCompression = Disabled\n"
                             "TextureCompressionQuality = Low\nLogLevel = Error\n"
                             "Language = English\nIntro = No\nMusicVolume = 40\n"
                             "ScriptMemoryLimit = 128\n";
    WriteWholeFile(scratch.File("config.ini"), TBytes(text.begin(), text.end()));
    // The marks come from a real parse and are not set by hand, so this covers the parser and the
    // file reader working together.
    TParsed parsed = Parse({"game.orv", "-w", "-r", "1024x768", "-utw", "false", "-utc", "enabled",
                            "-tcq", "high", "-ll", "info", "-l", "Deutsch", "-sml", "64"});
    ASSERT_TRUE(parsed.result.parsed);
    // Runs after the parse on the same settings: the marks tell the reader which of the values
    // already there it must leave alone.
    ReadConfigFile(wxString::FromUTF8(scratch.Path() + "/"), parsed.settings, parsed.marks);

    EXPECT_EQ(parsed.settings.gameFileName, "game.orv");
    EXPECT_FALSE(parsed.settings.fullScreen);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(parsed.settings.windowSize, (TWindowSize{1024, 768}));
    EXPECT_FALSE(parsed.settings.textureForWideScreen);
    EXPECT_EQ(parsed.settings.logLevel, kLogLevelInfo);
    EXPECT_EQ(parsed.settings.language, "Deutsch");
    EXPECT_EQ(parsed.settings.scriptMemoryLimitMb, 64);
    // The file wins for compression and its quality, and sets what the command line cannot.
    EXPECT_FALSE(parsed.settings.textureCompression);
    // "Low" in the file is stored as 0 and replaces the 2 that "high" on the command line had set.
    EXPECT_EQ(parsed.settings.compressionQuality, 0);
    EXPECT_FALSE(parsed.settings.intro);
    EXPECT_EQ(parsed.settings.musicVolume, 40);
}

} // namespace

/*
 * Turns the program's arguments into changed start-up settings. Both parsing functions first
 * decode the arguments as UTF-8 and then run wxCmdLineParser over the same table: one looks only
 * for the help switch and keeps the parser quiet, the other applies what was given. An applied
 * option may also set a mark, which tells the later read of the settings file to leave that
 * setting alone, so the command line has to be parsed before that file is read. Words with a fixed
 * meaning are looked up by their position in a list.
 */
#include "main/CommandLine.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <vector>
#include <wx/cmdline.h>
#include <wx/log.h>
#include <wx/msgout.h>

#include "platform/Environment.h"

namespace {

// The short names are the keys that ParseCommandLine hands to Found(), so renaming one here means
// renaming it there too. The parser itself checks only the kind of value: "-s abc" is refused
// because the option is a number, while the string options reach ParseCommandLine with whatever
// was typed. The one parameter is optional and not repeatable, so a second file name is a syntax
// error.
const wxCmdLineEntryDesc kCommandLineTable[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "show this help message", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "w", "window", "no full screen", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "ns", "nosounds", "disable sounds", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "nv", "novideos", "disable videos", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "r", "resolution",
     "resolution of full screen mode (game|auto|desktop) or window size in windowed mode (e.g. "
     "640x480 for a game with resolution 320x240)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "utw", "usetexforwidescreen",
     "Defines if internally a texture is used for widescreen support (r=auto|desktop). Currently "
     "in development because both techniques make problem on some hardware. Possible settings: "
     "true|false",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "utc", "usetexcompression", "use texture compression (disabled|enabled)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "tcq", "texcompressionquality",
     "set texture compression quality (low|medium|high)", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "ll", "loglevel", "log level for log messages (error|warning|info)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "lf", "logfile",
     "optional path for log file. this can be useful to create a log file before the input file "
     "is loaded. Otherwise the log file is created after the input file was loaded.",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "s", "savegame", "load savegame", wxCMD_LINE_VAL_NUMBER, 0},
    {wxCMD_LINE_OPTION, "g", "graphics", "graphics interface", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "l", "language", "game language", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "sml", "scriptmemorylimit",
     "memory limit of the game's scripts in megabytes (default 512)", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "uld", "uselocaldir",
     "use local directory (default) for savegames, otherwise a common directory will be used "
     "(true|false)",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    wxCMD_LINE_DESC_END};

// The index of the value among the names (compared without case); -1 when none matches.
int FindValue(const wxString& value, std::initializer_list<const char*> names)
{
    // Callers use the position as the value or as an index, so the order of the names carries
    // meaning: "desktop" among "Game", "Auto", "Desktop" gives 2.
    int index = 0;
    for (const char* name : names) {
        if (value.CmpNoCase(name) == 0) {
            return index;
        }
        ++index;
    }
    return -1;
}

// The arguments name files, and file names are UTF-8 to the player, so they are decoded as UTF-8
// here. The parser's own decoding follows the locale's character set, which under "C" or with no
// locale turns every letter beyond ASCII into others and the file is not found.
class TDecodedArguments
{
public:
    // Warns about each argument after the program's that is not valid UTF-8 when asked to.
    TDecodedArguments(int argc, char** argv, bool warn) : m_arguments(std::max(argc, 0))
    {
        // The strings get their full number before the loop, because the pointers collected here
        // borrow their text. Adding to m_arguments later, or copying the object, would leave
        // pointers into strings that belong elsewhere.
        for (int i = 0; i < argc; ++i) {
            // The decoding stands first in the condition so that it runs for each argument, also
            // for the program's own name and when no warning is wanted.
            if (!DecodeUtf8(argv[i], m_arguments[i]) && i > 0 && warn) {
                wxLogWarning("The command line argument '%s' is not valid UTF-8; each byte that "
                             "does not fit was replaced.",
                             m_arguments[i]);
            }
            m_pointers.push_back(const_cast<wxChar*>(m_arguments[i].wc_str()));
        }
        // Ends the vector with a null pointer as argv does. Count() leaves it out, and with argc 0
        // it is the sole element.
        m_pointers.push_back(nullptr);
    }

    int Count() const { return static_cast<int>(m_arguments.size()); }
    wxChar** Vector() { return m_pointers.data(); }

private:
    std::vector<wxString> m_arguments;
    std::vector<wxChar*> m_pointers;
};

} // namespace

bool ShowUsageWhenAsked(int argc, char** argv)
{
    // The parse that applies the options says what it does not understand: this one, which only
    // looks for the help, says nothing.
    class TSilentOutput : public wxMessageOutput
    {
    protected:
        void Output(const wxString& /*text*/) override {}
    };
    // No warnings here, since ParseCommandLine decodes the same arguments again and would report
    // each bad one a second time.
    TDecodedArguments arguments(argc, argv, false);
    wxCmdLineParser parser(kCommandLineTable, arguments.Count(), arguments.Vector());
    TSilentOutput silent;
    // The message output is global to the process and now points to a local object, so the
    // previous one has to be back in place before this function returns.
    wxMessageOutput* const output = wxMessageOutput::Set(&silent);
    // Parse gives -1 for the help switch and a positive number for a syntax error. An error counts
    // as not asked and is left for ParseCommandLine to report.
    const bool asked = parser.Parse(false) == -1;
    wxMessageOutput::Set(output);
    if (asked) {
        // Comes after the old output is restored; with the silent one still set, the usage text
        // would be lost.
        parser.Usage();
    }
    return asked;
}

const wxCmdLineEntryDesc* GetCommandLineTable()
{
    return kCommandLineTable;
}

TCommandLineResult ParseCommandLine(int argc, char** argv, TStartupSettings& settings,
                                    TCommandLineMarks& marks)
{
    TCommandLineResult result;
    TDecodedArguments arguments(argc, argv, true);
    wxCmdLineParser parser(kCommandLineTable, arguments.Count(), arguments.Vector());
    // Nonzero covers the help switch as well as a syntax error. The check comes before the first
    // assignment, so settings and marks are still as the caller passed them.
    if (parser.Parse(true) != 0) {
        result.parsed = false;
        return result;
    }

    if (parser.GetParamCount() > 0) {
        settings.gameFileName = parser.GetParam(0);
        marks.gameFileName = true;
    }
    if (parser.Found("w")) {
        settings.fullScreen = false;
        marks.fullScreen = true;
    }
    if (parser.Found("ns")) {
        settings.noSounds = true;
    }
    if (parser.Found("nv")) {
        settings.noVideos = true;
    }
    // Shared by the string options below. Found() fills it when the option is present, so it may
    // be read only inside that option's branch.
    wxString value;
    if (parser.Found("r", &value)) {
        // Marked before the value is checked: after "-r abc" the setting keeps its earlier value
        // and the settings file does not change it either. The same order is used for the other
        // marked options that can be invalid.
        marks.resolution = true;
        result.resolutionGiven = true;
        const int mode = FindValue(value, {"Game", "Auto", "Desktop"});
        TWindowSize size;
        if (mode >= 0) {
            // The position is stored as the mode itself, so reordering the three names would
            // change which mode each one selects.
            settings.resolutionMode = mode;
        } else if (ParseWindowSize(value, size)) {
            settings.resolutionMode = kResolutionWindowSize;
            settings.windowSize = size;
        } else {
            wxLogWarning("Invalid value for command line parameter 'resolution'.");
        }
    }
    if (parser.Found("utw", &value)) {
        marks.textureForWideScreen = true;
        // "false" comes first so that position 1 means true. The settings file takes "yes" and
        // "no" for the same setting.
        const int choice = FindValue(value, {"false", "true"});
        if (choice >= 0) {
            settings.textureForWideScreen = choice == 1;
        } else {
            wxLogWarning("Invalid value for command line parameter 'usetexforwidescreen'.");
        }
    }
    if (parser.Found("utc", &value)) {
        const int choice = FindValue(value, {"Disabled", "Enabled"});
        if (choice >= 0) {
            settings.textureCompression = choice == 1;
        } else {
            wxLogWarning("Invalid value for command line parameter 'usetexcompression'.");
        }
    }
    if (parser.Found("tcq", &value)) {
        const int choice = FindValue(value, {"Low", "Medium", "High"});
        if (choice >= 0) {
            settings.compressionQuality = choice;
        } else {
            wxLogWarning("Invalid value for command line parameter 'texcompressionquality'.");
        }
    }
    if (parser.Found("ll", &value)) {
        marks.logLevel = true;
        const int choice = FindValue(value, {"Error", "Warning", "Info"});
        if (choice >= 0) {
            // Translates the position into the level constant, so the constants need not be 0, 1
            // and 2: "warning" is position 1 and gives kLogLevelWarning.
            const int32_t levels[] = {kLogLevelError, kLogLevelWarning, kLogLevelInfo};
            settings.logLevel = levels[choice];
        } else {
            wxLogWarning("Invalid value for command line parameter 'loglevel'.");
        }
    }
    if (parser.Found("lf", &value)) {
        result.logFileName = value;
    }
    long number = 0;
    if (parser.Found("s", &number)) {
        marks.savegameNumber = true;
        // A long can be wider than the setting. Clamping turns 3000000000 into 2147483647, where a
        // plain cast would wrap to a negative number.
        settings.savegameNumber = static_cast<int32_t>(std::clamp<long>(
            number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    if (parser.Found("l", &value)) {
        marks.language = true;
        settings.language = value;
    }
    if (parser.Found("sml", &value)) {
        marks.scriptMemoryLimit = true;
        // The settings file uses the same function for its key, so both places accept the same
        // values.
        if (!ParseScriptMemoryLimit(value, settings.scriptMemoryLimitMb)) {
            wxLogWarning("Invalid value for command line parameter 'scriptmemorylimit'.");
        }
    }
    // Options "g" and "uld" are accepted and not used.
    return result;
}

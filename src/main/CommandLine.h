// The player's command line: the table of switches, options and the game-file parameter as it is
// declared to wxCmdLineParser (its descriptions are what the usage text shows), and how each
// given value changes the start-up settings. Every given option except "utc" and "tcq" marks
// its setting, so the settings file then leaves it alone. Main thread only.
#pragma once

#include <wx/string.h>

#include "main/StartupSettings.h"

struct TCommandLineResult
{
    // False when the parser refused the command line (it printed its usage); nothing was
    // applied then.
    bool parsed = true;
    // The path of option "lf", empty when not given.
    wxString logFileName;
    // Option "r" was given (whatever its value).
    bool resolutionGiven = false;
};

// Whether the arguments (argc of them, the program first) ask for the usage with "-h" or
// "--help"; the usage is printed then, and the player ends before it starts anything.
bool ShowUsageWhenAsked(int argc, char** argv);

// The table, ending with its terminating entry.
const struct wxCmdLineEntryDesc* GetCommandLineTable();

// Parses argv (argc arguments, the program first) into the settings and the marks. The arguments
// are read as UTF-8 whatever the locale; one that is not valid UTF-8 is warned about. A value not
// understood logs the option's warning and leaves its setting as it was.
TCommandLineResult ParseCommandLine(int argc, char** argv, TStartupSettings& settings,
                                    TCommandLineMarks& marks);

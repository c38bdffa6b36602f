// The player program's messages when it cannot start, read from the player's standard error: a
// display that cannot be opened, said first and alone; an OpenGL older than the renderer needs or
// none at all, and a game file that cannot be opened for the system's reasons, each message
// followed by what the player can act on.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PlayerRun.h"
#include "support/OwnXServer.h"
#include "support/ProgramRun.h"

namespace {

using PlayerStartMessagesTest = PlayerRunTest;

// The display number of no X server on this machine.
std::string MissingDisplay()
{
    for (int number = 4711;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(socket)) {
            return ":" + std::to_string(number);
        }
    }
}

// Without a display the player says so in its first line and ends. SDL fell back to its
// off-screen driver before, when no driver was named, and the player went on to fail at its
// OpenGL loader, whose error came first.
TEST_F(PlayerStartMessagesTest, NoDisplayIsTheFirstLineAndNoScreenlessDriverStandsIn)
{
    struct TCase
    {
        const char* what;
        std::vector<std::string> environment;
        std::string message;
    };
    const std::string missing = MissingDisplay();
    const TCase cases[] = {
        {"no display",
         {"DISPLAY=", "SDL_VIDEODRIVER="},
         "No display could be opened: is DISPLAY set?\n"},
        {"a display that does not exist",
         {"DISPLAY=" + missing, "SDL_VIDEODRIVER="},
         "No display could be opened: is DISPLAY set? It names the display '" + missing +
             "', which could not be opened.\n"},
        {"a display that does not exist, with X's driver named",
         {"DISPLAY=" + missing, "SDL_VIDEODRIVER=x11"},
         "No display could be opened: is DISPLAY set? It names the display '" + missing +
             "', which could not be opened.\n"},
    };
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        EXPECT_TRUE(ExitedWith(RunProgram(kPlayer, {"-w", "-nv", kDemo},
                                          SetOver(m_user.Environment("frames=3"), run.environment),
                                          m_user.OutputPath(), kTimeLimit),
                               1));
        const std::string output = m_user.Output();
        const std::string first = output.substr(0, output.find('\n') + 1);
        EXPECT_TRUE(first.ends_with(": Error: " + run.message)) << output;
        // The player went no further: no window, no renderer, no game.
        EXPECT_FALSE(Contains(output, "GLEW")) << output;
        EXPECT_FALSE(Contains(output, "Init failed")) << output;
    }
}

TEST_F(PlayerStartMessagesTest, AnOldOpenGLOrNoneIsToldWithWhatToDo)
{
    // An X server of the test's own without the OpenGL extension (GLX), which the test's display
    // has.
    const TOwnXServer withoutOpenGL("1024x768x24", {"-extension", "GLX"}, m_user.File("xvfb.txt"));
    ASSERT_FALSE(withoutOpenGL.Display().empty()) << ReadText(m_user.File("xvfb.txt"));
    struct TCase
    {
        const char* what;
        std::vector<std::string> environment;
        // The message the player gave before, and the hint that now follows it.
        const char* first;
        const char* hint;
    };
    const TCase cases[] = {
        {"OpenGL 2.0",
         {"MESA_GL_VERSION_OVERRIDE=2.0"},
         "Could not create the OpenGL context of the window: ",
         "The renderer needs OpenGL 2.1 or newer, and the display offers OpenGL 2.0 only"},
        {"a display without OpenGL",
         {"DISPLAY=" + withoutOpenGL.Display()},
         "problem with SDL_SetVideoMode (",
         "The renderer needs OpenGL 2.1 or newer, and the display offers none: "},
    };
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        EXPECT_TRUE(ExitedWith(RunProgram(kPlayer, {"-w", "-nv", kDemo},
                                          SetOver(m_user.Environment("frames=3"), run.environment),
                                          m_user.OutputPath(), kTimeLimit),
                               1));
        const std::string output = m_user.Output();
        const size_t first = output.find(run.first);
        EXPECT_NE(first, std::string::npos) << output;
        // The hint follows the message it explains.
        EXPECT_NE(output.find(run.hint, first == std::string::npos ? 0 : first), std::string::npos)
            << output;
    }
}

TEST_F(PlayerStartMessagesTest, AGameFileThatCannotBeOpenedIsToldWithTheSystemsReason)
{
    const std::string directory = m_user.File("folder.orv");
    std::filesystem::create_directory(directory);
    const std::string unreadable = m_user.File("locked.orv");
    std::filesystem::copy_file(kDemo, unreadable);
    ::chmod(unreadable.c_str(), 0);
    const std::string longName = m_user.File(std::string(NAME_MAX + 1, 'n') + ".orv");

    // Permissions do not stop root: it runs the player without the powers that pass over them.
    std::vector<std::string> withoutOverride;
    if (::geteuid() == 0) {
        withoutOverride = {"--inh-caps=-dac_override,-dac_read_search",
                           "--bounding-set=-dac_override,-dac_read_search", "--", kPlayer};
    }
    const std::string container = "Failed to initialize the composed file '";
    const std::string plain = "The game file '";
    struct TCase
    {
        const char* what;
        std::string path;
        // The message, which names the file, and the system's reason after it.
        std::string message;
        const char* reason;
        // Root reads the file only with its power over permissions, which the run drops.
        bool dropsOverride;
    };
    const TCase cases[] = {
        {"missing", m_user.File("nowhere/lost.orv"), container, "No such file or directory", false},
        {"a directory", directory, container, "Is a directory", false},
        {"unreadable", unreadable, container, "Permission denied", true},
        {"a name longer than the system allows", longName, container, "File name too long", false},
        {"a plain game file missing", m_user.File("nowhere/lost.gpf"), plain,
         "No such file or directory", false},
    };
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        std::vector<std::string> arguments = {"-w", "-nv", run.path};
        std::string program = kPlayer;
        if (run.dropsOverride && !withoutOverride.empty()) {
            program = "/usr/bin/setpriv";
            arguments.insert(arguments.begin(), withoutOverride.begin(), withoutOverride.end());
            // Where the powers cannot be dropped, the file stays readable: the case is left out
            // and says so.
            if (!ExitedWith(RunProgram(program,
                                       {withoutOverride[0], withoutOverride[1], "--",
                                        "/usr/bin/test", "-r", unreadable},
                                       {}, "", kTimeLimit),
                            1)) {
                std::printf("The case of an unreadable game file is left out: root keeps its "
                            "power to read any file here.\n");
                continue;
            }
        }
        EXPECT_TRUE(ExitedWith(RunProgram(program, arguments, m_user.Environment("frames=3"),
                                          m_user.OutputPath(), kTimeLimit),
                               1));
        const std::string output = m_user.Output();
        const std::string explained =
            run.message == container ? "'. It cannot be opened: " : "' cannot be opened: ";
        EXPECT_TRUE(Contains(output, run.message + run.path + explained + run.reason + ".\n"))
            << output;
        EXPECT_TRUE(Contains(output, "Loading game from file '" + run.path + "' failed!"))
            << output;
    }
}

} // namespace

// "-h" and "--help" print the usage and end with 0 before anything starts, the display included.
// An option that the parser does not understand is named in one line with the usage, no option is
// applied, and where no game is named otherwise (no "config.ini" in the start directory) the
// player ends there: it said before that a game file '' could not be loaded, and that the start
// failed.
TEST_F(PlayerStartMessagesTest, HelpPrintsTheUsageAndAnOptionNotUnderstoodIsNamedOnce)
{
    struct TCase
    {
        std::vector<std::string> arguments;
        // Only the help needs no display.
        bool display;
        int status;
        // The parser's line, for an option it does not understand.
        const char* named;
    };
    const TCase cases[] = {
        {{"-h"}, false, 0, nullptr},
        {{"--help"}, false, 0, nullptr},
        {{"-w", "--help", "-l", "Deutsch", kDemo}, false, 0, nullptr},
        {{"--frobnicate"}, true, 1, "Unknown long option 'frobnicate'"},
        {{"-w", "-q"}, true, 1, "Unknown option 'q'"},
    };
    const std::string start = m_user.File("start");
    std::filesystem::create_directory(start);
    for (const TCase& run : cases) {
        std::string arguments;
        for (const std::string& argument : run.arguments) {
            arguments += argument + " ";
        }
        SCOPED_TRACE(arguments);
        std::vector<std::string> environment = m_user.Environment("frames=3");
        if (!run.display) {
            environment = SetOver(environment, {"DISPLAY=", "SDL_VIDEODRIVER="});
        }
        EXPECT_TRUE(ExitedWith(
            RunProgram(kPlayer, run.arguments, environment, m_user.OutputPath(), kTimeLimit, start),
            run.status));
        const std::string output = m_user.Output();
        EXPECT_TRUE(Contains(output, "Usage: ")) << output;
        EXPECT_TRUE(Contains(output, "--help")) << output;
        EXPECT_TRUE(Contains(output, "--savegame")) << output;
        EXPECT_FALSE(Contains(output, "Loading game from file")) << output;
        EXPECT_FALSE(Contains(output, "Init failed")) << output;
        if (run.named != nullptr) {
            EXPECT_EQ(CountOf(output, run.named), 1u) << output;
        } else {
            EXPECT_FALSE(Contains(output, "Error")) << output;
        }
    }
}

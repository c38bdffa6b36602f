// The player program started as a new player starts it: on a copy of the demo, with its intro,
// in a folder of its own, a few hundred frames and then the quit. It leaves no file that it was
// not asked for, neither beside the program nor beside the game nor in the user's folder, and
// says nothing on its terminal: no word of the video library's probe of the intro either.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "PlayerRun.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace plainstart {

using PlayerPlainStartTest = PlayerRunTest;

// The names of the files and folders in the folder, without its subfolders' contents.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What the player wrote to its terminal. The leak checker of the sanitizer builds ends every run
// with its summary of the suppressions it used, which is no word of the player's.
std::string PlayerWords(const std::string& output)
{
    const size_t summary = output.find("-----\nSuppressions used:");
    if (summary == std::string::npos) {
        return output;
    }
    return output.substr(0, output.rfind('\n', summary) + 1);
}

TEST_F(PlayerPlainStartTest, ItLeavesOnlyTheUsersFilesAndSaysNothing)
{
    const std::string game = m_user.File("game");
    std::filesystem::create_directory(game);
    for (const char* name : {"demo.orv", "demo.vv000"}) {
        std::filesystem::copy_file(BesideProgram(DEMO_GAME_DIR) + "/" + name, game + "/" + name);
    }
    const std::string start = m_user.File("start");
    std::filesystem::create_directory(start);
    // Without a pointer item the run only rests the pointer in the game's middle; the demo's
    // commands run at frame 20, long before the quit.
    ASSERT_TRUE(
        ExitedWith(RunProgram(kPlayer, {"-w", game + "/demo.orv"}, m_user.Environment("frames=300"),
                              m_user.OutputPath(), kTimeLimit, start),
                   0))
        << m_user.Output();

    EXPECT_EQ(PlayerWords(m_user.Output()), "");
    // The folder the player started in, the game's folder, which it works in, and its private
    // temporary folder, which it removes at its end.
    EXPECT_EQ(NamesIn(start), std::set<std::string>{});
    EXPECT_EQ(NamesIn(game), (std::set<std::string>{"demo.orv", "demo.vv000"}));
    EXPECT_EQ(NamesIn(m_user.File("tmp")), std::set<std::string>{});
    // The user's folder holds the log and, when the player changed a setting, the settings file;
    // a plain start saves no game.
    EXPECT_EQ(NamesIn(m_user.File("data")), std::set<std::string>{m_demo.company});
    std::set<std::string> userFiles = NamesIn(m_user.UserDirectory(m_demo));
    EXPECT_EQ(userFiles.erase("messages.log"), 1u);
    userFiles.erase("config.ini");
    EXPECT_EQ(userFiles, std::set<std::string>{});
}

} // namespace plainstart
} // namespace

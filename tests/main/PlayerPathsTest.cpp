// The player program under a locale that names no character set and under none at all: the file
// names that come from the command line and from the environment are UTF-8 whatever the locale,
// so a game in a folder named with umlauts and CJK letters plays, and its log, settings file,
// savegame and single-instance lock land in directories of such names, where the demo's scripts
// find the savegames too. A directory variable that cannot be used is warned about and passed
// over.
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoMenus.h"
#include "platform/ScopedEnvironment.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {

// "äöß 游戏" in UTF-8.
const std::string kBeyondAscii = "\xc3\xa4\xc3\xb6\xc3\x9f \xe6\xb8\xb8\xe6\x88\x8f";

class PlayerPathsTest : public PlayerRunTest
{
protected:
    // The test program's own locale variables are removed, so that the player sees only those a
    // run gives it.
    TScopedEnvironment m_all{"LC_ALL", std::nullopt};
    TScopedEnvironment m_characterType{"LC_CTYPE", std::nullopt};
    TScopedEnvironment m_language{"LANG", std::nullopt};

    // Makes a directory of the scratch user; 0700 like a runtime directory.
    std::string MakeDirectory(const std::string& name) const
    {
        const std::string path = m_user.File(name);
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), 0700);
        return path;
    }

    // The user directory of the demo under the data directory.
    std::string DemoDirectoryUnder(const std::string& dataDirectory) const
    {
        return dataDirectory + "/" + m_demo.company + "/" + m_demo.game + "/";
    }
};

TEST_F(PlayerPathsTest, GameAndUserFilesInFoldersNamedBeyondAsciiUnderAnyLocale)
{
    const std::string gameFolder = MakeDirectory("Spiel " + kBeyondAscii);
    for (const char* name : {"demo.orv", "demo.vv000"}) {
        std::filesystem::copy_file(BesideProgram(DEMO_GAME_DIR) + "/" + name,
                                   gameFolder + "/" + name);
    }
    const std::string gameBeyondAscii = gameFolder + "/demo.orv";
    // The user's directories are named beyond ASCII in every run, the game's folder in some only:
    // a user directory that is lost shows in a run whose game is found.
    struct TCase
    {
        std::optional<std::string> language; // LANG; none at all when missing
        bool dataHomeGiven;                  // else the data go under $HOME/.local/share
        const std::string& game;
    };
    const TCase cases[] = {
        {"C", true, gameBeyondAscii}, {"C", false, kDemo},
        {std::nullopt, true, kDemo},  {std::nullopt, false, gameBeyondAscii},
        {"C.UTF-8", true, kDemo},
    };
    int index = 0;
    for (const TCase& c : cases) {
        const std::string root = "user " + std::to_string(index++) + " " + kBeyondAscii;
        const std::string home = MakeDirectory(root + "/Heim " + kBeyondAscii);
        const std::string data = MakeDirectory(root + "/Daten " + kBeyondAscii);
        const std::string runtime = MakeDirectory(root + "/Laufzeit " + kBeyondAscii);
        SCOPED_TRACE("LANG " + c.language.value_or("(none)") +
                     (c.dataHomeGiven ? ", XDG_DATA_HOME, " : ", HOME, ") + c.game);
        const std::string directory =
            DemoDirectoryUnder(c.dataHomeGiven ? data : home + "/.local/share");
        // The volumes go back only into a settings file that is there.
        std::filesystem::create_directories(directory);
        const std::string settings = "# Mine\nGlobalVolume = 70\n";
        WriteWholeFile(directory + "config.ini", TBytes(settings.begin(), settings.end()));

        std::vector<std::string> environment =
            SetOver(m_user.Environment("save=savegame1@2;frames=3"),
                    {"HOME=" + home, "XDG_DATA_HOME=" + (c.dataHomeGiven ? data : std::string()),
                     "XDG_RUNTIME_DIR=" + runtime});
        if (c.language) {
            environment.push_back("LANG=" + *c.language);
        }
        EXPECT_TRUE(ExitedWith(RunProgram(kPlayer, {"-w", "-nv", c.game}, environment,
                                          m_user.OutputPath(), kTimeLimit),
                               0))
            << m_user.Output();
        EXPECT_TRUE(std::filesystem::exists(directory + "messages.log"));
        EXPECT_TRUE(std::filesystem::exists(directory + "Savegames/savegame01.dat"));
        EXPECT_EQ(ReadText(directory + "config.ini"), "# Mine\n"
                                                      "MusicVolume = 100\n"
                                                      "SoundVolume = 100\n"
                                                      "SpeechVolume = 100\n"
                                                      "MovieVolume = 100\n"
                                                      "GlobalVolume = 70\n");
        // The lock file stays after the run.
        EXPECT_FALSE(std::filesystem::is_empty(runtime));
        EXPECT_FALSE(Contains(m_user.Output(), "Warning")) << m_user.Output();
    }
}

TEST_F(PlayerPathsTest, TheLogbookCountsItsPagesInAFolderNamedBeyondAsciiWithoutALocale)
{
    // The scripts count the savegame files by their names in the user directory, which the
    // player hands them as UTF-8: a count that missed them would show one page.
    const std::string home = MakeDirectory("Heim " + kBeyondAscii);
    const std::string savegames = DemoDirectoryUnder(home + "/.local/share") + "Savegames/";
    const std::string shot = m_user.File("logbook " + kBeyondAscii + ".png");
    const auto run = [&](const std::string& autoRun) {
        return ExitedWith(
            RunProgram(kPlayer, {"-w", "-nv", kDemo},
                       SetOver(m_user.Environment(autoRun), {"HOME=" + home, "XDG_DATA_HOME="}),
                       m_user.OutputPath(), kTimeLimit),
            0);
    };
    ASSERT_TRUE(run("save=savegame1@2;frames=3")) << m_user.Output();
    // Five savegames: four on the first page, the fifth on the second.
    for (const char* name :
         {"savegame00.dat", "savegame02.dat", "savegame03.dat", "savegame04.dat"}) {
        std::filesystem::copy_file(savegames + "savegame01.dat", savegames + name);
    }
    ASSERT_TRUE(run(kQuietStart + "tap=F5@8;shot=" + shot + "@14;frames=14")) << m_user.Output();
    EXPECT_TRUE(ShowsDemoLine(shot, "Page 1/2", kPageNumberRect)) << m_user.Output();
    EXPECT_FALSE(Contains(m_user.Output(), "Warning")) << m_user.Output();
    EXPECT_FALSE(Contains(m_user.Output(), "Error")) << m_user.Output();
}

// Each variable is warned about once, however often the player reads it: the user's directory is
// asked for by the game file's opening and again by the start-up.
TEST_F(PlayerPathsTest, DirectoryVariablesThatCannotBeUsedAreWarnedAboutOnceAndPassedOver)
{
    const std::string home = MakeDirectory("Heim " + kBeyondAscii);
    const std::string temporary = MakeDirectory("Temp " + kBeyondAscii);
    struct TCase
    {
        const char* what;
        std::vector<std::string> settings;
        std::vector<std::string> warnings;
        // Where the lock file goes when the runtime directory is passed over.
        bool lockInTemporary;
    };
    const TCase cases[] = {
        // "Daten \xe4" is Latin-1, not UTF-8.
        {"not UTF-8, and relative",
         {"XDG_DATA_HOME=" + m_user.File("Daten \xe4"), "XDG_RUNTIME_DIR=run"},
         {"The environment variable XDG_DATA_HOME ('" + m_user.File("Daten \xef\xbf\xbd") +
              "') is not valid UTF-8 and is ignored. The user's files go below '" + home +
              "/.local/share' instead.",
          "The environment variable XDG_RUNTIME_DIR ('run') is not an absolute path and is "
          "ignored."},
         true},
        {"relative",
         {"XDG_DATA_HOME=data"},
         {"The environment variable XDG_DATA_HOME ('data') is not an absolute path and is "
          "ignored. The user's files go below '" +
          home + "/.local/share' instead."},
         false},
    };
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        for (const std::string& folder : {home, temporary}) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::remove_all(entry.path());
            }
        }
        std::vector<std::string> environment =
            SetOver(m_user.Environment("frames=2"), {"HOME=" + home, "TMPDIR=" + temporary});
        environment = SetOver(environment, run.settings);
        ASSERT_TRUE(ExitedWith(
            RunProgram(kPlayer, {"-w", "-nv", kDemo}, environment, m_user.OutputPath(), kTimeLimit),
            0))
            << m_user.Output();
        const std::string userDirectory = DemoDirectoryUnder(home + "/.local/share");
        // The log is opened in the directory that the warnings decide, after them.
        const std::string said = m_user.Output() + ReadText(userDirectory + "messages.log");
        for (const std::string& warning : run.warnings) {
            EXPECT_EQ(CountOf(said, warning), 1u) << said;
        }
        EXPECT_EQ(CountOf(said, "Warning: "), run.warnings.size()) << said;
        EXPECT_TRUE(std::filesystem::exists(userDirectory + "messages.log"));
        EXPECT_EQ(!std::filesystem::is_empty(temporary), run.lockInTemporary);
    }
}

} // namespace

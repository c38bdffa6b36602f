// The Steam wrapper on the stand-in library of the tests (FakeSteamApi.cpp) in each of its
// branches: no library, a file that is no library, a library without its start or its client, a
// start that fails, no client, no connection, no friends, and a full client whose statistics and
// achievements round-trip with a store after each successful change only. Then the Steam
// commands through a game control that found the library in its start directory.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/filefn.h>

#include "RecordingGameControl.h"
#include "control/SteamSDK.h"
#include "platform/ScopedEnvironment.h"
#include "script/LuaHost.h"
#include "script/PlayerCommands.h"
#include "script/Scripting.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

const std::string kFakeSteam = BesideProgram(FAKE_STEAM_DIR);

std::string ReadText(const std::string& path)
{
    // Where no library gets loaded nothing writes a call log, so a missing file has to read as an
    // empty one.
    if (!std::filesystem::exists(path)) {
        return std::string();
    }
    const TBytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The stand-in's answers and its call log for one test.
class SteamTest : public testing::Test
{
protected:
    std::string CallLog() const { return ReadText(m_scratch.File("calls.txt")); }
    // The library's path as the wrapper names it.
    static std::string Library(const std::string& variant)
    {
        return kFakeSteam + "/" + variant + "/libsteam_api.so";
    }

    // Declared before the environment members because m_log takes its file name from it. Members
    // are destroyed in reverse, so the directory goes last.
    TScratchDirectory m_scratch;
    TScopedEnvironment m_log{"ORV_FAKE_STEAM_LOG", m_scratch.File("calls.txt")};
    TScopedEnvironment m_stats{"ORV_FAKE_STEAM_STATS", "wins=3,visits=0"};
    // Here 1 means achieved: "boat" starts achieved and "lamp" does not.
    TScopedEnvironment m_achievements{"ORV_FAKE_STEAM_ACHIEVEMENTS", "lamp=0,boat=1"};
    // The only cloud file there is; deleting a different name fails.
    TScopedEnvironment m_files{"ORV_FAKE_STEAM_FILES", "savegame01.dat"};
};

TEST_F(SteamTest, WithoutTheLibraryNothingIsLoggedAndEveryAnswerFails)
{
    // Lives longer than the wrapper in the inner block, so messages from the wrapper's destructor
    // are counted too.
    TLogCapture capture;
    {
        TSteamSDK steam(m_scratch.Path());
        EXPECT_FALSE(steam.IsInitialized());
        // A failed read gives -1, which keeps it apart from a statistic that is really 0.
        EXPECT_EQ(steam.GetStat("wins"), -1);
        EXPECT_FALSE(steam.SetStat("wins", 1));
        EXPECT_FALSE(steam.ResetAllStats(true));
        EXPECT_FALSE(steam.GetAchievement("boat"));
        EXPECT_FALSE(steam.SetAchievement("lamp"));
        EXPECT_FALSE(steam.ClearAchievement("boat"));
        EXPECT_FALSE(steam.OpenWebPage("https://example.org/"));
        steam.DeleteCloudFile("savegame01.dat");
    }
    // A missing library is silent, unlike a file of that name that cannot be loaded, which logs an
    // error in the next test.
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(SteamTest, EachBranchLogsItsMessageAtItsLevel)
{
    // The name is the one the wrapper looks for and only the content is wrong, so this case fails
    // in loading the file and not in finding it.
    const std::string notALibrary = m_scratch.File("libsteam_api.so");
    const std::string words = "not a library\n";
    WriteWholeFile(notALibrary, TBytes(words.begin(), words.end()));
    struct TCase
    {
        std::string directory;
        const char* branch;
        wxLogLevel level;
        std::string message;
        bool loaded;
        bool shutDown;
    };
    // The cases follow the start step by step, each failing one step later than the one before:
    // load, start entry, start, client entry, client, connection. The flag "loaded" expects the
    // additional message about the loaded library, "shutDown" the shutdown entry in the call log.
    const TCase cases[] = {
        {m_scratch.Path(), "", wxLOG_Error, "Unable to load dll: " + notALibrary, false, false},
        {kFakeSteam + "/no_init", "", wxLOG_Error,
         "SteamAPI_Init not found in: " + Library("no_init"), true, true},
        {kFakeSteam + "/full", "init-fails", wxLOG_Warning, "Failed to initialize Steam API.", true,
         true},
        {kFakeSteam + "/no_client", "", wxLOG_Error,
         "SteamClient not found in: " + Library("no_client"), true, true},
        {kFakeSteam + "/full", "no-client", wxLOG_Info, "Steam client not active.", true, true},
        {kFakeSteam + "/full", "no-pipe", wxLOG_Info, "Steam: No connection possible", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.message);
        // A shutdown logged by an earlier case could otherwise be taken for one of this case.
        std::filesystem::remove(m_scratch.File("calls.txt"));
        // Set before the wrapper is made, because the whole start runs in its constructor.
        TScopedEnvironment branch("ORV_FAKE_STEAM_BRANCH", c.branch);
        TLogCapture capture;
        {
            TSteamSDK steam(c.directory);
            EXPECT_FALSE(steam.IsInitialized());
            EXPECT_EQ(steam.GetStat("wins"), -1);
            EXPECT_FALSE(steam.OpenWebPage("https://example.org/"));
        }
        EXPECT_TRUE(capture.Contains(c.level, c.message));
        EXPECT_EQ(capture.Contains(wxLOG_Info, "Loaded steam library."), c.loaded);
        // Two messages are the one about the loaded library and the case's own; a file that does
        // not load leaves only its error. The failing calls in the block above therefore log
        // nothing themselves.
        EXPECT_EQ(capture.Count(), c.loaded ? 2u : 1u);
        // The shutdown entry runs whenever it was found, even after a failed start.
        const std::string calls = CallLog();
        EXPECT_EQ(calls.find("SteamAPI_Shutdown") != std::string::npos, c.shutDown) << calls;
        // The failed GetStat was answered by the wrapper alone and did not reach the library.
        EXPECT_EQ(calls.find("GetStat"), std::string::npos) << calls;
    }
}

TEST_F(SteamTest, StatisticsAndAchievementsRoundTripWithAStoreAfterEachChange)
{
    TLogCapture capture;
    {
        TSteamSDK steam(kFakeSteam + "/full");
        ASSERT_TRUE(steam.IsInitialized());
        EXPECT_EQ(steam.GetStat("wins"), 3);
        EXPECT_TRUE(steam.SetStat("wins", 5));
        EXPECT_EQ(steam.GetStat("wins"), 5);
        EXPECT_FALSE(steam.SetStat("losses", 1));
        EXPECT_EQ(steam.GetStat("losses"), -1);
        // An empty name is turned down before the library is called: the log goes from "GetStat
        // losses" straight to "GetAchievement boat".
        EXPECT_FALSE(steam.SetStat("", 1));
        EXPECT_TRUE(steam.GetAchievement("boat"));
        EXPECT_FALSE(steam.GetAchievement("lamp"));
        EXPECT_TRUE(steam.SetAchievement("lamp"));
        EXPECT_TRUE(steam.GetAchievement("lamp"));
        EXPECT_TRUE(steam.ClearAchievement("boat"));
        EXPECT_FALSE(steam.GetAchievement("boat"));
        EXPECT_FALSE(steam.SetAchievement("unknown"));
        // With true the achievements are reset as well, logged as "ResetAllStats 1". "wins" goes
        // from 5 to 0, not back to the 3 it started with, and "lamp" is no longer achieved.
        EXPECT_TRUE(steam.ResetAllStats(true));
        EXPECT_EQ(steam.GetStat("wins"), 0);
        EXPECT_FALSE(steam.GetAchievement("lamp"));
        steam.DeleteCloudFile("savegame01.dat");
        EXPECT_FALSE(capture.Contains(wxLOG_Warning, "Delete savegame from steam cloud failed"));
        // The name is not among the cloud files, so the deletion fails and warns. Its umlaut must
        // arrive in the library as UTF-8, which the log below confirms.
        steam.DeleteCloudFile(wxString::FromUTF8("spielstand-ä.dat"));
        EXPECT_TRUE(capture.Contains(wxLOG_Warning, "Delete savegame from steam cloud failed"));
        EXPECT_TRUE(steam.OpenWebPage("https://example.org/?a=1"));
    }
    // Comparing the whole log checks the order and also that nothing else was called. Four changes
    // succeed (SetStat, SetAchievement, ClearAchievement, ResetAllStats), so StoreStats appears
    // four times. The wrapper is gone by now, which puts the shutdown at the end.
    EXPECT_EQ(CallLog(), "SteamAPI_Init\n"
                         "SteamClient\n"
                         "SteamAPI_GetHSteamPipe\n"
                         "SteamAPI_GetHSteamUser\n"
                         "GetISteamUserStats STEAMUSERSTATS_INTERFACE_VERSION011\n"
                         "GetISteamRemoteStorage STEAMREMOTESTORAGE_INTERFACE_VERSION008\n"
                         "GetISteamFriends SteamFriends013\n"
                         "GetStat wins\n"
                         "SetStat wins 5\n"
                         "StoreStats\n"
                         "GetStat wins\n"
                         "SetStat losses 1\n"
                         "GetStat losses\n"
                         "GetAchievement boat\n"
                         "GetAchievement lamp\n"
                         "SetAchievement lamp\n"
                         "StoreStats\n"
                         "GetAchievement lamp\n"
                         "ClearAchievement boat\n"
                         "StoreStats\n"
                         "GetAchievement boat\n"
                         "SetAchievement unknown\n"
                         "ResetAllStats 1\n"
                         "StoreStats\n"
                         "GetStat wins\n"
                         "GetAchievement lamp\n"
                         "FileDelete savegame01.dat\n"
                         "FileDelete spielstand-ä.dat\n"
                         "OpenWebPage https://example.org/?a=1 0\n"
                         "SteamAPI_Shutdown\n");
}

TEST_F(SteamTest, WithoutFriendsTheOverlayIsNotOpened)
{
    TScopedEnvironment branch("ORV_FAKE_STEAM_BRANCH", "no-friends");
    TSteamSDK steam(kFakeSteam + "/full");
    // Friends are needed for the overlay only: the wrapper still counts as initialized and
    // statistics still work.
    EXPECT_TRUE(steam.IsInitialized());
    EXPECT_FALSE(steam.OpenWebPage("https://example.org/"));
    EXPECT_EQ(steam.GetStat("wins"), 3);
}

std::vector<std::string> g_browserAddresses;

bool RecordBrowserAddress(const wxString& address)
{
    g_browserAddresses.push_back(address.utf8_string());
    // Reports success as a real browser start would, so the script's "true" alone does not tell
    // overlay and browser apart; the empty address list does.
    return true;
}

// The game control looks for the library in the start directory, which is the working
// directory while it is made.
TEST_F(SteamTest, ScriptsReachSteamThroughTheGameControl)
{
    const wxString start = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(kFakeSteam + "/full")));
    TCallLog log;
    auto holder = std::make_unique<TGameControlHolder>(log);
    // Restored at once, since only the making of the game control depends on the working
    // directory.
    wxSetWorkingDirectory(start);
    ASSERT_NE(holder->control->GetSteam(), nullptr);
    ASSERT_TRUE(RegisterPlayerCommands(*holder->project, ""));
    g_browserAddresses.clear();
    SetWebAddressOpener(RecordBrowserAddress);
    // Evaluates one Lua expression and returns its value as text, so that booleans and numbers
    // compare alike. On an error the message is returned instead and shows up in the failed
    // expectation.
    const auto eval = [](const std::string& code) {
        lua_State* L = g_luaState;
        std::string result;
        // The call runs only if the code compiled. Either way exactly one value is left on the
        // stack, the result or the error message, and the single pop below balances it.
        if (luaL_loadstring(L, ("return tostring(" + code + ")").c_str()) != 0 ||
            lua_pcall(L, 0, 1, 0) != 0) {
            result = lua_tostring(L, -1);
        } else {
            result = lua_tostring(L, -1);
        }
        // Popped only after the copy into result, because Lua may free the string once it is off
        // the stack.
        lua_pop(L, 1);
        return result;
    };
    EXPECT_EQ(eval("getProperty('steam_initialized')"), "true");
    EXPECT_EQ(eval("getSteamStat('wins')"), "3");
    EXPECT_EQ(eval("setSteamStat('wins', 8)"), "true");
    EXPECT_EQ(eval("getSteamStat('wins')"), "8");
    EXPECT_EQ(eval("setSteamStat('nothing', 8)"), "false");
    EXPECT_EQ(eval("setSteamAchievement('lamp')"), "true");
    EXPECT_EQ(eval("getSteamAchievement('lamp')"), "true");
    // With clear = true the same command takes the achievement back, so the next read gives
    // "false".
    EXPECT_EQ(eval("setSteamAchievement('lamp', {flags = 1, clear = true})"), "true");
    EXPECT_EQ(eval("getSteamAchievement('lamp')"), "false");
    // Without an argument only the statistics are reset: the library receives 0, where
    // ResetAllStats(true) sends 1.
    EXPECT_EQ(eval("resetSteamStats()"), "true");
    EXPECT_EQ(eval("getSteamStat('wins')"), "0");
    // The overlay takes the address; the browser is not started.
    EXPECT_EQ(eval("startDefaultBrowser('https://example.org/')"), "true");
    EXPECT_TRUE(g_browserAddresses.empty());
    SetWebAddressOpener(nullptr);
    // Scripting ends while the project its commands were registered with still exists. The holder
    // goes next, and the log is read last so that it contains the shutdown.
    ShutdownScripting();
    holder.reset();
    const std::string calls = CallLog();
    EXPECT_NE(calls.find("ResetAllStats 0\nStoreStats\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("OpenWebPage https://example.org/ 0\nSteamAPI_Shutdown\n"),
              std::string::npos)
        << calls;
}

} // namespace

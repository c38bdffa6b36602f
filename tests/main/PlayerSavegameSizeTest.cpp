// A script's global far larger than libxml2's default limit on one value comes back from a
// savegame, in the process that saved it and in a new one started from the savegame, on a copy
// of the demo whose main-loop handler makes the text, changes it after the save and says each
// time the text it holds differs from the one it last saw.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "PlayerRun.h"
#include "WatchedPlayer.h"

namespace savegame_size {
namespace {

// A long time: the text is written, read and turned into the project's strings and back, under
// the sanitizers on a busy machine.
constexpr double kRunLimit = 600.0;

// The handler makes the text of the bytes in its second frame and writes "changed" over it in
// its tenth; a load takes the frame count back, and the local flag keeps the change to one. The
// process that made the text compares with it; a new one, which cannot hold two such texts
// under the script's memory ceiling, looks at its length and a thousand pieces.
std::string SizeScript(size_t bytes)
{
    const std::string piece = "Gull <&\\\"> \\226\\130\\172 ~~~\\t\\r\\n";
    return "local piece = \"" + piece + "\"\n" + "local count = " + std::to_string(bytes / 20) +
           "\n"
           "local expected = nil\n"
           "local seen = nil\n"
           "local changed = false\n"
           "local function isWhole(text)\n"
           "  if expected ~= nil then return text == expected end\n"
           "  if #text ~= 20 * count then return false end\n"
           "  for i = 0, 999 do\n"
           "    local at = math.floor(i * count / 1000) * 20 + 1\n"
           "    if text:sub(at, at + 19) ~= piece then return false end\n"
           "  end\n"
           "  return true\n"
           "end\n"
           "sizeFrames = 0\n"
           "function onSizeTestMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  sizeFrames = sizeFrames + 1\n"
           "  if sizeFrames == 2 then expected = string.rep(piece, count) bigText = expected end\n"
           "  if sizeFrames == 10 and not changed then bigText = 'changed' changed = true end\n"
           "  if bigText ~= seen then\n"
           "    seen = bigText\n"
           "    print('Size test: ' .. #bigText .. ' bytes, ' .. (isWhole(bigText) and 'whole' or "
           "'other'))\n"
           "  end\n"
           "end\n"
           "registerEventHandler('mainLoop', 'onSizeTestMainLoop')\n";
}

class PlayerSavegameSizeTest : public PlayerRunTest
{
protected:
    // Saves savegame 0 after the text was made, loads it after the text was changed, and starts a
    // new player from it; each load must bring the whole text back.
    void ExpectRoundTrip(size_t bytes)
    {
        // The piece is 20 bytes.
        const std::string whole = "Size test: " + std::to_string(bytes) + " bytes, whole\n";
        WriteDemoWithScripts(m_user.File("game"), {SizeScript(bytes)});
        const std::string directory = m_user.UserDirectory(m_demo);
        const std::string log = directory + "messages.log";
        const std::string game = m_user.File("game") + "/demo.orv";

        auto started = std::chrono::steady_clock::now();
        {
            TWatchedPlayer player(m_user, {"-w", "-nv", "-ll", "info", game},
                                  "save=savegame0@6;load=savegame0@14;frames=18");
            ASSERT_TRUE(player.Started());
            const int status = player.WaitForEnd(kRunLimit);
            ASSERT_TRUE(ExitedWith(status, 0)) << status << "\n" << m_user.Output();
            std::cout << "save and load of " << bytes
                      << " bytes in one process: " << SecondsSince(started) << " s, peak "
                      << player.PeakKilobytes() / 1024 << " MB\n";
        }
        const std::string played = ReadText(log);
        const size_t made = played.find(whole);
        const size_t changed = played.find("Size test: 7 bytes, other\n", made);
        ASSERT_NE(made, std::string::npos) << played.substr(0, 20000);
        ASSERT_NE(changed, std::string::npos) << played.substr(0, 20000);
        EXPECT_NE(played.find(whole, changed), std::string::npos) << played.substr(0, 20000);
        EXPECT_FALSE(Contains(played, "Could not load the savegame")) << played.substr(0, 20000);
        EXPECT_FALSE(Contains(played, "Error: ")) << played.substr(0, 20000);

        std::filesystem::remove(log);
        started = std::chrono::steady_clock::now();
        TWatchedPlayer player(m_user, {"-w", "-nv", "-ll", "info", "-s", "0", game}, "frames=4");
        ASSERT_TRUE(player.Started());
        const int status = player.WaitForEnd(kRunLimit);
        ASSERT_TRUE(ExitedWith(status, 0)) << status << "\n" << m_user.Output();
        std::cout << "start from the savegame of " << bytes << " bytes: " << SecondsSince(started)
                  << " s, peak " << player.PeakKilobytes() / 1024 << " MB\n";
        const std::string resumed = ReadText(log);
        EXPECT_TRUE(Contains(resumed, whole)) << resumed.substr(0, 20000);
        EXPECT_FALSE(Contains(resumed, "Error: ")) << resumed.substr(0, 20000);
    }
};

TEST_F(PlayerSavegameSizeTest, AGlobalOfElevenMegabytesComesBack)
{
    ExpectRoundTrip(11000000);
}

// Run by hand (SAVEGAME_SIZE_HEAVY=1): under the sanitizers on two cores the 200-MB text takes
// minutes and gigabytes.
TEST_F(PlayerSavegameSizeTest, AGlobalOfTwoHundredMegabytesComesBack)
{
    if (std::getenv("SAVEGAME_SIZE_HEAVY") == nullptr) {
        GTEST_SKIP() << "SAVEGAME_SIZE_HEAVY is not set.";
    }
    ExpectRoundTrip(200000000);
}

} // namespace
} // namespace savegame_size

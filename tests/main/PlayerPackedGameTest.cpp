// The player program on the packed demo copied alone into an empty folder: the container holds
// every file the game opens but its videos, which the packed form ships as separate files beside
// it, so the copy plays as the demo beside its build does, with no file missing from its log.
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "PlayerRun.h"
#include "demo/DemoProbes.h"

namespace {

class PlayerPackedGameTest : public PlayerRunTest
{
};

// The run plays into the intro and goes past the frame at which the demo's scripts start their
// click sound (frame 20).
TEST_F(PlayerPackedGameTest, ThePackedDemoCopiedAlonePlaysWithoutAFileBesideIt)
{
    const std::string game = m_user.File("game");
    std::filesystem::create_directory(game);
    std::filesystem::copy_file(kDemo, game + "/demo.orv");
    const std::string intro = std::filesystem::path(kDemo).replace_extension(".vv000").string();
    std::filesystem::copy_file(intro, game + "/demo.vv000");
    const std::string shot = m_user.File("beach.png");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-ll", "info", game + "/demo.orv"},
                   "videokey=Escape@200;" + kQuietStart + "shot=" + shot + "@30;frames=30"),
        0))
        << m_user.Output();
    const std::string output = m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_FALSE(Contains(output + log, "Could not open")) << output << log;
    EXPECT_FALSE(Contains(output + log, "Failed to open")) << output << log;
    EXPECT_TRUE(Contains(log, "Demo commands: sound true")) << log;
    ExpectProbes(shot, GetBeachProbes(), m_demo);
    // Nothing was unpacked or written beside the copy.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game),
                            std::filesystem::directory_iterator()),
              2);
}

} // namespace

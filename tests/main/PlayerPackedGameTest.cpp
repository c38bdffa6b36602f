// The player program on the packed demo copied alone into an empty folder: the container holds
// every file the game opens, so the copy plays as the demo beside its build does, with no file
// missing from its log.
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

// The run goes past the frame at which the demo's scripts start their click sound (frame 20).
// Videos are off: the packed form ships them as separate files beside the container, which the
// intro's tests play.
TEST_F(PlayerPackedGameTest, ThePackedDemoCopiedAlonePlaysWithoutAFileBesideIt)
{
    const std::string game = m_user.File("game");
    std::filesystem::create_directory(game);
    std::filesystem::copy_file(kDemo, game + "/demo.orv");
    const std::string shot = m_user.File("beach.png");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"},
                                      kQuietStart + "shot=" + shot + "@30;frames=30"),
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
              1);
}

} // namespace

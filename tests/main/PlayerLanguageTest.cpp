// The language the player is started in, as the real player shows it: a game saved in the language
// of the command line comes back in it.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoInterfaces.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace language {

using PlayerLanguageTest = PlayerRunTest;

// The language chosen on the command line is the game's current language, which a savegame
// keeps: started from the savegame alone, the game shows the action text over the rowing boat in
// the language it was saved in.
TEST_F(PlayerLanguageTest, ASavegameKeepsTheLanguageOfTheCommandLine)
{
    const TRect actionText{kBarActionTextRect.x - 16, kCommandBarTop, kBarActionTextRect.width,
                           kCommandBarHeight};
    struct TCase
    {
        const char* what;
        std::vector<std::string> language;
        const char* line;
    };
    const TCase cases[] = {{"English", {}, "Look at rowing boat"},
                           {"German", {"-l", "Deutsch"}, "Ansehen Ruderboot"}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        std::vector<std::string> arguments{"-w", "-nv"};
        arguments.insert(arguments.end(), run.language.begin(), run.language.end());
        arguments.push_back(kDemo);
        ASSERT_TRUE(ExitedWith(m_user.Run(arguments, kQuietStart + "save=savegame3@8;frames=8"), 0))
            << m_user.Output();
        const std::string shot = m_user.File(std::string("restored-") + run.what + ".png");
        ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-s", "3", kDemo},
                                          "move=336,640@2;shot=" + shot + "@6;frames=6"),
                               0))
            << m_user.Output();
        EXPECT_TRUE(ShowsDemoLine(shot, run.line, actionText)) << shot;
    }
}

} // namespace language
} // namespace

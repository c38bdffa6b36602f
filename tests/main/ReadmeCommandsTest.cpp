// The README's commands as a newcomer types them, from the checkout's root: every concrete
// "./build.sh play" command it shows (the plain start, the German one, the tour's) starts the
// demo and ends well after a few frames. The script builds and plays the test build's player
// here (ORV_PLAY_PRESET), which CI has built already, so that the test does not build the
// release preset as well; everything else runs as typed.
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {

using ReadmeCommandsTest = PlayerRunTest;

// The concrete play commands of the text, each with the variables set before it: a command with
// a placeholder ("[OPTIONS]", "GAME") is taken without it.
std::set<std::string> PlayCommands(const std::string& readme)
{
    const std::regex command(
        R"(((?:[A-Z_]+=[^\s`]+ )*)\./build\.sh play((?: -[a-z]+(?: [A-Za-z0-9]+)?)*))");
    std::set<std::string> commands;
    for (auto match = std::sregex_iterator(readme.begin(), readme.end(), command);
         match != std::sregex_iterator(); ++match) {
        commands.insert((*match)[1].str() + "./build.sh play" + (*match)[2].str());
    }
    return commands;
}

TEST_F(ReadmeCommandsTest, EveryPlayCommandOfTheReadmeStartsTheDemoFromTheCheckout)
{
    const std::string checkout = BesideProgram(CHECKOUT_DIR);
    const std::set<std::string> commands = PlayCommands(ReadText(checkout + "/README.md"));
    for (const char* wanted : {"./build.sh play", "./build.sh play -l Deutsch",
                               "ORPLAYER_DEMO_TOUR=1 ./build.sh play"}) {
        EXPECT_EQ(commands.count(wanted), 1u) << wanted << " is not in the README any more";
    }
    // Escape ends the intro, F8 starts the tour where it was asked for, and the run ends after
    // a few frames. The player's user files go to the test's directory; HOME stays, since the
    // build's compiler cache is found through it and another one would make the build start
    // over.
    std::vector<std::string> environment =
        m_user.Environment("videokey=Escape@0;tap=F8@5;frames=30");
    std::erase_if(environment, [](const std::string& setting) {
        return setting.rfind("HOME=", 0) == 0 || setting.rfind("TMPDIR=", 0) == 0;
    });
    environment.push_back("ORV_PLAY_PRESET=test");
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        const std::string output = m_user.File("readme-command.txt");
        const int status =
            RunProgram("/bin/bash", {"-c", command}, environment, output, kTimeLimit, checkout);
        EXPECT_TRUE(ExitedWith(status, 0)) << ReadText(output);
        // Each start writes the log anew; none met an error.
        const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
}

} // namespace

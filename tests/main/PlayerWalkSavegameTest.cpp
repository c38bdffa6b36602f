// The player program saves the demo while the keeper walks to what a player clicked with a
// command, and the interaction waits for his arrival across the savegame: loaded in the same
// process, or in a new one started with "-s N", the walk goes on and on arrival the object's
// action runs, so that a "Use" on the lighthouse door takes him inside. The game is saved by the
// scripted run's item or, as a player does it, in the logbook opened with F5. The action trace
// in the messages.log tells which actions ran, in order; the animation trace marks the load,
// which names each running animation that it loads.
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "PlayerRun.h"
#include "data/ValueTypes.h"
#include "demo/DemoMenus.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProject.h"

namespace player_walk_savegame {
namespace {

class PlayerWalkSavegameTest : public PlayerRunTest
{
};

std::string ClickAt(const TPoint& point, int32_t frame)
{
    return "click=" + PointItem(point) + "@" + std::to_string(frame) + ";";
}

// The trace's lines of the action start with its quoted name.
std::string Traced(const char* action)
{
    return std::string("Action \"") + action + "\"";
}

// The lines of the log that name an action, for the messages of the checks.
std::string ActionLines(const std::string& log)
{
    std::istringstream lines(log);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        if (Contains(line, "Action \"")) {
            result += line + "\n";
        }
    }
    return result;
}

// The command is chosen at frame 10 and the target clicked at frame 12, so that the keeper starts
// walking in frame 13. The scripted run saves two frames later, which leaves him at the start of
// his way on any machine (a step walks at most half a second); the logbook opens with F5 then,
// and while it is shown he does not walk on.
constexpr int32_t kClickFrame = 12;
constexpr int32_t kSaveFrame = kClickFrame + 2;

TEST_F(PlayerWalkSavegameTest, AnInteractionSavedWhileTheKeeperWalksRunsWhenHeArrives)
{
    struct TCase
    {
        const char* what;
        // The command button (0 Look, 1 Use, 2 Talk) and the point clicked with it.
        int32_t command;
        TPoint target;
        // The target's action that his arrival starts, and an action that runs once it did
        // (nothing for none).
        const char* action;
        const char* then;
        // Frames that the rest of the walk needs at the least pace, 70 percent of 300 pixels a
        // second, when a pass takes 5 ms: a walk of about 900 pixels to the door and the scene
        // change into the lighthouse, 650 round the boat to below the gull, 200 to the boat.
        int32_t walkFrames;
        bool throughLogbook;
        // The savegame that is written and started from.
        int32_t slot;
    };
    const TCase cases[] = {
        {"use the lighthouse door", 1, {936, 480}, "Use door", "Enter lighthouse", 1200, false, 1},
        {"use the lighthouse door, saved in the logbook",
         1,
         {936, 480},
         "Use door",
         "Enter lighthouse",
         1200,
         true,
         0},
        {"talk to the gull",
         2,
         {kGullLegBandX, kGullLegBandY},
         "Talk to gull",
         nullptr,
         800,
         false,
         1},
        {"look at the boat", 0, {336, 640}, "Look at boat", nullptr, 300, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A user of its own: the logbook's first area shows savegame 0 only while no other
        // savegame is there.
        const TPlayerUser user;
        const std::string log = user.UserDirectory(m_demo) + "messages.log";
        const std::string slot = "savegame" + std::to_string(c.slot);
        std::string items = kQuietStart + "trace=action@1;trace=animation@1;" +
                            ClickAt(CommandButtonCentre(c.command), kClickFrame - 2) +
                            ClickAt(c.target, kClickFrame);
        int32_t loadFrame = kSaveFrame + 2;
        if (c.throughLogbook) {
            // The first area of the page is savegame 0; it stays chosen for the load.
            const TPoint area = RectCentre(
                TRect{kLogbookSlotLeft, kLogbookSlotTop, kLogbookSlotWidth, kLogbookSlotHeight});
            items += "tap=F5@" + std::to_string(kSaveFrame) + ";" + ClickAt(area, kSaveFrame + 4) +
                     ClickAt(RectCentre(kSaveButtonRect), kSaveFrame + 6) +
                     ClickAt(area, kSaveFrame + 8) +
                     ClickAt(RectCentre(kLoadButtonRect), kSaveFrame + 10);
            loadFrame = kSaveFrame + 10;
        } else {
            items += "save=" + slot + "@" + std::to_string(kSaveFrame) + ";load=" + slot + "@" +
                     std::to_string(loadFrame) + ";";
        }
        items += "frames=" + std::to_string(loadFrame + c.walkFrames);

        // Loaded in the same process; the target's action comes after the load.
        ASSERT_TRUE(ExitedWith(user.Run({"-w", "-nv", "-ll", "info", kDemo}, items), 0))
            << user.Output();
        std::string played = ReadText(log);
        const size_t loaded = played.rfind("Animation loaded: ");
        ASSERT_NE(loaded, std::string::npos) << "the game was not loaded: " << ActionLines(played);
        const size_t arrived = played.find(Traced(c.action));
        EXPECT_NE(arrived, std::string::npos)
            << "loaded in the same process: " << ActionLines(played);
        if (arrived != std::string::npos) {
            EXPECT_GT(arrived, loaded) << "the action ran before the load: " << ActionLines(played);
        }
        if (c.then != nullptr) {
            EXPECT_TRUE(Contains(played, Traced(c.then))) << ActionLines(played);
        }

        // Started from the savegame in a new process.
        ASSERT_TRUE(
            ExitedWith(user.Run({"-w", "-nv", "-ll", "info", "-s", std::to_string(c.slot), kDemo},
                                "trace=action@1;frames=" + std::to_string(c.walkFrames)),
                       0))
            << user.Output();
        played = ReadText(log);
        // A new game would greet the player with the start action.
        ASSERT_FALSE(Contains(played, Traced("Start")))
            << "the game did not start from the savegame: " << ActionLines(played);
        EXPECT_TRUE(Contains(played, Traced(c.action)))
            << "started with -s: " << ActionLines(played);
        if (c.then != nullptr) {
            EXPECT_TRUE(Contains(played, Traced(c.then)))
                << "started with -s: " << ActionLines(played);
        }
    }
}

} // namespace
} // namespace player_walk_savegame

// A load replaces the game, in the real player on a copy of the demo: the game is saved on the
// beach, where the lighthouse's "Departures" is 0, and loaded again from the lighthouse (by a key
// action and by the scripted run's item) or from the logbook opened there. The lighthouse counts
// a departure as it ends, and the copy's logbook counts its closings as it ends; what the scene
// left changes as it ends gives way to the savegame's state, which the first frame after the load
// shows. Leaving the logbook for a load still takes its page number away.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "demo/DemoCharacterTour.h"
#include "demo/DemoMenus.h"
#include "demo/DemoRecords.h"

namespace savegame_load {
namespace {

constexpr int32_t kSaveKey = 's';
constexpr int32_t kLoadKey = 'l';
constexpr int32_t kBookmark = 7;
constexpr int32_t kLoadPart = 0;
constexpr int32_t kSavePart = 1;
constexpr const char* kClosings = "Logbook closings";
// The operator of a value part that adds its number.
constexpr int32_t kAdd = 1;

// At every frame whose state differs from the frame before, the handler prints the shown scene,
// the lighthouse's departures, the logbook's closings and whether the logbook is open. The last
// state is a local of the chunk, which no savegame holds or restores. Every text stopped is
// printed by its name.
const char* const kStateScript =
    "local lastState = ''\n"
    "function onLoadTestMainLoop()\n"
    "  onDemoMainLoop()\n"
    "  local logbook = 'Scenes[Logbook]'\n"
    "  local state = game:getLink(T469):getName() .. ' '\n"
    "    .. getObject('Scenes[Lighthouse].T332[Departures]'):getInt(T328) .. ' '\n"
    "    .. getObject(logbook .. '.T332[Logbook closings]'):getInt(T328) .. ' '\n"
    "    .. tostring(getObject(logbook .. '.T330[Logbook open]'):getBool(T194))\n"
    "  if state ~= lastState then\n"
    "    lastState = state\n"
    "    print('State: ' .. state)\n"
    "  end\n"
    "end\n"
    "function onLoadTestTextStopped(text)\n"
    "  onDemoTextStopped(text)\n"
    "  print('Text stopped: ' .. text:getName())\n"
    "end\n"
    "registerEventHandler('mainLoop', 'onLoadTestMainLoop')\n"
    "registerEventHandler('textStopped', 'onLoadTestTextStopped')\n";

// A key action of the game with one part that saves or loads the bookmark.
void AddBookmarkKey(TOrvaneGame& project, const TOrvaneObject& game, const char* name, int32_t key,
                    int32_t saveOrLoad)
{
    TOrvaneObject action = AddDemoRecord(project, eActions, game, kGameKeyActions, name);
    action.SetInt(kActionExecutionType, key, kWriteSilently);
    TOrvaneObject part = AddDemoPart(project, action, LOAD_SAVE_AUTOSAVE, "Bookmark");
    part.SetInt(kPartIntegerA, saveOrLoad, kWriteSilently);
    part.SetInt(kPartIntegerB, kBookmark, kWriteSilently);
}

// The key S saves the bookmark and L loads it; the logbook's end action also counts its
// closings.
void AddKeysAndClosings(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    AddBookmarkKey(project, game, "Save the bookmark", kSaveKey, kSavePart);
    AddBookmarkKey(project, game, "Load the bookmark", kLoadKey, kLoadPart);
    TOrvaneObject logbook;
    ASSERT_TRUE(game.FindInLinkList("Logbook", kGameScenes, logbook));
    TOrvaneObject closings = AddDemoRecord(project, eValues, logbook, kSceneValues, kClosings);
    closings.SetInt(kValueInteger, 0, kWriteSilently);
    TOrvaneObject left;
    ASSERT_TRUE(logbook.FindInLinkList("Logbook left", kSceneActions, left));
    TOrvaneObject count = AddDemoPart(project, left, SET_VALUE, "Count the closing");
    count.SetLink(kPartLinkA, closings, false);
    count.SetInt(kPartIntegerA, kAdd, kWriteSilently);
    count.SetInt(kPartIntegerB, 1, kWriteSilently);
}

std::string At(int32_t x, int32_t y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// The lines of the log that begin with the prefix, without it.
std::vector<std::string> LinesAfter(const std::string& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);) {
        const size_t at = line.find(prefix);
        if (at != std::string::npos) {
            lines.push_back(line.substr(at + prefix.size()));
        }
    }
    return lines;
}

struct TLoadCase
{
    const char* what;
    // The items from the lighthouse's cutscene skipped to the load.
    std::string load;
    // The states the handler printed, in order.
    std::vector<std::string> states;
    // How often the logbook's page number stopped as the load left the scene.
    size_t pageNumberStops;
};

using PlayerSavegameLoadTest = PlayerRunTest;

// The game is saved on the beach (the key S, or the run's item for the logbook, which lists
// savegames), the lighthouse is made current and its cutscene skipped, and the game is loaded.
TEST_F(PlayerSavegameLoadTest, NothingTheSceneLeftDoesAsItEndsOutlastsALoad)
{
    const std::string slot =
        At(kLogbookSlotLeft + kLogbookSlotWidth / 2, kLogbookSlotTop + kLogbookSlotHeight / 2);
    const std::string loadButton = At(kLoadButtonRect.x + kLoadButtonRect.width / 2,
                                      kLoadButtonRect.y + kLoadButtonRect.height / 2);
    const TLoadCase cases[] = {
        {"a key action loads the bookmark",
         "tap=L@12;",
         {"Beach 0 0 false", "Lighthouse 0 0 false", "Beach 0 0 false"},
         0},
        {"the scripted run loads the bookmark",
         "load=bookmark" + std::to_string(kBookmark) + "@12;",
         {"Beach 0 0 false", "Lighthouse 0 0 false", "Beach 0 0 false"},
         0},
        {"the logbook loads the savegame",
         "tap=F5@12;click=" + slot + "@16;click=" + loadButton + "@18;",
         {"Beach 0 0 false", "Lighthouse 0 0 false", "Logbook 1 0 true", "Beach 0 0 false"},
         1},
    };
    for (const TLoadCase& test : cases) {
        SCOPED_TRACE(test.what);
        TPlayerUser user;
        const std::string game = user.File("game");
        WriteDemoWithScripts(game, {kStateScript}, AddKeysAndClosings);
        const std::string items = kQuietStart + "tap=S@6;save=savegame0@6;scene=Lighthouse@8;" +
                                  "tap=Escape@10;" + test.load + "frames=30";
        const int status = user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"}, items);
        const std::string output = user.Output();
        EXPECT_TRUE(ExitedWith(status, 0)) << output;
        EXPECT_FALSE(Contains(output, "runtime error:")) << output;
        EXPECT_FALSE(Contains(output, "AddressSanitizer")) << output;
        const std::string log = ReadText(user.UserDirectory(m_demo) + "messages.log");
        EXPECT_EQ(LinesAfter(log, "State: "), test.states) << log;
        EXPECT_FALSE(Contains(log, "Could not load")) << log;
        // Between the last two states lies the load.
        const size_t last = log.rfind("State: ");
        const size_t before = log.rfind("State: ", last - 1);
        ASSERT_TRUE(last != std::string::npos && before != std::string::npos) << log;
        EXPECT_EQ(CountOf(log.substr(before, last - before), "Text stopped: Page number\n"),
                  test.pageNumberStops)
            << log;
    }
}

// Two begin actions more on the beach: one counts its runs in a global and ends, the other counts
// and then pauses 100 seconds.
void AddCountingBeginActions(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TOrvaneObject beach;
    ASSERT_TRUE(game.FindInLinkList("Beach", kGameScenes, beach));
    const struct
    {
        const char* name;
        const char* code;
        bool waits;
    } actions[] = {
        {"Count and end",
         "endedRuns = (endedRuns or 0) + 1 print('Begin test: ended ' .. endedRuns)", false},
        {"Count and wait",
         "waitingRuns = (waitingRuns or 0) + 1 print('Begin test: waiting ' .. waitingRuns)", true},
    };
    for (const auto& made : actions) {
        TOrvaneObject action = AddDemoRecord(project, eActions, beach, kSceneActions, made.name);
        action.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
        AddDemoLuaPart(project, action, "Count", made.code);
        if (made.waits) {
            TOrvaneObject pause = AddDemoPart(project, action, PAUSE, "Wait");
            pause.SetInt(kPartIntegerA, 100, kWriteSilently);
            // Integer B 1: the pause counts seconds.
            pause.SetInt(kPartIntegerB, 1, kWriteSilently);
        }
    }
}

// A load shows the restored scene as a scene change shows it: its begin actions run, and one
// that the savegame restored as running goes on instead of starting again. Saved on the beach and
// loaded there, in the same process and as the start of a new one, the action that ended runs
// once more and the one that pauses does not.
TEST_F(PlayerSavegameLoadTest, ALoadRunsTheRestoredScenesBeginActionsThatAreNotRunning)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {}, AddCountingBeginActions);
    const std::string log = m_user.UserDirectory(m_demo) + "messages.log";
    const int status = m_user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"},
                                  kQuietStart + "save=savegame0@6;load=savegame0@12;frames=16");
    EXPECT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    const std::string played = ReadText(log);
    EXPECT_EQ(LinesAfter(played, "Begin test: "),
              (std::vector<std::string>{"ended 1", "waiting 1", "ended 2"}))
        << played;

    std::filesystem::remove(log);
    const int started =
        m_user.Run({"-w", "-nv", "-ll", "info", "-s", "0", game + "/demo.orv"}, "frames=4");
    EXPECT_TRUE(ExitedWith(started, 0)) << m_user.Output();
    const std::string resumed = ReadText(log);
    EXPECT_EQ(LinesAfter(resumed, "Begin test: "), std::vector<std::string>{"ended 2"}) << resumed;
}

} // namespace
} // namespace savegame_load

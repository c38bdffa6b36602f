// Script handlers that change the scene and save or load the game, as a game author might write
// them, in the real player on a copy of the demo with one more definition script. A handler that
// leaves the shown scene on every animation start and stop, and saves the game as it does, makes
// chains of scene changes that cost about one change each, and SIGTERM in the middle of one ends
// the player normally within two seconds. A handler that loads a savegame whenever a line starts,
// with a savegame that restores the action about to say the line, loads it once: the load that
// the restored line asks for is dropped with one warning, and the game goes on.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "WatchedPlayer.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectComparison.h"
#include "data/SchemaGame.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "demo/DemoRecords.h"
#include "support/GameStateListing.h"
#include "support/ProgramRun.h"

namespace scene_burst {
namespace {

constexpr int32_t kLoadPart = 0;
constexpr int32_t kSavePart = 1;
constexpr int32_t kBurstBookmark = 3;
constexpr int32_t kLineBookmark = 5;
constexpr int32_t kSpeakKey = 'm';
constexpr int kFrames = 200;

// From the main loop's tenth pass on, every start and stop of an animation leaves the shown
// scene for the other of the beach and the lighthouse and starts the action that saves the game;
// the tenth pass leaves the beach itself. Entering a scene starts and stops animations (the
// cursor's among them), so each change asks for the next while it runs, up to the player's
// bound on such a chain; every change asked for is printed.
const char* const kBurstScript =
    "burstArmed = false\n"
    "burstPasses = 0\n"
    "burstChanges = 0\n"
    "function burstChange()\n"
    "  if not burstArmed then return end\n"
    "  burstChanges = burstChanges + 1\n"
    "  local there = game:getLink(T469):getName() == 'Beach' and 'Lighthouse' or 'Beach'\n"
    "  print('Burst change ' .. burstChanges .. ' to ' .. there)\n"
    "  game:setValue(T469, getObject('Scenes[' .. there .. ']'))\n"
    "  startAction(getObject('Actions[Burst save]'))\n"
    "end\n"
    "function onBurstAnimationStarted(animation)\n"
    "  onDemoAnimationStarted(animation)\n"
    "  burstChange()\n"
    "end\n"
    "function onBurstAnimationStopped(animation)\n"
    "  onDemoAnimationStopped(animation)\n"
    "  burstChange()\n"
    "end\n"
    "function onBurstMainLoop()\n"
    "  onDemoMainLoop()\n"
    "  burstPasses = burstPasses + 1\n"
    "  if burstPasses == 10 then\n"
    "    burstArmed = true\n"
    "    burstChange()\n"
    "  end\n"
    "end\n"
    "registerEventHandler('animationStarted', 'onBurstAnimationStarted')\n"
    "registerEventHandler('animationStopped', 'onBurstAnimationStopped')\n"
    "registerEventHandler('mainLoop', 'onBurstMainLoop')\n";

// Every start and stop of a text is printed by its name, and each start of the saved line loads
// the bookmark that holds the action about to say it.
const char* const kLineScript = "function onLineTextStarted(text)\n"
                                "  onDemoTextStarted(text)\n"
                                "  print('Line started: ' .. text:getName())\n"
                                "  if text:getName() == 'Saved line' then\n"
                                "    startAction(getObject('Actions[Load the saved line]'))\n"
                                "  end\n"
                                "end\n"
                                "function onLineTextStopped(text)\n"
                                "  onDemoTextStopped(text)\n"
                                "  print('Line stopped: ' .. text:getName())\n"
                                "end\n"
                                "registerEventHandler('textStarted', 'onLineTextStarted')\n"
                                "registerEventHandler('textStopped', 'onLineTextStopped')\n";

TOrvaneObject GameRecord(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    return game;
}

TOrvaneObject Beach(TOrvaneGame& project)
{
    TOrvaneObject beach;
    EXPECT_TRUE(GameRecord(project).FindInLinkList("Beach", kGameScenes, beach));
    return beach;
}

// An action of the beach that other actions (and scripts) start, with one part that saves or
// loads the bookmark.
TOrvaneObject AddBookmarkAction(TOrvaneGame& project, const char* name, int32_t saveOrLoad,
                                int32_t bookmark)
{
    TOrvaneObject action = AddDemoRecord(project, eActions, Beach(project), kSceneActions, name);
    action.SetInt(kActionExecutionType, eExecutionTypeCalledByOtherAction, kWriteSilently);
    TOrvaneObject part = AddDemoPart(project, action, LOAD_SAVE_AUTOSAVE, "Bookmark");
    part.SetInt(kPartIntegerA, saveOrLoad, kWriteSilently);
    part.SetInt(kPartIntegerB, bookmark, kWriteSilently);
    return action;
}

// The demo fades its scene changes (a crossfade of the game's default length), so that each
// change of a chain would fade; the burst's handler saves through an action.
void AddBurstSave(TOrvaneGame& project)
{
    const TOrvaneObject game = GameRecord(project);
    EXPECT_EQ(game.GetInt(kGameSceneChangeEffect), eFadeToNew);
    EXPECT_GE(game.GetInt(kGameFadeDuration), 500);
    AddBookmarkAction(project, "Burst save", kSavePart, kBurstBookmark);
}

// The key M saves the game into a bookmark with continue and then has the keeper say a line: the
// bookmark holds the action about to say it. Another action loads that bookmark.
void AddSavedLine(TOrvaneGame& project)
{
    const TOrvaneObject game = GameRecord(project);
    TOrvaneObject keeper;
    ASSERT_TRUE(game.FindInLinkList("Keeper", kGameCharacters, keeper));
    TOrvaneObject speak = AddDemoRecord(project, eActions, game, kGameKeyActions, "Save and speak");
    speak.SetInt(kActionExecutionType, kSpeakKey, kWriteSilently);
    TOrvaneObject save = AddDemoPart(project, speak, LOAD_SAVE_AUTOSAVE, "Save");
    save.SetInt(kPartIntegerA, kSavePart, kWriteSilently);
    save.SetInt(kPartIntegerB, kLineBookmark, kWriteSilently);
    save.SetInt(kPartIntegerC, 1, kWriteSilently);
    TOrvaneObject say = AddDemoPart(project, speak, DISPLAY_TEXT, "Say");
    TOrvaneObject text = AddDemoRecord(project, eTexts, say, kPartLinkA, "Saved line");
    SetDemoWording(text, {"Mind the stairs.", "Mind the stairs."}, TOrvaneObject());
    say.SetLink(kPartLinkB, keeper, false);
    AddBookmarkAction(project, "Load the saved line", kLoadPart, kLineBookmark);
}

using PlayerSceneBurstTest = PlayerRunTest;

// The same 200 frames with and without the handler: each chain of changes switches through its
// scenes, running their actions, and fades only into the last one, so the run with the handler
// takes at most half as long again. Each of a chain's changes used to fade and capture the
// screen twice, which held a frame for ten seconds and more. The game without the handler runs
// before and after the other, which is held against the slower of the two: the machine may be
// busier during one run than during another.
TEST_F(PlayerSceneBurstTest, ChainsOfSceneChangesWithSavesCostAboutOneChangeEach)
{
    TPlayerUser plainUser;
    const std::string plain = plainUser.File("game");
    WriteDemoWithScripts(plain, {}, AddBurstSave);
    const std::string burst = m_user.File("game");
    WriteDemoWithScripts(burst, {kBurstScript}, AddBurstSave);
    const std::string items = "frames=" + std::to_string(kFrames);
    const auto runPlain = [&] {
        const auto start = std::chrono::steady_clock::now();
        const int status = plainUser.Run({"-w", "-nv", "-ll", "info", plain + "/demo.orv"}, items);
        EXPECT_TRUE(ExitedWith(status, 0)) << plainUser.Output();
        return SecondsSince(start);
    };

    const double plainBefore = runPlain();
    const auto start = std::chrono::steady_clock::now();
    const int burstStatus = m_user.Run({"-w", "-nv", "-ll", "info", burst + "/demo.orv"}, items);
    const double burstSeconds = SecondsSince(start);
    const double plainAfter = runPlain();
    const std::string output = m_user.Output();
    EXPECT_TRUE(ExitedWith(burstStatus, 0)) << output;
    EXPECT_FALSE(Contains(output, "runtime error:")) << output;
    EXPECT_FALSE(Contains(output, "AddressSanitizer")) << output;

    const std::string directory = m_user.UserDirectory(m_demo);
    const std::string log = ReadText(directory + "messages.log");
    // The handler made a chain as long as the player lets one be, and saved the game.
    EXPECT_GE(CountOf(log, "scene changes in a row"), 1u) << log;
    EXPECT_TRUE(std::filesystem::exists(directory + "Savegames/bookmark03.dat"));
    EXPECT_LE(burstSeconds, 1.5 * std::max(plainBefore, plainAfter))
        << "with the handler " << burstSeconds << " s, without it " << plainBefore << " s and "
        << plainAfter << " s";
}

// Saved and loaded in one frame while the handler changes the scene on every animation start: the
// restore's rebuild starts the scene's animations, whose handlers are called only once the
// restore is over, so the restore leaves the game exactly as it was saved. The changes they ask
// for then follow.
TEST_F(PlayerSceneBurstTest, HandlersOfTheRestoredGameRunOnlyAfterTheRestore)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {kBurstScript}, AddBurstSave);
    const std::string saved = m_user.File("saved.txt");
    const std::string restored = m_user.File("restored.txt");
    const std::string items = "save=bookmark1@30;state=" + saved + "@30;restored=" + restored +
                              "@30;load=bookmark1@30;frames=34";
    const int status = m_user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"}, items);
    EXPECT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    ASSERT_TRUE(Contains(log, "Burst change ")) << log;
    const std::string listing = ReadText(saved);
    const std::string restoredListing = ReadText(restored);
    ASSERT_FALSE(listing.empty());
    ASSERT_FALSE(restoredListing.empty()) << log;
    EXPECT_EQ(
        FirstDifferentLine(WithoutSceneChanging(listing), WithoutSceneChanging(restoredListing)),
        "");
    // The changes asked for by the handlers ran after the restore, as the chain that the player
    // allows.
    const size_t load = log.rfind("SortLinks finished");
    ASSERT_NE(load, std::string::npos) << log;
    EXPECT_TRUE(Contains(log.substr(load), "Burst change ")) << log.substr(load);
}

// SIGTERM while the handler's chain of changes runs: the player drops the changes kept and ends
// as a quit does, well before the watchdog would end it.
TEST_F(PlayerSceneBurstTest, SigtermInTheMiddleOfAChainOfSceneChangesEndsThePlayerNormally)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {kBurstScript}, AddBurstSave);
    const std::string log = m_user.UserDirectory(m_demo) + "messages.log";
    const pid_t player =
        StartProgram(kPlayer, {"-w", "-nv", "-ll", "info", game + "/demo.orv"},
                     WithoutLeakCheck(m_user.Environment("frames=100000")), m_user.OutputPath());
    ASSERT_GT(player, 0);
    ASSERT_TRUE(WaitForText(log, "Burst change 3 ")) << ReadText(log);
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(player, SIGTERM);
    const int status = WaitForProgram(player, kTimeLimit);
    const double seconds = SecondsSince(signalled);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << m_user.Output();
    EXPECT_LE(seconds, 2.0);
}

// The key M saves bookmark 5 with continue and has the keeper say the saved line, whose start
// loads bookmark 5: the load restores the action about to say the line, which it says again in
// the next frame, and that start asks for the load again. The second load is dropped with one
// warning; the keeper's line is moved on and the game goes on to its last frame.
TEST_F(PlayerSceneBurstTest, ALineWhoseStartLoadsTheSavegameThatSaysItLoadsItOnce)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {kLineScript}, AddSavedLine);
    const int status = m_user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"},
                                  kQuietStart + "tap=M@8;skip=text@30;frames=60");
    const std::string output = m_user.Output();
    EXPECT_TRUE(ExitedWith(status, 0)) << output;
    EXPECT_FALSE(Contains(output, "runtime error:")) << output;
    EXPECT_FALSE(Contains(output, "AddressSanitizer")) << output;
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_EQ(CountOf(log, "Line started: Saved line\n"), 2u) << log;
    EXPECT_EQ(CountOf(log, "is not loaded"), 1u) << log;
    EXPECT_EQ(CountOf(log, "bookmark05.dat' is not loaded"), 1u) << log;
    EXPECT_TRUE(Contains(log, "Line stopped: Saved line\n")) << log;
}

} // namespace
} // namespace scene_burst

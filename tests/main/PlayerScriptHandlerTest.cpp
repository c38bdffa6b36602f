// Script handlers that change the scene while the player is in the middle of something, in the
// real player on a copy of the demo with one more definition script: the keeper's talk animation
// starting again runs the animation started handler, which leaves his beach for the lighthouse,
// once as his greeting begins and once as the logbook closes over a line of his, where the
// lighthouse has him say another line as it begins. The player takes the scene change, reports
// nothing to the sanitizers and plays on.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "demo/DemoProbes.h"
#include "demo/DemoRecords.h"

namespace script_handler {
namespace {

// The line the keeper mutters on the key M, in the background, and the line he says as the
// lighthouse begins, when a case adds them.
constexpr int32_t kMutterKey = 'm';
constexpr const char* kMutterLine = "Oil, oil, where did I put the oil for the lamp tonight?";
constexpr const char* kInsideLine = "Mind the stairs.";
// Each run has left the beach by frame 20; its shot comes some frames later, and it plays on
// after that.
constexpr int kShotFrame = 40;
constexpr int kLastFrame = 60;

// The handler counts the starts of the keeper's talk animations and prints each, and leaves for
// the lighthouse at the start that the case's condition picks; the demo's own counting handlers
// go on being called. Every text started and stopped is printed by its name.
std::string HandlerScript(const std::string& condition)
{
    return "keeperTalks = 0\n"
           "function onHandlerTestAnimationStarted(animation)\n"
           "  onDemoAnimationStarted(animation)\n"
           "  if animation:getName():sub(1, 5) ~= 'Talk ' then return end\n"
           "  keeperTalks = keeperTalks + 1\n"
           "  print('Keeper talks: ' .. keeperTalks)\n"
           "  if " +
           condition +
           " then\n"
           "    game:setValue(T469, getObject('Scenes[Lighthouse]'))\n"
           "    print('Scene after the handler: ' .. game:getLink(T469):getName())\n"
           "  end\n"
           "end\n"
           "function onHandlerTestTextStarted(text)\n"
           "  onDemoTextStarted(text)\n"
           "  print('Text started: ' .. text:getName())\n"
           "end\n"
           "registerEventHandler('animationStarted', 'onHandlerTestAnimationStarted')\n"
           "function onHandlerTestTextStopped(text)\n"
           "  onDemoTextStopped(text)\n"
           "  print('Text stopped: ' .. text:getName())\n"
           "end\n"
           "registerEventHandler('textStarted', 'onHandlerTestTextStarted')\n"
           "registerEventHandler('textStopped', 'onHandlerTestTextStopped')\n";
}

// A part of the action in which the keeper says the line of a new Texts record of the name.
void AddKeeperLine(TOrvaneGame& project, const TOrvaneObject& action, const char* name,
                   const char* line, bool background)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TOrvaneObject keeper;
    ASSERT_TRUE(game.FindInLinkList("Keeper", kGameCharacters, keeper));
    TOrvaneObject say = AddDemoPart(project, action, DISPLAY_TEXT, "Say");
    TOrvaneObject text = AddDemoRecord(project, eTexts, say, kPartLinkA, name);
    SetDemoWording(text, {line, line}, TOrvaneObject());
    say.SetLink(kPartLinkB, keeper, false);
    say.SetInt(kPartIntegerA, background ? 1 : 0, kWriteSilently);
}

// The key M has the keeper mutter in the background, which leaves the keys to the game, and the
// lighthouse's beginning has him say another line, which takes the place of his line. The game
// keeps no graphics of the characters a menu hides: the keeper's go as the logbook shows.
void AddMutterAndInsideLine(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TOrvaneObject mutter = AddDemoRecord(project, eActions, game, kGameKeyActions, "Mutter");
    mutter.SetInt(kActionExecutionType, kMutterKey, kWriteSilently);
    AddKeeperLine(project, mutter, "Mutter line", kMutterLine, true);
    TOrvaneObject lighthouse;
    ASSERT_TRUE(game.FindInLinkList("Lighthouse", kGameScenes, lighthouse));
    TOrvaneObject inside =
        AddDemoRecord(project, eActions, lighthouse, kSceneActions, "Keeper speaks inside");
    inside.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
    AddKeeperLine(project, inside, "Inside line", kInsideLine, false);
    game.SetBool(kGameReleaseCharacterGraphics, false, kWriteSilently);
}

struct THandlerCase
{
    const char* what;
    // The Lua condition, over keeperTalks and the globals of the extra script, under which the
    // talk animation's start leaves for the lighthouse.
    const char* condition;
    // More Lua of the definition script, before the handler.
    const char* extraScript;
    // Records the case adds to the project; none when null.
    void (*addRecords)(TOrvaneGame& project);
    // The items of the run up to the scene change.
    std::string items;
    // Lines the game's log holds afterwards.
    std::vector<std::string> logLines;
};

using PlayerScriptHandlerTest = PlayerRunTest;

TEST_F(PlayerScriptHandlerTest, AStartedHandlerThatLeavesTheSpeakersSceneIsTakenAndTheGameGoesOn)
{
    const THandlerCase cases[] = {
        // The start action's first line starts his talk animation, which he keeps preloaded;
        // moving that line on starts it again for the greeting.
        {"the talk animation starts again for the greeting",
         "keeperTalks == 2",
         "",
         nullptr,
         "skip=text@1;",
         {"Keeper talks: 2\n", "Scene after the handler: Lighthouse\n"}},
        // The logbook opens over the keeper's muttering and takes his graphics; as it closes,
        // the texts go on and his talk animation starts anew, its handler leaves for the
        // lighthouse, and there his new line takes the place of the one the logbook
        // interrupted while the texts are still being resumed.
        {"the talk animation starts again as the logbook closes",
         "inLogbook",
         "inLogbook = false\n"
         "function onHandlerTestMainLoop()\n"
         "  onDemoMainLoop()\n"
         "  if game:getLink(T469):getName() == 'Logbook' then inLogbook = true end\n"
         "end\n"
         "registerEventHandler('mainLoop', 'onHandlerTestMainLoop')\n",
         AddMutterAndInsideLine,
         kQuietStart + "tap=M@6;tap=F5@8;tap=Escape@14;",
         {"Scene after the handler: Lighthouse\n", "Text stopped: Mutter line\n",
          "Text started: Inside line\n"}},
    };
    for (const THandlerCase& test : cases) {
        SCOPED_TRACE(test.what);
        TPlayerUser user;
        const std::string game = user.File("game");
        WriteDemoWithScripts(game, {test.extraScript + HandlerScript(test.condition)},
                             test.addRecords);
        const std::string shot = user.File("after.png");
        const std::string items = test.items + "shot=" + shot + "@" + std::to_string(kShotFrame) +
                                  ";frames=" + std::to_string(kLastFrame);
        const int status = user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"}, items);
        const std::string output = user.Output();
        EXPECT_TRUE(ExitedWith(status, 0)) << output;
        EXPECT_FALSE(Contains(output, "runtime error:")) << output;
        EXPECT_FALSE(Contains(output, "AddressSanitizer")) << output;
        const std::string log = ReadText(user.UserDirectory(m_demo) + "messages.log");
        for (const std::string& line : test.logLines) {
            EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
        }
        // Frames after the change show the lighthouse.
        ExpectProbes(shot, GetLighthouseProbes(), m_demo);
    }
}

} // namespace
} // namespace script_handler

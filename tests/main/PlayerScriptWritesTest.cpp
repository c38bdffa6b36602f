// What a game's scripts and data put into the running game that it cannot use, in the real player
// on a copy of the demo with one more definition script or changed records: extreme loops and
// frames written into the keeper's talk animation as it starts, a frame written into the pointer
// before it shows one, records of the wrong table written into the game's links to its scene and
// characters, every picture file of the project missing, and action parts that link records the
// project does not have. Each value is clamped or refused and each mistake named once in the
// game's log, and the game plays on without a report of the sanitizers.
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "data/ActionPartCommands.h"
#include "data/DataGroup.h"
#include "data/FieldsActions.h"
#include "data/FieldsGame.h"
#include "data/ObjectLink.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFiles.h"
#include "demo/DemoPictures.h"
#include "demo/DemoRecords.h"

namespace script_writes {
namespace {

struct TRun
{
    int status = -1;
    std::string output;
    std::string log;
};

class PlayerScriptWritesTest : public PlayerRunTest
{
protected:
    // Runs the player in a window without the intro on a copy of the demo with the script and
    // the records added.
    TRun Play(const std::string& script, void (*addRecords)(TOrvaneGame& project),
              const std::string& items)
    {
        TPlayerUser user;
        const std::string game = user.File("game");
        WriteDemoWithScripts(game, {script}, addRecords);
        TRun run;
        run.status = user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"}, items);
        run.output = user.Output();
        run.log = ReadText(user.UserDirectory(m_demo) + "messages.log");
        return run;
    }
    // The player ended by itself and the sanitizers reported nothing.
    static void ExpectCleanRun(const TRun& run)
    {
        EXPECT_TRUE(ExitedWith(run.status, 0)) << run.output;
        EXPECT_FALSE(Contains(run.output, "runtime error:")) << run.output;
        EXPECT_FALSE(Contains(run.output, "AddressSanitizer")) << run.output;
    }
};

// The handler writes the value into the field of the first animation that starts whose name
// begins with the text, and the main loop prints that record's loops left, frame and frame count
// every five frames. The keeper's talk animation starts with the opening lines, which run on by
// themselves; the cursor's pointer starts with the game.
std::string AnimationWriteScript(const std::string& name, int32_t field, const std::string& value)
{
    return "written = nil\n"
           "writesFrames = 0\n"
           "function onWritesAnimationStarted(animation)\n"
           "  onDemoAnimationStarted(animation)\n"
           "  local name = animation:getName()\n"
           "  if written ~= nil or name:sub(1, " +
           std::to_string(name.size()) + ") ~= '" + name +
           "' then return end\n"
           "  written = animation\n"
           "  animation:setValue(" +
           std::to_string(field) + ", " + value +
           ")\n"
           "  print('Written into ' .. animation:getName())\n"
           "end\n"
           "function onWritesMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  writesFrames = writesFrames + 1\n"
           "  if written ~= nil and not written:isEmpty() and writesFrames % 5 == 0 then\n"
           "    print(string.format('Written state: %d %d %d', written:getInt(493),\n"
           "      written:getInt(494), #written:getLink(626):getSprites(235)))\n"
           "  end\n"
           "end\n"
           "registerEventHandler('animationStarted', 'onWritesAnimationStarted')\n"
           "registerEventHandler('mainLoop', 'onWritesMainLoop')\n";
}

TEST_F(PlayerScriptWritesTest, ExtremeLoopsAndFramesWrittenIntoARunningAnimationAreClamped)
{
    struct TCase
    {
        const char* name;
        int32_t field;
        const char* value;
        int32_t frames;
        // The warning's part that names the field, the value written and the value used; empty
        // for a value in range.
        std::string warning;
    };
    const std::string lastFrame = std::to_string(kKeeperFrameCount - 1);
    const TCase cases[] = {
        {"Talk ", 493, "-2147483648", kKeeperFrameCount,
         "holds -2147483648 in its loops left (field 493), which lies outside 0 to 2147483647; "
         "0 is used."},
        {"Talk ", 493, "-1", kKeeperFrameCount,
         "holds -1 in its loops left (field 493), which lies outside 0 to 2147483647; 0 is used."},
        {"Talk ", 494, "2147483647", kKeeperFrameCount,
         "holds 2147483647 in its frame (field 494), which lies outside -1 to " + lastFrame + "; " +
             lastFrame + " is used."},
        {"Talk ", 494, "-2147483648", kKeeperFrameCount,
         "holds -2147483648 in its frame (field 494), which lies outside -1 to " + lastFrame +
             "; -1 is used."},
        {"Talk ", 494, "1000000", kKeeperFrameCount,
         "holds 1000000 in its frame (field 494), which lies outside -1 to " + lastFrame + "; " +
             lastFrame + " is used."},
        // The pointer's one frame, written before the animation has shown it: the cursor has a
        // frame and no picture until the frame's pause has passed.
        {"Pointer", 494, "0", 1, ""},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " " + std::to_string(test.field) +
                     " := " + test.value);
        const TRun run =
            Play(AnimationWriteScript(test.name, test.field, test.value), nullptr, "frames=150");
        ExpectCleanRun(run);
        ASSERT_TRUE(Contains(run.log, std::string("Written into ") + test.name)) << run.log;
        // One warning, naming the running animation, its field and both values.
        if (test.warning.empty()) {
            EXPECT_FALSE(Contains(run.log, "(field " + std::to_string(test.field) + ")"))
                << run.log;
        } else {
            EXPECT_EQ(CountOf(run.log, test.warning), 1u) << run.log;
            EXPECT_EQ(CountOf(run.log, "(field " + std::to_string(test.field) + ")"), 1u)
                << run.log;
            EXPECT_TRUE(std::regex_search(
                run.log, std::regex("The running animation \"Talk [0-9]+\" \\(active id: [0-9]+, "
                                    "data id: [0-9]+\\) holds ")))
                << run.log;
        }
        // The animation goes on: loops left 0 or more, the frame inside the list or -1.
        const std::regex state("Written state: (-?[0-9]+) (-?[0-9]+) ([0-9]+)");
        int32_t states = 0;
        for (auto it = std::sregex_iterator(run.log.begin(), run.log.end(), state);
             it != std::sregex_iterator(); ++it) {
            const int64_t loops = std::stoll((*it)[1]);
            const int64_t frame = std::stoll((*it)[2]);
            const int64_t frames = std::stoll((*it)[3]);
            EXPECT_EQ(frames, test.frames);
            EXPECT_GE(loops, 0) << it->str();
            EXPECT_TRUE(frame >= -1 && frame < frames) << it->str();
            ++states;
        }
        EXPECT_GT(states, 3) << run.log;
    }
}

// At frame 5 the script writes the record into the game's link field and prints what the field
// links afterwards, and again at frame 40.
std::string LinkWriteScript(int32_t field, const std::string& record)
{
    const std::string print = "  print('Field " + std::to_string(field) +
                              " links: ' .. game:getLink(" + std::to_string(field) +
                              "):getName())\n";
    return "linkFrames = 0\n"
           "function onWritesMainLoop()\n"
           "  onDemoMainLoop()\n"
           "  linkFrames = linkFrames + 1\n"
           "  if linkFrames == 5 then\n" +
           print + "    game:setValue(" + std::to_string(field) + ", getObject('" + record +
           "'))\n" + print + "  elseif linkFrames == 40 then\n" + print +
           "  end\n"
           "end\n"
           "registerEventHandler('mainLoop', 'onWritesMainLoop')\n";
}

TEST_F(PlayerScriptWritesTest, AGameLinkGivenARecordOfAnotherTableRefusesItAndKeepsItsOwn)
{
    struct TCase
    {
        int32_t field;
        const char* record;
        // What the field links before and after.
        const char* kept;
        std::string warning;
    };
    const TCase cases[] = {
        {kGameCurrentScene, "Characters[Keeper]", "Beach",
         "The game's current scene (field 469) links a record of table Scenes, not \"Keeper\" "
         "(id: "},
        {kGameCurrentCharacter, "Scenes[Beach]", "Keeper",
         "The game's current character (field 468) links a record of table Characters, not "
         "\"Beach\" (id: "},
        {kGameFollowedCharacter, "Scenes[Lighthouse]", "Keeper",
         "The game's followed character (field 611) links a record of table Characters, not "
         "\"Lighthouse\" (id: "},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.field);
        const TRun run =
            Play(LinkWriteScript(test.field, test.record), nullptr, kQuietStart + "frames=60");
        ExpectCleanRun(run);
        const std::string links =
            "Field " + std::to_string(test.field) + " links: " + test.kept + "\n";
        EXPECT_EQ(CountOf(run.log, links), 3u) << run.log;
        EXPECT_EQ(CountOf(run.log, test.warning), 1u) << run.log;
        EXPECT_TRUE(Contains(run.log, "; the write is refused.")) << run.log;
        EXPECT_FALSE(Contains(run.log, "Tried to access invalid field")) << run.log;
    }
}

// Every sprite of the project names a file under "missing/" instead of its own.
void MovePicturesAway(TOrvaneGame& project)
{
    VisitPictureSprites(project, [](TSprite& sprite) {
        const wxString path = sprite.GetPath().GetFullPath(wxPATH_UNIX);
        if (!path.empty()) {
            sprite.SetPath(wxFileName("missing/" + path, wxPATH_UNIX));
        }
    });
}

TEST_F(PlayerScriptWritesTest, EveryMissingPictureFileIsNamedOnceWithTheRecordsThatAskForIt)
{
    const TRun run = Play(std::string(), MovePicturesAway, kQuietStart + "frames=60");
    ExpectCleanRun(run);
    const std::regex warning("The picture file '([^']*)'(, named by ([^\n]*))?, could not be "
                             "opened or decoded; it is not drawn\\.");
    std::map<std::string, int32_t> files;
    std::map<std::string, std::string> requesters;
    for (auto it = std::sregex_iterator(run.log.begin(), run.log.end(), warning);
         it != std::sregex_iterator(); ++it) {
        ++files[(*it)[1]];
        requesters[(*it)[1]] = (*it)[3];
    }
    for (const auto& [file, count] : files) {
        EXPECT_EQ(count, 1) << file;
        EXPECT_TRUE(file.starts_with("missing/")) << file;
    }
    // The beach's background, the keeper's frames and the command bar show at once.
    const std::string beach = std::string("missing/") + kBeachPicture;
    ASSERT_EQ(files.count(beach), 1u) << run.log;
    EXPECT_TRUE(Contains(requesters[beach], "Scene \"Beach\" (id: ")) << requesters[beach];
    const std::string keeper = "missing/" + GetKeeperFramePath(eKeeperStanding, 0, 0).utf8_string();
    ASSERT_EQ(files.count(keeper), 1u) << run.log;
    EXPECT_TRUE(Contains(requesters[keeper], "Animation \"")) << requesters[keeper];
    EXPECT_GT(files.size(), 5u) << run.log;
}

// The key M runs an action of two parts whose links name records the project does not have: the
// keeper says a text that is not there, and a value that is not there is set.
void AddPartsWithMissingRecords(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TOrvaneObject keeper;
    ASSERT_TRUE(game.FindInLinkList("Keeper", kGameCharacters, keeper));
    TOrvaneObject action = AddDemoRecord(project, eActions, game, kGameKeyActions, "Mumble");
    action.SetInt(kActionExecutionType, 'm', kWriteSilently);
    TOrvaneObject say = AddDemoPart(project, action, DISPLAY_TEXT, "Say the lost line");
    ASSERT_TRUE(say.GetDataGroup()->SetPlainLink(kPartLinkA, TObjectLink(9001, eTexts), false));
    say.SetLink(kPartLinkB, keeper, false);
    say.SetInt(kPartIntegerA, 1, kWriteSilently);
    TOrvaneObject count = AddDemoPart(project, action, SET_VALUE, "Count the lost coins");
    ASSERT_TRUE(count.GetDataGroup()->SetPlainLink(kPartLinkA, TObjectLink(9002, eValues), false));
    count.SetInt(kPartIntegerA, 1, kWriteSilently);
    count.SetInt(kPartIntegerB, 1, kWriteSilently);
}

TEST_F(PlayerScriptWritesTest, AnActionPartLinkingNoRecordIsNamedOnceHoweverOftenItRuns)
{
    const TRun run = Play(std::string(), AddPartsWithMissingRecords,
                          kQuietStart + "tap=M@8;tap=M@16;tap=M@24;frames=40");
    ExpectCleanRun(run);
    EXPECT_EQ(CountOf(run.log, "Action part 1 \"Say the lost line\" (id: "), 1u) << run.log;
    EXPECT_EQ(CountOf(run.log, ") of the action \"Mumble\" (id: "), 2u) << run.log;
    EXPECT_EQ(CountOf(run.log, "links record 9001 of table Texts in its link A (field 180), "
                               "but the project has no such record; the part runs without "
                               "it."),
              1u)
        << run.log;
    EXPECT_EQ(CountOf(run.log, "Action part 2 \"Count the lost coins\" (id: "), 1u) << run.log;
    EXPECT_EQ(CountOf(run.log, "links record 9002 of table Values in its link A (field 180)"), 1u)
        << run.log;
}

} // namespace
} // namespace script_writes

// The developer console's command language and commands: the parser, the replies and effects of
// every command on a small game, the log file, Lua, and the listings.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <wx/log.h>

#include "ConsoleFixture.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsObjects.h"
#include "data/TTCondition.h"
#include "data/TableIds.h"
#include "game/TraceFlags.h"
#include "media/SoundSFML.h"
#include "platform/Log.h"
#include "script/LuaCall.h"
#include "script/LuaHost.h"
#include "support/TestFiles.h"

namespace {

using TLines = std::vector<std::string>;

// The game that the tests below play on. Google Test builds a new fixture object for each test, so
// what one test changes in the game's objects is not carried over through these members. Names are
// chosen so that every lookup by name in the tests has one obvious target.
class ConsoleCommandsTest : public TConsoleFixture
{
protected:
    ConsoleCommandsTest()
    {
        m_keeper = NewRuntimeCharacter("Keeper", m_beach);
        m_rover = NewRuntimeCharacter("Rover", m_cliff);
        // The two outfits belong to different characters, so that SET OUTFIT can be refused for a
        // real outfit: Fur exists, but it is Rover's and not Keeper's.
        Outfit(*m_keeper).SetName("Coat");
        Outfit(*m_rover).SetName("Fur");
        m_boat = NewObject(m_beach, "Boat");
        // Commands that put a character at an object use this stand position. Boat's 120, 300 and
        // Rock's 40, 50 differ, so a character's position tells which object it was sent to.
        m_boat.SetPoint(kObjectStandPosition, TPoint{120, 300}, kWriteSilently);
        NewObjectAnimation(m_boat, "Wave");
        m_door = NewObject(m_beach, "Door");
        m_rock = NewObject(m_cliff, "Rock");
        m_rock.SetPoint(kObjectStandPosition, TPoint{40, 50}, kWriteSilently);
        // The flag makes this a menu scene. SET CHARACTERTOSCENE refuses it, while SET
        // CHARACTERTOSCENEOBJECT accepts it with Start as the named object, so the scene needs
        // that object.
        m_menu = NewScene("Menu", true);
        m_start = NewObject(m_menu, "Start");
        // Hall stays without objects on purpose: a scene command that has to pick an object itself
        // finds none there and must reply so.
        NewScene("Hall");
        m_coins = AddValue("Coins", 0);
        // The console can set DoorOpen but not Both, which was created with other arguments and
        // answers "Condition Not Changed" even to its first TRUE.
        m_doorOpen = NewCondition("DoorOpen", true, false);
        NewCondition("Both", false, false);
        m_key = NewItem(m_beach, "Key");
        NewItem(m_cliff, "Lamp");
    }

    // These pointers refer to the runtime characters returned by the fixture's helper; this class
    // does not delete them. Tests compare them with the control's current character by address.
    TGCharacter* m_keeper = nullptr;
    TGCharacter* m_rover = nullptr;
    TOrvaneObject m_boat;
    TOrvaneObject m_door;
    TOrvaneObject m_rock;
    TOrvaneObject m_menu;
    TOrvaneObject m_start;
    TOrvaneObject m_coins;
    TOrvaneObject m_doorOpen;
    TOrvaneObject m_key;
};

// Checks the parsing alone: lines are set and parsed but not executed, so names such as "Old
// Keeper" need not exist in the game.
TEST_F(ConsoleCommandsTest, ParserReadsVerbsSubcommandsArgumentsAndSwitches)
{
    const struct
    {
        const char* line;
        // The number of the verb, found without regard to letter case, or -1 for an empty line, a
        // blank one or an unknown verb.
        int32_t command;
        // The number of the word after the verb. It is -1 when the verb needs such a word and does
        // not know the one given, as in "PRINT nothing", and 0 when the verb takes none or is
        // itself unknown.
        int32_t subcommand;
        // Quotes join words into one argument and are dropped. A quote inside the word does not
        // end it: "A"B" followed by C gives A"B and C. Without a closing quote the text is split
        // at the spaces and keeps its opening quote, so "Old Keeper becomes "Old and Keeper.
        const char* arguments[3];
        // Text that is no object name: the number of SET VALUE, a colour, or the script of EXEC.
        // The script keeps its inner and trailing spaces, and only the spaces before it are
        // skipped.
        const char* value;
        // The switch word as a number: true gives 1, on 3 and off 4, in either letter case. A
        // missing or unknown word gives -1 where a switch is expected, and 0 stands for commands
        // without one.
        int32_t switchValue;
        // The kind named after TRACE, for example 2 for Picture and 3 for animation, or -1 when it
        // is missing. Other commands leave it at 0.
        int32_t traceKind;
        // Set when words are left over, even after an unknown verb ("jump high"). The surplus word
        // is not stored: of a, b, c and d the first three stay as arguments.
        bool tooMany;
    } cases[] = {
        {"", -1, 0, {"", "", ""}, "", 0, 0, false},
        {"   ", -1, 0, {"", "", ""}, "", 0, 0, false},
        {"jump", -1, 0, {"", "", ""}, "", 0, 0, false},
        {"jump high", -1, 0, {"", "", ""}, "", 0, 0, true},
        {"set value Coins 5", 2, 7, {"Coins", "", ""}, "5", 0, 0, false},
        {"  SET   VALUE   coins  -5", 2, 7, {"coins", "", ""}, "-5", 0, 0, false},
        {"SET CHARACTERTOSCENE \"Old Keeper\" Cliff",
         2,
         15,
         {"Old Keeper", "Cliff", ""},
         "",
         0,
         0,
         false},
        {"SET CHARACTERTOSCENE \"Old Keeper", 2, 15, {"\"Old", "Keeper", ""}, "", 0, 0, false},
        {"CHANGE SCENE \"Long Beach\"", 1, 12, {"Long Beach", "", ""}, "", 0, 0, false},
        {"CHANGE SCENE \"A\"B\" C", 1, 12, {"A\"B", "C", ""}, "", 0, 0, false},
        {"SET CHARACTERTOSCENEOBJECT a b c d", 2, 16, {"a", "b", "c"}, "", 0, 0, true},
        {"SET CONDITION Door true", 2, 5, {"Door", "", ""}, "", 1, 0, false},
        {"SET CONDITION Door open", 2, 5, {"Door", "", ""}, "", -1, 0, false},
        {"SET TRACE animation On", 2, 23, {"", "", ""}, "", 3, 3, false},
        {"SET TRACE", 2, 23, {"", "", ""}, "", -1, -1, false},
        {"CLEAR TRACE Picture", 5, 23, {"", "", ""}, "", 0, 2, false},
        {"CLEAR LOG now", 5, 22, {"", "", ""}, "", 0, 0, true},
        {"PRINT SCENES all", 3, 9, {"", "", ""}, "", 0, 0, true},
        {"PRINT nothing", 3, -1, {"", "", ""}, "", 0, 0, false},
        {"SHOW TEXTURES off", 4, 31, {"", "", ""}, "", 4, 0, false},
        {"SHOW OBJECTANIMATION Boat Wave", 4, 11, {"Boat", "Wave", ""}, "", 0, 0, false},
        {"REMOVE ANIMATION 12", 7, 19, {"12", "", ""}, "", 0, 0, false},
        {"ADD gold", 6, -1, {"", "", ""}, "", 0, 0, false},
        {"EXEC  print( 1 )  ", 8, 0, {"", "", ""}, "print( 1 )  ", 0, 0, false},
        {"help me", 9, 0, {"", "", ""}, "", 0, 0, true},
        {"SET CONSOLEBGCOLOR 00FF00", 2, 26, {"", "", ""}, "00FF00", 0, 0, false},
    };
    // One console parses all the lines in turn, so a result left over from the line before would
    // show up here: "PRINT nothing" must clear the flag that "PRINT SCENES all" has just set.
    for (const auto& test : cases) {
        Console().SetLine(wxString::FromUTF8(test.line));
        Console().ParseLine();
        // Parsing must leave the typed line as it was, with its extra spaces and letter case.
        EXPECT_EQ(Console().GetLine(), wxString::FromUTF8(test.line));
        EXPECT_EQ(Console().GetCommandId(), test.command) << test.line;
        EXPECT_EQ(Console().GetSubcommandId(), test.subcommand) << test.line;
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Console().GetArgument(i), wxString::FromUTF8(test.arguments[i]))
                << test.line << " argument " << i;
        }
        EXPECT_EQ(Console().GetValue(), wxString::FromUTF8(test.value)) << test.line;
        EXPECT_EQ(Console().GetSwitchValue(), test.switchValue) << test.line;
        EXPECT_EQ(Console().GetTraceKind(), test.traceKind) << test.line;
        EXPECT_EQ(Console().HasTooManyArguments(), test.tooMany) << test.line;
    }
}

// When a line has several faults, the reply shows which test comes first. "SET
// CHARACTERTOSCENEOBJECT Nobody Nowhere Nothing" names the character, then with Keeper the scene,
// and with Cliff at last the object.
TEST_F(ConsoleCommandsTest, CommandsReplyInTheirOrderOfTests)
{
    // Each line in turn, as the console keeps no state of its own between them.
    const struct
    {
        const char* line;
        // The expected output, line by line. An empty list means that the command says nothing,
        // which is so for successful settings and scene changes, but also for ADD and REMOVE with
        // an unknown word.
        TLines reply;
    } steps[] = {
        {"", {"Invalid Command"}},
        {"jump", {"Invalid Command"}},
        {"PRINT SCENES now", {"Too Many Arguments"}},
        {"CHANGE nothing", {"Invalid Command Argument"}},
        {"SET nothing", {"Invalid Command Argument"}},
        {"PRINT nothing", {"Invalid Command Argument"}},
        {"SHOW nothing", {"Invalid Command Argument"}},
        {"CLEAR nothing", {"Invalid Command Argument"}},
        {"ADD nothing", {}},
        {"REMOVE nothing", {}},
        // Names are exact, letter case included.
        {"CHANGE CHARACTER keeper", {"Object keeper Not Found"}},
        {"CHANGE SCENE Nowhere", {"Object Nowhere Not Found"}},
        {"CHANGE SCENE Hall", {"The Scene Hall Has No Objects"}},
        {"CHANGE SCENE Beach Window", {"Object Window Not Found"}},
        // The switch and the number come before the name.
        {"SET CONDITION Nothing open", {"Invalid Command Argument"}},
        {"SET CONDITION Nothing TRUE", {"Object Nothing Not Found"}},
        {"SET CONDITION Both TRUE", {"Condition Not Changed"}},
        {"SET CONDITION DoorOpen TRUE", {"Condition Changed"}},
        {"SET CONDITION DoorOpen true", {"Condition Not Changed"}},
        {"SET VALUE Nothing abc", {"Invalid Command Value"}},
        {"SET VALUE Coins 5x", {"Invalid Command Value"}},
        {"SET VALUE Coins 99999999999", {"Invalid Command Value"}},
        {"SET VALUE coins 5", {"Object coins Not Found"}},
        {"SET VALUE Coins 2147483648", {"Invalid Command Value"}},
        {"SET VALUE Coins -2147483648", {"Value Changed"}},
        {"SET VALUE Coins 00000000000000000007", {"Value Changed"}},
        {"set value Coins -5", {"Value Changed"}},
        {"SET VALUE Coins -5", {"Value Not Changed"}},
        {"SET CHARACTERTOOBJECT Nobody Nothing", {"Object Nobody Not Found"}},
        {"SET CHARACTERTOOBJECT Keeper Nothing", {"Object Nothing Not Found"}},
        {"SET CHARACTERTOSCENE Nobody Hall", {"Object Nobody Not Found"}},
        {"SET CHARACTERTOSCENE Keeper Nowhere", {"Object Nowhere Not Found"}},
        {"SET CHARACTERTOSCENE Keeper Menu", {"Scene Is Not A Playable Scene"}},
        {"SET CHARACTERTOSCENE Keeper Hall", {"Scene Has No Objects"}},
        {"SET CHARACTERTOSCENEOBJECT Nobody Nowhere Nothing", {"Object Nobody Not Found"}},
        {"SET CHARACTERTOSCENEOBJECT Keeper Nowhere Nothing", {"Object Nowhere Not Found"}},
        {"SET CHARACTERTOSCENEOBJECT Keeper Cliff Nothing", {"Object Nothing Not Found"}},
        {"SET OUTFIT Nobody Coat", {"Object Nobody Not Found"}},
        {"SET OUTFIT Keeper Hat", {"Object Hat Not Found"}},
        {"SET OUTFIT Keeper Fur", {"Outfit Does Not Belong To Character"}},
        {"SET OUTFIT Keeper Coat", {"Outfit Changed"}},
        {"ADD ITEM Boat", {"Object Boat Not Found"}},
        {"ADD ITEM key", {"Object key Not Found"}},
        {"ADD ITEM Key", {"Item Added"}},
        {"ADD ITEM Key", {"Item Already Exists"}},
        {"REMOVE ITEM Key", {"Item Removed"}},
        {"REMOVE ITEM Key", {"Item Does Not Exist"}},
        {"REMOVE ITEM Boat", {"Object Boat Not Found"}},
        {"REMOVE ACTION Walk", {"Object Walk Not Found"}},
        {"REMOVE ANIMATION Wave", {"Object Wave Not Found"}},
        {"SHOW SCENE Nowhere", {"Object Nowhere Not Found"}},
        {"SHOW CHARACTER Nobody", {"Object Nobody Not Found"}},
        {"SHOW OBJECTANIMATION Nothing Wave", {"Object Wave Not Found"}},
        {"SHOW OBJECTANIMATION Boat Nothing", {"Object Nothing Not Found"}},
        {"SHOW CHARACTERANIMATION Nobody Walk", {"Object Nobody Not Found"}},
        {"SHOW CHARACTERANIMATION Keeper Nothing", {"Object Nothing Not Found"}},
        {"SET TRACE ANIMATION", {"Invalid Command Argument"}},
        {"SET TRACE NOTHING ON", {"Invalid Command Argument"}},
        {"SET TRACE PICTURE ON", {"Trace Added"}},
        {"SET TRACE ACTION ON", {"Trace Added"}},
        {"SET TRACE ANIMATION OFF", {"Trace Cleared"}},
        {"CLEAR TRACE", {"Invalid Command Argument"}},
        {"SET CONSOLEALPHA 5", {"Invalid Command Value"}},
        {"SET CONSOLEALPHA 50", {}},
        {"SET CONSOLEBGALPHA 101", {"Invalid Command Value"}},
        {"SET CONSOLEBGALPHA 0", {}},
        {"SET CONSOLECOMMANDBGALPHA +20", {"Invalid Command Value"}},
        {"SET CONSOLECOMMANDBGALPHA 20", {}},
        {"SET CONSOLEFONT 2", {"Invalid Command Value"}},
        {"SET CONSOLEFONT 1", {}},
        {"SET CONSOLEBGCOLOR 1234567", {"Invalid Command Value"}},
        {"SET CONSOLEBGCOLOR 00FF0G", {"Invalid Command Value"}},
        {"SET CONSOLEBGCOLOR 123456", {}},
        {"SET CONSOLECOMMANDBGCOLOR green", {}},
        {"SET CONSOLETEXTWRAP MAYBE", {"Invalid Command Argument"}},
        {"SET CONSOLETEXTWRAP OFF", {}},
        {"SHOW TEXTURES MAYBE", {"Invalid Command Value"}},
        {"SHOW ANIMATIONDETAILS ON", {}},
        {"CHANGE SCENE Cliff", {}},
        {"SHOW SCENE Beach", {}},
    };
    // The order of the steps matters because the game remembers them. Coins goes from 0 to
    // -2147483648, then 7, then -5, and the second -5 is "Value Not Changed"; Key must be added
    // before it can already exist or be removed.
    for (const auto& step : steps) {
        EXPECT_EQ(Run(step.line), step.reply) << step.line;
    }
    EXPECT_TRUE(TTCondition(m_doorOpen).GetBool(194));
    EXPECT_EQ(m_coins.GetInt(kValueInteger), -5);
    // PICTURE and ACTION were switched on. Switching ANIMATION off replies "Trace Cleared"
    // although it was not on, and the rejected CLEAR TRACE leaves the flags alone.
    EXPECT_EQ(TraceFlags, kTraceActions | 4);
    // Percentages are stored as fractions, so 50 becomes 0.5. The limits differ: this setting
    // refuses 5, while the background's accepts 0 and refuses 101.
    EXPECT_FLOAT_EQ(Console().GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Console().GetOutputAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Console().GetCommandAlpha(), 0.2f);
    // The command counts fonts from 1 and the index from 0, so font 1 is index 0; font 2 was
    // refused.
    EXPECT_EQ(Console().GetFontIndex(), 0);
    // The typed digits are red, green, blue, but red is stored in the lowest byte: 123456 becomes
    // 0x563412.
    EXPECT_EQ(Console().GetOutputColour(), 0x563412);
    // This colour was given by its name, green, which is accepted in place of six hexadecimal
    // digits.
    EXPECT_EQ(Console().GetCommandColour(), 0x00FF00);
    EXPECT_FALSE(Console().IsTextWrapped());
    // The last accepted SHOW switch decides the view; "SHOW TEXTURES MAYBE" before it was
    // rejected.
    EXPECT_EQ(Console().GetViewMode(), TConsole::eViewAnimations);
    EXPECT_TRUE(Scene().Equals(m_beach));
    EXPECT_EQ(Run("CLEAR TRACE ALL"), (TLines{"Trace Cleared"}));
    EXPECT_EQ(TraceFlags, 0);
    EXPECT_EQ(Run("SET TRACE ALL ON"), (TLines{"Trace Added"}));
    // ALL covers three flag bits, 1 + 2 + 4, one more than the two that were set after the loop.
    EXPECT_EQ(TraceFlags, 7);
}

// Follows the effects on the scene and the characters. The steps build on one another, so moving
// one changes what the later ones start from.
TEST_F(ConsoleCommandsTest, GameCommandsChangeTheGame)
{
    // CHANGE SCENE shows the scene with the current character at its first or named object.
    EXPECT_EQ(Run("CHANGE SCENE Cliff Rock"), TLines{});
    EXPECT_TRUE(Scene().Equals(m_cliff));
    EXPECT_TRUE(m_keeper->GetLink(kCharacterScene).Equals(m_cliff));
    EXPECT_EQ(m_keeper->GetPoint(kCharacterPosition), (TPoint{40, 50}));

    // SHOW CHARACTER shows the character's scene; the current character stays.
    EXPECT_EQ(Run("SHOW SCENE Menu"), TLines{});
    EXPECT_TRUE(Scene().Equals(m_menu));
    EXPECT_EQ(Run("SHOW CHARACTER Keeper"), TLines{});
    EXPECT_TRUE(Scene().Equals(m_cliff));
    // Only the view moved to the character's scene; Keeper was the current character before and
    // must still be.
    EXPECT_EQ(Control().GetCurrentCharacter(), m_keeper);

    // An object not on the shown scene takes the character to its scene.
    EXPECT_EQ(Run("SET CHARACTERTOOBJECT Rover Boat"), (TLines{"Character Set To Object"}));
    // Rover began on Cliff and Boat stands on Beach, so both the scene link and the position have
    // to change.
    EXPECT_TRUE(m_rover->GetLink(kCharacterScene).Equals(m_beach));
    EXPECT_EQ(m_rover->GetPoint(kCharacterPosition), (TPoint{120, 300}));
    // On its own scene the character only moves.
    EXPECT_EQ(Run("SET CHARACTERTOSCENE Rover Beach"), (TLines{"Character Set To Object"}));
    EXPECT_EQ(m_rover->GetPoint(kCharacterPosition), (TPoint{120, 300}));
    // The menu flag is not tested for a named object.
    EXPECT_EQ(Run("SET CHARACTERTOSCENEOBJECT Rover Menu Start"),
              (TLines{"Character Set To Object"}));
    EXPECT_TRUE(m_rover->GetLink(kCharacterScene).Equals(m_menu));

    // This must come before ADD ITEM, which gives the item to the current character; the list read
    // below is Rover's.
    EXPECT_EQ(Run("CHANGE CHARACTER Rover"), (TLines{"Current Character Changed"}));
    EXPECT_EQ(Control().GetCurrentCharacter(), m_rover);
    EXPECT_EQ(Run("ADD ITEM Lamp"), (TLines{"Item Added"}));
    TObjectVector items;
    m_rover->GetLinkList(663, 0, items);
    // An assertion that ends the test, so that the first element is not read from an empty list.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetName(), "Lamp");
    // The list was filled with pointers that the caller has to release, so it is cleared through
    // this helper once the name has been read.
    OwnedPointerVectorClear(items);
}

TEST_F(ConsoleCommandsTest, RunningActionsAndAnimationsAreStoppedByNameOrId)
{
    const TOrvaneObject walk = NewAction("Walk");
    // The pause keeps the action in the running list over the frames of this test, so it
    // disappears because of the command and not because it has finished.
    AddPart(walk, PAUSE, 1000);
    AddAction(walk);
    // A name made of digits, which REMOVE ACTION could also take for an id.
    const TOrvaneObject idle = NewAction("12");
    AddPart(idle, PAUSE, 1000);
    AddAction(idle);
    const TOrvaneObject look = NewAction("Look");
    AddPart(look, PAUSE, 1000);
    AddAction(look);
    Frame();
    ASSERT_EQ(RunningNames(), (std::vector<std::string>{"Walk", "12", "Look"}));
    EXPECT_EQ(Run("REMOVE ACTION Walk"), (TLines{"Action Removed"}));
    // The list of running actions is read after another frame has passed, whereas the animations
    // further down are checked directly after their command.
    Frame();
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"12", "Look"}));
    // A name wins over an id; an id finds the active record.
    EXPECT_EQ(Run("REMOVE ACTION 12"), (TLines{"Action Removed"}));
    // Look was added last, so it is the last record whether or not the stopped ones before it have
    // already left the list.
    const int32_t lookId = RunningActions.back()->GetObjectLink().objectId;
    EXPECT_EQ(Run("REMOVE ACTION " + std::to_string(lookId)), (TLines{"Action Removed"}));
    Frame();
    EXPECT_TRUE(RunningNames().empty());

    TObjectVector animations;
    m_boat.GetLinkList(176, 0, animations);
    ASSERT_EQ(animations.size(), 1u);
    // Copied before the list is cleared, because the pointers in the list are released then and
    // the animation is needed twice below.
    const TOrvaneObject waveAnimation = *animations[0];
    OwnedPointerVectorClear(animations);
    EXPECT_EQ(Run("SHOW OBJECTANIMATION Boat Wave"), TLines{});
    EXPECT_EQ(RunningAnimationNames(), (std::vector<std::string>{"Wave"}));
    EXPECT_EQ(Run("REMOVE ANIMATION Wave"), (TLines{"Animation Stopped"}));
    EXPECT_TRUE(RunningAnimationNames().empty());
    // A preloaded animation is held without running. REMOVE ANIMATION finds it as well, here by
    // its id, but replies "Unloaded" instead of "Stopped".
    PreloadAnimation(waveAnimation);
    const std::string id = std::to_string(waveAnimation.GetObjectLink().objectId);
    EXPECT_EQ(Run("REMOVE ANIMATION " + id), (TLines{"Animation Unloaded"}));
    EXPECT_TRUE(RunningAnimationNames().empty());
}

TEST_F(ConsoleCommandsTest, HelpAndListingsBeginWithTheirFirstLines)
{
    // Wrapping would split long lines and shift the indexes below, so it is switched off before
    // lines are counted.
    Run("SET CONSOLETEXTWRAP OFF");
    const TLines help = Run("HELP");
    ASSERT_EQ(help.size(), 48u);
    EXPECT_EQ(help[0], "ADD ITEM item");
    EXPECT_EQ(help[1], "");
    EXPECT_EQ(help[9], "");
    EXPECT_EQ(help[10], "PRINT ACTIONS");
    EXPECT_EQ(help[39], "SET CONSOLETEXTWRAP [ON|OFF]");
    EXPECT_EQ(help[46], "SHOW TEXTURES [ON|OFF]");
    EXPECT_EQ(help[47], "");

    // Just the beginning of each listing is compared, as what follows depends on the contents of
    // the game.
    const struct
    {
        const char* line;
        TLines first;
    } listings[] = {
        {"PRINT ACTIONS", {"No actions running"}},
        {"PRINT ANIMATIONS",
         {"No Animations Running", "",
          "Total size of all active animations in graphics memory: 0 Bytes"}},
        {"PRINT PRELOADEDANIMATIONS", {"No Animations Running"}},
        {"PRINT CONDITIONS", {"All Conditions:"}},
        {"PRINT VALUES", {"All Values:"}},
        {"PRINT SCENES", {"All Scenes:"}},
        {"PRINT CHARACTERS", {"All Characters:"}},
        {"PRINT CACHE", {"Total number of sprites in cache: 0"}},
        {"PRINT TEXTURES", {"Total Number Of Used Textures: 0 (Unused: 0)"}},
    };
    Run("SET CONSOLETEXTWRAP OFF");
    for (const auto& listing : listings) {
        TLines reply = Run(listing.line);
        // Checked before the resize, which would otherwise pad a short reply with empty strings,
        // and an empty string is an expected line of PRINT ANIMATIONS.
        ASSERT_GE(reply.size(), listing.first.size()) << listing.line;
        reply.resize(listing.first.size());
        EXPECT_EQ(reply, listing.first) << listing.line;
    }

    // PRINT SOUNDS from the real sound object.
    Control().SetSound(std::make_unique<TSoundSFML>());
    EXPECT_EQ(Run("PRINT SOUNDS"), (TLines{"No Loaded Sounds"}));
}

TEST_F(ConsoleCommandsTest, TheMemoryLineChangesItsUnitAtItsThresholds)
{
    // The unit changes at the round numbers 10000 and 10000000, but the division is by 1024 and
    // drops the remainder: 10000 / 1024 gives 9 KB, 9999999 / 1024 gives 9765 KB, and 10000000 /
    // 1048576 gives 9 MB. A negative size lies below both thresholds and is written in bytes.
    const struct
    {
        int32_t bytes;
        const char* size;
    } cases[] = {{0, "0 Bytes"},       {9999, "9999 Bytes"}, {10000, "9 KB"},
                 {9999999, "9765 KB"}, {10000000, "9 MB"},   {-1, "-1 Bytes"}};
    for (const auto& test : cases) {
        EXPECT_EQ(FormatAnimationMemoryText(test.bytes),
                  wxString("Total size of all active animations in graphics memory: ") + test.size);
    }
}

TEST_F(ConsoleCommandsTest, ExecRunsLuaWithoutLoggingAndLeavesTheStackAsItWas)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    EXPECT_EQ(Run("EXEC consoleValue = 6 * 7"), (TLines{"Success Executing Script"}));
    // Reading the global pushes it on the Lua stack; the pop below takes it off again, so the test
    // itself leaves nothing there.
    lua_getglobal(g_luaState, "consoleValue");
    EXPECT_EQ(lua_tonumber(g_luaState, -1), 42.0);
    lua_pop(g_luaState, 1);
    Run("SET CONSOLETEXTWRAP OFF");
    // Lua names a chunk loaded from a string after its source, which is why the message quotes the
    // whole script before the line number.
    EXPECT_EQ(Run("EXEC error(\"no luck\")"),
              (TLines{"Script Execution Failed:[string \"error(\"no luck\")\"]:1: no luck"}));
    // This script fails while it is compiled, the one before while it runs; both are reported with
    // the same prefix.
    EXPECT_EQ(Run("EXEC return +"),
              (TLines{"Script Execution Failed:[string \"return +\"]:1: unexpected symbol near "
                      "'+'"}));
    // Precompiled Lua chunks begin with the escape byte and "Lua". The text is refused by that
    // start, before anything is run. The hexadecimal escape ends at the L, which is no hexadecimal
    // digit.
    EXPECT_EQ(Run("EXEC \x1bLua"), (TLines{"Script Execution Failed:binary chunks are not "
                                           "accepted"}));

    // The script returns three values, so 10000 runs would leave 30000 values on the stack if
    // Execute did not drop them. The line is parsed once and executed repeatedly.
    const int top = lua_gettop(g_luaState);
    Console().SetLine("EXEC return 1, 2, 3");
    Console().ParseLine();
    for (int i = 0; i < 10000; ++i) {
        Console().Execute();
    }
    EXPECT_EQ(lua_gettop(g_luaState), top);

    // A runaway chunk is stopped by the guard, and the state goes on working.
    const int32_t limit = GetLuaTimeLimit();
    SetLuaTimeLimit(100);
    // Every reading moves the test clock on by 10, so the guard sees the limit of 100 passed after
    // about ten readings, without real waiting. The step goes back to 0 before the next script.
    m_clock.SetStepPerReading(10);
    const TLines stopped = Run("EXEC while true do end");
    m_clock.SetStepPerReading(0);
    SetLuaTimeLimit(limit);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_NE(stopped[0].find("Script Execution Failed:"), std::string::npos);
    EXPECT_NE(stopped[0].find("script stopped after running"), std::string::npos);
    EXPECT_EQ(Run("EXEC x = 1"), (TLines{"Success Executing Script"}));
    // Covers the whole test, the failed scripts included: their errors belong in the console's
    // reply. The first message is read only when there is one.
    EXPECT_EQ(m_log.Count(), 0) << "console commands never log: "
                                << (m_log.Count() > 0 ? m_log.Messages()[0].text : "");
    CloseLua();
}

TEST_F(ConsoleCommandsTest, ClearingThenPrintingTheLogShowsLaterLinesWithoutAHole)
{
    TScratchDirectory directory;
    const wxFileName path(wxString::FromUTF8(directory.File("messages.log")));
    // Without a log file both commands say so.
    g_logFileName = wxFileName();
    EXPECT_EQ(Run("PRINT LOG"), (TLines{"Failed To Open Log"}));
    EXPECT_EQ(Run("CLEAR LOG"), (TLines{"Failed To Clear Log"}));

    ASSERT_TRUE(OpenLogFile(path));
    // Written past the console and flushed, so the bytes are in the file before CLEAR LOG has to
    // remove them.
    std::fputs("an old line that is long enough to leave a hole behind it\n", g_logFile);
    std::fflush(g_logFile);
    EXPECT_EQ(Run("CLEAR LOG"), (TLines{"Log Cleared"}));
    EXPECT_EQ(Run("PRINT LOG"), (TLines{"Log Output:", "End Of Log"}));
    // Written but not yet flushed: PRINT LOG flushes first.
    std::setvbuf(g_logFile, nullptr, _IOFBF, 4096);
    // These 25 characters fit in the 4096-byte buffer, so they stay in memory until something
    // flushes the stream.
    std::fputs("Warning: the lamp is out\n", g_logFile);
    Run("SET CONSOLETEXTWRAP OFF");
    // The text ends with a line break, so splitting it gives an empty line before the closing one.
    EXPECT_EQ(Run("PRINT LOG"),
              (TLines{"Log Output:", "Warning: the lamp is out", "", "End Of Log"}));
    // The file is closed before it is read back, so the comparison below sees everything that was
    // written.
    CloseLogFile();
    std::ifstream file(directory.File("messages.log"), std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // Had writing gone on at the old position after the clearing, the file would begin with zero
    // bytes as long as the old line. The exact comparison shows that it starts with the new text.
    EXPECT_EQ(bytes, "Warning: the lamp is out\n");
    // The name is a global, so it is emptied again for the tests that run after this one.
    g_logFileName = wxFileName();
}

} // namespace

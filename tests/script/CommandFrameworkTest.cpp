// The script-command framework: argument values read as each type and as a variant, syntaxes
// with their refusals, the parser on real Lua calls with its messages and the Lua errors the
// calls raise, the registry, the history, and many refused calls that must leave nothing behind.
#include <gtest/gtest.h>
#include <string>

#include "ScriptFixture.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/ArgSyntax.h"
#include "script/Command.h"
#include "script/CommandRegistry.h"
#include "script/LuaHost.h"
#include "script/LuaText.h"
#include "support/LogCapture.h"

namespace {

// What the last command run saw, as text.
std::string g_lastCall;
// Command objects alive now.
int g_liveCommands = 0;

// Gives the type name followed by the value, the form the expected texts of the tests are written
// in. Types without a case of their own, such as rect, sprite and none, give the name alone.
std::string Describe(const TArgValue& value)
{
    std::string text = GetArgTypeName(value.GetType());
    switch (value.GetType()) {
    case eArgBool:
        return text + " " + (value.GetBool() ? "true" : "false");
    case eArgInt:
        return text + " " + std::to_string(value.GetInt());
    case eArgFloat:
        // Formats as Lua does, so 3 reads "float 3" and not "float 3.000000".
        return text + " " + FormatLuaNumber(value.GetFloat());
    case eArgPoint:
        return text + " " + std::to_string(value.GetPoint().x) + "," +
               std::to_string(value.GetPoint().y);
    case eArgString:
        return text + " " + value.GetString().utf8_string();
    case eArgPath:
        return text + " " + value.GetPath().utf8_string();
    case eArgObject:
        // Tells a null object from one whose name is empty: the first gives "orvobject null", the
        // second "orvobject " with the blank at its end.
        return text + " " +
               (value.GetObject().IsNull() ? std::string("null")
                                           : value.GetObject().GetName().utf8_string());
    case eArgFloatList:
    case eArgStringList:
    case eArgPointList:
    case eArgRectList:
    case eArgSpriteList:
    case eArgObjectList: {
        // A getter asked for another type than the stored one gives an empty list, so the sum is
        // the size of the one list held: {1, 2, 3} gives 3 + 0 + 0 + 0 + 0 + 0.
        size_t count = value.GetFloatList().size() + value.GetStringList().size() +
                       value.GetPointList().size() + value.GetRectList().size() +
                       value.GetSpriteList().size() + value.GetObjectList().size();
        return text + " " + std::to_string(count);
    }
    default:
        return text;
    }
}

// Copies through the typed getter and setter of the source's type. Types without a case, such as
// int, path and int list, leave the target empty; echo does not need them, since its variant
// argument reads a Lua number as a float.
void CopyValue(const TArgValue& from, TArgValue& to)
{
    switch (from.GetType()) {
    case eArgBool:
        to.SetBool(from.GetBool());
        break;
    case eArgFloat:
        to.SetFloat(from.GetFloat());
        break;
    case eArgPoint:
        to.SetPoint(from.GetPoint());
        break;
    case eArgRect:
        to.SetRect(from.GetRect());
        break;
    case eArgString:
        to.SetString(from.GetString());
        break;
    case eArgSprite:
        to.SetSprite(from.GetSprite());
        break;
    case eArgObject:
        to.SetObject(from.GetObject());
        break;
    case eArgFloatList:
        to.SetFloatList(from.GetFloatList());
        break;
    case eArgPointList:
        to.SetPointList(from.GetPointList());
        break;
    case eArgRectList:
        to.SetRectList(from.GetRectList());
        break;
    case eArgStringList:
        to.SetStringList(from.GetStringList());
        break;
    case eArgSpriteList:
        to.SetSpriteList(from.GetSpriteList());
        break;
    case eArgObjectList:
        to.SetObjectList(from.GetObjectList());
        break;
    default:
        // The target may still hold the result of an earlier command, which must not be handed
        // back as this one's.
        to.Clear();
        break;
    }
}

// Writes what it parsed into g_lastCall; "echo" also hands its first argument back. The value
// 13 makes Run fail.
class TTestCommand : public TCommand
{
public:
    // The constructor and destructor keep the count of live objects, by which the tests see
    // whether a refused or failed call has left its command behind.
    explicit TTestCommand(bool echo, bool keep = false) : m_echo(echo), m_keep(keep)
    {
        ++g_liveCommands;
    }
    ~TTestCommand() override { --g_liveCommands; }

    // A command that answers true outlives its call and is held by the history until that is
    // cleared.
    bool KeepInHistory() const override { return m_keep; }
    // Records arguments first and flags second, then ends in Execute, which produces the result.
    // An int argument of 13 stops it at once, so neither the flags nor Execute are reached and the
    // call fails.
    bool Run() override
    {
        g_lastCall.clear();
        TArgValue* value = nullptr;
        // GetArgument answers false past the last argument, which ends the loop.
        for (int32_t i = 0; m_parser.GetArgument(i, value); ++i) {
            g_lastCall += (i > 0 ? "; " : "") + Describe(*value);
            if (value->GetType() == eArgInt && value->GetInt() == 13) {
                return false;
            }
        }
        // Asks by long name in a fixed order, so the text does not depend on how the script
        // spelled or ordered its flags: {flags = 1, r = true, n = 'short'} gives " | reset bool
        // true | name string short". Flags the command's syntax lacks are asked for too and must
        // be missed silently, since the echo test allows no log message.
        for (const char* flag : {"reset", "name", "mode"}) {
            TArgValue* found = nullptr;
            if (m_parser.FindFlag(flag, &found)) {
                g_lastCall += std::string(" | ") + flag + " " + Describe(*found);
            }
        }
        return Execute();
    }
    bool Execute() override
    {
        TArgValue* first = nullptr;
        if (m_echo && m_parser.GetArgument(0, first)) {
            // The value passes through the shared g_commandResult, so a round trip tests both the
            // reading from Lua and the pushing back.
            CopyValue(*first, g_commandResult);
            g_commandResult.PushToLua(GetLuaState());
        }
        return true;
    }

private:
    bool m_echo;
    bool m_keep;
};

// The names share one command class and differ in the syntax registered for them, apart from echo,
// which returns its argument, and kept, which stays in the history. Each factory call makes a new
// object.
const TCommandType kEcho{"echo", []() -> TCommand* { return new TTestCommand(true); }};
const TCommandType kCommand{"cmd", []() -> TCommand* { return new TTestCommand(false); }};
const TCommandType kTime{"time", []() -> TCommand* { return new TTestCommand(false); }};
const TCommandType kTwo{"two", []() -> TCommand* { return new TTestCommand(false); }};
const TCommandType kNeeds{"needs", []() -> TCommand* { return new TTestCommand(false); }};
const TCommandType kKept{"kept", []() -> TCommand* { return new TTestCommand(false, true); }};

// Registers the commands with small syntaxes, each built to reach certain refusals of the parser.
// This is done anew for every test, so a test may clear the syntaxes without harming the next one.
class CommandFrameworkTest : public ScriptTest
{
protected:
    CommandFrameworkTest()
    {
        auto* echo = new TArgSyntax();
        // A variant accepts whatever type the Lua value has, which lets one command cover all the
        // conversions.
        echo->AddArgument(eArgVariant, true);
        RegisterLuaCommand(L(), kEcho, echo);

        auto* command = new TArgSyntax();
        // One mandatory argument followed by two optional ones, so a call may stop after the int
        // but may not skip the point to reach the string.
        command->AddArgument(eArgInt, true);
        command->AddArgument(eArgPoint, false);
        command->AddArgument(eArgString, false);
        command->AddFlag("r", "reset", eArgBool, false);
        command->AddFlag("n", "name", eArgString, false);
        RegisterLuaCommand(L(), kCommand, command);

        // Takes flags and no arguments, so a table that is not recognised as flags is one argument
        // too many.
        auto* time = new TArgSyntax();
        time->AddFlag("r", "reset", eArgBool, false);
        RegisterLuaCommand(L(), kTime, time);

        // Both arguments are mandatory, so flags in second place come too early. The object
        // argument also serves for foreign userdata.
        auto* two = new TArgSyntax();
        two->AddArgument(eArgInt, true);
        two->AddArgument(eArgObject, true);
        RegisterLuaCommand(L(), kTwo, two);

        auto* needs = new TArgSyntax();
        needs->AddArgument(eArgPath, false);
        // The mandatory flag stands beside an optional argument, so a call with nothing at all
        // fails because of the flag.
        needs->AddFlag("m", "mode", eArgInt, true);
        RegisterLuaCommand(L(), kNeeds, needs);

        // An empty syntax: the command can be called only without arguments.
        RegisterLuaCommand(L(), kKept, new TArgSyntax());
    }
};

TEST_F(CommandFrameworkTest, VariantsTakeTheValuesOwnTypeAndComeBackAsTheyWent)
{
    struct TCase
    {
        const char* value;
        const char* parsed;
        // The type of what echo hands back, or "none" for nothing.
        const char* returned;
    };
    // The keys of a table decide its type: x and y make a point, width and height with them a
    // rect, and a path makes a sprite even when x and y are there. A list takes its type from its
    // elements. An empty table and a list of booleans fit nothing and give none, without a
    // message.
    const TCase cases[] = {
        {"true", "bool true", "boolean"},
        {"3", "float 3", "number"},
        {"'s'", "string s", "string"},
        {"{x = 1, y = 2, width = 3, height = 4}", "rect", "table"},
        {"{x = 1, y = 2}", "point 1,2", "table"},
        {"{path = 'a.png', x = 1, y = 2}", "sprite", "table"},
        {"{1, 2, 3}", "floatlist 3", "table"},
        {"{'a', 'b'}", "stringlist 2", "table"},
        {"{{x = 1, y = 2}}", "pointlist 1", "table"},
        {"{{x = 1, y = 2, width = 1, height = 1}, {x = 0, y = 0, width = 0, height = 0}}",
         "rectlist 2", "table"},
        {"{{path = 'p.png'}, {path = 'q.png'}}", "spritelist 2", "table"},
        {"{game, emptyObject}", "orvobjectlist 2", "table"},
        {"game", "orvobject ", "userdata"},
        {"{}", "none", "none"},
        {"{true}", "none", "none"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value);
        TLogCapture capture;
        // The results are counted before type is called, because type raises an error when it gets
        // no value at all. With a count of 0 the second echo is not run; otherwise both calls
        // record the same text.
        const std::string result =
            Eval(std::string("local n = select('#', echo(") + c.value +
                 ")) return n == 0 and 'none' or type(echo(" + c.value + "))");
        EXPECT_EQ(g_lastCall, c.parsed);
        EXPECT_EQ(result, c.returned);
        EXPECT_EQ(capture.Count(), 0u);
    }
    // A sprite list comes back as an array of sprite tables.
    EXPECT_EQ(Eval("local l = echo({{path = 'p.png', pause = 4}, {path = 'q.png'}}) "
                   "return #l .. ' ' .. l[1].path .. ' ' .. l[1].pause .. ' ' .. l[2].path"),
              "2 p.png 4 q.png");
    // Rect coordinates are cut to whole numbers, 1.9 to 1, unlike an int argument, which is
    // rounded.
    EXPECT_EQ(Eval("local r = echo({x = 1.9, y = 2, width = 3, height = 4}) return r.x"), "1");
}

TEST_F(CommandFrameworkTest, ParserChecksCallsAgainstTheSyntax)
{
    struct TCase
    {
        // Run inside a Lua function under pcall, so an error carries the position of a Lua caller.
        const char* call;
        // What the command saw, or the error logged when the call does not fit.
        const char* seen;
        // Empty for a call that must succeed; seen is then compared, and otherwise ignored.
        const char* error;
    };
    // Halves round to the even number: 2.5 gives 2 and 3.5 gives 4. The key "flags" marks a table
    // as flags whatever its value, even false. The long name wins over the short one, so reset =
    // false beats r = true, and the unknown bogus is ignored. A nil in the middle counts as an
    // argument of the wrong type. An empty string is a null object, but an unknown name is
    // refused. Paths lose a lower-case "orvpath:" and get forward slashes; "ORVPATH:" stays.
    const TCase cases[] = {
        {"cmd(2.5)", "int 2", ""},
        {"cmd(3.5)", "int 4", ""},
        {"cmd(1, {x = 5, y = 6}, 'text')", "int 1; point 5,6; string text", ""},
        {"cmd(1, {flags = 1, r = true, n = 'short'})",
         "int 1 | reset bool true | name string short", ""},
        {"cmd(1, {flags = 1, reset = false, r = true, bogus = 3})", "int 1 | reset bool false", ""},
        {"cmd(1, {flags = false, r = true})", "int 1 | reset bool true", ""},
        {"time({flags = 1, r = true})", " | reset bool true", ""},
        {"time({flags = 1, reset = true})", " | reset bool true", ""},
        {"cmd()", "", "Command has too few arguments."},
        {"cmd('x')", "", "Wrong argument type for Argument #1 (expected int)"},
        {"cmd(1, {x = 1})", "", "Wrong argument type for Argument #2 (expected point)"},
        {"cmd(1, nil, 'a')", "", "Wrong argument type for Argument #2 (expected point)"},
        {"cmd(1, {x = 1, y = 1}, 'a', 'b')", "",
         "Command has more arguments than defined in command syntax."},
        {"time({reset = true})", "", "Command has more arguments than defined in command syntax."},
        {"time({flags = 1, reset = 'yes'})", "",
         "Wrong argument type for Flag reset (expected bool)"},
        {"cmd(1, {flags = 1}, 2)", "", "Flags must be last parameter."},
        {"two(1, {flags = 1})", "",
         "Command has too few arguments, flags found instead of Argument #2."},
        {"two({flags = 1})", "", "Command has too few arguments."},
        {"two(1, 'Characters[Keeper]')", "int 1; orvobject Keeper", ""},
        {"two(1, '')", "int 1; orvobject null", ""},
        {"two(1, '(-1,5)')", "int 1; orvobject ", ""},
        {"two(1, 'Characters[Nobody]')", "",
         "Wrong argument type for Argument #2 (expected orvobject)"},
        {"needs()", "", "Mandatory flag mode is missing."},
        {"needs({flags = 1, mode = 'x'})", "", "Wrong argument type for Flag mode (expected int)"},
        {"needs('orvpath:a\\\\b.png', {flags = 1, m = 2.5})", "path a/b.png | mode int 2", ""},
        {"needs('ORVPATH:c.png', {flags = 1, m = 1})", "path ORVPATH:c.png | mode int 1", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.call);
        // A marker no command writes, so a refused call can be told from a run that recorded an
        // empty text.
        g_lastCall = "not run";
        TLogCapture capture;
        // Covers refused calls as well as good ones: neither may leave values on the Lua stack.
        TStackCheck stack(L());
        // select(2, ...) drops pcall's status and leaves the error message. A command that
        // succeeds returns nothing here, which Eval gives as "nil".
        const std::string result =
            Eval(std::string("return select(2, pcall(function() ") + c.call + " end))");
        EXPECT_TRUE(stack.Unchanged());
        if (*c.error == '\0') {
            EXPECT_EQ(g_lastCall, c.seen);
            EXPECT_EQ(result, "nil");
        } else {
            EXPECT_EQ(g_lastCall, "not run");
            EXPECT_TRUE(capture.Contains(wxLOG_Error, c.error));
            // The command's name is the text before the parenthesis, "cmd" for "cmd(2.5)".
            const std::string name = std::string(c.call).substr(0, std::string(c.call).find('('));
            // Searched for within the result, since Lua may put the position of the call before
            // the message.
            EXPECT_NE(result.find("Invalid syntax for command " + name), std::string::npos)
                << result;
        }
    }
}

TEST_F(CommandFrameworkTest, CallsRaiseLuasOwnErrorsForForeignUserdataAndNonTables)
{
    TLogCapture capture;
    // pcall calls the command directly, so Lua knows neither a name nor a position and writes '?'.
    // In the next call a Lua function is the caller, and the message gains "test:1:" and 'two'.
    EXPECT_EQ(Eval("return select(2, pcall(two, 1, io.stdout))"),
              "bad argument #2 to '?' (Orvane.TOrvaneObject expected, got userdata)");
    EXPECT_EQ(Eval("return select(2, pcall(function() two(1, io.stdout) end))"),
              "test:1: bad argument #2 to 'two' (Orvane.TOrvaneObject expected, got userdata)");
    // The first element makes this a list of points, and the number 7 then fails when it is read
    // as a table.
    EXPECT_EQ(Eval("return select(2, pcall(echo, {{x = 1, y = 2}, 7}))"),
              "attempt to index a number value");
    // The message says #1 although the foreign object is the second element: the number does not
    // count list elements.
    EXPECT_EQ(Eval("return select(2, pcall(echo, {game, io.stdout}))"),
              "bad argument #1 to '?' (Orvane.TOrvaneObject expected, got userdata)");
    // Lua's errors come instead of the parser's message.
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(CommandFrameworkTest, ManyRefusedCallsLeaveNoCommandBehind)
{
    TLogCapture capture;
    // Each round fails in three different ways: the parser refuses the call, Run returns false,
    // and Lua raises an error while the arguments are being read. That makes 3334 * 3 = 10002
    // calls, and the command object must be destroyed on every one of these ways out.
    Do("for i = 1, 3334 do "
       "  assert(not pcall(cmd)) "
       "  assert(not pcall(cmd, 13)) "
       "  assert(not pcall(two, 1, io.stdout)) "
       "end");
    EXPECT_EQ(g_liveCommands, 0);
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "Command has too few arguments."));
    EXPECT_EQ(Eval("return select(2, pcall(cmd, 13))"), "Failed to execute command cmd");
    // Failed calls are not recorded, and cmd would not keep itself anyway.
    EXPECT_EQ(g_commandHistory->GetCount(), 0u);

    // A command that keeps itself goes into the history, and the history discards it.
    Do("kept() kept()");
    EXPECT_EQ(g_commandHistory->GetCount(), 2u);
    // The history holds the objects themselves, so they stay alive after their calls and die in
    // Clear.
    EXPECT_EQ(g_liveCommands, 2);
    g_commandHistory->Clear();
    EXPECT_EQ(g_liveCommands, 0);
    // -1 is the cursor of an empty history.
    EXPECT_EQ(g_commandHistory->GetCursor(), -1);

    // Without a syntax the call logs and returns nothing, without a Lua error.
    ClearCommandSyntaxes();
    // Drops the messages of the loop, so the one found below comes from this call.
    capture.Clear();
    // select('#') tells no result from a nil result; a nil would count as 1.
    EXPECT_EQ(Eval("return select('#', cmd(1))"), "0");
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "No syntax defined for command cmd"));
    EXPECT_EQ(g_liveCommands, 0);
}

TEST(ArgSyntaxTest, FlagsArgumentsAndDocumentationRefuseWhatTheyMust)
{
    TLogCapture capture;
    TArgSyntax syntax;
    EXPECT_TRUE(syntax.AddArgument(eArgInt, true));
    EXPECT_TRUE(syntax.AddArgument(eArgString, false));
    // A mandatory argument after an optional one is not dropped but added as optional, so there
    // are three types while the mandatory count stays at 1.
    EXPECT_TRUE(syntax.AddArgument(eArgBool, true));
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "Can't add mandatory argument after optional "
                                              "argument (argument added as optional)."));
    EXPECT_EQ(syntax.GetMandatoryCount(), 1);
    EXPECT_EQ(syntax.GetArgumentTypes().size(), 3u);

    // The text is compared exactly, so it has to match the logged message letter for letter. The
    // limits show in the cases: a short name of three letters passes and one of four fails, and a
    // long name of three letters fails.
    const char* german = "TArgSyntax::AddFlag Der Kurzname darf max. 3 Zeichen, der Langname "
                         "muss mind. 4 Zeichen lang sein.";
    struct TCase
    {
        const char* shortName;
        const char* longName;
        bool added;
        std::string error;
    };
    // The cases build on one another in one syntax: "repeat" is refused because "reset" has
    // already taken "r". A missing name is reported before the lengths are looked at, so an empty
    // long name gives the first message and not the one about lengths.
    const TCase cases[] = {
        {"r", "reset", true, ""},
        {"clr", "clear", true, ""},
        {"", "empty", false,
         "TArgSyntax::AddFlag You must specify both short and long name for the flag."},
        {"e", "", false,
         "TArgSyntax::AddFlag You must specify both short and long name for the flag."},
        {"long", "longer", false, german},
        {"l", "abc", false, german},
        {"r", "repeat", false, "The flag \"repeat\" already exists."},
    };
    for (const TCase& c : cases) {
        capture.Clear();
        EXPECT_EQ(syntax.AddFlag(c.shortName, c.longName, eArgBool, false), c.added) << c.shortName;
        // A refusal logs exactly one message, so the checks must stop at the first that fails.
        EXPECT_EQ(capture.Count(), c.added ? 0u : 1u) << c.shortName;
        if (!c.added) {
            EXPECT_TRUE(capture.Contains(wxLOG_Error, c.error)) << c.shortName;
        }
    }
    // Refused flags take no place in the order, which is why clear has index 1.
    EXPECT_EQ(syntax.GetFlagShortNames(), (std::vector<wxString>{"r", "clr"}));
    EXPECT_EQ(syntax.FindFlagByLongName("clear")->index, 1);

    // The documentation finds its flag by the short or the long name, and the title joins both as
    // "clr/clear".
    syntax.SetFlagDoc("clr", "Clears.", "", "");
    syntax.SetFlagDoc("reset", "Resets.", "two", "three");
    EXPECT_EQ(syntax.FindFlagByShortName("clr")->title, "clr/clear");
    EXPECT_EQ(syntax.FindFlagByShortName("r")->text3, "three");
    // The name is replaced in place when it is a known short name; otherwise it is left as it was.
    wxString name = "clr";
    EXPECT_TRUE(syntax.ShortToLongName(name));
    EXPECT_EQ(name, "clear");
    name = "x";
    EXPECT_FALSE(syntax.ShortToLongName(name));
    EXPECT_EQ(name, "x");

    capture.Clear();
    // The texts go to the arguments in order. There are three arguments, so the fourth text, for
    // arg3, finds none left and is refused with a warning.
    for (int i = 0; i < 4; ++i) {
        syntax.AddArgumentDoc(wxString::Format("arg%d", i), "text");
    }
    EXPECT_EQ(syntax.GetArgumentDocs().size(), 3u);
    EXPECT_TRUE(
        capture.Contains(wxLOG_Warning, "Can't add doc, no undocumented arguments present"));
    syntax.AddReturnDoc("result");
    syntax.AddExample("", "cmd(1)");
    // The single value given to AddReturnDoc is not the text, which stays empty, whereas the
    // second value of AddExample is.
    EXPECT_EQ(syntax.GetReturnDocs()[0].text, "");
    EXPECT_EQ(syntax.GetExamples()[0].text, "cmd(1)");

    syntax.Clear();
    EXPECT_EQ(syntax.GetMandatoryCount(), 0);
    EXPECT_TRUE(syntax.GetArgumentTypes().empty());
    EXPECT_EQ(syntax.FindFlagByShortName("r"), nullptr);
}

// A second syntax for a name is refused and the lookup still gives the first pointer. Names are
// case-sensitive, so "StartThing" is not found, and a null syntax is refused.
TEST(CommandRegistryTest, TheFirstSyntaxOfANameStays)
{
    TLogCapture capture;
    auto* first = new TArgSyntax();
    EXPECT_TRUE(RegisterCommandSyntax("startThing", first));
    EXPECT_FALSE(RegisterCommandSyntax("startThing", new TArgSyntax()));
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "Command \"startThing\" already defined."));
    EXPECT_EQ(FindCommandSyntax("startThing"), first);
    EXPECT_EQ(FindCommandSyntax("StartThing"), nullptr);
    EXPECT_FALSE(RegisterCommandSyntax("other", nullptr));
    // The registry is shared by the tests, so it is emptied before this one ends.
    ClearCommandSyntaxes();
    EXPECT_EQ(FindCommandSyntax("startThing"), nullptr);
}

TEST_F(CommandFrameworkTest, FlagLookupsByShortAndLongName)
{
    TArgSyntax syntax;
    syntax.AddFlag("r", "reset", eArgBool, false);
    syntax.AddFlag("n", "name", eArgString, false);
    Push("{flags = 1, r = true}");
    TArgParser parser;
    ASSERT_TRUE(parser.Parse(L(), syntax));
    // The parser keeps its own values, so the table can leave the stack before the lookups.
    lua_pop(L(), 1);
    TLogCapture capture;
    // The call gave "r", yet both names find it, because lookups go through the syntax. A flag
    // that is defined but was not given yields null silently; a name the syntax does not know is
    // logged as well.
    EXPECT_NE(parser.FindFlagArgument("r"), nullptr);
    EXPECT_NE(parser.FindFlagArgument("reset"), nullptr);
    EXPECT_EQ(parser.FindFlagArgument("name"), nullptr);
    EXPECT_EQ(parser.FindFlagArgument("n"), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(parser.FindFlagArgument("x"), nullptr);
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "TArgParser::FindFlagArgument Invalid flag \"x\"."));
    // Without a place for the value the answer is false, even though the flag was given.
    EXPECT_FALSE(parser.FindFlag("reset", nullptr));
    TArgValue* value = nullptr;
    EXPECT_TRUE(parser.FindFlag("reset", &value));
    EXPECT_TRUE(value->GetBool());
}

TEST(ArgValueTest, GettersGiveDefaultsForOtherTypesAndSettersReleaseTheOldValue)
{
    TArgValue value;
    EXPECT_EQ(value.GetType(), eArgNone);
    value.SetString("text");
    // A getter for another type converts nothing: a string asked for as a path gives an empty
    // path, as an int 0 and as a point (-1, -1).
    EXPECT_EQ(value.GetPath(), "");
    EXPECT_EQ(value.GetInt(), 0);
    EXPECT_EQ(value.GetPoint(), (TPoint{-1, -1}));
    EXPECT_TRUE(value.GetObject().IsNull());
    // One prefix is removed, not all of them, so "orvpath:orvpath:x" keeps its second one.
    value.SetPath("orvpath:orvpath:x");
    EXPECT_EQ(value.GetPath(), "orvpath:x");
    EXPECT_EQ(value.GetString(), "");
    value.SetIntList({1, 2});
    // Setting a list again replaces the old one; nothing is appended.
    value.SetIntList({3});
    EXPECT_EQ(value.GetIntList(), (TIntList{3}));
    value.Clear();
    EXPECT_EQ(value.GetType(), eArgNone);
    EXPECT_TRUE(value.GetIntList().empty());
    EXPECT_STREQ(GetArgTypeName(eArgObjectList), "orvobjectlist");
    EXPECT_STREQ(GetArgTypeName(eArgVariant), "variant");
    // A number without a type name gives a fixed text instead of a null pointer.
    EXPECT_STREQ(GetArgTypeName(18), "unknown");
}

} // namespace

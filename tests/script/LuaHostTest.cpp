// The Lua host: the globals the state starts with, the engine's six ways into the state with
// what each makes of failing scripts (a failure that repeats logged once and counted, a stop
// because the player is ending noted once and no error), the runaway guard, print and its bound
// on a line, and loading that refuses precompiled chunks through every loader.
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "ScriptFixture.h"
#include "platform/TerminationRequest.h"
#include "script/LuaCall.h"
#include "script/LuaConstants.h"
#include "script/LuaErrorLog.h"
#include "script/LuaHost.h"
#include "script/LuaPrint.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

namespace {

using LuaHostTest = ScriptTest;

TEST_F(LuaHostTest, StateStartsWithTheEngineGlobalsAndTheEightLibraries)
{
    EXPECT_EQ(Eval("return T101"), "101");
    EXPECT_EQ(Eval("return T749"), "749");
    EXPECT_EQ(Eval("return T100"), "nil");
    EXPECT_EQ(Eval("return T750"), "nil");
    EXPECT_EQ(Eval("return eGame"), "-1");
    EXPECT_EQ(Eval("return eCharacters"), "0");
    EXPECT_EQ(Eval("return eScriptVariables"), "34");
    EXPECT_EQ(Eval("return eModels"), "35");

    // 115 assignments of 112 names; each global holds its (last) value.
    std::set<std::string> names;
    for (const TLuaConstant& constant : GetLuaEnumerationConstants()) {
        names.insert(constant.name);
        EXPECT_EQ(Eval(std::string("return ") + constant.name), std::to_string(constant.value))
            << constant.name;
    }
    EXPECT_EQ(GetLuaEnumerationConstants().size(), 115u);
    EXPECT_EQ(names.size(), 112u);
    EXPECT_EQ(Eval("return eButtonNormal"), "0");
    EXPECT_EQ(Eval("return eSandardActionWithIndividual"), "4");
    EXPECT_EQ(Eval("return eExecutionTypeCalledByOtherAction"), "5");
    EXPECT_EQ(Eval("return eEvtMouseWheelDown"), "13");

    EXPECT_EQ(Eval("return tostring(emptyObject)"), "---Empty---");
    EXPECT_EQ(Eval("return tostring(game)"), " (-1,1)");
    EXPECT_EQ(Eval("return DIVIDING_POINT.x .. ',' .. DIVIDING_POINT.y"), "-10000,-10000");
    EXPECT_EQ(Eval("return localAppDir"), "/tmp/local app/");
    for (const char* library : {"_G", "package", "table", "io", "os", "string", "math", "debug"}) {
        EXPECT_EQ(Eval(std::string("return type(") + library + ")"), "table") << library;
    }
    EXPECT_EQ(Eval("return type(os.date())"), "string");

    EXPECT_TRUE(IsBuiltinGlobalName("print"));
    EXPECT_TRUE(IsBuiltinGlobalName("eGame"));
    EXPECT_TRUE(IsBuiltinGlobalName("localAppDir"));
    Do("myOwn = 1");
    EXPECT_FALSE(IsBuiltinGlobalName("myOwn"));

    // Without a directory there is no such global.
    Restart("");
    EXPECT_EQ(Eval("return localAppDir"), "nil");
}

// The six entries, each called on the global "h".
enum TEntry
{
    eRunString,
    eEventHandler,
    eMouseHandler,
    eBoolHook,
    eIntHook,
    eStringHook
};

struct TEntryFacts
{
    const char* name;
    // A body for h that answers well.
    const char* goodBody;
    // The result the entry gives for it, and its default, as text.
    const char* goodResult;
    const char* defaultResult;
    // The start of the logged error when the call fails, and the message for a wrong result.
    const char* failure;
    const char* wrongResult;
};

const TEntryFacts kEntries[] = {
    {"RunLuaString", "calls = calls + 1", "", "", "Failed to run string in Lua: ", ""},
    {"CallLuaEventHandler", "calls = calls + 1", "", "",
     "failed to execute event handler 'h': ", ""},
    {"CallLuaMouseEventHandler", "calls = calls + 1", "", "",
     "failed to execute event handler 'h': ", ""},
    {"CallLuaBoolHook", "calls = calls + 1 return true", "true", "false",
     "Failed to execute hook function 'h': ", "Hook function 'h' must return a boolean value"},
    {"CallLuaIntHook", "calls = calls + 1 return 7", "7", "-1",
     "Failed to execute hook function 'h': ", "Hook function 'h' must return a integer"},
    {"CallLuaStringHook", "calls = calls + 1 return 'text'", "text", "",
     "Failed to execute hook function 'h': ", "Hook function 'h' must return a string value"},
};

// Calls the entry on "h" and gives its result as text.
std::string CallEntry(TEntry entry)
{
    TOrvaneObject object;
    switch (entry) {
    case eRunString:
        RunLuaString("h()");
        return "";
    case eEventHandler:
        CallLuaEventHandler("h", &object);
        return "";
    case eMouseHandler:
        CallLuaMouseEventHandler("h", 3, TPoint{1, 2});
        return "";
    case eBoolHook:
        return CallLuaBoolHook("h", nullptr) ? "true" : "false";
    case eIntHook:
        return std::to_string(CallLuaIntHook("h", 5));
    case eStringHook:
        return CallLuaStringHook("h", TPoint{1, 2}).utf8_string();
    }
    return "";
}

TEST_F(LuaHostTest, EveryEntryLogsFailuresGivesItsDefaultAndLeavesTheStateUsable)
{
    TManualClock clock;
    // Each look at the clock passes a second, so a runaway is stopped after ten looks.
    clock.SetStepPerReading(1000);
    struct TCase
    {
        const char* name;
        // Defines h; %s stands for the entry's good body.
        std::string setUp;
        // What the logged failure contains after the entry's prefix; empty when the call works.
        const char* failure;
        // Whether the result is the good one.
        bool good;
        bool wrongResult;
    };
    const TCase cases[] = {
        {"function", "function h(...) %s end", "", true, false},
        {"missing", "h = nil", "attempt to call", false, false},
        {"no function", "h = 42", "attempt to call", false, false},
        {"raises a string", "function h() error('boom') end", "boom", false, false},
        {"raises a table", "function h() error({}) end", "(error object is a table value)", false,
         false},
        {"raises nil", "function h() error(nil) end", "(error object is a nil value)", false,
         false},
        {"wrong result", "function h() calls = calls + 1 return {} end", "", false, true},
        {"runaway", "function h() while true do end end",
         "script stopped after running for more than 10 seconds", false, false},
        {"strict globals",
         "h = nil setmetatable(_G, {__index = function(t, k) error('undeclared ' .. k, 2) end})",
         "undeclared h", false, false},
    };
    for (const TEntryFacts& facts : kEntries) {
        const auto entry = static_cast<TEntry>(&facts - kEntries);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(facts.name) + ": " + c.name);
            std::string setUp = c.setUp;
            const size_t body = setUp.find("%s");
            if (body != std::string::npos) {
                setUp.replace(body, 2, facts.goodBody);
            }
            Do("setmetatable(_G, nil) calls = 0 " + setUp);
            // Every case is a first failure, which is logged in full.
            g_luaErrorLog.Flush();
            TStackCheck stack(L());
            TLogCapture capture;
            const std::string result = CallEntry(entry);
            EXPECT_TRUE(stack.Unchanged());
            const bool wrongResultLogged = c.wrongResult && *facts.wrongResult != '\0' &&
                                           capture.Contains(wxLOG_Error, facts.wrongResult);
            if (*c.failure != '\0') {
                ASSERT_GE(capture.Count(), 1u);
                const std::string& logged = capture.Messages()[0].text;
                EXPECT_EQ(logged.rfind(facts.failure, 0), 0u) << logged;
                EXPECT_NE(logged.find(c.failure), std::string::npos) << logged;
                EXPECT_NE(logged.find("stack traceback:"), std::string::npos) << logged;
                EXPECT_EQ(result, facts.defaultResult);
            } else if (c.good) {
                EXPECT_EQ(capture.Count(), 0u);
                EXPECT_EQ(result, facts.goodResult);
                EXPECT_EQ(Eval("return calls"), "1");
            } else {
                // A wrong result: logged for hooks, ignored by handlers and chunks.
                EXPECT_EQ(wrongResultLogged, *facts.wrongResult != '\0');
                EXPECT_EQ(capture.Count(), *facts.wrongResult != '\0' ? 1u : 0u);
                EXPECT_EQ(result, facts.defaultResult);
            }
            if (entry == eRunString && *c.failure != '\0') {
                EXPECT_TRUE(capture.Contains(wxLOG_Error, "String content: h()"));
            }
            // The state works on.
            Do("setmetatable(_G, nil)");
            RunLuaString("after = 'fine'");
            EXPECT_EQ(Eval("return after"), "fine");
        }
    }
}

// How the log names each entry's call of "h" in its notes and counts.
const char* const kEntrySources[] = {
    "The string run by the engine \"h()\"",
    "The event handler 'h'",
    "The event handler 'h'",
    "The hook function 'h'",
    "The hook function 'h'",
    "The hook function 'h'",
};

// A handler or hook that fails in every frame is logged once; the count of the failures that
// follow is written when its window has passed, and what is still open when the state closes.
// A message that differs only in its numbers (here an address) is the same failure; another
// message is logged in full.
TEST_F(LuaHostTest, AFailureThatRepeatsIsLoggedOnceAndThenCounted)
{
    TManualClock clock;
    for (const TEntryFacts& facts : kEntries) {
        const auto entry = static_cast<TEntry>(&facts - kEntries);
        SCOPED_TRACE(facts.name);
        const std::string source = kEntrySources[entry];
        // A string's failure is logged with its content.
        const size_t linesPerFailure = entry == eRunString ? 2 : 1;
        Do("function h() error('lost ' .. tostring({})) end");
        TLogCapture capture;
        for (int frame = 0; frame < 100; ++frame) {
            EXPECT_EQ(CallEntry(entry), facts.defaultResult);
            clock.Advance(16);
        }
        ASSERT_EQ(capture.Count(), linesPerFailure);
        EXPECT_NE(capture.Messages()[0].text.find("lost table: "), std::string::npos);

        Do("function h() error('other') end");
        CallEntry(entry);
        ASSERT_EQ(capture.Count(), 2 * linesPerFailure);
        EXPECT_NE(capture.Messages()[linesPerFailure].text.find("other"), std::string::npos);

        clock.Advance(10000);
        CallEntry(entry);
        ASSERT_EQ(capture.Count(), 2 * linesPerFailure + 1);
        EXPECT_EQ(capture.Messages().back().level, wxLOG_Error);
        EXPECT_EQ(capture.Messages().back().text,
                  source + " failed 99 more times in the last 12 s (not shown).");

        // The closing state writes the count still open.
        Restart("/tmp/local app/");
        ASSERT_EQ(capture.Count(), 2 * linesPerFailure + 2);
        EXPECT_EQ(capture.Messages().back().text,
                  source + " failed 1 more time in the last 1 s (not shown).");
    }
}

// A request to end the player, forgotten again however the test ends: later tests must not find it.
class TEndingRequest
{
public:
    TEndingRequest() { NoteTerminationRequest(); }
    ~TEndingRequest() { ForgetTerminationRequestForTests(); }
    TEndingRequest(const TEndingRequest&) = delete;
    TEndingRequest& operator=(const TEndingRequest&) = delete;
};

// A stop because the player is ending is how the game's scripts end with the player, no failure:
// each entry notes it once, with where the script was, and its later stops add nothing. The same
// words raised by a script before any request, and a failure of the script's own while the player
// ends, stay errors.
TEST_F(LuaHostTest, AStopBecauseThePlayerIsEndingIsNotedOnceAndIsNoError)
{
    for (const TEntryFacts& facts : kEntries) {
        const auto entry = static_cast<TEntry>(&facts - kEntries);
        SCOPED_TRACE(facts.name);
        g_luaErrorLog.Flush();
        Do("function h() error('script stopped because the player is ending') end");
        TLogCapture capture;
        CallEntry(entry);
        EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, facts.failure));

        const TEndingRequest request;
        Do("function h() while true do end end");
        capture.Clear();
        EXPECT_EQ(CallEntry(entry), facts.defaultResult);
        EXPECT_EQ(CallEntry(entry), facts.defaultResult);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Messages()[0].level, wxLOG_Info);
        EXPECT_EQ(capture.Messages()[0].text, std::string(kEntrySources[entry]) +
                                                  " was stopped at test:1 because the player is "
                                                  "ending.");

        Do("function h() error('boom') end");
        capture.Clear();
        CallEntry(entry);
        EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "boom"));
    }
}

TEST_F(LuaHostTest, ArgumentsReachHandlersAndHooks)
{
    Do("function onEvent(o) seen = tostring(o) end "
       "function onMouse(code, p) seen = code .. ' ' .. p.x .. ',' .. p.y end "
       "function noArgs(...) seen = select('#', ...) end "
       "function half(n) return n / 2 end "
       "function numeric() return '12' end "
       "function label(p) return p.x * 100 + p.y end");
    const TOrvaneObject game = Game();
    CallLuaEventHandler("onEvent", &game);
    EXPECT_EQ(Eval("return seen"), " (-1,1)");
    CallLuaEventHandler("noArgs", nullptr);
    EXPECT_EQ(Eval("return seen"), "0");
    CallLuaMouseEventHandler("onMouse", 12, TPoint{640, -3});
    EXPECT_EQ(Eval("return seen"), "12 640,-3");
    // Halves go to the even neighbour; a numeric string counts; a number is a string answer.
    EXPECT_EQ(CallLuaIntHook("half", 5), 2);
    EXPECT_EQ(CallLuaIntHook("half", 7), 4);
    EXPECT_EQ(CallLuaIntHook("half", -5), -2);
    EXPECT_EQ(CallLuaIntHook("numeric", 0), 12);
    EXPECT_EQ(CallLuaStringHook("label", TPoint{3, 4}), "304");
    EXPECT_FALSE(CallLuaBoolHook("noArgs", nullptr));
}

// Names are mostly short and ASCII, which take a quicker way than the others.
TEST_F(LuaHostTest, HandlersOfLongNamesAndNamesBeyondAsciiAreFound)
{
    const std::string longName = "handler" + std::string(70, 'x');
    Do("_G['" + longName + "'] = function() longCalled = true end");
    Do("_G['grüßen'] = function(n) return n + 1 end");
    CallLuaEventHandler(wxString::FromUTF8(longName), nullptr);
    EXPECT_EQ(Eval("return longCalled"), "true");
    EXPECT_EQ(CallLuaIntHook(wxString::FromUTF8("grüßen"), 1), 2);
    EXPECT_EQ(CallLuaIntHook(wxString::FromUTF8("grüß"), 1), -1);
}

TEST_F(LuaHostTest, IntHookRoundsAndClamps)
{
    struct TCase
    {
        const char* answer;
        int32_t result;
    };
    const TCase cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"1e12", 2147483647},
        {"-1e12", -2147483647 - 1},
        {"0/0", 0},
        {"1/0", 2147483647},
    };
    for (const TCase& c : cases) {
        Do(std::string("function answer() return ") + c.answer + " end");
        EXPECT_EQ(CallLuaIntHook("answer", 0), c.result) << c.answer;
    }
}

TEST_F(LuaHostTest, RunawayGuardHoldsAgainstPcallAndNestedEntries)
{
    TManualClock clock;
    clock.SetStepPerReading(1000);
    TLogCapture capture;
    // The script's own pcall catches the stop once, but the next instruction stops it again.
    RunLuaString("pcall(function() while true do end end) escaped = true");
    EXPECT_EQ(Eval("return escaped"), "nil");
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "script stopped after running for more than"));

    // The limit is the one set; a later call has its own time again.
    SetLuaTimeLimit(500);
    capture.Clear();
    RunLuaString("while true do end");
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error,
                                     "script stopped after running for more than 0.5 seconds"));
    clock.SetStepPerReading(0);
    RunLuaString("for i = 1, 100000 do end finished = true");
    EXPECT_EQ(Eval("return finished"), "true");

    // A coroutine made in an entry is watched as well.
    clock.SetStepPerReading(1000);
    capture.Clear();
    RunLuaString("co = coroutine.wrap(function() while true do end end) co() escaped = true");
    EXPECT_EQ(Eval("return escaped"), "nil");
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "script stopped"));
}

TEST_F(LuaHostTest, PrintWritesOneMessageWithTabsAndNothingWhenTostringFails)
{
    TLogCapture capture;
    RunLuaString("print('a', 1, true)");
    RunLuaString("print('%s%d')");
    RunLuaString("print(1, setmetatable({}, {__tostring = function() return {} end}))");
    RunLuaString("print(2, setmetatable({}, {__tostring = function() error('no') end}))");
    RunLuaString(wxString::FromUTF8("print('äö€')"));
    RunLuaString("print()");
    std::vector<std::string> messages;
    for (const TLoggedMessage& message : capture.Messages()) {
        if (message.level == wxLOG_Message) {
            messages.push_back(message.text);
        }
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"a\t1\ttrue", "%s%d", "äö€", ""}));
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "'tostring' must return a string to 'print'"));
    EXPECT_EQ(g_printLine, "");
}

// The lines print hands to the test's hooks.
std::string g_hostTestPrinting;
std::vector<std::string> g_hostTestPrinted;

void KeepHostTestPrinting(const char* text, size_t length)
{
    g_hostTestPrinting.append(text, length);
}

void EndHostTestPrintedLine()
{
    g_hostTestPrinted.push_back(g_hostTestPrinting);
    g_hostTestPrinting.clear();
}

// The hooks convert and keep whatever print gives them, outside the scripts' memory ceiling: a
// line gives them its first 64 KB at most, cut before a character that would not fit whole, and
// a note of what it left out, whatever the arguments.
TEST_F(LuaHostTest, PrintGivesTheHooksTheFirst64KilobytesOfALineAndCountsTheRest)
{
    ASSERT_EQ(kPrintedLineBytes, 65536u);
    const auto repeated = [](size_t count, char character) {
        return std::string(count, character);
    };
    struct TCase
    {
        const char* what;
        const char* chunk;
        std::string line;
    };
    const TCase cases[] = {
        {"a short line", "print('a', 1, nil)", "a\t1\tnil"},
        {"a line that fits exactly", "print(('a'):rep(65536))", repeated(65536, 'a')},
        {"one byte more", "print(('a'):rep(65537))",
         repeated(65536, 'a') + "… (1 more byte not shown)"},
        {"a tab and a long text", "print('x', ('a'):rep(100000))",
         "x\t" + repeated(65534, 'a') + "… (34466 more bytes not shown)"},
        {"the tab after a full line", "print(('a'):rep(65536), 'z')",
         repeated(65536, 'a') + "… (2 more bytes not shown)"},
        {"a character of two bytes across the end", "print(('a'):rep(65535) .. 'é')",
         repeated(65535, 'a') + "… (2 more bytes not shown)"},
        {"a character of three bytes across the end", "print(('a'):rep(65534) .. '€!')",
         repeated(65534, 'a') + "… (4 more bytes not shown)"},
        {"a character of four bytes across the end", "print(('a'):rep(65533) .. '😀')",
         repeated(65533, 'a') + "… (4 more bytes not shown)"},
        {"many huge arguments", "local s = ('b'):rep(1000000) print(s, s, s, s)",
         repeated(65536, 'b') + "… (" + std::to_string(4000003 - 65536) + " more bytes not shown)"},
        {"a huge text from __tostring",
         "print(1, setmetatable({}, {__tostring = function() return ('c'):rep(1000000) end}))",
         "1\t" + repeated(65534, 'c') + "… (934466 more bytes not shown)"},
    };
    g_hostTestPrinted.clear();
    SetLuaPrintHooks(KeepHostTestPrinting, EndHostTestPrintedLine);
    TLogCapture capture;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunLuaString(wxString::FromUTF8(c.chunk));
        ASSERT_EQ(g_hostTestPrinted.size(), 1u);
        EXPECT_EQ(g_hostTestPrinted[0], c.line);
        g_hostTestPrinted.clear();
    }
    // A text that tostring refuses after the line is full still fails the print, which then
    // writes nothing.
    RunLuaString("print(('a'):rep(70000), setmetatable({}, {__tostring = function() return {} "
                 "end}))");
    EXPECT_TRUE(g_hostTestPrinted.empty());
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "'tostring' must return a string to 'print'"));
    SetLuaPrintHooks(LuaPrintWrite, LuaPrintEndLine);

    // The player's own hooks log the cut line.
    capture.Clear();
    RunLuaString("print(('t'):rep(100000))");
    EXPECT_TRUE(
        capture.Contains(wxLOG_Message, repeated(65536, 't') + "… (34464 more bytes not shown)"));
}

TEST_F(LuaHostTest, PrecompiledChunksAreRefusedByEveryLoaderWhileTextLoads)
{
    TScratchDirectory scratch;
    Do("local f = io.open('" + scratch.File("binary.lua") +
       "', 'wb') "
       "f:write(string.dump(function() return 'from bytecode' end)) f:close() "
       "f = io.open('" +
       scratch.File("text.lua") +
       "', 'w') "
       "f:write('#!/usr/bin/lua\\nreturn \"from text\"') f:close() "
       "package.path = '" +
       scratch.File("?.lua") + "'");
    const std::string binary = "'" + scratch.File("binary.lua") + "'";
    const std::string text = "'" + scratch.File("text.lua") + "'";
    struct TCase
    {
        std::string chunk;
        std::string result;
    };
    const TCase cases[] = {
        {"return select(2, loadstring(string.dump(function() end)))",
         "binary chunks are not accepted"},
        {"local s = string.dump(function() end) "
         "return select(2, load(function() local p = s s = nil return p end))",
         "binary chunks are not accepted"},
        {"return select(2, loadfile(" + binary + "))", "binary chunks are not accepted"},
        {"return select(2, pcall(dofile, " + binary + "))", "binary chunks are not accepted"},
        {"return select(2, pcall(require, 'binary'))", "error loading module 'binary' from file '" +
                                                           scratch.File("binary.lua") +
                                                           "':\n\tbinary chunks are not accepted"},
        {"return loadstring('return 1 + 1')()", "2"},
        {"local parts = {'return ', '3'} return load(function() return table.remove(parts, 1) "
         "end)()",
         "3"},
        {"return loadfile(" + text + ")()", "from text"},
        {"return dofile(" + text + ")", "from text"},
        {"return require('text')", "from text"},
        {"return select(2, loadfile('" + scratch.File("missing.lua") + "'))",
         "cannot open " + scratch.File("missing.lua") + ": No such file or directory"},
        {"return (select(2, pcall(require, 'missing')):gsub('\\n', '|'))",
         "module 'missing' not found:|\tno field package.preload['missing']|\tno file '" +
             scratch.File("missing.lua") + "'"},
    };
    for (const TCase& c : cases) {
        const std::string result = Eval(c.chunk);
        EXPECT_EQ(result.substr(0, c.result.size()), c.result) << c.chunk;
    }

    TLogCapture capture;
    TStackCheck stack(L());
    const std::string dump = Eval("return string.dump(function() end)");
    RunLuaString(wxString(dump.data(), wxConvISO8859_1, dump.size()));
    EXPECT_TRUE(stack.Unchanged());
    EXPECT_TRUE(capture.Contains(wxLOG_Error,
                                 "Failed to run string in Lua: binary chunks are not accepted"));
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "String content: (binary chunk of "));
}

TEST_F(LuaHostTest, ChunksLeaveTheStackAsTheyFoundIt)
{
    TStackCheck stack(L());
    for (int i = 0; i < 100; ++i) {
        RunLuaString("return 1, 2");
    }
    EXPECT_TRUE(stack.Unchanged());
    TLogCapture capture;
    RunLuaString("this is not Lua");
    EXPECT_TRUE(stack.Unchanged());
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Messages()[0].text.rfind("Failed to run string in Lua: [string \"this is "
                                               "not Lua\"]:1:",
                                               0),
              0u)
        << capture.Messages()[0].text;
    EXPECT_EQ(capture.Messages()[1].text, "String content: this is not Lua");
}

TEST_F(LuaHostTest, TracebackShowsTwentyFramesAtMost)
{
    TLogCapture capture;
    RunLuaString("local function down(n) if n == 0 then error('deep') end down(n - 1) end "
                 "down(40)");
    ASSERT_EQ(capture.Count(), 2u);
    const std::string& message = capture.Messages()[0].text;
    const size_t traceback = message.find("\nstack traceback:");
    ASSERT_NE(traceback, std::string::npos) << message;
    size_t frames = 0;
    for (size_t at = message.find("\n\t", traceback); at != std::string::npos;
         at = message.find("\n\t", at + 1)) {
        ++frames;
    }
    // Twenty frames and the mark that more were cut.
    EXPECT_EQ(frames, 21u) << message;
    EXPECT_NE(message.find("in function 'error'"), std::string::npos) << message;
    EXPECT_EQ(message.substr(message.size() - 5), "\n\t...");

    // Endless recursion ends in Lua's own stack overflow, reported as any other error.
    capture.Clear();
    RunLuaString("local function again() return 1 + again() end again()");
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "stack overflow"));
    EXPECT_EQ(Eval("return 1 + 1"), "2");
}

TEST_F(LuaHostTest, WithoutAStateEveryEntryGivesItsDefault)
{
    CloseLua();
    TLogCapture capture;
    RunLuaString("x = 1");
    CallLuaEventHandler("h", nullptr);
    CallLuaMouseEventHandler("h", 1, TPoint{});
    EXPECT_FALSE(CallLuaBoolHook("h", nullptr));
    EXPECT_EQ(CallLuaIntHook("h", 1), -1);
    EXPECT_EQ(CallLuaStringHook("h", TPoint{}), "");
    EXPECT_EQ(capture.Count(), 0u);
}

} // namespace

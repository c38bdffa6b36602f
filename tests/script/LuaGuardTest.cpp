// The runaway guard inside library calls and the state's memory ceiling: the pattern functions
// and string.rep give what Lua's own give (taken from a plain state and called side by side),
// a backtracking pattern is stopped at the time limit and when the player is asked to end, a
// script that reaches the ceiling fails with Lua's message and the state goes on, and the stall
// watch ends a library call that cannot be stopped while the engine's own commands may take long.
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "ScriptFixture.h"
#include "platform/MainThreadWatchdog.h"
#include "platform/TerminationRequest.h"
#include "script/ArgSyntax.h"
#include "script/Command.h"
#include "script/LuaCall.h"
#include "script/LuaHost.h"
#include "script/LuaMemory.h"
#include "script/LuaStrings.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

namespace {

constexpr const char* kComparedFunctions[] = {"find", "match", "gmatch", "gsub", "rep"};

// Results as text, strings quoted so that zero bytes show: show(pcall(...)) for a call,
// collect(iterator) for what a gmatch iterator gives until it ends (50 rounds at most).
constexpr const char* kHarness = R"(
function quote(value)
  if type(value) == 'string' then return string.format('%q', value) end
  if type(value) == 'table' or type(value) == 'function' then return type(value) end
  return tostring(value)
end
function show(ok, ...)
  local parts = {ok and 'ok' or 'error'}
  for i = 1, select('#', ...) do parts[#parts + 1] = quote((select(i, ...))) end
  return table.concat(parts, ' ')
end
function collect(iterator)
  local rounds = {}
  for round = 1, 50 do
    local results = {n = 0}
    local function keep(...)
      results.n = select('#', ...)
      for i = 1, results.n do results[i] = quote((select(i, ...))) end
    end
    keep(iterator())
    if results.n == 0 or results[1] == 'nil' then break end
    rounds[#rounds + 1] = table.concat(results, ',', 1, results.n)
  end
  return table.concat(rounds, ' | ')
end
)";

class LuaGuardTest : public ScriptTest
{
protected:
    LuaGuardTest()
    {
        SetStockStringFunctions();
        Do(kHarness);
    }
    ~LuaGuardTest() override
    {
        SetLuaMemoryLimit(int64_t{kDefaultLuaMemoryLimitMb} << 20);
        ForgetTerminationRequestForTests();
    }

    // The global table "stock" with Lua's own string functions, taken from a plain state: they
    // are plain C functions of the library.
    void SetStockStringFunctions()
    {
        lua_State* plain = luaL_newstate();
        luaopen_string(plain);
        lua_newtable(L());
        for (const char* name : kComparedFunctions) {
            lua_getfield(plain, -1, name);
            lua_pushcfunction(L(), lua_tocfunction(plain, -1));
            lua_pop(plain, 1);
            lua_setfield(L(), -2, name);
        }
        lua_setglobal(L(), "stock");
        lua_close(plain);
    }

    // What the call (Lua code over S, the library, and its arguments s and p) gives with the
    // library of the name, through show.
    std::string Call(const std::string& call, const char* library, const std::string& subject,
                     const std::string& pattern)
    {
        const int top = lua_gettop(L());
        const std::string chunk =
            "local S, s, p = ... return show(pcall(function() return " + call + " end))";
        std::string result;
        if (luaL_loadbuffer(L(), chunk.data(), chunk.size(), "=case") != 0) {
            result = std::string("does not compile: ") + lua_tostring(L(), -1);
        } else {
            lua_getglobal(L(), library);
            lua_pushlstring(L(), subject.data(), subject.size());
            lua_pushlstring(L(), pattern.data(), pattern.size());
            if (lua_pcall(L(), 3, 1, 0) != 0) {
                result = std::string("failed: ") + lua_tostring(L(), -1);
            } else {
                size_t length = 0;
                const char* text = lua_tolstring(L(), -1, &length);
                result.assign(text, length);
            }
        }
        lua_settop(L(), top);
        return result;
    }

    // Expects the same from the replaced function as from Lua's own.
    void ExpectSame(const std::string& call, const std::string& subject = std::string(),
                    const std::string& pattern = std::string())
    {
        const std::string expected = Call(call, "stock", subject, pattern);
        EXPECT_EQ(Call(call, "string", subject, pattern), expected)
            << call << " with s = " << subject << ", p = " << pattern;
    }
};

TEST_F(LuaGuardTest, PatternFunctionsGiveWhatLuasOwnGive)
{
    const std::string subjects[] = {
        "",
        "a",
        "hello world",
        "  padded text  ",
        "key=value, other = thing; x=1",
        "(nested (parens) here) and (more)",
        "THE (quick) brown fox, 42 times.",
        "aaab",
        "abcabcabc",
        std::string("a\0b\0c", 5),
        "3.14159 -2e10 0x1F",
        "tab\there\nnewline\r\n",
        "\xe4\xf6\xfc caf\xc3\xa9",
        "[]]-^$%.*+?",
        "\"quoted\" and 'single'",
    };
    const std::string patterns[] = {
        // Plain text, classes and sets.
        "",
        "a",
        "o w",
        ".",
        "%a+",
        "%A+",
        "%d*",
        "%D+",
        "%l%u",
        "%u%l*",
        "%p",
        "%P+",
        "%s+",
        "%S+",
        "%w+",
        "%W",
        "%x+",
        "%c",
        "%z",
        "%Z+",
        "[%a_][%w_]*",
        "[^%s]+",
        "[a-c]+",
        "[^a-c]",
        "[]]",
        "[^]]+",
        "[a-]",
        "[-a]+",
        "[%]%-]",
        "[a-%]]",
        "[%d%.eE+-]+",
        "%%",
        "%.",
        "%$",
        "x%*",
        // Repetitions and anchors.
        "a*",
        "a-",
        "a?b",
        ".-b",
        ".*b",
        "a-b",
        "%s*(.-)%s*$",
        "^a",
        "^h.-o",
        "b$",
        "^$",
        "$",
        "^",
        "a$b",
        "^^",
        // Captures, position captures and back references.
        "(%w+)=(%w+)",
        "(%w+)%s*=%s*(%w+)",
        "()",
        "()a()",
        "(a*(.)%w(%s*))",
        "(.)%1",
        "((a)(b))",
        "(h)(e)(l)(l)(o)",
        "(%d+)%.?(%d*)",
        "()(%a+)()",
        "(.-)%s",
        "(\"?)(%a+)%1",
        // Balance and frontier.
        "%b()",
        "%b\"\"",
        "%bab",
        "%bxy",
        "%f[%w]%w+",
        "%f[%W]",
        "%f[%a]%a+%f[%A]",
        "%f[%z]",
        "%f[^%z]",
        // Malformed patterns.
        "(",
        ")",
        "a)",
        "(()",
        "%",
        "a%",
        "[a",
        "[",
        "[^",
        "[]",
        "[%",
        "%b",
        "%ba",
        "%f",
        "%fa",
        "%f[a",
        "%1",
        "(a)%2",
        "(a%1)",
        "%0",
        // Zero bytes: Lua 5.1 reads a pattern up to the first one.
        std::string("\0", 1),
        std::string("b\0c", 3),
        std::string("%a\0.", 4),
        std::string("[\0]", 3),
    };
    const char* const calls[] = {
        "S.find(s, p)",
        "S.find(s, p, 3)",
        "S.find(s, p, -2)",
        "S.find(s, p, 50)",
        "S.find(s, p, 0)",
        "S.find(s, p, -50)",
        "S.find(s, p, 1, true)",
        "S.find(s, p, -4, 1)",
        "S.match(s, p)",
        "S.match(s, p, 4)",
        "S.match(s, p, -3)",
        "collect(S.gmatch(s, p))",
        "S.gsub(s, p, '<%0>')",
        "S.gsub(s, p, '%1|')",
        "S.gsub(s, p, '[%%%2%a]', 2)",
        "S.gsub(s, p, 'x%')",
        "S.gsub(s, p, 7, -1)",
        "S.gsub(s, p, '', 0)",
        "S.gsub(s, p, {a = 'A', l = false, o = 0, [1] = 'one', hello = 'HI'})",
        "S.gsub(s, p, function(...) return '<' .. table.concat({...}, ',') .. '>' end)",
        "S.gsub(s, p, function(c) if c == 'l' then return {} end end)",
    };
    for (const char* call : calls) {
        for (const std::string& subject : subjects) {
            for (const std::string& pattern : patterns) {
                ExpectSame(call, subject, pattern);
            }
        }
    }

    // Arguments, numbers for strings, limits and the errors of calls.
    const char* const cases[] = {
        "S.find()",
        "S.find('a')",
        "S.find('a', {})",
        "S.find(12345, 3)",
        "S.find(12345, 3.5)",
        "S.find('abc', 'b', 'x')",
        "S.find('abc', 'b', '2')",
        "S.find('abc', 'b', 2.9)",
        "S.find('abc', 'b', nil, false)",
        "S.find('a.b', '.', 1, true)",
        "S.find('a+b', '+', 1, true)",
        "S.match('abc', '(b)()', '2')",
        "S.match('abc')",
        "S.match(nil, 'a')",
        "S.gmatch('abc')",
        "S.gmatch(nil, 'a')",
        "collect(S.gmatch('^a^a', '^a'))",
        "collect(S.gmatch('abc', ''))",
        "collect(S.gmatch('abc', '%a*'))",
        "collect(S.gmatch(123, '%d'))",
        "S.gsub('abc', 'b')",
        "S.gsub('abc', 'b', true)",
        "S.gsub('abc', 'b', true, 'y')",
        "S.gsub('abc', 'b', 'x', 'y')",
        "S.gsub('abc', 'b', 'x', 1.9)",
        "S.gsub('hello world', '(%w+)', '%1 %1')",
        "S.gsub('hello world', '%w+', '%0 %0', 1)",
        "S.gsub('abc', '', '-')",
        "S.gsub('abc', '^', '>')",
        "S.gsub('abc', '$', '<')",
        "S.gsub('', '', 'x')",
        "S.gsub('abc', '.', {a = 1, b = true})",
        "S.gsub('abc', '%w', function() error('inside') end)",
        "S.gsub('abc', '%w', function() error({}) end)",
        "S.gsub('a b', '(%w)', '%2')",
        "S.gsub('abc', '(b', 'x')",
        "S.gsub('abc', '()', '%1')",
        "S.gsub('abc', '()', {[2] = 'two'})",
        "S.gsub('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1')",
        "S.gsub('$name and $other', '%$(%w+)', {name = 'N'})",
        "S.find('a', ('('):rep(32) .. 'a' .. (')'):rep(32))",
        "S.find('a', ('('):rep(33) .. 'a' .. (')'):rep(33))",
        "S.match(('ab'):rep(500), '^(.-)b$')",
        "S.match(('ab'):rep(500), ('(a)b'):rep(20))",
        "S.gsub(('word '):rep(300), '%f[%w]%w', string.upper)",
        "S.match(('x'):rep(1000) .. 'y', 'x*y')",
        "S.find(('a'):rep(300), ('a?'):rep(8) .. ('a'):rep(8) .. 'b')",
    };
    for (const char* call : cases) {
        ExpectSame(call);
    }

    // Deeper than the bound, where Lua's own recursion would only run out of stack.
    const std::string depth = std::to_string(kMaxLuaPatternDepth + 1);
    EXPECT_EQ(Call("S.find(('a'):rep(" + depth + "), ('a?'):rep(" + depth + "))", "string", "", ""),
              "error \"case:1: pattern too complex\"");
}

TEST_F(LuaGuardTest, RepGivesWhatLuasOwnGivesAndKnowsItsSizeBeforehand)
{
    const char* const cases[] = {
        "S.rep('ab', 3)",    "S.rep('ab', 1)",     "S.rep('ab', 0)",        "S.rep('ab', -1)",
        "S.rep('ab', 2.9)",  "S.rep('ab', '2')",   "S.rep(12, 2)",          "S.rep('', 5)",
        "S.rep('a\\0b', 3)", "S.rep('ab', 0 / 0)", "S.rep('ab', 3, 'sep')", "#S.rep('xyz', 100000)",
        "S.rep()",           "S.rep('a')",         "S.rep('a', 'x')",       "S.rep({}, 2)",
    };
    for (const char* call : cases) {
        ExpectSame(call);
    }
    // Lua's own goes round once per repetition of an empty text, and cuts a count to 32 bits.
    EXPECT_EQ(Call("S.rep('x', 2 ^ 32 + 2)", "stock", "", ""), "ok \"xx\"");
    EXPECT_EQ(Call("S.rep('', 2 ^ 31 - 1)", "string", "", ""), "ok \"\"");
    EXPECT_EQ(Call("S.rep('x', 2 ^ 40)", "string", "", ""),
              "error \"case:1: not enough memory for a string of 1099511627776 bytes\"");
}

// The pattern of the game author's report: each optional "a" doubles the ways Lua's matcher tries
// before it finds that the "b" is missing, 2^25 of them here, some seconds of Lua's own.
const std::string kBacktracking = "subject, pattern = ('a'):rep(25), ('a?'):rep(25) .. "
                                  "('a'):rep(25) .. 'b'\n";

TEST_F(LuaGuardTest, BacktrackingPatternIsStoppedAtTheTimeLimitWhateverPcallTries)
{
    TManualClock clock;
    clock.SetStepPerReading(1000);
    Do(kBacktracking);
    const char* const calls[] = {
        "string.find(subject, pattern)",     "string.match(subject, pattern)",
        "string.gmatch(subject, pattern)()", "string.gfind(subject, pattern)()",
        "string.gsub(subject, pattern, '')", "subject:find(pattern)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        TLogCapture capture;
        Do("escaped = nil");
        RunLuaString(wxString("pcall(function() return ") + call + " end) escaped = true");
        EXPECT_EQ(Eval("return escaped"), "nil");
        EXPECT_TRUE(capture.ContainsPart(wxLOG_Error,
                                         "script stopped after running for more than 10 seconds"));
    }
    // The message names the script's line and the handler.
    TLogCapture capture;
    Do("function onBacktrack()\n  local found = string.find(subject, pattern)\nend");
    CallLuaEventHandler("onBacktrack", nullptr);
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error,
                                     "failed to execute event handler 'onBacktrack': test:2: "
                                     "script stopped after running for more than 10 seconds"));
    // A later call has its own time again.
    clock.SetStepPerReading(0);
    RunLuaString("found = string.find(('a'):rep(10), ('a?'):rep(10) .. ('a'):rep(10))");
    EXPECT_EQ(Eval("return found"), "1");
}

// A hook of the script's own (debug.sethook) stays from one entry to the next, as in Lua, beside
// the guard's, which stays installed.
TEST_F(LuaGuardTest, AHookOfTheScriptsOwnLastsAcrossEntriesBesideTheGuards)
{
    RunLuaString("hook = function() end debug.sethook(hook, '', 10000)");
    RunLuaString("seen = debug.gethook() == hook");
    EXPECT_EQ(Eval("return seen"), "true");
    EXPECT_TRUE(IsLuaGuardHook(lua_gethook(L())));
    RunLuaString("debug.sethook()");
    RunLuaString("seen = debug.gethook()");
    EXPECT_EQ(Eval("return seen"), "nil");
    EXPECT_TRUE(IsLuaGuardHook(lua_gethook(L())));
}

TEST_F(LuaGuardTest, ScriptsStopWhenThePlayerIsAskedToEndEvenWithoutATimeLimit)
{
    // The clock moves slowly: a guard that missed the request would stop the loop only after its
    // ten seconds, with another message.
    TManualClock clock;
    clock.SetStepPerReading(1);
    Do(kBacktracking);
    NoteTerminationRequest();
    TLogCapture capture;
    RunLuaString("pcall(function() while true do end end) escaped = true");
    EXPECT_EQ(Eval("return escaped"), "nil");
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Info, "because the player is ending"));

    SetLuaTimeLimit(0);
    capture.Clear();
    Do("function onBacktrack() string.gsub(subject, pattern, '') end");
    CallLuaEventHandler("onBacktrack", nullptr);
    EXPECT_TRUE(capture.Contains(wxLOG_Info, "The event handler 'onBacktrack' was stopped at "
                                             "test:1 because the player is ending."));
}

TEST_F(LuaGuardTest, AScriptAtTheMemoryCeilingFailsWithLuasMessageAndTheStateGoesOn)
{
    EXPECT_EQ(GetLuaMemoryLimit(), int64_t{512} << 20);
    constexpr int64_t kCeiling = int64_t{32} << 20;
    SetLuaMemoryLimit(kCeiling);
    // Every loop below ends by itself: only the memory may stop them, however slow the machine.
    SetLuaTimeLimit(0);
    TLogCapture capture;
    Do("function grow() local t = {} for i = 1, 64 do t[i] = ('x'):rep(1024 * 1024) .. i end end");
    CallLuaEventHandler("grow", nullptr);
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error,
                                     "failed to execute event handler 'grow': not enough memory"));
    // The failed work's garbage is gone, and the state takes more work.
    EXPECT_LT(GetLuaMemoryInUse(L()), static_cast<size_t>(kCeiling / 2));
    RunLuaString("after = 'fine'");
    EXPECT_EQ(Eval("return after"), "fine");

    // The script's own pcall hears Lua's message and goes on.
    RunLuaString("local t = {}\n"
                 "local ok, message = pcall(function() for i = 1, 2e6 do t[i] = {} end end)\n"
                 "t = nil\n"
                 "caught = message");
    EXPECT_EQ(Eval("return caught"), "not enough memory");

    // A string.rep beyond the ceiling fails before it takes any memory.
    RunLuaString("local ok, message = pcall(string.rep, 'abc', 1e8)\n"
                 "repeated = ok and 'made' or message");
    EXPECT_EQ(Eval("return repeated"), "not enough memory for a string of 300000000 bytes");
    EXPECT_LT(GetLuaMemoryInUse(L()), static_cast<size_t>(kCeiling / 2));

    // The engine's own work outside entries is never refused.
    Do("local s = ('x'):rep(8 * 1024 * 1024) big = s .. s .. s .. s .. s");
    EXPECT_GT(GetLuaMemoryInUse(L()), static_cast<size_t>(kCeiling));
    Do("big = nil collectgarbage()");
}

// Sleeps past the stall watch's limit inside the engine's work.
class TSlowCommand : public TCommand
{
public:
    bool Run() override { return Execute(); }
    bool Execute() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return true;
    }
};

const TCommandType kSlowCommand{"slowCommand", []() -> TCommand* { return new TSlowCommand(); }};

// A library call that never comes back, as io.read on a pipe that never delivers.
int Stall(lua_State* L)
{
    (void)L;
    std::this_thread::sleep_for(std::chrono::seconds(20));
    return 0;
}

TEST_F(LuaGuardTest, StallWatchEndsALibraryCallThatCannotBeStoppedButNotTheEnginesCommands)
{
    TScratchDirectory scratch;
    const std::string errors = scratch.File("errors.txt");
    const auto start = std::chrono::steady_clock::now();
    const int status = RunInChildProcess([this, &errors] {
        if (std::freopen(errors.c_str(), "w", stderr) == nullptr) {
            return 3;
        }
        SetLuaTimeLimit(300);
        RegisterLuaCommand(L(), kSlowCommand, new TArgSyntax());
        lua_register(L(), "stall", Stall);
        Do("function onStalled() slowCommand() stall() end");
        StartMainThreadWatchdog();
        CallLuaEventHandler("onStalled", nullptr);
        return 5;
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    // The command's second and a half, then a second of the stall at least.
    EXPECT_GT(seconds, 2.4);
    const TBytes bytes = ReadWholeFile(errors);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("The script in the event handler 'onStalled' has been inside one library "
                        "call for more than 1 s,"),
              std::string::npos)
        << text;
}

} // namespace

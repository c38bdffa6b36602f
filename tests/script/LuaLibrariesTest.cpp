// The standard libraries as game scripts get them, run through the engine's entry: the calls that
// would crash the player, hide the engine's insides from scripts or take the guard away are
// refused or bounded, while what a game may use of the same functions still works as in Lua.
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "ScriptFixture.h"
#include "script/LuaCall.h"
#include "script/LuaHost.h"
#include "script/LuaMemory.h"

namespace {

class LuaLibrariesTest : public ScriptTest
{
protected:
    ~LuaLibrariesTest() override { SetLuaMemoryLimit(int64_t{kDefaultLuaMemoryLimitMb} << 20); }

    // Runs the chunk through the console's entry; empty on success, else the error.
    static std::string Run(const std::string& chunk)
    {
        wxString message;
        if (ExecuteLuaChunk(chunk, message)) {
            return std::string();
        }
        return message.empty() ? std::string("(failed without a message)") : message.ToStdString();
    }
};

struct TCase
{
    const char* what;
    const char* chunk;
    // A part of the error the chunk ends with; null when it must run to its end.
    const char* error;
};

void ExpectCases(const TCase* begin, const TCase* end, std::string (*run)(const std::string& chunk))
{
    for (const TCase* test = begin; test != end; ++test) {
        SCOPED_TRACE(test->what);
        const std::string error = run(test->chunk);
        // A hook the case left behind stays, as in Lua, and one that loops or raises would stop
        // the script that removes it: its events are taken away first.
        InstallLuaGuardHook(g_luaState, 0, 0);
        EXPECT_EQ(run("debug.sethook()"), "");
        if (test->error == nullptr) {
            EXPECT_EQ(error, "") << test->chunk;
        } else {
            EXPECT_NE(error.find(test->error), std::string::npos)
                << test->chunk << "\nended with: " << error;
        }
    }
}

TEST_F(LuaLibrariesTest, CallsThatWouldCrashThePlayerAreRefusedAndTheRestWorksAsInLua)
{
    const TCase cases[] = {
        {"unpack over the whole 32-bit range", "unpack({}, -2147483647, 2147483647)",
         "too many results to unpack"},
        {"unpack past the stack", "unpack({}, 1, 1e6)", "too many results to unpack"},
        {"unpack as Lua's own",
         "local a, b, c = unpack({1, 2, 3}) assert(a == 1 and b == 2 and c == 3)\n"
         "assert(select('#', unpack({1, 2, 3}, 2)) == 2)\n"
         "assert(select('#', unpack({}, 5, 4)) == 0)\n"
         "assert(select('#', unpack({1}, -1, 1)) == 3)\n"
         "assert(select('#', unpack({}, 1, 7000)) == 7000)\n"
         "assert(select('#', unpack({}, 2147483647, 2147483647)) == 1)",
         nullptr},
        {"the engine's entry function taken from the stack and called with a userdata",
         "local refused = 0\n"
         "for level = 1, 20 do\n"
         "  local info = debug.getinfo(level, 'fS')\n"
         "  if info and info.what == 'C' then\n"
         "    for _, value in ipairs({game, newproxy(), io.stdout, 1}) do\n"
         "      local ok, message = pcall(info.func, value)\n"
         "      if not ok and message:find('cannot be called by a script') then\n"
         "        refused = refused + 1\n"
         "      end\n"
         "    end\n"
         "  end\n"
         "end\n"
         "assert(refused == 4, refused)",
         nullptr},
        {"the registry is the scripts' own",
         "local registry = debug.getregistry()\n"
         "assert(registry._LOADED == package.loaded and registry == debug.getregistry())\n"
         "for key, value in pairs(registry) do\n"
         "  assert(key == '_LOADED', tostring(key))\n"
         "end\n"
         "assert(not pcall(registry[2], game))",
         nullptr},
        {"getinfo with '>' in its options", "debug.getinfo(1, '>')", "invalid option"},
        {"getinfo as Lua's own",
         "local function f() return debug.getinfo(1, 'n').name, debug.getinfo(2, 'l') end\n"
         "local name, caller = f()\n"
         "assert(name == 'f' and caller.currentline == 2, name)\n"
         "assert(debug.getinfo(print).what == 'C' and debug.getinfo(100) == nil)",
         nullptr},
        {"upvalues of C functions are out of reach and Lua functions' work as in Lua",
         "local wrapped = coroutine.wrap(function() return 'run' end)\n"
         "assert(debug.setupvalue(wrapped, 1, 5) == nil and wrapped() == 'run')\n"
         "assert(debug.getupvalue(coroutine.wrap(function() end), 1) == nil)\n"
         "local x = 1 local function f() return x end\n"
         "assert(debug.getupvalue(f, 1) == 'x' and debug.setupvalue(f, 1, 5) == 'x')\n"
         "assert(f() == 5)",
         nullptr},
        {"the environment of a library's C function", "debug.setfenv(io.write, {})",
         "cannot change the environment of a C function or a userdata"},
        {"the environment of a file", "debug.setfenv(io.stdout, {__close = 1})",
         "cannot change the environment of a C function or a userdata"},
        {"environments that scripts may read and change",
         "assert(debug.getfenv(io.write) == _G and debug.getfenv(io.stdout) == nil)\n"
         "local function f() return marker end\n"
         "debug.setfenv(f, {marker = 3}) assert(f() == 3)\n"
         "io.write('')",
         nullptr},
        {"a local of the C function that calls the comparator",
         "table.sort({3, 1, 2}, function(a, b) debug.setlocal(2, 1, 5) return a < b end)",
         "cannot change the values of a C function"},
        {"the table a constructor is making",
         "local function spoil()\n"
         "  for n = 1, 30 do\n"
         "    local name = debug.getlocal(2, n)\n"
         "    if name and name:sub(1, 1) == '(' then debug.setlocal(2, n, 5) end\n"
         "  end\n"
         "end\n"
         "local t = {spoil(), spoil()}",
         "cannot change the interpreter's value"},
        {"locals that scripts may set",
         "local x = 1 local function g() debug.setlocal(2, 1, 7) end g() assert(x == 7)\n"
         "local co = coroutine.create(function(y) coroutine.yield() return y end)\n"
         "coroutine.resume(co, 1)\n"
         "assert(debug.setlocal(co, 1, 1, 9) == 'y' and select(2, coroutine.resume(co)) == 9)",
         nullptr},
        {"the metatable of the engine's userdata", "debug.setmetatable(game, {})",
         "cannot change the metatable of a userdata"},
        {"a finalizer given to a plain proxy",
         "debug.setmetatable(newproxy(), {__gc = function() end})",
         "cannot change the metatable of a userdata"},
        {"the engine's metatable given to a table",
         "debug.setmetatable({}, debug.getmetatable(game))", nullptr},
        {"a finalizer written into a proxy's metatable",
         "getmetatable(newproxy(true)).__gc = function() while true do end end",
         "finalizers ('__gc') are not available to game scripts"},
        {"a finalizer set raw into a proxy's metatable",
         "rawset(getmetatable(newproxy(true)), '__gc', function() end)",
         "finalizers ('__gc') are not available to game scripts"},
        {"the guard of a proxy's metatable taken away",
         "debug.setmetatable(getmetatable(newproxy(true)), nil)",
         "cannot change a protected metatable"},
        {"the guard of a proxy's metatable taken away by setmetatable",
         "setmetatable(getmetatable(newproxy(true)), nil)", "protected metatable"},
        {"proxies with every other metamethod",
         "local p = newproxy(true) local m = getmetatable(p)\n"
         "m.__index = function(_, key) return key .. '!' end\n"
         "m.__len = function() return 42 end\n"
         "rawset(m, '__call', function() return 'called' end)\n"
         "assert(p.x == 'x!' and #p == 42 and p() == 'called')\n"
         "local q = newproxy(p) assert(getmetatable(q) == m)\n"
         "assert(type(newproxy()) == 'userdata' and getmetatable(newproxy()) == nil)\n"
         "assert(not pcall(newproxy, {}))",
         nullptr},
        {"the methods of the engine's userdata and of files",
         "assert(game.__gc == nil and game.__index == nil)\n"
         "assert(getmetatable(game).__gc == nil and debug.getmetatable(game).__gc == nil)\n"
         "getmetatable(game).__index = nil\n"
         "assert(game:getName() == game:getName() and not game:isEmpty())\n"
         "assert(io.stdout.__gc == nil and getmetatable(io.stdout).__gc == nil)\n"
         "assert(io.type(io.stdout) == 'file') io.stdout:write('')",
         nullptr},
        {"native code through package.loadlib",
         "local f, message, where = package.loadlib('libc.so.6', 'abort')\n"
         "assert(f == nil and where == 'absent', message)",
         nullptr},
        {"a native module through require",
         "package.path = '/nonexistent/?.lua'\n"
         "package.cpath = '/lib/x86_64-linux-gnu/lib?.so.6;/usr/lib/x86_64-linux-gnu/lib?.so.6'\n"
         "require('c')",
         "no native module 'c'"},
        {"a mode that fopen extends", "io.open('/dev/null', 'r,ccs=UTF-8')", "invalid mode"},
        {"modes that io.open knows",
         "for _, mode in ipairs({'r', 'rb', 'r+', 'r+b', 'a', 'w'}) do\n"
         "  assert(io.open('/dev/null', mode)):close()\n"
         "end",
         nullptr},
        {"shell commands as Lua's own",
         "assert(os.execute() ~= 0 and os.execute('exit 3') == 3 * 256)\n"
         "assert(os.execute('true') == 0)",
         nullptr},
        {"the player's locale",
         "assert(os.setlocale('de_DE.UTF-8') == nil and os.setlocale('') == nil)\n"
         "assert(os.setlocale() == os.setlocale(nil, 'numeric'))\n"
         "assert(os.setlocale(os.setlocale()) == os.setlocale())",
         nullptr},
        {"a traceback from a negative level",
         "assert(debug.traceback('x', -2147483648):find('^x\\nstack traceback:') ~= nil)", nullptr},
        {"table.insert and table.sort as Lua's own",
         "local t = {1, 2, 3} table.insert(t, 2, 'x') table.insert(t, 'y')\n"
         "assert(table.concat(t, ',') == '1,x,2,3,y')\n"
         "table.insert(t, 10, 'z') assert(t[10] == 'z')\n"
         "local s = {5, 3, 9, 1, 7, 3, 8} table.sort(s)\n"
         "assert(table.concat(s, ',') == '1,3,3,5,7,8,9')\n"
         "table.sort(s, function(a, b) return a > b end)\n"
         "assert(table.concat(s, ',') == '9,8,7,5,3,3,1')\n"
         "assert(not pcall(table.sort, {1, 'a', 2}))\n"
         "assert(not pcall(table.insert, {}, 1, 2, 3))",
         nullptr},
    };
    ExpectCases(std::begin(cases), std::end(cases), Run);
}

// debug.traceback, which the player's own version replaces, gives what Lua's own gives (taken
// from a plain state) at every depth of the stack, level and message.
TEST_F(LuaLibrariesTest, TracebacksAreLuasOwn)
{
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    lua_getglobal(plain, "debug");
    lua_getfield(plain, -1, "traceback");
    lua_pushcfunction(L(), lua_tocfunction(plain, -1));
    lua_setglobal(L(), "stockTraceback");
    lua_close(plain);
    EXPECT_EQ(Run("local function deep(n, f, ...)\n"
                  "  if n == 0 then return f(...) end\n"
                  "  local t = deep(n - 1, f, ...) return t\n"
                  "end\n"
                  "local co = coroutine.create(function() deep(15, coroutine.yield) end)\n"
                  "coroutine.resume(co)\n"
                  "for _, depth in ipairs({0, 5, 10, 11, 12, 13, 25, 40}) do\n"
                  "  for _, call in ipairs({\n"
                  "    function(t) return t() end, function(t) return t('m') end,\n"
                  "    function(t) return t('m', 0) end, function(t) return t('m', 3) end,\n"
                  "    function(t) return t('m', 15) end, function(t) return t(nil, 1) end,\n"
                  "    function(t) return t({}) end, function(t) return t(co) end,\n"
                  "    function(t) return t(co, 'm', 2) end}) do\n"
                  "    local own, stock = deep(depth, call, debug.traceback), "
                  "deep(depth, call, stockTraceback)\n"
                  "    assert(own == stock or type(own) == 'table', depth .. ': ' ..\n"
                  "           tostring(own) .. ' ~= ' .. tostring(stock))\n"
                  "  end\n"
                  "end\n"
                  "assert(debug.traceback('x', -2147483648):find('^x\\nstack traceback:'))"),
              "");
}

// Everything that once ran unwatched inside one call or behind the script's own hook is stopped
// with the guard's message when its time has passed.
TEST_F(LuaLibrariesTest, TheGuardStopsLoopsThatTheLibrariesWouldHideFromIt)
{
    SetLuaTimeLimit(300);
    const char* const stopped = "script stopped after running for more than 0.3 seconds";
    const TCase cases[] = {
        {"a loop after the hook was removed", "debug.sethook() while true do end", stopped},
        {"a loop beside a line hook of the script's",
         "debug.sethook(function() end, 'l') while true do end", stopped},
        {"a loop beside a count hook of every instruction",
         "debug.sethook(function() end, '', 1) while true do end", stopped},
        {"a hook function that loops",
         "debug.sethook(function() while true do end end, 'l')\nlocal x = 1", stopped},
        {"a coroutine whose hook was removed",
         "local co = coroutine.create(function() while true do end end)\n"
         "debug.sethook(co) coroutine.resume(co) while true do end",
         stopped},
        {"an insertion far below the table's start", "table.insert({}, -2147483647, 1)", stopped},
        {"a shell command that sleeps", "os.execute('sleep 30')", stopped},
    };
    ExpectCases(std::begin(cases), std::end(cases), Run);

    // A hook function that loops, left by an earlier entry, is stopped in the next one and taken
    // off, so that it does not use up the time of every entry after it.
    EXPECT_EQ(Run("debug.sethook(function() while true do end end, 'c')"), "");
    EXPECT_NE(Run("local x = 1").find(stopped), std::string::npos);
    EXPECT_EQ(Run("assert(debug.gethook() == nil)"), "");

    // A reader of load that is a library function runs no instruction the hook could count.
    EXPECT_NE(Run("load(collectgarbage)").find(stopped), std::string::npos);

    // Library calls that fill memory for a tenth of a second each, with too few instructions
    // between them for the hook's looks: the allocator asks the guard.
    SetLuaMemoryLimit(int64_t{16} << 20);
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_NE(Run("local t = {} for i = 1, 1000 do t[i] = i end\n"
                  "local separator = string.rep('a', 2 ^ 20)\n"
                  "while true do pcall(table.concat, t, separator) end")
                  .find(stopped),
              std::string::npos);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(), 3.0);
    SetLuaMemoryLimit(int64_t{kDefaultLuaMemoryLimitMb} << 20);

    // The sort of more numbers than the limit allows, made in an entry of its own.
    SetLuaTimeLimit(kDefaultLuaTimeLimitMs);
    ASSERT_EQ(Run("numbers = {} for i = 1, 2000000 do numbers[i] = (i * 7919) % 1000003 end"), "");
    SetLuaTimeLimit(100);
    EXPECT_NE(Run("table.sort(numbers)").find("script stopped after running"), std::string::npos);
    Run("numbers = nil");
}

TEST_F(LuaLibrariesTest, AScriptsOwnHookHearsItsEventsBesideTheGuard)
{
    const TCase cases[] = {
        {"line events and the hooked function's frames",
         "local lines, where = {}, nil\n"
         "debug.sethook(function(event, line)\n"
         "  lines[#lines + 1] = event .. line\n"
         "  where = where or debug.getinfo(2, 'Sl')\n"
         "end, 'l')\n"
         "local a = 1\n"
         "debug.sethook()\n"
         "assert(lines[1] == 'line6', lines[1])\n"
         "assert(where.currentline == 6 and where.what == 'main', where.currentline)",
         nullptr},
        {"the hook the script set",
         "local function hook() end\n"
         "debug.sethook(hook, 'crl', 7)\n"
         "local f, mask, count = debug.gethook()\n"
         "debug.sethook()\n"
         "assert(f == hook and mask == 'crl' and count == 7, mask)\n"
         "assert(debug.gethook() == nil)",
         nullptr},
        {"counts shorter and longer than the guard's",
         "local short, long = 0, 0\n"
         "debug.sethook(function() short = short + 1 end, '', 100)\n"
         "for i = 1, 10000 do end\n"
         "debug.sethook(function() long = long + 1 end, '', 50000)\n"
         "for i = 1, 200000 do end\n"
         "debug.sethook()\n"
         "assert(short >= 95 and short <= 110, short)\n"
         "assert(long >= 3 and long <= 6, long)",
         nullptr},
        {"calls and returns",
         "local events = {}\n"
         "local function f() end\n"
         "debug.sethook(function(event) events[#events + 1] = event end, 'cr')\n"
         "f()\n"
         "debug.sethook()\n"
         "assert(table.concat(events, ' '):find('call return call') ~= nil)",
         nullptr},
        {"an error of the hook reaches the hooked code",
         "debug.sethook(function() error('from the hook') end, 'l')\nlocal x = 1", "from the hook"},
        {"a hook on a coroutine only",
         "local count = 0\n"
         "local co = coroutine.create(function() for i = 1, 3 do coroutine.yield() end end)\n"
         "debug.sethook(co, function() count = count + 1 end, 'l')\n"
         "local a = 1\n"
         "while coroutine.resume(co) and coroutine.status(co) ~= 'dead' do end\n"
         "assert(count > 0 and select(2, debug.gethook(co)) == 'l')\n"
         "assert(debug.gethook() == nil)",
         nullptr},
    };
    ExpectCases(std::begin(cases), std::end(cases), Run);
    // The guard's hook and interval are back for the next entry.
    EXPECT_EQ(Run("debug.sethook()"), "");
    EXPECT_TRUE(IsLuaGuardHook(lua_gethook(L())));
    EXPECT_EQ(lua_gethookcount(L()), kLuaGuardCheckInterval);
}

// The ceiling holds only for script work, so a loop of engine calls whose results are garbage
// that the script stopped the collector from collecting would grow past it for the entry's whole
// time: the guard collects, then stops the script once the state is past the ceiling by more
// than the engine's headroom. Only the memory may stop it here, however slow the machine: each
// call leaves some 50 bytes, so the loop passes the ceiling 20 times over if nothing stops it.
TEST_F(LuaLibrariesTest, EngineCallsInALoopCannotTakeTheStatePastItsCeiling)
{
    constexpr int64_t kCeiling = 2 << 20;
    SetLuaMemoryLimit(kCeiling);
    SetLuaTimeLimit(0);
    const std::string error = Run("collectgarbage('stop')\n"
                                  "keep = {}\n"
                                  "for i = 1, 1000000 do\n"
                                  "  keep[i % 1000 + 1] = getObject('Characters[Keeper]')\n"
                                  "end");
    EXPECT_NE(error.find("not enough memory"), std::string::npos) << error;
    EXPECT_LT(GetLuaMemoryInUse(L()), static_cast<size_t>(kCeiling));
    // The collector runs again, and the state goes on.
    EXPECT_EQ(Run("keep = nil local t = {} for i = 1, 1000 do t[i] = {} end"), "");
}

} // namespace

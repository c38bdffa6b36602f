#include "script/LuaLibraryGuards.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <wx/log.h>

#include "platform/ShellCommand.h"
#include "platform/TerminationRequest.h"
#include "script/LuaCall.h"
#include "script/LuaValues.h"
#include "script/ObjectUserdata.h"
#include "script/SpriteUserdata.h"

namespace {

// The registry's keys of the set of protected metatables and of the metatable every proxy's
// metatable has.
const char kProtectedMetatablesKey = 0;
const char kProxyGuardKey = 0;

constexpr const char* kFinalizerRefusal =
    "finalizers ('__gc') are not available to game scripts, since the player could not stop one";
// Steps of table.insert and table.sort between two questions to the guard.
constexpr int kTableStepsPerGuardCheck = 4096;

// The time a shell command runs between two questions to the guard.
constexpr int kCommandLookMs = 10;

int g_exitStatus = 0;

int ClampedInteger(lua_Integer value)
{
    return static_cast<int>(std::clamp<lua_Integer>(value, INT_MIN, INT_MAX));
}

// A table length as table functions take it.
int TableLength(lua_State* L, int index)
{
    luaL_checktype(L, index, LUA_TTABLE);
    return static_cast<int>(std::min<size_t>(lua_objlen(L, index), INT_MAX));
}

void PushRegistryTable(lua_State* L, const char* key)
{
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Whether the table at the index is a proxy's metatable (its metatable is the proxy guard).
bool IsProxyMetatable(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index)) {
        return false;
    }
    PushRegistryTable(L, &kProxyGuardKey);
    const bool proxy = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return proxy;
}

bool IsFinalizerKey(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING) {
        return false;
    }
    size_t length = 0;
    const char* key = lua_tolstring(L, index, &length);
    return length == 4 && std::memcmp(key, "__gc", 4) == 0;
}

// unpack with its range counted in 64 bits: Lua's own overflows on a range near the 32-bit
// limits and then pushes past the stack.
int Unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int64_t first = ClampedInteger(luaL_optinteger(L, 2, 1));
    const int64_t last =
        lua_isnoneornil(L, 3) ? TableLength(L, 1) : ClampedInteger(luaL_checkinteger(L, 3));
    if (first > last) {
        return 0;
    }
    const int64_t count = last - first + 1;
    if (count >= INT_MAX || !lua_checkstack(L, static_cast<int>(count))) {
        return luaL_error(L, "too many results to unpack");
    }
    for (int64_t index = first; index <= last; ++index) {
        lua_rawgeti(L, 1, static_cast<int>(index));
    }
    return static_cast<int>(count);
}

// The proxy guard's __newindex: every key but "__gc" is set as it would be.
int WriteProxyMetatable(lua_State* L)
{
    if (IsFinalizerKey(L, 2) && !lua_isnil(L, 3)) {
        return luaL_error(L, "%s", kFinalizerRefusal);
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

int NewProxy(lua_State* L)
{
    lua_settop(L, 1);
    lua_newuserdata(L, 0);
    if (lua_toboolean(L, 1) == 0) {
        return 1;
    }
    if (lua_isboolean(L, 1)) {
        lua_newtable(L);
        PushRegistryTable(L, &kProxyGuardKey);
        lua_setmetatable(L, -2);
    } else {
        bool valid = false;
        if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
            valid = IsProxyMetatable(L, -1);
            lua_pop(L, 1);
        }
        luaL_argcheck(L, valid, 1, "boolean or proxy expected");
        lua_getmetatable(L, 1);
    }
    lua_setmetatable(L, 2);
    return 1;
}

int RawSet(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    if (IsFinalizerKey(L, 2) && !lua_isnil(L, 3) && IsProxyMetatable(L, 1)) {
        return luaL_error(L, "%s", kFinalizerRefusal);
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 1;
}

// Counts a step of long work inside one call and raises the guard's error when the script must
// stop.
void TakeStep(lua_State* L, int& steps)
{
    if (++steps >= kTableStepsPerGuardCheck) {
        steps = 0;
        if (IsLuaStopDue()) {
            RaiseLuaStop(L, 1);
        }
    }
}

// table.insert as Lua's own, which moves every element between the position and the end: a
// position far below the table's start would move billions of them inside one call.
int Insert(lua_State* L)
{
    int end = TableLength(L, 1) + 1;
    int position = end;
    switch (lua_gettop(L)) {
    case 2:
        break;
    case 3: {
        position = ClampedInteger(luaL_checkinteger(L, 2));
        end = std::max(end, position);
        int steps = 0;
        for (int index = end; index > position; --index) {
            lua_rawgeti(L, 1, index - 1);
            lua_rawseti(L, 1, index);
            TakeStep(L, steps);
        }
        break;
    }
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, position);
    return 0;
}

// table.sort as Lua's own (the same quicksort, so that an order function sees the same calls),
// asking the guard between its comparisons: sorting millions of numbers runs no instruction that
// the guard's hook would see.
struct TSort
{
    lua_State* L;
    int steps;
};

void SetTwo(lua_State* L, int i, int j)
{
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

bool SortLess(TSort& sort, int a, int b)
{
    lua_State* L = sort.L;
    TakeStep(L, sort.steps);
    if (!lua_isnil(L, 2)) {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a - 1);
        lua_pushvalue(L, b - 2);
        lua_call(L, 2, 1);
        const bool less = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return less;
    }
    return lua_lessthan(L, a, b) != 0;
}

void SortRange(TSort& sort, int low, int high)
{
    lua_State* L = sort.L;
    while (low < high) {
        lua_rawgeti(L, 1, low);
        lua_rawgeti(L, 1, high);
        if (SortLess(sort, -1, -2)) {
            SetTwo(L, low, high);
        } else {
            lua_pop(L, 2);
        }
        if (high - low == 1) {
            break;
        }
        int i = low + (high - low) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, low);
        if (SortLess(sort, -2, -1)) {
            SetTwo(L, i, low);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, high);
            if (SortLess(sort, -1, -2)) {
                SetTwo(L, i, high);
            } else {
                lua_pop(L, 2);
            }
        }
        if (high - low == 2) {
            break;
        }
        lua_rawgeti(L, 1, i);
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, high - 1);
        SetTwo(L, i, high - 1);
        i = low;
        int j = high - 1;
        for (;;) {
            while (lua_rawgeti(L, 1, ++i), SortLess(sort, -1, -2)) {
                if (i > high) {
                    luaL_error(L, "invalid order function for sorting");
                }
                lua_pop(L, 1);
            }
            while (lua_rawgeti(L, 1, --j), SortLess(sort, -3, -1)) {
                if (j < low) {
                    luaL_error(L, "invalid order function for sorting");
                }
                lua_pop(L, 1);
            }
            if (j < i) {
                lua_pop(L, 3);
                break;
            }
            SetTwo(L, i, j);
        }
        lua_rawgeti(L, 1, high - 1);
        lua_rawgeti(L, 1, i);
        SetTwo(L, high - 1, i);
        // The smaller part is sorted by recursion, the larger one by the loop.
        if (i - low < high - i) {
            j = low;
            i = i - 1;
            low = i + 2;
        } else {
            j = i + 1;
            i = high;
            high = j - 2;
        }
        SortRange(sort, j, i);
    }
}

int Sort(lua_State* L)
{
    const int count = TableLength(L, 1);
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2)) {
        luaL_checktype(L, 2, LUA_TFUNCTION);
    }
    lua_settop(L, 2);
    TSort sort{L, 0};
    SortRange(sort, 1, count);
    return 0;
}

// os.exit ends the player as a quit does: the running script stops at once, the main loop ends
// and the shutdown writes the settings; the program then exits with the status.
int Exit(lua_State* L)
{
    g_exitStatus = ClampedInteger(luaL_optinteger(L, 1, EXIT_SUCCESS));
    {
        wxLogMessage("A script ended the game with os.exit(%d).", g_exitStatus);
    }
    NoteTerminationRequest();
    if (IsLuaStopDue()) {
        return RaiseLuaStop(L, 1);
    }
    return 0;
}

// os.execute as Lua's own (the shell runs the command; the result is the wait status, or
// whether there is a shell when no command is given), but waited for in short steps that ask
// the guard: a command that runs past the script's time, or while the player is asked to end, is
// killed with its process group and the guard's error raised.
int Execute(lua_State* L)
{
    const char* command = luaL_optstring(L, 1, nullptr);
    if (command == nullptr) {
        lua_pushinteger(L, 1);
        return 1;
    }
    TShellCommand shell;
    if (!shell.Start(command)) {
        lua_pushinteger(L, -1);
        return 1;
    }
    int status = 0;
    while (!shell.Wait(kCommandLookMs, status)) {
        if (IsLuaStopDue()) {
            shell.Kill();
            return RaiseLuaStop(L, 1);
        }
    }
    lua_pushinteger(L, status);
    return 1;
}

// os.setlocale answers what the locale is, but changes nothing: the locale is the whole
// player's, whose files and texts are written in the C locale's numbers. A request to change it
// gets nil, as one that cannot be honoured does.
int SetLocale(lua_State* L)
{
    static const int kCategories[] = {LC_ALL,      LC_COLLATE, LC_CTYPE,
                                      LC_MONETARY, LC_NUMERIC, LC_TIME};
    static const char* const kNames[] = {"all",     "collate", "ctype", "monetary",
                                         "numeric", "time",    nullptr};
    const char* wanted = luaL_optstring(L, 1, nullptr);
    const int category = kCategories[luaL_checkoption(L, 2, "all", kNames)];
    const char* current = std::setlocale(category, nullptr);
    if (current != nullptr && (wanted == nullptr || std::strcmp(wanted, current) == 0)) {
        lua_pushstring(L, current);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// io.open with its mode checked first: Lua 5.1 hands any mode to fopen, whose extensions (a
// character set's conversion, say) the library's reading does not expect.
int Open(lua_State* L)
{
    luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    const char* rest = mode + 1;
    bool valid = std::strchr("rwa", mode[0]) != nullptr && mode[0] != '\0';
    if (valid && *rest == '+') {
        ++rest;
    }
    valid = valid && std::strspn(rest, "b") == std::strlen(rest);
    luaL_argcheck(L, valid, 2, "invalid mode");
    lua_pushvalue(L, lua_upvalueindex(1));
    return PassLuaCallOn(L);
}

int LoadLibrary(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_pushnil(L);
    lua_pushliteral(L, "native libraries are not available to game scripts");
    lua_pushliteral(L, "absent");
    return 3;
}

int SearchNativeModule(lua_State* L)
{
    lua_pushfstring(L, "\n\tno native module '%s' (game scripts load no native code)",
                    luaL_checkstring(L, 1));
    return 1;
}

void SetFunction(lua_State* L, const char* table, const char* name, lua_CFunction function)
{
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// Gives the metatable of the registry's name a table of its own for the methods and a copy that
// getmetatable gives scripts, and marks it protected: a script that changed it could give the
// engine's userdata or files a finalizer, or take the methods the engine relies on.
void ProtectMetatable(lua_State* L, const char* name)
{
    luaL_getmetatable(L, name);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int metatable = lua_gettop(L);
    lua_newtable(L);
    const int methods = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, metatable) != 0) {
        const bool hidden = lua_type(L, -2) == LUA_TSTRING &&
                            (std::strcmp(lua_tostring(L, -2), "__gc") == 0 ||
                             std::strcmp(lua_tostring(L, -2), "__index") == 0 ||
                             std::strcmp(lua_tostring(L, -2), "__metatable") == 0);
        if (hidden) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, methods);
    }
    lua_createtable(L, 0, 2);
    lua_pushvalue(L, methods);
    lua_setfield(L, -2, "__index");
    lua_getfield(L, metatable, "__tostring");
    lua_setfield(L, -2, "__tostring");
    lua_setfield(L, metatable, "__metatable");
    lua_setfield(L, metatable, "__index");
    PushRegistryTable(L, &kProtectedMetatablesKey);
    lua_pushvalue(L, metatable);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

} // namespace

void InstallGuardedLibraryFunctions(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kProtectedMetatablesKey));
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Every proxy's metatable has this one, which keeps "__gc" out of it.
    lua_pushlightuserdata(L, const_cast<char*>(&kProxyGuardKey));
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, WriteProxyMetatable);
    lua_setfield(L, -2, "__newindex");
    lua_pushliteral(L, "the metatable of a proxy's metatable");
    lua_setfield(L, -2, "__metatable");
    PushRegistryTable(L, &kProtectedMetatablesKey);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, Unpack);
    lua_setglobal(L, "unpack");
    lua_pushcfunction(L, NewProxy);
    lua_setglobal(L, "newproxy");
    lua_pushcfunction(L, RawSet);
    lua_setglobal(L, "rawset");
    SetFunction(L, "table", "insert", Insert);
    SetFunction(L, "table", "sort", Sort);
    SetFunction(L, "os", "exit", Exit);
    SetFunction(L, "os", "execute", Execute);
    SetFunction(L, "os", "setlocale", SetLocale);
    SetFunction(L, "package", "loadlib", LoadLibrary);

    lua_getglobal(L, "io");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "open");
        lua_pushcclosure(L, Open, 1);
        lua_setfield(L, -2, "open");
    }
    lua_pop(L, 1);
    // The searchers of native modules, third and fourth of require's.
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            for (int searcher = 3; searcher <= 4; ++searcher) {
                lua_pushcfunction(L, SearchNativeModule);
                lua_rawseti(L, -2, searcher);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    ProtectMetatable(L, LUA_FILEHANDLE);
    ProtectMetatable(L, kObjectTypeName);
    ProtectMetatable(L, kSpriteTypeName);
}

bool IsProtectedLuaMetatable(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE) {
        return false;
    }
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    PushRegistryTable(L, &kProtectedMetatablesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    const bool protectedTable = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return protectedTable;
}

int GetScriptExitStatus()
{
    return g_exitStatus;
}

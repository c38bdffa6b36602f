#include "script/LuaDebugLibrary.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "script/LuaCall.h"
#include "script/LuaLibraryGuards.h"
#include "script/LuaValues.h"

namespace {

// The registry's keys of the table of script hooks (thread -> {function, mask, count, counted},
// weak keys) and of the scripts' own registry.
const char kScriptHooksKey = 0;
const char kScriptRegistryKey = 0;

// Fields of a script hook's entry.
constexpr int kHookFunction = 1;
constexpr int kHookMask = 2;
constexpr int kHookCount = 3;
constexpr int kHookCounted = 4;

// Script hooks running now, innermost last: the coroutine that runs the hook function and the
// thread it hooks. A hook that sets a hook on its own coroutine could nest them for ever; past
// the depth a script hook is not called.
struct THookFrame
{
    lua_State* hook;
    lua_State* hooked;
};
constexpr int kDeepestScriptHooks = 8;
THookFrame g_hookFrames[kDeepestScriptHooks];
int g_hookDepth = 0;

bool g_scriptHooksSet = false;

// Lua's own functions of the debug table that the checked ones call, as upvalues would hold
// them; kept here since a script cannot reach them.
lua_CFunction g_ownGetInfo = nullptr;
lua_CFunction g_ownGetLocal = nullptr;

int Integer(lua_State* L, int index)
{
    const lua_Integer value = luaL_checkinteger(L, index);
    return static_cast<int>(std::clamp<lua_Integer>(value, INT_MIN, INT_MAX));
}

// The thread a debug function works on: its first argument when that is a thread (arg then 1),
// else the running one.
lua_State* TargetThread(lua_State* L, int& arg)
{
    if (lua_type(L, 1) == LUA_TTHREAD) {
        arg = 1;
        return lua_tothread(L, 1);
    }
    arg = 0;
    return L;
}

// Pushes the table of script hooks, made on first use.
void PushScriptHooks(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kScriptHooksKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<char*>(&kScriptHooksKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Pushes the entry of the thread whose value is at the top (which it replaces); nil for none.
void PushHookEntry(lua_State* L)
{
    PushScriptHooks(L);
    lua_insert(L, -2);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

int ReadEntryInteger(lua_State* L, int entry, int field)
{
    lua_rawgeti(L, entry, field);
    const int value = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
}

int MakeMask(const char* text, int count)
{
    int mask = 0;
    if (std::strchr(text, 'c') != nullptr) {
        mask |= LUA_MASKCALL;
    }
    if (std::strchr(text, 'r') != nullptr) {
        mask |= LUA_MASKRET;
    }
    if (std::strchr(text, 'l') != nullptr) {
        mask |= LUA_MASKLINE;
    }
    if (count > 0) {
        mask |= LUA_MASKCOUNT;
    }
    return mask;
}

int SetHook(lua_State* L)
{
    int arg = 0;
    lua_State* thread = TargetThread(L, arg);
    int mask = 0;
    int count = 0;
    if (lua_isnoneornil(L, arg + 1)) {
        lua_settop(L, arg + 1);
    } else {
        const char* text = luaL_checkstring(L, arg + 2);
        luaL_checktype(L, arg + 1, LUA_TFUNCTION);
        count = std::max(0, static_cast<int>(std::clamp<lua_Integer>(luaL_optinteger(L, arg + 3, 0),
                                                                     INT_MIN, INT_MAX)));
        mask = MakeMask(text, count);
    }
    if (arg == 1) {
        lua_pushvalue(L, 1);
    } else {
        lua_pushthread(L);
    }
    PushScriptHooks(L);
    lua_insert(L, -2);
    if (mask == 0) {
        lua_pushnil(L);
    } else {
        lua_createtable(L, 4, 0);
        lua_pushvalue(L, arg + 1);
        lua_rawseti(L, -2, kHookFunction);
        lua_pushinteger(L, mask);
        lua_rawseti(L, -2, kHookMask);
        lua_pushinteger(L, count);
        lua_rawseti(L, -2, kHookCount);
        lua_pushinteger(L, 0);
        lua_rawseti(L, -2, kHookCounted);
        g_scriptHooksSet = true;
    }
    lua_rawset(L, -3);
    lua_pop(L, 1);
    InstallLuaGuardHook(thread, mask, count);
    return 0;
}

int GetHook(lua_State* L)
{
    int arg = 0;
    TargetThread(L, arg);
    if (arg == 1) {
        lua_pushvalue(L, 1);
    } else {
        lua_pushthread(L);
    }
    PushHookEntry(L);
    if (!lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_pushliteral(L, "");
        lua_pushinteger(L, 0);
        return 3;
    }
    const int entry = lua_gettop(L);
    lua_rawgeti(L, entry, kHookFunction);
    const int mask = ReadEntryInteger(L, entry, kHookMask);
    char text[4];
    int length = 0;
    if ((mask & LUA_MASKCALL) != 0) {
        text[length++] = 'c';
    }
    if ((mask & LUA_MASKRET) != 0) {
        text[length++] = 'r';
    }
    if ((mask & LUA_MASKLINE) != 0) {
        text[length++] = 'l';
    }
    lua_pushlstring(L, text, static_cast<size_t>(length));
    lua_pushinteger(L, ReadEntryInteger(L, entry, kHookCount));
    return 3;
}

// The frames of the thread.
int CountFrames(lua_State* thread)
{
    lua_Debug frame;
    int level = 0;
    while (lua_getstack(thread, level, &frame) != 0) {
        ++level;
    }
    return level;
}

// Inside a script hook, a level beyond the hook's own frames names a frame of the hooked thread,
// as it would in a hook that ran on that thread: the arguments are rewritten to name the thread
// and its level. True when they were.
bool RedirectIntoHookedThread(lua_State* L, int arg)
{
    if (arg != 0 || g_hookDepth == 0 || g_hookFrames[g_hookDepth - 1].hook != L ||
        lua_type(L, 1) != LUA_TNUMBER) {
        return false;
    }
    const int level = Integer(L, 1);
    const int ownFrames = CountFrames(L);
    if (level < ownFrames) {
        return false;
    }
    lua_State* hooked = g_hookFrames[g_hookDepth - 1].hooked;
    if (!lua_checkstack(hooked, 1)) {
        return false;
    }
    lua_pushinteger(L, level - ownFrames);
    lua_replace(L, 1);
    lua_pushthread(hooked);
    lua_xmove(hooked, L, 1);
    lua_insert(L, 1);
    return true;
}

// Makes the level argument of a function given a level or a function (getinfo, getlocal) right
// for Lua's own, called from here: inside a script hook a level may name a frame of the hooked
// thread; on the running thread, Lua's own counts this function's frame as one more level.
void PrepareLevel(lua_State* L, int arg)
{
    if (RedirectIntoHookedThread(L, arg)) {
        return;
    }
    if (lua_type(L, arg + 1) != LUA_TNUMBER || (arg == 1 && lua_tothread(L, 1) != L)) {
        return;
    }
    const lua_Integer level = luaL_checkinteger(L, arg + 1);
    lua_pushinteger(L, level >= 0 && level < INT_MAX ? level + 1 : level);
    lua_replace(L, arg + 1);
}

// Calls one of Lua's own functions with the arguments as they stand.
int CallOwn(lua_State* L, lua_CFunction function)
{
    lua_pushcfunction(L, function);
    return PassLuaCallOn(L);
}

int GetInfo(lua_State* L)
{
    int arg = 0;
    TargetThread(L, arg);
    // Lua's own takes the function from the thread's stack when the options begin with '>',
    // whatever lies there.
    const char* options = luaL_optstring(L, arg + 2, "flnSu");
    luaL_argcheck(L, std::strchr(options, '>') == nullptr, arg + 2, "invalid option");
    PrepareLevel(L, arg);
    return CallOwn(L, g_ownGetInfo);
}

int GetLocal(lua_State* L)
{
    int arg = 0;
    TargetThread(L, arg);
    PrepareLevel(L, arg);
    return CallOwn(L, g_ownGetLocal);
}

int SetLocal(lua_State* L)
{
    int arg = 0;
    TargetThread(L, arg);
    if (RedirectIntoHookedThread(L, arg)) {
        arg = 1;
    }
    lua_State* thread = arg == 1 ? lua_tothread(L, 1) : L;
    lua_Debug frame;
    if (lua_getstack(thread, Integer(L, arg + 1), &frame) == 0) {
        return luaL_argerror(L, arg + 1, "level out of range");
    }
    const int local = Integer(L, arg + 2);
    luaL_checkany(L, arg + 3);
    lua_settop(L, arg + 3);
    lua_getinfo(thread, "S", &frame);
    if (std::strcmp(frame.what, "C") == 0) {
        return luaL_error(L, "debug.setlocal cannot change the values of a C function");
    }
    if (!lua_checkstack(thread, 1)) {
        return luaL_error(L, "stack overflow");
    }
    const char* name = lua_getlocal(thread, &frame, local);
    if (name == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    lua_pop(thread, 1);
    // The interpreter's own values (temporaries, the loops' state) hold what its instructions
    // take for granted.
    if (name[0] == '(') {
        return luaL_error(L, "debug.setlocal cannot change the interpreter's value '%s'", name);
    }
    lua_xmove(L, thread, 1);
    lua_pushstring(L, lua_setlocal(thread, &frame, local));
    return 1;
}

int GetFenv(lua_State* L)
{
    luaL_checkany(L, 1);
    if (lua_iscfunction(L, 1)) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    } else if (lua_type(L, 1) == LUA_TUSERDATA) {
        lua_pushnil(L);
    } else {
        lua_getfenv(L, 1);
    }
    return 1;
}

int SetFenv(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    if (lua_iscfunction(L, 1) || lua_type(L, 1) == LUA_TUSERDATA) {
        return luaL_error(
            L, "debug.setfenv cannot change the environment of a C function or a userdata");
    }
    lua_settop(L, 2);
    if (lua_setfenv(L, 1) == 0) {
        return luaL_error(L, "'setfenv' cannot change environment of given object");
    }
    return 1;
}

int GetMetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    if (IsProtectedLuaMetatable(L, -1)) {
        lua_getfield(L, -1, "__metatable");
    }
    return 1;
}

int SetMetatable(lua_State* L)
{
    const int type = lua_type(L, 2);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        return luaL_error(L, "debug.setmetatable cannot change the metatable of a userdata");
    }
    if (type == LUA_TTABLE && IsProtectedLuaMetatable(L, 2)) {
        return luaL_error(L, "debug.setmetatable cannot give away a protected metatable");
    }
    if (lua_getmetatable(L, 1)) {
        const bool protectedTable = IsProtectedLuaMetatable(L, -1);
        lua_pop(L, 1);
        if (protectedTable) {
            return luaL_error(L, "debug.setmetatable cannot change a protected metatable");
        }
    }
    lua_settop(L, 2);
    lua_pushboolean(L, lua_setmetatable(L, 1));
    return 1;
}

int GetRegistry(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&kScriptRegistryKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    return 1;
}

// debug.traceback as Lua's own, but from level 0 at the least and with the stack's depth counted
// once: Lua's takes a negative level for a lost tail call and climbs from it to 0, and looks for
// the last levels of a deep stack from its start again for each of them.
int Traceback(lua_State* L)
{
    constexpr int kFirstLevels = 12;
    constexpr int kLastLevels = 10;
    int arg = 0;
    lua_State* thread = TargetThread(L, arg);
    int level = thread == L ? 1 : 0;
    if (lua_isnumber(L, arg + 2)) {
        level = std::max(0, Integer(L, arg + 2));
        lua_pop(L, 1);
    }
    if (lua_gettop(L) == arg) {
        lua_pushliteral(L, "");
    } else if (!lua_isstring(L, arg + 1)) {
        return 1;
    } else {
        lua_pushliteral(L, "\n");
    }
    lua_pushliteral(L, "stack traceback:");
    const int depth = CountFrames(thread);
    bool firstPart = true;
    lua_Debug frame;
    for (; level < depth && lua_getstack(thread, level, &frame) != 0; ++level) {
        if (firstPart && level >= kFirstLevels) {
            firstPart = false;
            if (depth - level > kLastLevels + 1) {
                lua_pushliteral(L, "\n\t...");
                level = depth - kLastLevels - 1;
                continue;
            }
        }
        PushLuaFrameLine(L, thread, frame);
        lua_concat(L, lua_gettop(L) - arg);
    }
    lua_concat(L, lua_gettop(L) - arg);
    return 1;
}

const char* EventName(int event)
{
    switch (event) {
    case LUA_HOOKCALL:
        return "call";
    case LUA_HOOKRET:
        return "return";
    case LUA_HOOKTAILRET:
        return "tail return";
    case LUA_HOOKLINE:
        return "line";
    default:
        return "count";
    }
}

int EventMask(int event)
{
    switch (event) {
    case LUA_HOOKCALL:
        return LUA_MASKCALL;
    case LUA_HOOKRET:
    case LUA_HOOKTAILRET:
        return LUA_MASKRET;
    case LUA_HOOKLINE:
        return LUA_MASKLINE;
    default:
        return LUA_MASKCOUNT;
    }
}

// Whether the count event reaches the script's count, which may be longer than the interval the
// hook fires at; the entry at the index keeps the instructions counted so far.
bool CountReached(lua_State* L, int entry)
{
    const int count = ReadEntryInteger(L, entry, kHookCount);
    const int64_t counted = int64_t{ReadEntryInteger(L, entry, kHookCounted)} + lua_gethookcount(L);
    const bool reached = counted >= count;
    lua_pushinteger(L, reached ? 0 : static_cast<lua_Integer>(counted));
    lua_rawseti(L, entry, kHookCounted);
    return reached;
}

} // namespace

void InstallGuardedDebugLibrary(lua_State* L)
{
    g_scriptHooksSet = false;
    g_hookDepth = 0;
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int debug = lua_gettop(L);
    const auto own = [L, debug](const char* name) {
        lua_getfield(L, debug, name);
        const lua_CFunction function = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        return function;
    };
    g_ownGetInfo = own("getinfo");
    g_ownGetLocal = own("getlocal");
    const luaL_Reg functions[] = {
        {"sethook", SetHook},           {"gethook", GetHook},
        {"getinfo", GetInfo},           {"getlocal", GetLocal},
        {"setlocal", SetLocal},         {"getfenv", GetFenv},
        {"setfenv", SetFenv},           {"getmetatable", GetMetatable},
        {"setmetatable", SetMetatable}, {"getregistry", GetRegistry},
        {"traceback", Traceback},
    };
    for (const luaL_Reg& function : functions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, debug, function.name);
    }
    lua_pop(L, 1);
    // The scripts' registry: what a script may keep there is its own, and the loaded modules are
    // where Lua's would have them.
    lua_pushlightuserdata(L, const_cast<char*>(&kScriptRegistryKey));
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_setfield(L, -2, "_LOADED");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool AreScriptHooksSet()
{
    return g_scriptHooksSet;
}

void ReadRunningScriptHook(lua_State* L, int& mask, int& count)
{
    mask = 0;
    count = 0;
    if (!g_scriptHooksSet || !lua_checkstack(L, 3)) {
        return;
    }
    lua_pushthread(L);
    PushHookEntry(L);
    if (lua_istable(L, -1)) {
        mask = ReadEntryInteger(L, lua_gettop(L), kHookMask);
        count = ReadEntryInteger(L, lua_gettop(L), kHookCount);
    }
    lua_pop(L, 1);
}

void CallScriptHook(lua_State* L, lua_Debug* debug)
{
    if (!g_scriptHooksSet || g_hookDepth >= kDeepestScriptHooks || !lua_checkstack(L, 6)) {
        return;
    }
    const int top = lua_gettop(L);
    lua_pushthread(L);
    PushHookEntry(L);
    const int entry = lua_gettop(L);
    if (!lua_istable(L, entry) ||
        (ReadEntryInteger(L, entry, kHookMask) & EventMask(debug->event)) == 0 ||
        (debug->event == LUA_HOOKCOUNT && !CountReached(L, entry))) {
        lua_settop(L, top);
        return;
    }
    // Lua calls hooks with hooks off: the hook function runs in a coroutine of its own, which
    // the guard's hook watches.
    lua_State* hook = lua_newthread(L);
    InstallLuaGuardHook(hook, 0, 0);
    lua_rawgeti(L, entry, kHookFunction);
    lua_pushstring(L, EventName(debug->event));
    if (debug->event == LUA_HOOKLINE) {
        lua_pushinteger(L, debug->currentline);
    } else {
        lua_pushnil(L);
    }
    lua_xmove(L, hook, 3);
    g_hookFrames[g_hookDepth++] = THookFrame{hook, L};
    const int status = lua_resume(hook, 2);
    --g_hookDepth;
    if (status != 0 && status != LUA_YIELD) {
        // The guard stopped the hook function (its stop leaves the coroutine raising at every
        // instruction): the hook is taken off the thread, or it would use up the time of every
        // later entry the same way; the hooked thread stops as well.
        if (lua_gethookcount(hook) == 1) {
            lua_pushthread(L);
            PushScriptHooks(L);
            lua_insert(L, -2);
            lua_pushnil(L);
            lua_rawset(L, -3);
            lua_pop(L, 1);
            lua_sethook(L, lua_gethook(hook), LUA_MASKCOUNT, 1);
        }
        lua_xmove(hook, L, 1);
        lua_error(L);
    }
    lua_settop(L, top);
}

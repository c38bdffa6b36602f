#include "script/LuaCall.h"

#include <cstdlib>
#include <wx/log.h>

#include "platform/Clock.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"

namespace {

// Frames the traceback shows at most.
constexpr int kTracebackFrames = 20;

int32_t g_timeLimitMs = kDefaultLuaTimeLimitMs;
// Entries running now, the outermost one included.
int g_entryDepth = 0;
bool g_guardArmed = false;
bool g_deadlineSet = false;
int64_t g_deadline = 0;
int g_handlerReference = LUA_NOREF;
int g_entryReference = LUA_NOREF;

void RunawayHook(lua_State* L, lua_Debug* debug)
{
    (void)debug;
    if (!g_guardArmed) {
        return;
    }
    const int64_t now = ReadPerformanceCounter();
    if (!g_deadlineSet) {
        g_deadline = now + int64_t{g_timeLimitMs} * (ReadPerformanceFrequency() / 1000);
        g_deadlineSet = true;
    }
    if (now < g_deadline) {
        // A thread that raised in an earlier entry may still check at every instruction.
        if (lua_gethookcount(L) != kLuaGuardCheckInterval) {
            lua_sethook(L, RunawayHook, LUA_MASKCOUNT, kLuaGuardCheckInterval);
        }
        return;
    }
    // From now on every instruction raises again, so a pcall in the script cannot go on.
    lua_sethook(L, RunawayHook, LUA_MASKCOUNT, 1);
    luaL_where(L, 0);
    lua_pushfstring(L, "script stopped after running for more than %f seconds",
                    static_cast<lua_Number>(g_timeLimitMs) / 1000.0);
    lua_concat(L, 2);
    lua_error(L);
}

// Appends "stack traceback:" with the frames below the error to the message.
int MessageHandler(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
        lua_pushvalue(L, 1);
        lua_tostring(L, -1);
    } else {
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    lua_pushliteral(L, "\nstack traceback:");
    int pieces = 2;
    lua_Debug frame;
    int level = 1;
    for (; lua_getstack(L, level, &frame) != 0; ++level) {
        if (level > kTracebackFrames) {
            lua_pushliteral(L, "\n\t...");
            ++pieces;
            break;
        }
        lua_getinfo(L, "Snl", &frame);
        lua_pushfstring(L, "\n\t%s:", frame.short_src);
        if (frame.currentline > 0) {
            lua_pushfstring(L, "%d:", frame.currentline);
        } else {
            lua_pushliteral(L, "");
        }
        if (*frame.namewhat != '\0') {
            lua_pushfstring(L, " in function '%s'", frame.name);
        } else if (*frame.what == 'm') {
            lua_pushliteral(L, " in main chunk");
        } else if (*frame.what == 'C' || *frame.what == 't') {
            lua_pushliteral(L, " ?");
        } else {
            lua_pushfstring(L, " in function <%s:%d>", frame.short_src, frame.linedefined);
        }
        lua_concat(L, 3);
        ++pieces;
        // Keep the stack short however deep the script went.
        if (pieces > 8) {
            lua_concat(L, pieces);
            pieces = 1;
        }
    }
    lua_concat(L, pieces);
    return 1;
}

// The one function every entry calls protected: its argument is the body.
int RunBody(lua_State* L)
{
    auto* body = static_cast<TLuaBody*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    return body->Run(L);
}

int Panic(lua_State* L)
{
    wxLogError("The Lua state failed outside a protected call: %s", ReadLuaErrorText(L, -1));
    wxLog::FlushActive();
    std::abort();
}

// Arms the guard for the outermost entry and disarms it when that entry ends.
class TGuardScope
{
public:
    explicit TGuardScope(lua_State* L) : m_lua(L)
    {
        if (g_entryDepth++ == 0) {
            g_guardArmed = g_timeLimitMs > 0;
            g_deadlineSet = false;
            ResetCount();
        }
    }
    ~TGuardScope()
    {
        if (--g_entryDepth == 0) {
            g_guardArmed = false;
            ResetCount();
        }
    }
    TGuardScope(const TGuardScope&) = delete;
    TGuardScope& operator=(const TGuardScope&) = delete;

private:
    // After a runaway the hook fires at every instruction; an entry starts with the interval.
    void ResetCount()
    {
        if (lua_gethookcount(m_lua) != kLuaGuardCheckInterval) {
            lua_sethook(m_lua, RunawayHook, LUA_MASKCOUNT, kLuaGuardCheckInterval);
        }
    }

    lua_State* m_lua;
};

} // namespace

void SetLuaTimeLimit(int32_t milliseconds)
{
    g_timeLimitMs = milliseconds;
}

int32_t GetLuaTimeLimit()
{
    return g_timeLimitMs;
}

void InstallLuaCallSupport(lua_State* L)
{
    lua_atpanic(L, Panic);
    lua_pushcfunction(L, MessageHandler);
    g_handlerReference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, RunBody);
    g_entryReference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_sethook(L, RunawayHook, LUA_MASKCOUNT, kLuaGuardCheckInterval);
}

int RunLuaProtected(lua_State* L, TLuaBody& body, int results, wxString& message, int arguments)
{
    const int base = lua_gettop(L) - arguments;
    if (!lua_checkstack(L, LUA_MINSTACK + results)) {
        lua_settop(L, base);
        message = "stack overflow";
        return LUA_ERRRUN;
    }
    TGuardScope guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_handlerReference);
    lua_insert(L, base + 1);
    int callArguments = arguments == 0 ? body.PushCallDirectly(L) : -1;
    if (callArguments < 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, g_entryReference);
        lua_insert(L, base + 2);
        lua_pushlightuserdata(L, &body);
        lua_insert(L, base + 3);
        callArguments = 1 + arguments;
    }
    const int status = lua_pcall(L, callArguments, results, base + 1);
    if (status != 0) {
        message = ReadLuaErrorText(L, -1);
        lua_settop(L, base);
        return status;
    }
    lua_remove(L, base + 1);
    return 0;
}

wxString ReadLuaErrorText(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        return ReadLuaText(L, index);
    }
    return wxString::Format("(error object is a %s value)", luaL_typename(L, index));
}

#include "script/LuaCall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <wx/log.h>

#include "platform/Clock.h"
#include "platform/MainThreadWatchdog.h"
#include "platform/TerminationRequest.h"
#include "script/LuaMemory.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"

namespace {

// Frames the traceback shows at most.
constexpr int kTracebackFrames = 20;

// Why the guard stops a script.
enum class TLuaStop
{
    eNone,
    eTimeUp,
    ePlayerEnding
};

int32_t g_timeLimitMs = kDefaultLuaTimeLimitMs;
// Entries running now, the outermost one included.
int g_entryDepth = 0;
// The outermost entry's time limit holds.
bool g_deadlineArmed = false;
bool g_deadlineSet = false;
int64_t g_deadline = 0;
// The stall watch's limit for the outermost entry; 0 without the watch.
int32_t g_stallLimitMs = 0;
// Whether script code runs now inside an entry, rather than the engine's own work.
bool g_scriptRunning = false;
// The innermost entry's label.
const char* g_entryLabel = nullptr;
TLuaStop g_foundStop = TLuaStop::eNone;
int g_handlerReference = LUA_NOREF;
int g_entryReference = LUA_NOREF;

void EnterScriptWork()
{
    g_scriptRunning = true;
    SetLuaMemoryCeilingActive(true);
    if (g_stallLimitMs > 0) {
        ArmStallWatch(g_entryLabel, g_stallLimitMs);
    }
}

void EnterEngineWork()
{
    g_scriptRunning = false;
    SetLuaMemoryCeilingActive(false);
    if (g_stallLimitMs > 0) {
        DisarmStallWatch();
    }
}

// Whether the running entry must stop; the first look at the clock starts the entry's time.
TLuaStop FindStop()
{
    if (g_entryDepth == 0) {
        return TLuaStop::eNone;
    }
    if (PollTerminationRequest()) {
        return TLuaStop::ePlayerEnding;
    }
    if (!g_deadlineArmed) {
        return TLuaStop::eNone;
    }
    const int64_t now = ReadPerformanceCounter();
    if (!g_deadlineSet) {
        g_deadline = now + int64_t{g_timeLimitMs} * (ReadPerformanceFrequency() / 1000);
        g_deadlineSet = true;
    }
    return now < g_deadline ? TLuaStop::eNone : TLuaStop::eTimeUp;
}

void RunawayHook(lua_State* L, lua_Debug* debug);

int RaiseStop(lua_State* L, TLuaStop stop, int level)
{
    // From now on every instruction raises again, so a pcall in the script cannot go on.
    lua_sethook(L, RunawayHook, LUA_MASKCOUNT, 1);
    // The message is the engine's work, made beyond the memory ceiling; the hook's next firing
    // puts the script's work back.
    EnterEngineWork();
    luaL_where(L, level);
    if (stop == TLuaStop::ePlayerEnding) {
        lua_pushliteral(L, "script stopped because the player is ending");
    } else {
        lua_pushfstring(L, "script stopped after running for more than %f seconds",
                        static_cast<lua_Number>(g_timeLimitMs) / 1000.0);
    }
    lua_concat(L, 2);
    return lua_error(L);
}

void RunawayHook(lua_State* L, lua_Debug* debug)
{
    (void)debug;
    if (g_entryDepth == 0) {
        return;
    }
    // The hook fires in script code only: when an engine function raised past its end, the
    // script's work is put back here.
    if (!g_scriptRunning) {
        EnterScriptWork();
    } else if (g_stallLimitMs > 0) {
        NoteStallWatchProgress();
    }
    const TLuaStop stop = FindStop();
    if (stop == TLuaStop::eNone) {
        // A thread that raised in an earlier entry may still check at every instruction.
        if (lua_gethookcount(L) != kLuaGuardCheckInterval) {
            lua_sethook(L, RunawayHook, LUA_MASKCOUNT, kLuaGuardCheckInterval);
        }
        return;
    }
    RaiseStop(L, stop, 0);
}

// Appends "stack traceback:" with the frames below the error to the message.
int MessageHandler(lua_State* L)
{
    // The traceback is the engine's work: it is made beyond the memory ceiling, so that a script
    // that reached the ceiling still gets its message.
    EnterEngineWork();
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

// Arms the guard for the outermost entry and disarms it when that entry ends; every entry names
// its work for the stall watch and gives the work that ran before it back at its end.
class TGuardScope
{
public:
    TGuardScope(lua_State* L, const char* label)
        : m_lua(L), m_outerLabel(g_entryLabel), m_outerScriptRunning(g_scriptRunning)
    {
        if (g_entryDepth++ == 0) {
            g_deadlineArmed = g_timeLimitMs > 0;
            g_deadlineSet = false;
            g_stallLimitMs =
                g_timeLimitMs > 0 ? std::max(g_timeLimitMs, kMinimumLuaStallLimitMs) : 0;
            ResetCount();
        }
        g_entryLabel = label;
        // Setting the call up is the engine's work.
        if (g_scriptRunning) {
            EnterEngineWork();
        }
    }
    ~TGuardScope()
    {
        g_entryLabel = m_outerLabel;
        // The entry's own work has ended as the engine's.
        if (m_outerScriptRunning) {
            EnterScriptWork();
        }
        // After a runaway the hook may still fire at every instruction: the next entry sets the
        // interval again.
        if (--g_entryDepth == 0) {
            g_deadlineArmed = false;
            g_stallLimitMs = 0;
        }
    }
    TGuardScope(const TGuardScope&) = delete;
    TGuardScope& operator=(const TGuardScope&) = delete;

private:
    // After a runaway the hook fires at every instruction, or a script set a hook of its own
    // (debug.sethook): an entry starts with the guard's hook and interval.
    void ResetCount()
    {
        if (lua_gethook(m_lua) != RunawayHook ||
            lua_gethookcount(m_lua) != kLuaGuardCheckInterval) {
            lua_sethook(m_lua, RunawayHook, LUA_MASKCOUNT, kLuaGuardCheckInterval);
        }
    }

    lua_State* m_lua;
    const char* m_outerLabel;
    bool m_outerScriptRunning;
};

// Collects all garbage, in a protected call of its own: a userdata's __gc may run script code.
int CollectAllGarbage(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// After a shortage of memory the failed work's garbage is collected before the game goes on:
// Lua 5.1 does not collect when an allocation fails, so the next scripts would meet the
// ceiling again until its collector caught up. The collection is the engine's work, above the
// ceiling, which the state may still be at.
void CollectAfterShortage(lua_State* L)
{
    if (lua_cpcall(L, CollectAllGarbage, nullptr) != 0) {
        lua_pop(L, 1);
    }
    EnterEngineWork();
}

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

void TLuaEntryLabel::Compose(const char* opening, size_t openingLength, const char* name)
{
    constexpr size_t kCutMark = 3;
    std::memcpy(m_buffer, opening, openingLength);
    char* quoted = m_buffer + openingLength + 1;
    quoted[-1] = '\'';
    // Room for the closing quote and the end.
    const size_t room = sizeof(m_buffer) - openingLength - 3;
    const size_t nameLength = std::strlen(name);
    const size_t length = std::min(nameLength, room);
    std::memcpy(quoted, name, length);
    if (length < nameLength) {
        std::memcpy(quoted + length - kCutMark, "...", kCutMark);
    }
    quoted[length] = '\'';
    quoted[length + 1] = '\0';
}

int RunLuaProtected(lua_State* L, const TLuaEntryLabel& label, TLuaBody& body, int results,
                    wxString& message, int arguments)
{
    const int base = lua_gettop(L) - arguments;
    // Growing the stack is the engine's work too, which the ceiling never refuses.
    TGuardScope guard(L, label.Get());
    if (!lua_checkstack(L, LUA_MINSTACK + results)) {
        lua_settop(L, base);
        message = "stack overflow";
        return LUA_ERRRUN;
    }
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
    EnterScriptWork();
    const int status = lua_pcall(L, callArguments, results, base + 1);
    EnterEngineWork();
    if (status != 0) {
        message = ReadLuaErrorText(L, -1);
        lua_settop(L, base);
    }
    // A refusal the script's own pcall caught leaves garbage too.
    if (g_entryDepth == 1 && (status == LUA_ERRMEM || TakeLuaMemoryRefusal())) {
        CollectAfterShortage(L);
    }
    if (status != 0) {
        return status;
    }
    lua_remove(L, base + 1);
    return 0;
}

bool IsLuaStopDue()
{
    if (g_entryDepth == 0) {
        return false;
    }
    if (g_scriptRunning && g_stallLimitMs > 0) {
        NoteStallWatchProgress();
    }
    g_foundStop = FindStop();
    return g_foundStop != TLuaStop::eNone;
}

int RaiseLuaStop(lua_State* L, int level)
{
    return RaiseStop(L, g_foundStop != TLuaStop::eNone ? g_foundStop : TLuaStop::eTimeUp, level);
}

void BeginLuaEngineWork()
{
    if (g_scriptRunning) {
        EnterEngineWork();
    }
}

void EndLuaEngineWork()
{
    if (g_entryDepth > 0) {
        EnterScriptWork();
    }
}

wxString ReadLuaErrorText(lua_State* L, int index)
{
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        return ReadLuaText(L, index);
    }
    return wxString::Format("(error object is a %s value)", luaL_typename(L, index));
}

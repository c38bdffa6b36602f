#include "script/LuaCall.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <wx/log.h>

#include "platform/Clock.h"
#include "platform/MainThreadWatchdog.h"
#include "platform/TerminationRequest.h"
#include "script/LuaCollectionPacer.h"
#include "script/LuaDebugLibrary.h"
#include "script/LuaMemory.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"

namespace {

// Frames the traceback shows at most.
constexpr int kTracebackFrames = 20;
// The most bytes of an error's own text that its message keeps: a script may raise a string of
// hundreds of megabytes, which the message and the log would copy several times over, beyond the
// memory ceiling.
constexpr size_t kLongestErrorTextBytes = 64 * 1024;

// Pushes the head of the text at the index that kLongestErrorTextBytes keeps, and a note of how
// much was left out.
void PushErrorTextHead(lua_State* L, int index)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    const size_t kept = LuaTextHeadLength(text, length, kLongestErrorTextBytes);
    lua_pushlstring(L, text, kept);
    if (kept < length) {
        lua_pushfstring(L, "\xE2\x80\xA6 (%d more bytes not shown)",
                        static_cast<int>(std::min<size_t>(length - kept, INT32_MAX)));
        lua_concat(L, 2);
    }
}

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
// The body the next call of the entry function runs: it takes it once, so that a script that
// reached the entry function (through the debug library) cannot run it on a value of its own.
TLuaBody* g_pendingBody = nullptr;
// Instructions counted by the hook since the guard last looked: a thread whose script asked for
// a shorter count hook fires more often than the guard needs.
int g_instructionsSinceLook = 0;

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

// Whether the running entry's time has passed; the first look at the clock starts it.
bool DeadlinePassed()
{
    if (!g_deadlineArmed) {
        return false;
    }
    const int64_t now = ReadRunningCounter();
    if (!g_deadlineSet) {
        g_deadline = now + int64_t{g_timeLimitMs} * (ReadPerformanceFrequency() / 1000);
        g_deadlineSet = true;
    }
    return now >= g_deadline;
}

// Whether the running entry must stop.
TLuaStop FindStop()
{
    if (g_entryDepth == 0) {
        return TLuaStop::eNone;
    }
    if (PollTerminationRequest()) {
        return TLuaStop::ePlayerEnding;
    }
    return DeadlinePassed() ? TLuaStop::eTimeUp : TLuaStop::eNone;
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

// Gives the running thread the guard's hook and interval, with its script's own hook beside it.
void ResetGuardHook(lua_State* L)
{
    int scriptMask = 0;
    int scriptCount = 0;
    ReadRunningScriptHook(L, scriptMask, scriptCount);
    InstallLuaGuardHook(L, scriptMask, scriptCount);
}

// The guard's look from the hook, in script code: the script's work is put back when an engine
// function raised past its end, the stall watch hears of progress, and the entry stops when its
// time has passed, the player is asked to end, or the engine's work (which the ceiling never
// refuses) has taken the state past the ceiling, say in a loop of engine calls whose results are
// never collected: that garbage is collected first, and the script stops only when the state is
// still past it.
void LookAtEntry(lua_State* L, int interval)
{
    if (!g_scriptRunning) {
        EnterScriptWork();
    } else if (g_stallLimitMs > 0) {
        NoteStallWatchProgress();
    }
    if (IsLuaMemoryPastCeiling(L)) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        if (IsLuaMemoryPastCeiling(L)) {
            g_luaMemoryRefused = true;
            // The message is made beyond the ceiling, as the guard's other messages are.
            EnterEngineWork();
            lua_pushliteral(L, "not enough memory");
            lua_error(L);
        }
    }
    const TLuaStop stop = FindStop();
    if (stop == TLuaStop::eNone) {
        // A thread that raised in an earlier entry may still check at every instruction.
        if (interval == 1) {
            ResetGuardHook(L);
        }
        return;
    }
    RaiseStop(L, stop, 0);
}

void RunawayHook(lua_State* L, lua_Debug* debug)
{
    // The script's own hook (debug.sethook) hears its events beside the guard.
    if (debug->event != LUA_HOOKCOUNT) {
        CallScriptHook(L, debug);
        return;
    }
    const int interval = lua_gethookcount(L);
    if (g_entryDepth > 0) {
        g_instructionsSinceLook += interval;
        if (g_instructionsSinceLook >= kLuaGuardCheckInterval || interval == 1) {
            g_instructionsSinceLook = 0;
            LookAtEntry(L, interval);
        }
    }
    if (AreScriptHooksSet()) {
        CallScriptHook(L, debug);
    }
}

// Appends "stack traceback:" with the frames below the error to the message.
int MessageHandler(lua_State* L)
{
    // The traceback is the engine's work: it is made beyond the memory ceiling, so that a script
    // that reached the ceiling still gets its message.
    EnterEngineWork();
    if (lua_type(L, 1) == LUA_TSTRING) {
        PushErrorTextHead(L, 1);
    } else if (lua_type(L, 1) == LUA_TNUMBER) {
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
        PushLuaFrameLine(L, L, frame);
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
    TLuaBody* body = g_pendingBody;
    if (body == nullptr || lua_type(L, 1) != LUA_TLIGHTUSERDATA || lua_touserdata(L, 1) != body) {
        return luaL_error(L, "the engine's entry cannot be called by a script");
    }
    g_pendingBody = nullptr;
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
            g_luaTimeUp = false;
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
    // After a runaway the hook fires at every instruction: an entry starts with the guard's
    // hook and interval, and the script's own hook beside it.
    void ResetCount()
    {
        g_instructionsSinceLook = 0;
        if (lua_gethook(m_lua) != RunawayHook || lua_gethookcount(m_lua) == 1) {
            ResetGuardHook(m_lua);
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
// ceiling again until its collector caught up. But a script that holds the state at the ceiling
// meets it in every entry, so the pacer spaces the collections out (LuaCollectionPacer.h). The
// collection is the engine's work, above the ceiling, which the state may still be at.
void CollectAfterShortage(lua_State* L)
{
    static TLuaCollectionPacer pacer;
    const int64_t start = ReadRunningCounter();
    if (!pacer.IsCollectionDue(L, GetLuaMemoryInUse(L), static_cast<size_t>(GetLuaMemoryLimit()),
                               start)) {
        return;
    }
    if (lua_cpcall(L, CollectAllGarbage, nullptr) != 0) {
        lua_pop(L, 1);
    }
    EnterEngineWork();
    pacer.NoteCollection(L, GetLuaMemoryInUse(L), start, ReadRunningCounter());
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
    g_pendingBody = nullptr;
    lua_sethook(L, RunawayHook, LUA_MASKCOUNT, kLuaGuardCheckInterval);
}

void InstallLuaGuardHook(lua_State* thread, int scriptMask, int scriptCount)
{
    // The count fires at the guard's interval, or at the script's when that is shorter; the hook
    // counts the instructions for both.
    const int count =
        scriptCount > 0 ? std::min(scriptCount, kLuaGuardCheckInterval) : kLuaGuardCheckInterval;
    lua_sethook(thread, RunawayHook, LUA_MASKCOUNT | (scriptMask & ~LUA_MASKCOUNT), count);
}

bool IsLuaGuardHook(lua_Hook hook)
{
    return hook == RunawayHook;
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
        g_pendingBody = &body;
    }
    EnterScriptWork();
    const int status = lua_pcall(L, callArguments, results, base + 1);
    g_pendingBody = nullptr;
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

bool IsLuaTimeUp()
{
    if (g_entryDepth == 0) {
        return false;
    }
    g_luaTimeUp = IsTerminationRequested() || DeadlinePassed();
    return g_luaTimeUp;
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

void PushLuaFrameLine(lua_State* L, lua_State* thread, lua_Debug& frame)
{
    lua_getinfo(thread, "Snl", &frame);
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
}

wxString ReadLuaErrorText(lua_State* L, int index)
{
    // A growth that the allocator refused because the entry's time was up ends the script with
    // Lua's "not enough memory" (or a coroutine's, raised again): the text says what stopped it.
    if (g_luaTimeUp && lua_type(L, index) == LUA_TSTRING &&
        std::strcmp(lua_tostring(L, index), "not enough memory") == 0) {
        if (IsTerminationRequested()) {
            return "script stopped because the player is ending";
        }
        return wxString::Format("script stopped after running for more than %g seconds",
                                g_timeLimitMs / 1000.0);
    }
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        // The traceback follows the error's own text, which the message handler has cut; a
        // message that did not pass it keeps a head of the same size.
        const size_t room = kLongestErrorTextBytes + 4096;
        const size_t kept = LuaTextHeadLength(text, length, room);
        wxString message = LuaTextToString(text, kept);
        if (kept < length) {
            message << wxString::FromUTF8("\xE2\x80\xA6") << " (" << (length - kept)
                    << " more bytes not shown)";
        }
        return message;
    }
    if (lua_type(L, index) == LUA_TNUMBER) {
        return ReadLuaText(L, index);
    }
    return wxString::Format("(error object is a %s value)", luaL_typename(L, index));
}

// Protected calls from the engine into the Lua state. Every entry runs all of its Lua work in
// one lua_pcall, whose message handler adds a stack traceback (at most 20 frames) to the error,
// so that neither a script's error nor anything a metamethod does can unwind through the
// engine's frames. Every outermost entry also arms the runaway guard: a count hook looks at the
// clock every 10,000 instructions (the first look starts the entry's time, so a call that ends
// sooner never reads the clock) and, once the time limit has passed or the player is asked to
// end (TerminationRequest.h), raises at every instruction until the entry has unwound, whatever
// pcall the script tries. Nested entries share the outermost one's deadline. Long work inside
// one library call (the pattern functions) asks the guard between its steps and raises the
// same error. While script code runs inside an entry the memory ceiling holds (LuaMemory.h) and
// the stall watch (MainThreadWatchdog.h) is armed with the entry's label, for library calls
// that cannot be stopped at all; the hook notes progress each time it fires. The engine's own
// work called from a script runs outside both. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <wx/string.h>

// The time an outermost entry may run, in milliseconds, by default.
inline constexpr int32_t kDefaultLuaTimeLimitMs = 10000;
// Instructions between two looks at the clock.
inline constexpr int kLuaGuardCheckInterval = 10000;
// The least time the stall watch gives one library call, in milliseconds: its limit is the time
// limit, but a shorter one would take a busy machine's pause of the main thread for a stall.
inline constexpr int32_t kMinimumLuaStallLimitMs = 1000;

// Sets the time limit of every later outermost entry; 0 or less switches the guard's time limit
// and the stall watch off (a request to end still stops scripts).
void SetLuaTimeLimit(int32_t milliseconds);
int32_t GetLuaTimeLimit();

// The Lua work of one entry. Run executes inside the protected call on the given thread: it may
// raise, so no C++ object with a destructor may be alive in its frame while it calls Lua, and
// it returns the number of results it leaves on the stack.
class TLuaBody
{
public:
    virtual int Run(lua_State* L) = 0;
    // A body that is one call of a function may push the function and its arguments itself
    // when that can neither raise nor run script code (nothing allocated, no metamethod), which
    // saves the entry function; it answers the number of arguments, or -1 to be run by Run.
    virtual int PushCallDirectly(lua_State* L) { return -1; }

protected:
    ~TLuaBody() = default;
};

// The name of an entry's work in the stall watch's message: a fixed text (which the caller may
// have made itself), or an opening and a name in quotes ("the setting of the player's global
// 'currentAction'"), a long name cut short. Made on the caller's stack without allocating; it
// must outlive the entry.
class TLuaEntryLabel
{
public:
    explicit TLuaEntryLabel(const char* text) : m_text(text) {}
    template <size_t N> TLuaEntryLabel(const char (&opening)[N], const char* name)
    {
        static_assert(N < sizeof(m_buffer) / 2, "the opening leaves room for the name");
        Compose(opening, N - 1, name);
    }
    TLuaEntryLabel(const TLuaEntryLabel&) = delete;
    TLuaEntryLabel& operator=(const TLuaEntryLabel&) = delete;

    const char* Get() const { return m_text; }

private:
    void Compose(const char* opening, size_t openingLength, const char* name);

    char m_buffer[120];
    const char* m_text = m_buffer;
};

// Runs the body protected, with the runaway guard; the top arguments values of the stack are
// the body's arguments (at 1, 2 ... in its frame). On success returns 0 and leaves the body's
// results (exactly results of them) in place of the arguments; otherwise returns Lua's error
// status, leaves the stack without the arguments and writes the error with its traceback into
// message, an error's own text cut to a head of 64 KB. After an outermost entry that ran out of
// memory the garbage is collected, for Lua 5.1 collects none when an allocation fails, at the
// pace LuaCollectionPacer.h sets.
int RunLuaProtected(lua_State* L, const TLuaEntryLabel& label, TLuaBody& body, int results,
                    wxString& message, int arguments = 0);

// For long work inside one library call, every few thousand steps: whether the running entry must
// stop (its time has passed or the player is asked to end); it also notes the stall watch's
// progress. False outside entries.
bool IsLuaStopDue();
// For the allocator, between script work's growths: whether the running entry's time is up or the
// player is asked to end; the first question starts the entry's time, as the hook's first look
// does. Reads no poller and raises nothing. False outside entries.
bool IsLuaTimeUp();
// Raises the guard's error for the stop IsLuaStopDue found, at the position of the function at
// the level (as luaL_where); from then on every instruction raises again until the entry has
// unwound. Only from frames without C++ objects to destroy.
int RaiseLuaStop(lua_State* L, int level);

// The engine's own work called from a script (a command, an object's or a sprite's function)
// may rightly take long, a video or a scene change: it runs outside the stall watch and the
// memory ceiling, and End goes back to the script's work. Only for functions that scripts call:
// when one raises, End is skipped, and the next one's End, the hook's next firing or the entry's
// end puts the script's work back.
void BeginLuaEngineWork();
void EndLuaEngineWork();

// An engine function as a script calls it: the function runs as the engine's work.
template <lua_CFunction function> int RunAsLuaEngineWork(lua_State* L)
{
    BeginLuaEngineWork();
    const int results = function(L);
    EndLuaEngineWork();
    return results;
}

// Sets the guard's hook on the thread, with the events of the script's own hook (debug.sethook)
// beside its count: the hook counts at the script's interval when that is shorter than the
// guard's, and calls the script's hook for its events (LuaDebugLibrary.h).
void InstallLuaGuardHook(lua_State* thread, int scriptMask, int scriptCount);
// Whether the hook is the guard's.
bool IsLuaGuardHook(lua_Hook hook);

// Prepares a new state for protected entries: the message handler and the entry function go
// into the registry, the guard's hook onto the state, and the panic handler (which logs and
// aborts) is set.
void InstallLuaCallSupport(lua_State* L);

// Pushes the traceback's line of the thread's frame (found by lua_getstack), as Lua's own
// traceback writes it: "\n\tsource:line: in function 'name'".
void PushLuaFrameLine(lua_State* L, lua_State* thread, lua_Debug& frame);

// The text of the error object at the index: a string (its head, as for the message) or number as
// text, anything else "(error object is a TYPE value)". Never converts the stack value.
wxString ReadLuaErrorText(lua_State* L, int index);

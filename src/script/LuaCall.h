// Protected calls from the engine into the Lua state. Every entry runs all of its Lua work in
// one lua_pcall, whose message handler adds a stack traceback (at most 20 frames) to the error,
// so that neither a script's error nor anything a metamethod does can unwind through the
// engine's frames. Every outermost entry also arms the runaway guard: a count hook looks at the
// clock every 10,000 instructions (the first look starts the entry's time, so a call that ends
// sooner never reads the clock) and, once the time limit has passed, raises at every
// instruction until the entry has unwound, whatever pcall the script tries. Nested entries
// share the outermost one's deadline. Main thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <wx/string.h>

// The time an outermost entry may run, in milliseconds, by default.
inline constexpr int32_t kDefaultLuaTimeLimitMs = 10000;
// Instructions between two looks at the clock.
inline constexpr int kLuaGuardCheckInterval = 10000;

// Sets the time limit of every later outermost entry; 0 or less switches the guard off.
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

// Prepares a new state for protected entries: the message handler and the entry function go
// into the registry, the guard's hook onto the state, and the panic handler (which logs and
// aborts) is set.
void InstallLuaCallSupport(lua_State* L);

// Runs the body protected, with the runaway guard; the top arguments values of the stack are
// the body's arguments (at 1, 2 ... in its frame). On success returns 0 and leaves the body's
// results (exactly results of them) in place of the arguments; otherwise returns Lua's error
// status, leaves the stack without the arguments and writes the error with its traceback into
// message.
int RunLuaProtected(lua_State* L, TLuaBody& body, int results, wxString& message,
                    int arguments = 0);

// The text of the error object at the index: a string or number as text, anything else
// "(error object is a TYPE value)". Never converts the stack value.
wxString ReadLuaErrorText(lua_State* L, int index);

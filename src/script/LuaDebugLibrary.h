// The debug library as game scripts get it: Lua's own functions where they cannot harm the
// player, and checked versions of those that could take the guard (LuaCall.h) away or reach
// into the engine. A script's hook (debug.sethook, on any thread) is kept beside the guard's,
// which stays installed and calls it; the script's hook function runs in a coroutine of its own,
// where the guard's hook fires too (Lua calls hooks with hooks off). debug.getinfo, getlocal and
// setlocal inside such a hook see the hooked thread's frames after the hook's own, as they would
// in Lua's. debug.setlocal refuses frames of C functions and the interpreter's own values
// ("(*temporary)", the loops' counters); debug.setfenv and setmetatable refuse C functions,
// userdata and the engine's metatables (getupvalue and setupvalue are Lua's own, which leave C
// functions' upvalues alone); getregistry gives a table of the scripts' own with "_LOADED";
// traceback starts at level 0 at the least. Main thread only.
#pragma once

#include <lua.hpp>

// Replaces the functions of the debug table of a state whose standard libraries are open.
void InstallGuardedDebugLibrary(lua_State* L);

// Whether a script has set a hook of its own on any thread since the state started.
bool AreScriptHooksSet();
// The mask and count of the running thread's script hook; 0 and 0 without one.
void ReadRunningScriptHook(lua_State* L, int& mask, int& count);
// Calls the running thread's script hook for the event, when it asked for it; called by the
// guard's hook. A script hook's error is raised on the hooked thread, as Lua's would be.
void CallScriptHook(lua_State* L, lua_Debug* debug);

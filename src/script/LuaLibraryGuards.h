// Checked versions of the standard library functions that scripts could otherwise use to crash
// the player, stop it for good or reach its insides (the debug library has its own,
// LuaDebugLibrary.h; the string functions theirs, LuaStrings.h). unpack counts its range in 64
// bits; table.insert and table.sort ask the guard (LuaCall.h) between their steps; a script
// cannot make a finalizer, since Lua 5.1 runs __gc with hooks off where no guard can stop it
// (newproxy's metatables refuse "__gc", rawset too, and no userdata's metatable can be changed);
// the metatables of the engine's userdata and of files are protected (getmetatable gives a copy,
// their methods live in a table of their own); package.loadlib and the native module searchers
// load no native code; io.open checks its mode; os.setlocale only reads the locale, which the
// whole player shares; os.exit ends the player as a quit does, with its status. Main thread only.
#pragma once

#include <lua.hpp>

// Replaces the functions of a state whose standard libraries and engine types are open, and
// protects the metatables of the engine's userdata and of files.
void InstallGuardedLibraryFunctions(lua_State* L);

// Whether the table at the index is one of the metatables the player protects: a script sees its
// "__metatable" instead and cannot change it.
bool IsProtectedLuaMetatable(lua_State* L, int index);

// The exit status a script asked for with os.exit; 0 when none did.
int GetScriptExitStatus();

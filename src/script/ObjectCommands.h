// The two commands of object access: getObject, which finds a record by path or tuple and hands
// scripts its object userdata, and getTime, the milliseconds of a process-wide stopwatch that
// the first call starts and the reset flag restarts. Both are made by StartLua and called through
// the command pattern (Command.h). Main thread only.
#pragma once

#include <lua.hpp>
#include <span>

#include "script/Command.h"

// Registers getObject, then getTime, with their syntaxes (group "OrvObjectCmds").
void RegisterObjectCommands(lua_State* L);
// The table RegisterObjectCommands registers.
std::span<const TCommandRegistration> GetObjectCommands();

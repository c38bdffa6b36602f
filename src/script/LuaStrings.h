// The string library's pattern functions (string.find, string.match, string.gmatch and
// string.gsub) and string.rep, in place of Lua's own, with the same results. A pattern can make
// Lua's matcher backtrack for ever inside one call, where the runaway guard's hook never fires:
// this matcher counts its steps and every few thousand asks the guard (LuaCall.h) whether to stop,
// then raises the guard's error. Its frames hold no C++ objects, so it may raise from anywhere.
// Its recursion is bounded: a pattern that nests deeper than kMaxLuaPatternDepth items raises
// "pattern too complex" where Lua 5.1 would run out of stack. string.rep answers at once for an
// empty text, and fails at once with "not enough memory ..." when twice the result (it is made
// in a block and then copied into the string) does not fit under the memory ceiling
// (LuaMemory.h) beside what the state holds after a collection; a count beyond 32 bits is taken
// as it is, not cut to 32 bits as Lua's is. Main thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>

// The deepest nesting of pattern items (optional items, repetitions and captures that the rest of
// the pattern follows) one match may reach.
inline constexpr int kMaxLuaPatternDepth = 1000;

// Replaces the five functions in the string table of a state whose string library is open, and
// string.gfind, gmatch's old name, where the library has it.
void InstallGuardedStringFunctions(lua_State* L);

// For the fuzz target: the steps one call of a pattern function may take before it raises
// "pattern step budget spent", counted in the few thousands between two questions to the guard;
// 0 (the default) for no budget.
void SetLuaPatternStepBudget(int64_t steps);

// The Lua state's allocator and its ceiling. Lua 5.1 raises "not enough memory" where its
// allocator refuses a block, but it must never be refused a block that shrinks, and a refusal
// outside a protected call panics. So the ceiling holds only while script code runs inside one
// of the guard's entries (LuaCall.h switches it on and off); the engine's own work (setting up
// an entry, the error's traceback, the engine's functions called from scripts, everything
// outside entries) is never refused, and may take the state past the ceiling by the little it
// pushes: that is the headroom. Garbage not yet collected counts too, for Lua 5.1 collects none
// when an allocation fails; the guard collects after an entry that met the ceiling. Each limited
// state's use is counted by its allocator. Script work's growth also asks the guard now and then
// (IsLuaTimeUp) and is refused once the script's time is up, so that a library call that fills
// memory stops with the time. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <lua.hpp>

// The ceiling by default, in megabytes.
inline constexpr int32_t kDefaultLuaMemoryLimitMb = 512;

// Sets the ceiling in bytes (1 or more) for every state, from the next allocation on.
void SetLuaMemoryLimit(int64_t bytes);
int64_t GetLuaMemoryLimit();

// A new state whose allocator counts its blocks and keeps the ceiling; null when even the
// state's first block could not be had. Close it with CloseLimitedLuaState, which also frees
// the count.
lua_State* NewLimitedLuaState();
void CloseLimitedLuaState(lua_State* L);

// Whether the allocator of every limited state keeps the ceiling now: the guard's switch, a plain
// flag that every entry sets twice.
extern bool g_luaMemoryCeilingActive;
inline void SetLuaMemoryCeilingActive(bool active)
{
    g_luaMemoryCeilingActive = active;
}

// Whether the last outermost entry's time is up (the guard's answer to the allocator, LuaCall.h):
// from then on until the next outermost entry begins, script work's growth is refused.
extern bool g_luaTimeUp;

// The bytes the limited state holds now; 0 for a state of another allocator.
size_t GetLuaMemoryInUse(lua_State* L);
// Whether a block of the size would fit under the ceiling beside what the state holds now; true
// while the ceiling does not hold and for a state of another allocator. Work that knows its size
// beforehand asks, so that it fails at once instead of after growing; a "no" counts as a refusal.
bool FitsUnderLuaMemoryCeiling(lua_State* L, size_t bytes);
// Whether the limited state holds more than the ceiling and an eighth of it beside: only the
// engine's work, which is never refused, brings a state past the ceiling, and by little unless
// it runs in a loop whose garbage is not collected. False for a state of another allocator.
bool IsLuaMemoryPastCeiling(lua_State* L);
// Whether the allocator of a limited state refused a block since the last call; the flag is
// cleared. The outermost entry asks as it ends.
extern bool g_luaMemoryRefused;
inline bool TakeLuaMemoryRefusal()
{
    const bool refused = g_luaMemoryRefused;
    g_luaMemoryRefused = false;
    return refused;
}

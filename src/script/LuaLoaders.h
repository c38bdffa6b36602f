// Text-only loading for scripts. Lua 5.1 loads precompiled chunks as readily as source, and its
// loader does not check bytecode, so crafted bytecode could corrupt the player's memory. The
// state's loadstring, load, loadfile and dofile and require's searcher of Lua files are
// replaced by versions that refuse a chunk starting with the byte 0x1B ("binary chunks are not
// accepted") and otherwise behave as Lua's own. Main thread only.
#pragma once

#include <lua.hpp>

// The message every refused chunk gives.
inline constexpr const char* kBinaryChunkMessage = "binary chunks are not accepted";

// Replaces the loaders of a state whose standard libraries are open.
void InstallTextOnlyLoaders(lua_State* L);

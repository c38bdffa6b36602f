// The Lua side of the scripting fuzz targets: scripting started once on the demo project made in
// memory, and Lua values built from bytes. A value is one operation byte and its operands: nil,
// a boolean, a double from 8 bytes (NaNs and infinities too), a small integer, a string of up to
// 31 bytes, a text from a list that names records, paths and flags, a table of up to 5 entries
// (nested 4 deep at most), the game or empty object, or a value of a foreign kind (a file, a
// function, a coroutine). Table keys are array positions, field names or values themselves. Past
// the end of the input every byte reads as 0. Fuzz code only; one thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <lua.hpp>
#include <sanitizer/lsan_interface.h>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "data/OrvaneGame.h"
#include "demo/DemoProject.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"

namespace lua_fuzz {

// A project that lives until the process ends. Records keep the pointers to their owned values
// unaligned in their value blocks, where the leak checker cannot see them, so what lives for the
// whole run is made while it looks away.
inline TOrvaneGame* MakeLastingProject(bool demo)
{
    __lsan_disable();
    auto* project = new TOrvaneGame();
    if (demo) {
        BuildDemoProject(*project);
    }
    __lsan_enable();
    return project;
}

// Starts scripting on the demo project the first time. The state and the project live until the
// process ends; neither is taken down at exit, where the state's object handles would outlive
// the project.
inline lua_State* StartScripting()
{
    static wxLogNull s_quiet;
    static TOrvaneGame* s_project = nullptr;
    if (s_project == nullptr) {
        s_project = MakeLastingProject(true);
        RegisterPlayerCommands(*s_project, "/tmp/");
    }
    return g_luaState;
}

inline const char* const kTexts[] = {
    "",
    "Characters[Keeper]",
    "Scenes[Beach].T136[Boat]",
    "Game",
    "(-1,1)",
    "(4,0)",
    "Nowhere[x]",
    "orvpath:pics/a.png",
    "pics\\b.png",
    "x",
    "äö€",
    "\033Lua",
};

inline const char* const kKeys[] = {
    "x",           "y",     "width", "height",      "path",  "position", "transparency",
    "transpcolor", "pause", "flags", "r",           "reset", "n",        "name",
    "m",           "mode",  "clr",   "_temporary_",
};

inline void PushValue(lua_State* L, TFuzzFieldReader& input, int depth);

inline void PushTable(lua_State* L, TFuzzFieldReader& input, int depth)
{
    lua_newtable(L);
    const int count = depth >= 4 ? 0 : input.Byte() % 6;
    for (int i = 1; i <= count; ++i) {
        switch (input.Byte() % 3) {
        case 0:
            lua_pushinteger(L, i);
            break;
        case 1:
            lua_pushstring(L, kKeys[input.Byte() % std::size(kKeys)]);
            break;
        default:
            PushValue(L, input, depth + 1);
            break;
        }
        PushValue(L, input, depth + 1);
        // Lua refuses nil and NaN keys.
        if (lua_isnil(L, -2) ||
            (lua_type(L, -2) == LUA_TNUMBER && lua_tonumber(L, -2) != lua_tonumber(L, -2))) {
            lua_pop(L, 2);
            continue;
        }
        lua_rawset(L, -3);
    }
}

inline void PushValue(lua_State* L, TFuzzFieldReader& input, int depth)
{
    lua_checkstack(L, 8);
    switch (input.Byte() % 9) {
    case 0:
        lua_pushnil(L);
        break;
    case 1:
        lua_pushboolean(L, input.Byte() & 1);
        break;
    case 2: {
        uint64_t bits = static_cast<uint32_t>(input.Int());
        bits |= static_cast<uint64_t>(static_cast<uint32_t>(input.Int())) << 32;
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        lua_pushnumber(L, value);
        break;
    }
    case 3:
        lua_pushinteger(L, static_cast<int8_t>(input.Byte()));
        break;
    case 4: {
        char text[32];
        const size_t length = input.Byte() % sizeof(text);
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char>(input.Byte());
        }
        lua_pushlstring(L, text, length);
        break;
    }
    case 5:
        lua_pushstring(L, kTexts[input.Byte() % std::size(kTexts)]);
        break;
    case 6:
        PushTable(L, input, depth);
        break;
    case 7:
        lua_getglobal(L, input.Byte() & 1 ? "game" : "emptyObject");
        break;
    default:
        switch (input.Byte() % 3) {
        case 0:
            lua_getglobal(L, "io");
            lua_getfield(L, -1, "stdout");
            lua_remove(L, -2);
            break;
        case 1:
            lua_getglobal(L, "print");
            break;
        default:
            lua_newthread(L);
            break;
        }
        break;
    }
}

// Collects the input's garbage at once, so that the fuzzer does not take what the collector would
// free later for a leak and look for one after every input.
inline void CollectGarbage(lua_State* L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
}

} // namespace lua_fuzz

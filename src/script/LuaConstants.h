// The engine's constant globals: the field ids "T101" to "T749", the table ids "eGame" to
// "eModels" and the 115 assignments of the 112 enumeration constants (the three button kinds are
// assigned twice), all plain numbers. Main thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <span>

class TOrvane;

struct TLuaConstant
{
    const char* name;
    int32_t value;
};

// The enumeration constants in the order they are assigned.
std::span<const TLuaConstant> GetLuaEnumerationConstants();

// Sets the global of each field id's XML name, from 101 to 749, to the id.
void SetFieldIdGlobals(lua_State* L);
// Sets the global of each table's enumeration name, from -1 to 35, to the table id.
void SetTableIdGlobals(lua_State* L, const TOrvane& project);
// Sets the enumeration constants in their order.
void SetEnumerationGlobals(lua_State* L);

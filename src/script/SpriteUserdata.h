// The sprite userdata: scripts make a sprite value with createSprite and read and set its path
// and position through it. A full userdata holds a pointer to the sprite it owns, with the
// metatable "Orvane.TSprite"; the garbage collector deletes the sprite. Main thread only.
#pragma once

#include <lua.hpp>

inline constexpr const char* kSpriteTypeName = "Orvane.TSprite";

// Creates the metatable (its __index is the metatable itself, with __tostring, __gc, setPath,
// getPath, getWidth, getHeight, setPosition and getPosition in this order) and the global
// createSprite, whose one argument must be a string and names nothing the sprite uses.
void RegisterSpriteType(lua_State* L);

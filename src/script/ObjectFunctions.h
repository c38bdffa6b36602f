// The functions of the object userdata that scripts call with the colon syntax
// (obj:getInt(T123)): the record's identity, its parent and links, renaming, setValue and the
// typed getters. Each checks its first argument and finishes its C++ work before it pushes a
// result or raises, so a raise never skips a destructor. Main thread only.
#pragma once

#include <lua.hpp>

// Sets the functions on the metatable at the top of the stack, in their fixed order after
// __tostring and __gc: isEmpty, isAnyObject, getId, getParent, getObject, getName, setName,
// setValue, clearLink, getInt, getFloat, getBool, getStr, getPath, getSprite, getRect, getPoint,
// getLink, getLinks, getPoints, getRects, getSprites, getPaths, getInts, getFloats.
void SetObjectFunctions(lua_State* L);

// The object userdata through which scripts hold records: a full userdata holding a pointer to
// a heap copy of an object handle, with the metatable "Orvane.TOrvaneObject". Copying a handle
// never copies the record, so a userdata outlives its record and then behaves as a null handle.
// The garbage collector deletes the heap handle. Main thread only.
#pragma once

#include <lua.hpp>

class TOrvaneObject;

inline constexpr const char* kObjectTypeName = "Orvane.TOrvaneObject";

// Creates the metatable in the state: __index is the metatable itself, with __tostring, __gc
// and the object functions (ObjectFunctions.h).
void RegisterObjectType(lua_State* L);
// Pushes a new object userdata holding a copy of the handle.
void PushObjectUserdata(lua_State* L, const TOrvaneObject& handle);
// The userdata's handle slot (the handle may be null after a manual __gc). Raises Lua's argument
// error naming the object type for any other value, so only a Lua C function calls it, first.
TOrvaneObject** CheckObjectUserdata(lua_State* L, int index);
// Whether the value is an object userdata; never raises.
bool IsObjectUserdata(lua_State* L, int index);
// Copies the userdata's handle; false, with the handle left alone, for any other value. Never
// raises: callers that must fail with Lua's argument error describe it in a TLuaRaise.
bool ToObjectUserdata(lua_State* L, TOrvaneObject& handle, int index);

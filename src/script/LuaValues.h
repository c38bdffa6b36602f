// The shapes in which scripts see the data model's composite values, and the conversions both
// ways: a point is {x, y}, a rectangle {x, y, width, height}, a sprite {path, position,
// transparency, transpcolor, pause}, a list an array t[1] ... t[n] ending at the first nil, an
// object the object userdata. Every function works on the stack of the given Lua state (the
// running thread's, which inside a command may be a coroutine) and leaves it as it found it;
// pushers push exactly one value. Main thread only.
//
// Readers never raise a Lua error, since their callers hold C++ objects that a raise would skip:
// they read tables raw (metatables are not consulted) and return false for what they cannot
// read. Where the script's call is to fail with one of Lua's own errors (a point-list element
// that is no table, a userdata of a foreign kind), the reader also describes that error in a
// TLuaRaise, which the Lua C function raises once its C++ work has ended.
#pragma once

#include <cstdint>
#include <lua.hpp>

#include "data/ObjectVector.h"
#include "data/Sprite.h"
#include "data/ValueTypes.h"

class TOrvaneObject;

// A stack index that stays valid while values are pushed: a relative one turned absolute;
// pseudo-indices stay as they are.
inline int AbsoluteIndex(lua_State* L, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Calls the function at the top of the stack with every value below it as its arguments, and
// answers the number of its results, which then make up the stack: a checked version of a
// library function hands its call on to the function it stands in for this way.
inline int PassLuaCallOn(lua_State* L)
{
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// A Lua error that a reader found and its caller raises later.
struct TLuaRaise
{
    enum TKind
    {
        eNone,
        // A value that is not an object userdata: Lua's argument error for the stack position in
        // argument, naming the object type and typeName.
        eForeignUserdata,
        // A list element that is no table: "attempt to index a %s value" with typeName.
        eIndexNonTable
    };

    TKind kind = eNone;
    int argument = 0;
    const char* typeName = "";
};

// Raises the error described; never returns. Call only from a Lua C function, with no C++
// object alive in its frame.
int RaiseLuaError(lua_State* L, const TLuaRaise& raise);

// Readers: the value at the stack index into the out value; false when it cannot be read, with
// what was read before the failure already stored. Coordinates, list integers, "transpcolor" and
// "pause" are truncated toward zero, "transparency" rounded; values that are not numbers count
// as 0 where a number is expected.
bool ReadLuaPoint(lua_State* L, TPoint& point, int index);
bool ReadLuaRect(lua_State* L, TRect& rect, int index);
bool ReadLuaSprite(lua_State* L, TSprite& sprite, int index);
// Elements must be numbers (numeric strings are refused).
bool ReadLuaIntList(lua_State* L, TIntList& list, int index);
bool ReadLuaFloatList(lua_State* L, TFloatList& list, int index);
// An element that is neither a table nor nil fails the reading and asks for Lua's indexing
// error through raise (when given).
bool ReadLuaPointList(lua_State* L, TPointList& list, int index, TLuaRaise* raise);
bool ReadLuaRectList(lua_State* L, TRectList& list, int index, TLuaRaise* raise);
// Elements must be strings (numbers are refused).
bool ReadLuaStringList(lua_State* L, TStringList& list, int index);
bool ReadLuaSpriteList(lua_State* L, TSpriteList& list, int index);
// Elements are object userdata or texts naming an object by path or tuple (a warning names
// what is not found). New handles are appended; the caller owns them. A userdata of another
// kind fails the reading and asks for Lua's argument error through raise (when given).
bool ReadLuaObjectList(lua_State* L, TObjectVector& list, int index, TLuaRaise* raise);

// Pushers.
void PushLuaString(lua_State* L, const wxString& text);
void PushLuaPath(lua_State* L, const wxFileName& path);
void PushLuaPoint(lua_State* L, const TPoint& point);
void PushLuaRect(lua_State* L, const TRect& rect);
void PushLuaSprite(lua_State* L, const TSprite& sprite);
void PushLuaIntList(lua_State* L, const TIntList& list);
void PushLuaFloatList(lua_State* L, const TFloatList& list);
void PushLuaPointList(lua_State* L, const TPointList& list);
void PushLuaRectList(lua_State* L, const TRectList& list);
void PushLuaStringList(lua_State* L, const TStringList& list);
void PushLuaPathList(lua_State* L, const TPathList& list);
void PushLuaSpriteList(lua_State* L, const TSpriteList& list);
// An object userdata holding a copy of the handle.
void PushLuaObject(lua_State* L, const TOrvaneObject& object);
void PushLuaObjectList(lua_State* L, const TObjectVector& list);

// The text of a string or number at the index without converting the stack value (a number is
// written as Lua writes it); empty for other values.
wxString ReadLuaText(lua_State* L, int index);

/*
 * Moves values between the Lua stack and the data model's types. A reader makes its index
 * absolute, fetches fields raw and pops each one before the next; a pusher builds a fresh table
 * and fills it field by field. List readers share one loop that ends at the first nil, and list
 * pushers share its counterpart, each handing single elements to the matching conversion. When a
 * reader's failure deserves a Lua error, it only fills in a description, and the caller passes
 * that to RaiseLuaError afterwards.
 */
#include "script/LuaValues.h"

#include <cstring>

#include "data/OrvaneObject.h"
#include "script/LuaText.h"
#include "script/ObjectPath.h"
#include "script/ObjectUserdata.h"

namespace {

// Temporaries a reader pushes at most on top of what it reads, nested readers included.
constexpr int kReaderStackNeed = 6;

// Pushes t[key] without consulting the table's metatable.
void PushRawField(lua_State* L, int table, const char* key)
{
    // The table index must be absolute: once the key is pushed, a relative -1 would mean the key
    // itself.
    lua_pushstring(L, key);
    lua_rawget(L, table);
}

// The number at the top as a truncated integer, or the fallback when it is no number.
int32_t TopNumberTruncated(lua_State* L, int32_t fallback)
{
    // Tests the type instead of letting Lua convert, so the string "5" yields the fallback, not 5.
    return lua_type(L, -1) == LUA_TNUMBER ? LuaNumberToIntTruncated(lua_tonumber(L, -1)) : fallback;
}

// Reads table[key] as a truncated integer; false when it is nil. Any other value that is not a
// number counts as 0.
bool ReadRawCoordinate(lua_State* L, int table, const char* key, int32_t& value)
{
    PushRawField(L, table, key);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    // lua_tonumber also converts numeric strings, so both 12.7 and "12.7" give 12, while a table
    // or a boolean gives 0.
    value = LuaNumberToIntTruncated(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return true;
}

// Walks t[1], t[2] ... until the first nil, handing each element (at the top) to read, which
// answers whether it could be taken. False as soon as read refuses one.
template <typename TRead> bool ReadArray(lua_State* L, int index, TRead read)
{
    index = AbsoluteIndex(L, index);
    // A value that is no table fails without describing an error, unlike a bad element in a point
    // or rectangle list.
    if (!lua_istable(L, index) || !lua_checkstack(L, kReaderStackNeed)) {
        return false;
    }
    // An empty table succeeds and adds nothing; {5, 6, nil, 8} yields 5 and 6 and also succeeds.
    for (int position = 1;; ++position) {
        lua_rawgeti(L, index, position);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return true;
        }
        // The callback must leave the stack as it found it, because the pop that follows has to
        // remove the element and nothing else.
        const bool taken = read();
        lua_pop(L, 1);
        if (!taken) {
            return false;
        }
    }
}

// Reads a table element of a point or rectangle list; any other element asks for Lua's
// indexing error.
template <typename TValue>
bool ReadTableElement(lua_State* L, TValue& value, TLuaRaise* raise,
                      bool (*readTable)(lua_State*, TValue&, int))
{
    if (!lua_istable(L, -1)) {
        if (raise != nullptr) {
            raise->kind = TLuaRaise::eIndexNonTable;
            // lua_typename returns a constant string, so the pointer stays good after the element
            // is popped and until the error is raised.
            raise->typeName = lua_typename(L, lua_type(L, -1));
        }
        return false;
    }
    // A table lacking a coordinate fails here with raise untouched, so the caller sees false but
    // no error to raise.
    return readTable(L, value, -1);
}

// The callback must push exactly one value: lua_rawseti pops it and expects the list table right
// beneath. The list size serves only to allocate the array part up front.
template <typename TList, typename TPush>
void PushArray(lua_State* L, const TList& list, TPush push)
{
    lua_createtable(L, static_cast<int>(list.size()), 0);
    int position = 1;
    for (const auto& element : list) {
        push(element);
        lua_rawseti(L, -2, position++);
    }
}

// Expects the table at the top and leaves it there, so calls can follow one another.
void SetIntField(lua_State* L, const char* key, int32_t value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

} // namespace

int RaiseLuaError(lua_State* L, const TLuaRaise& raise)
{
    switch (raise.kind) {
    case TLuaRaise::eForeignUserdata:
        // The formatted message stays on the stack while luaL_argerror reads it, which keeps its
        // text from being collected.
        return luaL_argerror(
            L, raise.argument,
            lua_pushfstring(L, "%s expected, got %s", kObjectTypeName, raise.typeName));
    case TLuaRaise::eIndexNonTable:
        // lua_error raises the message as it is, without the script position that luaL_error would
        // put in front.
        lua_pushfstring(L, "attempt to index a %s value", raise.typeName);
        return lua_error(L);
    case TLuaRaise::eNone:
        break;
    }
    return luaL_error(L, "invalid Lua value");
}

wxString ReadLuaText(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TSTRING: {
        // The length comes from Lua because a Lua string may contain zero bytes.
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return LuaTextToString(text, length);
    }
    case LUA_TNUMBER: {
        // lua_tolstring would turn the number on the stack into a string, so the text is made
        // separately: 3.0 reads as "3", 0.1 + 0.2 as "0.3".
        const std::string number = FormatLuaNumber(lua_tonumber(L, index));
        return LuaTextToString(number.data(), number.size());
    }
    default:
        return wxString();
    }
}

bool ReadLuaPoint(lua_State* L, TPoint& point, int index)
{
    index = AbsoluteIndex(L, index);
    if (!lua_istable(L, index)) {
        return false;
    }
    // Stops at the first nil: {x = 3.9} stores 3 in x, leaves y alone and returns false.
    return ReadRawCoordinate(L, index, "x", point.x) && ReadRawCoordinate(L, index, "y", point.y);
}

bool ReadLuaRect(lua_State* L, TRect& rect, int index)
{
    index = AbsoluteIndex(L, index);
    if (!lua_istable(L, index)) {
        return false;
    }
    return ReadRawCoordinate(L, index, "x", rect.x) && ReadRawCoordinate(L, index, "y", rect.y) &&
           ReadRawCoordinate(L, index, "width", rect.width) &&
           ReadRawCoordinate(L, index, "height", rect.height);
}

bool ReadLuaSprite(lua_State* L, TSprite& sprite, int index)
{
    index = AbsoluteIndex(L, index);
    if (!lua_istable(L, index) || !lua_checkstack(L, kReaderStackNeed)) {
        return false;
    }
    // The path is the one field a sprite must have; the others fall back to defaults.
    PushRawField(L, index, "path");
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    const wxString path = ReadLuaText(L, -1);
    lua_pop(L, 1);
    // A path that is neither string nor number, such as true, reads as empty text and gives an
    // empty file name, not a failure.
    sprite.SetPath(path.empty() ? wxFileName() : LuaTextToPath(path));

    TPoint position;
    PushRawField(L, index, "position");
    if (lua_istable(L, -1)) {
        // Missing coordinates stay 0.
        ReadLuaPoint(L, position, -1);
    }
    lua_pop(L, 1);
    // A scale of 0 leaves the sprite's scale as it is.
    sprite.SetPosition(position, 0);

    PushRawField(L, index, "transparency");
    // Rounded where the neighbouring fields are truncated: 1.6 becomes mode 2. A numeric string
    // counts as undefined.
    const int32_t mode = lua_type(L, -1) == LUA_TNUMBER ? LuaNumberToIntRounded(lua_tonumber(L, -1))
                                                        : eTransparencyUndefined;
    lua_pop(L, 1);
    PushRawField(L, index, "transpcolor");
    const int32_t colorKey = TopNumberTruncated(L, -1);
    lua_pop(L, 1);
    sprite.SetTransparency(mode, colorKey);

    PushRawField(L, index, "pause");
    sprite.SetPause(TopNumberTruncated(L, -1));
    lua_pop(L, 1);
    return true;
}

bool ReadLuaIntList(lua_State* L, TIntList& list, int index)
{
    return ReadArray(L, index, [&] {
        if (lua_type(L, -1) != LUA_TNUMBER) {
            return false;
        }
        // Elements are appended to what the list already holds: {1, 2, "3"} adds 1 and 2, then
        // fails.
        list.push_back(LuaNumberToIntTruncated(lua_tonumber(L, -1)));
        return true;
    });
}

bool ReadLuaFloatList(lua_State* L, TFloatList& list, int index)
{
    return ReadArray(L, index, [&] {
        if (lua_type(L, -1) != LUA_TNUMBER) {
            return false;
        }
        // Narrowing to float loses precision: 16777217 is stored as 16777216.
        list.push_back(static_cast<float>(lua_tonumber(L, -1)));
        return true;
    });
}

bool ReadLuaPointList(lua_State* L, TPointList& list, int index, TLuaRaise* raise)
{
    return ReadArray(L, index, [&] {
        TPoint point;
        // Reading into a local keeps a half-read point out of the list.
        if (!ReadTableElement(L, point, raise, ReadLuaPoint)) {
            return false;
        }
        list.push_back(point);
        return true;
    });
}

bool ReadLuaRectList(lua_State* L, TRectList& list, int index, TLuaRaise* raise)
{
    return ReadArray(L, index, [&] {
        TRect rect;
        if (!ReadTableElement(L, rect, raise, ReadLuaRect)) {
            return false;
        }
        list.push_back(rect);
        return true;
    });
}

bool ReadLuaStringList(lua_State* L, TStringList& list, int index)
{
    return ReadArray(L, index, [&] {
        if (lua_type(L, -1) != LUA_TSTRING) {
            return false;
        }
        list.push_back(ReadLuaText(L, -1));
        return true;
    });
}

bool ReadLuaSpriteList(lua_State* L, TSpriteList& list, int index)
{
    return ReadArray(L, index, [&] {
        TSprite sprite;
        // This is the deepest nesting of sprite reading: the element, its position table and a key
        // or coordinate take three stack slots.
        if (!ReadLuaSprite(L, sprite, -1)) {
            return false;
        }
        list.push_back(std::move(sprite));
        return true;
    });
}

bool ReadLuaObjectList(lua_State* L, TObjectVector& list, int index, TLuaRaise* raise)
{
    // Fixed before the loop pushes anything, because the error must name the list's own position:
    // index -1 with three values on the stack is argument 3.
    const int listIndex = AbsoluteIndex(L, index);
    return ReadArray(L, listIndex, [&] {
        switch (lua_type(L, -1)) {
        case LUA_TUSERDATA: {
            TOrvaneObject handle;
            if (!ToObjectUserdata(L, handle, -1)) {
                if (raise != nullptr) {
                    raise->kind = TLuaRaise::eForeignUserdata;
                    raise->argument = listIndex;
                    raise->typeName = lua_typename(L, LUA_TUSERDATA);
                }
                return false;
            }
            // The local handle ends with this call, so the list gets its own copy. Copies added
            // before a later element fails stay in the list, and the caller must release those
            // too.
            ObjectVectorAppendCopy(list, handle);
            return true;
        }
        case LUA_TSTRING: {
            TOrvaneObject handle;
            // A text that names no object fails the whole list, but leaves raise untouched.
            if (!FindObjectByPathOrTuple(ReadLuaText(L, -1), handle, true)) {
                return false;
            }
            ObjectVectorAppendCopy(list, handle);
            return true;
        }
        default:
            return false;
        }
    });
}

void PushLuaString(lua_State* L, const wxString& text)
{
    const std::string bytes = StringToLuaText(text);
    // Lua copies the bytes, so the local buffer may go once this returns.
    lua_pushlstring(L, bytes.data(), bytes.size());
}

void PushLuaPath(lua_State* L, const wxFileName& path)
{
    PushLuaString(L, PathToLuaText(path));
}

void PushLuaPoint(lua_State* L, const TPoint& point)
{
    lua_createtable(L, 0, 2);
    SetIntField(L, "x", point.x);
    SetIntField(L, "y", point.y);
}

void PushLuaRect(lua_State* L, const TRect& rect)
{
    lua_createtable(L, 0, 4);
    SetIntField(L, "x", rect.x);
    SetIntField(L, "y", rect.y);
    SetIntField(L, "width", rect.width);
    SetIntField(L, "height", rect.height);
}

void PushLuaSprite(lua_State* L, const TSprite& sprite)
{
    lua_createtable(L, 0, 5);
    // The path is pushed as a string even when empty, so ReadLuaSprite finds the field it requires
    // when the table comes back.
    PushLuaPath(L, sprite.GetPath());
    lua_setfield(L, -2, "path");
    PushLuaPoint(L, sprite.GetPosition());
    lua_setfield(L, -2, "position");
    SetIntField(L, "transparency", sprite.GetTransparencyMode());
    SetIntField(L, "transpcolor", sprite.GetColorKey());
    SetIntField(L, "pause", sprite.GetPause());
}

void PushLuaIntList(lua_State* L, const TIntList& list)
{
    PushArray(L, list, [L](int32_t value) { lua_pushinteger(L, value); });
}

void PushLuaFloatList(lua_State* L, const TFloatList& list)
{
    // Widening keeps the float's exact value, so 0.1f shows in a script as 0.10000000149012.
    PushArray(L, list, [L](float value) { lua_pushnumber(L, value); });
}

void PushLuaPointList(lua_State* L, const TPointList& list)
{
    PushArray(L, list, [L](const TPoint& point) { PushLuaPoint(L, point); });
}

void PushLuaRectList(lua_State* L, const TRectList& list)
{
    PushArray(L, list, [L](const TRect& rect) { PushLuaRect(L, rect); });
}

void PushLuaStringList(lua_State* L, const TStringList& list)
{
    PushArray(L, list, [L](const wxString& text) { PushLuaString(L, text); });
}

void PushLuaPathList(lua_State* L, const TPathList& list)
{
    PushArray(L, list, [L](const wxFileName& path) { PushLuaPath(L, path); });
}

void PushLuaSpriteList(lua_State* L, const TSpriteList& list)
{
    PushArray(L, list, [L](const TSprite& sprite) { PushLuaSprite(L, sprite); });
}

void PushLuaObject(lua_State* L, const TOrvaneObject& object)
{
    PushObjectUserdata(L, object);
}

void PushLuaObjectList(lua_State* L, const TObjectVector& list)
{
    // Each pointer is dereferenced, so the list must hold no null; its handles stay with the
    // list's owner.
    PushArray(L, list, [L](const TOrvaneObject* object) { PushObjectUserdata(L, *object); });
}

#include "script/ObjectUserdata.h"

#include <string>

#include "data/OrvaneObject.h"
#include "script/LuaText.h"
#include "script/ObjectFunctions.h"

namespace {

// The metatable of the current state, kept in the registry's array part so that the type test
// reads it without looking a name up.
int g_metatableReference = LUA_NOREF;

TOrvaneObject* HandleOf(lua_State* L, int index)
{
    return *static_cast<TOrvaneObject**>(lua_touserdata(L, index));
}

// The text of a handle, written into the buffer so that the caller's frame holds no C++ object
// when it pushes it.
void DescribeHandle(const TOrvaneObject* handle, std::string& text)
{
    if (handle == nullptr || handle->IsNull()) {
        text = "---Empty---";
        return;
    }
    const TObjectLink& link = handle->GetObjectLink();
    text = StringToLuaText(
        wxString::Format("%s (%d,%d)", handle->GetName(), link.tableId, link.objectId));
}

int ObjectToString(lua_State* L)
{
    TOrvaneObject** slot = CheckObjectUserdata(L, 1);
    std::string text;
    DescribeHandle(*slot, text);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int ObjectCollect(lua_State* L)
{
    TOrvaneObject** slot = CheckObjectUserdata(L, 1);
    delete *slot;
    *slot = nullptr;
    return 0;
}

} // namespace

void RegisterObjectType(lua_State* L)
{
    luaL_newmetatable(L, kObjectTypeName);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ObjectToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, ObjectCollect);
    lua_setfield(L, -2, "__gc");
    SetObjectFunctions(L);
    g_metatableReference = luaL_ref(L, LUA_REGISTRYINDEX);
}

void PushObjectUserdata(lua_State* L, const TOrvaneObject& handle)
{
    // The userdata exists before the handle, so that a failed allocation leaks nothing.
    auto** slot = static_cast<TOrvaneObject**>(lua_newuserdata(L, sizeof(TOrvaneObject*)));
    *slot = nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_metatableReference);
    lua_setmetatable(L, -2);
    *slot = new TOrvaneObject(handle);
}

TOrvaneObject** CheckObjectUserdata(lua_State* L, int index)
{
    if (!IsObjectUserdata(L, index)) {
        luaL_typerror(L, index, kObjectTypeName);
    }
    return static_cast<TOrvaneObject**>(lua_touserdata(L, index));
}

bool IsObjectUserdata(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, g_metatableReference);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

bool ToObjectUserdata(lua_State* L, TOrvaneObject& handle, int index)
{
    if (!IsObjectUserdata(L, index)) {
        return false;
    }
    handle.Assign(HandleOf(L, index));
    return true;
}

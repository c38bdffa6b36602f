#include "script/SpriteUserdata.h"

#include <cstdint>
#include <string>

#include "data/Sprite.h"
#include "script/LuaCall.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"

namespace {

// The sprite of the userdata at index 1; raises Lua's argument error for any other value, so it
// is called first. Null once a direct __gc call has deleted it.
TSprite* SelfSprite(lua_State* L)
{
    return *static_cast<TSprite**>(luaL_checkudata(L, 1, kSpriteTypeName));
}

// A coordinate of the table at the index, truncated; 0 when it is missing or no number.
int32_t ReadCoordinate(lua_State* L, int table, const char* key)
{
    lua_pushstring(L, key);
    lua_rawget(L, table);
    const int32_t value =
        lua_type(L, -1) == LUA_TNUMBER ? LuaNumberToIntTruncated(lua_tonumber(L, -1)) : 0;
    lua_pop(L, 1);
    return value;
}

int SpriteToString(lua_State* L)
{
    const TSprite* sprite = SelfSprite(L);
    {
        std::string text = "Sprite: Empty";
        if (sprite != nullptr && !sprite->HasNoPath()) {
            text = StringToLuaText(wxString::Format(
                "Sprite: path %s, width %d, height %d, pos (%d,%d)",
                PathToLuaText(sprite->GetPath()), sprite->GetImageWidth(), sprite->GetImageHeight(),
                sprite->GetPosition().x, sprite->GetPosition().y));
        }
        lua_pushlstring(L, text.data(), text.size());
    }
    return 1;
}

int SpriteCollect(lua_State* L)
{
    auto** slot = static_cast<TSprite**>(luaL_checkudata(L, 1, kSpriteTypeName));
    delete *slot;
    *slot = nullptr;
    return 0;
}

int SetPath(lua_State* L)
{
    TSprite* sprite = SelfSprite(L);
    if (sprite != nullptr && lua_type(L, 2) == LUA_TSTRING) {
        sprite->SetPath(LuaTextToPath(ReadLuaText(L, 2)));
    }
    return 0;
}

int GetSpritePath(lua_State* L)
{
    const TSprite* sprite = SelfSprite(L);
    {
        const wxString text = sprite != nullptr ? PathToLuaText(sprite->GetPath()) : wxString();
        PushLuaString(L, text);
    }
    return 1;
}

int GetWidth(lua_State* L)
{
    const TSprite* sprite = SelfSprite(L);
    lua_pushinteger(L, sprite != nullptr ? sprite->GetImageWidth() : 0);
    return 1;
}

int GetHeight(lua_State* L)
{
    const TSprite* sprite = SelfSprite(L);
    lua_pushinteger(L, sprite != nullptr ? sprite->GetImageHeight() : 0);
    return 1;
}

int SetPosition(lua_State* L)
{
    TSprite* sprite = SelfSprite(L);
    if (sprite != nullptr && lua_istable(L, 2)) {
        // A scale of -1 keeps the sprite's scale.
        sprite->SetPosition(TPoint{ReadCoordinate(L, 2, "x"), ReadCoordinate(L, 2, "y")}, -1);
    }
    return 0;
}

int GetPosition(lua_State* L)
{
    const TSprite* sprite = SelfSprite(L);
    PushLuaPoint(L, sprite != nullptr ? sprite->GetPosition() : TPoint{});
    return 1;
}

int CreateSprite(lua_State* L)
{
    luaL_checkstring(L, 1);
    // The userdata exists before the sprite, so that a failed allocation leaks nothing.
    auto** slot = static_cast<TSprite**>(lua_newuserdata(L, sizeof(TSprite*)));
    *slot = nullptr;
    luaL_getmetatable(L, kSpriteTypeName);
    lua_setmetatable(L, -2);
    *slot = new TSprite();
    return 1;
}

// The methods run as the engine's work, as the object functions do; collecting and naming a
// sprite are no script's call.
const luaL_Reg kSpriteFunctions[] = {
    {"__tostring", SpriteToString},
    {"__gc", SpriteCollect},
    {"setPath", RunAsLuaEngineWork<SetPath>},
    {"getPath", RunAsLuaEngineWork<GetSpritePath>},
    {"getWidth", RunAsLuaEngineWork<GetWidth>},
    {"getHeight", RunAsLuaEngineWork<GetHeight>},
    {"setPosition", RunAsLuaEngineWork<SetPosition>},
    {"getPosition", RunAsLuaEngineWork<GetPosition>},
};

} // namespace

void RegisterSpriteType(lua_State* L)
{
    luaL_newmetatable(L, kSpriteTypeName);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    for (const luaL_Reg& function : kSpriteFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, RunAsLuaEngineWork<CreateSprite>);
    lua_setfield(L, LUA_GLOBALSINDEX, "createSprite");
}

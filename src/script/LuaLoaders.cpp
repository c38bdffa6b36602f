#include "script/LuaLoaders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "script/LuaCall.h"
#include "script/LuaMemory.h"
#include "script/LuaValues.h"

// The functions here are Lua C functions on plain C data only: they raise Lua errors freely.

namespace {

constexpr char kSignatureByte = '\033';

bool IsBinary(const char* text, size_t length)
{
    return length > 0 && text[0] == kSignatureByte;
}

// loadstring(text [, chunkname]); the original is upvalue 1.
int LoadStringTextOnly(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    if (IsBinary(text, length)) {
        lua_pushnil(L);
        lua_pushstring(L, kBinaryChunkMessage);
        return 2;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    return PassLuaCallOn(L);
}

// The reader load calls: it asks the script's function (upvalue 1) for the next piece and
// refuses a stream whose first byte marks a binary chunk. Upvalue 2 tells whether a byte was
// seen already.
int ReadPieceTextOnly(lua_State* L)
{
    // A reader that is a library function (collectgarbage, say) runs no instruction that the
    // guard's hook could count, however many pieces it gives.
    if (IsLuaStopDue()) {
        return RaiseLuaStop(L, 1);
    }
    lua_settop(L, 0);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    if (lua_type(L, 1) == LUA_TSTRING && !lua_toboolean(L, lua_upvalueindex(2))) {
        size_t length = 0;
        const char* piece = lua_tolstring(L, 1, &length);
        if (length > 0) {
            if (IsBinary(piece, length)) {
                lua_pushstring(L, kBinaryChunkMessage);
                return lua_error(L);
            }
            lua_pushboolean(L, 1);
            lua_replace(L, lua_upvalueindex(2));
        }
    }
    return 1;
}

// load(function [, chunkname]); the original is upvalue 1.
int LoadTextOnly(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_pushvalue(L, 1);
    lua_pushboolean(L, 0);
    lua_pushcclosure(L, ReadPieceTextOnly, 2);
    lua_replace(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    return PassLuaCallOn(L);
}

// Loads the file (standard input for a null name) as text, as luaL_loadfile does: a first line
// starting with "#" is skipped (its line break kept, so line numbers stay right). Pushes the
// chunk and returns 0, or pushes the message and returns Lua's error status.
int LoadFileText(lua_State* L, const char* fileName)
{
    if (fileName == nullptr) {
        lua_pushliteral(L, "=stdin");
    } else {
        lua_pushfstring(L, "@%s", fileName);
    }
    const int nameIndex = lua_gettop(L);
    FILE* file = fileName == nullptr ? stdin : std::fopen(fileName, "r");
    if (file == nullptr) {
        lua_pushfstring(L, "cannot open %s: %s", fileName, std::strerror(errno));
        lua_remove(L, nameIndex);
        return LUA_ERRFILE;
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    char block[4096];
    size_t read = 0;
    // A file without end (a device) is read until the ceiling or the guard stops it; the file
    // is closed before either raises.
    while ((read = std::fread(block, 1, sizeof(block), file)) > 0) {
        if (IsLuaStopDue() || !FitsUnderLuaMemoryCeiling(L, 2 * sizeof(block))) {
            if (file != stdin) {
                std::fclose(file);
            }
            if (IsLuaStopDue()) {
                return RaiseLuaStop(L, 1);
            }
            return luaL_error(L, "not enough memory");
        }
        luaL_addlstring(&buffer, block, read);
    }
    const bool failed = std::ferror(file) != 0;
    if (file != stdin) {
        std::fclose(file);
    }
    luaL_pushresult(&buffer);
    if (failed) {
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot read %s", lua_tostring(L, nameIndex) + 1);
        lua_remove(L, nameIndex);
        return LUA_ERRFILE;
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (length > 0 && text[0] == '#') {
        const char* lineEnd = static_cast<const char*>(std::memchr(text, '\n', length));
        const size_t skipped = lineEnd != nullptr ? static_cast<size_t>(lineEnd - text) : length;
        // What follows the line is checked; the line break stays in the chunk.
        if (IsBinary(text + skipped + (lineEnd != nullptr ? 1 : 0),
                     length - skipped - (lineEnd != nullptr ? 1 : 0))) {
            lua_pop(L, 1);
            lua_pushstring(L, kBinaryChunkMessage);
            lua_remove(L, nameIndex);
            return LUA_ERRSYNTAX;
        }
        if (lineEnd == nullptr) {
            text = "\n";
            length = 1;
        } else {
            text = lineEnd;
            length -= skipped;
        }
    } else if (IsBinary(text, length)) {
        lua_pop(L, 1);
        lua_pushstring(L, kBinaryChunkMessage);
        lua_remove(L, nameIndex);
        return LUA_ERRSYNTAX;
    }
    const int status = luaL_loadbuffer(L, text, length, lua_tostring(L, nameIndex));
    // The chunk (or message) replaces the source text and the name.
    lua_replace(L, nameIndex);
    lua_settop(L, nameIndex);
    return status;
}

// loadfile([filename])
int LoadFileTextOnly(lua_State* L)
{
    const char* fileName = luaL_optstring(L, 1, nullptr);
    if (LoadFileText(L, fileName) == 0) {
        return 1;
    }
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// dofile([filename])
int DoFileTextOnly(lua_State* L)
{
    const char* fileName = luaL_optstring(L, 1, nullptr);
    const int base = lua_gettop(L);
    if (LoadFileText(L, fileName) != 0) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

bool IsReadable(const char* fileName)
{
    FILE* file = std::fopen(fileName, "r");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

// require's searcher of Lua files along package.path; the package table is upvalue 1. Returns
// the module's chunk, or a text saying where it looked.
int SearchLuaModule(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (path == nullptr) {
        return luaL_error(L, "'package.path' must be a string");
    }
    luaL_gsub(L, name, ".", LUA_DIRSEP);
    const int nameIndex = lua_gettop(L);
    lua_pushliteral(L, "");
    const int notFound = lua_gettop(L);
    while (*path != '\0') {
        while (*path == *LUA_PATHSEP) {
            ++path;
        }
        if (*path == '\0') {
            break;
        }
        const char* end = std::strchr(path, *LUA_PATHSEP);
        if (end == nullptr) {
            end = path + std::strlen(path);
        }
        lua_pushlstring(L, path, static_cast<size_t>(end - path));
        path = end;
        const char* fileName =
            luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, lua_tostring(L, nameIndex));
        lua_remove(L, -2);
        if (IsReadable(fileName)) {
            if (LoadFileText(L, fileName) != 0) {
                return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s",
                                  lua_tostring(L, 1), fileName, lua_tostring(L, -1));
            }
            return 1;
        }
        lua_pushfstring(L, "\n\tno file '%s'", fileName);
        lua_remove(L, -2);
        // What was not found so far and this file, as one text in its place.
        lua_concat(L, 2);
    }
    lua_settop(L, notFound);
    return 1;
}

// Replaces the global function name by the function, with the original as its upvalue.
void WrapGlobal(lua_State* L, const char* name, lua_CFunction function)
{
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    lua_pushcclosure(L, function, 1);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

} // namespace

void InstallTextOnlyLoaders(lua_State* L)
{
    WrapGlobal(L, "loadstring", LoadStringTextOnly);
    WrapGlobal(L, "load", LoadTextOnly);
    lua_pushcfunction(L, LoadFileTextOnly);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadfile");
    lua_pushcfunction(L, DoFileTextOnly);
    lua_setfield(L, LUA_GLOBALSINDEX, "dofile");
    // The second searcher of package.loaders is the one for Lua files.
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_getfield(L, -1, "loaders");
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, SearchLuaModule, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

#include "script/LuaPrint.h"

#include <cstdio>
#include <wx/log.h>

#include "script/LuaText.h"

wxString g_printLine;

namespace {

TLuaPrintWrite g_write = nullptr;
TLuaPrintEndLine g_endLine = nullptr;

// Hands the texts at first ... last of the stack on; called once no Lua error can follow.
void WriteTexts(lua_State* L, int first, int last)
{
    for (int index = first; index <= last; ++index) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        if (g_write != nullptr) {
            if (index > first) {
                g_write("\t", 1);
            }
            g_write(text, length);
        } else {
            if (index > first) {
                std::fputc('\t', stdout);
            }
            std::fwrite(text, 1, length, stdout);
        }
    }
    if (g_write != nullptr) {
        if (g_endLine != nullptr) {
            g_endLine();
        }
    } else {
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

} // namespace

void SetLuaPrintHooks(TLuaPrintWrite write, TLuaPrintEndLine endLine)
{
    g_write = write;
    g_endLine = endLine;
}

void LuaPrintWrite(const char* text, size_t length)
{
    g_printLine += LuaTextToString(text, length);
}

void LuaPrintEndLine()
{
    wxLogMessage("%s", g_printLine);
    g_printLine.clear();
}

int LuaPrint(lua_State* L)
{
    const int count = lua_gettop(L);
    luaL_checkstack(L, count + 3, "too many arguments to 'print'");
    lua_getglobal(L, "tostring");
    const int tostring = count + 1;
    for (int index = 1; index <= count; ++index) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, index);
        lua_call(L, 1, 1);
        if (lua_tostring(L, -1) == nullptr) {
            return luaL_error(L, "'tostring' must return a string to 'print'");
        }
    }
    WriteTexts(L, tostring + 1, tostring + count);
    return 0;
}

#include "script/LuaPrint.h"

#include <cstdio>
#include <wx/log.h>

#include "script/LuaText.h"

wxString g_printLine;

namespace {

TLuaPrintWrite g_write = nullptr;
TLuaPrintEndLine g_endLine = nullptr;

void WritePrintedPiece(const char* text, size_t length)
{
    if (g_write != nullptr) {
        g_write(text, length);
    } else {
        std::fwrite(text, 1, length, stdout);
    }
}

// Hands the texts at 1 ... count of the stack on, the last one's first lastLength bytes only, and
// the note of the bytes left out; called once no Lua error can follow.
void WritePrintedLine(lua_State* L, int count, size_t lastLength, size_t omitted)
{
    for (int index = 1; index <= count; ++index) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        if (index > 1) {
            WritePrintedPiece("\t", 1);
        }
        WritePrintedPiece(text, index == count ? lastLength : length);
    }
    if (omitted > 0) {
        char note[80];
        const int noteLength =
            std::snprintf(note, sizeof(note), "\xE2\x80\xA6 (%zu more %s not shown)", omitted,
                          omitted == 1 ? "byte" : "bytes");
        WritePrintedPiece(note, static_cast<size_t>(noteLength));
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
    luaL_checkstack(L, 3, "too many arguments to 'print'");
    lua_getglobal(L, "tostring");
    const int tostring = count + 1;
    // Each argument's place takes its text while the line has room; a text that does not fit
    // whole is the last one kept, and the ones after it are only counted.
    size_t room = kPrintedLineBytes;
    size_t omitted = 0;
    int kept = 0;
    size_t lastLength = 0;
    for (int index = 1; index <= count; ++index) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, index);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        if (text == nullptr) {
            return luaL_error(L, "'tostring' must return a string to 'print'");
        }
        const size_t tab = index > 1 ? 1 : 0;
        if (omitted > 0 || room < tab) {
            omitted += tab + length;
            lua_pop(L, 1);
            continue;
        }
        room -= tab;
        lastLength = LuaTextHeadLength(text, length, room);
        omitted += length - lastLength;
        room -= lastLength;
        lua_replace(L, index);
        kept = index;
    }
    WritePrintedLine(L, kept, lastLength, omitted);
    return 0;
}

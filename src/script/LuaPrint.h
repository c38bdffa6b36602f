// The scripts' print: each argument goes through the global tostring, and only once all of them
// are texts are they handed to the write hook, with a tab before every one but the first, and
// the end-of-line hook is called once. A line reaches the hook with its first
// kPrintedLineBytes bytes at most, cut before a UTF-8 character that would not fit whole, and
// then a note of how many bytes were left out: the hooks convert and keep what they are given,
// outside the scripts' memory ceiling, so a script that prints a string of hundreds of megabytes
// would otherwise take gigabytes. Each text beyond what is kept is dropped as soon as tostring has
// given it. Without hooks the line goes to standard output. The player's hooks collect the line
// in g_printLine and write it to the log as one message. Main thread only.
#pragma once

#include <cstddef>
#include <lua.hpp>
#include <wx/string.h>

// The most bytes of one printed line, tabs included, that reach the write hook before the note.
inline constexpr size_t kPrintedLineBytes = 64 * 1024;

using TLuaPrintWrite = void (*)(const char* text, size_t length);
using TLuaPrintEndLine = void (*)();

// The line print is assembling.
extern wxString g_printLine;

// Null hooks send the output to standard output.
void SetLuaPrintHooks(TLuaPrintWrite write, TLuaPrintEndLine endLine);
// Appends the UTF-8 text to g_printLine.
void LuaPrintWrite(const char* text, size_t length);
// Writes g_printLine to the log as one message, exactly as it stands, and empties it.
void LuaPrintEndLine();

// The Lua function "print".
int LuaPrint(lua_State* L);

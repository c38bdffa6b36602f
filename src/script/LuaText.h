// Conversions at the Lua boundary: texts cross as UTF-8 both ways (bytes that are not UTF-8 are
// read as Latin-1, so a text never comes back empty), paths from Lua take "\" as "/", numbers
// become 32-bit integers rounded or truncated, and numbers are written as Lua writes them. Pure
// functions on plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <wx/filename.h>
#include <wx/string.h>

// The bytes read as UTF-8, or as Latin-1 when they are not UTF-8.
wxString LuaTextToString(const char* text, size_t length);
// The length of the text's head that fits into the room: cut before a UTF-8 character that would
// not fit whole, so that the head still reads as UTF-8; a text that is not UTF-8 (read as
// Latin-1) is cut at the room itself. The whole length when it fits.
size_t LuaTextHeadLength(const char* text, size_t length, size_t room);

// The UTF-8 bytes of the text.
std::string StringToLuaText(const wxString& text);

// A path text from Lua, where "\" separates directories as "/" does.
wxFileName LuaTextToPath(const wxString& text);
// A path as scripts see it: its full text with "/" as the separator.
wxString PathToLuaText(const wxFileName& path);

// The nearest integer (halves to even), clamped to the 32-bit range; NaN gives 0.
int32_t LuaNumberToIntRounded(double value);
// The integer part (toward zero), clamped to the 32-bit range; NaN gives 0.
int32_t LuaNumberToIntTruncated(double value);

// The number as Lua's own conversion writes it ("%.14g" in the C locale).
std::string FormatLuaNumber(double value);

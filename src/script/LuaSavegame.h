// The game's own Lua globals in savegames. SaveLuaGlobals stores every global that is not a
// built-in one, with a boolean, number, string or table value, as records of the ScriptVariables
// table: one record per key and value, the pairs of a table as the record's children (field 698),
// tables nested up to nine deep (a tenth level is kept without its contents, with a warning), and
// tables with a "_temporary_" field left out. RestoreLuaGlobals recreates the globals from the
// records marked global; savegames are untrusted, so it skips built-in names, contents below nine
// levels and records listed again (repeated, shared or cyclic entries: each record is read once,
// with one warning for the file), and it never runs script code but a metatable's assignment hook
// on the globals. Main thread only.
#pragma once

#include <cstdint>

class TOrvane;

// Tables nested deeper than this are stored without their contents.
inline constexpr int kMaxSavedLuaLevels = 9;

void SaveLuaGlobals(TOrvane& project);
void RestoreLuaGlobals(TOrvane& project);

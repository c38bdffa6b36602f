// The field ids of scripts and of the Lua variables that savegames keep. Every field id that
// code names has its one constant in the header of its table's family (data/Fields*.h);
// FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Scripts (table 30).
inline constexpr int32_t kScriptCode = 652;
inline constexpr int32_t kScriptType = 653;

// The script type of field 653 that marks a definition script.
inline constexpr int32_t kScriptTypeDefinition = 1;

// ScriptVariables (table 34), the Lua variables a savegame keeps.
inline constexpr int32_t kScriptVariableKeyType = 694;
inline constexpr int32_t kScriptVariableValueType = 695;
inline constexpr int32_t kScriptVariableText = 696;
inline constexpr int32_t kScriptVariableIsGlobal = 697;
inline constexpr int32_t kScriptVariableEntries = 698;

// Savegame records of the game's Lua globals made from bytes, as a damaged or crafted savegame
// holds them: records with any key and value type, text and name, as globals or as entries of
// earlier records, with links that make cycles, runs of nested tables and entries of other
// tables. They are restored into the Lua state, which must keep its stack; the restored globals
// are then saved again and removed, so every input starts from the built-in globals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzFieldReader.h"
#include "LuaFuzzValues.h"
#include "data/FieldsScripts.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/LuaSavegame.h"

namespace {

const char* const kTexts[] = {"", "true", "false", "2.5", "-0", "1e308", "inf", "nan", "x", "0x10"};

// Removes every global that is not a built-in one.
void RemoveGameGlobals(lua_State* L)
{
    std::vector<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TSTRING) {
            size_t length = 0;
            const char* name = lua_tolstring(L, -1, &length);
            if (!IsBuiltinGlobalName(wxString::FromUTF8(name, length))) {
                names.emplace_back(name, length);
            }
        }
    }
    for (const std::string& name : names) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_fuzz::StartScripting();
    // The records' project lives until the process ends, as the state does.
    static TOrvaneGame& s_project = *lua_fuzz::MakeLastingProject(false);
    lua_settop(L, 0);
    TFuzzFieldReader input(data, size);
    std::vector<TOrvaneObject> records;
    for (int count = input.Byte() % 32; count > 0; --count) {
        const uint8_t kind = input.Byte();
        TOrvaneObject parent;
        if (!records.empty() && (kind & 1) != 0) {
            parent = records[input.Byte() % records.size()];
        }
        if ((kind & 6) == 6 && !records.empty()) {
            // A link from one record to another: cycles and shared entries.
            records[input.Byte() % records.size()].SetLink(
                kScriptVariableEntries, records[input.Byte() % records.size()], false);
            continue;
        }
        // A run of nested tables.
        const int depth = (kind & 8) != 0 ? input.Byte() : 1;
        for (int level = 0; level < depth; ++level) {
            TOrvaneObject record;
            if (parent.IsNull()) {
                s_project.CreateSaveGameObject(record, eScriptVariables, TOrvaneObject());
            } else {
                s_project.CreateObject(record, eScriptVariables, parent, kScriptVariableEntries);
            }
            const uint8_t textKind = input.Byte();
            const wxString text =
                textKind < 128 ? input.Text() : wxString(kTexts[textKind % std::size(kTexts)]);
            record.SetName(
                input.Byte() & 1
                    ? input.Text()
                    : wxString(lua_fuzz::kKeys[input.Byte() % std::size(lua_fuzz::kKeys)]));
            record.SetInt(kScriptVariableKeyType, input.Byte() % 7, kWriteSilently);
            record.SetInt(kScriptVariableValueType,
                          level + 1 < depth ? LUA_TTABLE : input.Byte() % 7, kWriteSilently);
            record.SetString(kScriptVariableText, text, kWriteSilently);
            record.SetBool(kScriptVariableIsGlobal, parent.IsNull() || (input.Byte() & 1) != 0,
                           kWriteSilently);
            records.push_back(record);
            parent = record;
        }
    }
    RestoreLuaGlobals(s_project);
    if (lua_gettop(L) != 0) {
        std::abort();
    }
    s_project.ClearSavegameOnlyTable(eScriptVariables);
    SaveLuaGlobals(s_project);
    if (lua_gettop(L) != 0) {
        std::abort();
    }
    s_project.ClearSavegameOnlyTable(eScriptVariables);
    RemoveGameGlobals(L);
    lua_fuzz::CollectGarbage(L);
    return 0;
}

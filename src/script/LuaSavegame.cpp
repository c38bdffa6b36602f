#include "script/LuaSavegame.h"

#include <cmath>
#include <lua.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <wx/log.h>

#include "data/FieldsScripts.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/LuaCall.h"
#include "script/LuaHost.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"

namespace {

// Number keys beyond this magnitude have no 64-bit integer part.
constexpr double kLargestSavedKey = 9.2e18;

// Looks "_temporary_" up in the table passed as the argument, metatable included.
class TTemporaryFieldBody final : public TLuaBody
{
public:
    int Run(lua_State* L) override
    {
        lua_getfield(L, 1, "_temporary_");
        lua_pushboolean(L, !lua_isnil(L, -1));
        return 1;
    }
};

class TGlobalsSaver
{
public:
    TGlobalsSaver(lua_State* L, TOrvane& project) : m_lua(L), m_project(project) {}

    // Stores the pairs of the table at the (absolute) index; level 0 is the globals table.
    void SaveTable(int table, const TOrvaneObject* parent, int level, const wxString& global)
    {
        lua_State* L = m_lua;
        if (!lua_checkstack(L, 4)) {
            wxLogWarning("The lua table '%s' was not saved completely: the Lua stack is full.",
                         global);
            return;
        }
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            SavePair(parent, level, global);
            lua_pop(L, 1);
        }
    }

private:
    // The pair is at the top: key at -2, value at -1.
    void SavePair(const TOrvaneObject* parent, int level, const wxString& global)
    {
        lua_State* L = m_lua;
        const bool topLevel = level == 0;
        wxString key;
        const int keyType = lua_type(L, -2);
        if (keyType == LUA_TSTRING) {
            size_t length = 0;
            const char* text = lua_tolstring(L, -2, &length);
            if (topLevel && IsBuiltinGlobalText(std::string_view(text, length))) {
                return;
            }
            key = LuaTextToString(text, length);
        } else if (keyType == LUA_TNUMBER) {
            const double number = lua_tonumber(L, -2);
            if (!std::isfinite(number) || std::fabs(number) >= kLargestSavedKey) {
                return;
            }
            const std::string text = std::to_string(static_cast<long long>(std::trunc(number)));
            if (topLevel && IsBuiltinGlobalText(text)) {
                return;
            }
            key = wxString::FromUTF8(text);
        } else {
            return;
        }
        const int valueType = lua_type(L, -1);
        if (valueType != LUA_TBOOLEAN && valueType != LUA_TNUMBER && valueType != LUA_TSTRING &&
            valueType != LUA_TTABLE) {
            return;
        }
        const wxString& outermost = topLevel ? key : global;
        if (valueType == LUA_TTABLE && IsTemporary(outermost)) {
            return;
        }
        TOrvaneObject record;
        if (topLevel) {
            m_project.CreateSaveGameObject(record, eScriptVariables, TOrvaneObject());
        } else {
            m_project.CreateObject(record, eScriptVariables, *parent, kScriptVariableEntries);
        }
        if (record.IsNull()) {
            wxLogWarning("The lua variable '%s' was not saved: no record could be made for it.",
                         key);
            return;
        }
        record.SetName(key);
        record.SetInt(kScriptVariableKeyType, keyType, kWriteSilently);
        record.SetInt(kScriptVariableValueType, valueType, kWriteSilently);
        record.SetBool(kScriptVariableIsGlobal, topLevel, kWriteSilently);
        switch (valueType) {
        case LUA_TBOOLEAN:
            record.SetString(kScriptVariableText, lua_toboolean(L, -1) ? "true" : "false",
                             kWriteSilently);
            break;
        case LUA_TNUMBER:
        case LUA_TSTRING:
            record.SetString(kScriptVariableText, ReadLuaText(L, -1), kWriteSilently);
            break;
        default:
            if (level + 1 <= kMaxSavedLuaLevels) {
                SaveTable(lua_gettop(L), &record, level + 1, outermost);
            } else {
                wxLogWarning("The whole lua table '%s' was not saved because there are more "
                             "than 10 nested levels. Either fix possible cyclic reference or use "
                             "'_temporary_' field to avoid table being stored in savegames.",
                             outermost);
            }
            break;
        }
    }

    // Whether the table at the top has a non-nil "_temporary_". A table without a metatable is
    // read raw; otherwise the lookup may run script code and goes through a protected call.
    bool IsTemporary(const wxString& global)
    {
        lua_State* L = m_lua;
        if (!lua_getmetatable(L, -1)) {
            lua_pushliteral(L, "_temporary_");
            lua_rawget(L, -2);
            const bool temporary = !lua_isnil(L, -1);
            lua_pop(L, 1);
            return temporary;
        }
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        TTemporaryFieldBody body;
        const wxScopedCharBuffer globalName = global.utf8_str();
        const TLuaEntryLabel label("the lookup of '_temporary_' in the saved global ",
                                   globalName.data());
        wxString message;
        if (RunLuaProtected(L, label, body, 1, message, 1) != 0) {
            wxLogWarning("Could not look up '_temporary_' in the lua table '%s': %s", global,
                         message);
            return false;
        }
        const bool temporary = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return temporary;
    }

    lua_State* m_lua;
    TOrvane& m_project;
};

// A value read from the records, before it becomes a Lua value.
struct TSavedValue
{
    int keyType = LUA_TNIL;
    double numberKey = 0.0;
    std::string key;
    int valueType = LUA_TNIL;
    double number = 0.0;
    bool boolean = false;
    std::string text;
    std::vector<TSavedValue> entries;
};

// Reads each record once per restore. A saved game lists every entry once, in the one table that
// holds it; a crafted one may list an entry again in the same table, in other tables or in
// itself, and reading it once per listing would take time and memory exponential in the depth.
// So an entry comes back only where it is first listed, and a global only as a global.
class TGlobalsReader
{
public:
    explicit TGlobalsReader(const TObjectVector& records)
    {
        for (const TOrvaneObject* record : records) {
            if (record->GetBool(kScriptVariableIsGlobal)) {
                m_read.insert(record->GetObjectLink().objectId);
            }
        }
    }

    // Reads the record's value; false when the record is to be skipped. The record's table lies
    // at the level; only tables up to the deepest saved level get their entries.
    bool ReadValue(const TOrvaneObject& record, int level, TSavedValue& value)
    {
        const wxString& text = record.GetString(kScriptVariableText);
        value.valueType = record.GetInt(kScriptVariableValueType);
        switch (value.valueType) {
        case LUA_TNUMBER:
            return text.ToCDouble(&value.number);
        case LUA_TSTRING:
            value.text = StringToLuaText(text);
            return true;
        case LUA_TBOOLEAN:
            value.boolean = text == "true";
            return true;
        case LUA_TTABLE:
            if (level <= kMaxSavedLuaLevels) {
                ReadEntries(record, level, value);
            }
            return true;
        default:
            return false;
        }
    }

    // Whether some entry was listed again and skipped there.
    bool SkippedRepeats() const { return m_skippedRepeats; }

private:
    void ReadEntries(const TOrvaneObject& record, int level, TSavedValue& value)
    {
        TObjectVector children;
        record.GetLinkList(kScriptVariableEntries, 0, children);
        for (const TOrvaneObject* child : children) {
            const TObjectLink& link = child->GetObjectLink();
            // Only a damaged savegame links records of other tables.
            if (link.tableId != eScriptVariables) {
                continue;
            }
            if (!m_read.insert(link.objectId).second) {
                m_skippedRepeats = true;
                continue;
            }
            TSavedValue entry;
            if (!ReadKey(*child, entry) || !ReadValue(*child, level + 1, entry)) {
                continue;
            }
            value.entries.push_back(std::move(entry));
        }
        OwnedPointerVectorClear(children);
    }

    static bool ReadKey(const TOrvaneObject& record, TSavedValue& value)
    {
        value.keyType = record.GetInt(kScriptVariableKeyType);
        switch (value.keyType) {
        case LUA_TNUMBER:
            // A NaN cannot be a key.
            return record.GetName().ToCDouble(&value.numberKey) && !std::isnan(value.numberKey);
        case LUA_TSTRING:
            value.key = StringToLuaText(record.GetName());
            return true;
        default:
            return false;
        }
    }

    // The object ids of the records read so far, and of every global from the start.
    std::unordered_set<int32_t> m_read;
    bool m_skippedRepeats = false;
};

bool HasMetatable(lua_State* L, int index)
{
    if (!lua_getmetatable(L, index)) {
        return false;
    }
    lua_pop(L, 1);
    return true;
}

// Pushes a value read from the records; runs inside the protected call, except for numbers and
// booleans.
void PushSavedValue(lua_State* L, const TSavedValue& value)
{
    luaL_checkstack(L, 3, "savegame value too deep");
    switch (value.valueType) {
    case LUA_TNUMBER:
        lua_pushnumber(L, value.number);
        break;
    case LUA_TSTRING:
        lua_pushlstring(L, value.text.data(), value.text.size());
        break;
    case LUA_TBOOLEAN:
        lua_pushboolean(L, value.boolean ? 1 : 0);
        break;
    default:
        lua_createtable(L, 0, static_cast<int>(value.entries.size()));
        for (const TSavedValue& entry : value.entries) {
            if (entry.keyType == LUA_TNUMBER) {
                lua_pushnumber(L, entry.numberKey);
            } else {
                lua_pushlstring(L, entry.key.data(), entry.key.size());
            }
            PushSavedValue(L, entry);
            lua_rawset(L, -3);
        }
        break;
    }
}

// Sets one global to a value read from the records. The assignment honours a metatable on the
// globals, which may run script code and refuse it.
class TRestoreGlobalBody final : public TLuaBody
{
public:
    TRestoreGlobalBody(const std::string& name, const TSavedValue& value)
        : m_name(name), m_value(value)
    {}

    int Run(lua_State* L) override
    {
        PushSavedValue(L, m_value);
        lua_setfield(L, LUA_GLOBALSINDEX, m_name.c_str());
        return 0;
    }

private:
    const std::string& m_name;
    const TSavedValue& m_value;
};

} // namespace

void SaveLuaGlobals(TOrvane& project)
{
    lua_State* L = g_luaState;
    if (L == nullptr || !lua_checkstack(L, 1)) {
        return;
    }
    const int top = lua_gettop(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    TGlobalsSaver(L, project).SaveTable(lua_gettop(L), nullptr, 0, wxString());
    lua_settop(L, top);
}

void RestoreLuaGlobals(TOrvane& project)
{
    lua_State* L = g_luaState;
    if (L == nullptr) {
        return;
    }
    TObjectVector records;
    project.GetTableObjects(eScriptVariables, records, false);
    TGlobalsReader reader(records);
    for (const TOrvaneObject* record : records) {
        if (!record->GetBool(kScriptVariableIsGlobal)) {
            continue;
        }
        const std::string name = StringToLuaText(record->GetName());
        TSavedValue value;
        if (IsBuiltinGlobalText(name) || !reader.ReadValue(*record, 1, value)) {
            continue;
        }
        // A number or a boolean is set without allocating, and without a metatable on the
        // globals no script code runs: that needs no protected call.
        if ((value.valueType == LUA_TNUMBER || value.valueType == LUA_TBOOLEAN) &&
            !HasMetatable(L, LUA_GLOBALSINDEX) && lua_checkstack(L, 1)) {
            PushSavedValue(L, value);
            lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
            continue;
        }
        TRestoreGlobalBody body(name, value);
        const TLuaEntryLabel label("the restoring of the saved global ", name.c_str());
        wxString message;
        if (RunLuaProtected(L, label, body, 0, message) != 0) {
            wxLogWarning("The lua variable '%s' could not be restored: %s", record->GetName(),
                         message);
        }
    }
    OwnedPointerVectorClear(records);
    if (reader.SkippedRepeats()) {
        wxLogWarning("The savegame lists some Lua table entries more than once; each was "
                     "restored only where it is first listed.");
    }
}

#include "script/ObjectFunctions.h"

#include <cstdint>
#include <string>

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/ValueTypes.h"
#include "script/LuaCall.h"
#include "script/LuaHost.h"
#include "script/LuaText.h"
#include "script/LuaValues.h"
#include "script/ObjectPath.h"
#include "script/ObjectUserdata.h"

namespace {

// Handles a data-model list operation fills, deleted with the holder.
struct TOwnedHandles
{
    TOwnedHandles() = default;
    TOwnedHandles(const TOwnedHandles&) = delete;
    TOwnedHandles& operator=(const TOwnedHandles&) = delete;
    ~TOwnedHandles() { OwnedPointerVectorClear(handles); }
    TObjectVector handles;
};

const TOrvaneObject& NullHandle()
{
    static const TOrvaneObject handle;
    return handle;
}

// The handle of the userdata at index 1; raises Lua's argument error for any other value, so it
// is called first, before any C++ object exists in the caller's frame. A userdata whose handle
// was collected by a direct __gc call behaves as a null handle.
const TOrvaneObject& SelfHandle(lua_State* L)
{
    TOrvaneObject* const* slot = CheckObjectUserdata(L, 1);
    return *slot != nullptr ? **slot : NullHandle();
}

// The field id of argument 2 when it is a number (numeric strings do not count).
bool ReadFieldId(lua_State* L, int32_t& fieldId)
{
    if (lua_type(L, 2) != LUA_TNUMBER) {
        return false;
    }
    fieldId = LuaNumberToIntRounded(lua_tonumber(L, 2));
    return true;
}

// A getter: nothing for a field id that is not a number, else the one value push leaves.
template <typename TPush> int Getter(lua_State* L, TPush push)
{
    const TOrvaneObject& self = SelfHandle(L);
    int32_t fieldId = 0;
    if (!ReadFieldId(L, fieldId)) {
        return 0;
    }
    push(self, fieldId);
    return 1;
}

int IsEmpty(lua_State* L)
{
    lua_pushboolean(L, SelfHandle(L).IsNull());
    return 1;
}

int IsAnyObject(lua_State* L)
{
    lua_pushboolean(L, SelfHandle(L).IsAny());
    return 1;
}

int GetId(lua_State* L)
{
    const TObjectLink link = SelfHandle(L).GetObjectLink();
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, link.tableId);
    lua_setfield(L, -2, "tableId");
    lua_pushinteger(L, link.objectId);
    lua_setfield(L, -2, "id");
    return 1;
}

int GetParent(lua_State* L)
{
    const TOrvaneObject& self = SelfHandle(L);
    {
        const TOrvaneObject parent = self.GetParent();
        PushObjectUserdata(L, parent);
    }
    return 1;
}

int GetObject(lua_State* L)
{
    const TOrvaneObject& self = SelfHandle(L);
    if (lua_type(L, 2) != LUA_TSTRING) {
        return 0;
    }
    {
        // A failed step leaves the handle where the walk stopped, which is what scripts get.
        TOrvaneObject handle(self);
        ParsePathFields(ReadLuaText(L, 2), handle, true);
        PushObjectUserdata(L, handle);
    }
    return 1;
}

int GetName(lua_State* L)
{
    PushLuaString(L, SelfHandle(L).GetName());
    return 1;
}

int SetName(lua_State* L)
{
    const TOrvaneObject& self = SelfHandle(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        // The handle in the userdata is not changed; the record it refers to is renamed.
        TOrvaneObject record(self);
        record.SetName(ReadLuaText(L, 2));
    }
    return 0;
}

// Whether the link list holds plain links to exactly these records, in this order.
bool SameLinks(const TOrvaneObject& record, int32_t fieldId, const TObjectVector& records)
{
    if (record.IsNull() || record.GetFieldType(fieldId) != eValueLinkList ||
        record.GetListSize(fieldId) != static_cast<int32_t>(records.size())) {
        return false;
    }
    TOwnedHandles current;
    record.GetLinkList(fieldId, 0, current.handles);
    if (current.handles.size() != records.size()) {
        return false;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (!current.handles[i]->Equals(*records[i])) {
            return false;
        }
    }
    return true;
}

// How a setValue ended.
enum TWriteOutcome
{
    eWritten,
    eWriteFailed,
    eReaderRaise
};

// Writes the value at stack index 3 into the field, as the Lua and field types decide, with
// write mode 1. A Lua value that carries nothing (nil, a function, a light userdata, a thread)
// is written nowhere and counts as written.
TWriteOutcome WriteValue(lua_State* L, TOrvaneObject& record, int32_t fieldId, TLuaRaise& raise)
{
    const int32_t fieldType = record.GetFieldType(fieldId);
    switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
        return record.SetBool(fieldId, lua_toboolean(L, 3) != 0, kWriteIfChanged) ? eWritten
                                                                                  : eWriteFailed;
    case LUA_TNUMBER: {
        const double number = lua_tonumber(L, 3);
        bool written = false;
        if (fieldType == eValueInt) {
            written = record.SetInt(fieldId, LuaNumberToIntRounded(number), kWriteIfChanged);
        } else if (fieldType == eValueFloat) {
            written = record.SetFloat(fieldId, static_cast<float>(number), kWriteIfChanged);
        } else if (fieldType == eValueBool) {
            // Every number counts as true, 0 too.
            written = record.SetBool(fieldId, true, kWriteIfChanged);
        }
        return written ? eWritten : eWriteFailed;
    }
    case LUA_TSTRING: {
        const wxString text = ReadLuaText(L, 3);
        bool written = false;
        if (fieldType == eValueString) {
            written = record.SetString(fieldId, text, kWriteIfChanged);
        } else if (fieldType == eValuePath) {
            written = record.SetPath(fieldId, LuaTextToPath(text), kWriteIfChanged);
        } else if (fieldType == eValueLink) {
            TOrvaneObject linked;
            written = FindObjectByPathOrTuple(text, linked, true) &&
                      record.SetLink(fieldId, linked, true);
        }
        return written ? eWritten : eWriteFailed;
    }
    case LUA_TTABLE: {
        bool written = false;
        switch (fieldType) {
        case eValuePoint: {
            TPoint point;
            ReadLuaPoint(L, point, 3);
            written = record.SetPoint(fieldId, point, kWriteIfChanged);
            break;
        }
        case eValueRect: {
            TRect rect;
            ReadLuaRect(L, rect, 3);
            written = record.SetRect(fieldId, rect, kWriteIfChanged);
            break;
        }
        case eValueSprite: {
            TSprite sprite;
            ReadLuaSprite(L, sprite, 3);
            written = record.SetSprite(fieldId, sprite, kWriteIfChanged);
            break;
        }
        case eValuePointList: {
            TPointList list;
            ReadLuaPointList(L, list, 3, &raise);
            if (raise.kind != TLuaRaise::eNone) {
                return eReaderRaise;
            }
            written = record.SetPointList(fieldId, list, kWriteIfChanged);
            break;
        }
        case eValueRectList: {
            TRectList list;
            ReadLuaRectList(L, list, 3, &raise);
            if (raise.kind != TLuaRaise::eNone) {
                return eReaderRaise;
            }
            written = record.SetRectList(fieldId, list, kWriteIfChanged);
            break;
        }
        case eValueSpriteList: {
            TSpriteList list;
            ReadLuaSpriteList(L, list, 3);
            written = record.SetSpriteList(fieldId, list, kWriteIfChanged);
            break;
        }
        case eValueLinkList: {
            TOwnedHandles records;
            if (!ReadLuaObjectList(L, records.handles, 3, &raise)) {
                return raise.kind != TLuaRaise::eNone ? eReaderRaise : eWriteFailed;
            }
            // As every write here, an unchanged list tells nobody.
            written = SameLinks(record, fieldId, records.handles) ||
                      record.SetLinkList(fieldId, records.handles, true);
            break;
        }
        default:
            break;
        }
        return written ? eWritten : eWriteFailed;
    }
    case LUA_TUSERDATA: {
        TOrvaneObject linked;
        if (fieldType != eValueLink || !ToObjectUserdata(L, linked, 3)) {
            return eWriteFailed;
        }
        return record.SetLink(fieldId, linked, true) ? eWritten : eWriteFailed;
    }
    default:
        return eWritten;
    }
}

// Pushes "call to setValue on object NAME (eTABLE,ID) failed" with the ending given, prefixed
// with the calling line as luaL_error does.
void PushSetValueError(lua_State* L, const TOrvaneObject& record, const char* ending)
{
    const TObjectLink link = record.GetObjectLink();
    const TOrvane* project =
        record.GetProject() != nullptr ? record.GetProject() : GetScriptProject();
    const wxString tableName =
        project != nullptr ? project->GetTableEName(link.tableId, false) : wxString();
    const std::string text =
        StringToLuaText(wxString::Format("call to setValue on object %s (%s,%d) failed%s",
                                         record.GetName(), tableName, link.objectId, ending));
    luaL_where(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    lua_concat(L, 2);
}

int SetValue(lua_State* L)
{
    const TOrvaneObject& self = SelfHandle(L);
    TLuaRaise raise;
    bool fail = false;
    {
        TOrvaneObject record(self);
        if (lua_type(L, 2) != LUA_TNUMBER) {
            PushSetValueError(L, record, ", first argument is not a number.\n");
            fail = true;
        } else {
            const int32_t fieldId = LuaNumberToIntRounded(lua_tonumber(L, 2));
            const TWriteOutcome outcome = WriteValue(L, record, fieldId, raise);
            if (outcome == eWriteFailed) {
                PushSetValueError(L, record, "\n");
                fail = true;
            }
        }
    }
    // Every C++ object of the call is gone here.
    if (raise.kind != TLuaRaise::eNone) {
        return RaiseLuaError(L, raise);
    }
    if (fail) {
        return lua_error(L);
    }
    return 0;
}

int ClearLink(lua_State* L)
{
    const TOrvaneObject& self = SelfHandle(L);
    int32_t fieldId = 0;
    if (ReadFieldId(L, fieldId)) {
        TOrvaneObject record(self);
        record.ClearLink(fieldId, true);
    }
    return 0;
}

int GetInt(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        lua_pushinteger(L, self.GetInt(field));
    });
}

int GetFloat(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        lua_pushinteger(L, LuaNumberToIntTruncated(self.GetFloat(field)));
    });
}

int GetBool(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        lua_pushboolean(L, self.GetBool(field));
    });
}

int GetStr(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        PushLuaString(L, self.GetString(field));
    });
}

int GetPath(lua_State* L)
{
    return Getter(
        L, [L](const TOrvaneObject& self, int32_t field) { PushLuaPath(L, self.GetPath(field)); });
}

int GetSprite(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        PushLuaSprite(L, self.GetSprite(field));
    });
}

int GetRect(lua_State* L)
{
    return Getter(
        L, [L](const TOrvaneObject& self, int32_t field) { PushLuaRect(L, self.GetRect(field)); });
}

int GetPoint(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        PushLuaPoint(L, self.GetPoint(field));
    });
}

int GetLink(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        PushObjectUserdata(L, self.GetLink(field));
    });
}

int GetLinks(lua_State* L)
{
    return Getter(L, [L](const TOrvaneObject& self, int32_t field) {
        // The stored order, not the sort indices.
        TOwnedHandles records;
        self.GetLinkList(field, 0, records.handles);
        PushLuaObjectList(L, records.handles);
    });
}

// A list getter: the field's list read into a TList and pushed.
template <typename TList, typename TRead, typename TPush>
int ListGetter(lua_State* L, TRead read, TPush push)
{
    return Getter(L, [L, read, push](const TOrvaneObject& self, int32_t field) {
        TList list;
        (self.*read)(field, list);
        push(L, list);
    });
}

int GetPoints(lua_State* L)
{
    return ListGetter<TPointList>(L, &TOrvaneObject::GetPointList, PushLuaPointList);
}

int GetRects(lua_State* L)
{
    return ListGetter<TRectList>(L, &TOrvaneObject::GetRectList, PushLuaRectList);
}

int GetSprites(lua_State* L)
{
    return ListGetter<TSpriteList>(L, &TOrvaneObject::GetSpriteList, PushLuaSpriteList);
}

int GetPaths(lua_State* L)
{
    return ListGetter<TPathList>(L, &TOrvaneObject::GetPathList, PushLuaPathList);
}

int GetInts(lua_State* L)
{
    return ListGetter<TIntList>(L, &TOrvaneObject::GetIntList, PushLuaIntList);
}

int GetFloats(lua_State* L)
{
    return ListGetter<TFloatList>(L, &TOrvaneObject::GetFloatList, PushLuaFloatList);
}

// Setting a value may change the scene and run its actions: every function runs as the
// engine's work.
const luaL_Reg kObjectFunctions[] = {
    {"isEmpty", RunAsLuaEngineWork<IsEmpty>},     {"isAnyObject", RunAsLuaEngineWork<IsAnyObject>},
    {"getId", RunAsLuaEngineWork<GetId>},         {"getParent", RunAsLuaEngineWork<GetParent>},
    {"getObject", RunAsLuaEngineWork<GetObject>}, {"getName", RunAsLuaEngineWork<GetName>},
    {"setName", RunAsLuaEngineWork<SetName>},     {"setValue", RunAsLuaEngineWork<SetValue>},
    {"clearLink", RunAsLuaEngineWork<ClearLink>}, {"getInt", RunAsLuaEngineWork<GetInt>},
    {"getFloat", RunAsLuaEngineWork<GetFloat>},   {"getBool", RunAsLuaEngineWork<GetBool>},
    {"getStr", RunAsLuaEngineWork<GetStr>},       {"getPath", RunAsLuaEngineWork<GetPath>},
    {"getSprite", RunAsLuaEngineWork<GetSprite>}, {"getRect", RunAsLuaEngineWork<GetRect>},
    {"getPoint", RunAsLuaEngineWork<GetPoint>},   {"getLink", RunAsLuaEngineWork<GetLink>},
    {"getLinks", RunAsLuaEngineWork<GetLinks>},   {"getPoints", RunAsLuaEngineWork<GetPoints>},
    {"getRects", RunAsLuaEngineWork<GetRects>},   {"getSprites", RunAsLuaEngineWork<GetSprites>},
    {"getPaths", RunAsLuaEngineWork<GetPaths>},   {"getInts", RunAsLuaEngineWork<GetInts>},
    {"getFloats", RunAsLuaEngineWork<GetFloats>},
};

} // namespace

void SetObjectFunctions(lua_State* L)
{
    for (const luaL_Reg& function : kObjectFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
}

/*
 * Converts between Lua stack values and one typed C++ value, held as a type id next to a variant
 * payload. The setters change both together and the getters compare the id before touching the
 * payload, so the two must stay in step. Reading goes by the Lua value's own kind first and by the
 * wanted type second; tables take a second switch, after a classification by their fields when a
 * variant is wanted. What was read reaches the payload once the read has succeeded, and pushing
 * picks the Lua form from the stored id.
 */
#include "script/ArgValue.h"

#include "script/LuaText.h"
#include "script/LuaValues.h"
#include "script/ObjectPath.h"
#include "script/ObjectUserdata.h"

namespace {

// Indexed by the type id, so the order must follow TArgType: entry 9, "orvobject", is eArgObject.
// A new type needs its name at the same position.
const char* const kArgTypeNames[] = {
    "none",      "bool",     "int",        "float",      "point",         "rect",
    "string",    "path",     "sprite",     "orvobject",  "intlist",       "floatlist",
    "pointlist", "rectlist", "stringlist", "spritelist", "orvobjectlist", "variant",
};

const wxString kPathPrefix = "orvpath:";

// Whether t[key] is not nil, read raw.
bool HasRawField(lua_State* L, int table, const char* key)
{
    // Pushing the key moves the stack top, so a negative table index would then point at another
    // slot; callers pass absolute indexes. The raw read runs no __index metamethod, so looking at
    // a table executes no script code.
    lua_pushstring(L, key);
    lua_rawget(L, table);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
}

bool IsSpriteTable(lua_State* L, int table)
{
    lua_pushliteral(L, "path");
    lua_rawget(L, table);
    // lua_type tells a real string from a number, which lua_isstring would accept too: {path = 5}
    // is not a sprite.
    const bool sprite = lua_type(L, -1) == LUA_TSTRING;
    lua_pop(L, 1);
    return sprite;
}

// A table that passes here also passes IsPointTable, so callers must ask for the rectangle first.
bool IsRectTable(lua_State* L, int table)
{
    return HasRawField(L, table, "x") && HasRawField(L, table, "y") &&
           HasRawField(L, table, "width") && HasRawField(L, table, "height");
}

bool IsPointTable(lua_State* L, int table)
{
    return HasRawField(L, table, "x") && HasRawField(L, table, "y");
}

// The type of a list whose first element is the table at the index.
int32_t ClassifyFirstTable(lua_State* L, int table)
{
    // Same order as for a single table: {x=1, y=2, width=3, height=4} has to be met by the
    // rectangle test before the point test, or a list of rectangles would be read as points.
    if (IsSpriteTable(L, table)) {
        return eArgSpriteList;
    }
    if (IsRectTable(L, table)) {
        return eArgRectList;
    }
    if (IsPointTable(L, table)) {
        return eArgPointList;
    }
    // A nested list, such as {{1, 2}}, has none of the named fields and ends here.
    return eArgVariant;
}

} // namespace

const char* GetArgTypeName(int32_t type)
{
    // The bound comes from the table's size, so the check follows the table when names are added.
    if (type < 0 || type >= static_cast<int32_t>(std::size(kArgTypeNames))) {
        return "unknown";
    }
    return kArgTypeNames[type];
}

TArgValue::TArgValue() = default;

TArgValue::~TArgValue() = default;

void TArgValue::Clear()
{
    // Assigning monostate destroys the held alternative, including an object handle or object list
    // owned through its unique_ptr.
    m_payload = std::monostate();
    m_type = eArgNone;
}

void TArgValue::SetBool(bool value)
{
    // The alternative is named explicitly, here and in the other setters, because bool, int32_t
    // and double convert into each other and the payload must be exactly the one the getter asks
    // for.
    m_payload.emplace<bool>(value);
    m_type = eArgBool;
}

void TArgValue::SetInt(int32_t value)
{
    m_payload.emplace<int32_t>(value);
    m_type = eArgInt;
}

void TArgValue::SetFloat(double value)
{
    m_payload.emplace<double>(value);
    m_type = eArgFloat;
}

void TArgValue::SetPoint(const TPoint& value)
{
    m_payload.emplace<TPoint>(value);
    m_type = eArgPoint;
}

void TArgValue::SetRect(const TRect& value)
{
    m_payload.emplace<TRect>(value);
    m_type = eArgRect;
}

void TArgValue::SetString(const wxString& value)
{
    // Texts and paths use the same wxString alternative; only m_type separates them, so GetPath on
    // a value set here returns the empty default.
    m_payload.emplace<wxString>(value);
    m_type = eArgString;
}

void TArgValue::SetPath(const wxString& value)
{
    // Only one prefix is cut: "orvpath:img/a.png" is stored as "img/a.png", while
    // "orvpath:orvpath:a" keeps its second prefix.
    m_payload.emplace<wxString>(value.StartsWith(kPathPrefix) ? value.Mid(kPathPrefix.length())
                                                              : value);
    m_type = eArgPath;
}

void TArgValue::SetSprite(const TSprite& value)
{
    m_payload.emplace<TSprite>(value);
    m_type = eArgSprite;
}

void TArgValue::SetObject(const TOrvaneObject& value)
{
    // The copy is made before emplace destroys the old payload, so the argument may be a reference
    // to the handle this value already holds.
    m_payload.emplace<std::unique_ptr<TOrvaneObject>>(std::make_unique<TOrvaneObject>(value));
    m_type = eArgObject;
}

// The id and TList must belong together: with equal ids std::get expects that very list and throws
// on another. Setting the same type again assigns into the existing container, which can reuse its
// storage; a change of type replaces the payload.
template <typename TList> void TArgValue::SetList(int32_t type, const TList& value)
{
    if (m_type == type) {
        std::get<TList>(m_payload) = value;
        return;
    }
    m_payload.emplace<TList>(value);
    m_type = type;
}

void TArgValue::SetIntList(const TIntList& value)
{
    SetList(eArgIntList, value);
}

void TArgValue::SetFloatList(const TFloatList& value)
{
    SetList(eArgFloatList, value);
}

void TArgValue::SetPointList(const TPointList& value)
{
    SetList(eArgPointList, value);
}

void TArgValue::SetRectList(const TRectList& value)
{
    SetList(eArgRectList, value);
}

void TArgValue::SetStringList(const TStringList& value)
{
    SetList(eArgStringList, value);
}

void TArgValue::SetSpriteList(const TSpriteList& value)
{
    SetList(eArgSpriteList, value);
}

void TArgValue::SetObjectList(const TObjectVector& value)
{
    // The payload object is created once and kept while the type stays the same; only its handles
    // are replaced. Its destructor clears the handles, so they go with the payload when another
    // type is set.
    if (m_type != eArgObjectList) {
        m_payload.emplace<std::unique_ptr<TObjectListPayload>>(
            std::make_unique<TObjectListPayload>());
        m_type = eArgObjectList;
    }
    ObjectVectorAssign(std::get<std::unique_ptr<TObjectListPayload>>(m_payload)->handles, value);
}

bool TArgValue::GetBool() const
{
    const bool* value = Payload<bool>(eArgBool);
    return value != nullptr && *value;
}

int32_t TArgValue::GetInt() const
{
    const int32_t* value = Payload<int32_t>(eArgInt);
    return value != nullptr ? *value : 0;
}

double TArgValue::GetFloat() const
{
    const double* value = Payload<double>(eArgFloat);
    return value != nullptr ? *value : 0.0;
}

TPoint TArgValue::GetPoint() const
{
    const TPoint* value = Payload<TPoint>(eArgPoint);
    // A stored point can also be (-1, -1), so a caller who must tell it from the default has to
    // check GetType.
    return value != nullptr ? *value : TPoint{-1, -1};
}

TRect TArgValue::GetRect() const
{
    const TRect* value = Payload<TRect>(eArgRect);
    return value != nullptr ? *value : TRect{};
}

const wxString& TArgValue::GetString() const
{
    // The default is static because the method returns a reference, which must outlive the call. A
    // reference to the real payload lasts only until the value is changed, cleared or destroyed;
    // the same holds for the other getters that return references.
    static const wxString empty;
    const wxString* value = Payload<wxString>(eArgString);
    return value != nullptr ? *value : empty;
}

const wxString& TArgValue::GetPath() const
{
    static const wxString empty;
    const wxString* value = Payload<wxString>(eArgPath);
    return value != nullptr ? *value : empty;
}

const TSprite& TArgValue::GetSprite() const
{
    static const TSprite empty;
    const TSprite* value = Payload<TSprite>(eArgSprite);
    return value != nullptr ? *value : empty;
}

const TOrvaneObject& TArgValue::GetObject() const
{
    static const TOrvaneObject empty;
    const auto* value = Payload<std::unique_ptr<TOrvaneObject>>(eArgObject);
    // The first dereference reaches the unique_ptr, the second the handle. The pointer is not null
    // here, as SetObject is the only place that stores one.
    return value != nullptr ? **value : empty;
}

const TIntList& TArgValue::GetIntList() const
{
    static const TIntList empty;
    const TIntList* value = Payload<TIntList>(eArgIntList);
    return value != nullptr ? *value : empty;
}

const TFloatList& TArgValue::GetFloatList() const
{
    static const TFloatList empty;
    const TFloatList* value = Payload<TFloatList>(eArgFloatList);
    return value != nullptr ? *value : empty;
}

const TPointList& TArgValue::GetPointList() const
{
    static const TPointList empty;
    const TPointList* value = Payload<TPointList>(eArgPointList);
    return value != nullptr ? *value : empty;
}

const TRectList& TArgValue::GetRectList() const
{
    static const TRectList empty;
    const TRectList* value = Payload<TRectList>(eArgRectList);
    return value != nullptr ? *value : empty;
}

const TStringList& TArgValue::GetStringList() const
{
    static const TStringList empty;
    const TStringList* value = Payload<TStringList>(eArgStringList);
    return value != nullptr ? *value : empty;
}

const TSpriteList& TArgValue::GetSpriteList() const
{
    static const TSpriteList empty;
    const TSpriteList* value = Payload<TSpriteList>(eArgSpriteList);
    return value != nullptr ? *value : empty;
}

const TObjectVector& TArgValue::GetObjectList() const
{
    static const TObjectVector empty;
    const auto* value = Payload<std::unique_ptr<TObjectListPayload>>(eArgObjectList);
    return value != nullptr ? (*value)->handles : empty;
}

int32_t TArgValue::ClassifyLuaTable(lua_State* L, int index)
{
    // Made absolute because the field tests and the read of element 1 push onto the stack, which
    // would shift a relative index.
    index = AbsoluteIndex(L, index);
    if (!lua_istable(L, index)) {
        return eArgVariant;
    }
    // From the most specific shape to the least: {x=1, y=2} fails the sprite and rectangle tests
    // and becomes a point. Named fields win over list elements, so a table with both is not taken
    // as a list.
    if (IsSpriteTable(L, index)) {
        return eArgSprite;
    }
    if (IsRectTable(L, index)) {
        return eArgRect;
    }
    if (IsPointTable(L, index)) {
        return eArgPoint;
    }
    // Only element 1 decides; later elements are left to the list reader. An empty table yields
    // nil here and stays eArgVariant, as does a list starting with a boolean.
    lua_rawgeti(L, index, 1);
    int32_t type = eArgVariant;
    switch (lua_type(L, -1)) {
    case LUA_TNUMBER:
        // Numbers give a float list even when they are whole: {1, 2} is never classified as an int
        // list, which has to be wanted explicitly.
        type = eArgFloatList;
        break;
    case LUA_TSTRING:
        type = eArgStringList;
        break;
    case LUA_TTABLE:
        // The element was just pushed, so the stack top is its absolute index, as the field tests
        // need.
        type = ClassifyFirstTable(L, lua_gettop(L));
        break;
    case LUA_TUSERDATA:
        type = eArgObjectList;
        break;
    default:
        break;
    }
    lua_pop(L, 1);
    return type;
}

// On false the value keeps its earlier type and payload, since each reader fills a local that is
// stored only after success. Nil and functions are refused even for a variant.
bool TArgValue::ReadFromLua(lua_State* L, int32_t wantedType, int index, TLuaRaise* raise)
{
    index = AbsoluteIndex(L, index);
    const bool variant = wantedType == eArgVariant;
    // The switch uses the actual Lua type, without Lua's conversions between strings and numbers:
    // "12" is refused for an int and 12 for a string.
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        if (wantedType != eArgBool && !variant) {
            return false;
        }
        SetBool(lua_toboolean(L, index) != 0);
        return true;
    case LUA_TNUMBER:
        if (wantedType == eArgInt) {
            SetInt(LuaNumberToIntRounded(lua_tonumber(L, index)));
            return true;
        }
        // A variant number becomes a float, whole or not; an int results only when eArgInt is
        // wanted.
        if (wantedType == eArgFloat || variant) {
            SetFloat(lua_tonumber(L, index));
            return true;
        }
        return false;
    case LUA_TSTRING: {
        wxString text = ReadLuaText(L, index);
        if (wantedType == eArgString || variant) {
            // Does the work of SetString but moves the text instead of copying it. A variant text
            // lands here too, so it is not treated as a path and keeps its backslashes.
            m_payload.emplace<wxString>(std::move(text));
            m_type = eArgString;
            return true;
        }
        if (wantedType == eArgPath) {
            wxString path = text;
            // Separators are unified before SetPath cuts the prefix: orvpath:img\a.png ends up as
            // img/a.png.
            path.Replace("\\", "/");
            SetPath(path);
            return true;
        }
        if (wantedType == eArgObject) {
            TOrvaneObject handle;
            // An empty text is accepted and stores a default handle; a text that is not empty must
            // lead to an object, or the read fails.
            if (!text.empty() && !FindObjectByPathOrTuple(text, handle, true)) {
                return false;
            }
            SetObject(handle);
            return true;
        }
        return false;
    }
    case LUA_TUSERDATA: {
        if (wantedType != eArgObject && !variant) {
            return false;
        }
        TOrvaneObject handle;
        if (!ToObjectUserdata(L, handle, index)) {
            if (raise != nullptr) {
                raise->kind = TLuaRaise::eForeignUserdata;
                // The index is absolute by now, so it can serve as the argument number: -1 with
                // three values on the stack is reported as 3.
                raise->argument = index;
                raise->typeName = lua_typename(L, LUA_TUSERDATA);
            }
            return false;
        }
        SetObject(handle);
        return true;
    }
    case LUA_TTABLE:
        break;
    default:
        return false;
    }

    // With a fixed wanted type the table is not classified; the reader for that type decides
    // whether it fits. Types without a table form, such as eArgInt, fall to the default and are
    // refused.
    const int32_t type = variant ? ClassifyLuaTable(L, index) : wantedType;
    switch (type) {
    case eArgVariant:
        // Only a variant gets here: a table of no known shape arrives as no value.
        Clear();
        // Reported as success although the type is now eArgNone, so a caller that needs a value
        // has to look at GetType.
        return true;
    case eArgPoint: {
        TPoint point;
        if (!ReadLuaPoint(L, point, index)) {
            return false;
        }
        SetPoint(point);
        return true;
    }
    case eArgRect: {
        TRect rect;
        if (!ReadLuaRect(L, rect, index)) {
            return false;
        }
        SetRect(rect);
        return true;
    }
    case eArgSprite: {
        TSprite sprite;
        if (!ReadLuaSprite(L, sprite, index)) {
            return false;
        }
        SetSprite(sprite);
        return true;
    }
    case eArgIntList: {
        TIntList list;
        if (!ReadLuaIntList(L, list, index)) {
            return false;
        }
        SetIntList(list);
        return true;
    }
    case eArgFloatList: {
        TFloatList list;
        if (!ReadLuaFloatList(L, list, index)) {
            return false;
        }
        SetFloatList(list);
        return true;
    }
    case eArgPointList: {
        TPointList list;
        // The point, rectangle and object list readers also receive raise, so an argument error
        // can be handed back through it to the caller.
        if (!ReadLuaPointList(L, list, index, raise)) {
            return false;
        }
        SetPointList(list);
        return true;
    }
    case eArgRectList: {
        TRectList list;
        if (!ReadLuaRectList(L, list, index, raise)) {
            return false;
        }
        SetRectList(list);
        return true;
    }
    case eArgStringList: {
        TStringList list;
        if (!ReadLuaStringList(L, list, index)) {
            return false;
        }
        SetStringList(list);
        return true;
    }
    case eArgSpriteList: {
        TSpriteList list;
        if (!ReadLuaSpriteList(L, list, index)) {
            return false;
        }
        SetSpriteList(list);
        return true;
    }
    case eArgObjectList: {
        TObjectVector list;
        const bool read = ReadLuaObjectList(L, list, index, raise);
        if (read) {
            SetObjectList(list);
        }
        // The local vector owns its handles through plain pointers and SetObjectList took copies,
        // so it is cleared after success and failure alike; an early return above would leak them.
        OwnedPointerVectorClear(list);
        return read;
    }
    default:
        return false;
    }
}

// Some types do not survive a round trip through a variant: an int comes back as a float, a path
// as a string, an int list that is not empty as a float list.
void TArgValue::PushToLua(lua_State* L) const
{
    switch (m_type) {
    case eArgBool:
        lua_pushboolean(L, GetBool() ? 1 : 0);
        break;
    case eArgInt:
        lua_pushinteger(L, GetInt());
        break;
    case eArgFloat:
        lua_pushnumber(L, GetFloat());
        break;
    case eArgPoint:
        PushLuaPoint(L, GetPoint());
        break;
    case eArgRect:
        PushLuaRect(L, GetRect());
        break;
    case eArgString:
        PushLuaString(L, GetString());
        break;
    case eArgPath:
        // The path goes out as stored, without the prefix SetPath removed.
        PushLuaString(L, GetPath());
        break;
    case eArgSprite:
        PushLuaSprite(L, GetSprite());
        break;
    case eArgObject:
        PushObjectUserdata(L, GetObject());
        break;
    case eArgIntList:
        PushLuaIntList(L, GetIntList());
        break;
    case eArgFloatList:
        PushLuaFloatList(L, GetFloatList());
        break;
    case eArgPointList:
        PushLuaPointList(L, GetPointList());
        break;
    case eArgRectList:
        PushLuaRectList(L, GetRectList());
        break;
    case eArgStringList:
        PushLuaStringList(L, GetStringList());
        break;
    case eArgSpriteList:
        PushLuaSpriteList(L, GetSpriteList());
        break;
    case eArgObjectList:
        PushLuaObjectList(L, GetObjectList());
        break;
    // eArgNone leaves the stack unchanged. RunCommandCall counts results by the growth of the
    // stack, so pushing an empty value adds none.
    default:
        break;
    }
}

// TArgValue is the typed value of one script-command argument, flag or result: a type id (0 to
// 17, named for messages) and its payload. Lists, texts, sprites and object handles are owned
// copies; setting a value of another type releases the old payload. Values are read from and
// pushed to the stack of a Lua state (the running thread's). Main thread only.
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <variant>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/ValueTypes.h"

struct TLuaRaise;

enum TArgType : int32_t
{
    eArgNone = 0,
    eArgBool = 1,
    eArgInt = 2,
    eArgFloat = 3,
    eArgPoint = 4,
    eArgRect = 5,
    eArgString = 6,
    eArgPath = 7,
    eArgSprite = 8,
    eArgObject = 9,
    eArgIntList = 10,
    eArgFloatList = 11,
    eArgPointList = 12,
    eArgRectList = 13,
    eArgStringList = 14,
    eArgSpriteList = 15,
    eArgObjectList = 16,
    // Only a wanted type: the value's own type decides.
    eArgVariant = 17
};

// "none", "bool", "int", ... "variant"; "unknown" for ids outside 0 to 17.
const char* GetArgTypeName(int32_t type);

class TArgValue
{
public:
    TArgValue();
    ~TArgValue();
    TArgValue(const TArgValue&) = delete;
    TArgValue& operator=(const TArgValue&) = delete;

    int32_t GetType() const { return m_type; }
    // Releases the payload; the type becomes 0.
    void Clear();

    void SetBool(bool value);
    void SetInt(int32_t value);
    void SetFloat(double value);
    void SetPoint(const TPoint& value);
    void SetRect(const TRect& value);
    void SetString(const wxString& value);
    // A leading "orvpath:" (exactly so written) is removed.
    void SetPath(const wxString& value);
    void SetSprite(const TSprite& value);
    void SetObject(const TOrvaneObject& value);
    void SetIntList(const TIntList& value);
    void SetFloatList(const TFloatList& value);
    void SetPointList(const TPointList& value);
    void SetRectList(const TRectList& value);
    void SetStringList(const TStringList& value);
    void SetSpriteList(const TSpriteList& value);
    // Copies of the handles.
    void SetObjectList(const TObjectVector& value);

    // The payload when the value has the getter's type, else the default: false, 0, 0.0,
    // (-1, -1), an empty rectangle, text, sprite or list, a null handle. Defaults are shared
    // constants.
    bool GetBool() const;
    int32_t GetInt() const;
    double GetFloat() const;
    TPoint GetPoint() const;
    TRect GetRect() const;
    const wxString& GetString() const;
    const wxString& GetPath() const;
    const TSprite& GetSprite() const;
    const TOrvaneObject& GetObject() const;
    const TIntList& GetIntList() const;
    const TFloatList& GetFloatList() const;
    const TPointList& GetPointList() const;
    const TRectList& GetRectList() const;
    const TStringList& GetStringList() const;
    const TSpriteList& GetSpriteList() const;
    const TObjectVector& GetObjectList() const;

    // Reads the Lua value at the index as the wanted type (a variant takes the value's own
    // type; a table is classified first). False when the value is not of a kind the type
    // accepts; a userdata of a foreign kind also fills raise (when given) with the argument
    // error the caller is to raise. Never raises itself.
    bool ReadFromLua(lua_State* L, int32_t wantedType, int index, TLuaRaise* raise);
    // Pushes the value: one Lua value for the types 1 to 16, nothing for 0.
    void PushToLua(lua_State* L) const;

    // The type a variant wanted for the table at the index takes: sprite, rect, point, then by
    // the first element; eArgVariant when none fits (an empty table among them).
    static int32_t ClassifyLuaTable(lua_State* L, int index);

private:
    struct TObjectListPayload
    {
        TObjectListPayload() = default;
        TObjectListPayload(const TObjectListPayload&) = delete;
        TObjectListPayload& operator=(const TObjectListPayload&) = delete;
        ~TObjectListPayload() { OwnedPointerVectorClear(handles); }
        TObjectVector handles;
    };

    template <typename T> const T* Payload(int32_t type) const
    {
        return m_type == type ? std::get_if<T>(&m_payload) : nullptr;
    }
    template <typename TList> void SetList(int32_t type, const TList& value);

    using TPayload =
        std::variant<std::monostate, bool, int32_t, double, TPoint, TRect, wxString, TSprite,
                     std::unique_ptr<TOrvaneObject>, TIntList, TFloatList, TPointList, TRectList,
                     TStringList, TSpriteList, std::unique_ptr<TObjectListPayload>>;

    int32_t m_type = eArgNone;
    TPayload m_payload;
};

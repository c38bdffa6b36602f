// Lua values built from bytes go through every reader of the value conversions and through
// TArgValue::ReadFromLua for every wanted type. What a read accepts is pushed back and read
// again: the second and third reads must agree, and for values without paths the first and
// second too. No reader may raise or leave the stack changed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "LuaFuzzValues.h"
#include "data/OrvaneObject.h"
#include "script/ArgValue.h"
#include "script/LuaValues.h"

namespace {

// Turns one fuzz input into a single Lua value at stack index 1 and tests the conversions to and
// from TArgValue on it. The entry point first runs the separate readers over the value, then asks
// ReadFromLua for one type after another and sends what was accepted through ReadBack twice.
// SameValues compares the copies. A broken rule ends in std::abort, which libFuzzer reports as a
// crash.
void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// NaN compares unequal to itself, so a NaN that survives the round trip would otherwise count as a
// difference. 0.0 and -0.0 count as equal.
bool SameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The types are compared first, so each getter below is called only on values that both hold its
// type. A type without a case of its own counts as equal once the types match.
bool SameValues(const TArgValue& a, const TArgValue& b)
{
    if (a.GetType() != b.GetType()) {
        return false;
    }
    switch (a.GetType()) {
    case eArgBool:
        return a.GetBool() == b.GetBool();
    case eArgInt:
        return a.GetInt() == b.GetInt();
    case eArgFloat:
        return SameNumber(a.GetFloat(), b.GetFloat());
    case eArgPoint:
        return a.GetPoint() == b.GetPoint();
    case eArgRect:
        return a.GetRect() == b.GetRect();
    case eArgString:
        return a.GetString() == b.GetString();
    case eArgPath:
        return a.GetPath() == b.GetPath();
    case eArgSprite:
        return a.GetSprite().Equals(b.GetSprite());
    case eArgObject:
        return a.GetObject().Equals(b.GetObject());
    case eArgIntList:
        return a.GetIntList() == b.GetIntList();
    case eArgFloatList:
        return std::ranges::equal(a.GetFloatList(), b.GetFloatList(), SameNumber);
    case eArgPointList:
        return a.GetPointList() == b.GetPointList();
    case eArgRectList:
        return a.GetRectList() == b.GetRectList();
    case eArgStringList:
        return a.GetStringList() == b.GetStringList();
    case eArgSpriteList:
        return std::ranges::equal(a.GetSpriteList(), b.GetSpriteList(),
                                  [](const TSprite& x, const TSprite& y) { return x.Equals(y); });
    case eArgObjectList:
        // The lists hold pointers, and two reads give separate objects, so the objects are
        // compared rather than their addresses.
        return std::ranges::equal(
            a.GetObjectList(), b.GetObjectList(),
            [](const TOrvaneObject* x, const TOrvaneObject* y) { return x->Equals(*y); });
    default:
        return true;
    }
}

// Pushes the value and reads it back as its own type into copy.
void ReadBack(lua_State* L, const TArgValue& value, TArgValue& copy)
{
    const int top = lua_gettop(L);
    value.PushToLua(L);
    Check(lua_gettop(L) == top + 1);
    TLuaRaise raise;
    // Reads as the type the value now has, which need not be the type first asked for.
    Check(copy.ReadFromLua(L, value.GetType(), -1, &raise));
    lua_settop(L, top);
}

void ReadWithEveryReader(lua_State* L)
{
    const int top = lua_gettop(L);
    TPoint point;
    ReadLuaPoint(L, point, -1);
    TRect rect;
    ReadLuaRect(L, rect, -1);
    TSprite sprite;
    ReadLuaSprite(L, sprite, -1);
    TIntList ints;
    ReadLuaIntList(L, ints, -1);
    TFloatList floats;
    ReadLuaFloatList(L, floats, -1);
    TLuaRaise raise;
    TPointList points;
    ReadLuaPointList(L, points, -1, &raise);
    TRectList rects;
    ReadLuaRectList(L, rects, -1, &raise);
    TStringList strings;
    ReadLuaStringList(L, strings, -1);
    TSpriteList sprites;
    ReadLuaSpriteList(L, sprites, -1);
    TObjectVector objects;
    ReadLuaObjectList(L, objects, -1, &raise);
    // The reader's result is ignored, so the list is cleared whether the read succeeded or not.
    OwnedPointerVectorClear(objects);
    Check(lua_gettop(L) == top);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_fuzz::StartScripting();
    lua_settop(L, 0);
    TFuzzFieldReader input(data, size);
    lua_fuzz::PushValue(L, input, 0);
    Check(lua_gettop(L) == 1);
    ReadWithEveryReader(L);
    // Index 1 holds the same value in each round, so a read that altered the stack would spoil the
    // later ones.
    for (int32_t wanted = eArgNone; wanted <= eArgVariant; ++wanted) {
        TArgValue value;
        TLuaRaise raise;
        const bool read = value.ReadFromLua(L, wanted, 1, &raise);
        Check(lua_gettop(L) == 1);
        Check(!read || raise.kind == TLuaRaise::eNone);
        if (!read || value.GetType() == eArgNone) {
            continue;
        }
        TArgValue second;
        ReadBack(L, value, second);
        TArgValue third;
        ReadBack(L, second, third);
        Check(SameValues(second, third));
        const int32_t type = value.GetType();
        // These types may change on the first trip, so only their second and third reads have to
        // agree.
        if (type != eArgPath && type != eArgSprite && type != eArgSpriteList) {
            Check(SameValues(value, second));
        }
    }
    lua_settop(L, 0);
    lua_fuzz::CollectGarbage(L);
    return 0;
}

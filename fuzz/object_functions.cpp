// The object userdata's functions with field ids and values from bytes: the getters on records
// of the demo game made in memory, and the writers (setValue, setName, clearLink) on a new record
// of the same table, which goes again after the input, so that the demo stays as it was. Every
// call runs under pcall; the stack must come back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "LuaFuzzValues.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "script/ObjectPath.h"
#include "script/ObjectUserdata.h"

namespace {

const char* const kFunctions[] = {
    "isEmpty",    "isAnyObject", "getId",    "getParent", "getObject", "getName",   "setName",
    "setValue",   "clearLink",   "getInt",   "getFloat",  "getBool",   "getStr",    "getPath",
    "getSprite",  "getRect",     "getPoint", "getLink",   "getLinks",  "getPoints", "getRects",
    "getSprites", "getPaths",    "getInts",  "getFloats", "__tostring"};

const char* const kRecords[] = {
    "Game",
    "Scenes[Beach]",
    "Scenes[Beach].T136[Boat]",
    "Scenes[Beach].T136[Gull].T171",
    "Characters[Keeper]",
    "Game.T117[Lighthouse].T136[Lamp]",
};

// Field ids the records have, and some they do not.
const int32_t kFields[] = {101, 117, 121, 126, 136, 145, 146, 170, 171, 172, 176, 222, 235, 236,
                           251, 303, 306, 318, 339, 341, 377, 538, 600, 651, 687, 749, 750, -1};

bool IsWriter(const char* function)
{
    const std::string name = function;
    return name == "setValue" || name == "setName" || name == "clearLink";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_fuzz::StartScripting();
    lua_settop(L, 0);
    TFuzzFieldReader input(data, size);
    TOrvaneObject record;
    FindObjectByPathOrTuple(kRecords[input.Byte() % std::size(kRecords)], record, false);
    TOrvaneObject scratch;
    const int32_t tableId = record.GetObjectLink().tableId;
    if (tableId >= 0) {
        record.GetProject()->CreateObject(scratch, tableId, TOrvaneObject(), -1);
    }
    for (int call = input.Byte() % 4 + 1; call > 0; --call) {
        const char* function = kFunctions[input.Byte() % std::size(kFunctions)];
        PushObjectUserdata(L, IsWriter(function) ? scratch : record);
        lua_getfield(L, -1, function);
        lua_insert(L, -2);
        const uint8_t field = input.Byte();
        if (field < 200) {
            lua_pushinteger(L, kFields[field % std::size(kFields)]);
        } else {
            lua_fuzz::PushValue(L, input, 0);
        }
        lua_fuzz::PushValue(L, input, 0);
        lua_pcall(L, 3, LUA_MULTRET, 0);
        lua_settop(L, 0);
    }
    if (!scratch.IsNull()) {
        scratch.GetProject()->DeleteObject(scratch);
    }
    lua_fuzz::CollectGarbage(L);
    return 0;
}

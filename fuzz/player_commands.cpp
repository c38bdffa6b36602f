// Calls of the player's commands made from bytes: a command chosen from all of them, then up to
// five argument values (nested tables, texts naming records, numbers, objects and values of foreign
// kinds), called through the command's own Lua function under pcall. Screenshot files and the
// browser are recording stubs; there is no running game, so the commands that need one answer
// their failure values. The stack must come back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LuaFuzzValues.h"
#include "script/PlayerCommands.h"

namespace {

int g_screenshots = 0;
int g_addresses = 0;

void RecordScreenshot(const wxFileName& file)
{
    (void)file;
    ++g_screenshots;
}

bool RecordAddress(const wxString& address)
{
    (void)address;
    ++g_addresses;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_fuzz::StartScripting();
    SetScreenshotWriter(RecordScreenshot);
    SetWebAddressOpener(RecordAddress);
    lua_settop(L, 0);
    // Every command, in the order the scripting registers them.
    static const std::vector<const char*> commands = GetScriptCommandNames();
    TFuzzFieldReader input(data, size);
    for (int call = input.Byte() % 4 + 1; call > 0; --call) {
        lua_getglobal(L, commands[input.Byte() % commands.size()]);
        const int count = input.Byte() % 6;
        for (int i = 0; i < count; ++i) {
            lua_fuzz::PushValue(L, input, 0);
        }
        lua_pcall(L, count, LUA_MULTRET, 0);
        lua_settop(L, 0);
    }
    // Handlers and hooks a call registered would be called by a running game only.
    lua_fuzz::CollectGarbage(L);
    return 0;
}

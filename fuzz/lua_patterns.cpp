// The pattern functions (string.find, string.match, string.gmatch and string.gsub) on a pattern
// and a subject from the bytes, against Lua's own on the same call. The first byte picks the
// function and its extra arguments, the second is a signed start or count, the third the
// pattern's length; the pattern follows and the rest is the subject. A small step budget ends
// every call early; a call that ends within it (or within the bound on the pattern's nesting)
// is one that Lua's own ends as quickly, and both must give the same results or the same error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "script/LuaMemory.h"
#include "script/LuaStrings.h"

namespace {

constexpr int64_t kStepBudget = 1 << 16;
constexpr size_t kLongestSubject = 1024;

// Calls the function of the library S as the first byte says and gives back every result, the
// captures of each gmatch round joined.
constexpr const char* kDriver = R"(
local function pack(...) return {n = select('#', ...), ...} end
local replacements = {
  '<%0>', '%1%2', 'x%', '%%%a',
  function(...) return table.concat({...}, ',') .. '|' end,
  {a = 'A', b = false, [1] = 'one', ['%'] = 7},
}
function drive(S, choice, number, s, p)
  local which, flags = choice % 4, math.floor(choice / 4)
  local given = flags % 2 == 1
  if which == 0 then
    if given then return S.find(s, p, number, math.floor(flags / 2) % 2 == 1) end
    return S.find(s, p)
  elseif which == 1 then
    if given then return S.match(s, p, number) end
    return S.match(s, p)
  elseif which == 2 then
    local rounds, iterator = {}, S.gmatch(s, p)
    for round = 1, 64 do
      local results = pack(iterator())
      if results[1] == nil then break end
      for i = 1, results.n do results[i] = tostring(results[i]) end
      rounds[#rounds + 1] = table.concat(results, ',', 1, results.n)
    end
    return table.concat(rounds, '|')
  end
  local replacement = replacements[math.floor(flags / 2) % #replacements + 1]
  if given then return S.gsub(s, p, replacement, number) end
  return S.gsub(s, p, replacement)
end
)";

lua_State* State()
{
    static lua_State* const state = [] {
        lua_State* L = NewLimitedLuaState();
        luaL_openlibs(L);
        InstallGuardedStringFunctions(L);
        // Lua's own functions, taken from a plain state: plain C functions of the library.
        lua_State* plain = luaL_newstate();
        luaopen_string(plain);
        lua_newtable(L);
        for (const char* name : {"find", "match", "gmatch", "gsub"}) {
            lua_getfield(plain, -1, name);
            lua_pushcfunction(L, lua_tocfunction(plain, -1));
            lua_pop(plain, 1);
            lua_setfield(L, -2, name);
        }
        lua_setglobal(L, "stock");
        lua_close(plain);
        if (luaL_dostring(L, kDriver) != 0) {
            std::abort();
        }
        SetLuaPatternStepBudget(kStepBudget);
        return L;
    }();
    return state;
}

// The results of the call with the library as text, each with its type; an error as its message.
std::string Drive(lua_State* L, const char* library, int choice, int number,
                  const std::string& subject, const std::string& pattern)
{
    lua_settop(L, 0);
    lua_getglobal(L, "drive");
    lua_getglobal(L, library);
    lua_pushinteger(L, choice);
    lua_pushinteger(L, number);
    lua_pushlstring(L, subject.data(), subject.size());
    lua_pushlstring(L, pattern.data(), pattern.size());
    std::string text;
    if (lua_pcall(L, 5, LUA_MULTRET, 0) != 0) {
        text = "error ";
    }
    for (int index = 1; index <= lua_gettop(L); ++index) {
        text += luaL_typename(L, index);
        size_t length = 0;
        const char* bytes = lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER
                                ? lua_tolstring(L, index, &length)
                                : "";
        text += ":" + std::string(bytes, length) + ";";
    }
    lua_settop(L, 0);
    return text;
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = State();
    if (size < 3) {
        return 0;
    }
    const int choice = data[0];
    const int number = static_cast<int8_t>(data[1]);
    const size_t patternLength = std::min<size_t>(data[2], size - 3);
    const std::string pattern(reinterpret_cast<const char*>(data + 3), patternLength);
    const size_t rest = size - 3 - patternLength;
    const std::string subject(reinterpret_cast<const char*>(data + 3 + patternLength),
                              std::min(rest, kLongestSubject));
    const std::string guarded = Drive(L, "string", choice, number, subject, pattern);
    if (Contains(guarded, "pattern step budget spent") ||
        Contains(guarded, "pattern too complex")) {
        return 0;
    }
    if (Drive(L, "stock", choice, number, subject, pattern) != guarded) {
        std::abort();
    }
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}

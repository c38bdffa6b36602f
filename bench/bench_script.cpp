// Scripting: the engine's calls into the Lua state against the raw Lua API doing the same work
// in the same state: an event handler of an empty function against lua_getglobal + lua_pcall, a
// 200-line chunk against luaL_loadbuffer + lua_pcall, a 10^7-step loop under the runaway guard
// against a state without it, the guarded pattern functions against Lua's own on the same lines
// of text (both in a handler under the guard), the command parser against a reader written by
// hand for the same call, and saving and restoring 10,000 globals against making and reading the
// same records and globals directly.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <lua.hpp>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/log.h>

#include "BenchRatio.h"
#include "data/FieldsScripts.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "script/ArgParser.h"
#include "script/ArgSyntax.h"
#include "script/LuaHost.h"
#include "script/LuaSavegame.h"
#include "script/LuaText.h"
#include "script/Scripting.h"

namespace {

constexpr int kGlobalCount = 10000;
const char* const kLoop = "local x = 0 for i = 1, 10000000 do x = x + i end";
// What a game's script does with text, over 200 lines of settings, dialogue and names, with the
// library S: reading "key = value" lines, counting words, trimming, looking for a plain word and
// filling in "$name" fields from a table.
const char* const kPatternWork = R"(
local lines, fields = {}, {name = 'Keeper', place = 'the lighthouse'}
for i = 1, 200 do
  if i % 3 == 0 then
    lines[i] = '  setting_' .. i .. ' = value number ' .. i .. '   '
  elseif i % 3 == 1 then
    lines[i] = '$name says: the door of $place is open, line ' .. i .. '.'
  else
    lines[i] = 'Gull, Boat, Lamp (' .. i .. '), Oil can, Rope, Chart'
  end
end
local function work(S)
  local count = 0
  for i = 1, #lines do
    local line = lines[i]
    local key, value = S.match(line, '^%s*([%w_]+)%s*=%s*(.-)%s*$')
    if key then count = count + #key + #value end
    for word in S.gmatch(line, '%a+') do count = count + 1 end
    local trimmed = S.gsub(line, '^%s+', '')
    count = count + #trimmed
    if S.find(line, 'door', 1, true) then count = count + 1 end
    local filled, replaced = S.gsub(line, '%$(%w+)', fields)
    count = count + replaced
    if S.find(line, '%((%d+)%)') then count = count + 1 end
  end
  return count
end
function guardedPatternWork() work(string) end
function stockPatternWork() work(stock) end
)";

// Scripting on an empty game, with the values a parsed call reads on a thread of its own.
struct TScriptBench
{
    TScriptBench()
    {
        wxLog::EnableLogging(false);
        project = std::make_unique<TOrvaneGame>();
        RegisterPlayerCommands(*project, "");
        RunLuaString("function emptyHandler() end");
        for (int line = 0; line < 200; ++line) {
            chunk += "local value" + std::to_string(line) + " = " + std::to_string(line) +
                     " * 2 + (" + std::to_string(line) + " % 7)\n";
        }
        chunkText = wxString::FromUTF8(chunk);

        syntax.AddArgument(eArgInt, true);
        syntax.AddArgument(eArgPoint, true);
        syntax.AddArgument(eArgString, true);
        syntax.AddFlag("r", "reset", eArgBool, false);
        call = lua_newthread(g_luaState);
        callReference = luaL_ref(g_luaState, LUA_REGISTRYINDEX);
        lua_pushinteger(call, 3);
        lua_createtable(call, 0, 2);
        lua_pushinteger(call, 100);
        lua_setfield(call, -2, "x");
        lua_pushinteger(call, 200);
        lua_setfield(call, -2, "y");
        lua_pushliteral(call, "Scenes[Beach].T136[Boat]");
        lua_createtable(call, 0, 2);
        lua_pushinteger(call, 1);
        lua_setfield(call, -2, "flags");
        lua_pushboolean(call, 1);
        lua_setfield(call, -2, "r");

        plain = luaL_newstate();
        luaL_openlibs(plain);
        // Lua's own pattern functions beside the guarded ones, taken from the plain state.
        lua_getglobal(plain, "string");
        lua_newtable(g_luaState);
        for (const char* name : {"find", "match", "gmatch", "gsub"}) {
            lua_getfield(plain, -1, name);
            lua_pushcfunction(g_luaState, lua_tocfunction(plain, -1));
            lua_pop(plain, 1);
            lua_setfield(g_luaState, -2, name);
        }
        lua_setglobal(g_luaState, "stock");
        lua_pop(plain, 1);
        RunLuaString(kPatternWork);
        // Saving and restoring the globals would put a table of the saved values in place of
        // "stock", whose functions are not saved.
        RecordBuiltinGlobals();
    }
    ~TScriptBench()
    {
        lua_close(plain);
        ShutdownScripting();
    }

    std::unique_ptr<TOrvaneGame> project;
    std::string chunk;
    wxString chunkText;
    TArgSyntax syntax;
    lua_State* call = nullptr;
    int callReference = LUA_NOREF;
    // A state without the engine's hook, for the raw side of the loop.
    lua_State* plain = nullptr;
};

TScriptBench& Bench()
{
    static TScriptBench bench;
    return bench;
}

void BM_CallLuaEventHandler(benchmark::State& state)
{
    Bench();
    const wxString name = "emptyHandler";
    for (auto _ : state) {
        CallLuaEventHandler(name, nullptr);
    }
}

void BM_RawGetGlobalAndPcall(benchmark::State& state)
{
    Bench();
    lua_State* L = g_luaState;
    for (auto _ : state) {
        lua_getglobal(L, "emptyHandler");
        lua_pcall(L, 0, 0, 0);
    }
}

void BM_RunLuaString(benchmark::State& state)
{
    TScriptBench& bench = Bench();
    for (auto _ : state) {
        RunLuaString(bench.chunkText);
    }
}

void BM_RawLoadBufferAndPcall(benchmark::State& state)
{
    TScriptBench& bench = Bench();
    lua_State* L = g_luaState;
    for (auto _ : state) {
        luaL_loadbuffer(L, bench.chunk.data(), bench.chunk.size(), bench.chunk.c_str());
        lua_pcall(L, 0, 0, 0);
    }
}

void BM_LoopUnderTheGuard(benchmark::State& state)
{
    Bench();
    const wxString loop = kLoop;
    for (auto _ : state) {
        RunLuaString(loop);
    }
}

void BM_RawLoopWithoutHook(benchmark::State& state)
{
    lua_State* L = Bench().plain;
    for (auto _ : state) {
        luaL_loadstring(L, kLoop);
        lua_pcall(L, 0, 0, 0);
    }
}

void BM_GuardedPatternFunctions(benchmark::State& state)
{
    Bench();
    const wxString name = "guardedPatternWork";
    for (auto _ : state) {
        CallLuaEventHandler(name, nullptr);
    }
}

void BM_StockPatternFunctions(benchmark::State& state)
{
    Bench();
    const wxString name = "stockPatternWork";
    for (auto _ : state) {
        CallLuaEventHandler(name, nullptr);
    }
}

void BM_ParseCommandCall(benchmark::State& state)
{
    TScriptBench& bench = Bench();
    for (auto _ : state) {
        TArgParser parser;
        benchmark::DoNotOptimize(parser.Parse(bench.call, bench.syntax));
        TArgValue* value = nullptr;
        parser.GetArgument(2, value);
        benchmark::DoNotOptimize(value);
    }
}

// The same call read by hand: an integer, a point, a text and the flag by either name.
void BM_RawReadCommandCall(benchmark::State& state)
{
    lua_State* L = Bench().call;
    for (auto _ : state) {
        const int32_t number = LuaNumberToIntRounded(lua_tonumber(L, 1));
        lua_getfield(L, 2, "x");
        lua_getfield(L, 2, "y");
        const TPoint point{LuaNumberToIntTruncated(lua_tonumber(L, -2)),
                           LuaNumberToIntTruncated(lua_tonumber(L, -1))};
        lua_pop(L, 2);
        size_t length = 0;
        const char* text = lua_tolstring(L, 3, &length);
        const wxString string = LuaTextToString(text, length);
        lua_getfield(L, 4, "flags");
        lua_getfield(L, 4, "reset");
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_getfield(L, 4, "r");
        }
        const bool reset = lua_toboolean(L, -1) != 0;
        lua_pop(L, 2);
        benchmark::DoNotOptimize(number);
        benchmark::DoNotOptimize(point);
        benchmark::DoNotOptimize(string);
        benchmark::DoNotOptimize(reset);
    }
}

void SetNumberGlobals(lua_State* L)
{
    for (int i = 0; i < kGlobalCount; ++i) {
        lua_pushnumber(L, i + 0.5);
        lua_setfield(L, LUA_GLOBALSINDEX, ("saved" + std::to_string(i)).c_str());
    }
}

void BM_SaveAndRestoreGlobals(benchmark::State& state)
{
    TScriptBench& bench = Bench();
    SetNumberGlobals(g_luaState);
    for (auto _ : state) {
        SaveLuaGlobals(*bench.project);
        RestoreLuaGlobals(*bench.project);
        bench.project->ClearSavegameOnlyTable(eScriptVariables);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlobalCount);
}

// The same records made from the values directly, then read back into the same globals.
void BM_RawMakeAndReadRecords(benchmark::State& state)
{
    TScriptBench& bench = Bench();
    lua_State* L = g_luaState;
    std::vector<wxString> names;
    std::vector<double> values;
    for (int i = 0; i < kGlobalCount; ++i) {
        names.push_back(wxString::Format("saved%d", i));
        values.push_back(i + 0.5);
    }
    for (auto _ : state) {
        for (int i = 0; i < kGlobalCount; ++i) {
            TOrvaneObject record;
            bench.project->CreateSaveGameObject(record, eScriptVariables, TOrvaneObject());
            record.SetName(names[i]);
            record.SetInt(kScriptVariableKeyType, LUA_TSTRING, kWriteSilently);
            record.SetInt(kScriptVariableValueType, LUA_TNUMBER, kWriteSilently);
            record.SetBool(kScriptVariableIsGlobal, true, kWriteSilently);
            record.SetString(kScriptVariableText, wxString::FromUTF8(FormatLuaNumber(values[i])),
                             kWriteSilently);
        }
        TObjectVector records;
        bench.project->GetTableObjects(eScriptVariables, records, false);
        for (const TOrvaneObject* record : records) {
            double value = 0.0;
            if (record->GetBool(kScriptVariableIsGlobal) &&
                record->GetString(kScriptVariableText).ToCDouble(&value)) {
                lua_pushnumber(L, value);
                lua_setfield(L, LUA_GLOBALSINDEX, record->GetName().utf8_string().c_str());
            }
        }
        OwnedPointerVectorClear(records);
        bench.project->ClearSavegameOnlyTable(eScriptVariables);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGlobalCount);
}

} // namespace

BENCHMARK(BM_CallLuaEventHandler);
BENCHMARK(BM_RawGetGlobalAndPcall);
BENCHMARK(BM_RunLuaString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawLoadBufferAndPcall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopUnderTheGuard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLoopWithoutHook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuardedPatternFunctions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockPatternFunctions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseCommandCall);
BENCHMARK(BM_RawReadCommandCall);
BENCHMARK(BM_SaveAndRestoreGlobals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMakeAndReadRecords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Saving and restoring make and free some megabytes of records per round. Whether the
    // allocator gives that memory back to the system between rounds, and faults it in again,
    // depends on where earlier allocations happened to land, and doubled the time of either side
    // from one build to the next; with the memory kept, both sides measure their own work.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    AddBenchmarkRatio("BM_CallLuaEventHandler", "BM_RawGetGlobalAndPcall", 0.5);
    AddBenchmarkRatio("BM_RunLuaString", "BM_RawLoadBufferAndPcall", 1 / 1.2);
    AddBenchmarkRatio("BM_LoopUnderTheGuard", "BM_RawLoopWithoutHook", 1 / 1.1);
    AddBenchmarkRatio("BM_GuardedPatternFunctions", "BM_StockPatternFunctions", 0.9);
    AddBenchmarkRatio("BM_ParseCommandCall", "BM_RawReadCommandCall", 0.25);
    AddBenchmarkRatio("BM_SaveAndRestoreGlobals", "BM_RawMakeAndReadRecords", 1 / 1.5);
    return RunBenchmarksWithRatios(argc, argv);
}

// The player's script commands against the plain work they stand for, in the same run: getTime()
// through the command pattern against a bare Lua C function reading the same kind of stopwatch
// (its calls per second are reported), obj:getInt(T126) against a bare C function doing the same
// read, getObject of a three-step path against the same lookups in C++, and startSound of the
// demo's theme (stopped again) against the sound object's StartSound of the same file. The game
// control is made for the sound object; ALSOFT_DRIVERS=null gives OpenAL Soft's null device.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <wx/log.h>

#include "BenchRatio.h"
#include "control/GameControl.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Stopwatch.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "demo/DemoSounds.h"
#include "media/SoundInterface.h"
#include "script/LuaHost.h"
#include "script/LuaValues.h"
#include "script/ObjectUserdata.h"
#include "script/Scripting.h"
#include "storage/TemporaryFiles.h"

namespace {

TStopwatch g_bareStopwatch;

// What getTime does, without the command pattern.
int BareGetTime(lua_State* L)
{
    lua_pushinteger(L, g_bareStopwatch.Elapsed());
    return 1;
}

// What obj:getInt(field) does, without the checks of the object functions.
int BareGetInt(lua_State* L)
{
    const auto* handle = *static_cast<TOrvaneObject**>(lua_touserdata(L, 1));
    lua_pushinteger(L, handle->GetInt(static_cast<int32_t>(lua_tointeger(L, 2))));
    return 1;
}

struct TCommandsBench
{
    TCommandsBench()
    {
        wxLog::EnableLogging(false);
        control = std::make_unique<TGameControl>();
        project.reset(control->GetProject());
        BuildDemoProject(*project);
        RegisterPlayerCommands(*project, "");
        lua_register(g_luaState, "bareGetTime", BareGetTime);
        lua_register(g_luaState, "bareGetInt", BareGetInt);
        RunLuaString(
            "function callGetTime() return getTime() end "
            "function callBareGetTime() return bareGetTime() end "
            "function callGetInt() return game:getInt(T126) end "
            "function callBareGetInt() return bareGetInt(game, T126) end "
            "function callGetObject() return getObject('Game.T117[Beach].T136[Boat]') end");
        theme = MakeTemporaryFilePath("bench-commands", "ogg");
        for (const TDemoPictureFile& file : MakeDemoSounds()) {
            if (file.path == kThemeSound) {
                std::FILE* out = std::fopen(theme.GetFullPath().utf8_string().c_str(), "wb");
                if (out != nullptr) {
                    std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
                    std::fclose(out);
                }
            }
        }
        const std::string path = theme.GetFullPath().utf8_string();
        RunLuaString(wxString::FromUTF8("function callStartSound() stopSound(startSound('" + path +
                                        "')) end"));
    }
    ~TCommandsBench()
    {
        ShutdownScripting();
        control.reset();
        project.reset();
        wxRemoveFile(theme.GetFullPath());
    }

    std::unique_ptr<TGameControl> control;
    std::unique_ptr<TOrvaneGame> project;
    wxFileName theme;
};

TCommandsBench& Bench()
{
    static TCommandsBench bench;
    return bench;
}

// Calls the global Lua function of the name once per iteration.
void CallEachIteration(benchmark::State& state, const char* function)
{
    Bench();
    lua_State* L = g_luaState;
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_call(L, 0, 1);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_GetTimeCommand(benchmark::State& state)
{
    CallEachIteration(state, "callGetTime");
}

void BM_BareGetTime(benchmark::State& state)
{
    CallEachIteration(state, "callBareGetTime");
}

void BM_GetIntFunction(benchmark::State& state)
{
    CallEachIteration(state, "callGetInt");
}

void BM_BareGetInt(benchmark::State& state)
{
    CallEachIteration(state, "callBareGetInt");
}

void BM_GetObjectCommand(benchmark::State& state)
{
    CallEachIteration(state, "callGetObject");
}

// The same three steps in C++: the game record, the scene by name in its list, the object by
// name in the scene's list, and the handle pushed as the command pushes it.
void BM_LookupsInCpp(benchmark::State& state)
{
    TCommandsBench& bench = Bench();
    lua_State* L = g_luaState;
    for (auto _ : state) {
        TOrvaneObject game;
        bench.project->GetGameObject(game);
        TOrvaneObject scene;
        game.FindInLinkList("Beach", 117, scene);
        TOrvaneObject boat;
        scene.FindInLinkList("Boat", 136, boat);
        PushObjectUserdata(L, boat);
        lua_pop(L, 1);
    }
}

void BM_StartSoundCommand(benchmark::State& state)
{
    CallEachIteration(state, "callStartSound");
}

void BM_SoundObjectStartSound(benchmark::State& state)
{
    TCommandsBench& bench = Bench();
    TSoundInterface* sound = bench.control->GetSound();
    for (auto _ : state) {
        sound->StopById(sound->StartSound(bench.theme, 100, 0, false,
                                          TSoundInterface::kCategorySound, false, 0));
    }
}

BENCHMARK(BM_GetTimeCommand);
BENCHMARK(BM_BareGetTime);
BENCHMARK(BM_GetIntFunction);
BENCHMARK(BM_BareGetInt);
BENCHMARK(BM_GetObjectCommand);
BENCHMARK(BM_LookupsInCpp);
BENCHMARK(BM_StartSoundCommand);
BENCHMARK(BM_SoundObjectStartSound);

} // namespace

int main(int argc, char** argv)
{
    AddBenchmarkRatio("BM_GetTimeCommand", "BM_BareGetTime", 1 / 5.0);
    AddBenchmarkRatio("BM_GetIntFunction", "BM_BareGetInt", 1 / 1.5);
    AddBenchmarkRatio("BM_GetObjectCommand", "BM_LookupsInCpp", 1 / 2.0);
    AddBenchmarkRatio("BM_StartSoundCommand", "BM_SoundObjectStartSound", 1 / 1.1);
    return RunBenchmarksWithRatios(argc, argv);
}

// The game control's per-frame update (TGameControl::UpdateFrame, as a main-loop pass calls it,
// without the paint) on the demo at its busiest moment, against the same record reads and writes
// done in a plain loop (run it on an X server such as Xvfb).
//
// The busiest moment: the character tour (F8 starts it after the storm tour) on the beach, where
// the keeper walks with Rover following him while the tour's actions run, about 45 animations
// play and the demo's Lua main-loop handler runs every frame. Per-frame timings of the update
// over the whole of both tours put the most steady work there; scene changes cost more, but once:
// their transition plays inside a single update. The player runs in this process on the real
// clock up to the first frame in which both characters walk on the beach; there the game goes on
// a clock that the benchmark steps by one 60 Hz frame per update, and the moment is saved as a
// bookmark. Every cycle of timed updates starts from that bookmark, so each cycle does the same
// work: the walks step on, the animations change frames and the actions wait on their timers.
// The updates of a cycle run back to back, so they find the caches warm, which the paint
// between two updates of a real pass does not leave them.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <wx/init.h>

#include "BenchPlayer.h"
#include "BenchRatio.h"
#include "control/GameControl.h"
#include "control/Savegame.h"
#include "data/DataGroup.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Table.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "graphics/GraphicsOGL.h"
#include "main/MainLoop.h"
#include "platform/Clock.h"
#include "support/TestFiles.h"

namespace {

// The pass limit of the approach: the tours end the game long before it.
constexpr int kApproachPassLimit = 20000;
// The passes after which Space moves the opening lines on (two lines, the second of three
// segments), and the pass after which the tours' key is pressed, as the tests do: the key acts
// only once the keeper is silent, and only with the tour asked for (ORPLAYER_DEMO_TOUR).
constexpr int kLastOpeningLinePass = 4;
constexpr int kTourKeyPass = 6;
// The clock's step per update: a frame at 60 Hz, in nanoseconds.
constexpr int64_t kFrameTicks = 16'666'667;
// The updates of one cycle from the bookmark, a quarter of a second of play: the walks go on
// through all of them.
constexpr int kCycleUpdates = 15;
// The updates after each load of the bookmark that are left out of the cycle: the first updates
// after a load take up what the load left them (about half a millisecond here), which play does
// once, not per frame.
constexpr int kSettleUpdates = 2;
// The timed cycles of a run.
constexpr int kTimedCycles = 40;
// The bookmark the benchmark saves at the moment and loads at the start of every cycle.
constexpr int32_t kMomentBookmark = 7;

int64_t g_clockTicks = 0;

int64_t SteppedClock()
{
    return g_clockTicks;
}

// A directory of its own for the player's home, data, runtime and temporary files and for the
// driver's shader cache, so that the run leaves nothing behind, and the demo's tour asked for.
class TScratchHome
{
public:
    TScratchHome()
    {
        std::vector<std::string> variables = MakePlayerDirectories(m_scratch);
        std::filesystem::create_directory(m_scratch.File("cache"));
        variables.push_back("MESA_SHADER_CACHE_DIR=" + m_scratch.File("cache"));
        // The demo's tours, where its busiest moment lies, start on their key only when asked for.
        variables.push_back("ORPLAYER_DEMO_TOUR=1");
        for (const std::string& variable : variables) {
            const size_t equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
    }

private:
    TScratchDirectory m_scratch;
};

bool PushKey(uint32_t type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return SDL_PushEvent(&event) == 1;
}

int32_t CountWalkingCharacters()
{
    int32_t walking = 0;
    for (const TGCharacter* character : g_gameControl->GetCharacters()) {
        walking += character->IsWalking() ? 1 : 0;
    }
    return walking;
}

// Plays the demo through its main loop on the real clock until both characters walk on the
// beach during the character tour, then puts the game on the stepped clock and saves the moment
// as a bookmark. False when the game ended first.
bool ReachBusiestMoment(TMainLoop& loop)
{
    loop.SetPacing(false);
    for (int pass = 1; pass <= kApproachPassLimit; ++pass) {
        if (!loop.RunPass()) {
            return false;
        }
        if (pass <= kLastOpeningLinePass &&
            !(PushKey(SDL_KEYDOWN, SDLK_SPACE) && PushKey(SDL_KEYUP, SDLK_SPACE))) {
            return false;
        }
        if (pass == kTourKeyPass &&
            !(PushKey(SDL_KEYDOWN, SDLK_F8) && PushKey(SDL_KEYUP, SDLK_F8))) {
            return false;
        }
        if (pass > kTourKeyPass && g_gameControl->GetScene().GetName() == "Beach" &&
            CountWalkingCharacters() >= 2 && RunningActions.size() >= 2) {
            g_clockTicks = ReadPerformanceCounter();
            SetPerformanceCounterSource(SteppedClock);
            TMSavegame bookmark(true, kMomentBookmark, 0, 0);
            g_gameControl->SaveGameTo(bookmark);
            return bookmark.FileExists();
        }
    }
    return false;
}

void UpdateOneFrame()
{
    g_clockTicks += kFrameTicks;
    g_gameControl->UpdateFrame();
}

// Loads the moment's bookmark and lets the game settle: the next update is the first of a cycle.
bool StartCycle()
{
    TMSavegame bookmark(true, kMomentBookmark, 0, 0);
    if (!g_gameControl->LoadSavegame(bookmark)) {
        return false;
    }
    for (int update = 0; update < kSettleUpdates; ++update) {
        UpdateOneFrame();
    }
    return true;
}

// One field access of the records' storage, as the recorder sees it: the record, the field and
// its value type, and whether it was a write.
struct TFieldAccess
{
    TObjectLink record;
    int32_t fieldId;
    int32_t type;
    bool write;
};

class TAccessRecorder : public TFieldAccessObserver
{
public:
    void OnFieldAccess(const TDataGroup& group, int32_t fieldId, int32_t type, const uint8_t*,
                       bool write) override
    {
        m_accesses.push_back({group.GetOwner()->GetObjectLink(), fieldId, type, write});
    }

    std::vector<TFieldAccess> m_accesses;
};

// One access as the plain loop repeats it: the slot in the record's value block, how many bytes
// of it the value takes (in-slot values) or that the slot holds a pointer to an owned value
// (referenced types), and whether the update wrote it.
struct TSlotAccess
{
    uint8_t* slot;
    uint8_t size;
    bool referenced;
    bool write;
};

// The accesses of one cycle's updates in order, each update's from its start index on.
struct TRecordedCycle
{
    std::vector<TSlotAccess> accesses;
    std::vector<size_t> updateStarts;
    int64_t reads = 0;
    int64_t writes = 0;
    // Accesses to records that the cycle deleted: nothing is left to replay them on.
    int64_t dropped = 0;
};

// Turns the short way of the field reads off or on for the records of every table: while it is
// off, every read takes the full way, where the recorder sees it.
void SetShortReads(bool enabled)
{
    TOrvaneGame* project = g_gameControl->GetProject();
    project->GetGameTypeGroup()->SetShortReads(enabled);
    for (TTable* table : project->GetTablesInSaveOrder()) {
        table->GetTypeGroup()->SetShortReads(enabled);
    }
}

// Runs one cycle with the recorder installed and finds the slot of every access afterwards, so
// that records the cycle made and deleted again name no freed slot.
bool RecordCycle(TRecordedCycle& cycle)
{
    if (!StartCycle()) {
        return false;
    }
    std::vector<std::vector<TFieldAccess>> updates;
    TAccessRecorder recorder;
    SetShortReads(false);
    g_fieldAccessObserver = &recorder;
    for (int update = 0; update < kCycleUpdates; ++update) {
        UpdateOneFrame();
        updates.push_back(std::move(recorder.m_accesses));
        recorder.m_accesses.clear();
    }
    g_fieldAccessObserver = nullptr;
    SetShortReads(true);
    const TOrvane* project = g_gameControl->GetProject();
    for (const std::vector<TFieldAccess>& update : updates) {
        cycle.updateStarts.push_back(cycle.accesses.size());
        for (const TFieldAccess& access : update) {
            const TOrvaneObject* record = project->FindRecord(access.record);
            uint8_t* slot = record != nullptr && record->GetDataGroup() != nullptr
                                ? record->GetDataGroup()->GetValue(access.fieldId, access.type)
                                : nullptr;
            if (slot == nullptr) {
                ++cycle.dropped;
                continue;
            }
            TSlotAccess replayed{slot, sizeof(void*), true, access.write};
            switch (access.type) {
            case eValueBool:
                replayed = {slot, 1, false, access.write};
                break;
            case eValueInt:
            case eValueFloat:
                replayed = {slot, 4, false, access.write};
                break;
            case eValuePoint:
                replayed = {slot, sizeof(TPoint), false, access.write};
                break;
            case eValueRect:
                replayed = {slot, sizeof(TRect), false, access.write};
                break;
            default:
                break;
            }
            cycle.accesses.push_back(replayed);
            ++(access.write ? cycle.writes : cycle.reads);
        }
    }
    cycle.updateStarts.push_back(cycle.accesses.size());
    return true;
}

void BM_UpdateOnBusiestMoment(benchmark::State& state)
{
    int64_t update = 0;
    for (auto _ : state) {
        if (update++ % kCycleUpdates == 0) {
            state.PauseTiming();
            const bool started = StartCycle();
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the bookmark of the moment could not be loaded");
                return;
            }
        }
        UpdateOneFrame();
    }
    state.SetItemsProcessed(state.iterations());
}

// The plain loop: the recorded accesses of one update of the cycle in order (the cycle's updates
// in turn), each through a direct pointer to its slot. A read loads the value's bytes (for a
// referenced type the pointer and the first word of what it points to); a write loads them and
// stores them back, the least a write of that value can do. The storage's finding of the slot
// (the record's type-group slot key for the field) is what this side leaves out.
void BM_SameAccessesInPlainLoop(benchmark::State& state)
{
    TRecordedCycle cycle;
    if (!RecordCycle(cycle)) {
        state.SkipWithError("the bookmark of the moment could not be loaded");
        return;
    }
    int64_t update = 0;
    for (auto _ : state) {
        const size_t index = static_cast<size_t>(update++ % kCycleUpdates);
        uint64_t sum = 0;
        for (size_t i = cycle.updateStarts[index]; i < cycle.updateStarts[index + 1]; ++i) {
            const TSlotAccess& access = cycle.accesses[i];
            uint64_t value = 0;
            if (access.referenced) {
                const uint8_t* owned = nullptr;
                std::memcpy(&owned, access.slot, sizeof owned);
                if (owned != nullptr) {
                    std::memcpy(&value, owned, sizeof value);
                }
            } else {
                uint8_t bytes[16] = {};
                std::memcpy(bytes, access.slot, access.size);
                std::memcpy(&value, bytes, sizeof value);
                if (access.write) {
                    benchmark::DoNotOptimize(bytes);
                    std::memcpy(access.slot, bytes, access.size);
                }
            }
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["reads"] = static_cast<double>(cycle.reads) / kCycleUpdates;
    state.counters["writes"] = static_cast<double>(cycle.writes) / kCycleUpdates;
    state.counters["dropped"] = static_cast<double>(cycle.dropped) / kCycleUpdates;
}

} // namespace

int main(int argc, char** argv)
{
    const TScratchHome home;
    TWindowSize gameSize;
    if (!StartPlayerInProcess(BesideProgram(DEMO_GAME_DIR) + "/demo.orv", gameSize)) {
        return 1;
    }
    int result = 1;
    {
        TMainLoop loop(*g_gameControl);
        loop.SetGameSize(gameSize.width, gameSize.height);
        if (ReachBusiestMoment(loop)) {
            // A fixed number of cycles: each starts with a load of the bookmark, which takes far
            // longer than the cycle's updates. The test run times one cycle (ORV_BENCH_SMOKE).
            const int cycles = std::getenv("ORV_BENCH_SMOKE") != nullptr ? 1 : kTimedCycles;
            benchmark::RegisterBenchmark("BM_UpdateOnBusiestMoment", BM_UpdateOnBusiestMoment)
                ->Iterations(static_cast<benchmark::IterationCount>(cycles) * kCycleUpdates)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_SameAccessesInPlainLoop", BM_SameAccessesInPlainLoop)
                ->Unit(benchmark::kMicrosecond);
            // Report: one update of the busiest moment against the record reads and writes it
            // makes, replayed through direct pointers to the fields' slots in a plain loop.
            const std::string update =
                "BM_UpdateOnBusiestMoment/iterations:" + std::to_string(cycles * kCycleUpdates);
            AddBenchmarkRatio(update.c_str(), "BM_SameAccessesInPlainLoop", 0.0);
            // Goal: one update of the busiest moment (the walks, animations, texts, actions and
            // the Lua main-loop handler, without the paint) takes under 1 ms, 6 % of a 60 Hz
            // frame.
            AddBenchmarkRateGoal(update.c_str(), 1000.0);
            result = RunBenchmarksWithRatios(argc, argv);
        } else {
            std::fprintf(stderr, "The demo ended before its busiest moment was reached.\n");
        }
    }
    SetPerformanceCounterSource(nullptr);
    ShutdownPlayer();
    SDL_Quit();
    return result;
}

// Running actions against plain loops over the same records: one step of 200 actions that wait in
// a PAUSE part, against a loop that fetches each action's sorted parts and reads its current
// part's command; and a step that trips the 10000-part guard on a loop of seven parts, against a
// loop that reads the same 10001 parts' command, integers and the action's skip depth; one step
// of 500 actions that wait for the walking current character, against a frame's budget; and a
// step of 1,000 SET_VALUE parts against a loop of the same notified value writes.
#include <benchmark/benchmark.h>
#include <memory>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "control/GameControl.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/Character.h"
#include "game/RunningActions.h"

namespace {

constexpr int32_t kCharacterWaitingActions = 500;
constexpr int32_t kWaitingActions = 200;
constexpr int32_t kLoopLength = 7;
constexpr int32_t kGuardParts = 10001;

// The game control with a way to add the runtime character the actions wait for.
class TBenchGameControl : public TGameControl
{
public:
    // The character joins the characters, which own it, and becomes the current one.
    void AddCurrentCharacter(TGCharacter* character)
    {
        m_characters.push_back(character);
        m_currentCharacter = character;
    }
};

// A game control with one scene whose actions the benchmarks run; the project goes after it.
class TActionGame
{
public:
    TActionGame()
        : m_control(std::make_unique<TBenchGameControl>()), m_project(m_control->GetProject())
    {
        TOrvaneObject game;
        m_project->GetGameObject(game);
        m_project->CreateObject(m_scene, eScenes, game, kGameScenes);
    }
    ~TActionGame()
    {
        DeleteAllActions();
        m_control.reset();
    }

    TOrvaneObject AddAction()
    {
        TOrvaneObject action;
        m_project->CreateObject(action, eActions, m_scene, kSceneActions);
        return action;
    }
    TOrvaneObject AddPart(const TOrvaneObject& action, int32_t command, int32_t integerA,
                          int32_t integerB)
    {
        TOrvaneObject part;
        m_project->CreateObject(part, eActionParts, action, kActionParts);
        part.SetInt(kPartCommand, command, kWriteSilently);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        part.SetInt(kPartIntegerB, integerB, kWriteSilently);
        return part;
    }
    TOrvaneObject AddValue()
    {
        TOrvaneObject value;
        m_project->CreateObject(value, eValues, m_scene, kSceneValues);
        return value;
    }
    // A current character on the scene that walks until the game's frames move it, which the
    // benchmarks never run.
    TGCharacter* AddWalkingCharacter()
    {
        TOrvaneObject game;
        m_project->GetGameObject(game);
        // A way system whose one small block leaves the straight walk free.
        TOrvaneObject waySystem;
        m_project->CreateObject(waySystem, eWaySystems, m_scene, kSceneWaySystems);
        waySystem.SetPointList(kWaySystemPolygons, TPointList{{0, 90}, {10, 90}, {10, 99}},
                               kWriteSilently);
        m_scene.SetLink(kSceneWaySystem, waySystem, false);
        TOrvaneObject record;
        m_project->CreateObject(record, eCharacters, game, kGameCharacters);
        auto* character = new THCharacter(record, m_scene);
        m_control->AddCurrentCharacter(character);
        character->SetPosition(m_scene, TPoint{0, 0}, 270);
        character->WalkToPoint(TPoint{600, 0}, false);
        return character;
    }

private:
    std::unique_ptr<TBenchGameControl> m_control;
    std::unique_ptr<TOrvaneGame> m_project;
    TOrvaneObject m_scene;
};

// 200 actions whose first part pauses for a minute, each followed by two more parts.
void StartWaitingActions(TActionGame& game)
{
    for (int32_t i = 0; i < kWaitingActions; ++i) {
        const TOrvaneObject action = game.AddAction();
        game.AddPart(action, PAUSE, 60, 1);
        game.AddPart(action, END_IF, 0, 0);
        game.AddPart(action, END_IF, 0, 0);
        AddAction(action);
    }
    // The first step starts the pauses.
    StepRunningActions();
}

void BM_StepWaitingActions(benchmark::State& state)
{
    TActionGame game;
    StartWaitingActions(game);
    for (auto _ : state) {
        StepRunningActions();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWaitingActions);
}

void BM_PlainCurrentPartLoop(benchmark::State& state)
{
    TActionGame game;
    StartWaitingActions(game);
    for (auto _ : state) {
        int32_t commands = 0;
        for (const THAction* action : RunningActions) {
            TObjectVector parts;
            action->GetDataAction().GetSortedLinkList(kActionParts, parts);
            const int32_t index = action->GetInt(kActivePartIndex);
            commands += parts[static_cast<size_t>(index)]->GetInt(kPartCommand);
            OwnedPointerVectorClear(parts);
        }
        benchmark::DoNotOptimize(commands);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWaitingActions);
}

// Six parts that do nothing and a jump back to the first.
TOrvaneObject AddLoop(TActionGame& game)
{
    const TOrvaneObject loop = game.AddAction();
    for (int32_t i = 0; i < kLoopLength - 1; ++i) {
        game.AddPart(loop, END_IF, 0, 0);
    }
    game.AddPart(loop, JUMP_TO_PART, 1, 1);
    return loop;
}

void BM_GuardTrip(benchmark::State& state)
{
    wxLogNull quiet;
    TActionGame game;
    const TOrvaneObject loop = AddLoop(game);
    for (auto _ : state) {
        AddAction(loop)->ExecuteParts(false, nullptr);
        RemoveStoppedActions();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGuardParts);
}

void BM_PlainGuardPartsLoop(benchmark::State& state)
{
    TActionGame game;
    const TOrvaneObject loop = AddLoop(game);
    THAction* action = AddAction(loop);
    for (auto _ : state) {
        TObjectVector parts;
        loop.GetSortedLinkList(kActionParts, parts);
        int64_t sum = 0;
        for (int32_t i = 0; i < kGuardParts; ++i) {
            const TOrvaneObject& part = *parts[static_cast<size_t>(i % kLoopLength)];
            sum += part.GetInt(kPartCommand) + part.GetInt(kPartIntegerA) +
                   part.GetInt(kPartIntegerB) + action->GetInt(kActiveSkipDepth);
        }
        benchmark::DoNotOptimize(sum);
        OwnedPointerVectorClear(parts);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kGuardParts);
}

// 500 actions that wait in a WAIT_FOR_CHARACTER part for the walking current character.
void BM_StepActionsWaitingForCharacter(benchmark::State& state)
{
    TActionGame game;
    const TGCharacter* walker = game.AddWalkingCharacter();
    for (int32_t i = 0; i < kCharacterWaitingActions; ++i) {
        const TOrvaneObject action = game.AddAction();
        game.AddPart(action, WAIT_FOR_CHARACTER, 0, 0);
        game.AddPart(action, END_IF, 0, 0);
        AddAction(action);
    }
    for (auto _ : state) {
        StepRunningActions();
    }
    if (!walker->IsWalking() ||
        RunningActions.size() != static_cast<size_t>(kCharacterWaitingActions) ||
        RunningActions.front()->IsStopped()) {
        state.SkipWithError("The actions did not wait for the walking character.");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCharacterWaitingActions);
}

constexpr int32_t kValueParts = 1000;
constexpr int32_t kSetValueAdd = 1;

// An action of 1,000 parts that each add 1 to the same value.
TOrvaneObject AddValueAction(TActionGame& game, TOrvaneObject& value)
{
    value = game.AddValue();
    const TOrvaneObject action = game.AddAction();
    for (int32_t i = 0; i < kValueParts; ++i) {
        game.AddPart(action, SET_VALUE, kSetValueAdd, 1).SetLink(kPartLinkA, value, false);
    }
    return action;
}

void BM_StepSetValueParts(benchmark::State& state)
{
    TActionGame game;
    TOrvaneObject value;
    const TOrvaneObject action = AddValueAction(game, value);
    for (auto _ : state) {
        value.SetInt(kValueInteger, 0, kWriteSilently);
        AddAction(action)->ExecuteParts(false, nullptr);
        RemoveStoppedActions();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValueParts);
}

void BM_PlainNotifiedSetIntLoop(benchmark::State& state)
{
    TActionGame game;
    TOrvaneObject value;
    AddValueAction(game, value);
    for (auto _ : state) {
        value.SetInt(kValueInteger, 0, kWriteSilently);
        for (int32_t i = 0; i < kValueParts; ++i) {
            value.SetInt(kValueInteger, value.GetInt(kValueInteger) + 1, kWriteIfChanged);
        }
        benchmark::DoNotOptimize(value.GetInt(kValueInteger));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kValueParts);
}

} // namespace

BENCHMARK(BM_StepWaitingActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCurrentPartLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuardTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGuardPartsLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepActionsWaitingForCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSetValueParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainNotifiedSetIntLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    // Goals: a step of waiting actions costs at most 1.5 times fetching their current parts; a
    // guard trip at most twice reading the parts it runs.
    AddBenchmarkRatio("BM_StepWaitingActions", "BM_PlainCurrentPartLoop", 1.0 / 1.5);
    AddBenchmarkRatio("BM_GuardTrip", "BM_PlainGuardPartsLoop", 0.5);
    // A step of 500 actions waiting for a character takes under 1 % of a 16.7 ms frame.
    AddBenchmarkRateGoal("BM_StepActionsWaitingForCharacter", kCharacterWaitingActions / 167e-6);
    // A step of value parts costs at most 1.5 times the value writes alone.
    AddBenchmarkRatio("BM_StepSetValueParts", "BM_PlainNotifiedSetIntLoop", 1.0 / 1.5);
    return RunBenchmarksWithRatios(argc, argv);
}

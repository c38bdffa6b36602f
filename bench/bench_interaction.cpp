// The interaction against plain loops over the same data: a pointer move over a scene of 300
// objects with octagonal areas, where only the last one tested is hit, against a loop doing the
// same bounding-box and even-odd tests (the geometry's own, on the same polygons); and a click on
// an object with 64 actions of which the last matches, against a loop reading the execution type,
// item and command of the same records.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>

#include "BenchRatio.h"
#include "control/GameControl.h"
#include "control/ManagedObject.h"
#include "control/MouseCodes.h"
#include "data/FieldsActions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "game/PolygonGeometry.h"
#include "game/RunningActions.h"

namespace {

constexpr int32_t kObjectCount = 300;
constexpr int32_t kActionCount = 64;
// The pointer: inside every object's bounding box, in the corner the octagons cut off.
constexpr TPoint kPointer{102, 102};

// An octagon in the box of the size at (left, top) whose corners are cut by the amount.
TPointList Octagon(int32_t left, int32_t top, int32_t size, int32_t cut)
{
    const int32_t right = left + size;
    const int32_t bottom = top + size;
    return {{left + cut, top},     {right - cut, top},    {right, top + cut},
            {right, bottom - cut}, {right - cut, bottom}, {left + cut, bottom},
            {left, bottom - cut},  {left, top + cut}};
}

// A game control showing one scene of objects; the project goes after the control.
class TInteractionGame
{
public:
    TInteractionGame()
        : m_control(std::make_unique<TGameControl>()), m_project(m_control->GetProject())
    {
        m_project->GetGameObject(m_game);
        m_project->CreateObject(m_scene, eScenes, m_game, kGameScenes);
    }
    ~TInteractionGame()
    {
        DeleteAllActions();
        m_control.reset();
    }

    TOrvaneObject AddObject(const TPointList& area)
    {
        TOrvaneObject object;
        m_project->CreateObject(object, eObjects, m_scene, kSceneObjects);
        object.SetPointList(kObjectPolygons, area, kWriteSilently);
        object.SetInt(kObjectOpacity, 100, kWriteSilently);
        object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        return object;
    }
    void Show()
    {
        m_control->GetScene().ShowScene(m_scene, false);
        m_control->GetScene().SetVisible(true);
    }
    TGameControl& Control() { return *m_control; }

private:
    std::unique_ptr<TGameControl> m_control;
    std::unique_ptr<TOrvaneGame> m_project;
    TOrvaneObject m_game;
    TOrvaneObject m_scene;
};

// 300 octagons over the same box; the last of the scene's list, which the scene keeps first and
// so tests last, has corners too small to miss the pointer.
void AddOctagons(TInteractionGame& game)
{
    for (int32_t i = 0; i < kObjectCount; ++i) {
        game.AddObject(Octagon(100, 100, 100, i + 1 == kObjectCount ? 1 : 30));
    }
    game.Show();
}

void BM_PointerMoveOverObjects(benchmark::State& state)
{
    TInteractionGame game;
    AddOctagons(game);
    game.Control().OnMouseMove(kPointer);
    if (game.Control().GetInteraction().GetObjectUnderCursorObject() == nullptr) {
        state.SkipWithError("The pointer hits no object.");
        return;
    }
    for (auto _ : state) {
        game.Control().OnMouseMove(kPointer);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_PlainBoxAndEvenOddLoop(benchmark::State& state)
{
    TInteractionGame game;
    AddOctagons(game);
    struct TArea
    {
        TRect box;
        const TPolygonList* polygons;
    };
    std::vector<TArea> areas;
    for (const TManagedObject* object : game.Control().GetScene().GetDrawList()) {
        areas.push_back({object->GetBoundingRect(), &object->GetPolygons()});
    }
    for (auto _ : state) {
        const TArea* hit = nullptr;
        for (auto area = areas.rbegin(); area != areas.rend(); ++area) {
            const TRect& box = area->box;
            if (kPointer.x >= box.x && kPointer.y >= box.y && kPointer.x - box.x < box.width &&
                kPointer.y - box.y < box.height && PointInPolygons(kPointer, *area->polygons)) {
                hit = &*area;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// One object whose first 63 actions are called by other actions and whose last runs on a click;
// the pointer is over it.
TOrvaneObject AddClickableObject(TInteractionGame& game)
{
    const TOrvaneObject object = game.AddObject(Octagon(100, 100, 100, 1));
    for (int32_t i = 0; i < kActionCount; ++i) {
        TOrvaneObject action;
        game.Control().GetProject()->CreateObject(action, eActions, object, kObjectActions);
        action.SetInt(kActionExecutionType,
                      i + 1 < kActionCount ? eExecutionTypeCalledByOtherAction
                                           : eExecutionTypeLeftMouseClickIm,
                      kWriteSilently);
    }
    game.Show();
    game.Control().OnMouseMove(kPointer);
    return object;
}

void BM_ClickOnObjectWithActions(benchmark::State& state)
{
    wxLogNull quiet;
    TInteractionGame game;
    AddClickableObject(game);
    game.Control().OnMouseUp(kPointer, eReleaseLeft);
    if (RunningActions.size() != 1) {
        state.SkipWithError("The click started no action.");
        return;
    }
    for (auto _ : state) {
        // The running action of the record is given back; nothing new starts.
        game.Control().OnMouseUp(kPointer, eReleaseLeft);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kActionCount);
}

void BM_PlainActionFieldsLoop(benchmark::State& state)
{
    TInteractionGame game;
    const TOrvaneObject object = AddClickableObject(game);
    for (auto _ : state) {
        TObjectVector actions;
        object.GetSortedLinkList(kObjectActions, actions);
        const TOrvaneObject* found = nullptr;
        for (const TOrvaneObject* action : actions) {
            const int32_t type = action->GetInt(kActionExecutionType);
            const TOrvaneObject item = action->GetLink(kActionItem);
            const TOrvaneObject command = action->GetLink(kActionCommand);
            if (type == eExecutionTypeLeftMouseClickIm && item.IsNull() && command.IsNull()) {
                found = action;
            }
        }
        benchmark::DoNotOptimize(found);
        OwnedPointerVectorClear(actions);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kActionCount);
}

} // namespace

BENCHMARK(BM_PointerMoveOverObjects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBoxAndEvenOddLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickOnObjectWithActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainActionFieldsLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    wxInitializer initializer;
    wxLog::SetLogLevel(wxLOG_Warning);
    // Goals: a pointer move costs at most 1.5 times the plain tests and less than 0.5 % of a
    // frame at 60 Hz (83.5 us); a click at most twice reading the actions' fields.
    AddBenchmarkRatio("BM_PointerMoveOverObjects", "BM_PlainBoxAndEvenOddLoop", 1.0 / 1.5);
    AddBenchmarkRateGoal("BM_PointerMoveOverObjects", 1.0 / 83.5e-6);
    AddBenchmarkRatio("BM_ClickOnObjectWithActions", "BM_PlainActionFieldsLoop", 0.5);
    return RunBenchmarksWithRatios(argc, argv);
}

// Action parts that change what the demo's scene looks like, run through the game control on the
// OpenGL renderer and read back: half brightness halves every pixel of the scene, an object faded
// to nothing shows the background behind it, and a part that shows the other scene draws it.
#include <string>

#include "DemoGameWindow.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "demo/DemoPictures.h"
#include "game/Action.h"
#include "game/RunningActions.h"

namespace {

class DemoSceneCommandsTest : public TDemoGameWindowTest
{
protected:
    void TearDown() override
    {
        DeleteAllActions();
        TDemoGameWindowTest::TearDown();
    }

    // An action of the beach with the one part, started and stepped once.
    void RunPart(int32_t command, const TOrvaneObject& linkA, int32_t integerA, int32_t integerB)
    {
        const TOrvaneObject beach = Find(eScenes, "Beach");
        TOrvaneObject action;
        m_project->CreateObject(action, eActions, beach, kSceneActions);
        action.SetName("Test part");
        action.SetInt(kActionExecutionType, 5, kWriteSilently);
        TOrvaneObject part;
        m_project->CreateObject(part, eActionParts, action, kActionParts);
        part.SetInt(kPartCommand, command, kWriteSilently);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        part.SetInt(kPartIntegerB, integerB, kWriteSilently);
        if (!linkA.IsNull()) {
            part.SetLink(kPartLinkA, linkA, false);
        }
        THAction* running = AddAction(action);
        ASSERT_NE(running, nullptr);
        running->ExecuteParts(false, nullptr);
        EXPECT_TRUE(running->IsStopped());
    }

    // The scene alone, without the interfaces and the cursor over it.
    TImage PaintScene()
    {
        Renderer().BeginFrame();
        Control().GetScene().Paint();
        Renderer().EndFrame();
        return ReadFrame();
    }
};

TEST_F(DemoSceneCommandsTest, HalfBrightnessHalvesTheShownScene)
{
    ShowStartScene();
    // The clock stands, so the particles stay where they are from frame to frame.
    const TImage full = PaintScene();
    // No scene linked: the shown one.
    RunPart(SET_BRIGHTNESS, TOrvaneObject(), 50, 0);
    const TImage half = PaintScene();
    ASSERT_EQ(half.width, full.width);
    // Every pixel but the particles' within 2 of half its value.
    EXPECT_EQ(HalfBrightnessMismatches(full, half), 0);
}

TEST_F(DemoSceneCommandsTest, AnObjectFadedToNothingShowsTheBackground)
{
    ShowStartScene();
    const TOrvaneObject boat = Find(eObjects, "Boat");
    // Without a duration the fade is over at the next update.
    RunPart(FADE_OBJECT, boat, 0, 0);
    Control().UpdateFrame();
    ExpectProbes(PaintScene(),
                 {{"sand where the hull was", 336, 640, ToRgb(kBeachSand), 6},
                  {"sea where the mast was", 333, 500, ToRgb(kBeachSea), 6}},
                 false);
}

TEST_F(DemoSceneCommandsTest, ShowingTheOtherSceneDrawsIt)
{
    ShowStartScene();
    ExpectProbes(PaintScene(), BeachProbes(), false);
    RunPart(SHOW_SCENE, Find(eScenes, "Lighthouse"), 0, 0);
    EXPECT_TRUE(Control().GetScene().Equals(Find(eScenes, "Lighthouse")));
    ExpectProbes(PaintScene(), ToProbes(GetLighthouseProbes()), false);
}

} // namespace

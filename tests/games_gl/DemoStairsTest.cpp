// The lighthouse's stairs are walkable: the keeper walks up the painted steps and down to the
// floor again, through the game control on the OpenGL renderer, and wherever the player clicks in
// the lighthouse his walk ends with his feet on a step or on the floor, never in the wall or in
// the air beside the steps, as the painted picture shows.
#include <string>

#include "DemoGameWindow.h"
#include "control/MouseCodes.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/SchemaGame.h"
#include "data/TableIds.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoStory.h"
#include "game/Character.h"
#include "game/RunningActions.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace stairs {

constexpr TPoint kDoorOnScreen{936, 480};
// The painted colours under the keeper's feet: the steps with their lighter edges, the floor.
constexpr TRgb kStepColour{120, 100, 80};
constexpr TRgb kStepEdgeColour{160, 140, 110};
constexpr TRgb kFloorColour{kLighthouseFloor.r, kLighthouseFloor.g, kLighthouseFloor.b};

std::string PointText(const TPoint& point)
{
    return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

class DemoStairsTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The scenes change at once on this clock.
        Game().SetInt(kGameSceneChangeEffect, eFadeNo, kWriteSilently);
        ShowStartScene();
        m_keeper = Find(eCharacters, "Keeper");
        m_walker = Control().FindCharacter(m_keeper);
        ASSERT_NE(m_walker, nullptr);
        // In through the beach's door, as the player goes.
        Click(TPoint{CommandButtonLeft(1) + kButtonWidth / 2,
                     kCommandBarTop + kButtonTop + kButtonHeight / 2});
        Click(kDoorOnScreen);
        ASSERT_TRUE(
            RunUntil([&] { return Control().GetScene().Equals(Find(eScenes, "Lighthouse")); }));
        ASSERT_TRUE(RunUntil([&] { return Game().GetLink(kGameCutsceneAction).IsNull(); }));
        Control().GetCursorControl()->SetVisible(true);
        // The room as it is painted, with the keeper out of the picture.
        const TPoint entered = KeeperAt();
        m_keeper.SetPoint(kCharacterPosition, TPoint{-1000, -1000}, kWriteIfChanged);
        m_room = PaintGameFrame();
        m_keeper.SetPoint(kCharacterPosition, entered, kWriteIfChanged);
    }
    void TearDown() override
    {
        DeleteAllActions();
        TDemoGameWindowTest::TearDown();
    }

    void Click(const TPoint& point)
    {
        Control().PaintFrame(true);
        Control().OnMouseMove(point);
        Control().OnMouseUp(point, eReleaseLeft);
    }
    template <typename TTest> bool RunUntil(TTest test)
    {
        for (int32_t time = 0; time < 30000; time += 50) {
            if (test()) {
                return true;
            }
            if (Control().GetBlockingText() != nullptr) {
                Control().SkipCurrentText();
            }
            m_clock.Advance(50);
            Control().UpdateFrame();
        }
        return test();
    }
    TPoint KeeperAt() const { return m_keeper.GetPoint(kCharacterPosition); }
    // Where the walk to the point ends, completed at once.
    TPoint WalkTo(const TPoint& point)
    {
        m_walker->WalkToPoint(point, false);
        m_walker->FinishWalking();
        return KeeperAt();
    }
    bool OnStep(const TPoint& point) const
    {
        const TRgb colour = m_room.At(point.x, point.y);
        return IsNear(colour, kStepColour, 2) || IsNear(colour, kStepEdgeColour, 2);
    }
    bool OnGround(const TPoint& point) const
    {
        return OnStep(point) || IsNear(m_room.At(point.x, point.y), kFloorColour, 2);
    }

    // A step, or the floor within the way system's outline: the painted floor reaches further,
    // to the wall's foot and under the stairs, where the keeper does not go.
    bool IsWalkable(const TPoint& point) const
    {
        return OnStep(point) ||
               (IsNear(m_room.At(point.x, point.y), kFloorColour, 2) && point.x > kStairsLeft &&
                point.x < kFloorRight && point.y > kFloorTop && point.y < kFloorBottom);
    }

    TOrvaneObject m_keeper;
    TGCharacter* m_walker = nullptr;
    TImage m_room;
};

TEST_F(DemoStairsTest, AClickOnTheStairsWalksTheKeeperUpAndAClickOnTheFloorBringsHimDown)
{
    // He comes in at the foot of the stairs.
    ASSERT_TRUE(OnGround(KeeperAt())) << PointText(KeeperAt());
    struct TCase
    {
        const char* what;
        TPoint click;
        // The click is on a step, where the walk ends.
        bool step;
    };
    const TCase cases[] = {
        {"the top step", {40, 340}, true},
        {"the floor by the lamp", {512, 700}, false},
        {"the middle of the stairs", {70, 500}, true},
        {"the bottom step's right end", {170, 730}, true},
        {"the fourth step from the top", {90, 470}, true},
        {"the right of the floor", {960, 730}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OnStep(c.click), c.step) << "The case's click is not where it says";
        // As the player clicks, with the standard command: the stairs are walked on, not used.
        Click(c.click);
        ASSERT_TRUE(RunUntil([&] { return !m_walker->IsWalking(); }));
        EXPECT_TRUE(Control().GetScene().Equals(Find(eScenes, "Lighthouse")));
        EXPECT_EQ(KeeperAt(), c.click) << PointText(KeeperAt());
    }
    // Every way point of the stairs is on its step.
    for (int32_t step = 0; step < kStepCount; ++step) {
        EXPECT_TRUE(OnStep(StairsWayPoint(step))) << PointText(StairsWayPoint(step));
    }
}

TEST_F(DemoStairsTest, EveryClickInTheLighthouseEndsOnAStepOrTheFloor)
{
    struct TClick
    {
        const char* what;
        TPoint at;
    };
    const TClick clicks[] = {
        {"the wall above the stairs", {60, 200}},
        {"the air right of the top steps", {150, 400}},
        {"the air right of the middle steps", {140, 560}},
        {"the window", {512, 120}},
        {"the lamp's right", {640, 400}},
        {"the far left below the stairs' top", {8, 500}},
        {"the floor's front edge", {600, 743}},
    };
    for (const auto& [what, at] : clicks) {
        SCOPED_TRACE(what);
        const TPoint end = WalkTo(at);
        EXPECT_TRUE(OnGround(end))
            << "A click on " << PointText(at) << " ends at " << PointText(end);
        if (IsWalkable(at)) {
            EXPECT_EQ(end, at);
        }
    }
    // Every point of the room, each clicked from where the walk to the one before ended; a click
    // on a step or the floor ends where it was made.
    TPoint from = WalkTo(kFloorWayPoints[0]);
    for (int32_t y = 4; y < kCommandBarTop; y += 24) {
        for (int32_t x = 4; x < 1024; x += 24) {
            const TPoint end = WalkTo({x, y});
            EXPECT_TRUE(OnGround(end)) << "From " << PointText(from) << " a click on "
                                       << PointText({x, y}) << " ends at " << PointText(end);
            if (IsWalkable({x, y})) {
                EXPECT_EQ(end, (TPoint{x, y})) << "From " << PointText(from);
            }
            from = end;
        }
    }
}

} // namespace stairs
} // namespace

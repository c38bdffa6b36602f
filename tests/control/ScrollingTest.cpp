// The scrolling of the shown scene: the follow state machine and the movement to a target as
// plain values, the step length from the time since the last step, the game control writing the
// results back (the target reached ends the movement and gives the edge scrolling back), centring
// and jumping, scrolling at the screen edges, and the balance of a walk sound across the view.
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "SceneFixture.h"
#include "control/MouseCodes.h"
#include "control/ScrollStep.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"

namespace {

// A scene of 2048 x 1536 seen through 1024 x 768 from its middle; the character 64 x 128 stands
// with its feet at its position; follow margins of 32 and steps of 10 pixels.
TScrollInput Following(const TPoint& position)
{
    TScrollInput input;
    input.scroll = {512.0, 384.0};
    input.content = {2048, 1536};
    input.view = {1024, 768};
    input.follow = true;
    input.position = position;
    input.rect = {position.x - 32, position.y - 128, 64, 128};
    input.step = 10.0;
    input.marginX = 32;
    input.marginY = 32;
    return input;
}

TEST(ScrollStepTest, FollowStatesAndTheirMovements)
{
    struct TCase
    {
        const char* what;
        std::function<void(TScrollInput&)> change;
        int32_t horizontal;
        int32_t vertical;
        // The new scroll, or -1 where that coordinate does not move.
        double x;
        double y;
    };
    const auto walking = [](int32_t direction) {
        return [direction](TScrollInput& in) {
            in.walking = true;
            in.direction = direction;
        };
    };
    const auto at = [](int32_t x, int32_t y, std::function<void(TScrollInput&)> more = {}) {
        return [x, y, more](TScrollInput& in) {
            const TScrollInput placed = Following({x, y});
            in.position = placed.position;
            in.rect = placed.rect;
            if (more) {
                more(in);
            }
        };
    };
    const auto state = [](int32_t horizontal, int32_t vertical,
                          std::function<void(TScrollInput&)> more) {
        return [=](TScrollInput& in) {
            in.horizontal = horizontal;
            in.vertical = vertical;
            more(in);
        };
    };
    const TCase cases[] = {
        {"in the middle", at(1024, 1000), 0, 0, -1, -1},
        {"right border, standing", at(1500, 1000), 2, 0, 522, -1},
        {"right border, walking left", at(1500, 1000, walking(180)), 0, 0, -1, -1},
        // 90 and 270 are not left.
        {"right border, walking up", at(1500, 1000, walking(90)), 2, 0, 522, -1},
        {"right border, walking down", at(1500, 1000, walking(270)), 2, 0, 522, -1},
        {"left border, walking up", at(520, 1000, walking(90)), 1, 0, 502, -1},
        {"left border, walking right", at(520, 1000, walking(0)), 0, 0, -1, -1},
        {"left border, walking at 360", at(520, 1000, walking(360)), 0, 0, -1, -1},
        {"left border, walking at 270", at(520, 1000, walking(270)), 1, 0, 502, -1},
        // The margin decides: the position alone when the rectangle is empty.
        {"no rectangle, inside the margin", at(1500, 1000, [](TScrollInput& in) { in.rect = {}; }),
         0, 0, -1, -1},
        {"no rectangle, beyond a wider margin",
         at(1500, 1000,
            [](TScrollInput& in) {
                in.rect = {};
                in.marginX = 40;
            }),
         2, 0, 522, -1},
        {"rightward, turning left", state(2, 0, at(1500, 1000, walking(180))), 0, 0, -1, -1},
        {"rightward, turning up", state(2, 0, at(1500, 1000, walking(90))), 2, 0, 522, -1},
        // The view stops with the character's position in its middle.
        {"rightward, at the middle", state(2, 0, at(1024, 1000)), 0, 0, -1, -1},
        {"rightward, just past it", state(2, 0, at(1025, 1000)), 2, 0, 522, -1},
        {"leftward, turning right", state(1, 0, at(520, 1000, walking(300))), 0, 0, -1, -1},
        {"leftward, at the middle", state(1, 0, at(1024, 1000)), 0, 0, -1, -1},
        {"rightward at the scene's end",
         state(2, 0, at(1900, 1000, [](TScrollInput& in) { in.scroll.x = 1024.0; })), 0, 0, -1, -1},
        {"top border", at(1024, 400), 0, 3, -1, 374},
        {"top border, walking down", at(1024, 400, walking(270)), 0, 0, -1, -1},
        {"top border, walking left", at(1024, 400, walking(180)), 0, 3, -1, 374},
        {"bottom border, walking left", at(1024, 1228, walking(180)), 0, 4, -1, 394},
        {"bottom border, walking up", at(1024, 1228, walking(90)), 0, 0, -1, -1},
        {"upward, turning down", state(0, 3, at(1024, 400, walking(181))), 0, 0, -1, -1},
        {"upward, turning right", state(0, 3, at(1024, 400, walking(360))), 0, 3, -1, 374},
        {"downward, turning up", state(0, 4, at(1024, 1228, walking(179))), 0, 0, -1, -1},
        {"downward, turning right", state(0, 4, at(1024, 1228, walking(0))), 0, 4, -1, 394},
        {"not following", at(1500, 1000, [](TScrollInput& in) { in.follow = false; }), 0, 0, -1,
         -1},
    };
    for (const TCase& c : cases) {
        TScrollInput input = Following({1024, 1000});
        c.change(input);
        const TScrollStep step = StepScrolling(input);
        EXPECT_EQ(step.horizontal, c.horizontal) << c.what;
        EXPECT_EQ(step.vertical, c.vertical) << c.what;
        EXPECT_EQ(step.moveX, c.x >= 0) << c.what;
        EXPECT_EQ(step.moveY, c.y >= 0) << c.what;
        if (step.moveX && c.x >= 0) {
            EXPECT_DOUBLE_EQ(step.x, c.x) << c.what;
        }
        if (step.moveY && c.y >= 0) {
            EXPECT_DOUBLE_EQ(step.y, c.y) << c.what;
        }
        EXPECT_EQ(step.moving, c.x >= 0 || c.y >= 0) << c.what;
        EXPECT_FALSE(step.targetReached) << c.what;
    }
}

TEST(ScrollStepTest, MovementToTheTarget)
{
    struct TCase
    {
        const char* what;
        TPoint target;
        double scrollX;
        double x; // -1: not moved
        double y;
        bool reached;
    };
    const TCase cases[] = {
        {"right, a step", {600, 384}, 512, 522, -1, false},
        {"right, onto the target", {515, 384}, 512, 515, -1, true},
        {"left, a step", {100, 384}, 512, 502, -1, false},
        {"left, onto the target", {505, 384}, 512, 505, -1, true},
        {"down, a step", {512, 1000}, 512, -1, 394, false},
        {"already there", {512, 384}, 512, -1, -1, true},
        // The scene cannot scroll further right: the movement ends at once.
        {"right, at the end", {1500, 384}, 1024, -1, -1, true},
    };
    for (const TCase& c : cases) {
        TScrollInput input = Following({1024, 1000});
        input.toTarget = true;
        input.target = c.target;
        input.scroll.x = c.scrollX;
        const TScrollStep step = StepScrolling(input);
        EXPECT_EQ(step.moveX, c.x >= 0) << c.what;
        EXPECT_EQ(step.moveY, c.y >= 0) << c.what;
        if (c.x >= 0) {
            EXPECT_DOUBLE_EQ(step.x, c.x) << c.what;
        }
        if (c.y >= 0) {
            EXPECT_DOUBLE_EQ(step.y, c.y) << c.what;
        }
        EXPECT_EQ(step.targetReached, c.reached) << c.what;
        EXPECT_EQ(step.moving, !c.reached) << c.what;
    }
}

TEST(ScrollStepTest, BorderTestsWithoutDirectionsStartAFollow)
{
    struct TCase
    {
        TPoint position;
        int32_t horizontal;
        int32_t vertical;
    };
    const TCase cases[] = {
        {{1024, 1000}, 0, 0}, {{1500, 1000}, 2, 0}, {{520, 1000}, 1, 0},
        {{1024, 400}, 0, 3},  {{1024, 1228}, 0, 4}, {{520, 400}, 1, 3},
    };
    for (const TCase& c : cases) {
        TScrollInput input = Following(c.position);
        // Walking the other way does not matter here.
        input.walking = true;
        input.direction = 180;
        int32_t horizontal = 0;
        int32_t vertical = 0;
        CheckScrollBorderStates(input, horizontal, vertical);
        EXPECT_EQ(horizontal, c.horizontal) << c.position.x << "," << c.position.y;
        EXPECT_EQ(vertical, c.vertical) << c.position.x << "," << c.position.y;
    }
}

TEST(ScrollStepTest, StepLengthAndWalkSoundBalance)
{
    // 300 pixels a second.
    EXPECT_NEAR(ScrollStepLength(20, 0.3f), 6.0, 1e-5);
    EXPECT_NEAR(ScrollStepLength(500, 0.3f), 150.0, 1e-4);
    EXPECT_EQ(ScrollStepLength(501, 0.3f), 1.0);
    EXPECT_EQ(ScrollStepLength(600, 0.3f), 1.0);

    struct TCase
    {
        int32_t x;
        int32_t scroll;
        int32_t view;
        int32_t balance;
    };
    const TCase cases[] = {
        {100, 100, 640, -100},
        {420, 100, 640, 0},
        {740, 100, 640, 100},
        {0, 100, 640, -100},
        {2000, 100, 640, 100},
        {260, 100, 640, -50},
        {50, 0, 100, 0},
        {5, 0, 10, 0},
        // No width to place the sound in.
        {50, 0, 0, 0},
        {50, 0, -4, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX, 100},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(WalkSoundBalance(c.x, c.scroll, c.view), c.balance)
            << c.x << " " << c.scroll << " " << c.view;
    }
}

class ScrollingTest : public TSceneFixture
{
protected:
    ScrollingTest()
    {
        Control().SetGameSizeForTest(1024, 768);
        m_record = AddScene("Beach");
        m_record.SetBool(kSceneEdgeScrolling, true, kWriteSilently);
        Scene().Assign(&m_record);
        Scene().Reset(1536, 768);
        Scene().SetViewSize(TSize{1024, 768});
        Control().RegisterOnGame();
        // 300 pixels a second.
        Game().SetInt(kGameScrollSpeed, 300, kWriteAlways);
    }

    TOrvaneObject m_record;
};

TEST_F(ScrollingTest, TheTargetReachedEndsTheMovementAndGivesTheEdgeScrollingBack)
{
    TOrvaneObject game = Game();
    game.SetPoint(kGameScrollTarget, TPoint{100, 0}, kWriteAlways);
    EXPECT_TRUE(game.GetBool(kGameScrollToTarget));
    EXPECT_FALSE(Scene().IsEdgeScrolling());
    int32_t steps = 0;
    for (; steps < 100 && game.GetBool(kGameScrollToTarget); ++steps) {
        m_clock.Advance(20);
        const bool moving = Control().ApplyScrollingForTest(TScrollInput{});
        EXPECT_EQ(moving, game.GetBool(kGameScrollToTarget));
        EXPECT_EQ(game.GetPoint(kGameScrollPosition), Scene().GetScrollPosition());
    }
    // 6 pixels every 20 ms: 16 steps to 96, and the 17th ends on the target.
    EXPECT_EQ(steps, 17);
    EXPECT_EQ(Scene().GetScrollPosition(), (TPoint{100, 0}));
    EXPECT_TRUE(Scene().IsEdgeScrolling());

    // After a pause the first step is a single pixel.
    game.SetPoint(kGameScrollTarget, TPoint{0, 0}, kWriteAlways);
    m_clock.Advance(600);
    EXPECT_TRUE(Control().ApplyScrollingForTest(TScrollInput{}));
    EXPECT_EQ(Scene().GetExactScrollPosition().x, 99.0);
    m_clock.Advance(20);
    Control().ApplyScrollingForTest(TScrollInput{});
    EXPECT_NEAR(Scene().GetExactScrollPosition().x, 93.0, 1e-5);

    // Without a followed character the update does not scroll, even to a target.
    m_clock.Advance(20);
    EXPECT_FALSE(Control().UpdateScrolling());
    EXPECT_NEAR(Scene().GetExactScrollPosition().x, 93.0, 1e-5);

    // The jump goes there at once.
    Control().JumpToScrollTarget();
    EXPECT_EQ(Scene().GetScrollPosition(), (TPoint{0, 0}));
    EXPECT_EQ(game.GetPoint(kGameScrollPosition), (TPoint{0, 0}));
    EXPECT_FALSE(game.GetBool(kGameScrollToTarget));
}

TEST_F(ScrollingTest, FollowStatesAndCentringAreWrittenToTheGame)
{
    TOrvaneObject game = Game();
    // As the game's start leaves them.
    game.SetBool(kGameScrollFollowsCharacter, true, kWriteSilently);
    game.SetInt(kGameScrollDirectionX, eScrollFollowNone, kWriteSilently);
    game.SetInt(kGameScrollDirectionY, eScrollFollowNone, kWriteSilently);
    TScrollInput character;
    character.position = {1000, 700};
    character.rect = {968, 572, 64, 128};
    m_clock.Advance(20);
    EXPECT_TRUE(Control().ApplyScrollingForTest(character));
    EXPECT_EQ(game.GetInt(kGameScrollDirectionX), eScrollFollowRight);
    EXPECT_EQ(Scene().GetScrollPosition(), (TPoint{6, 0}));
    EXPECT_EQ(game.GetPoint(kGameScrollPosition), (TPoint{6, 0}));

    Control().CenterScrollAtForTest({800, 300}, {750, 200, 100, 200});
    EXPECT_EQ(Scene().GetScrollPosition(), (TPoint{288, 0}));
    EXPECT_EQ(game.GetInt(kGameScrollDirectionX), eScrollFollowNone);
    EXPECT_EQ(game.GetPoint(kGameScrollPosition), (TPoint{288, 0}));
    Control().CenterScrollAtForTest({-1, -1}, {});
    EXPECT_EQ(Scene().GetScrollPosition(), (TPoint{288, 0}));
}

TEST_F(ScrollingTest, TheMouseAtTheScreenEdgesScrolls)
{
    TOrvaneObject game = Game();
    game.SetInt(kGameEdgeMarginX, 5, kWriteSilently);
    game.SetInt(kGameEdgeMarginY, 5, kWriteSilently);
    Scene().SetEdgeScrolling(true);
    struct TCase
    {
        TPoint mouse;
        double scrollX;
        bool atEdge;
        double after;
    };
    const TCase cases[] = {
        {{512, 384}, 100, false, 100},
        {{1023, 384}, 100, true, 106},
        {{1019, 384}, 100, true, 106},
        {{1018, 384}, 100, false, 100},
        {{0, 384}, 100, true, 94},
        {{5, 384}, 100, true, 94},
        {{6, 384}, 100, false, 100},
        // At the edge, but the scene cannot go further.
        {{1023, 384}, 512, true, 512},
        {{0, 384}, 0, true, 0},
        // The top and bottom margins only stop the follow here: the scene is no higher.
        {{512, 0}, 100, true, 100},
        {{512, 767}, 100, true, 100},
    };
    // Before the pointer first enters the window its position is unknown, (-1, -1), which is no
    // edge, though it lies left of the left margin.
    Scene().SetScrollX(100);
    m_clock.Advance(20);
    Control().ScrollAtScreenEdges();
    EXPECT_FALSE(Control().IsEdgeScrolling());
    EXPECT_EQ(Scene().GetExactScrollPosition().x, 100.0);
    for (const TCase& c : cases) {
        Scene().SetScrollX(c.scrollX);
        Control().DispatchMouseEvent(eEvtMouseMove, c.mouse);
        m_clock.Advance(20);
        Control().ScrollAtScreenEdges();
        EXPECT_EQ(Control().IsEdgeScrolling(), c.atEdge) << c.mouse.x << "," << c.mouse.y;
        EXPECT_NEAR(Scene().GetExactScrollPosition().x, c.after, 1e-5)
            << c.mouse.x << "," << c.mouse.y;
    }
    // A scene without edge scrolling stays, and the mouse is at no edge.
    m_record.SetBool(kSceneEdgeScrolling, false, kWriteSilently);
    Scene().SetEdgeScrolling(false);
    Scene().SetScrollX(100);
    Control().DispatchMouseEvent(eEvtMouseMove, {1023, 384});
    m_clock.Advance(20);
    Control().ScrollAtScreenEdges();
    EXPECT_FALSE(Control().IsEdgeScrolling());
    EXPECT_EQ(Scene().GetExactScrollPosition().x, 100.0);
}

} // namespace

// The paint control's scroll clamping, scroll-limit fall-backs and its place as the current
// control.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#include "graphics/PaintControl.h"

namespace {

// A control with content and limit 1000 x 800 seen through a view of the given size.
void MakeControl(TPaintControl& control, int32_t viewWidth, int32_t viewHeight)
{
    control.Reset(1000, 800);
    control.SetViewSize({viewWidth, viewHeight});
}

TEST(PaintControlTest, ScrollIsClampedToTheLimitAndTruncated)
{
    struct TCase
    {
        double requested;
        int32_t view;
        double exact;
        int32_t whole;
    };
    const TCase cases[] = {
        {400.5, 640, 360.0, 360}, // past the far limit
        {-5.0, 640, 0.0, 0},      // before the start
        {359.5, 640, 360.0, 360}, // less than one pixel short of the far limit snaps to it
        {358.5, 640, 358.5, 358}, // a whole pixel short stays, truncated
        {100.75, 640, 100.75, 100},
        {50.0, 1200, 0.0, 0}, // a view wider than the limit sits at its start
        {std::numeric_limits<double>::quiet_NaN(), 640, 0.0, 0},
        {std::numeric_limits<double>::infinity(), 640, 360.0, 360},
    };
    for (const TCase& test : cases) {
        TPaintControl control;
        MakeControl(control, test.view, test.view);
        control.SetScrollX(test.requested);
        EXPECT_EQ(control.GetExactScrollPosition().x, test.exact) << test.requested;
        EXPECT_EQ(control.GetScrollPosition().x, test.whole) << test.requested;
    }
    // The other axis follows the same rule against its own limit (height 800).
    TPaintControl control;
    MakeControl(control, 640, 480);
    control.SetScrollY(319.25);
    EXPECT_EQ(control.GetScrollPosition().y, 320);
    control.SetScrollY(-0.5);
    EXPECT_EQ(control.GetExactScrollPosition().y, 0.0);
}

TEST(PaintControlTest, ScrollAreaFallsBackToTheContentPerAxisAndReclamps)
{
    struct TCase
    {
        TRect requested;
        TRect limit;
    };
    const TCase cases[] = {
        {{100, 50, 600, 400}, {100, 50, 600, 400}},
        {{100, 50, 950, 400}, {100, 50, 1000, 400}}, // reaches past the width: whole width
        {{-10, 50, 300, 900}, {0, 50, 300, 800}},    // negative x and too tall
        {{1001, 801, 10, 10}, {0, 0, 1000, 800}},    // start and end outside
        {{1000, 0, 1, 1}, {1000, 0, 1, 1}},          // the far edge itself is inside
        {{0, 0, 0, 0}, {0, 0, 1000, 800}},           // an empty rectangle ends before 0
    };
    for (const TCase& test : cases) {
        TPaintControl control;
        control.SetScrollArea(test.requested, 1000, 800);
        EXPECT_EQ(control.GetScrollArea(), test.limit)
            << test.requested.x << "," << test.requested.y << " " << test.requested.width << "x"
            << test.requested.height;
        EXPECT_EQ(control.GetHeight(), 800);
    }

    // The scroll position is clamped again to the new limit.
    TPaintControl control;
    MakeControl(control, 320, 200);
    control.SetScrollX(600.0);
    control.SetScrollY(500.0);
    control.SetScrollArea({0, 0, 700, 600}, 1000, 800);
    EXPECT_EQ(control.GetScrollPosition(), (TPoint{380, 400}));
}

TEST(PaintControlTest, ResetSizesPositionsAndTheCurrentControl)
{
    auto control = std::make_unique<TPaintControl>();
    EXPECT_TRUE(control->IsVisible());
    EXPECT_FALSE(control->IsEdgeScrolling());
    control->Reset(800, 600);
    EXPECT_EQ(control->GetViewSize(), (TSize{800, 600}));
    EXPECT_EQ(control->GetScrollArea(), (TRect{0, 0, 800, 600}));

    control->SetViewSize({400, 300});
    control->SetScrollPosition({-7, 900}); // unclamped, as the screen shake needs
    EXPECT_EQ(control->GetExactScrollPosition(), (TExactPoint{-7.0, 900.0}));
    control->SetSize(1600, 1200);
    EXPECT_EQ(control->GetViewSize(), (TSize{400, 300}));
    EXPECT_EQ(control->GetScrollPosition(), (TPoint{-7, 900}));
    control->SetPosition({10, 20});
    EXPECT_EQ(control->ScreenToContent({100, 100}), (TPoint{83, 980}));

    control->MakeCurrent();
    EXPECT_EQ(g_currentPaintControl, control.get());
    auto other = std::make_unique<TPaintControl>();
    other->MakeCurrent();
    control.reset();
    EXPECT_EQ(g_currentPaintControl, other.get()) << "another control's end leaves it current";
    other.reset();
    EXPECT_EQ(g_currentPaintControl, nullptr);
}

} // namespace

// The animation handle of the 3D models on its own: its duration in milliseconds and the
// defaults it answers once its model is gone.
#include <gtest/gtest.h>

#include "graphics/ModelAnimation.h"

namespace {

TEST(ModelAnimationTest, DurationInMillisecondsAndDefaultsWithoutAModel)
{
    struct TCase
    {
        double ticks;
        double rate;
        int32_t milliseconds;
    };
    const TCase cases[] = {{30.0, 0.0, 2000},
                           {30.0, 24.0, 1250},
                           {0.0, 0.0, 0},
                           {2000.0, 1000.0, 2000},
                           {1e300, 1e-300, INT32_MAX}};
    for (const TCase& c : cases) {
        TModelAnimation animation(0, "a", c.ticks, 0.0, nullptr, -1, "m.gltf", nullptr);
        animation.SetTicksPerSecond(c.rate);
        EXPECT_EQ(animation.GetDurationMs(), c.milliseconds) << c.ticks << " at " << c.rate;
    }
    TModelAnimation orphan(-1, "", 0.0, 0.0, nullptr, -1, "m.gltf", nullptr);
    orphan.Activate();
    orphan.SetDirection(90.0f);
    orphan.Render(100.0);
    EXPECT_FALSE(orphan.IsActive());
    EXPECT_EQ(orphan.GetScreenRect(1, 2, 3, 4), (TRect{1, 2, 3, 4}));
}

} // namespace

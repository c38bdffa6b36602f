// The clock's replacement source: a manual clock moves the counter only when told, by the
// milliseconds given, and the system clock is back once it is dropped.
#include <ctime>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "support/ManualClock.h"

TEST(ClockSourceTest, ManualClockDrivesTheCounterUntilDropped)
{
    const int64_t ticksPerMillisecond = ReadPerformanceFrequency() / 1000;
    {
        TManualClock clock;
        const int64_t start = ReadPerformanceCounter();
        EXPECT_EQ(ReadPerformanceCounter(), start);
        clock.Advance(40);
        EXPECT_EQ(ReadPerformanceCounter(), start + 40 * ticksPerMillisecond);
        clock.SetStepPerReading(5);
        EXPECT_EQ(ReadPerformanceCounter(), start + 45 * ticksPerMillisecond);
        EXPECT_EQ(ReadPerformanceCounter(), start + 50 * ticksPerMillisecond);
        EXPECT_EQ(clock.GetReadingCount(), 5);
    }
    // The system clock counts from its own start and moves by itself.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t system = static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    const int64_t counter = ReadPerformanceCounter();
    EXPECT_GE(counter, system);
    EXPECT_LT(counter - system, int64_t{1'000'000'000});
}

/*
 * Checks that a stopwatch counts milliseconds from a start that can be reset or shifted. The tests
 * use the real clock, so they assert ranges rather than exact values.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/Stopwatch.h"
#include "platform/Clock.h"

TEST(StopwatchTest, StartsNowOnTheMillisecondTimeBase)
{
    const int64_t before = ReadPerformanceCounter() / 1'000'000;
    TStopwatch stopwatch;
    const int64_t start = stopwatch.Restart();
    const int64_t after = ReadPerformanceCounter() / 1'000'000;
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
    EXPECT_GE(stopwatch.Elapsed(), 0);
    EXPECT_LT(stopwatch.Elapsed(), 1000);
}

TEST(StopwatchTest, CountsMillisecondsAndRestartStartsAgain)
{
    TStopwatch stopwatch;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Only a lower bound is certain after a sleep, because it may last longer than asked.
    EXPECT_GE(stopwatch.Elapsed(), 30);
    stopwatch.Restart();
    EXPECT_LT(stopwatch.Elapsed(), 30);
}

TEST(StopwatchTest, ShiftMovesTheStart)
{
    TStopwatch stopwatch;
    stopwatch.Restart();
    // A positive shift discounts time spent elsewhere: right after a restart it is negative.
    stopwatch.Shift(1000);
    // Elapsed time is now minus start: moving the start 1000 ms ahead gives about -1000, which
    // climbs towards 0 as time passes.
    const int32_t discounted = stopwatch.Elapsed();
    EXPECT_LE(discounted, -900);
    EXPECT_GE(discounted, -1000);

    stopwatch.Restart();
    stopwatch.Shift(-5000);
    const int32_t extended = stopwatch.Elapsed();
    EXPECT_GE(extended, 5000);
    EXPECT_LT(extended, 5100);
}

TEST(StopwatchTest, ElapsedIsTheLow32BitsOfTheDifference)
{
    TStopwatch stopwatch;
    stopwatch.Restart();
    // 2^32 ms back in time leaves the low 32 bits as they were.
    for (int i = 0; i < 4; ++i) {
        // Four steps of 2^30 add up to 2^32, a value that does not fit in 32 bits itself.
        stopwatch.Shift(-1'073'741'824);
    }
    const int32_t elapsed = stopwatch.Elapsed();
    EXPECT_GE(elapsed, 0);
    EXPECT_LT(elapsed, 100);
}

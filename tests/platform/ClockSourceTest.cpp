// The clock's replacement source: a manual clock moves the counter only when told, by the
// milliseconds given, and the system clock is back once it is dropped. And the running clock's
// accounting of the time the process was stopped.
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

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

// The running clock fed by looks at given times, as the watchdog feeds it every 20 ms: a gap
// between two looks longer than the threshold counts, beyond the threshold, as a stop of the
// process; a reader before the next look stands at the last look plus the threshold, and the look
// goes on from there, so that the running time neither jumps forward nor goes back.
TEST(RunningClockTest, GapsLongerThanTheThresholdCountAsPausesBeyondIt)
{
    constexpr int64_t kMs = 1'000'000;
    constexpr int64_t kThreshold = 250 * kMs;
    // The system clock's times in the steps, from an arbitrary start: a look at 0 is none.
    constexpr int64_t kStart = 5'000'000 * kMs;
    enum class TStep
    {
        eLook,
        eRead,
        eEnd
    };
    struct TAt
    {
        TStep step;
        int64_t ms;
        // What a reading at the time gives, in milliseconds of running time since the start;
        // after a look, what a reading at the look's time gives.
        int64_t runningMs;
    };
    struct TCase
    {
        const char* what;
        std::vector<TAt> steps;
        int64_t pausedMs;
    };
    const TCase cases[] = {
        {"regular looks and a late one below the threshold count every tick",
         {{TStep::eLook, 0, 0},
          {TStep::eRead, 10, 10},
          {TStep::eLook, 20, 20},
          {TStep::eLook, 40, 40},
          {TStep::eRead, 280, 280},
          {TStep::eLook, 290, 290}},
         0},
        {"a stop of three seconds counts as running only for the threshold",
         {{TStep::eLook, 0, 0},
          {TStep::eLook, 20, 20},
          {TStep::eRead, 30, 30},
          {TStep::eLook, 3020, 270},
          {TStep::eRead, 3030, 280},
          {TStep::eLook, 3040, 290}},
         2750},
        {"a reader after the stop and before the look stands at the threshold",
         {{TStep::eLook, 0, 0},
          {TStep::eLook, 20, 20},
          {TStep::eRead, 270, 270},
          {TStep::eRead, 2000, 270},
          {TStep::eRead, 5000, 270},
          {TStep::eLook, 5010, 270},
          {TStep::eRead, 5015, 275}},
         4740},
        {"pauses add up",
         {{TStep::eLook, 0, 0},
          {TStep::eLook, 1000, 250},
          {TStep::eLook, 1020, 270},
          {TStep::eLook, 2020, 520}},
         1500},
        {"without looks every tick counts again, and a new first look has no gap before it",
         {{TStep::eLook, 0, 0},
          {TStep::eLook, 1000, 250},
          {TStep::eEnd, 1010, 260},
          {TStep::eRead, 4010, 3260},
          {TStep::eLook, 9010, 8260},
          {TStep::eRead, 9020, 8270}},
         750},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TRunningClock clock(kThreshold);
        int64_t previous = 0;
        for (const TAt& at : c.steps) {
            SCOPED_TRACE(testing::Message() << "at " << at.ms << " ms");
            const int64_t now = kStart + at.ms * kMs;
            if (at.step == TStep::eLook) {
                clock.NoteLook(now);
            } else if (at.step == TStep::eEnd) {
                clock.EndLooks();
            }
            const int64_t running = clock.ToRunning(now) - kStart;
            EXPECT_EQ(running, at.runningMs * kMs);
            EXPECT_GE(running, previous);
            previous = running;
        }
        EXPECT_EQ(clock.GetPausedTicks(), c.pausedMs * kMs);
    }
}

// The running counter is the performance counter itself while nothing watches the process for
// stops: a test's clock drives it as it drives the stopwatches, and without one it is the system
// clock.
TEST(RunningClockTest, WithoutAWatcherTheRunningCounterIsThePerformanceCounter)
{
    {
        TManualClock clock;
        const int64_t start = ReadRunningCounter();
        EXPECT_EQ(start, ReadPerformanceCounter());
        clock.Advance(5000);
        EXPECT_EQ(ReadRunningCounter(), start + 5000 * (ReadPerformanceFrequency() / 1000));
    }
    ASSERT_EQ(GetProcessRunningClock().GetPausedTicks(), 0);
    const int64_t before = ReadPerformanceCounter();
    const int64_t running = ReadRunningCounter();
    const int64_t after = ReadPerformanceCounter();
    EXPECT_GE(running, before);
    EXPECT_LE(running, after);
}

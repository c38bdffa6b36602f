// A clock for tests of timed loops: while a TManualClock lives it replaces the platform clock
// (and so every stopwatch), and time moves only when the test says so. One at a time; it is made
// and dropped while no other thread reads the clock. Header only, so that every test program
// can use it without linking anything more.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

class TManualClock
{
public:
    // Installs the clock at an arbitrary start time with no step per reading.
    TManualClock()
    {
        // A start far from 0 keeps the stopwatch's differences ordinary.
        s_now.store(int64_t{1'000'000} * kTicksPerMillisecond);
        s_step.store(0);
        s_readings.store(0);
        SetPerformanceCounterSource(&Read);
    }
    // Gives the system clock back.
    ~TManualClock() { SetPerformanceCounterSource(nullptr); }
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;

    // Moves the time on by this many milliseconds.
    void Advance(int32_t milliseconds)
    {
        s_now.fetch_add(int64_t{milliseconds} * kTicksPerMillisecond);
    }
    // Every later reading first moves the time on by this many milliseconds (0: it stands still
    // between calls of Advance).
    void SetStepPerReading(int32_t milliseconds)
    {
        s_step.store(int64_t{milliseconds} * kTicksPerMillisecond);
    }
    // How often the clock was read since it was installed.
    int64_t GetReadingCount() const { return s_readings.load(); }

private:
    static constexpr int64_t kTicksPerMillisecond = 1'000'000;

    static int64_t Read()
    {
        s_readings.fetch_add(1);
        const int64_t step = s_step.load();
        return s_now.fetch_add(step) + step;
    }

    static inline std::atomic<int64_t> s_now{0};
    static inline std::atomic<int64_t> s_step{0};
    static inline std::atomic<int64_t> s_readings{0};
};

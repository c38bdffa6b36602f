// The high-resolution monotonic clock behind every stopwatch. The counter is in nanoseconds, so
// the frequency is 1,000,000,000 ticks per second; callers keep their own integer arithmetic on
// top of it. Any thread may call these; a replacement source (tests that drive time by hand) is
// set or removed while no other thread reads the clock.
#pragma once

#include <cstdint>

// Ticks of the monotonic clock since an unspecified start.
int64_t ReadPerformanceCounter();

// Ticks per second of ReadPerformanceCounter.
int64_t ReadPerformanceFrequency();

// A function that answers in place of the system clock, in ticks of the same frequency.
using TPerformanceCounterSource = int64_t (*)();

// While a source is set, ReadPerformanceCounter returns its answers, so that timed loops can be
// tested without waiting through real durations; null restores the system clock.
void SetPerformanceCounterSource(TPerformanceCounterSource source);

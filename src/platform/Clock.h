// The high-resolution monotonic clock behind every stopwatch. The counter is in nanoseconds, so
// the frequency is 1,000,000,000 ticks per second; callers keep their own integer arithmetic on
// top of it. Any thread may call these.
#pragma once

#include <cstdint>

// Ticks of the monotonic clock since an unspecified start.
int64_t ReadPerformanceCounter();

// Ticks per second of ReadPerformanceCounter.
int64_t ReadPerformanceFrequency();

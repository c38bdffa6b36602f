// The trace switches of the developer console: bit 0 asks for the messages of running
// animations, bit 1 for those of running actions; bit 2 is set and cleared but read by nothing.
// 0 at start; the console and a scripted run's trace items write it, and the tests set it.
// Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kTraceAnimations = 1;
inline constexpr int32_t kTraceActions = 2;
inline constexpr int32_t kTracePictures = 4;

extern int32_t TraceFlags;

inline bool IsTracingActions()
{
    return (TraceFlags & kTraceActions) != 0;
}

inline bool IsTracingAnimations()
{
    return (TraceFlags & kTraceAnimations) != 0;
}

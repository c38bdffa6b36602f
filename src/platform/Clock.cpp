#include "Clock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<TPerformanceCounterSource> g_counterSource{nullptr};

} // namespace

int64_t ReadPerformanceCounter()
{
    if (const TPerformanceCounterSource source = g_counterSource.load(std::memory_order_acquire)) {
        return source();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t ReadPerformanceFrequency()
{
    return 1'000'000'000;
}

void SetPerformanceCounterSource(TPerformanceCounterSource source)
{
    g_counterSource.store(source, std::memory_order_release);
}

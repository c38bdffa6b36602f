#include "Clock.h"

#include <algorithm>
#include <ctime>

namespace {

std::atomic<TPerformanceCounterSource> g_counterSource{nullptr};
// Made before any code runs and with nothing to undo at exit, so that a thread that reads it
// while the process ends finds it whole.
constinit TRunningClock g_runningClock{kPauseThresholdTicks};

} // namespace

int64_t ReadPerformanceCounter()
{
    if (const TPerformanceCounterSource source = g_counterSource.load(std::memory_order_acquire)) {
        return source();
    }
    return ReadSystemCounter();
}

int64_t ReadPerformanceFrequency()
{
    return 1'000'000'000;
}

void SetPerformanceCounterSource(TPerformanceCounterSource source)
{
    g_counterSource.store(source, std::memory_order_release);
}

int64_t ReadSystemCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t ReadRunningCounter()
{
    // A test's source has no pauses of the process in it: its time is the test's own.
    if (const TPerformanceCounterSource source = g_counterSource.load(std::memory_order_acquire)) {
        return source();
    }
    return GetProcessRunningClock().ReadRunning();
}

void TRunningClock::NoteLook(int64_t systemNow)
{
    int64_t paused = m_pausedTicks.load(std::memory_order_relaxed);
    // The first look after a start has no gap before it: the time since the last watcher ended
    // is not known to be a pause.
    if (m_lastLook != 0 && systemNow - m_lastLook > m_pauseThreshold) {
        // The threshold's share of the gap counts as run, as a reader who came before this look
        // counted it; so the running time goes on from where such a reader saw it stand.
        paused += systemNow - m_lastLook - m_pauseThreshold;
        m_pausedTicks.store(paused, std::memory_order_release);
    }
    m_lastLook = systemNow;
    m_runningCap.store(systemNow - paused + m_pauseThreshold, std::memory_order_release);
}

void TRunningClock::EndLooks()
{
    m_lastLook = 0;
    m_runningCap.store(kNoCap, std::memory_order_release);
}

int64_t TRunningClock::ReadRunning() const
{
    const int64_t cap = m_runningCap.load(std::memory_order_acquire);
    const int64_t paused = m_pausedTicks.load(std::memory_order_acquire);
    // Read after the state, the counter is not older than the look that the state comes from.
    return std::min(ReadSystemCounter() - paused, cap);
}

int64_t TRunningClock::ToRunning(int64_t systemNow) const
{
    const int64_t cap = m_runningCap.load(std::memory_order_acquire);
    const int64_t paused = m_pausedTicks.load(std::memory_order_acquire);
    return std::min(systemNow - paused, cap);
}

TRunningClock& GetProcessRunningClock()
{
    return g_runningClock;
}

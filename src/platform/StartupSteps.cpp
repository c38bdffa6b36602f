/*
 * Splits one thread's wall time among the start-up steps. Its running timers form a stack through
 * g_innermost and m_outer; each, as it ends, adds its own share to its step's total and its whole
 * span to the timer around it. They must therefore end in reverse order of their start, as scoped
 * objects do.
 */
#include "platform/StartupSteps.h"

#include <array>
#include <atomic>
#include <thread>

#include "platform/Clock.h"

namespace {

constexpr size_t kStepCount = static_cast<size_t>(TStartupStep::Count);

// Indexed by the enumerator's value, so the order must follow TStartupStep; a name too few would
// leave a null pointer at the end.
const char* const kStepNames[kStepCount] = {"settings",
                                            "game file",
                                            "window and renderer",
                                            "sound",
                                            "Lua state",
                                            "game data",
                                            "game set-up",
                                            "models",
                                            "shaders",
                                            "model targets and first renders",
                                            "fonts",
                                            "definition scripts",
                                            "first scene",
                                            "start action"};

std::array<std::atomic<int64_t>, kStepCount> g_stepNanoseconds{};
// The thread whose timers count; a default id (no thread) until the first reset.
std::atomic<std::thread::id> g_timedThread{};
// The innermost running timer of this thread.
thread_local TStartupStepTimer* g_innermost = nullptr;

int64_t NowNanoseconds()
{
    // The bracket is the nanoseconds per tick: 100 at a frequency of 10,000,000.
    return ReadPerformanceCounter() * (1'000'000'000 / ReadPerformanceFrequency());
}

} // namespace

const char* GetStartupStepName(TStartupStep step)
{
    const auto index = static_cast<size_t>(step);
    return index < kStepCount ? kStepNames[index] : "unknown";
}

void ResetStartupSteps()
{
    for (std::atomic<int64_t>& nanoseconds : g_stepNanoseconds) {
        nanoseconds.store(0, std::memory_order_relaxed);
    }
    g_timedThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

int64_t GetStartupStepMicroseconds(TStartupStep step)
{
    const auto index = static_cast<size_t>(step);
    return index < kStepCount ? g_stepNanoseconds[index].load(std::memory_order_relaxed) / 1000 : 0;
}

TStartupStepTimer::TStartupStepTimer(TStartupStep step) : m_step(step)
{
    // A timer turned away here never joins the stack, so its destructor must leave g_innermost
    // alone.
    if (static_cast<size_t>(step) >= kStepCount ||
        g_timedThread.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
        return;
    }
    m_counted = true;
    m_outer = g_innermost;
    g_innermost = this;
    m_start = NowNanoseconds();
}

TStartupStepTimer::~TStartupStepTimer()
{
    if (!m_counted) {
        return;
    }
    const int64_t elapsed = NowNanoseconds() - m_start;
    g_stepNanoseconds[static_cast<size_t>(m_step)].fetch_add(elapsed - m_inner,
                                                             std::memory_order_relaxed);
    if (m_outer != nullptr) {
        // The whole span goes outward, since it already contains this timer's own inner ones:
        // nested spans of 10, 4 and 1 ms charge 6, 3 and 1.
        m_outer->m_inner += elapsed;
    }
    g_innermost = m_outer;
}

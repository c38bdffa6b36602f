// The high-resolution monotonic clock behind every stopwatch, and the running clock that leaves
// out the time the process was stopped. The counters are in nanoseconds, so the frequency is
// 1,000,000,000 ticks per second; callers keep their own integer arithmetic on top of them. Any
// thread may read them; a replacement source (tests that drive time by hand) is set or removed
// while no other thread reads the clock, and the running clock is fed by one watcher thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

// Ticks of the monotonic clock since an unspecified start.
int64_t ReadPerformanceCounter();

// Ticks per second of ReadPerformanceCounter.
int64_t ReadPerformanceFrequency();

// A function that answers in place of the system clock, in ticks of the same frequency.
using TPerformanceCounterSource = int64_t (*)();

// While a source is set, ReadPerformanceCounter returns its answers, so that timed loops can be
// tested without waiting through real durations; null restores the system clock.
void SetPerformanceCounterSource(TPerformanceCounterSource source);

// Ticks of the system's monotonic clock, never a replacement source's: for the times that the
// watchdog thread compares with the main thread's, which a test's clock must not move.
int64_t ReadSystemCounter();

// Ticks of the performance counter during which the process ran: the counter less the time the
// process was stopped (SIGSTOP or SIGTSTP until SIGCONT, a debugger's pause), during which the
// monotonic clock runs on. Limits on the player's own work (a script's time, the watchdog's
// budgets) count in it, so that a pause does not use up time the work still had. The pauses are
// the ones the process's running clock has found (GetProcessRunningClock). Without a watcher
// feeding it, it runs on with the performance counter, and is that counter in a process where
// none ever ran; while a replacement source is set, it is the source's answer. It never goes
// back. Any thread; lock-free and cheap, since the script guard reads it every 10,000
// instructions.
int64_t ReadRunningCounter();

// The bookkeeping of the time a process was stopped. One watcher thread looks at the system
// counter at a short, regular interval; since every thread of a stopped process stops together, a
// gap between two of its looks that is longer than the pause threshold counts, beyond the
// threshold, as time the process did not run. A busy machine that delays the watcher past the
// threshold only makes the limits a little more lenient. A reader that finds the last look older
// than the threshold counts the time beyond it as paused too, since after a stop the reader's
// thread may run on before the watcher has looked. Readers are lock-free: the two values of a
// look are published so that a reader that catches the watcher between them sees a little too
// little running time, never a jump forward.
class TRunningClock
{
public:
    explicit constexpr TRunningClock(int64_t pauseThresholdTicks)
        : m_pauseThreshold(pauseThresholdTicks)
    {}
    TRunningClock(const TRunningClock&) = delete;
    TRunningClock& operator=(const TRunningClock&) = delete;

    // The watcher's look at the system counter, which must not go back from its last look.
    // Watcher thread only, or the thread that starts it, before it runs.
    void NoteLook(int64_t systemNow);
    // The watcher stops looking: from now on no more time counts as paused, and what was paused
    // stays left out. Watcher thread only, or after it was joined.
    void EndLooks();

    // The running counter now: the state first, then the system counter, so that a look that
    // comes in between cannot make the answer go back. Any thread.
    int64_t ReadRunning() const;
    // The running counter at a reading of the system counter that is not older than the last
    // look: for the watcher itself, and for tests that give the readings.
    int64_t ToRunning(int64_t systemNow) const;
    // The ticks counted as paused by the looks so far; any thread.
    int64_t GetPausedTicks() const { return m_pausedTicks.load(std::memory_order_acquire); }

private:
    static constexpr int64_t kNoCap = std::numeric_limits<int64_t>::max();

    const int64_t m_pauseThreshold;
    // The watcher's own: its last look, 0 while it does not look.
    int64_t m_lastLook = 0;
    std::atomic<int64_t> m_pausedTicks{0};
    // The most running time a reader may see until the next look: the running time of the last
    // look plus the threshold, or kNoCap while nobody looks. It is written after the paused
    // ticks and read before them, so a reader never pairs a newer cap with older paused ticks:
    // the other mix, an older cap with newer paused ticks, holds the reader at the older cap.
    std::atomic<int64_t> m_runningCap{kNoCap};
};

// A gap between two of the watcher's looks longer than this counts, beyond it, as a pause. The
// watchdog looks every 20 ms; a machine that delays it by a quarter of a second is rare.
inline constexpr int64_t kPauseThresholdTicks = 250'000'000;

// The process's running clock, which ReadRunningCounter reads and the main-thread watchdog
// feeds; it lives as long as the process.
TRunningClock& GetProcessRunningClock();

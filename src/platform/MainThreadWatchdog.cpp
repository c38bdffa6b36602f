#include "platform/MainThreadWatchdog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/TerminationRequest.h"

namespace {

// Between two looks of the watchdog.
constexpr std::chrono::milliseconds kLookInterval{20};

std::thread g_thread;
std::mutex g_stopLock;
std::condition_variable g_stopped;
bool g_stop = false;
int32_t g_budgetMs = kDefaultTerminationBudgetMs;

std::atomic<int64_t> g_shutdownBegun{0};
std::atomic<bool> g_stallArmed{false};
std::atomic<uint64_t> g_stallProgress{0};
std::atomic<const char*> g_stallLabel{nullptr};
std::atomic<int32_t> g_stallLimitMs{0};

[[noreturn]] void EndProcess(const std::string& line, int signal)
{
    WriteLogLineNow(line.c_str());
    if (signal != 0) {
        std::signal(signal, SIG_DFL);
        // Unblocked in this thread, so the default action ends the process here.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(signal);
    }
    ::_exit(1);
}

std::string SignalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    case 0:
        return "the window was closed";
    default:
        return "signal " + std::to_string(signal);
    }
}

void Watch()
{
    // Every limit counts in the running clock, which this thread feeds with its looks: a process
    // that was stopped (SIGSTOP, a debugger) has used none of its budgets while it stood still.
    TRunningClock& clock = GetProcessRunningClock();
    uint64_t seenProgress = g_stallProgress.load(std::memory_order_relaxed);
    int64_t seenAt = clock.ReadRunning();
    // The running times of the request and of the shutdown's beginning, once this thread has
    // seen them.
    std::optional<int64_t> requestedAt;
    std::optional<int64_t> shutdownAt;
    std::unique_lock lock(g_stopLock);
    while (!g_stopped.wait_for(lock, kLookInterval, [] { return g_stop; })) {
        const int64_t systemNow = ReadSystemCounter();
        const int64_t requested = GetTerminationRequestTime();
        const int64_t shutdown = g_shutdownBegun.load();
        // The other threads note these in system time. They are turned into running time with
        // what the last look knew, before this look counts its gap: a time inside a gap that
        // turns out to be a pause then falls where the pause began, so that the pause counts
        // toward no budget whether the time came before it or after it.
        if (requested != 0 && !requestedAt) {
            requestedAt = clock.ToRunning(requested);
        }
        if (shutdown != 0 && !shutdownAt) {
            shutdownAt = clock.ToRunning(shutdown);
        }
        clock.NoteLook(systemNow);
        const int64_t now = clock.ToRunning(systemNow);
        if (shutdownAt && now - *shutdownAt > int64_t{kShutdownBudgetMs} * 1'000'000) {
            EndProcess("Error: The player's shutdown did not end within " +
                           std::to_string(kShutdownBudgetMs) + " ms; the player ends now.",
                       requested != 0 ? GetTerminationSignal() : 0);
        }
        if (!shutdownAt && requestedAt && now - *requestedAt > int64_t{g_budgetMs} * 1'000'000) {
            const int signal = GetTerminationSignal();
            EndProcess("Error: The player did not end within " + std::to_string(g_budgetMs) +
                           " ms of being asked to (" + SignalName(signal) +
                           "); it ends now without its shutdown.",
                       signal);
        }
        const uint64_t progress = g_stallProgress.load(std::memory_order_relaxed);
        if (progress != seenProgress || !g_stallArmed.load(std::memory_order_relaxed)) {
            seenProgress = progress;
            seenAt = now;
            continue;
        }
        const int32_t limitMs = g_stallLimitMs.load(std::memory_order_relaxed);
        if (limitMs > 0 && now - seenAt > int64_t{limitMs} * 1'000'000) {
            const char* label = g_stallLabel.load(std::memory_order_relaxed);
            char seconds[32];
            std::snprintf(seconds, sizeof(seconds), "%g", limitMs / 1000.0);
            EndProcess(std::string("Error: The script in ") + (label != nullptr ? label : "?") +
                           " has been inside one library call for more than " + seconds +
                           " s, which cannot be stopped; the player ends.",
                       0);
        }
    }
    // Without looks, no later gap could be told from a pause.
    clock.EndLooks();
}

} // namespace

void StartMainThreadWatchdog(int32_t terminationBudgetMs)
{
    if (g_thread.joinable()) {
        return;
    }
    // An exit from anywhere stops the thread before the statics go.
    static const bool stopAtExit = std::atexit(StopMainThreadWatchdog) == 0;
    (void)stopAtExit;
    g_budgetMs = terminationBudgetMs;
    // The first look is taken here, for the thread: a process stopped before the new thread
    // first runs has its stop counted as a gap after this look.
    GetProcessRunningClock().NoteLook(ReadSystemCounter());
    {
        const std::lock_guard lock(g_stopLock);
        g_stop = false;
    }
    // The thread takes no signals: they reach the main thread's handlers.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    g_thread = std::thread(Watch);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void StopMainThreadWatchdog()
{
    if (!g_thread.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(g_stopLock);
        g_stop = true;
    }
    g_stopped.notify_all();
    g_thread.join();
}

bool IsMainThreadWatchdogRunning()
{
    return g_thread.joinable();
}

void NoteShutdownBegun()
{
    g_shutdownBegun.store(ReadSystemCounter());
    DisarmStallWatch();
}

void ArmStallWatch(const char* label, int32_t limitMs)
{
    g_stallLabel.store(label, std::memory_order_relaxed);
    g_stallLimitMs.store(limitMs, std::memory_order_relaxed);
    NoteStallWatchProgress();
    g_stallArmed.store(true, std::memory_order_relaxed);
}

void NoteStallWatchProgress()
{
    // Only the main thread writes the count: a plain increment, no locked instruction.
    g_stallProgress.store(g_stallProgress.load(std::memory_order_relaxed) + 1,
                          std::memory_order_relaxed);
}

void DisarmStallWatch()
{
    g_stallArmed.store(false, std::memory_order_relaxed);
    NoteStallWatchProgress();
}

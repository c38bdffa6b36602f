// The end asked for while the main thread is busy: the signals noted and handed on to the
// handler before (SDL's), the window's queue asked at most every 50 ms, and the watchdog that
// ends a process whose main thread does not come back, after a request or inside a stalled
// script call. Each case changes signal handlers or ends its process, so it runs in a child.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/MainThreadWatchdog.h"
#include "platform/TerminationRequest.h"
#include "support/ChildProcess.h"

namespace {

volatile sig_atomic_t g_passedOn = 0;

void CountPassedOn(int)
{
    g_passedOn = g_passedOn + 1;
}

int g_polls = 0;

bool CountPoll()
{
    ++g_polls;
    return g_polls >= 3;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(TerminationRequestTest, ASignalIsNotedAndHandedOnUnlessItWasIgnored)
{
    struct TCase
    {
        int signal;
        bool ignoredBefore;
    };
    for (const TCase& c : {TCase{SIGTERM, false}, TCase{SIGINT, false}, TCase{SIGTERM, true}}) {
        const int status = RunInChildProcess([&c] {
            std::signal(c.signal, c.ignoredBefore ? SIG_IGN : CountPassedOn);
            if (!WatchTerminationSignals() || IsTerminationRequested()) {
                return 2;
            }
            std::raise(c.signal);
            const bool noted = IsTerminationRequested() && GetTerminationRequestTime() != 0 &&
                               GetTerminationSignal() == c.signal;
            if (c.ignoredBefore) {
                return !IsTerminationRequested() && g_passedOn == 0 ? 0 : 3;
            }
            return noted && g_passedOn == 1 ? 0 : 4;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "signal " << c.signal << ", ignored before " << c.ignoredBefore << ", status "
            << status;
    }
}

TEST(TerminationRequestTest, ThePollAsksTheWindowsQueueAtMostEveryFiftyMilliseconds)
{
    const int status = RunInChildProcess([] {
        SetTerminationPoller(CountPoll);
        // Many checks in a row ask the queue once.
        for (int i = 0; i < 1000; ++i) {
            if (PollTerminationRequest()) {
                return 2;
            }
        }
        if (g_polls != 1) {
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        PollTerminationRequest();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // The third look finds the quit and notes it, without a signal.
        const bool found = PollTerminationRequest();
        return found && g_polls == 3 && IsTerminationRequested() && GetTerminationSignal() == 0 ? 0
                                                                                                : 4;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A main thread that does not come back after the request is ended by the watchdog within its
// budget, as the signal would end it; one that begins its shutdown in time ends as it likes.
TEST(MainThreadWatchdogTest, ABusyMainThreadIsEndedWithinTheBudgetAfterTheRequest)
{
    struct TCase
    {
        const char* what;
        bool beginsShutdown;
    };
    for (const TCase& c : {TCase{"stuck", false}, TCase{"shuts down", true}}) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const int status = RunInChildProcess([&c] {
            std::signal(SIGTERM, CountPassedOn);
            WatchTerminationSignals();
            StartMainThreadWatchdog(300);
            std::raise(SIGTERM);
            if (c.beginsShutdown) {
                NoteShutdownBegun();
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                StopMainThreadWatchdog();
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::seconds(10));
            return 5;
        });
        const double seconds = SecondsSince(start);
        if (c.beginsShutdown) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
            EXPECT_LT(seconds, 2.0);
        }
    }
}

// The stall watch ends the process with status 1 when the work shows no progress for longer than
// its limit, and leaves work alone that shows progress or has been disarmed.
TEST(MainThreadWatchdogTest, AStalledScriptCallEndsTheProcessAndProgressKeepsItAlive)
{
    const auto start = std::chrono::steady_clock::now();
    const int stalled = RunInChildProcess([] {
        StartMainThreadWatchdog();
        ArmStallWatch("the event handler 'onStuck'", 300);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        return 5;
    });
    EXPECT_TRUE(WIFEXITED(stalled) && WEXITSTATUS(stalled) == 1) << "status " << stalled;
    EXPECT_LT(SecondsSince(start), 2.0);

    const int progressing = RunInChildProcess([] {
        StartMainThreadWatchdog();
        ArmStallWatch("the event handler 'onBusy'", 300);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            NoteStallWatchProgress();
        }
        DisarmStallWatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        StopMainThreadWatchdog();
        return 0;
    });
    EXPECT_TRUE(WIFEXITED(progressing) && WEXITSTATUS(progressing) == 0)
        << "status " << progressing;
}

} // namespace

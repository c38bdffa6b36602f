// The end asked for while the main thread is busy: the signals noted and handed on to the
// handler before (SDL's), the window's queue asked at most every 50 ms, and the watchdog that
// ends a process whose main thread does not come back, after a request or inside a stalled
// script call, and that counts none of the time its process was stopped. Each case changes
// signal handlers or ends its process, so it runs in a child.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Clock.h"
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

// What a child of the stop test is doing when its process is stopped: inside a call that shows
// no progress to the stall watch, asked to end but not yet shut down, or inside its shutdown.
enum class TWork
{
    eStalledCall,
    eAskedToEnd,
    eShuttingDown
};

// A child that sets its work up, says so on a pipe and then waits on another one for the word to
// go on, which a child that stays stuck never gets. One that goes on ends its work and exits with
// 0 when less than a second of running time has passed since it said it was ready.
class TStoppedChild
{
public:
    TStoppedChild(TWork work, int32_t limitMs)
    {
        int ready[2];
        int goOn[2];
        if (::pipe(ready) != 0 || ::pipe(goOn) != 0) {
            return;
        }
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(goOn[1]);
            ::_exit(RunChild(work, limitMs, ready[1], goOn[0]));
        }
        ::close(ready[1]);
        ::close(goOn[0]);
        m_ready = ready[0];
        m_goOn = goOn[1];
    }
    ~TStoppedChild()
    {
        if (m_pid > 0 && m_status == -1) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
        ::close(m_ready);
        ::close(m_goOn);
    }
    TStoppedChild(const TStoppedChild&) = delete;
    TStoppedChild& operator=(const TStoppedChild&) = delete;

    // Whether the child has set its work up within the time.
    bool WaitUntilReady(int timeoutMs) const
    {
        pollfd ready{m_ready, POLLIN, 0};
        char byte = 0;
        return ::poll(&ready, 1, timeoutMs) == 1 && ::read(m_ready, &byte, 1) == 1;
    }
    void Signal(int signal) const
    {
        // Never -1, which would reach every process of the user.
        if (m_pid > 0) {
            ::kill(m_pid, signal);
        }
    }
    void TellToGoOn() const { (void)::write(m_goOn, "g", 1); }
    // The raw wait status once the child has ended, else -1.
    int PollStatus()
    {
        if (m_pid > 0 && m_status == -1 && ::waitpid(m_pid, &m_status, WNOHANG) != m_pid) {
            m_status = -1;
        }
        return m_status;
    }

private:
    static int RunChild(TWork work, int32_t limitMs, int ready, int goOn)
    {
        if (work == TWork::eAskedToEnd) {
            std::signal(SIGTERM, CountPassedOn);
            WatchTerminationSignals();
            StartMainThreadWatchdog(limitMs);
            std::raise(SIGTERM);
        } else {
            StartMainThreadWatchdog();
        }
        if (work == TWork::eStalledCall) {
            ArmStallWatch("the event handler 'onSorting'", limitMs);
        } else if (work == TWork::eShuttingDown) {
            NoteShutdownBegun();
        }
        const int64_t before = ReadRunningCounter();
        char byte = 'r';
        if (::write(ready, &byte, 1) != 1) {
            return 2;
        }
        // The parent stops the process in here.
        while (::read(goOn, &byte, 1) < 0 && errno == EINTR) {
        }
        const int64_t ran = ReadRunningCounter() - before;
        if (work == TWork::eStalledCall) {
            DisarmStallWatch();
        } else if (work == TWork::eAskedToEnd) {
            NoteShutdownBegun();
        }
        StopMainThreadWatchdog();
        return ran < ReadPerformanceFrequency() ? 0 : 3;
    }

    pid_t m_pid = -1;
    int m_ready = -1;
    int m_goOn = -1;
    int m_status = -1;
};

// A process stopped (SIGSTOP) for longer than any of the watchdog's limits and then continued has
// used none of its time while it stood still: one whose work goes on at once lives, with less
// than a second of running time between before and after the stop; one that stays stuck is ended
// by the limit as before, but only after the running time the limit gives it, not at the first
// look after the continue. The children are stopped together, so the test takes one stop.
TEST(MainThreadWatchdogTest, TimeWhileTheProcessIsStoppedCountsTowardNoLimit)
{
    struct TCase
    {
        const char* what;
        TWork work;
        int32_t limitMs;
        bool goesOn;
        // How a stuck child ends.
        int exitCode;
        int signal;
    };
    const TCase cases[] = {
        {"a stalled call that goes on", TWork::eStalledCall, 800, true, 0, 0},
        {"a stalled call that stays stuck", TWork::eStalledCall, 800, false, 1, 0},
        {"a request before the shutdown begins", TWork::eAskedToEnd, 800, true, 0, 0},
        {"a request that the main thread does not come back to", TWork::eAskedToEnd, 800, false, 0,
         SIGTERM},
        {"a shutdown that goes on", TWork::eShuttingDown, kShutdownBudgetMs, true, 0, 0},
        {"a shutdown that stays stuck", TWork::eShuttingDown, kShutdownBudgetMs, false, 1, 0},
    };
    // Longer than every limit.
    constexpr auto kStop = std::chrono::milliseconds(kShutdownBudgetMs + 500);
    std::vector<std::unique_ptr<TStoppedChild>> children;
    for (const TCase& c : cases) {
        children.push_back(std::make_unique<TStoppedChild>(c.work, c.limitMs));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        ASSERT_TRUE(children[i]->WaitUntilReady(10'000)) << cases[i].what;
    }
    for (const auto& child : children) {
        child->Signal(SIGSTOP);
    }
    std::this_thread::sleep_for(kStop);
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->Signal(SIGCONT);
        if (cases[i].goesOn) {
            children[i]->TellToGoOn();
        }
    }
    const auto continued = std::chrono::steady_clock::now();
    std::vector<double> endedAfter(children.size(), -1.0);
    std::vector<int> statuses(children.size(), -1);
    while (SecondsSince(continued) < 15.0) {
        bool all = true;
        for (size_t i = 0; i < children.size(); ++i) {
            if (statuses[i] == -1 && (statuses[i] = children[i]->PollStatus()) != -1) {
                endedAfter[i] = SecondsSince(continued);
            }
            all = all && statuses[i] != -1;
        }
        if (all) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const int status = statuses[i];
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode)
                << "status " << status;
        }
        if (!c.goesOn) {
            // The little running time before the stop and the threshold's share of the stop (a
            // quarter of a second) leave more than a quarter of the limit to run after it.
            EXPECT_GT(endedAfter[i], c.limitMs / 1000.0 / 4) << "ended after " << endedAfter[i];
            EXPECT_LT(endedAfter[i], c.limitMs / 1000.0 + 1.5) << "ended after " << endedAfter[i];
        }
    }
}

} // namespace

/*
 * Gathers requests to end the process into one shared record that long-running work can check
 * cheaply. Signals, requests noted by the main thread and the poller's finds all end in Note,
 * where the first one wins. The signal handler then passes its signal on to the handler saved when
 * watching began. Watching must begin only once: a second time would save HandleTermination as its
 * own predecessor, and it would call itself without end.
 */
#include "platform/TerminationRequest.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <wx/log.h>

namespace {

// Lock-free atomics only: the handlers write them.
std::atomic<bool> g_requested{false};
std::atomic<int64_t> g_requestTime{0};
std::atomic<int> g_requestSignal{0};
// Plain variables, since the signal handlers touch neither; a g_lastPoll of 0 means the poller has
// not been asked yet.
TTerminationPoller g_poller = nullptr;
int64_t g_lastPoll = 0;

// Between two looks into the window's queue; a pump of the window system's events costs more
// than the check that calls it.
constexpr int64_t kPollIntervalNs = 50'000'000;

struct sigaction g_previousTerminate = {};
struct sigaction g_previousInterrupt = {};

int64_t MonotonicNow()
{
    // clock_gettime may be called in a signal handler, which Note needs.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void Note(int signal)
{
    bool expected = false;
    // The exchange lets one caller through even when a signal interrupts another: SIGINT followed
    // by SIGTERM stays recorded as SIGINT.
    if (g_requested.compare_exchange_strong(expected, true)) {
        g_requestTime.store(MonotonicNow());
        g_requestSignal.store(signal);
    }
}

// Notes the request, then hands the signal to the handler that was there before.
void HandleTermination(int signal)
{
    // The signal may land between a failed call and the interrupted code's look at errno.
    const int savedErrno = errno;
    Note(signal);
    const struct sigaction& previous = signal == SIGINT ? g_previousInterrupt : g_previousTerminate;
    // sa_handler and sa_sigaction may share storage, so SA_SIGINFO decides which one is valid.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL &&
        previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
    } else if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, nullptr, nullptr);
    }
    // Without a handler before, the main thread's checks and the watchdog end the process.
    errno = savedErrno;
}

bool Watch(int signal, struct sigaction& previous)
{
    // The old action is saved before the new one is installed, because the handler may run at once
    // and reads it.
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN &&
        (previous.sa_flags & SA_SIGINFO) == 0) {
        return true;
    }
    struct sigaction action = {};
    action.sa_handler = HandleTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signal, &action, nullptr) != 0) {
        // Copied first, as the calls that build the message may change errno.
        const int error = errno;
        wxLogWarning("Could not watch the signal %s: %s. The player may take long to end on it.",
                     wxString::FromUTF8(strsignal(signal)),
                     wxString::FromUTF8(std::strerror(error)));
        return false;
    }
    return true;
}

} // namespace

bool WatchTerminationSignals()
{
    // Both are tried before the results are joined; a direct && would skip SIGINT after a failure
    // on SIGTERM.
    const bool terminate = Watch(SIGTERM, g_previousTerminate);
    const bool interrupt = Watch(SIGINT, g_previousInterrupt);
    return terminate && interrupt;
}

bool IsTerminationRequested()
{
    return g_requested.load(std::memory_order_relaxed);
}

int64_t GetTerminationRequestTime()
{
    return g_requested.load() ? g_requestTime.load() : 0;
}

int GetTerminationSignal()
{
    return g_requestSignal.load();
}

void NoteTerminationRequest()
{
    Note(0);
}

void SetTerminationPoller(TTerminationPoller poller)
{
    g_poller = poller;
    // Lets the new poller be asked at the next check without waiting out the interval.
    g_lastPoll = 0;
}

bool PollTerminationRequest()
{
    if (IsTerminationRequested()) {
        return true;
    }
    if (g_poller == nullptr) {
        return false;
    }
    const int64_t now = MonotonicNow();
    // After a poll at 1,000,000,000 ns, a check at 1,030,000,000 returns false without asking, and
    // one at 1,050,000,000 asks again.
    if (g_lastPoll != 0 && now - g_lastPoll < kPollIntervalNs) {
        return false;
    }
    g_lastPoll = now;
    if (g_poller()) {
        Note(0);
        return true;
    }
    return false;
}

void ForgetTerminationRequestForTests()
{
    g_requested.store(false);
    g_requestTime.store(0);
    g_requestSignal.store(0);
    g_lastPoll = 0;
}

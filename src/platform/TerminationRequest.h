// The player's end asked for from outside the main loop's own pass: SIGTERM, SIGINT (and a
// hang-up, which HangUpSignal.h passes on as SIGTERM) or the window's close while the main thread
// is busy elsewhere. The signals are noted with their time before the handler that was there
// before (SDL's, which queues a quit event for the main loop) sees them, so that long work on the
// main thread (a script, a burst of scene changes, the start-up's loading) can end early and the
// watchdog (MainThreadWatchdog.h) knows how long the request has waited. Whether an end was asked
// for, and since when, may be read from any thread; the rest is main thread only.
#pragma once

#include <cstdint>

// Installs the handlers on SIGTERM and SIGINT; call after SDL has installed its own. A signal
// that was ignored stays ignored. False, with a warning, when a handler could not be installed.
bool WatchTerminationSignals();

// Whether an end was asked for. Async-signal-safe, any thread.
bool IsTerminationRequested();
// When the first request came, in nanoseconds of the monotonic clock (CLOCK_MONOTONIC, never a
// replaced test clock); 0 without one.
int64_t GetTerminationRequestTime();
// The signal that asked, or 0 for a request the main thread noted itself.
int GetTerminationSignal();

// Notes a request that the main thread saw itself (a quit event in the window's queue). The first
// request's time and signal are kept.
void NoteTerminationRequest();

// Asks whether the main loop has a quit waiting that the signal handlers did not note (the
// window's close): it may take the window system's events into their queue, but must leave
// them there.
using TTerminationPoller = bool (*)();
void SetTerminationPoller(TTerminationPoller poller);

// The check that long work on the main thread makes between its steps: true once an end was asked
// for. At most every 50 ms it also asks the poller, and notes what it finds.
bool PollTerminationRequest();

// Forgets every request, for tests that ask in one process again and again.
void ForgetTerminationRequestForTests();

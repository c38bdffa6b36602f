// A thread that ends the process when the main thread cannot: once an end has been asked for
// (TerminationRequest.h) and the process still runs after the budget, or once the stall watch
// (armed by the script guard around a script's work) has seen no progress for longer than its
// limit, as in a library call that cannot be stopped. It writes one line to the log file and to
// standard error, then ends the process without its shutdown: a file the main thread was
// replacing keeps its old contents, since every such file is written beside it and renamed over
// it. After a signal the process ends as the signal's default action would, otherwise with exit
// status 1. Its limits count only the time the process ran: it looks at the clock every 20 ms
// and feeds the process's running clock (Clock.h), which takes a long gap between its looks for
// a stop of the process. Start and stop it on the main thread; the stall watch's calls are the
// main thread's and cost a few relaxed atomic writes.
#pragma once

#include <cstdint>

// The time the main thread has, after an end was asked for, to begin its shutdown.
inline constexpr int32_t kDefaultTerminationBudgetMs = 1000;
// The time the shutdown has, however it began: it writes the settings and lets the libraries go,
// which takes a fraction of a second even under the sanitizers on a busy machine.
inline constexpr int32_t kShutdownBudgetMs = 3000;

// Starts the thread; nothing when it runs.
void StartMainThreadWatchdog(int32_t terminationBudgetMs = kDefaultTerminationBudgetMs);
// Stops and joins the thread; the last step of a normal end, after the shutdown's work.
void StopMainThreadWatchdog();
bool IsMainThreadWatchdogRunning();
// The main thread has left its loop and begins the shutdown: from now on the shutdown budget
// holds in place of the termination budget, with or without a request.
void NoteShutdownBegun();

// Arms the stall watch: from now on the work must show progress at least every limit. The label
// names the work in the message ("the event handler 'onMainLoop'"); it must stay valid until the
// watch is disarmed or armed again. Arming counts as progress.
void ArmStallWatch(const char* label, int32_t limitMs);
void NoteStallWatchProgress();
void DisarmStallWatch();

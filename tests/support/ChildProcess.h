// Runs a piece of a test in a forked child process, for behaviour that must be seen from another
// process (locks, crashes) or that changes the whole process (limits, user id). The child leaves
// through _exit, so the test program's own exit handlers never run twice. Main thread only.
#pragma once

#include <functional>

// Runs the body in a child and waits for it. The body's result becomes the child's exit code.
// Returns the raw wait status (use WIFEXITED, WEXITSTATUS, WIFSIGNALED, WTERMSIG), or -1 when
// the child could not be started.
int RunInChildProcess(const std::function<int()>& body);

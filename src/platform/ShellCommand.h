// A command run by the system's shell in a process group of its own, waited for in steps so that
// the caller may give up on it: the script library's os.execute asks its guard between the
// steps. Start, Wait and Kill are the starting thread's; the object holds no resources of its
// own beyond the child, which Kill ends and reaps.
#pragma once

#include <sys/types.h>

class TShellCommand
{
public:
    // Starts the command; false when no process could be made.
    bool Start(const char* command);
    // Waits at most the milliseconds for the command to end; true once it has, with its raw wait
    // status (as system() gives it), or -1 when it could not be waited for.
    bool Wait(int milliseconds, int& status);
    // Ends the command and every process it started, and reaps it.
    void Kill();

private:
    pid_t m_child = -1;
};

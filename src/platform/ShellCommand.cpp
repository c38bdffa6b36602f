/*
 * Runs a shell command as a child process that the caller polls in short waits and may kill.
 * Between calls m_child is the child still to be reaped, or -1 for none.
 */
#include "platform/ShellCommand.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Between two looks at a running command.
constexpr long kLookIntervalNs = 2'000'000;

} // namespace

bool TShellCommand::Start(const char* command)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return false;
    }
    // Group 0 makes the child lead a group numbered like its own pid, so that Kill can signal
    // -m_child.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    char shell[] = "sh";
    char option[] = "-c";
    char* const arguments[] = {shell, option, const_cast<char*>(command), nullptr};
    const int failure = posix_spawn(&m_child, "/bin/sh", nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        m_child = -1;
        return false;
    }
    return true;
}

bool TShellCommand::Wait(int milliseconds, int& status)
{
    if (m_child <= 0) {
        status = -1;
        return true;
    }
    for (int waited = 0;; ++waited) {
        const pid_t ended = waitpid(m_child, &status, WNOHANG);
        if (ended == m_child) {
            // The system may reuse a reaped pid, so a later Kill must not find it here.
            m_child = -1;
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            m_child = -1;
            status = -1;
            return true;
        }
        // Tested after the look, so 0 ms still looks once; 5 ms looks after 0, 2, 4 and 6 ms of
        // pauses.
        if (static_cast<long>(waited) * kLookIntervalNs >= milliseconds * 1'000'000L) {
            return false;
        }
        const timespec pause{0, kLookIntervalNs};
        nanosleep(&pause, nullptr);
    }
}

void TShellCommand::Kill()
{
    if (m_child <= 0) {
        return;
    }
    kill(-m_child, SIGKILL);
    int status = 0;
    while (waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
    }
    m_child = -1;
}

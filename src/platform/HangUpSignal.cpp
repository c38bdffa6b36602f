#include "HangUpSignal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <wx/log.h>

namespace {

// raise is async-signal-safe; SIGTERM is not blocked while this runs, so its handler runs before
// raise returns, in this thread.
void RaiseTermination(int)
{
    const int savedErrno = errno;
    ::raise(SIGTERM);
    errno = savedErrno;
}

} // namespace

bool PassHangUpOnAsTermination()
{
    struct sigaction current = {};
    if (::sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return true;
    }
    struct sigaction action = {};
    action.sa_handler = RaiseTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGHUP, &action, nullptr) != 0) {
        const int error = errno;
        wxLogWarning("Could not handle the hang-up signal: %s. A closed terminal ends the player "
                     "without its shutdown.",
                     wxString::FromUTF8(std::strerror(error)));
        return false;
    }
    return true;
}

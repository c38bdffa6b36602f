// The test's connection to an X server (its own, support/OwnXServer.h, or the one of DISPLAY),
// and the window of a player found on it. Main thread only.
#pragma once

#include <string>
#include <sys/types.h>

// Xlib's own declaration: its header's macros (None, Bool, Status) would break other headers.
typedef struct _XDisplay Display;

// The connection of the test to an X server, closed with the object; null when it cannot be made.
class TXConnection
{
public:
    explicit TXConnection(const std::string& display);
    ~TXConnection();
    TXConnection(const TXConnection&) = delete;
    TXConnection& operator=(const TXConnection&) = delete;

    Display* Get() const { return m_display; }

private:
    Display* m_display;
};

// The viewable top-level window of the process, which SDL names in its _NET_WM_PID (an X window
// id); 0 when there is none.
unsigned long FindWindowOf(Display* display, pid_t process);

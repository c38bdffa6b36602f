// An X server of the test's own (Xvfb on a display it picks itself): no other program's windows
// come onto its screen, and no window manager runs on it. It stops with the object. And the
// test's connection to an X server, and the window of a player found on it. Main thread only.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class TOwnXServer
{
public:
    // The screen as Xvfb takes it ("1280x1024x24") and further arguments of the server; the
    // server's messages go to the log file.
    TOwnXServer(const std::string& screen, const std::vector<std::string>& arguments,
                const std::string& log);
    ~TOwnXServer();
    TOwnXServer(const TOwnXServer&) = delete;
    TOwnXServer& operator=(const TOwnXServer&) = delete;

    // ":N"; empty when the server did not start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_server = -1;
    std::string m_display;
};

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

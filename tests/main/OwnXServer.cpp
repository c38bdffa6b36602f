#include "OwnXServer.h"

#include <csignal>
#include <unistd.h>

#include "PlayerRun.h"
#include "support/ProgramRun.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

TOwnXServer::TOwnXServer(const std::string& screen, const std::vector<std::string>& arguments,
                         const std::string& log)
{
    // The server picks a free display and writes its number into the pipe, which it inherits;
    // it closes its end when it ends, so the read never waits for nothing.
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        return;
    }
    std::vector<std::string> all = {
        "-displayfd", std::to_string(ends[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    m_server = StartProgram("/usr/bin/Xvfb", all, {}, log);
    ::close(ends[1]);
    std::string number;
    char character = 0;
    while (m_server > 0 && ::read(ends[0], &character, 1) == 1 && character != '\n') {
        number += character;
    }
    ::close(ends[0]);
    if (!number.empty()) {
        m_display = ":" + number;
    }
}

TOwnXServer::~TOwnXServer()
{
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        WaitForProgram(m_server, kTimeLimit);
    }
}

TXConnection::TXConnection(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}

TXConnection::~TXConnection()
{
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

unsigned long FindWindowOf(Display* display, pid_t process)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return found;
    }
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XWindowAttributes attributes{};
        if (XGetWindowProperty(display, children[i], property, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            // Items of format 32 arrive as longs, whatever the size of a long.
            if (format == 32 && items == 1 &&
                *reinterpret_cast<const unsigned long*>(data) ==
                    static_cast<unsigned long>(process) &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(data);
        }
    }
    XFree(children);
    return found;
}

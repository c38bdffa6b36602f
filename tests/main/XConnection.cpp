/*
 * Opens and closes a connection to an X server, and searches the windows directly below the root
 * for the one that a process shows.
 */
#include "XConnection.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

TXConnection::TXConnection(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}

TXConnection::~TXConnection()
{
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

unsigned long FindWindowOf(Display* display, pid_t process)
{
    // False lets the server create the atom if no client has named it yet, so the lookups below
    // have one to ask for.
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
        // Success is also returned for a window without the property, so the data and its format
        // are checked as well.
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
            // Xlib allocated the data, so it is freed for a window that does not match too.
            XFree(data);
        }
    }
    XFree(children);
    return found;
}

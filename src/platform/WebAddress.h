// Opening a web address in the user's browser through the desktop's opener ("xdg-open"), which
// is started without a shell with the address as its only argument and its standard streams on
// /dev/null. Only http and https addresses without control characters go out; one without a
// scheme goes out as an http address. The started opener is reaped by a thread of its own, so the
// caller never waits. Main thread.
#pragma once

#include <wx/string.h>

// The address as it goes to a browser, or empty when it may not go out. An http or https address
// (letters in any case) stays as it is; one without a scheme (a host such as "www.example.com",
// perhaps with a port and a path) gets "http://", as a browser's address bar gives it one.
// Refused: any other scheme, a leading "-" that the opener would take for an option, and control
// characters.
wxString WebAddressToOpen(const wxString& address);
// True when the opener was started with WebAddressToOpen's address; false, with the warning
// "Only http and https addresses can be opened: '...'.", for an address it refuses, and false
// when no opener could be started.
bool OpenWebAddress(const wxString& address);

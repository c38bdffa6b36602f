// Opening a web address in the user's browser through the desktop's opener ("xdg-open"), which
// is started without a shell with the address as its only argument and its standard streams on
// /dev/null. Only http and https addresses without control characters go out. The started
// opener is reaped by a thread of its own, so the caller never waits. Main thread.
#pragma once

#include <wx/string.h>

// Whether the address may be handed to a browser: http:// or https:// (letters in any case) and
// no control characters.
bool IsOpenableWebAddress(const wxString& address);
// True when the opener was started; false, with the warning "Only http and https addresses can
// be opened: '...'.", for any other address, and false when no opener could be started.
bool OpenWebAddress(const wxString& address);

// Ends the process after a programming error that must not be survived (such as a registry filled
// out of order). The message goes to the log and, where a display is available, to a message box.
#pragma once

#include <wx/string.h>

[[noreturn]] void ShowFatalErrorAndExit(const wxString& title, const wxString& message);

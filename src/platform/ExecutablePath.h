// The directory of the running program, read from /proc/self/exe, for files that travel with the
// player (a game named by a relative path is looked up there). The result is a new string owned
// by the caller; any thread.
#pragma once

#include <wx/string.h>

// The absolute directory of the executable, ending with "/"; empty when /proc/self/exe cannot be
// read, which is logged as a warning.
wxString GetExecutableDirectory();

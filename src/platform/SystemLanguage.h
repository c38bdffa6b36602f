// The language of the user's system, as the environment's locale settings (LC_ALL, LC_MESSAGES,
// LANG) name it, whether or not that locale is installed. The C library's locale is never
// changed here, so numbers keep their "." for Lua. Main thread.
#pragma once

#include <wx/string.h>

// The English name of the system language's base language ("German" for de_DE.UTF-8), the
// C library's default language for "C", "POSIX" or no setting, and "unknown" when the name is
// not a language.
wxString GetSystemLanguageName();

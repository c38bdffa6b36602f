// Where the player keeps a game's per-user files ("config.ini", "messages.log", the crash dump and
// the savegames): the user's data directory, then the game's company and the game's name. The
// names come from game data, so each becomes one harmless path component. Returned paths are new
// strings owned by the caller. Main thread only (they read the environment).
#pragma once

#include <wx/string.h>

// The user's data directory without a trailing "/": $XDG_DATA_HOME when it is an absolute path,
// else "~/.local/share" ($HOME, else the user's home in the password database). Both variables
// are read as UTF-8 whatever the locale; a value that cannot be used is warned about. The
// program's own name is not appended.
wxString GetLocalAppDataDirectory();

// Makes a name usable as one path component: every "/" (and NUL) becomes "_", and a name that is
// "." or ".." becomes "_". Any other name, the empty one included, is returned as it is.
wxString CleanPathComponent(const wxString& name);

// The data directory + "/" + company + "/" (left out when the company is empty) + game + "/",
// each name cleaned. The game name must not be empty.
wxString GetUserDirectoryPath(const wxString& company, const wxString& game);

// Creates the directory and its missing parents with permissions 0777 less the umask. True when
// the directory exists afterwards; otherwise a warning names it.
bool CreateDirectoryWithParents(const wxString& path);

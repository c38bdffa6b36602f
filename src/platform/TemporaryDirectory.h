// The process's private directory for temporary files and file modification times.
// The directory is made with mkdtemp under the system's temporary directory on first use, so no
// other user can predict or pre-create the names inside it; it is removed with its contents when
// the process exits normally. Any thread may call these.
#pragma once

#include <cstdint>
#include <wx/string.h>

// The system's temporary directory without a trailing "/" (the root stays "/"): $TMPDIR, else
// $TMP, else $TEMP, each read as UTF-8 whatever the locale (one that cannot be used is warned
// about and passed over), else "/tmp".
wxString GetSystemTemporaryDirectory();

// Full path of the private temporary directory (without a trailing separator); empty when it
// could not be made, which is logged once.
wxString GetPrivateTemporaryDirectory();

// Modification time of a file in milliseconds since 1 January 1970, or -1 when it cannot be read.
int64_t GetFileModificationTimeMs(const wxString& path);

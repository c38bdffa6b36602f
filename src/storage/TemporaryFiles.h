// Temporary files of the player (videos taken out of containers, savegame pieces) and file
// modification times. Temporary files live in the process's private temporary directory; each
// path handed out is remembered in a process-wide list until DeleteTemporaryFiles removes the
// files. Paths are returned by value. The list is guarded, so any thread may call these.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

// The path of a file with this name and extension in the private temporary directory, added to
// the list of temporary files. The file itself is not created. Path separators in the name are
// replaced by '_'; an empty wxFileName is returned (and the fact logged) when the name is unusable
// or the private directory could not be made.
wxFileName MakeTemporaryFilePath(const wxString& name, const wxString& extension);

// Deletes every listed file, silently skipping those that cannot be deleted, and empties the list.
void DeleteTemporaryFiles();

// The file's modification time in milliseconds since 1 January 1970, or -1 when it cannot be read.
int64_t GetFileModificationTime(const wxFileName& path);

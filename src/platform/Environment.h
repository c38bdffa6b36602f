// The program's arguments and the environment's values as the player's text. Both are bytes that
// name files, and file names are UTF-8 to the player whatever the locale says, so they are decoded
// as UTF-8 here rather than with the locale's character set (which is ASCII under "C" or with no
// locale at all, and would lose or change every letter beyond it). Returned strings are new and
// owned by the caller. Any thread may call these; a warning goes through the wxWidgets log.
#pragma once

#include <functional>

#include <wx/string.h>

// Decodes UTF-8 bytes (up to the terminating NUL). True when they are valid UTF-8; otherwise
// false, and the text holds the valid parts with U+FFFD in place of each byte that does not fit,
// which is good for a message but names no file.
bool DecodeUtf8(const char* bytes, wxString& text);

// The directory that an environment variable names: its absolute path without trailing "/" (the
// root stays "/"). Empty when the variable is not set or empty, and, with a warning that names
// the variable, when its value is not valid UTF-8 or not an absolute path; a warning says where
// the user's files go instead when the caller gives that place (asked for only to warn). A value
// is warned about once while the variable keeps it, however often it is read.
wxString ReadEnvironmentDirectory(const char* name,
                                  const std::function<wxString()>& filesInstead = {});

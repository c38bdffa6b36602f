// The user's settings file "config.ini": reading its keys into the start-up settings and writing
// the five sound volumes back at shutdown. The file is text in any encoding wxConvAuto detects,
// one "Key = Value" per line. Nothing here is kept between calls; main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "StartupSettings.h"

// Reads directory + "config.ini" (the directory ends with "/"). Each pointer receives its key's
// value; a null pointer leaves that setting alone, which is how the caller keeps what the command
// line gave. The savegame number is never set from the file. A missing file changes nothing; an
// unreadable one, or a line without "=" or with an unknown key, gets one warning naming the file
// (and the line). True when some line lacked "=" or had an unknown key.
bool ReadConfigFile(const wxString& directory, wxString* gameFileName, bool* fullScreen,
                    bool* intro, int32_t* resolutionMode, bool* textureForWideScreen,
                    TWindowSize* windowSize, bool* textureCompression, int32_t* compressionQuality,
                    int32_t* colourReduction, int32_t* logLevel, int32_t* savegameNumber,
                    wxString* language, int32_t* musicVolume, int32_t* soundVolume,
                    int32_t* speechVolume, int32_t* movieVolume, int32_t* globalVolume);

// The same for a whole settings structure: every setting the command line marked is left alone.
// It also reads the key "ScriptMemoryLimit" (the scripts' memory ceiling in megabytes), which the
// form above leaves out; a value that is not understood gets a warning.
bool ReadConfigFile(const wxString& directory, TStartupSettings& settings,
                    const TCommandLineMarks& marks);

// Replaces the volume lines of directory + "config.ini" by five new ones at its end; the other
// lines stay as they are, each ended by "\n", in UTF-8. The new text is written completely to
// "config.tmp" with the old file's permissions and then renamed over "config.ini", so a failure at
// any point leaves the old file whole (and is logged as a warning). Without a "config.ini" nothing
// is written. True when the file was replaced.
bool WriteConfigVolumes(const wxString& directory, int32_t musicVolume, int32_t soundVolume,
                        int32_t speechVolume, int32_t movieVolume, int32_t globalVolume);

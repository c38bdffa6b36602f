// The demo game's project: made through the data model by BuildDemoProject and written by
// WriteDemoFiles as a plain project file and as a packed container, the two forms in which the
// player opens a game. The project passed in stays the caller's; nothing here keeps a pointer to
// it. The builder program and the tests call these on the main thread.
#pragma once

#include <wx/string.h>

class TOrvaneGame;

// The pass phrase of packed games, with which the player opens every ".orv" container.
inline constexpr const char* kDemoPassPhrase = "T7R4N1K";
inline constexpr const char* kDemoProjectFileName = "demo.gpf";
inline constexpr const char* kDemoContainerFileName = "demo.orv";

// Fills a project that holds only what a new TOrvaneGame holds (the game record with its
// defaults) with the demo game. The game record's random number (field 370) stays the one the
// defaults drew, so two builds differ there and nowhere else.
void BuildDemoProject(TOrvaneGame& project);

// Writes demo.gpf (the plain project file) and demo.orv (a container whose last entry is that
// file, stored chunked and scrambled with kDemoPassPhrase) into the directory, which must exist.
// Each file is written under a temporary name beside it and renamed over it once complete.
bool WriteDemoFiles(TOrvaneGame& project, const wxString& directory);

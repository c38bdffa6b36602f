// Writing the demo game's files: its pictures and sounds, the plain project file that names them
// by path, and the packed game, a container that holds the same files and, as its last entry, the
// project naming them by file references. The project passed in stays the caller's and is unchanged
// afterwards. The builder program and the tests call these on the main thread.
#pragma once

#include <functional>
#include <wx/filename.h>
#include <wx/string.h>

#include "demo/DemoProject.h"

class TOrvane;
class TOrvaneGame;
class TSprite;

// Writes into the directory, which must exist: the pictures, sounds and videos under their
// relative paths, demo.gpf (the plain project file), demo.orv (the pictures stored as they are,
// the PNG of the door with its sizes scrambled, the sounds as they are, then the project, chunked
// and scrambled with kDemoPassPhrase) and the videos as demo.vv000 and on, their headers
// scrambled with kDemoVideoHeaderKey. Each file is written under a temporary name beside it and
// renamed over it once complete.
bool WriteDemoFiles(TOrvaneGame& project, const wxString& directory);

// Calls the visitor with a copy of every sprite value of the project's records: the sprite
// fields and each element of the sprite-list fields, of the game record and of every table.
// A sprite the visitor changed is written back silently.
void VisitPictureSprites(TOrvane& project, const std::function<void(TSprite&)>& visit);
// Calls the visitor with a copy of every path field's value (the particle emitters name their
// textures by path) of the game record and of every table. A path the visitor changed is
// written back silently.
void VisitPathFields(TOrvane& project, const std::function<void(wxFileName&)>& visit);

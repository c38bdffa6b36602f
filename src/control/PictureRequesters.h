// The records of the running game's project that name a picture file: the pictures' warning about
// a file that does not open or decode says which scene, object, animation or action part asked
// for it (TPictureIO::SetRequesterFinder). Main thread only.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

class TOrvane;

// The records of the project whose sprite, sprite list or path fields name the file, the game
// record's first and then table by table: up to three described ("Scene \"Beach\" (id: 1)"),
// then how many more there are; empty for none.
wxString DescribePictureRequesters(const TOrvane& project, const wxFileName& path);

// Makes the pictures name the records of the project when a file fails; null names none. The
// project must outlive the watch.
void WatchPictureRequesters(const TOrvane* project);

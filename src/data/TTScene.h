// TTScene is the typed view of a Scenes record (table 4): a handle that reads the scene's fields
// and gives its shown name. ListScenes writes the scenes of a project for the developer console.
// A view never owns its record; the strings it returns belong to the caller. Main thread only,
// like the records.
#pragma once

#include <wx/string.h>

#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

class TOrvane;

class TTScene : public TOrvaneObject
{
public:
    // The null view.
    TTScene() = default;
    // A new handle on the record the handle refers to.
    explicit TTScene(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // The scene's name text (field 364) in the current language; empty for a null scene and for
    // a name text without an entry in the current language.
    wxString GetDisplayName() const;
};

// Appends "All Scenes:" and, for every scene sorted by name, a line with its name, id, kind and
// brightness, a line with its music, volume and balance, and an empty line; a project without
// scenes gives the single line "This Game Has No Scenes".
void ListScenes(TStringList& lines, const TOrvane& project);

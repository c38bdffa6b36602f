// TTObject is the typed view of an Objects record (table 6): a scene object or an item. It gives
// the name shown in the action text. A view never owns its record; the strings it returns belong
// to the caller. Main thread only, like the records.
#pragma once

#include <wx/string.h>

#include "data/OrvaneObject.h"

class TTObject : public TOrvaneObject
{
public:
    // The null view.
    TTObject() = default;
    // A new handle on the record the handle refers to.
    explicit TTObject(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // The object's name text (field 251) in the current language; the record's name when that
    // text is empty; empty for a null object.
    wxString GetDisplayName() const;
};

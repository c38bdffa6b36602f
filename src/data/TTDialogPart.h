// TTDialogPart is the typed view of a DialogParts record (table 12): one selectable line of a
// dialog layer, read by the dialog chooser. It adds no data of its own and never owns the
// record. Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "data/OrvaneObject.h"

// Where a dialog goes after a part was chosen, DialogParts field 287, as the scripting layer
// names the modes.
enum TDialogReturn : int32_t
{
    eDialogReturnToSame = 0,
    eDialogReturnToUpper = 1,
    eDialogReturnToEnd = 2
};

class TTDialogPart : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTDialogPart(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // The name the upgrade of projects older than version 108 gives the part: its place in each
    // enclosing dialog layer as "%d." from the outermost inwards, a space, and its line text
    // (field 205) in the current language, cut to 77 characters and "..." when longer than 80.
    wxString BuildUpgradeName() const;
};

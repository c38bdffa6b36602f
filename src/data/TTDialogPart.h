// TTDialogPart is the typed view of a DialogParts record (table 12): one selectable line of a
// dialog layer, read by the dialog chooser. It adds no data of its own and never owns the
// record. Main thread only.
#pragma once

#include <cstdint>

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
};

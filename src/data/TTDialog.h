// TTDialog is the typed view of a Dialogs record (table 11): the list of a dialog's first-layer
// parts (field 202). The game layer's dialog class derives from it. It adds no data of its own
// and never owns the record. Main thread only.
#pragma once

#include "data/OrvaneObject.h"

class TTDialog : public TOrvaneObject
{
public:
    // The null view.
    TTDialog() = default;
};

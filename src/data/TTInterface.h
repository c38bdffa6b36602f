// TTInterface is the typed view of an Interfaces record (table 1): a panel of buttons at an edge
// of the screen, at a fixed position or beside the mouse. It adds no data of its own and never
// owns the record. Main thread only.
#pragma once

#include <cstdint>

#include "data/OrvaneObject.h"

// Where an interface is shown, Interfaces field 314, as the scripting layer names the modes.
enum TInterfaceDisplacement : int32_t
{
    eInterfaceDisplacementTop = 0,
    eInterfaceDisplacementBottom = 1,
    eInterfaceDisplacementLeft = 2,
    eInterfaceDisplacementRight = 3,
    eInterfaceDisplacementAbsolute = 4,
    eInterfaceDisplacementRelative = 5
};

class TTInterface : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTInterface(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // Makes the next usable command after the active one (field 607) active, wrapping around to
    // the start of the button list. A command is usable when it is a command whose condition is
    // met. Nothing changes when the active command is not one of the interface's buttons or no
    // other command is usable.
    void SelectNextCommand();
};

// TTAction is the typed view of an Actions record (table 7): what starts the action (its execution
// type, field 159), the item and command it needs and its parts. The execution types are the
// values scripts know by the same names. A view never owns its record. Main thread only.
#pragma once

#include <cstdint>

#include "data/OrvaneObject.h"

// The execution types of field 159. The values 4 and 8 to 11 have no name. A scene's actions of
// the last two types run when the scene is shown and when it is left.
enum TExecutionType : int32_t
{
    eExecutionTypeRightMouseClick = 0,
    eExecutionTypeMouseEntersArea = 1,
    eExecutionTypeMouseLeavesArea = 2,
    eExecutionTypeFixtureDropped = 3,
    eExecutionTypeCalledByOtherAction = 5,
    eExecutionTypeActionCommand = 6,
    eExecutionTypeLeftMouseClickIm = 7,
    eExecutionTypeLeftMouseDblClick = 12,
    eExecutionTypeLeftMouseDblClickIm = 13,
    eExecutionTypeLeftMouseHold = 14,
    eExecutionTypeLeftMouseHoldIm = 15,
    eExecutionTypeRightMouseClickIm = 16,
    eExecutionTypeActionCommandIm = 17,
    eExecutionTypeCommandMouseClickIm = 18,
    eExecutionTypeCombinedCommandMouseClickIm = 19,
    eExecutionTypeFixtureDroppedIm = 20,
    eExecutionTypeActionCommandBoth = 21,
    eExecutionTypeActionCommandImBoth = 22,
    eExecutionTypeActionCommandOther = 23,
    eExecutionTypeActionCommandImOther = 24,
    eExecutionTypeFixtureDroppedBoth = 25,
    eExecutionTypeFixtureDroppedImBoth = 26,
    eExecutionTypeFixtureDroppedOther = 27,
    eExecutionTypeFixtureDroppedImOther = 28,
    eAtBeginningOfScene = 31,
    eAtEndOfScene = 32
};

// Whether actions of the execution type run at once, without first walking the character to the
// object: 1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26 and 28. Type 17 is not among them: actions
// started by an immediate action command still walk first.
bool IsImmediateExecutionType(int32_t executionType);

class TTAction : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TTAction(const TOrvaneObject& record) : TOrvaneObject(record) {}
};

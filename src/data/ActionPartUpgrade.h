// The conversions that bring the action parts (ActionParts records, table 8) of a project read
// from an older file to the command ids and argument slots of the current version, one step of
// the project upgrade at a time. The project upgrade calls them at the place of each step; the
// handles passed in stay the caller's. Main thread only, like the records.
#pragma once

#include <cstdint>

#include "data/OrvaneObject.h"

class TOrvane;

// The interface classes that the step below version 114 creates; from that version on the
// commands 56 and 112 name a class instead of an interface.
struct TUpgradeInterfaceClasses
{
    TOrvaneObject main;
    TOrvaneObject inventory;
    TOrvaneObject miscellaneous;
};

// Converts every action part of the project by the conversions of the step below the bound (a
// bound without conversions changes nothing). The classes are needed by the step below 114 only
// and may be null for the others.
void UpgradeActionParts(TOrvane& project, int32_t stepBound,
                        const TUpgradeInterfaceClasses* classes);

// Whether the step below the bound converts action parts of the command id.
bool HasActionPartConversion(int32_t stepBound, int32_t commandId);

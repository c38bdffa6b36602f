// TSAction is the typed view of an ActiveActions record (table 25): one running action, linked to
// the Actions record it executes through the table's active-link field 625, with its current part
// and pause state. The game layer's running actions read and write it through this view. A view
// never owns its record. Main thread only.
#pragma once

#include "data/OrvaneObject.h"

class TSAction : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TSAction(const TOrvaneObject& record) : TOrvaneObject(record) {}
};

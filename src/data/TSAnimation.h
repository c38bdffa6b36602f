// TSAnimation is the typed view of an ActiveAnimations record (table 26): the run-time state of
// one playing animation, kept in savegames. The animation player's running animations derive
// from it. A view never owns its record. Main thread only, like the records.
#pragma once

#include "data/OrvaneObject.h"

class TSAnimation : public TOrvaneObject
{
public:
    // A new handle on the record the handle refers to.
    explicit TSAnimation(const TOrvaneObject& record);
};

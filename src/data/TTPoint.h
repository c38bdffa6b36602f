// TTPoint is the typed view of a Points record (table 5): a way point of a way system or a scale
// point of a scene, with its position, the character scale there and its neighbours. A view
// never owns its record. Main thread only, like the records.
#pragma once

#include "data/OrvaneObject.h"

class TTPoint : public TOrvaneObject
{
public:
    // The null view.
    TTPoint();
    // A new handle on the record the handle refers to.
    explicit TTPoint(const TOrvaneObject& record);
};

// TTAnimation is the typed view of an Animations record (table 9): the frames and play settings
// of an animation that characters, objects, outfits and cursors show. IsOutfitModelAnimation
// tells the animations of 3D models from picture animations. A view never owns its record.
// Main thread only, like the records.
#pragma once

#include "data/OrvaneObject.h"

class TTAnimation : public TOrvaneObject
{
public:
    // The null view.
    TTAnimation() = default;
    // A new handle on the record the handle refers to.
    explicit TTAnimation(const TOrvaneObject& record) : TOrvaneObject(record) {}

    // Sets the mirrored flag of every frame of the frame list (field 235) and writes the list back
    // (write mode 1). A null animation is left alone.
    void SetFramesMirrored(bool mirrored);
};

// True when the animation belongs to an outfit (its parent is an Outfits record) whose 3D-model
// path (field 708) names a file.
bool IsOutfitModelAnimation(const TOrvaneObject& animation);

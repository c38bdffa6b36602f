/*
 * Mirrors the frames of an animation record and tests what kind of parent an animation has.
 */
#include "data/TTAnimation.h"

#include "data/Sprite.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"

void TTAnimation::SetFramesMirrored(bool mirrored)
{
    if (IsNull()) {
        return;
    }
    // This is a local list, so the changed flags reach the record only through SetSpriteList.
    TSpriteList frames;
    GetSpriteList(235, frames);
    for (TSprite& frame : frames) {
        frame.SetMirrored(mirrored);
    }
    SetSpriteList(235, frames, kWriteIfChanged);
}

bool IsOutfitModelAnimation(const TOrvaneObject& animation)
{
    if (animation.IsNull() || animation.GetParentLink().tableId != eOutfits) {
        return false;
    }
    const TOrvaneObject outfit = animation.GetParent();
    return !outfit.IsNull() && !outfit.GetPath(708).GetFullName().empty();
}

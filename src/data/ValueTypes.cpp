/*
 * One stateless switch maps a type code to its slot width.
 */
#include "data/ValueTypes.h"

int32_t ValueSize(int32_t type)
{
    switch (type) {
    case eValueBool:
        return 1;
    case eValueInt:
    case eValueFloat:
        return 4;
    case eValuePoint:
        // A static_assert in the header holds this to 8 and TRect to 16, so an added member stops
        // the build instead of quietly widening the slots.
        return static_cast<int32_t>(sizeof(TPoint));
    case eValueRect:
        return static_cast<int32_t>(sizeof(TRect));
    case eValueString:
    case eValuePath:
    case eValueRectList:
    case eValueSpriteList:
    case eValuePointList:
    case eValueStringList:
    case eValueIntList:
    case eValuePathList:
    case eValueFloatList:
    case eValueSprite:
    case eValueLink:
    case eValueLinkList:
        // These slots hold a pointer to the owned value.
        return static_cast<int32_t>(sizeof(void*));
    default:
        return 0;
    }
}

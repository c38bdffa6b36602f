/*
 * Sorts execution types with a plain switch over the named values. A number that is not listed,
 * such as 17 or the nameless 4, falls to the default and counts as not immediate.
 */
#include "data/TTAction.h"

bool IsImmediateExecutionType(int32_t executionType)
{
    switch (executionType) {
    case eExecutionTypeMouseEntersArea:
    case eExecutionTypeMouseLeavesArea:
    case eExecutionTypeLeftMouseClickIm:
    case eExecutionTypeLeftMouseDblClickIm:
    case eExecutionTypeLeftMouseHoldIm:
    case eExecutionTypeRightMouseClickIm:
    case eExecutionTypeCommandMouseClickIm:
    case eExecutionTypeCombinedCommandMouseClickIm:
    case eExecutionTypeFixtureDroppedIm:
    case eExecutionTypeActionCommandImBoth:
    case eExecutionTypeActionCommandImOther:
    case eExecutionTypeFixtureDroppedImBoth:
    case eExecutionTypeFixtureDroppedImOther:
        return true;
    default:
        return false;
    }
}

#include "PlatformChecks.h"

bool PlatformCheckParentalAccess()
{
    // No parental-controls service restricts games here.
    return true;
}

bool PlatformCheckOS()
{
    // Every system this player builds for runs it.
    return true;
}

#include "data/ObjectLink.h"

// The link index stores object links as two plain 32-bit integers each, next to a field id.
static_assert(sizeof(TObjectLink) == 8, "an object link is two 32-bit integers");
static_assert(TObjectLink() == kNullObjectLink, "a default object link names no record");

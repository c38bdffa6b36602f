/*
 * Both constructors only set up the TOrvaneObject base and add no data.
 */
#include "data/TTPoint.h"

TTPoint::TTPoint() = default;

TTPoint::TTPoint(const TOrvaneObject& record) : TOrvaneObject(record) {}

/*
 * Hands the given handle to the TOrvaneObject base, which does the rest.
 */
#include "data/TSAnimation.h"

TSAnimation::TSAnimation(const TOrvaneObject& record) : TOrvaneObject(record) {}

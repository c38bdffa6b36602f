/*
 * Holds the one trace bit mask, starting with all switches off.
 */
#include "game/TraceFlags.h"

int32_t TraceFlags = 0;

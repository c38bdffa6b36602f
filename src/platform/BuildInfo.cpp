/*
 * Turns the build system's macros into constants, stopping the build when the version is
 * undefined.
 */
#include "BuildInfo.h"

#ifndef ORV_ENGINE_VERSION
#error "The build system must define ORV_ENGINE_VERSION, ORV_BUILD_NUMBER and ORV_BUILD_DATE."
#endif

const char kEngineVersion[] = ORV_ENGINE_VERSION;
const char kEngineBuildDate[] = ORV_BUILD_DATE;
const int kEngineBuildNumber = ORV_BUILD_NUMBER;

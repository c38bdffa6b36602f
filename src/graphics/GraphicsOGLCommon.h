// Small helpers shared by the OpenGL renderer's source files. Main thread only, with the
// renderer's GL context current.
#pragma once

#include <cstdint>

// The smallest power of two, starting at 4, that is at least size.
int32_t OglPowerOfTwoAtLeast(int32_t size);
// Logs the pending GL error, if any, as an error of the named operation and clears the rest.
void OglLogError(const char* operation);

// The one random draw of the animations and characters: a number from 0 to 32767 from the C
// library's generator, the range the stored games were made with, so that a seeded generator
// (std::srand) gives the same choices on every host. Main thread only.
#pragma once

#include <cstdint>
#include <cstdlib>

inline int32_t RandomDraw()
{
    return static_cast<int32_t>(std::rand() % 32768);
}

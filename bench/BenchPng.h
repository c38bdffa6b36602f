// The raw side of the picture benchmarks: a PNG stored in a container file decoded by libpng
// alone, without the player's file layers or readers.
#pragma once

#include <cstdint>
#include <string>

// Opens the container file, seeks to the entry's offset and lets libpng decode the PNG there
// into 8-bit RGBA rows of width x 4 bytes; false when the file or the PNG cannot be read.
bool DecodePngWithLibpng(const std::string& containerPath, uint64_t offset, uint8_t* rgba);

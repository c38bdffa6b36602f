// The model tests' fixtures: the column of the model writer (tools/models/ColumnModel.h) and
// solid-colour PNG textures for its material. Test code only.
#pragma once

#include <cstdint>
#include <string>

#include "models/ColumnModel.h"

// Writes a width x height PNG of one opaque RGB colour; false on failure.
bool WriteSolidPng(const std::string& path, int32_t width, int32_t height, uint8_t red,
                   uint8_t green, uint8_t blue);

// A small skinned column written as glTF 2.0 text with its buffer embedded as base64, as the
// demo game's builder and the model tests make it. The column stands on the origin, two boxes
// high; the lower box follows the bone "hip", the upper one the bone "chest", whose one
// animation ("sway") moves it sideways and back. No shared state: any thread may call these.
#pragma once

#include <cstdint>
#include <string>

struct TColumnModel
{
    // Half the column's extent in x and in z; the column is 2 high.
    float halfWidth = 0.25f;
    float halfDepth = 0.25f;
    // How far the animation moves the upper box in x at its middle (1 s of 2 s).
    float sway = 0.5f;
    // Adds a second animation ("lean") that keeps the upper box moved by -sway.
    bool secondAnimation = false;
    // The number of materials (each box face uses material 0).
    int32_t materials = 1;
    // Gives the vertices texture coordinates.
    bool texCoords = true;
    // Raises the column above the ground (y = 0) by this much.
    float lift = 0.0f;
};

// The model as glTF 2.0 text.
std::string MakeColumnGltf(const TColumnModel& model);
// Writes the model to the path; false when the file cannot be written.
bool WriteColumnGltf(const std::string& path, const TColumnModel& model);

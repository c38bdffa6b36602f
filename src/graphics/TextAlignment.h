// How the font manager places each line of a text relative to the x position it is given, with w
// the width of the line and b the width of the block (its widest line). The values are stored in
// game data and exported to scripts, so they never change. Plain constants; any thread.
#pragma once

#include <cstdint>

enum eAlign : int32_t
{
    eAlignLeft = 0,               // the line starts at x
    eAlignRight = 1,              // the line ends at x: x - w
    eAlignCentered = 2,           // the line is centred on x: x - w / 2
    eAlignLeftWithCenterPos = 3,  // the block is centred on x, lines flush left: x - b / 2
    eAlignRightWithCenterPos = 4, // the block is centred on x, lines flush right: x + b / 2 - w
    eAlignCenteredWithLeftPos = 5 // the block starts at x, lines centred in it: x + (b - w) / 2
};

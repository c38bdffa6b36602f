// Where the game picture lies in the window: the letterbox the renderer reported when the window
// was made or resized. The main loop keeps it current; the pointer's mapping between window and
// game coordinates reads it. Main thread only.
#pragma once

#include "data/ValueTypes.h"
#include "graphics/PaintControl.h"

extern TPoint g_drawOffset;
extern TSize g_drawSize;

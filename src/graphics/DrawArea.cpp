#include "graphics/DrawArea.h"

TPoint g_drawOffset;
TSize g_drawSize{640, 480};

#include "graphics/GraphicsInterface.h"

TGraphicsInterface* g_graphics = nullptr;

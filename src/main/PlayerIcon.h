// The player's own window icon. A program on this system carries no icon resource, so the
// picture is drawn here when it is asked for: a navy disc with a gold rim and a cream play sign,
// kPlayerIconSide pixels square, its edges smoothed by several samples per pixel. Main thread
// only (the window's).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

inline constexpr int32_t kPlayerIconSide = 64;

// The icon's pixels, rows from the top, each 0xAARRGGBB with straight (not premultiplied) alpha.
std::vector<uint32_t> PlayerIconPixels();
// Gives the window the player's icon; false, with a warning, when SDL cannot take the picture.
bool SetPlayerWindowIcon(SDL_Window* window);

// Frames read back in the GL tests: RGB pixels top row first, from the window's back buffer, from
// the renderer's last frame or from a PNG file written from a frame. Test code only; main thread,
// with the GL context current.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TGraphicsOGL;

using TRgb = std::array<uint8_t, 3>;

// Pixels of 3 bytes, top row first.
struct TImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    TRgb At(int32_t x, int32_t y) const
    {
        const size_t offset = (static_cast<size_t>(y) * width + x) * 3;
        return {pixels[offset], pixels[offset + 1], pixels[offset + 2]};
    }
};

// The window's back buffer, width x height from its top-left corner, as the last frame left it.
TImage ReadWindowImage(int32_t width, int32_t height);
// The renderer's last frame in game pixels (TGraphicsOGL::ReadFrame); empty when it has none.
TImage ReadRendererFrame(TGraphicsOGL& renderer);
// The PNG file's pixels as RGB, decoded by libpng; empty, with a test failure, when libpng cannot
// read the file.
TImage ReadPngFile(const std::string& path);

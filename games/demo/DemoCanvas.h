// A picture being painted for the demo game: RGBA pixels in memory, filled with rectangles and
// rows, and handed to the picture encoders in the form each format wants. The canvas owns its
// pixels; the sources it returns are copies. Used by one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/PictureEncoders.h"

struct TDemoColor
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    bool operator==(const TDemoColor&) const = default;
};

inline constexpr TDemoColor kClear{0, 0, 0, 0};

class TDemoCanvas
{
public:
    TDemoCanvas(int32_t width, int32_t height, TDemoColor background);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // Paints the rectangle; the parts outside the canvas are left out.
    void Fill(int32_t x, int32_t y, int32_t width, int32_t height, TDemoColor color);
    // The pixel's colour; clear outside the canvas.
    TDemoColor GetPixel(int32_t x, int32_t y) const;

    // Colour type 6 (red, green, blue, alpha) with alpha, else colour type 2.
    TPngSource ToPng(bool withAlpha) const;
    // Red, green, blue samples row by row, for a JPEG of three components.
    TBytes ToRgbSamples() const;
    // The colours as palette indices in order of first appearance (alpha is not kept). False
    // when the canvas has more than 256 colours.
    bool ToIndexed(TBytes& palette, TBytes& indices) const;

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<TDemoColor> m_pixels;
};

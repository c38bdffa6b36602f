/*
 * Paints clipped rectangles into one row-by-row array of pixels and turns that array into the
 * input of the picture encoders. Painting replaces pixels outright, alpha included, without
 * blending. The three conversions only read the canvas, so they can be called in any order and
 * between fills; alpha survives only in the PNG form that asks for it.
 */
#include "demo/DemoCanvas.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <tuple>

// Negative sizes become 0, which gives an empty canvas. The pixel count uses the clamped members,
// so they must stay declared before the pixels.
TDemoCanvas::TDemoCanvas(int32_t width, int32_t height, TDemoColor background)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), background)
{}

void TDemoCanvas::Fill(int32_t x, int32_t y, int32_t width, int32_t height, TDemoColor color)
{
    const int32_t left = std::max(x, 0);
    const int32_t top = std::max(y, 0);
    const int32_t right = std::min(x + width, m_width);
    const int32_t bottom = std::min(y + height, m_height);
    for (int32_t row = top; row < bottom; ++row) {
        const auto start = m_pixels.begin() + static_cast<std::ptrdiff_t>(row) * m_width;
        // A rectangle wholly to the left has its right edge below its left: x -20 and width 5 give
        // left 0 and right -15. The maximum turns that into an empty range.
        std::fill(start + left, start + std::max(left, right), color);
    }
}

TDemoColor TDemoCanvas::GetPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return kClear;
    }
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

TPngSource TDemoCanvas::ToPng(bool withAlpha) const
{
    TPngSource source;
    source.width = static_cast<uint32_t>(m_width);
    source.height = static_cast<uint32_t>(m_height);
    source.colorType = withAlpha ? 6 : 2;
    for (int32_t y = 0; y < m_height; ++y) {
        TBytes row;
        for (int32_t x = 0; x < m_width; ++x) {
            const TDemoColor& pixel = m_pixels[static_cast<size_t>(y) * m_width + x];
            row.insert(row.end(), {pixel.r, pixel.g, pixel.b});
            if (withAlpha) {
                row.push_back(pixel.a);
            }
        }
        source.rows.push_back(std::move(row));
    }
    return source;
}

TBytes TDemoCanvas::ToRgbSamples() const
{
    TBytes samples;
    samples.reserve(m_pixels.size() * 3);
    for (const TDemoColor& pixel : m_pixels) {
        samples.insert(samples.end(), {pixel.r, pixel.g, pixel.b});
    }
    return samples;
}

// Colours that differ only in alpha share one entry. After a false result both outputs hold the
// part done so far.
bool TDemoCanvas::ToIndexed(TBytes& palette, TBytes& indices) const
{
    std::map<std::tuple<uint8_t, uint8_t, uint8_t>, uint8_t> known;
    palette.clear();
    indices.clear();
    indices.reserve(m_pixels.size());
    for (const TDemoColor& pixel : m_pixels) {
        const auto key = std::make_tuple(pixel.r, pixel.g, pixel.b);
        auto found = known.find(key);
        if (found == known.end()) {
            // Tested only for a new colour, so exactly 256 colours succeed with indices 0 to 255,
            // which fit in a byte.
            if (known.size() == 256) {
                return false;
            }
            found = known.emplace(key, static_cast<uint8_t>(known.size())).first;
            palette.insert(palette.end(), {pixel.r, pixel.g, pixel.b});
        }
        indices.push_back(found->second);
    }
    return true;
}

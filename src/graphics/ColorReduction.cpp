/*
 * Rewrites pixels with fewer levels per channel and passes each pixel's rounding error on to
 * pixels not yet visited. ReduceTileColors checks its arguments, wraps the caller's memory in a
 * provider and runs the ditherer, which reads, reduces and writes back every pixel through that
 * interface. The pixels themselves carry the pending error, so the visiting order matters and the
 * source values are lost.
 */
#include "graphics/ColorReduction.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <wx/log.h>

namespace {

// Kind 0's levels: 17 x floor(v / 17). Built once at compile time, so reducers on different
// threads share it without a race.
constexpr std::array<int32_t, 256> kSixteenLevels = [] {
    std::array<int32_t, 256> table{};
    for (int32_t v = 0; v < 256; ++v) {
        // The division rounds down: 254 gives 17 x 14 = 238, and only 255 stays 255.
        table[v] = 17 * (v / 17);
    }
    return table;
}();

int32_t FiveBits(int32_t v)
{
    // Multiplying before each division keeps the ends exact: 255 stays 255, while 128 becomes step
    // 15 and then 3825 / 31 = 123.
    return (v * 31 / 255) * 255 / 31;
}

int32_t SixBits(int32_t v)
{
    return (v * 63 / 255) * 255 / 63;
}

int32_t ClampChannel(int32_t v)
{
    return std::clamp(v, 0, 255);
}

} // namespace

void TBufImg::SetPixels(const uint8_t* pixels, int32_t width, int32_t height)
{
    // Emptied before the checks, so every early return leaves zero sizes and Contains refuses all
    // coordinates. The source must not lie in this image's own buffer, which is freed here.
    m_pixels.reset();
    m_width = 0;
    m_height = 0;
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // Computed in 64 bits: 32768 x 16384 x 4 is already 2^31, too large for int32_t.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    m_pixels.reset(new (std::nothrow) uint8_t[bytes]);
    if (!m_pixels) {
        wxLogError("Could not reserve %llu bytes for colour reduction.",
                   static_cast<unsigned long long>(bytes));
        return;
    }
    std::memcpy(m_pixels.get(), pixels, bytes);
    m_width = width;
    m_height = height;
}

void TBufImg::SetPixel(int64_t offset, int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    // The offset must come from GetOffset for a contained pixel; no bounds are checked here, and
    // the casts keep only the low eight bits.
    uint8_t* p = m_pixels.get() + offset;
    p[0] = static_cast<uint8_t>(red);
    p[1] = static_cast<uint8_t>(green);
    p[2] = static_cast<uint8_t>(blue);
    p[3] = static_cast<uint8_t>(alpha);
}

void TBufImg::GetPixel(int64_t offset, int32_t& red, int32_t& green, int32_t& blue,
                       int32_t& alpha) const
{
    const uint8_t* p = m_pixels.get() + offset;
    red = p[0];
    green = p[1];
    blue = p[2];
    alpha = p[3];
}

void TTilePixels::SetPixel(int64_t offset, int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    uint8_t* p = m_pixels + offset;
    p[0] = static_cast<uint8_t>(red);
    p[1] = static_cast<uint8_t>(green);
    p[2] = static_cast<uint8_t>(blue);
    if (m_bytesPerTexel == 4) {
        p[3] = static_cast<uint8_t>(alpha);
    }
}

void TTilePixels::GetPixel(int64_t offset, int32_t& red, int32_t& green, int32_t& blue,
                           int32_t& alpha) const
{
    const uint8_t* p = m_pixels + offset;
    red = p[0];
    green = p[1];
    blue = p[2];
    // An opaque 255 reduces to 255 in every kind, so 3-byte texels never produce an alpha error.
    alpha = m_bytesPerTexel == 4 ? p[3] : 255;
}

void TColorReducer::Reduce(const int32_t in[4], int32_t out[4]) const
{
    for (int32_t channel = 0; channel < 4; ++channel) {
        // Also keeps the index into the 256-entry table in range.
        const int32_t v = ClampChannel(in[channel]);
        switch (m_kind) {
        case 0:
            out[channel] = kSixteenLevels[v];
            break;
        case 1:
            out[channel] = channel == 1 ? SixBits(v) : FiveBits(v);
            break;
        case 2:
        case 3:
            out[channel] = FiveBits(v);
            break;
        default:
            // Other kinds leave the value as it is, so the error is zero and dithering changes
            // nothing.
            out[channel] = v;
            break;
        }
    }
}

void TPixelDither::Dither(TPixelProvider& provider, const TColorReducer& reducer)
{
    m_provider = &provider;
    const int32_t width = provider.GetWidth();
    const int32_t height = provider.GetHeight();
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int64_t offset = provider.GetOffset(x, y);
            // This value already includes the error spread from earlier neighbours.
            provider.GetPixel(offset, m_pixel[0], m_pixel[1], m_pixel[2], m_pixel[3]);
            int32_t reduced[4];
            reducer.Reduce(m_pixel, reduced);
            provider.SetPixel(offset, reduced[0], reduced[1], reduced[2], reduced[3]);
            for (int32_t channel = 0; channel < 4; ++channel) {
                m_error[channel] = m_pixel[channel] - reduced[channel];
            }
            // All four targets come later in the scan, so no finished pixel is altered.
            Spread(x - 1, y + 1, 3);
            Spread(x, y + 1, 5);
            Spread(x + 1, y + 1, 1);
            Spread(x + 1, y, 7);
        }
    }
    m_provider = nullptr;
}

void TPixelDither::Spread(int32_t x, int32_t y, int32_t weight)
{
    if (!m_provider->Contains(x, y)) {
        return;
    }
    const int64_t offset = m_provider->GetOffset(x, y);
    int32_t pixel[4];
    m_provider->GetPixel(offset, pixel[0], pixel[1], pixel[2], pixel[3]);
    for (int32_t channel = 0; channel < 4; ++channel) {
        // Each share truncates: an error of 15 gives 6 right, 4 below, 2 below left and 0 below
        // right, so 3 is dropped.
        pixel[channel] = ClampChannel(pixel[channel] + weight * m_error[channel] / 16);
    }
    m_provider->SetPixel(offset, pixel[0], pixel[1], pixel[2], pixel[3]);
}

void ReduceTileColors(uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerTexel,
                      int64_t stride, int32_t kind)
{
    if (pixels == nullptr || width <= 0 || height <= 0 ||
        (bytesPerTexel != 3 && bytesPerTexel != 4) || stride < int64_t{width} * bytesPerTexel) {
        return;
    }
    // Error stops at the tile's edges, and row padding beyond the width stays untouched.
    TTilePixels tile(pixels, width, height, bytesPerTexel, stride);
    TColorReducer reducer(kind);
    TPixelDither dither;
    dither.Dither(tile, reducer);
}

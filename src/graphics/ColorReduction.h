// Colour reduction with error diffusion, for renderers that upload textures with fewer colour
// levels: a pixel provider interface, an RGBA image buffer and a strided tile view that implement
// it, a Floyd-Steinberg ditherer and a per-channel colour reducer. Plain objects owned by their
// caller; no shared state, so any thread may use its own.
#pragma once

#include <cstdint>
#include <memory>

// Pixels addressed by byte offset, read and written as four channel integers R, G, B, A.
class TPixelProvider
{
public:
    virtual ~TPixelProvider() = default;
    virtual bool Contains(int32_t x, int32_t y) const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int64_t GetOffset(int32_t x, int32_t y) const = 0;
    virtual void SetPixel(int64_t offset, int32_t red, int32_t green, int32_t blue,
                          int32_t alpha) = 0;
    virtual void GetPixel(int64_t offset, int32_t& red, int32_t& green, int32_t& blue,
                          int32_t& alpha) const = 0;
};

// An owned copy of an RGBA picture, rows without padding.
class TBufImg : public TPixelProvider
{
public:
    TBufImg() = default;

    // Replaces the buffer with a copy of w x h x 4 bytes; a negative size, or one whose buffer
    // cannot be allocated, leaves an empty image (logged).
    void SetPixels(const uint8_t* pixels, int32_t width, int32_t height);
    const uint8_t* GetPixels() const { return m_pixels.get(); }

    bool Contains(int32_t x, int32_t y) const override
    {
        return x >= 0 && x < m_width && y >= 0 && y < m_height;
    }
    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    int64_t GetOffset(int32_t x, int32_t y) const override
    {
        return (x + static_cast<int64_t>(y) * m_width) * 4;
    }
    void SetPixel(int64_t offset, int32_t red, int32_t green, int32_t blue, int32_t alpha) override;
    void GetPixel(int64_t offset, int32_t& red, int32_t& green, int32_t& blue,
                  int32_t& alpha) const override;

private:
    std::unique_ptr<uint8_t[]> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// A view of width x height texels inside a caller's buffer of 3 or 4 bytes per texel in R, G, B
// (A) order with the given bytes per row: lets a renderer reduce one tile in place where it
// stages it. 3-byte texels read as opaque and ignore the alpha written. The buffer stays the
// caller's and must outlive the view.
class TTilePixels : public TPixelProvider
{
public:
    TTilePixels(uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerTexel,
                int64_t stride)
        : m_pixels(pixels), m_width(width), m_height(height), m_bytesPerTexel(bytesPerTexel),
          m_stride(stride)
    {}

    bool Contains(int32_t x, int32_t y) const override
    {
        return x >= 0 && x < m_width && y >= 0 && y < m_height;
    }
    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    int64_t GetOffset(int32_t x, int32_t y) const override
    {
        return y * m_stride + static_cast<int64_t>(x) * m_bytesPerTexel;
    }
    void SetPixel(int64_t offset, int32_t red, int32_t green, int32_t blue, int32_t alpha) override;
    void GetPixel(int64_t offset, int32_t& red, int32_t& green, int32_t& blue,
                  int32_t& alpha) const override;

private:
    uint8_t* m_pixels;
    int32_t m_width;
    int32_t m_height;
    int32_t m_bytesPerTexel;
    int64_t m_stride;
};

// Maps each channel value (0..255) to one of fewer levels. Kind 0: 16 levels (multiples of 17);
// kind 1: five bits for red, blue and alpha, six for green; kinds 2 and 3: five bits for all four
// channels. Divisions truncate, so kinds 1 to 3 are not idempotent (9 becomes 8, 8 becomes 0):
// a picture must be reduced once, never its reduced texels again.
class TColorReducer
{
public:
    explicit TColorReducer(int32_t kind) : m_kind(kind) {}
    virtual ~TColorReducer() = default;

    // Channels in the order R, G, B, A; values outside 0..255 are clamped first.
    void Reduce(const int32_t in[4], int32_t out[4]) const;
    int32_t GetKind() const { return m_kind; }

private:
    int32_t m_kind;
};

// Floyd-Steinberg error diffusion over a provider: rows from the top, each left to right; every
// pixel is reduced and its error, alpha included, spread to the neighbours below left (3/16),
// below (5/16), below right (1/16) and right (7/16), clamped to 0..255.
class TPixelDither
{
public:
    TPixelDither() = default;
    virtual ~TPixelDither() = default;

    void Dither(TPixelProvider& provider, const TColorReducer& reducer);

private:
    void Spread(int32_t x, int32_t y, int32_t weight);

    int32_t m_error[4] = {0, 0, 0, 0};
    int32_t m_pixel[4] = {0, 0, 0, 0};
    TPixelProvider* m_provider = nullptr;
};

// Reduces the colours of one tile in place with error diffusion inside the tile: a renderer calls
// it once per tile, on the picture's own texels, when it stages the tile (before it copies the
// border texels), and never on texels read back from a page, so no texel is reduced twice.
void ReduceTileColors(uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerTexel,
                      int64_t stride, int32_t kind);

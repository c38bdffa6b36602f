// A sprite value with pixels in memory: the base of the game's pictures. The image readers decode
// into it, the picture turns it into a sprite texture, and the game reads single pixels from it
// (light maps). Pixels are owned unless an external buffer is set, in which case they belong to
// that buffer's owner and stay valid until the next allocation into the same buffer. Used by one
// thread at a time: the main thread, or a preloader worker while it decodes the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/Sprite.h"
#include "data/ValueTypes.h"

// A preallocated block that pictures decode into (the renderer's picture buffer, a preloader
// worker's buffer). The block belongs to whoever made the record.
struct TPictureBuffer
{
    uint8_t* data = nullptr;
    uint64_t size = 0;
};

// Hit-mask kinds, the transparency modes that make a mask.
enum THitMaskKind : int32_t
{
    eHitMaskColorKey = 1,
    eHitMaskAlpha = 2
};

class TPictureMEM : public TSprite
{
public:
    // No picture may claim more than this many pixels a side or bytes of pixel memory: larger
    // sizes only come from damaged or hostile files.
    static constexpr int32_t kMaximumSide = 32768;
    static constexpr uint64_t kMaximumPixelBytes = uint64_t{1} << 30;

    TPictureMEM();
    ~TPictureMEM() override;
    TPictureMEM(const TPictureMEM&) = delete;
    TPictureMEM& operator=(const TPictureMEM&) = delete;

    // The buffer later allocations use (not owned; null: allocate on the heap).
    void SetExternalBuffer(TPictureBuffer* buffer) { m_externalBuffer = buffer; }
    TPictureBuffer* GetExternalBuffer() const { return m_externalBuffer; }

    // Pixels for the sprite's image size, 4 bytes a pixel with alpha and 3 without, in the
    // renderer's pixel layout. A size that is negative or too large, a picture larger than the
    // external buffer, and a failed heap allocation are logged as errors; the result is whether
    // pixels exist.
    bool Allocate(bool hasAlpha);
    // Frees owned pixels (a block in an external buffer or one lent by SetPixels is left alone);
    // afterwards there are no pixels.
    void FreePixels();
    // Lends the picture a pixel block of w x h pixels that stays the caller's (the renderer's
    // screen captures): image rectangle (0, 0, w, h); with alpha transparency mode 2 and 4 bytes
    // a pixel, else mode 0 and 3. False, with no pixels, for a null block or a size that
    // Allocate would refuse.
    bool SetPixels(uint8_t* data, int32_t width, int32_t height, bool hasAlpha, bool rgbOrder,
                   bool bottomUp);

    // The start of row y (row 0 is the top of the picture whatever the storage order); null
    // without pixels or outside the picture.
    uint8_t* GetRow(int32_t y);
    const uint8_t* GetRow(int32_t y) const;
    // 0x00BBGGRR of the pixel at the point, every channel multiplied by fade (clamped to 0..1)
    // and truncated; 0 without pixels or outside the picture.
    int32_t GetPixelColor(const TPoint& point, float fade = 1.0f) const;

    // Reads the pixel at p in the picture's channel order and returns p advanced by one pixel.
    // Alpha comes from the fourth byte of 4-byte pixels; 3-byte pixels read as opaque (255).
    const uint8_t* ReadPixel(const uint8_t* p, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const
    {
        r = p[m_redIndex];
        g = p[1];
        b = p[2 - m_redIndex];
        if (m_bytesPerPixel == 4) {
            a = p[3];
            return p + 4;
        }
        a = 255;
        return p + 3;
    }
    // Writes one pixel at p in the picture's channel order (alpha only into 4-byte pixels) and
    // returns p advanced; a null p writes nothing and returns null.
    uint8_t* WritePixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const
    {
        if (p == nullptr) {
            return nullptr;
        }
        p[m_redIndex] = r;
        p[1] = g;
        p[2 - m_redIndex] = b;
        if (m_bytesPerPixel == 4) {
            p[3] = a;
            return p + 4;
        }
        return p + 3;
    }

    // Reverses the pixels of every row.
    void MirrorHorizontally();
    // A mask of one bit per 4 x 4 block, sampled at the block's top-left pixel, least
    // significant bit first; a set bit marks a transparent block: kind 2 alpha below 128, kind 1
    // red, green and blue equal to the colour key (0x00BBGGRR). Mask rows are
    // ((width + 3) / 4 + 7) / 8 bytes and there are (height + 3) / 4 of them; row 0 is the top.
    // The stride is stored even when no mask is made. False, with no mask, for kind 2 without
    // alpha, for other kinds and without pixels. The caller owns the mask.
    bool BuildHitMask(int32_t colorKey, int32_t kind, std::unique_ptr<uint8_t[]>& mask,
                      int32_t& maskStride) const;
    // Fills this picture (3 bytes a pixel, blue first when bgrOrder, rows stored bottom-up when
    // asked) with the source's pixels rescaled to width x height by the cubic B-spline. Samples
    // whose 4 x 4 neighbourhood would leave the source (its first row and column, its last two)
    // are copied. With the source in colour-key mode, key-coloured taps are left out and a
    // key-coloured centre pixel is copied. False when the source has no pixels or allocation
    // fails.
    bool ScaleBicubic(const TPictureMEM& source, int32_t width, int32_t height, bool bgrOrder,
                      bool bottomUp);

    uint8_t* GetPixels() { return m_pixels; }
    const uint8_t* GetPixels() const { return m_pixels; }
    bool HasPixels() const { return m_pixels != nullptr; }
    // Pixel size of the buffer (the image size at allocation).
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    int32_t GetStride() const { return m_stride; }
    bool IsBottomUp() const { return m_bottomUp; }
    bool IsRgbOrder() const { return m_rgbOrder; }
    // Changes how the held bytes are interpreted, not the bytes.
    void SetLayout(bool rgbOrder, bool bottomUp);

private:
    // The renderer's pixel layout (RGB order, top-down without a renderer).
    void TakeRendererLayout();
    // Logs and returns false when a picture of this size must not get pixels.
    bool CheckSize(int32_t width, int32_t height, int32_t bytesPerPixel) const;

    TPictureBuffer* m_externalBuffer = nullptr;
    std::unique_ptr<uint8_t[]> m_ownedPixels;
    uint8_t* m_pixels = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int8_t m_bytesPerPixel = 0;
    int32_t m_stride = 0;
    bool m_bottomUp = false;
    bool m_rgbOrder = true;
    // Byte of red in a pixel: 0 in RGB order, 2 in BGR order (blue takes the other).
    uint8_t m_redIndex = 0;
};

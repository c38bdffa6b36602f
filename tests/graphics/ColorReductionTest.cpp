// Colour reduction: the reducer's tables, Floyd-Steinberg diffusion on hand-computed images,
// clamping, and reducing one tile in place inside a larger strided buffer.
#include <gtest/gtest.h>
#include <vector>

#include "graphics/ColorReduction.h"

namespace {

int32_t ReduceOne(int32_t kind, int32_t channel, int32_t value)
{
    const TColorReducer reducer(kind);
    int32_t in[4] = {0, 0, 0, 0};
    in[channel] = value;
    int32_t out[4];
    reducer.Reduce(in, out);
    return out[channel];
}

std::vector<uint8_t> Dither(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                            int32_t kind)
{
    TBufImg image;
    image.SetPixels(pixels.data(), width, height);
    TPixelDither dither;
    dither.Dither(image, TColorReducer(kind));
    return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + pixels.size());
}

TEST(ColorReductionTest, ReducerTables)
{
    struct TCase
    {
        int32_t kind;
        int32_t channel;
        int32_t in;
        int32_t out;
    };
    const TCase cases[] = {
        {0, 0, 254, 238},
        {0, 0, 255, 255},
        {0, 3, 16, 0},
        {0, 2, 17, 17},
        {0, 1, 0, 0},
        {3, 0, 8, 0},
        {3, 1, 9, 8},
        {3, 2, 255, 255},
        {3, 3, 100, 98},
        {2, 3, 9, 8},
        // Kind 1: six bits for green, five for the others.
        {1, 1, 5, 4},
        {1, 0, 5, 0},
        {1, 3, 9, 8},
        {1, 1, 255, 255},
        // Values outside a channel's range are clamped before the table.
        {0, 0, -40, 0},
        {3, 0, 300, 255},
        {0, 1, 1000, 255},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " channel " << c.channel << " value " << c.in);
        EXPECT_EQ(ReduceOne(c.kind, c.channel, c.in), c.out);
    }
    // Kind 0 has 16 levels and keeps them.
    for (int32_t v = 0; v < 256; ++v) {
        const int32_t level = ReduceOne(0, 0, v);
        EXPECT_EQ(level % 17, 0);
        EXPECT_EQ(ReduceOne(0, 0, level), level);
    }
}

TEST(ColorReductionTest, SinglePixelIsOnlyReduced)
{
    EXPECT_EQ(Dither({100, 9, 254, 255}, 1, 1, 3), (std::vector<uint8_t>{98, 8, 246, 255}));
}

// Worked by hand: each error goes 5/16 down, 1/16 down-right and 7/16 right, then 3/16
// down-left from the second pixel, truncated; alpha 255 keeps no error.
TEST(ColorReductionTest, TwoByTwoDiffusion)
{
    const std::vector<uint8_t> pixels = {10,  20,  30,  255, 100, 100, 100, 255,
                                         200, 200, 200, 255, 50,  50,  50,  255};
    const std::vector<uint8_t> expected = {0,   17,  17,  255, 102, 85, 102, 255,
                                           187, 187, 204, 255, 51,  51, 34,  255};
    EXPECT_EQ(Dither(pixels, 2, 2, 0), expected);
}

TEST(ColorReductionTest, AlphaIsDitheredAndNeighboursClampAtTheTop)
{
    // 254 leaves an error of 16 in every channel; 7/16 of it lifts the right pixel past 255.
    const std::vector<uint8_t> pixels = {254, 254, 254, 254, 250, 250, 250, 250};
    EXPECT_EQ(Dither(pixels, 2, 1, 0),
              (std::vector<uint8_t>{238, 238, 238, 238, 255, 255, 255, 255}));
}

TEST(ColorReductionTest, SixteenLevelsAreStableUnderAReductionAgain)
{
    std::vector<uint8_t> gradient;
    for (int32_t i = 0; i < 16 * 16; ++i) {
        gradient.push_back(static_cast<uint8_t>(i));
        gradient.push_back(static_cast<uint8_t>(255 - i));
        gradient.push_back(static_cast<uint8_t>(i * 7));
        gradient.push_back(static_cast<uint8_t>(128 + i / 2));
    }
    const std::vector<uint8_t> once = Dither(gradient, 16, 16, 0);
    EXPECT_EQ(Dither(once, 16, 16, 0), once);
}

TEST(ColorReductionTest, EmptyOrInvalidImageHasNoPixels)
{
    TBufImg image;
    const uint8_t pixel[4] = {1, 2, 3, 4};
    image.SetPixels(pixel, -1, 1);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_FALSE(image.Contains(0, 0));
    TPixelDither dither;
    dither.Dither(image, TColorReducer(0));
}

// A renderer reduces a tile where it stages it: only the tile's texels change, 3-byte texels
// come out as the RGBA image would with opaque alpha.
TEST(ColorReductionTest, TileIsReducedInPlaceInsideAStridedBuffer)
{
    constexpr int32_t kStride = 20;
    constexpr int32_t kWidth = 3;
    constexpr int32_t kHeight = 2;
    std::vector<uint8_t> buffer(kStride * 4, 0xEE);
    std::vector<uint8_t> rgba;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t rgb[3] = {static_cast<uint8_t>(40 * x + 9 * y + 3),
                                    static_cast<uint8_t>(200 - 30 * x), static_cast<uint8_t>(77)};
            for (int32_t c = 0; c < 3; ++c) {
                buffer[(y + 1) * kStride + (x + 1) * 3 + c] = rgb[c];
                rgba.push_back(rgb[c]);
            }
            rgba.push_back(255);
        }
    }
    std::vector<uint8_t> expected = buffer;
    const std::vector<uint8_t> reduced = Dither(rgba, kWidth, kHeight, 3);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                expected[(y + 1) * kStride + (x + 1) * 3 + c] = reduced[(y * kWidth + x) * 4 + c];
            }
        }
    }

    ReduceTileColors(buffer.data() + kStride + 3, kWidth, kHeight, 3, kStride, 3);
    EXPECT_EQ(buffer, expected);

    // A stride too small for the width changes nothing.
    const std::vector<uint8_t> before = buffer;
    ReduceTileColors(buffer.data(), 8, 2, 3, kStride, 3);
    EXPECT_EQ(buffer, before);
}

} // namespace

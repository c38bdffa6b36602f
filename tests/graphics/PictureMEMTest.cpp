#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "graphics/PictureMEM.h"
#include "support/LogCapture.h"

namespace {

// A picture of the size with the given sprite path and, when given, an external buffer.
void SizePicture(TPictureMEM& picture, int32_t width, int32_t height)
{
    picture.SetPath(wxFileName("/games/demo/pictures/hall.png"));
    picture.SetImageSize(width, height);
}

// Sets every pixel of the picture to the colour the function gives for (x, y).
template <typename TColourAt> void Fill(TPictureMEM& picture, TColourAt colourAt)
{
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        uint8_t* pixel = picture.GetRow(y);
        for (int32_t x = 0; x < picture.GetWidth(); ++x) {
            const TRgba c = colourAt(x, y);
            pixel = picture.WritePixel(pixel, c.r, c.g, c.b, c.a);
        }
    }
}

// A pattern: red = x, green = y, blue = x + y.
void FillPattern(TPictureMEM& picture)
{
    Fill(picture, [](int32_t x, int32_t y) {
        return TRgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y),
                     200};
    });
}

TEST(PictureMEMTest, AllocationRefusesSizesThatCannotBeRealPictures)
{
    struct TCase
    {
        int32_t width;
        int32_t height;
        bool accepted;
    };
    // 65535 x 16385 x 4 bytes wraps to 196,604 bytes in 32 bits; it must fail, not allocate
    // that little. 32768 x 8192 x 4 is exactly 1 GiB and is still allowed.
    const TCase cases[] = {
        {-1, 10, false},       {10, -1, false},      {100001, 10, false}, {32769, 1, false},
        {65535, 16385, false}, {32768, 8193, false}, {32768, 1, true},    {0, 0, true},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.width) + " x " + std::to_string(testCase.height));
        TLogCapture log;
        TPictureMEM picture;
        SizePicture(picture, testCase.width, testCase.height);
        EXPECT_EQ(picture.Allocate(true), testCase.accepted);
        EXPECT_EQ(picture.HasPixels(), testCase.accepted);
        if (!testCase.accepted) {
            EXPECT_TRUE(log.Contains(wxLOG_Error,
                                     "Image size of /games/demo/pictures/hall.png is invalid"));
            EXPECT_EQ(picture.GetBytesPerPixel(), 0);
        }
    }
}

TEST(PictureMEMTest, AllocationIntoAnExternalBufferChecksItsSize)
{
    std::vector<uint8_t> block(1000000);
    TPictureBuffer buffer{block.data(), block.size()};
    TPictureMEM picture;
    picture.SetExternalBuffer(&buffer);
    SizePicture(picture, 640, 480);
    {
        TLogCapture log;
        EXPECT_FALSE(picture.Allocate(true));
        EXPECT_FALSE(picture.HasPixels());
        EXPECT_TRUE(log.Contains(
            wxLOG_Error,
            "Could not reserve memory (1200 KB) for image '/games/demo/pictures/hall.png'. "
            "Largest available memory block is 976 KB. Please increase the memory size in the "
            "project settings (fields GamePreloadedPicBufferSize/GamePicBufferSize for max. "
            "image size of a preloaded animation or any other image respectively)."));
    }
    // Without alpha it fits (921,600 bytes) and lands in the buffer, which stays the owner's.
    ASSERT_TRUE(picture.Allocate(false));
    EXPECT_EQ(picture.GetPixels(), block.data());
    EXPECT_EQ(picture.GetStride(), 640 * 3);
    picture.FreePixels();
    EXPECT_FALSE(picture.HasPixels());
    EXPECT_EQ(picture.GetStride(), 0);
}

TEST(PictureMEMTest, NewPicturesTakeTheRendererLayoutOrRgbTopDown)
{
    TPictureMEM picture;
    SizePicture(picture, 3, 2);
    picture.SetLayout(false, true);
    ASSERT_TRUE(picture.Allocate(true));
    // No renderer in these tests: RGB order, top row first.
    EXPECT_TRUE(picture.IsRgbOrder());
    EXPECT_FALSE(picture.IsBottomUp());
    EXPECT_EQ(picture.GetRow(0), picture.GetPixels());
    EXPECT_EQ(picture.GetRow(1), picture.GetPixels() + 12);
    EXPECT_EQ(picture.GetRow(2), nullptr);
    EXPECT_EQ(picture.GetRow(-1), nullptr);
}

TEST(PictureMEMTest, RowsAndChannelsFollowTheLayout)
{
    uint8_t bytes[2 * 2 * 3] = {};
    TPictureMEM picture;
    // Blue first, bottom row stored first.
    ASSERT_TRUE(picture.SetPixels(bytes, 2, 2, false, false, true));
    EXPECT_EQ(picture.GetImageWidth(), 2);
    EXPECT_EQ(picture.GetTransparencyMode(), eTransparencyNone);
    EXPECT_EQ(picture.GetRow(0), bytes + 6);
    EXPECT_EQ(picture.GetRow(1), bytes);
    uint8_t* end = picture.WritePixel(picture.GetRow(0), 10, 20, 30, 40);
    EXPECT_EQ(end, bytes + 9);
    EXPECT_EQ(bytes[6], 30);
    EXPECT_EQ(bytes[7], 20);
    EXPECT_EQ(bytes[8], 10);
    EXPECT_EQ(picture.GetPixelColor(TPoint{0, 0}), 0x001E140A);
    EXPECT_EQ(picture.WritePixel(nullptr, 1, 2, 3, 4), nullptr);
    // The lent block is not freed with the picture.
    picture.FreePixels();
    EXPECT_EQ(bytes[6], 30);

    uint8_t rgba[4] = {};
    ASSERT_TRUE(picture.SetPixels(rgba, 1, 1, true, true, false));
    EXPECT_EQ(picture.GetTransparencyMode(), eTransparencyAlpha);
    picture.WritePixel(rgba, 1, 2, 3, 4);
    EXPECT_EQ(rgba[3], 4);
    EXPECT_FALSE(picture.SetPixels(nullptr, 1, 1, true, true, false));
    EXPECT_FALSE(picture.HasPixels());
}

TEST(PictureMEMTest, PixelColourFadesByTruncationAndStaysInRange)
{
    uint8_t bytes[3] = {200, 101, 50};
    TPictureMEM picture;
    ASSERT_TRUE(picture.SetPixels(bytes, 1, 1, false, true, false));
    struct TCase
    {
        float fade;
        int32_t color;
    };
    const TCase cases[] = {
        {1.0f, 0x003265C8}, {2.0f, 0x003265C8}, {0.5f, 0x00193264}, {0.0f, 0}, {-1.0f, 0},
    };
    for (const TCase& testCase : cases) {
        EXPECT_EQ(picture.GetPixelColor(TPoint{0, 0}, testCase.fade), testCase.color)
            << "fade " << testCase.fade;
    }
    EXPECT_EQ(picture.GetPixelColor(TPoint{1, 0}), 0);
    EXPECT_EQ(picture.GetPixelColor(TPoint{0, -1}), 0);
    TPictureMEM empty;
    EXPECT_EQ(empty.GetPixelColor(TPoint{0, 0}), 0);
}

TEST(PictureMEMTest, MirroringReversesEveryRow)
{
    for (const bool alpha : {false, true}) {
        TPictureMEM picture;
        SizePicture(picture, 3, 2);
        ASSERT_TRUE(picture.Allocate(alpha));
        FillPattern(picture);
        picture.MirrorHorizontally();
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                EXPECT_EQ(picture.GetPixelColor(TPoint{x, y}),
                          (2 - x) | (y << 8) | ((2 - x + y) << 16));
            }
        }
    }
    TPictureMEM empty;
    empty.MirrorHorizontally();
}

TEST(PictureMEMTest, HitMaskHasOneBitPerBlockSetWhereTransparent)
{
    // 10 x 5: blocks at columns 0, 4, 8 and rows 0, 4; a stride of 1 byte and 2 rows.
    TPictureMEM picture;
    SizePicture(picture, 10, 5);
    ASSERT_TRUE(picture.Allocate(true));
    Fill(picture, [](int32_t, int32_t) { return TRgba{1, 2, 3, 255}; });
    const auto setAlpha = [&](int32_t x, int32_t y, uint8_t alpha) {
        picture.GetRow(y)[x * 4 + 3] = alpha;
    };
    setAlpha(4, 0, 127); // transparent block (1, 0)
    setAlpha(8, 0, 128); // opaque
    setAlpha(1, 0, 0);   // not a sampled pixel
    setAlpha(0, 4, 0);   // transparent block (0, 1)
    setAlpha(8, 4, 10);  // transparent block (2, 1)
    std::unique_ptr<uint8_t[]> mask;
    int32_t stride = 0;
    ASSERT_TRUE(picture.BuildHitMask(0, eHitMaskAlpha, mask, stride));
    EXPECT_EQ(stride, 1);
    EXPECT_EQ(mask[0], 0x02);
    EXPECT_EQ(mask[1], 0x05);

    // Colour-key masks compare red, green and blue with the key 0x00BBGGRR.
    picture.GetRow(4)[4 * 4 + 0] = 9;
    ASSERT_TRUE(picture.BuildHitMask(0x030209, eHitMaskColorKey, mask, stride));
    EXPECT_EQ(mask[0], 0x00);
    EXPECT_EQ(mask[1], 0x02);

    // Bottom-up storage: mask row 0 still describes the top of the picture.
    picture.SetLayout(true, true);
    ASSERT_TRUE(picture.BuildHitMask(0, eHitMaskAlpha, mask, stride));
    EXPECT_EQ(mask[0], 0x05);
    EXPECT_EQ(mask[1], 0x02);

    // An alpha mask needs alpha.
    TPictureMEM opaque;
    SizePicture(opaque, 40, 4);
    ASSERT_TRUE(opaque.Allocate(false));
    EXPECT_FALSE(opaque.BuildHitMask(0, eHitMaskAlpha, mask, stride));
    EXPECT_EQ(mask, nullptr);
    EXPECT_EQ(stride, 2);
}

TEST(PictureMEMTest, ThumbnailScalingUsesTheBSplineInsideAndCopiesTheBorder)
{
    // 800 x 600 to 160 x 120: every target pixel samples source (5x, 5y) with no fraction.
    TPictureMEM source;
    SizePicture(source, 800, 600);
    ASSERT_TRUE(source.Allocate(false));
    // Red varies along x only, green along y only; blue is a spike at (5, 5).
    Fill(source, [](int32_t x, int32_t y) {
        return TRgba{static_cast<uint8_t>((x * 7) % 256), static_cast<uint8_t>((y * 3) % 256),
                     static_cast<uint8_t>(x == 5 && y == 5 ? 240 : 0), 255};
    });
    TPictureMEM thumbnail;
    ASSERT_TRUE(thumbnail.ScaleBicubic(source, 160, 120, false, false));
    EXPECT_EQ(thumbnail.GetBytesPerPixel(), 3);
    EXPECT_EQ(thumbnail.GetImageWidth(), 160);
    // (0, 0) lies in the copied border.
    EXPECT_EQ(thumbnail.GetPixelColor(TPoint{0, 0}), source.GetPixelColor(TPoint{0, 0}));
    // (1, 1) filters around (5, 5) with weights 1/6, 4/6, 1/6 and 0 along each axis: red
    // (28 + 4 * 35 + 42) / 6 = 35, green (12 + 4 * 15 + 18) / 6 = 15, blue 240 * 16/36 = 106.67.
    EXPECT_EQ(thumbnail.GetPixelColor(TPoint{1, 1}), 35 | (15 << 8) | (106 << 16));
    // (159, 119) samples (795, 595), still inside the filtered region: the ramps come out as
    // they were.
    EXPECT_EQ(thumbnail.GetPixelColor(TPoint{159, 119}), source.GetPixelColor(TPoint{795, 595}));

    // A target larger than the source samples with fractions; 6 x 6 to 12 x 12 filters only
    // samples from columns and rows 1 to 3 and copies the others.
    TPictureMEM small;
    SizePicture(small, 6, 6);
    ASSERT_TRUE(small.Allocate(false));
    FillPattern(small);
    TPictureMEM large;
    ASSERT_TRUE(large.ScaleBicubic(small, 12, 12, true, true));
    EXPECT_FALSE(large.IsRgbOrder());
    EXPECT_TRUE(large.IsBottomUp());
    EXPECT_EQ(large.GetPixelColor(TPoint{0, 0}), small.GetPixelColor(TPoint{0, 0}));
    EXPECT_EQ(large.GetPixelColor(TPoint{11, 11}), small.GetPixelColor(TPoint{5, 5}));
    // (3, 3) samples (1.5, 1.5): red weights R(-1.5), R(-0.5), R(0.5), R(1.5) over columns
    // 0..3 = 1/48, 23/48, 23/48, 1/48 -> 1.5 exactly for a ramp; truncated to 1.
    EXPECT_EQ(large.GetPixelColor(TPoint{3, 3}) & 0xFF, 1);

    TPictureMEM empty;
    EXPECT_FALSE(large.ScaleBicubic(empty, 10, 10, false, false));
}

// The cubic B-spline filter written out plainly: taps in row then column order, summed in double
// precision and truncated with the same tiny allowance, border samples copied.
double ReferenceBSpline(double t)
{
    const auto cube = [](double u) { return u > 0.0 ? u * u * u : 0.0; };
    return (cube(t + 2.0) - 4.0 * cube(t + 1.0) + 6.0 * cube(t) - 4.0 * cube(t - 1.0)) / 6.0;
}

int32_t ReferenceThumbnailPixel(const TPictureMEM& source, int32_t width, int32_t height, int32_t x,
                                int32_t y)
{
    const double exactX = x * (static_cast<double>(source.GetWidth()) / width);
    const double exactY = y * (static_cast<double>(source.GetHeight()) / height);
    const int32_t sx = std::min(static_cast<int32_t>(exactX), source.GetWidth() - 1);
    const int32_t sy = std::min(static_cast<int32_t>(exactY), source.GetHeight() - 1);
    if (sx < 1 || sx > source.GetWidth() - 3 || sy < 1 || sy > source.GetHeight() - 3) {
        return source.GetPixelColor(TPoint{sx, sy});
    }
    double sums[3] = {};
    for (int m = -1; m <= 2; ++m) {
        for (int n = -1; n <= 2; ++n) {
            const double weight =
                ReferenceBSpline(exactY - sy - m) * ReferenceBSpline(n - (exactX - sx));
            const int32_t colour = source.GetPixelColor(TPoint{sx + n, sy + m});
            for (int c = 0; c < 3; ++c) {
                sums[c] += weight * static_cast<double>((colour >> (8 * c)) & 0xFF);
            }
        }
    }
    int32_t pixel = 0;
    for (int c = 0; c < 3; ++c) {
        pixel |= static_cast<int32_t>(std::clamp(sums[c] + 1e-9, 0.0, 255.0)) << (8 * c);
    }
    return pixel;
}

TEST(PictureMEMTest, ThumbnailScalingGivesTheFiltersPixelsForEveryLayout)
{
    // Flat areas and ramps (whose sums are often whole numbers) and noise in pictures of 3 and 4
    // bytes a pixel, both channel orders, scaled down (also by a whole ratio), up and by awkward
    // ratios.
    const struct
    {
        int32_t sourceWidth;
        int32_t sourceHeight;
        int32_t width;
        int32_t height;
        bool alpha;
        bool rgbOrder;
    } cases[] = {
        {1024, 768, 160, 120, false, true}, {1024, 768, 160, 120, true, false},
        {800, 600, 160, 120, false, true},  {333, 217, 71, 45, false, false},
        {40, 30, 97, 61, true, true},       {7, 9, 5, 13, false, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.sourceWidth) + " x " +
                     std::to_string(testCase.sourceHeight) + " to " +
                     std::to_string(testCase.width) + " x " + std::to_string(testCase.height) +
                     (testCase.alpha ? ", alpha" : "") + (testCase.rgbOrder ? ", rgb" : ", bgr"));
        TPictureMEM source;
        SizePicture(source, testCase.sourceWidth, testCase.sourceHeight);
        ASSERT_TRUE(source.Allocate(testCase.alpha));
        source.SetLayout(testCase.rgbOrder, false);
        // Blocks of one colour, of ramps along x and along y, and of noise.
        uint32_t noise = 12345;
        Fill(source, [&](int32_t x, int32_t y) {
            noise = noise * 1103515245u + 12345u;
            const uint8_t random = static_cast<uint8_t>(noise >> 16);
            switch ((x / 16 + y / 16) % 4) {
            case 0:
                return TRgba{90, 181, 7, 255};
            case 1:
                return TRgba{static_cast<uint8_t>(x * 3), 60, static_cast<uint8_t>(x), 255};
            case 2:
                return TRgba{33, static_cast<uint8_t>(y * 2), static_cast<uint8_t>(y * 5), 255};
            default:
                return TRgba{random, static_cast<uint8_t>(random ^ x), static_cast<uint8_t>(x + y),
                             255};
            }
        });
        TPictureMEM target;
        ASSERT_TRUE(target.ScaleBicubic(source, testCase.width, testCase.height, false, false));
        int32_t differences = 0;
        for (int32_t y = 0; y < testCase.height; ++y) {
            for (int32_t x = 0; x < testCase.width; ++x) {
                const int32_t expected =
                    ReferenceThumbnailPixel(source, testCase.width, testCase.height, x, y);
                if (target.GetPixelColor(TPoint{x, y}) != expected && ++differences <= 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

TEST(PictureMEMTest, ThumbnailScalingLeavesColourKeyTapsOut)
{
    TPictureMEM source;
    SizePicture(source, 8, 8);
    ASSERT_TRUE(source.Allocate(false));
    Fill(source, [](int32_t, int32_t) { return TRgba{60, 60, 60, 255}; });
    source.SetTransparency(eTransparencyColorKey, 0x00FF00FF);
    // One key-coloured neighbour of (2, 2), and (4, 4) key-coloured itself.
    source.WritePixel(source.GetRow(1) + 2 * 3, 255, 0, 255, 255);
    source.WritePixel(source.GetRow(4) + 4 * 3, 255, 0, 255, 255);
    TPictureMEM target;
    ASSERT_TRUE(target.ScaleBicubic(source, 8, 8, false, false));
    // Without renormalisation the weight of the skipped tap (1/6 * 4/6) is lost: 60 * 32/36.
    EXPECT_EQ(target.GetPixelColor(TPoint{2, 2}) & 0xFF, 53);
    EXPECT_EQ(target.GetPixelColor(TPoint{4, 4}), 0x00FF00FF);
}

} // namespace

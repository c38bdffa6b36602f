#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "graphics/PictureMEM.h"
#include "support/LogCapture.h"

namespace {

// A PCX file of the size and planes with the coded pixel bytes and, for one plane, the palette
// trailer with the marker byte given.
TBytes MakePcx(uint16_t width, uint16_t height, uint8_t planes, uint16_t bytesPerLine,
               const TBytes& coded, uint8_t paletteMarker = 12)
{
    TBytes bytes(128, 0);
    bytes[0] = 10;
    bytes[2] = 1;
    bytes[3] = 8;
    // x min 2 and y min 5, so the sizes come from differences.
    bytes[4] = 2;
    bytes[6] = 5;
    const uint16_t xMax = static_cast<uint16_t>(width + 1);
    const uint16_t yMax = static_cast<uint16_t>(height + 4);
    bytes[8] = static_cast<uint8_t>(xMax);
    bytes[9] = static_cast<uint8_t>(xMax >> 8);
    bytes[10] = static_cast<uint8_t>(yMax);
    bytes[11] = static_cast<uint8_t>(yMax >> 8);
    bytes[65] = planes;
    bytes[66] = static_cast<uint8_t>(bytesPerLine);
    bytes[67] = static_cast<uint8_t>(bytesPerLine >> 8);
    bytes.insert(bytes.end(), coded.begin(), coded.end());
    if (planes == 1) {
        bytes.push_back(paletteMarker);
        for (int i = 0; i < 256; ++i) {
            bytes.insert(bytes.end(), {static_cast<uint8_t>(i * 10), static_cast<uint8_t>(255 - i),
                                       static_cast<uint8_t>(i * 3)});
        }
    }
    return bytes;
}

TRgba PcxPaletteColour(int i, uint8_t alpha = 255)
{
    return TRgba{static_cast<uint8_t>(i * 10), static_cast<uint8_t>(255 - i),
                 static_cast<uint8_t>(i * 3), alpha};
}

class PicturePCXTest : public ::testing::Test
{
protected:
    TScratchDirectory m_scratch;
};

// Three rows of 3 pixels in lines of 4 bytes:
//   row 0: literal 5, a run of 3 sevens (the third falls on the padding byte);
//   row 1: literal 9, an empty run, a run of 10 twos of which the row takes 3;
//   row 2: literals 7, 2, 3 and the padding byte.
const TBytes kPaletteRows = {5, 0xC3, 7, 9, 0xC0, 0x55, 0xCA, 2, 7, 2, 3, 4};

TEST_F(PicturePCXTest, PalettePicturesCutRunsAtTheEndOfEachLine)
{
    TPictureMEM picture;
    ASSERT_TRUE(DecodeFixture(m_scratch, "p.pcx", MakePcx(3, 3, 1, 4, kPaletteRows), picture));
    EXPECT_EQ(picture.GetImageWidth(), 3);
    EXPECT_EQ(picture.GetImageHeight(), 3);
    const int expected[3][3] = {{5, 7, 7}, {9, 2, 2}, {7, 2, 3}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelAt(picture, x, y), PcxPaletteColour(expected[y][x])) << x << ", " << y;
        }
    }
}

TEST_F(PicturePCXTest, ColourKeyBlackensRunPixelsButKeepsSingleOnes)
{
    TPictureMEM picture;
    const TRgba key = PcxPaletteColour(7);
    picture.SetTransparency(eTransparencyColorKey, key.r | (key.g << 8) | (key.b << 16));
    ASSERT_TRUE(DecodeFixture(m_scratch, "k.pcx", MakePcx(3, 3, 1, 4, kPaletteRows), picture));
    EXPECT_EQ(PixelAt(picture, 1, 0), (TRgba{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(picture, 2, 0), (TRgba{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(picture, 0, 2), PcxPaletteColour(7, 0));
    EXPECT_EQ(PixelAt(picture, 0, 0), PcxPaletteColour(5));
}

TEST_F(PicturePCXTest, TwentyFourBitLinesRunAcrossPlanesAndEndWithBlue)
{
    // Row 0: red 10, 11 and a run of 4 x 0x20 reaching into green; green 21, 22; blue 30-33.
    // Row 1: red 40-43, green 50-53, blue 60 and a run of 15 x 0x61 cut after 3 values.
    // Row 2: plain literals, which a run carried over from row 1 would have overwritten.
    const TBytes coded = {10, 11, 0xC4, 0x20, 21, 22, 30, 31, 32, 33, 40, 41, 42, 43, 50, 51, 52,
                          53, 60, 0xCF, 0x61, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12};
    TPictureMEM picture;
    const uint32_t key = 41 | (51 << 8) | (0x61 << 16);
    picture.SetTransparency(eTransparencyColorKey, static_cast<int32_t>(key));
    ASSERT_TRUE(DecodeFixture(m_scratch, "t.pcx", MakePcx(3, 3, 3, 4, coded), picture));
    const TRgba expected[3][3] = {
        {{10, 0x20, 30, 255}, {11, 0x20, 31, 255}, {0x20, 21, 32, 255}},
        {{40, 50, 60, 255}, {41, 51, 0x61, 0}, {42, 52, 0x61, 255}},
        {{1, 5, 9, 255}, {2, 6, 10, 255}, {3, 7, 11, 255}},
    };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelAt(picture, x, y), expected[y][x]) << x << ", " << y;
        }
    }
}

TEST_F(PicturePCXTest, BrokenFilesFailOrStopCleanly)
{
    TLogCapture log;
    TPictureMEM picture;
    // The palette marker must be 12.
    EXPECT_FALSE(DecodeFixture(m_scratch, "m.pcx", MakePcx(3, 3, 1, 4, kPaletteRows, 11), picture));
    // Shorter than a header.
    EXPECT_FALSE(DecodeFixture(m_scratch, "s.pcx", TBytes(100, 0), picture));
    EXPECT_EQ(log.Count(), 0u);

    // Lines of no bytes would never end.
    EXPECT_FALSE(DecodeFixture(m_scratch, "z.pcx", MakePcx(3, 3, 3, 0, {1, 2, 3}), picture));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Error reading data from image z.pcx"));

    // Data that end early leave the remaining rows as they were.
    std::vector<uint8_t> block(4096, 0xAB);
    TPictureBuffer buffer{block.data(), block.size()};
    picture.SetExternalBuffer(&buffer);
    const TBytes shortData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xC5};
    EXPECT_TRUE(DecodeFixture(m_scratch, "e.pcx", MakePcx(3, 3, 3, 4, shortData), picture));
    EXPECT_EQ(PixelAt(picture, 0, 0), (TRgba{1, 5, 9, 255}));
    EXPECT_EQ(PixelAt(picture, 0, 1), (TRgba{0xAB, 0xAB, 0xAB, 0xAB}));
}

} // namespace

/*
 * Checks PNG reading and writing against libpng, which serves as an independent second opinion.
 * For reading, synthetic sample rows are encoded to PNG bytes and decoded into a TPictureMEM, and
 * the pixels are compared with libpng's view of the same bytes or with literal colours. For
 * writing, a filled picture goes through TPicturePNG and libpng reads the result back. Most of
 * these pictures are set to blue-first, bottom-up storage, so the tests also cover the conversion
 * between storage order and file order. Damaged input, unwritable paths and sizes that do not
 * match the picture must end in a reported failure.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "graphics/PicturePNG.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "support/LogCapture.h"

namespace {

// Packs samples of `bits` bits, most significant first, into a row as PNG stores them.
TBytes PackSamples(const std::vector<int>& samples, int bits)
{
    // Rounds up to whole bytes, since PNG starts each row on a byte boundary: 11 one-bit samples
    // take (11 + 7) / 8 = 2 bytes. The zero fill matters because the samples below 16 bits are
    // OR-ed in.
    TBytes row((samples.size() * bits + 7) / 8, 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        // 16-bit samples are stored high byte first, as PNG requires, whatever the byte order of
        // the machine.
        if (bits == 16) {
            row[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(samples[i]);
            continue;
        }
        const size_t bit = i * bits;
        // Two 4-bit samples 0xA and 0x3 are shifted by 4 and by 0 and give 0xA3. This relies on
        // bits dividing 8, so that no sample straddles two bytes, and on each sample being below
        // 2^bits; a larger one would spill into its neighbour.
        row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - bits - bit % 8));
    }
    return row;
}

// A w x h picture of the colour type with samples that differ per pixel and channel.
TPngSource MakeSource(uint32_t width, uint32_t height, int colorType, int bitDepth)
{
    TPngSource source;
    source.width = width;
    source.height = height;
    source.colorType = colorType;
    source.bitDepth = bitDepth;
    // The numbers are PNG colour types: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, and 6 RGBA,
    // which takes the final branch. A palette pixel is a single index, so it has one channel like
    // grey.
    const int channels = colorType == 0 || colorType == 3 ? 1
                         : colorType == 4                 ? 2
                         : colorType == 2                 ? 3
                                                          : 4;
    const int maximum = (1 << bitDepth) - 1;
    for (uint32_t y = 0; y < height; ++y) {
        std::vector<int> samples;
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The last factor spreads the values over the sample range: it is 9 for 8 bits,
                // 2115 for 16 bits and 1 for 1 or 4 bits. At 8 bits, pixel (1, 0) has red 37 * 9 =
                // 333, which the modulo below brings to 77.
                int value = static_cast<int>((x * 37 + y * 11 + c * 71) * (maximum / 31 + 1));
                if (colorType == 3) {
                    // Indices stay within 0 to 6 because the palette below has exactly seven
                    // entries. A larger index would make the file invalid.
                    value = static_cast<int>((x + y * width) % 7);
                }
                // The last pixel of RGBA and grey+alpha files is fully transparent.
                const bool alphaChannel = (colorType == 6 || colorType == 4) && c == channels - 1;
                if (alphaChannel) {
                    value = x == width - 1 && y == height - 1 ? 0 : 100 + static_cast<int>(x);
                }
                // The modulo keeps the sample within its bit depth, which PackSamples needs.
                samples.push_back(value % (maximum + 1));
            }
        }
        source.rows.push_back(PackSamples(samples, bitDepth));
    }
    if (colorType == 3) {
        for (int i = 0; i < 7; ++i) {
            source.palette.insert(source.palette.end(),
                                  {static_cast<uint8_t>(30 * i), static_cast<uint8_t>(255 - 20 * i),
                                   static_cast<uint8_t>(7 * i)});
        }
    }
    return source;
}

class PicturePNGTest : public ::testing::Test
{
protected:
    TScratchDirectory m_scratch;
};

// The expected pixels come from libpng reading the same bytes, not from the formula in MakeSource,
// so depth reduction, grey expansion and interlacing need no second implementation here.
TEST_F(PicturePNGTest, EveryColourTypeDecodesAsLibpngSeesIt)
{
    struct TCase
    {
        const char* name;
        int colorType;
        int bitDepth;
        bool interlaced;
        bool transparency;
    };
    // 13 rows, so batches of ten rows and every interlace pass are crossed.
    const TCase cases[] = {
        {"grey 8-bit", 0, 8, false, false},
        {"grey 1-bit", 0, 1, false, false},
        {"grey 4-bit interlaced", 0, 4, true, false},
        {"grey with alpha", 4, 8, false, false},
        {"RGB", 2, 8, false, false},
        {"RGB 16-bit", 2, 16, false, false},
        {"RGBA", 6, 8, false, false},
        {"RGBA 16-bit interlaced", 6, 16, true, false},
        {"palette", 3, 8, false, false},
        {"palette 4-bit", 3, 4, false, false},
        {"palette with transparency", 3, 8, false, true},
        {"palette interlaced", 3, 8, true, false},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TPngSource source = MakeSource(11, 13, testCase.colorType, testCase.bitDepth);
        source.interlaced = testCase.interlaced;
        if (testCase.transparency) {
            // Alpha values for palette entries 0 to 2. PNG allows this list to be shorter than the
            // palette and treats the remaining entries as opaque. The picture must still report no
            // alpha, while its pixels carry the alpha libpng sees.
            source.transparency = {255, 0, 128};
        }
        const TBytes bytes = EncodePng(source);
        ASSERT_FALSE(bytes.empty());
        WriteWholeFile(m_scratch.File("oracle.png"), bytes);
        const TPngContents oracle = ReadPngWithLibpng(m_scratch.File("oracle.png"));
        ASSERT_TRUE(oracle.readable);

        // A new picture for each case, because decoding sets the transparency mode and the next
        // case would otherwise start with the mode left by this one.
        TPictureMEM picture;
        ASSERT_TRUE(DecodeFixture(m_scratch, "picture.png", bytes, picture));
        ASSERT_EQ(picture.GetImageWidth(), 11);
        ASSERT_EQ(picture.GetImageHeight(), 13);
        // Grey and palette files are expanded to four bytes a pixel too, whether or not they hold
        // any alpha.
        ASSERT_EQ(picture.GetBytesPerPixel(), 4);
        // Only RGB with alpha counts as alpha; it turns an undefined mode into alpha mode.
        EXPECT_EQ(picture.HasAlpha(), testCase.colorType == 6);
        EXPECT_EQ(picture.GetTransparencyMode(),
                  testCase.colorType == 6 ? eTransparencyAlpha : eTransparencyNone);
        for (int32_t y = 0; y < 13; ++y) {
            for (int32_t x = 0; x < 11; ++x) {
                // The oracle holds four bytes a pixel, top row first and without padding: pixel
                // (2, 1) starts at (11 + 2) * 4 = 52.
                const uint8_t* expected = &oracle.rgba[(static_cast<size_t>(y) * 11 + x) * 4];
                TRgba want{expected[0], expected[1], expected[2], expected[3]};
                // Alpha mode writes fully transparent pixels as transparent black.
                if (testCase.colorType == 6 && want.a == 0) {
                    want = TRgba{};
                }
                ASSERT_EQ(PixelAt(picture, x, y), want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(PicturePNGTest, ColourKeyAppliesToColourPicturesAndNotToGrey)
{
    TPngSource rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.colorType = 2;
    rgb.rows = {{10, 20, 30, 40, 50, 60}};
    TPictureMEM picture;
    // The key is laid out as 0x00BBGGRR. This one shares only its blue with the second pixel, so
    // both pixels must stay opaque: a match needs the three channels together.
    picture.SetTransparency(eTransparencyColorKey, 0x3C2814); // red 20, green 40, blue 60
    ASSERT_TRUE(DecodeFixture(m_scratch, "key.png", EncodePng(rgb), picture));
    EXPECT_EQ(PixelAt(picture, 0, 0), (TRgba{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(picture, 1, 0), (TRgba{40, 50, 60, 255}));
    // 0x28, 0x32, 0x3C are 40, 50, 60, exactly the second pixel. It gets alpha 0 but keeps its
    // colour, unlike the transparent black of alpha mode.
    picture.SetTransparency(eTransparencyColorKey, 0x3C3228);
    ASSERT_TRUE(DecodeFixture(m_scratch, "key.png", EncodePng(rgb), picture));
    EXPECT_EQ(PixelAt(picture, 1, 0), (TRgba{40, 50, 60, 0}));

    // With alpha in the file, colour-key mode still takes alpha from the key alone.
    TPngSource rgba;
    rgba.width = 2;
    rgba.height = 1;
    rgba.colorType = 6;
    rgba.rows = {{10, 20, 30, 0, 40, 50, 60, 77}};
    // The picture still carries the key set above. The file's alphas of 0 and 77 must therefore
    // become 255 for the pixel that misses the key and 0 for the one that hits it.
    ASSERT_TRUE(DecodeFixture(m_scratch, "key.png", EncodePng(rgba), picture));
    EXPECT_EQ(PixelAt(picture, 0, 0), (TRgba{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(picture, 1, 0), (TRgba{40, 50, 60, 0}));

    // Alpha mode on a picture without alpha falls back to no transparency.
    picture.SetTransparency(eTransparencyAlpha, 0);
    ASSERT_TRUE(DecodeFixture(m_scratch, "key.png", EncodePng(rgb), picture));
    EXPECT_EQ(picture.GetTransparencyMode(), eTransparencyNone);
    EXPECT_EQ(PixelAt(picture, 1, 0), (TRgba{40, 50, 60, 255}));

    TPngSource grey;
    grey.width = 1;
    grey.height = 1;
    grey.colorType = 0;
    grey.rows = {{77}};
    // 0x4D is 77, so the key equals the grey pixel in all three channels, and the pixel must still
    // come out opaque.
    picture.SetTransparency(eTransparencyColorKey, 0x4D4D4D);
    ASSERT_TRUE(DecodeFixture(m_scratch, "grey.png", EncodePng(grey), picture));
    EXPECT_EQ(PixelAt(picture, 0, 0), (TRgba{77, 77, 77, 255}));
}

TEST_F(PicturePNGTest, RowsLandInThePicturesLayout)
{
    // Twelve rows, so the rows do not fit into one batch of ten and the bottom-up placement is
    // checked across a batch boundary.
    const TPngSource source = MakeSource(5, 12, 6, 8);
    const TBytes bytes = EncodePng(source);
    WriteWholeFile(m_scratch.File("layout.png"), bytes);
    TPictureMEM reference;
    ASSERT_TRUE(DecodeFixture(m_scratch, "layout.png", bytes, reference));

    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(m_scratch.File("layout.png"))));
    TFile file;
    std::unique_ptr<TPictureFormat> format;
    // The decoding steps are run one by one here, because the layout has to be changed between
    // allocating the memory and reading the pixels.
    ASSERT_TRUE(ReadPictureFile(picture, file, format));
    ASSERT_TRUE(picture.Allocate(true));
    // Must follow Allocate, which chooses the layout of a new picture itself and would discard one
    // set earlier, and must precede ReadPixels, which places the rows by it.
    picture.SetLayout(false, true);
    ASSERT_TRUE(format->ReadPixels(file, picture));
    EXPECT_TRUE(format->Finish());
    // A second call must succeed as well, so finishing twice does no harm.
    EXPECT_TRUE(format->Finish());
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            ASSERT_EQ(PixelAt(picture, x, y), PixelAt(reference, x, y));
        }
    }
    // Stored bottom row first, blue first.
    const uint8_t* stored = picture.GetPixels();
    // The first stored pixel is (0, 11). Its red is 121 * 9 % 256 = 65 and its blue is 263 * 9 %
    // 256 = 63, so swapped channels would show. Its alpha is 100, so it is not blackened as a
    // fully transparent pixel would be.
    const TRgba bottomLeft = PixelAt(reference, 0, 11);
    EXPECT_EQ(stored[0], bottomLeft.b);
    EXPECT_EQ(stored[2], bottomLeft.r);
}

TEST_F(PicturePNGTest, DamagedFilesFailThatPictureOnly)
{
    const TBytes good = EncodePng(MakeSource(40, 40, 2, 8));
    struct TCase
    {
        const char* name;
        TBytes bytes;
        // Whether reading the header is expected to succeed, so that the failure comes only with
        // the pixel data.
        bool headerReads;
    };
    TBytes badSignature = good;
    badSignature[1] = 'Q';
    // Half the file still contains the complete header, which ends at byte 33, so the damage shows
    // only once the pixels are read.
    TBytes truncated(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
    TBytes badHeaderCrc = good;
    // The signature takes 8 bytes and the header chunk's length, type and data another 21, so byte
    // 29 is the first of its checksum. XOR with a nonzero value changes the byte whatever it was.
    badHeaderCrc[29] ^= 0xFF;
    TBytes badData = good;
    // The closing IEND chunk takes 12 bytes and the checksum of the chunk before it 4. With image
    // data directly before IEND, this byte lies in the last four bytes of the compressed stream,
    // leaving the header intact.
    badData[good.size() - 20] ^= 0x55;
    const TCase cases[] = {
        {"signature", badSignature, false},
        {"header CRC", badHeaderCrc, false},
        {"truncated", truncated, true},
        {"damaged data", badData, true},
        {"empty", {}, false},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ExpectFailedDecode(m_scratch, "broken.png", testCase.bytes, testCase.headerReads);
    }
}

TEST_F(PicturePNGTest, WriterMakesAPaletteFileForAtMost255Colours)
{
    struct TCase
    {
        int colours;
        bool alpha;
        int bytesPerPixel;
        int colorType;
    };
    // 256 colours go to RGB although a PNG palette could hold them. Asking for alpha gives RGBA
    // even for two colours, and also when the picture has only three bytes a pixel. The third case
    // stores varying alpha bytes without asking for alpha, so they must neither reach the file nor
    // split a colour into several palette entries.
    const TCase cases[] = {
        {255, false, 3, PNG_COLOR_TYPE_PALETTE}, {256, false, 3, PNG_COLOR_TYPE_RGB},
        {255, false, 4, PNG_COLOR_TYPE_PALETTE}, {2, true, 4, PNG_COLOR_TYPE_RGB_ALPHA},
        {2, true, 3, PNG_COLOR_TYPE_RGB_ALPHA},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.colours) + " colours, alpha " +
                     std::to_string(testCase.alpha) + ", " +
                     std::to_string(testCase.bytesPerPixel) + " bytes");
        // 32 x 16 pixels; colour i at pixels i, i + colours, ... so the order of first
        // appearance is 0, 1, 2 ...; rows stored bottom-up in blue-first order.
        TPictureMEM picture;
        picture.SetImageSize(32, 16);
        ASSERT_TRUE(picture.Allocate(testCase.bytesPerPixel == 4));
        picture.SetLayout(false, true);
        const auto colourOf = [&](int index) {
            // Red equals c and c stays below 256, so the colours are distinct and their number is
            // exactly testCase.colours. The 512 pixels are enough to show each of them at least
            // twice.
            const int c = index % testCase.colours;
            return TRgba{static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                         static_cast<uint8_t>(c * 7), static_cast<uint8_t>(c * 50)};
        };
        for (int32_t y = 0; y < 16; ++y) {
            uint8_t* pixel = picture.GetRow(y);
            for (int32_t x = 0; x < 32; ++x) {
                const TRgba c = colourOf(y * 32 + x);
                pixel = picture.WritePixel(pixel, c.r, c.g, c.b, c.a);
            }
        }
        const std::string path = m_scratch.File("written.png");
        TPicturePNG writer;
        ASSERT_TRUE(writer.Write(wxFileName(wxString::FromUTF8(path)), picture, 32, 16,
                                 testCase.bytesPerPixel, testCase.alpha));
        const TPngContents written = ReadPngWithLibpng(path);
        ASSERT_TRUE(written.readable);
        EXPECT_EQ(written.width, 32u);
        EXPECT_EQ(written.height, 16u);
        EXPECT_EQ(written.bitDepth, 8);
        EXPECT_EQ(written.colorType, testCase.colorType);
        EXPECT_EQ(written.interlace, PNG_INTERLACE_NONE);
        const std::vector<std::pair<std::string, std::string>> texts = {
            {"Title", "Orvane"},
            {"Author", "Orvane Team"},
            {"Description", "https://example.org/"}};
        EXPECT_EQ(written.texts, texts);
        if (testCase.colorType == PNG_COLOR_TYPE_PALETTE) {
            // Exactly 255 entries, not padded to 256, in order of first appearance: reading the
            // picture from the top left, colour i is first met at pixel i.
            ASSERT_EQ(written.palette.size(), 255u * 3);
            for (int i = 0; i < 255; ++i) {
                const TRgba c = colourOf(i);
                ASSERT_EQ(written.palette[i * 3], c.r);
                ASSERT_EQ(written.palette[i * 3 + 1], c.g);
                ASSERT_EQ(written.palette[i * 3 + 2], c.b);
            }
        }
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                TRgba want = colourOf(y * 32 + x);
                // Stored alpha survives only when alpha was requested and the picture has a byte
                // for it; otherwise the file must read back as opaque. Colour 0 has alpha 0 in the
                // four-byte alpha case and must keep its red, green and blue.
                want.a = testCase.alpha && testCase.bytesPerPixel == 4 ? want.a : 255;
                const uint8_t* got = &written.rgba[(static_cast<size_t>(y) * 32 + x) * 4];
                ASSERT_EQ((TRgba{got[0], got[1], got[2], got[3]}), want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(PicturePNGTest, WrittenImageDataLargerThanOneChunkReadsBackWhole)
{
    // 400 x 300 pixels of noise do not compress: about 360 KB of image data, two chunks. The
    // rows are stored bottom-up in blue-first order, so they are rearranged before filtering.
    TPictureMEM picture;
    picture.SetImageSize(400, 300);
    ASSERT_TRUE(picture.Allocate(false));
    picture.SetLayout(false, true);
    // The noise is laid out red first, top row first, independent of the picture's storage, so it
    // can be compared directly with what libpng returns.
    const TBytes noise = MakeNoiseBytes(400 * 300 * 3, 5);
    for (int32_t y = 0; y < 300; ++y) {
        uint8_t* pixel = picture.GetRow(y);
        for (int32_t x = 0; x < 400; ++x) {
            const uint8_t* value = &noise[(static_cast<size_t>(y) * 400 + x) * 3];
            pixel = picture.WritePixel(pixel, value[0], value[1], value[2], 255);
        }
    }
    TMemoryBuffer buffer;
    TPicturePNG writer;
    ASSERT_TRUE(writer.WriteToBuffer(buffer, picture, 400, 300, 3, false));
    const TBytes bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    const std::string idat = "IDAT";
    size_t chunks = 0;
    // Counts chunks by looking for their type name in the raw bytes and resumes after the four
    // letters just found. At least two are required, since a single chunk would leave the
    // splitting untested.
    for (auto at = std::search(bytes.begin(), bytes.end(), idat.begin(), idat.end());
         at != bytes.end(); at = std::search(at + 4, bytes.end(), idat.begin(), idat.end())) {
        ++chunks;
    }
    EXPECT_GE(chunks, 2u);

    const std::string path = m_scratch.File("noise.png");
    WriteWholeFile(path, bytes);
    const TPngContents written = ReadPngWithLibpng(path);
    ASSERT_TRUE(written.readable);
    EXPECT_EQ(written.colorType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(written.rgba.size(), 400u * 300 * 4);
    for (size_t i = 0; i < 400 * 300; ++i) {
        // Compares three of the oracle's four bytes a pixel, leaving out its alpha: pixel 1 is
        // bytes 4 to 6 there and bytes 3 to 5 in the noise.
        ASSERT_EQ((TBytes{written.rgba.begin() + i * 4, written.rgba.begin() + i * 4 + 3}),
                  (TBytes{noise.begin() + i * 3, noise.begin() + i * 3 + 3}))
            << "pixel " << i;
    }
}

TEST_F(PicturePNGTest, WriterReportsFilesItCannotWrite)
{
    TPictureMEM picture;
    picture.SetImageSize(2, 2);
    ASSERT_TRUE(picture.Allocate(false));
    // The parent directories are not there, so the file cannot be created. This is reported with a
    // different message from an error during writing.
    const std::string path = m_scratch.File("missing/directory/shot.png");
    TLogCapture log;
    TPicturePNG writer;
    EXPECT_FALSE(writer.Write(wxFileName(wxString::FromUTF8(path)), picture, 2, 2, 3, false));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Could not create png-file " + path));

    // A size the picture does not have is refused and leaves nothing behind.
    log.Clear();
    const std::string other = m_scratch.File("shot.png");
    // The picture is 2 pixels wide, and 3 are asked for.
    EXPECT_FALSE(writer.Write(wxFileName(wxString::FromUTF8(other)), picture, 3, 2, 3, false));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Error writing png-file " + other));
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(other)));
}

} // namespace

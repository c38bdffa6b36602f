/*
 * Checks the JPEG reader pixel by pixel against a direct libjpeg decode of the same bytes, and
 * checks how it fails on damaged input. The files are encoded in memory from computed ramps, and
 * the expected colours come from the decoded file, because JPEG is lossy and the ramps do not
 * survive exactly. One test runs the reading steps separately to set a colour key and a storage
 * layout; another patches single bytes at marker offsets to cause errors at chosen stages.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "PictureFixtures.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureFormat.h"
#include "graphics/PictureMEM.h"
#include "storage/File.h"
#include "support/LogCapture.h"

namespace {

// Smooth colour ramps of w x h pixels with the given number of components.
TBytes RampSamples(uint32_t width, uint32_t height, int components)
{
    TBytes samples;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                samples.push_back(static_cast<uint8_t>((x * 5 + y * 3 + c * 60) % 256));
            }
        }
    }
    return samples;
}

// The bytes libjpeg itself decodes from the file, as 8-bit RGB.
TBytes DecodeWithLibjpeg(const TBytes& bytes)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The output colour space must be set after the header is read, which fills in defaults, and
    // before decompression starts. It makes grey files come out as three equal bytes per pixel
    // too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    TBytes rgb(static_cast<size_t>(info.output_width) * info.output_height * 3);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the next
    // row.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            rgb.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

class PictureJPGTest : public ::testing::Test
{
protected:
    void ExpectSameAsLibjpeg(const TPictureMEM& picture, const TBytes& bytes, uint32_t width,
                             uint32_t height)
    {
        const TBytes rgb = DecodeWithLibjpeg(bytes);
        // The sizes are checked first, since the loops index both pictures by them. A failed
        // ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(picture.GetImageWidth(), static_cast<int32_t>(width));
        ASSERT_EQ(picture.GetImageHeight(), static_cast<int32_t>(height));
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* want = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                ASSERT_EQ(PixelAt(picture, static_cast<int32_t>(x), static_cast<int32_t>(y)),
                          (TRgba{want[0], want[1], want[2], 255}))
                    << "at " << x << ", " << y;
            }
        }
    }

    TScratchDirectory m_scratch;
};

TEST_F(PictureJPGTest, BaselineProgressiveAndGreyFilesDecodeAsLibjpegDecodesThem)
{
    struct TCase
    {
        const char* name;
        int components;
        bool progressive;
    };
    const TCase cases[] = {
        {"baseline", 3, false},
        {"progressive", 3, true},
        {"grey", 1, false},
        {"grey progressive", 1, true},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Neither 37 nor 21 is a multiple of 8, so the blocks at the right and bottom edges are
        // only partly used.
        const TBytes bytes =
            EncodeJpeg(37, 21, testCase.components, RampSamples(37, 21, testCase.components),
                       testCase.progressive);
        TPictureMEM picture;
        ASSERT_TRUE(DecodeFixture(m_scratch, "photo.jpg", bytes, picture));
        EXPECT_EQ(picture.GetBytesPerPixel(), 4);
        EXPECT_FALSE(picture.HasAlpha());
        ExpectSameAsLibjpeg(picture, bytes, 37, 21);
    }
}

TEST_F(PictureJPGTest, ColourKeyAndPictureLayoutApply)
{
    const TBytes bytes = EncodeJpeg(16, 12, 3, RampSamples(16, 12, 3), false);
    const TBytes rgb = DecodeWithLibjpeg(bytes);
    // The key holds red in the low byte, then green, then blue. It is taken from the decoded top
    // left pixel, so at least one pixel is sure to match.
    const int32_t key = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    WriteWholeFile(m_scratch.File("keyed.jpg"), bytes);

    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(m_scratch.File("keyed.jpg"))));
    picture.SetTransparency(eTransparencyColorKey, key);
    TFile file;
    std::unique_ptr<TPictureFormat> format;
    // The steps are called one by one so that the layout can be set between the allocation and the
    // reading of the pixels.
    ASSERT_TRUE(ReadPictureFile(picture, file, format));
    ASSERT_TRUE(picture.Allocate(true));
    picture.SetLayout(false, true);
    ASSERT_TRUE(format->ReadPixels(file, picture));
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint8_t* want = &rgb[(static_cast<size_t>(y) * 16 + x) * 3];
            // Other pixels may decode to the key colour as well, so each one is compared instead
            // of expecting a single transparent pixel.
            const bool isKey = (want[0] | (want[1] << 8) | (want[2] << 16)) == key;
            ASSERT_EQ(PixelAt(picture, x, y),
                      (TRgba{want[0], want[1], want[2], static_cast<uint8_t>(isKey ? 0 : 255)}))
                << "at " << x << ", " << y;
        }
    }
    // Stored bottom row first, blue first.
    const uint8_t* bottomLeft = &rgb[11 * 16 * 3];
    // The first stored byte is the blue of row 11, the last of the 12 rows, and byte 2 is its red.
    EXPECT_EQ(picture.GetPixels()[0], bottomLeft[2]);
    EXPECT_EQ(picture.GetPixels()[2], bottomLeft[0]);
}

// Offset of the n-th (from 0) marker FF code in the bytes, or npos.
size_t FindMarker(const TBytes& bytes, uint8_t code, int n)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        // The test for n comes last, so n counts down only on a match: with n = 1 the first match
        // is passed over and the second returned. An empty array gives npos.
        if (bytes[i] == 0xFF && bytes[i + 1] == code && n-- == 0) {
            return i;
        }
    }
    return std::string::npos;
}

TEST_F(PictureJPGTest, LibraryErrorsFailThePictureAndNotTheProcess)
{
    const TBytes progressive = EncodeJpeg(40, 40, 3, RampSamples(40, 40, 3), true);
    // The second scan asks for coefficients 0 to 80: an error once decoding starts.
    TBytes badScan = progressive;
    const size_t scan = FindMarker(badScan, 0xDA, 1);
    ASSERT_NE(scan, std::string::npos);
    // A scan header has the marker and length in bytes 0 to 3, the component count in byte 4 and
    // two bytes for each component. The first and last coefficient follow; with one component the
    // last is at offset 8. An 8 x 8 block has coefficients up to 63, so 80 is out of range.
    const size_t components = badScan[scan + 4];
    badScan[scan + 5 + 2 * components + 1] = 80;
    // 12-bit samples are not supported by this library build: an error at the header.
    TBytes precision = progressive;
    const size_t frame = FindMarker(precision, 0xC2, 0);
    ASSERT_NE(frame, std::string::npos);
    // The sample precision is the byte after the frame's marker and length. The marker sought is
    // 0xC2 because the file is progressive.
    precision[frame + 4] = 12;

    const TBytes cmyk = EncodeJpeg(8, 8, 4, TBytes(8 * 8 * 4, 100), false);

    struct TCase
    {
        const char* name;
        TBytes bytes;
        // Tells a failure at the header from one that comes later, while the pixels are decoded.
        bool headerReads;
    };
    const TCase cases[] = {
        {"bad scan", badScan, true},
        {"CMYK", cmyk, true},
        {"precision", precision, false},
        {"not a JPEG", {'h', 'e', 'l', 'l', 'o'}, false},
        {"empty", {}, false},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ExpectFailedDecode(m_scratch, "bad.jpg", testCase.bytes, testCase.headerReads);
    }

    // A file cut short decodes what it has; the library fills in the rest.
    TBytes cut(progressive.begin(),
               progressive.begin() + static_cast<ptrdiff_t>(progressive.size() / 2));
    TPictureMEM picture;
    // Success alone is checked here; the pixels of the cut file are not compared.
    EXPECT_TRUE(DecodeFixture(m_scratch, "cut.jpg", cut, picture));
}

} // namespace

/*
 * Test pictures pass through here in two directions: encoded bytes are written to disk and decoded
 * by the player's code, and PNG files are read back with libpng as an independent check.
 * DecodeFixture does the writing and decoding, and ExpectFailedDecode wraps it with a log capture.
 * PixelAt and the stream operator let tests compare single pixels and print them legibly when they
 * differ.
 */
#include "PictureFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <png.h>

#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "support/LogCapture.h"

TPngContents ReadPngWithLibpng(const std::string& path)
{
    TPngContents contents;
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return contents;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Every later libpng error jumps back to here, so this must be set before the first read; the
    // branch frees both structs and closes the stream.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(stream);
        contents.readable = false;
        return contents;
    }
    png_init_io(png, stream);
    png_read_info(png, info);
    int bitDepth = 0;
    int colorType = 0;
    int interlace = 0;
    // Taken before the conversions below are requested, so depth and colour type describe the file
    // and not the RGBA output.
    png_get_IHDR(png, info, &contents.width, &contents.height, &bitDepth, &colorType, &interlace,
                 nullptr, nullptr);
    contents.bitDepth = bitDepth;
    contents.colorType = colorType;
    contents.interlace = interlace;
    png_colorp colors = nullptr;
    int colorCount = 0;
    if (png_get_PLTE(png, info, &colors, &colorCount) != 0) {
        for (int i = 0; i < colorCount; ++i) {
            contents.palette.insert(contents.palette.end(),
                                    {colors[i].red, colors[i].green, colors[i].blue});
        }
    }
    png_textp texts = nullptr;
    int textCount = 0;
    png_get_text(png, info, &texts, &textCount);
    for (int i = 0; i < textCount; ++i) {
        contents.texts.emplace_back(texts[i].key, std::string(texts[i].text, texts[i].text_length));
    }
    // Together these bring every colour type to four 8-bit channels: palettes and low depths are
    // expanded, 16 bits cut to 8, grey tripled, and 0xFF added as alpha where there is none. The
    // buffer size below relies on it.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    contents.rgba.resize(static_cast<size_t>(contents.width) * contents.height * 4);
    std::vector<png_bytep> rows;
    for (uint32_t y = 0; y < contents.height; ++y) {
        // Rows point into rgba, which must not be resized until the image is read. With a width of
        // 5, row 2 starts at byte 40.
        rows.push_back(contents.rgba.data() + static_cast<size_t>(y) * contents.width * 4);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(stream);
    contents.readable = true;
    return contents;
}

void ExpectFailedDecode(const TScratchDirectory& directory, const std::string& name,
                        const TBytes& bytes, bool headerReads)
{
    TLogCapture log;
    TPictureMEM picture;
    EXPECT_FALSE(DecodeFixture(directory, name, bytes, picture));
    // Compares both ways: with headerReads false, the warning must be absent.
    EXPECT_EQ(log.Contains(wxLOG_Warning, "Error reading data from image " + name), headerReads);
}

bool DecodeFixture(const TScratchDirectory& directory, const std::string& name, const TBytes& bytes,
                   TPictureMEM& picture)
{
    const std::string path = directory.File(name);
    WriteWholeFile(path, bytes);
    picture.SetPath(wxFileName(wxString::FromUTF8(path)));
    return DecodePicture(picture);
}

TRgba PixelAt(const TPictureMEM& picture, int32_t x, int32_t y)
{
    // Stays all zero when the row is null or x is out of range, so a missing pixel never equals an
    // opaque one.
    TRgba pixel;
    const uint8_t* row = picture.GetRow(y);
    if (row != nullptr && x >= 0 && x < picture.GetWidth()) {
        picture.ReadPixel(row + static_cast<size_t>(x) * picture.GetBytesPerPixel(), pixel.r,
                          pixel.g, pixel.b, pixel.a);
    }
    return pixel;
}

std::ostream& operator<<(std::ostream& stream, const TRgba& pixel)
{
    // Without int, the channels would print as characters.
    return stream << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ", "
                  << int{pixel.a} << ")";
}

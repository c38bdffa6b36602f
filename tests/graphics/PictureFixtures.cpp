#include "PictureFixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "support/LogCapture.h"

namespace {

void AppendToBytes(png_structp png, png_bytep data, size_t length)
{
    auto* bytes = static_cast<TBytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void FlushNothing(png_structp) {}

} // namespace

TBytes EncodePng(const TPngSource& source)
{
    TBytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendToBytes, FlushNothing);
    png_set_IHDR(png, info, source.width, source.height, source.bitDepth, source.colorType,
                 source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colors;
    for (size_t i = 0; i + 2 < source.palette.size(); i += 3) {
        colors.push_back(
            png_color{source.palette[i], source.palette[i + 1], source.palette[i + 2]});
    }
    if (!colors.empty()) {
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    }
    png_color_16 transparentColor{};
    if (!source.transparency.empty()) {
        if (source.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, source.transparency.data(),
                         static_cast<int>(source.transparency.size()), nullptr);
        } else {
            transparentColor.gray = source.transparency[0];
            transparentColor.red = source.transparency[0];
            transparentColor.green = source.transparency.size() > 1 ? source.transparency[1] : 0;
            transparentColor.blue = source.transparency.size() > 2 ? source.transparency[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &transparentColor);
        }
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const TBytes& row : source.rows) {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

TPngContents ReadPngWithLibpng(const std::string& path)
{
    TPngContents contents;
    FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        return contents;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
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
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    contents.rgba.resize(static_cast<size_t>(contents.width) * contents.height * 4);
    std::vector<png_bytep> rows;
    for (uint32_t y = 0; y < contents.height; ++y) {
        rows.push_back(contents.rgba.data() + static_cast<size_t>(y) * contents.width * 4);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(stream);
    contents.readable = true;
    return contents;
}

TBytes EncodeJpeg(uint32_t width, uint32_t height, int components, const TBytes& samples,
                  bool progressive, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            samples.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    TBytes bytes(output, output + outputSize);
    jpeg_destroy_compress(&info);
    std::free(output);
    return bytes;
}

TBytes EncodeGifLzw(const TBytes& indices, int minimumCodeSize)
{
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    int codeSize = minimumCodeSize + 1;
    int nextCode = clearCode + 2;
    std::map<std::pair<int, uint8_t>, int> table;
    TBytes packed;
    uint32_t bitBuffer = 0;
    int bitCount = 0;
    const auto emit = [&](int code) {
        bitBuffer |= static_cast<uint32_t>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            packed.push_back(static_cast<uint8_t>(bitBuffer));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    const auto reset = [&] {
        table.clear();
        codeSize = minimumCodeSize + 1;
        nextCode = clearCode + 2;
    };
    emit(clearCode);
    int current = -1;
    for (uint8_t index : indices) {
        if (current < 0) {
            current = index;
            continue;
        }
        const auto found = table.find({current, index});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        emit(current);
        table[{current, index}] = nextCode++;
        // The decoder adds its entry one code later; it reads wider codes from the moment its
        // next free code reaches the limit, which is when ours passes it.
        if (nextCode > (1 << codeSize) && codeSize < 12) {
            ++codeSize;
        }
        if (nextCode == 4096) {
            emit(clearCode);
            reset();
        }
        current = index;
    }
    if (current >= 0) {
        emit(current);
    }
    emit(endCode);
    if (bitCount > 0) {
        packed.push_back(static_cast<uint8_t>(bitBuffer));
    }
    TBytes blocks;
    for (size_t i = 0; i < packed.size(); i += 255) {
        const size_t length = std::min<size_t>(255, packed.size() - i);
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), packed.begin() + i, packed.begin() + i + length);
    }
    blocks.push_back(0);
    return blocks;
}

TBytes EncodeGif(const TGifSource& source)
{
    TBytes bytes = {'G', 'I', 'F'};
    bytes.insert(bytes.end(), source.version.begin(), source.version.end());
    const auto put16 = [&](uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    put16(source.width);
    put16(source.height);
    size_t tableBits = 0;
    while ((2u << tableBits) * 3 < source.palette.size()) {
        ++tableBits;
    }
    bytes.push_back(static_cast<uint8_t>(0x80 | 0x70 | tableBits));
    bytes.push_back(0);
    bytes.push_back(0);
    TBytes table = source.palette;
    table.resize((2u << tableBits) * 3, 0);
    bytes.insert(bytes.end(), table.begin(), table.end());
    bytes.insert(bytes.end(), source.extensions.begin(), source.extensions.end());
    bytes.push_back(0x2C);
    put16(0);
    put16(0);
    put16(source.width);
    put16(source.height);
    bytes.push_back(source.interlaced ? 0x40 : 0x00);
    bytes.push_back(static_cast<uint8_t>(source.minimumCodeSize));
    TBytes ordered = source.indices;
    if (source.interlaced) {
        ordered.clear();
        const int starts[4] = {0, 4, 2, 1};
        const int steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = starts[pass]; y < source.height; y += steps[pass]) {
                const auto row = source.indices.begin() + static_cast<ptrdiff_t>(y) * source.width;
                ordered.insert(ordered.end(), row, row + source.width);
            }
        }
    }
    const TBytes data =
        source.data.empty() ? EncodeGifLzw(ordered, source.minimumCodeSize) : source.data;
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0x3B);
    return bytes;
}

TBytes GifCommentExtension(const std::string& text)
{
    TBytes bytes = {0x21, 0xFE, static_cast<uint8_t>(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

TBytes GifTransparencyExtension(uint8_t transparentIndex)
{
    // Disposal 0, transparency flag set, delay 44 (a comma) hundredths of a second.
    return {0x21, 0xF9, 4, 0x01, 44, 0, transparentIndex, 0};
}

void ExpectFailedDecode(const TScratchDirectory& directory, const std::string& name,
                        const TBytes& bytes, bool headerReads)
{
    TLogCapture log;
    TPictureMEM picture;
    EXPECT_FALSE(DecodeFixture(directory, name, bytes, picture));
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
    return stream << "(" << int{pixel.r} << ", " << int{pixel.g} << ", " << int{pixel.b} << ", "
                  << int{pixel.a} << ")";
}

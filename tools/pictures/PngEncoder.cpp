/*
 * Turns rows of packed samples into a PNG held in memory. EncodePng prepares the palette,
 * transparent colour and row pointers, then WritePng drives libpng, whose output arrives piecemeal
 * in AppendToBytes. A libpng error jumps back into WritePng, which returns false, and the partial
 * output is dropped for an empty result.
 */
#include "pictures/PictureEncoders.h"

#include <csetjmp>
#include <png.h>

namespace {

void AppendToBytes(png_structp png, png_bytep data, size_t length)
{
    auto* bytes = static_cast<TBytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Memory needs no flushing, but with a null callback libpng would use its default, which treats
// the io pointer as a FILE.
void FlushNothing(png_structp) {}

// The library's calls between setjmp and the end of the write. Everything with a destructor is
// made by the caller, because an error jumps back here past the frames in between.
bool WritePng(png_structp png, png_infop info, const TPngSource& source,
              std::vector<png_color>& colors, png_color_16& transparentColor,
              std::vector<png_bytep>& rows, TBytes& bytes)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &bytes, AppendToBytes, FlushNothing);
    png_set_IHDR(png, info, source.width, source.height, source.bitDepth, source.colorType,
                 source.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!colors.empty()) {
        png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    }
    if (!source.transparency.empty()) {
        // A palette picture takes a list of alpha bytes, one per entry from the first; other types
        // take a single transparent colour.
        if (source.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, source.transparency.data(),
                         static_cast<int>(source.transparency.size()), nullptr);
        } else {
            png_set_tRNS(png, info, nullptr, 0, &transparentColor);
        }
    }
    png_write_info(png, info);
    // Handles the Adam7 passes itself, so rows holds one full-width pointer per picture row even
    // when interlaced.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

} // namespace

TBytes EncodePng(const TPngSource& source)
{
    std::vector<png_color> colors;
    // An incomplete last triple is ignored: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < source.palette.size(); i += 3) {
        colors.push_back(
            png_color{source.palette[i], source.palette[i + 1], source.palette[i + 2]});
    }
    png_color_16 transparentColor{};
    if (!source.transparency.empty()) {
        transparentColor.gray = source.transparency[0];
        transparentColor.red = source.transparency[0];
        transparentColor.green = source.transparency.size() > 1 ? source.transparency[1] : 0;
        transparentColor.blue = source.transparency.size() > 2 ? source.transparency[2] : 0;
    }
    std::vector<png_bytep> rows;
    for (const TBytes& row : source.rows) {
        rows.push_back(const_cast<png_bytep>(row.data()));
    }
    // libpng reads height pointers from the array, so a shorter one would be overrun.
    if (rows.size() != source.height) {
        return {};
    }

    TBytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    const bool written =
        info != nullptr && WritePng(png, info, source, colors, transparentColor, rows, bytes);
    // Also runs after a failed creation or write; libpng accepts null pointers here.
    png_destroy_write_struct(&png, &info);
    return written ? bytes : TBytes();
}

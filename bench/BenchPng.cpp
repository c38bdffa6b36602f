/*
 * Decodes one PNG out of a larger file, row by row into the caller's buffer.
 */
#include "BenchPng.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <sys/types.h>

bool DecodePngWithLibpng(const std::string& containerPath, uint64_t offset, uint8_t* rgba)
{
    FILE* stream = std::fopen(containerPath.c_str(), "rb");
    if (stream == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool decoded = false;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so the
    // cleanup below runs with decoded still false.
    if (setjmp(png_jmpbuf(png)) == 0 && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0) {
        png_init_io(png, stream);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // Must follow the transforms: only then does png_get_rowbytes count four bytes per pixel,
        // which spaces the rows in rgba.
        png_read_update_info(png, info);
        const uint32_t height = png_get_image_height(png, info);
        const size_t rowBytes = png_get_rowbytes(png, info);
        for (uint32_t y = 0; y < height; ++y) {
            png_read_row(png, rgba + y * rowBytes, nullptr);
        }
        png_read_end(png, nullptr);
        decoded = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(stream);
    return decoded;
}

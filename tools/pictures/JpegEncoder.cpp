#include "pictures/PictureEncoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// The standard error manager ends the process on an error; this one jumps back to the encoder.
struct TJpegErrors
{
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void JumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->jump, 1);
}

// The library's calls between setjmp and the end of the compression; nothing here has a
// destructor that an error's jump would skip.
bool Compress(jpeg_compress_struct& info, TJpegErrors& errors, uint32_t width, uint32_t height,
              int components, const TBytes& samples, bool progressive, int quality,
              unsigned char** output, unsigned long* outputSize)
{
    if (setjmp(errors.jump)) {
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, outputSize);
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
    return true;
}

} // namespace

TBytes EncodeJpeg(uint32_t width, uint32_t height, int components, const TBytes& samples,
                  bool progressive, int quality)
{
    if (samples.size() <
        static_cast<uint64_t>(width) * height * static_cast<uint32_t>(components)) {
        return {};
    }
    jpeg_compress_struct info{};
    TJpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const bool compressed = Compress(info, errors, width, height, components, samples, progressive,
                                     quality, &output, &outputSize);
    TBytes bytes;
    if (compressed) {
        bytes.assign(output, output + outputSize);
    }
    jpeg_destroy_compress(&info);
    std::free(output);
    return bytes;
}

#include "graphics/PictureJPG.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "graphics/PictureMEM.h"
#include "storage/File.h"

// libjpeg reports fatal errors through error_exit, which here jumps back to the function that
// set the return point. Those functions create no object with a destructor after setting it,
// and the callbacks libjpeg calls hold none either.

namespace {

constexpr size_t kSourceBufferSize = 64 * 1024;

struct TJpegError
{
    jpeg_error_mgr manager;
    jmp_buf returnPoint;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->returnPoint, 1);
}

// The reader logs nothing; a damaged file shows as a failed read.
void OnJpegMessage(j_common_ptr) {}

// Counts the scans of progressive files and stops files that claim an absurd number of them.
struct TJpegProgress
{
    jpeg_progress_mgr manager;
};

void OnJpegProgress(j_common_ptr info)
{
    if (info->is_decompressor) {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (decompress->input_scan_number > TPictureJPG::kMaximumScans) {
            info->err->msg_code = 0;
            info->err->error_exit(info);
        }
    }
}

// A data source that reads the file (or container entry) through the file object.
struct TJpegSource
{
    jpeg_source_mgr manager;
    TFile* file;
    JOCTET buffer[kSourceBufferSize];
};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<TJpegSource*>(info->src);
    uint32_t count = source->file->Read(source->buffer, kSourceBufferSize);
    if (count == 0) {
        // The data ended early: an end-of-image marker lets the library finish what it has,
        // as the library's own sources do.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<TJpegSource*>(info->src);
    while (count > 0) {
        if (static_cast<size_t>(count) <= source->manager.bytes_in_buffer) {
            source->manager.next_input_byte += count;
            source->manager.bytes_in_buffer -= static_cast<size_t>(count);
            return;
        }
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        FillInputBuffer(info);
    }
}

void TermSource(j_decompress_ptr) {}

// Everything a decompression needs; created before the return point is set.
struct TJpegDecoder
{
    jpeg_decompress_struct info;
    TJpegError error;
    TJpegProgress progress;
    TJpegSource source;
    bool created = false;

    explicit TJpegDecoder(TFile& file)
    {
        std::memset(&info, 0, sizeof(info));
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = OnJpegError;
        error.manager.output_message = OnJpegMessage;
        progress.manager.progress_monitor = OnJpegProgress;
        source.manager.init_source = InitSource;
        source.manager.fill_input_buffer = FillInputBuffer;
        source.manager.skip_input_data = SkipInputData;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = TermSource;
        source.manager.next_input_byte = nullptr;
        source.manager.bytes_in_buffer = 0;
        source.file = &file;
    }
    ~TJpegDecoder()
    {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;
};

// Creates the decompressor and reads the header; false on a library error.
bool StartHeader(TJpegDecoder& decoder)
{
    if (setjmp(decoder.error.returnPoint)) {
        return false;
    }
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.info.src = &decoder.source.manager;
    decoder.info.progress = &decoder.progress.manager;
    // The library may use no more memory than the largest picture is allowed to fill.
    decoder.info.mem->max_memory_to_use = static_cast<long>(TPictureMEM::kMaximumPixelBytes);
    return jpeg_read_header(&decoder.info, TRUE) == JPEG_HEADER_OK;
}

// Decodes every scanline into the picture; false on a library error. `scratch` holds one
// scanline of the output size, for the rows the picture cannot take as they are.
bool DecodeScanlines(TJpegDecoder& decoder, TPictureMEM& picture, uint8_t* scratch, bool directRows)
{
    if (setjmp(decoder.error.returnPoint)) {
        return false;
    }
    jpeg_decompress_struct& info = decoder.info;
    // Pixels come out in the picture's own byte order and size (the alpha byte, when there is
    // one, is filled with 255 by the library).
    const bool rgbOrder = picture.IsRgbOrder();
    if (picture.GetBytesPerPixel() == 4) {
        info.out_color_space = rgbOrder ? JCS_EXT_RGBA : JCS_EXT_BGRA;
    } else {
        info.out_color_space = rgbOrder ? JCS_EXT_RGB : JCS_EXT_BGR;
    }
    jpeg_start_decompress(&info);
    const size_t pixelBytes = static_cast<size_t>(picture.GetBytesPerPixel());
    const int32_t height = static_cast<int32_t>(info.output_height);
    const int32_t copyWidth = std::min(static_cast<int32_t>(info.output_width), picture.GetWidth());
    const bool keyed = picture.GetTransparencyMode() == eTransparencyColorKey;
    const uint32_t key = static_cast<uint32_t>(picture.GetColorKey()) & 0xFFFFFF;
    while (static_cast<int32_t>(info.output_scanline) < height) {
        const int32_t y = static_cast<int32_t>(info.output_scanline);
        uint8_t* row = picture.GetRow(y);
        JSAMPROW target = directRows && row != nullptr ? row : scratch;
        const JDIMENSION read = jpeg_read_scanlines(&info, &target, 1);
        if (read == 0) {
            break;
        }
        if (row == nullptr) {
            continue;
        }
        if (target == scratch) {
            std::memcpy(row, scratch, static_cast<size_t>(copyWidth) * pixelBytes);
        }
        if (keyed && pixelBytes == 4) {
            uint8_t* pixel = row;
            for (int32_t x = 0; x < copyWidth; ++x, pixel += 4) {
                uint8_t r = 0;
                uint8_t g = 0;
                uint8_t b = 0;
                uint8_t a = 0;
                picture.ReadPixel(pixel, r, g, b, a);
                if ((static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
                     (static_cast<uint32_t>(b) << 16)) == key) {
                    pixel[3] = 0;
                }
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool TPictureJPG::ReadHeader(TFile& file, int32_t& width, int32_t& height)
{
    file.Seek(0, 0);
    if (file.GetPosition() != 0 || file.GetMode() != TFileMode::Read) {
        return false;
    }
    auto decoder = std::make_unique<TJpegDecoder>(file);
    if (!StartHeader(*decoder)) {
        return false;
    }
    width = static_cast<int32_t>(decoder->info.image_width);
    height = static_cast<int32_t>(decoder->info.image_height);
    return true;
}

bool TPictureJPG::ReadPixels(TFile& file, TPictureMEM& picture)
{
    file.Seek(0, 0);
    if (file.GetPosition() != 0 || file.GetMode() != TFileMode::Read || !picture.HasPixels() ||
        (picture.GetBytesPerPixel() != 3 && picture.GetBytesPerPixel() != 4)) {
        return false;
    }
    auto decoder = std::make_unique<TJpegDecoder>(file);
    if (!StartHeader(*decoder)) {
        return false;
    }
    // Four-colour files have no RGB meaning the library could give them.
    const J_COLOR_SPACE space = decoder->info.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) {
        return false;
    }
    // Rows of the picture's width take scanlines directly; other rows go through a scratch row.
    const size_t pixelBytes = static_cast<size_t>(picture.GetBytesPerPixel());
    const bool directRows =
        decoder->info.image_width == static_cast<JDIMENSION>(picture.GetWidth());
    std::vector<uint8_t> scratch(static_cast<size_t>(decoder->info.image_width) * pixelBytes);
    return DecodeScanlines(*decoder, picture, scratch.data(), directRows);
}

#include "graphics/PicturePNG.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <new>
#include <png.h>
#include <unistd.h>
#include <vector>
#include <wx/log.h>

#include "graphics/PictureMEM.h"
#include "storage/File.h"
#include "storage/MemoryBuffer.h"
#include "storage/PassPhraseKey.h"

// libpng reports errors by a long jump back to the function that set the return point. The
// functions that do so hold no object with a destructor across libpng calls, and neither do the
// callbacks libpng calls.

namespace {

// Bytes 16 to 23 of a PNG file: the width and height of the header chunk.
constexpr uint64_t kSizesOffset = 16;
constexpr uint64_t kSizesEnd = 24;
// Rows are read in batches of this many.
constexpr uint32_t kRowBatch = 10;

[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// The readers log nothing; a damaged file shows as a failed read.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromFile(png_structp png, png_bytep data, size_t length)
{
    auto* state = static_cast<TPicturePNG::TReadState*>(png_get_io_ptr(png));
    size_t got = 0;
    while (got < length) {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length - got, UINT32_MAX));
        const uint32_t count = state->file->Read(data + got, piece);
        if (count == 0) {
            break;
        }
        got += count;
    }
    const uint64_t before = state->bytesRead;
    state->bytesRead += got;
    if (got < length) {
        png_error(png, "The file ended early.");
    }
    // The container builder scrambles the header chunk's width and height with the key of the
    // file's base name; they are unscrambled before libpng looks at them (and checks the CRC
    // of the true values).
    if (state->sizesScrambled && before <= kSizesOffset && state->bytesRead >= kSizesEnd) {
        ScrambleWithKey(data + (kSizesOffset - before), kSizesEnd - kSizesOffset, state->key);
    }
}

// Distinct colours in order of first appearance, up to a bound, with their palette indexes.
class TColorTable
{
public:
    // Returns the colour's index, adding it when there is room; -1 when the table is full.
    int32_t Find(uint32_t rgb)
    {
        uint32_t slot = (rgb * 2654435761u) >> (32 - kSlotBits);
        for (;;) {
            TSlot& entry = m_slots[slot];
            if (!entry.used) {
                if (m_colors.size() >= kLimit) {
                    return -1;
                }
                entry = TSlot{rgb, static_cast<int16_t>(m_colors.size()), true};
                m_colors.push_back(rgb);
                return entry.index;
            }
            if (entry.rgb == rgb) {
                return entry.index;
            }
            slot = (slot + 1) & (kSlots - 1);
        }
    }
    const std::vector<uint32_t>& Colors() const { return m_colors; }

    // A palette file holds at most this many colours; the 256th colour means RGB.
    static constexpr size_t kLimit = 255;

private:
    static constexpr uint32_t kSlotBits = 10;
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    struct TSlot
    {
        uint32_t rgb = 0;
        int16_t index = 0;
        bool used = false;
    };
    TSlot m_slots[kSlots];
    std::vector<uint32_t> m_colors;
};

uint32_t PackRgb(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
           (static_cast<uint32_t>(b) << 16);
}

// Compression of written files: libdeflate's fastest level, on rows filtered by their left
// neighbour, which keeps pictures with gradients compact. Saving happens while the game waits, so
// speed wins over the last few percent of size; libdeflate's fastest level is both faster and
// smaller than zlib's here.
constexpr int kWriteCompressionLevel = 1;
// Image data goes into chunks of at most this many bytes.
constexpr size_t kDataChunkBytes = 256 * 1024;

// Appends libpng's output to the memory buffer; a full buffer fails the write.
void WriteToMemory(png_structp png, png_bytep data, size_t length)
{
    auto* buffer = static_cast<TMemoryBuffer*>(png_get_io_ptr(png));
    // Room is made ahead, doubling, so the buffer does not grow in its large fixed steps.
    if (length > UINT32_MAX || !buffer->ReserveMore(static_cast<uint32_t>(length)) ||
        !buffer->Append(data, static_cast<uint32_t>(length))) {
        png_error(png, "The memory buffer is full.");
    }
}

void FlushMemory(png_structp) {}

struct TCompressorDeleter
{
    void operator()(libdeflate_compressor* compressor) const
    {
        libdeflate_free_compressor(compressor);
    }
};

// A compressor's tables are made once for the thread that writes, not for every file.
libdeflate_compressor* ThreadCompressor()
{
    thread_local std::unique_ptr<libdeflate_compressor, TCompressorDeleter> t_compressor(
        libdeflate_alloc_compressor(kWriteCompressionLevel));
    return t_compressor.get();
}

// Everything the libpng part of writing needs, prepared beforehand.
struct TWriteJob
{
    // The file written to, or else the memory buffer appended to.
    FILE* stream = nullptr;
    TMemoryBuffer* memory = nullptr;
    const TPictureMEM* picture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    // The compressed image data.
    const uint8_t* data = nullptr;
    size_t dataLength = 0;
};

// Bytes of one pixel in the file's image data: a palette index, or RGB with or without alpha.
size_t FileBytesPerPixel(const TColorTable* palette, bool hasAlpha)
{
    return palette != nullptr ? 1 : hasAlpha ? 4 : 3;
}

// Fills one output row from picture row y.
void FillOutputRow(const TWriteJob& job, TColorTable* palette, int32_t y, uint8_t* out)
{
    const TPictureMEM& picture = *job.picture;
    const uint8_t* pixel = picture.GetRow(y);
    for (uint32_t x = 0; x < job.width; ++x) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
        pixel = picture.ReadPixel(pixel, r, g, b, a);
        if (palette != nullptr) {
            *out++ = static_cast<uint8_t>(palette->Find(PackRgb(r, g, b)));
            continue;
        }
        *out++ = r;
        *out++ = g;
        *out++ = b;
        if (job.hasAlpha) {
            // A 3-byte picture has no alpha of its own: it is opaque.
            *out++ = a;
        }
    }
}

// The image data before compression: for each row its filter type, then its bytes. Palette
// indexes go as they are; colour bytes less the same channel of the pixel to their left (type 1).
void FilterRows(const TWriteJob& job, TColorTable* palette, uint8_t* out)
{
    const TPictureMEM& picture = *job.picture;
    const size_t pixelBytes = FileBytesPerPixel(palette, job.hasAlpha);
    const size_t rowBytes = job.width * pixelBytes;
    // A picture whose rows are what the file holds is read in place.
    const bool direct = palette == nullptr && !job.hasAlpha && picture.GetBytesPerPixel() == 3 &&
                        picture.IsRgbOrder();
    std::vector<uint8_t> scratch(direct || palette != nullptr ? 0 : rowBytes);
    for (uint32_t y = 0; y < job.height; ++y) {
        if (palette != nullptr) {
            *out++ = PNG_FILTER_VALUE_NONE;
            FillOutputRow(job, palette, static_cast<int32_t>(y), out);
            out += rowBytes;
            continue;
        }
        const uint8_t* row = picture.GetRow(static_cast<int32_t>(y));
        if (!direct) {
            FillOutputRow(job, palette, static_cast<int32_t>(y), scratch.data());
            row = scratch.data();
        }
        *out++ = PNG_FILTER_VALUE_SUB;
        std::memcpy(out, row, pixelBytes);
        for (size_t i = pixelBytes; i < rowBytes; ++i) {
            out[i] = static_cast<uint8_t>(row[i] - row[i - pixelBytes]);
        }
        out += rowBytes;
    }
}

// The file's chunks around the image data compressed beforehand.
bool WritePngFile(const TWriteJob& job, TColorTable* palette)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_color colors[256];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (job.stream != nullptr) {
        png_init_io(png, job.stream);
    } else {
        png_set_write_fn(png, job.memory, WriteToMemory, FlushMemory);
    }
    png_text texts[3] = {};
    const char* const keys[3] = {"Title", "Author", "Description"};
    const char* const values[3] = {TPicturePNG::kTitle, TPicturePNG::kAuthor,
                                   TPicturePNG::kDescription};
    for (int i = 0; i < 3; ++i) {
        texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[i].key = const_cast<png_charp>(keys[i]);
        texts[i].text = const_cast<png_charp>(values[i]);
        texts[i].text_length = std::strlen(values[i]);
    }
    png_set_text(png, info, texts, 3);
    if (palette != nullptr) {
        png_set_IHDR(png, info, job.width, job.height, 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        const std::vector<uint32_t>& table = palette->Colors();
        for (size_t i = 0; i < table.size(); ++i) {
            colors[i].red = static_cast<png_byte>(table[i]);
            colors[i].green = static_cast<png_byte>(table[i] >> 8);
            colors[i].blue = static_cast<png_byte>(table[i] >> 16);
        }
        png_set_PLTE(png, info, colors, static_cast<int>(table.size()));
    } else {
        png_set_IHDR(png, info, job.width, job.height, 8,
                     job.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    // libpng writes the chunks; the image data is compressed already.
    for (size_t offset = 0; offset < job.dataLength; offset += kDataChunkBytes) {
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), job.data + offset,
                        std::min(kDataChunkBytes, job.dataLength - offset));
    }
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

TPicturePNG::~TPicturePNG()
{
    Finish();
}

bool TPicturePNG::Finish()
{
    if (m_png == nullptr) {
        return true;
    }
    png_structp png = m_png;
    png_infop info = m_info;
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_png = nullptr;
    m_info = nullptr;
    return true;
}

bool TPicturePNG::ReadHeader(TFile& file, int32_t& width, int32_t& height)
{
    Finish();
    file.Seek(0, 0);
    if (file.GetPosition() != 0 || file.GetMode() != TFileMode::Read) {
        return false;
    }
    const wxFileName& name = file.GetName().IsOk() ? file.GetName() : file.GetPath();
    m_readState.file = &file;
    m_readState.sizesScrambled = file.HasEncryptedPngHeader();
    m_readState.bytesRead = 0;
    m_readState.key = m_readState.sizesScrambled ? DeriveEncryptionKey(name.GetName()) : "";
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnPngError, OnPngWarning);
    if (m_png == nullptr) {
        return false;
    }
    m_info = png_create_info_struct(m_png);
    if (m_info == nullptr || !ReadInfo()) {
        Finish();
        return false;
    }
    width = m_width;
    height = m_height;
    return true;
}

bool TPicturePNG::ReadInfo()
{
    if (setjmp(png_jmpbuf(m_png))) {
        return false;
    }
    png_set_read_fn(m_png, &m_readState, ReadFromFile);
    png_set_sig_bytes(m_png, 0);
    png_read_info(m_png, m_info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    int interlaceMethod = 0;
    png_get_IHDR(m_png, m_info, &width, &height, &bitDepth, &colorType, &interlaceMethod, nullptr,
                 nullptr);
    if (width > INT32_MAX || height > INT32_MAX) {
        return false;
    }
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);
    m_bitDepth = bitDepth;
    m_colorType = colorType;
    m_interlaceMethod = interlaceMethod;
    // Every file is read as 8-bit samples of grey, grey with alpha or RGB with alpha; palettes
    // become RGB (with alpha from a transparency chunk). The rows are interpreted by
    // the channel count after these transformations.
    if (bitDepth == 16) {
        png_set_strip_16(m_png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(m_png);
    } else if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(m_png);
    }
    // Colour rows without alpha get an opaque fourth byte, which is what they mean in every
    // transparency mode, so every colour row arrives as RGBA.
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_filler(m_png, 0xFF, PNG_FILLER_AFTER);
    }
    // Interlace handling must be asked for before the update, which sets up the row reading.
    m_passes = png_set_interlace_handling(m_png);
    png_read_update_info(m_png, m_info);
    m_channels = png_get_channels(m_png, m_info);
    m_rowBytes = png_get_rowbytes(m_png, m_info);
    return m_channels >= 1 && m_channels <= 4 &&
           m_rowBytes == static_cast<size_t>(m_width) * static_cast<size_t>(m_channels);
}

void TPicturePNG::ApplyTransparencyInPlace(uint8_t* pixel, int32_t count,
                                           const TPictureMEM& picture) const
{
    const int32_t mode = picture.GetTransparencyMode();
    if (mode == eTransparencyColorKey) {
        const TColorKey key(picture);
        for (int32_t x = 0; x < count; ++x, pixel += 4) {
            pixel[3] = key.Alpha(pixel[0], pixel[1], pixel[2]);
        }
    } else if (mode == eTransparencyAlpha) {
        // Whole pixels as 32-bit words without a branch, so the compiler does many at once.
        const uint32_t alphaMask = std::endian::native == std::endian::little ? 0xFF000000u : 0xFFu;
        for (int32_t x = 0; x < count; ++x, pixel += 4) {
            uint32_t word = 0;
            std::memcpy(&word, pixel, 4);
            word = (word & alphaMask) != 0 ? word : 0;
            std::memcpy(pixel, &word, 4);
        }
    }
}

void TPicturePNG::ConvertRow(const uint8_t* source, TPictureMEM& picture, int32_t y) const
{
    uint8_t* pixel = picture.GetRow(y);
    if (pixel == nullptr) {
        return;
    }
    const int32_t count = std::min(m_width, picture.GetWidth());
    const int32_t mode = picture.GetTransparencyMode();
    const TColorKey key(picture);
    const int32_t channels = m_channels;
    // One grey sample: no colour key, always opaque.
    if (channels == 1) {
        for (int32_t x = 0; x < count; ++x, ++source) {
            pixel = picture.WritePixel(pixel, *source, *source, *source, 255);
        }
        return;
    }
    // Colour rows into RGBA pictures in RGB order are copied whole.
    if (channels == 4 && picture.IsRgbOrder() && picture.GetBytesPerPixel() == 4) {
        std::memcpy(pixel, source, static_cast<size_t>(count) * 4);
        ApplyTransparencyInPlace(pixel, count, picture);
        return;
    }
    const bool grey = channels == 2;
    const bool withAlpha = channels == 2 || channels == 4;
    for (int32_t x = 0; x < count; ++x, source += channels) {
        const uint8_t r = source[0];
        const uint8_t g = grey ? source[0] : source[1];
        const uint8_t b = grey ? source[0] : source[2];
        const uint8_t fileAlpha = withAlpha ? source[channels - 1] : 255;
        if (mode == eTransparencyColorKey) {
            pixel = picture.WritePixel(pixel, r, g, b, key.Alpha(r, g, b));
        } else if (mode == eTransparencyAlpha && fileAlpha == 0) {
            pixel = picture.WritePixel(pixel, 0, 0, 0, 0);
        } else {
            pixel = picture.WritePixel(pixel, r, g, b, fileAlpha);
        }
    }
}

bool TPicturePNG::ReadRows(TPictureMEM& picture, uint8_t* const* rows, uint32_t rowCount)
{
    if (setjmp(png_jmpbuf(m_png))) {
        return false;
    }
    const uint32_t height = static_cast<uint32_t>(m_height);
    if (m_passes > 1) {
        // Every pass adds pixels to rows the earlier passes began, so an interlaced image is
        // read whole before it is converted.
        for (int32_t pass = 0; pass < m_passes; ++pass) {
            png_read_rows(m_png, const_cast<png_bytepp>(rows), nullptr, height);
        }
        for (uint32_t y = 0; y < height; ++y) {
            ConvertRow(rows[y], picture, static_cast<int32_t>(y));
        }
        return true;
    }
    // Rows that libpng produces exactly as the picture holds them (RGBA in RGB order, the
    // picture's width) are read straight into the picture; the others go through the batch.
    const bool direct = m_channels == 4 && picture.IsRgbOrder() &&
                        picture.GetBytesPerPixel() == 4 && picture.GetWidth() == m_width;
    png_bytep batch[kRowBatch];
    for (uint32_t y = 0, count = 0; y < height; y += count) {
        count = std::min({rowCount, height - y, kRowBatch});
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* target = direct ? picture.GetRow(static_cast<int32_t>(y + i)) : nullptr;
            batch[i] = target != nullptr ? target : rows[i];
        }
        png_read_rows(m_png, batch, nullptr, count);
        for (uint32_t i = 0; i < count; ++i) {
            if (batch[i] == rows[i]) {
                ConvertRow(rows[i], picture, static_cast<int32_t>(y + i));
            } else {
                ApplyTransparencyInPlace(batch[i], m_width, picture);
            }
        }
    }
    return true;
}

bool TPicturePNG::ReadEnd()
{
    if (setjmp(png_jmpbuf(m_png))) {
        return false;
    }
    png_read_end(m_png, nullptr);
    return true;
}

bool TPicturePNG::ReadPixels(TFile& file, TPictureMEM& picture)
{
    if (m_png == nullptr || m_readState.file != &file) {
        return false;
    }
    const uint32_t rowCount = m_passes > 1 ? static_cast<uint32_t>(m_height) : kRowBatch;
    const uint64_t areaSize = static_cast<uint64_t>(rowCount) * m_rowBytes;
    if (areaSize > TPictureMEM::kMaximumPixelBytes) {
        Finish();
        return false;
    }
    std::unique_ptr<uint8_t[]> area(new (std::nothrow) uint8_t[std::max<uint64_t>(areaSize, 1)]);
    std::vector<uint8_t*> rows;
    if (area == nullptr) {
        Finish();
        return false;
    }
    rows.reserve(rowCount);
    for (uint32_t i = 0; i < rowCount; ++i) {
        rows.push_back(area.get() + i * m_rowBytes);
    }
    const bool read = ReadRows(picture, rows.data(), rowCount) && ReadEnd();
    Finish();
    return read;
}

bool TPicturePNG::Write(const wxFileName& path, const TPictureMEM& picture, int32_t width,
                        int32_t height, int32_t bytesPerPixel, bool hasAlpha)
{
    const wxString fullPath = path.GetFullPath();
    // The file is written beside its destination and renamed over it once complete, so a
    // failed write never leaves a broken picture behind.
    static std::atomic<unsigned> s_partialCounter{0};
    const std::string target = fullPath.utf8_string();
    const std::string partial = target + ".part-" + std::to_string(::getpid()) + "-" +
                                std::to_string(s_partialCounter.fetch_add(1));
    FILE* stream = std::fopen(partial.c_str(), "wbx");
    if (stream == nullptr) {
        wxLogWarning("Could not create png-file %s", fullPath);
        return false;
    }
    bool written = WritePicture(stream, nullptr, picture, width, height, bytesPerPixel, hasAlpha);
    if (std::fclose(stream) != 0) {
        written = false;
    }
    if (written && std::rename(partial.c_str(), target.c_str()) != 0) {
        written = false;
    }
    if (!written) {
        std::remove(partial.c_str());
        wxLogWarning("Error writing png-file %s", fullPath);
    }
    return written;
}

bool TPicturePNG::WriteToBuffer(TMemoryBuffer& buffer, const TPictureMEM& picture, int32_t width,
                                int32_t height, int32_t bytesPerPixel, bool hasAlpha)
{
    buffer.Clear();
    // Room for a file of a quarter of the pixel bytes; larger ones grow the buffer.
    const uint64_t expected = uint64_t{static_cast<uint32_t>(std::max(width, 0))} *
                                  static_cast<uint32_t>(std::max(height, 0)) *
                                  static_cast<uint32_t>(std::max(bytesPerPixel, 0)) / 4 +
                              4096;
    buffer.ReserveMore(static_cast<uint32_t>(std::min<uint64_t>(expected, 64 * 1024 * 1024)));
    if (!WritePicture(nullptr, &buffer, picture, width, height, bytesPerPixel, hasAlpha)) {
        buffer.Clear();
        wxLogWarning("Error writing png data of %d x %d pixels", width, height);
        return false;
    }
    return true;
}

bool TPicturePNG::WritePicture(FILE* stream, TMemoryBuffer* memory, const TPictureMEM& picture,
                               int32_t width, int32_t height, int32_t bytesPerPixel, bool hasAlpha)
{
    if (!picture.HasPixels() || width <= 0 || height <= 0 || width > picture.GetWidth() ||
        height > picture.GetHeight() || bytesPerPixel != picture.GetBytesPerPixel()) {
        return false;
    }
    std::unique_ptr<TColorTable> palette;
    if (!hasAlpha) {
        palette = std::make_unique<TColorTable>();
        for (int32_t y = 0; y < height && palette != nullptr; ++y) {
            const uint8_t* pixel = picture.GetRow(y);
            for (int32_t x = 0; x < width; ++x) {
                uint8_t r = 0;
                uint8_t g = 0;
                uint8_t b = 0;
                uint8_t a = 0;
                pixel = picture.ReadPixel(pixel, r, g, b, a);
                if (palette->Find(PackRgb(r, g, b)) < 0) {
                    palette.reset();
                    break;
                }
            }
        }
    }
    TWriteJob job;
    job.stream = stream;
    job.memory = memory;
    job.picture = &picture;
    job.width = static_cast<uint32_t>(width);
    job.height = static_cast<uint32_t>(height);
    job.hasAlpha = hasAlpha;
    libdeflate_compressor* compressor = ThreadCompressor();
    if (compressor == nullptr) {
        return false;
    }
    const size_t rowsLength =
        static_cast<size_t>(height) *
        (static_cast<size_t>(width) * FileBytesPerPixel(palette.get(), hasAlpha) + 1);
    std::vector<uint8_t> rows;
    std::vector<uint8_t> data;
    try {
        rows.resize(rowsLength);
        data.resize(libdeflate_zlib_compress_bound(compressor, rowsLength));
    } catch (const std::bad_alloc&) {
        return false;
    }
    FilterRows(job, palette.get(), rows.data());
    job.data = data.data();
    job.dataLength =
        libdeflate_zlib_compress(compressor, rows.data(), rows.size(), data.data(), data.size());
    return job.dataLength != 0 && WritePngFile(job, palette.get());
}

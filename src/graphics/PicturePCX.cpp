#include "graphics/PicturePCX.h"

#include <algorithm>
#include <vector>

#include "graphics/PictureByteReader.h"
#include "graphics/PictureMEM.h"
#include "storage/File.h"

namespace {

// The palette trailer: the marker byte and 256 red, green, blue triples.
constexpr uint32_t kPaletteTrailerSize = 769;
constexpr uint8_t kPaletteMarker = 12;
// Bytes of 192 or more start a run of (byte - 192) copies of the byte after them.
constexpr uint8_t kRunMarker = 0xC0;

// One run-length coded value with its count: a literal counts once and is not a run.
struct TPcxValue
{
    uint8_t value = 0;
    uint32_t count = 0;
    bool run = false;
};

// The next coded value; false at the end of the data.
bool ReadValue(TPictureByteReader& reader, TPcxValue& result)
{
    uint8_t byte = 0;
    if (!reader.ReadByte(byte)) {
        return false;
    }
    if (byte < kRunMarker) {
        result = TPcxValue{byte, 1, false};
        return true;
    }
    uint8_t value = 0;
    if (!reader.ReadByte(value)) {
        return false;
    }
    result = TPcxValue{value, static_cast<uint32_t>(byte - kRunMarker), true};
    return true;
}

} // namespace

bool TPicturePCX::ReadHeader(TFile& file, int32_t& width, int32_t& height)
{
    file.Seek(0, 0);
    uint8_t header[kHeaderSize];
    if (file.GetPosition() != 0 || file.Read(header, kHeaderSize) != kHeaderSize) {
        return false;
    }
    // The sizes are 16-bit differences, as the format's writers store them.
    m_width =
        static_cast<uint16_t>(ReadLittleEndian16(header + 8) - ReadLittleEndian16(header + 4) + 1);
    m_height =
        static_cast<uint16_t>(ReadLittleEndian16(header + 10) - ReadLittleEndian16(header + 6) + 1);
    m_bytesPerLine = ReadLittleEndian16(header + 66);
    m_isPalettePicture = header[65] == 1;
    if (m_isPalettePicture) {
        uint8_t trailer[kPaletteTrailerSize];
        file.Seek(kPaletteTrailerSize, 2);
        if (file.GetWindowLength() < static_cast<int64_t>(kPaletteTrailerSize) ||
            file.Read(trailer, kPaletteTrailerSize) != kPaletteTrailerSize ||
            trailer[0] != kPaletteMarker) {
            return false;
        }
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const uint8_t* rgb = trailer + 1 + 3 * i;
            m_palette[i] = static_cast<uint32_t>(rgb[0]) | (static_cast<uint32_t>(rgb[1]) << 8) |
                           (static_cast<uint32_t>(rgb[2]) << 16);
        }
    }
    width = m_width;
    height = m_height;
    return true;
}

bool TPicturePCX::ReadPixels(TFile& file, TPictureMEM& picture)
{
    file.Seek(kHeaderSize, 0);
    if (file.GetPosition() != kHeaderSize) {
        return false;
    }
    // Lines without a byte would never end; such a file has no pixels to give.
    if (m_bytesPerLine == 0) {
        return m_width == 0 || m_height == 0;
    }
    return m_isPalettePicture ? ReadPalettePixels(file, picture) : ReadPlanePixels(file, picture);
}

bool TPicturePCX::ReadPalettePixels(TFile& file, TPictureMEM& picture)
{
    TPictureByteReader reader(file);
    const TColorKey key(picture);
    const int32_t visibleWidth =
        std::min({m_width, picture.GetWidth(), static_cast<int32_t>(m_bytesPerLine)});
    const uint32_t pixelBytes = static_cast<uint32_t>(picture.GetBytesPerPixel());
    int32_t y = 0;
    uint32_t column = 0;
    uint8_t* row = picture.GetRow(0);
    TPcxValue coded;
    while (y < m_height && ReadValue(reader, coded)) {
        const uint32_t colour = m_palette[coded.value];
        const uint8_t r = static_cast<uint8_t>(colour);
        const uint8_t g = static_cast<uint8_t>(colour >> 8);
        const uint8_t b = static_cast<uint8_t>(colour >> 16);
        // A key-coloured pixel of a run becomes transparent black; a single one keeps its
        // colour. Stored pictures rely on both.
        const bool keyed = key.Matches(r, g, b);
        const bool black = keyed && coded.run;
        // A run that reaches the end of a line is cut there.
        const uint32_t count = std::min(coded.count, m_bytesPerLine - column);
        for (uint32_t i = 0; i < count; ++i, ++column) {
            if (row != nullptr && static_cast<int32_t>(column) < visibleWidth) {
                uint8_t* pixel = row + column * pixelBytes;
                picture.WritePixel(pixel, black ? 0 : r, black ? 0 : g, black ? 0 : b,
                                   keyed ? 0 : 255);
            }
        }
        if (column == m_bytesPerLine) {
            column = 0;
            ++y;
            row = picture.GetRow(y);
        }
    }
    return true;
}

bool TPicturePCX::ReadPlanePixels(TFile& file, TPictureMEM& picture)
{
    TPictureByteReader reader(file);
    const TColorKey key(picture);
    const int32_t visibleWidth =
        std::min({m_width, picture.GetWidth(), static_cast<int32_t>(m_bytesPerLine)});
    const uint32_t lineBytes = 3 * m_bytesPerLine;
    std::vector<uint8_t> planes(lineBytes);
    uint32_t filled = 0;
    int32_t y = 0;
    TPcxValue coded;
    while (y < m_height && ReadValue(reader, coded)) {
        // A run goes on from one plane into the next but ends with the blue plane.
        const uint32_t count = std::min(coded.count, lineBytes - filled);
        std::fill_n(planes.begin() + filled, count, coded.value);
        filled += count;
        if (filled < lineBytes) {
            continue;
        }
        if (uint8_t* pixel = picture.GetRow(y)) {
            for (int32_t x = 0; x < visibleWidth; ++x) {
                const uint8_t r = planes[x];
                const uint8_t g = planes[m_bytesPerLine + x];
                const uint8_t b = planes[2 * m_bytesPerLine + x];
                pixel = picture.WritePixel(pixel, r, g, b, key.Alpha(r, g, b));
            }
        }
        filled = 0;
        ++y;
    }
    return true;
}

#include "pictures/PictureEncoders.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kRunMarker = 0xC0;
// A run byte holds the count in its low six bits.
constexpr size_t kLongestRun = 63;
constexpr uint8_t kPaletteMarker = 12;
constexpr size_t kPaletteBytes = 768;

void Put16(TBytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// One plane line, run-length coded: runs of equal bytes, and every single byte that would read
// as a run marker, become a count byte and the value.
void AppendCodedLine(const TBytes& line, TBytes& coded)
{
    for (size_t i = 0; i < line.size();) {
        size_t run = 1;
        while (i + run < line.size() && run < kLongestRun && line[i + run] == line[i]) {
            ++run;
        }
        if (run > 1 || line[i] >= kRunMarker) {
            coded.push_back(static_cast<uint8_t>(kRunMarker | run));
        }
        coded.push_back(line[i]);
        i += run;
    }
}

} // namespace

TBytes EncodePcx(const TPcxSource& source)
{
    const size_t planes = source.planes == 3 ? 3 : 1;
    const size_t width = source.width;
    const size_t height = source.height;
    if (width == 0 || height == 0 || source.pixels.size() != width * height * planes) {
        return {};
    }
    // Lines are padded to an even number of bytes, as readers of the format expect.
    const size_t bytesPerLine = width + width % 2;
    TBytes bytes(kHeaderSize, 0);
    bytes[0] = 10; // manufacturer
    bytes[1] = 5;  // version
    bytes[2] = 1;  // run-length coding
    bytes[3] = 8;  // bits per pixel and plane
    Put16(bytes, 8, static_cast<uint16_t>(width - 1));
    Put16(bytes, 10, static_cast<uint16_t>(height - 1));
    Put16(bytes, 12, 72);
    Put16(bytes, 14, 72);
    bytes[65] = static_cast<uint8_t>(planes);
    Put16(bytes, 66, static_cast<uint16_t>(bytesPerLine));
    Put16(bytes, 68, 1); // colour palette

    TBytes line(bytesPerLine, 0);
    for (size_t y = 0; y < height; ++y) {
        for (size_t plane = 0; plane < planes; ++plane) {
            for (size_t x = 0; x < width; ++x) {
                line[x] = source.pixels[(y * width + x) * planes + plane];
            }
            AppendCodedLine(line, bytes);
        }
    }
    if (planes == 1) {
        bytes.push_back(kPaletteMarker);
        TBytes palette(source.palette.begin(),
                       source.palette.begin() +
                           static_cast<ptrdiff_t>(std::min(source.palette.size(), kPaletteBytes)));
        palette.resize(kPaletteBytes, 0);
        bytes.insert(bytes.end(), palette.begin(), palette.end());
    }
    return bytes;
}

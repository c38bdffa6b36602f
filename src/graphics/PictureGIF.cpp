#include "graphics/PictureGIF.h"

#include <cstring>
#include <memory>

#include "graphics/PictureByteReader.h"
#include "graphics/PictureMEM.h"
#include "storage/File.h"

namespace {

constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kMinimumCodeSizeLow = 2;
constexpr uint8_t kMinimumCodeSizeHigh = 9;

// Skips data sub-blocks up to and including the zero-length one that ends them.
bool SkipSubBlocks(TPictureByteReader& reader)
{
    for (;;) {
        uint8_t length = 0;
        if (!reader.ReadByte(length)) {
            return false;
        }
        if (length == 0) {
            return true;
        }
        if (!reader.Skip(length)) {
            return false;
        }
    }
}

// The rows of an interlaced image: four passes starting at rows 0, 4, 2, 1 with steps 8, 8, 4, 2.
class TRowOrder
{
public:
    TRowOrder(int32_t height, bool interlaced) : m_height(height), m_interlaced(interlaced) {}

    int32_t Row() const { return m_row; }
    // False when every row has been visited.
    bool Advance()
    {
        if (!m_interlaced) {
            return ++m_row < m_height;
        }
        static constexpr int32_t kStart[4] = {0, 4, 2, 1};
        static constexpr int32_t kStep[4] = {8, 8, 4, 2};
        m_row += kStep[m_pass];
        while (m_row >= m_height) {
            if (++m_pass == 4) {
                return false;
            }
            m_row = kStart[m_pass];
        }
        return true;
    }

private:
    int32_t m_height;
    bool m_interlaced;
    int32_t m_row = 0;
    int32_t m_pass = 0;
};

} // namespace

bool TPictureGIF::ReadColorTable(TPictureByteReader& reader, uint8_t flags)
{
    const uint32_t count = 1u << ((flags & 7) + 1);
    uint8_t table[256 * 3];
    if (!reader.Read(table, count * 3)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* rgb = table + 3 * i;
        m_palette[i] = static_cast<uint32_t>(rgb[0]) | (static_cast<uint32_t>(rgb[1]) << 8) |
                       (static_cast<uint32_t>(rgb[2]) << 16);
    }
    return true;
}

bool TPictureGIF::ReadHeader(TFile& file, int32_t& width, int32_t& height)
{
    file.Seek(0, 0);
    if (file.GetPosition() != 0) {
        return false;
    }
    TPictureByteReader reader(file);
    uint8_t screen[13];
    if (!reader.Read(screen, sizeof(screen)) || std::memcmp(screen, "GIF", 3) != 0) {
        return false;
    }
    m_palette.fill(0);
    const uint8_t screenFlags = screen[10];
    if ((screenFlags & 0x80) != 0 && !ReadColorTable(reader, screenFlags)) {
        return false;
    }
    // Extension blocks are skipped whole, so a comma inside a comment or a graphic control
    // extension is not taken for the image separator; unknown bytes between blocks are passed
    // over. The trailer or the end of the data before an image means there is none.
    for (;;) {
        uint8_t byte = 0;
        if (!reader.ReadByte(byte) || byte == kTrailer) {
            return false;
        }
        if (byte == kImageSeparator) {
            break;
        }
        if (byte == kExtensionIntroducer) {
            uint8_t label = 0;
            if (!reader.ReadByte(label) || !SkipSubBlocks(reader)) {
                return false;
            }
        }
    }
    uint8_t descriptor[9];
    if (!reader.Read(descriptor, sizeof(descriptor))) {
        return false;
    }
    m_width = static_cast<int32_t>(ReadLittleEndian16(descriptor + 4));
    m_height = static_cast<int32_t>(ReadLittleEndian16(descriptor + 6));
    const uint8_t imageFlags = descriptor[8];
    m_interlaced = (imageFlags & 0x40) != 0;
    if ((imageFlags & 0x80) != 0 && !ReadColorTable(reader, imageFlags)) {
        return false;
    }
    if (!reader.ReadByte(m_minimumCodeSize) || m_minimumCodeSize < kMinimumCodeSizeLow ||
        m_minimumCodeSize > kMinimumCodeSizeHigh) {
        return false;
    }
    // The reader buffers ahead; the data start where it has handed out its last byte.
    m_dataOffset = file.GetPosition() - reader.BufferedCount();
    width = m_width;
    height = m_height;
    return true;
}

bool TPictureGIF::ReadCode(TPictureByteReader& reader, int32_t& code)
{
    while (m_bitCount < m_codeSize) {
        if (m_blockLeft == 0) {
            uint8_t length = 0;
            if (m_dataEnded || !reader.ReadByte(length) || length == 0) {
                m_dataEnded = true;
                return false;
            }
            m_blockLeft = length;
        }
        uint8_t byte = 0;
        if (!reader.ReadByte(byte)) {
            m_dataEnded = true;
            return false;
        }
        --m_blockLeft;
        m_bitBuffer |= static_cast<uint32_t>(byte) << m_bitCount;
        m_bitCount += 8;
    }
    code = static_cast<int32_t>(m_bitBuffer & ((1u << m_codeSize) - 1));
    m_bitBuffer >>= m_codeSize;
    m_bitCount -= m_codeSize;
    return true;
}

bool TPictureGIF::ReadPixels(TFile& file, TPictureMEM& picture)
{
    file.Seek(m_dataOffset, 0);
    if (file.GetPosition() != m_dataOffset || m_minimumCodeSize < kMinimumCodeSizeLow ||
        m_minimumCodeSize > kMinimumCodeSizeHigh) {
        return false;
    }
    if (m_width <= 0 || m_height <= 0) {
        return true;
    }
    TPictureByteReader reader(file);
    const TColorKey key(picture);
    const int32_t visibleWidth = std::min(m_width, picture.GetWidth());
    const size_t pixelBytes = static_cast<size_t>(picture.GetBytesPerPixel());

    // The string table: each code's last byte and the code of the string before it. Prefixes
    // are always smaller than their own code, so every chain ends within kTableSize steps.
    auto suffix = std::make_unique<uint8_t[]>(kTableSize + 1);
    auto prefix = std::make_unique<int32_t[]>(kTableSize + 1);
    auto stack = std::make_unique<uint8_t[]>(kTableSize + 1);

    const int32_t clearCode = 1 << m_minimumCodeSize;
    const int32_t endCode = clearCode + 1;
    const int32_t firstFree = clearCode + 2;
    m_codeSize = m_minimumCodeSize + 1;
    int32_t codeLimit = 1 << m_codeSize;
    int32_t nextFree = firstFree;
    m_blockLeft = 0;
    m_bitBuffer = 0;
    m_bitCount = 0;
    m_dataEnded = false;
    for (int32_t i = 0; i < clearCode; ++i) {
        suffix[i] = static_cast<uint8_t>(i);
        prefix[i] = -1;
    }

    TRowOrder rows(m_height, m_interlaced);
    int32_t column = 0;
    uint8_t* pixel = picture.GetRow(0);
    bool imageComplete = false;
    // Writes one palette index; false when the last row is done.
    const auto output = [&](uint8_t index) {
        if (pixel != nullptr && column < visibleWidth) {
            const uint32_t colour = m_palette[index];
            const uint8_t r = static_cast<uint8_t>(colour);
            const uint8_t g = static_cast<uint8_t>(colour >> 8);
            const uint8_t b = static_cast<uint8_t>(colour >> 16);
            picture.WritePixel(pixel + static_cast<size_t>(column) * pixelBytes, r, g, b,
                               key.Alpha(r, g, b));
        }
        if (++column == m_width) {
            column = 0;
            if (!rows.Advance()) {
                imageComplete = true;
                return false;
            }
            pixel = picture.GetRow(rows.Row());
        }
        return true;
    };

    // -1: the next code starts a new string (after a clear code or at the start).
    int32_t previous = -1;
    uint8_t firstCharacter = 0;
    int32_t code = 0;
    while (!imageComplete && ReadCode(reader, code)) {
        if (code == endCode) {
            break;
        }
        if (code == clearCode) {
            m_codeSize = m_minimumCodeSize + 1;
            codeLimit = 1 << m_codeSize;
            nextFree = firstFree;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            // The first code of a string table: a code the table does not hold yet is taken
            // as 0, as the format's writers expect.
            if (code >= nextFree) {
                code = 0;
            }
            firstCharacter = suffix[code];
            previous = code;
            output(firstCharacter);
            continue;
        }
        // A code beyond the next free one can only come from damaged data; the decode ends.
        if (code > nextFree) {
            break;
        }
        const int32_t read = code;
        int32_t depth = 0;
        if (code == nextFree) {
            stack[depth++] = firstCharacter;
            code = previous;
        }
        while (code >= firstFree && depth < kTableSize) {
            stack[depth++] = suffix[code];
            code = prefix[code];
        }
        if (code >= firstFree) {
            break;
        }
        stack[depth++] = suffix[code];
        firstCharacter = suffix[code];
        if (nextFree < codeLimit) {
            suffix[nextFree] = firstCharacter;
            prefix[nextFree] = previous;
            ++nextFree;
        }
        if (nextFree >= codeLimit && m_codeSize < kMaximumCodeBits) {
            codeLimit <<= 1;
            ++m_codeSize;
        }
        previous = read;
        while (depth > 0 && output(stack[--depth])) {
        }
    }
    return true;
}

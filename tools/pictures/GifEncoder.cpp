/*
 * Builds single-image GIF byte streams in memory, compressing the pixels with LZW. EncodeGif
 * writes header, colour table, extension bytes, image and trailer in that order, and calls
 * EncodeGifLzw for the image data unless the source brings its own. The two extension builders
 * return complete blocks that can be placed in the source's extensions, which land between colour
 * table and image. Nothing is shared between calls.
 */
#include "pictures/PictureEncoders.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>

// Greedy LZW: the longest string already in the table is held as the code in current, and a table
// entry is that code plus one more index. Empty input yields just the clear and end codes.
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
        // Codes are packed from the lowest bit up. At most 7 bits wait here before a code of up to
        // 12 is added, so 32 bits suffice.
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
            // With a minimum code size of 2, codes start at 3 bits; storing entry 8 makes nextCode
            // 9, so the next code takes 4.
            ++codeSize;
        }
        if (nextCode == 4096) {
            // Must go out before reset, because the decoder still reads 12-bit codes until it sees
            // the clear code.
            emit(clearCode);
            reset();
        }
        // A bare index is its own code, so it stays valid even after the table was just cleared.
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
    // 600 packed bytes become sub-blocks of 255, 255 and 90, each behind its length byte; the zero
    // after the loop ends the chain.
    for (size_t i = 0; i < packed.size(); i += 255) {
        const size_t length = std::min<size_t>(255, packed.size() - i);
        blocks.push_back(static_cast<uint8_t>(length));
        blocks.insert(blocks.end(), packed.begin() + static_cast<ptrdiff_t>(i),
                      packed.begin() + static_cast<ptrdiff_t>(i + length));
    }
    blocks.push_back(0);
    return blocks;
}

TBytes EncodeGif(const TGifSource& source)
{
    const std::string signature = "GIF" + source.version;
    TBytes bytes(signature.begin(), signature.end());
    const auto put16 = [&](uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    put16(source.width);
    put16(source.height);
    size_t tableBits = 0;
    // Finds the smallest power of two that holds the palette: 5 colours are 15 bytes, so tableBits
    // becomes 2 and the table is zero-padded to 8 entries.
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
            // Eight rows are stored in the order 0, 4, 2, 6, 1, 3, 5, 7.
            for (int y = starts[pass]; y < source.height; y += steps[pass]) {
                const auto row = source.indices.begin() + static_cast<ptrdiff_t>(y) * source.width;
                ordered.insert(ordered.end(), row, row + source.width);
            }
        }
    }
    // Supplied data is written as it stands, so it must already be split into sub-blocks and
    // terminated.
    const TBytes data =
        source.data.empty() ? EncodeGifLzw(ordered, source.minimumCodeSize) : source.data;
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0x3B);
    return bytes;
}

TBytes GifCommentExtension(const std::string& text)
{
    // Introducer, label, one sub-block of the text, terminator.
    TBytes bytes(text.size() + 4, 0);
    bytes[0] = 0x21;
    bytes[1] = 0xFE;
    bytes[2] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), bytes.begin() + 3);
    return bytes;
}

TBytes GifTransparencyExtension(uint8_t transparentIndex)
{
    // Disposal 0, transparency flag set, delay 44 (a comma) hundredths of a second.
    return {0x21, 0xF9, 4, 0x01, 44, 0, transparentIndex, 0};
}

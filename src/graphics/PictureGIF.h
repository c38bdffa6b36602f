// The GIF reader: the first image of a GIF87a or GIF89a file, LZW-decoded by the program's own
// decoder, interlaced or not, coloured from the local or global colour table. Transparency from
// graphic control extensions is not used: only the sprite's colour key makes pixels transparent.
// One thread at a time.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/PictureFormat.h"

class TPictureByteReader;

class TPictureGIF : public TPictureFormat
{
public:
    // Codes never grow past 12 bits; the string table has one entry per code.
    static constexpr int32_t kMaximumCodeBits = 12;
    static constexpr int32_t kTableSize = 1 << kMaximumCodeBits;

    TPictureGIF() : TPictureFormat(ePictureFormatGIF) {}

    bool ReadHeader(TFile& file, int32_t& width, int32_t& height) override;
    bool ReadPixels(TFile& file, TPictureMEM& picture) override;
    bool Finish() override { return true; }

private:
    // Reads 2^((flags AND 7) + 1) colours into the palette from entry 0.
    bool ReadColorTable(TPictureByteReader& reader, uint8_t flags);
    // The next code of the current size from the data sub-blocks, least significant bit first;
    // false at the end of the data (also at a zero-length sub-block).
    bool ReadCode(TPictureByteReader& reader, int32_t& code);

    int32_t m_height = 0;
    int32_t m_width = 0;
    bool m_interlaced = false;
    uint8_t m_minimumCodeSize = 0;
    // Where the image data (the first sub-block) begin.
    int64_t m_dataOffset = 0;

    // Code reader state.
    int32_t m_codeSize = 0;
    uint32_t m_blockLeft = 0;
    uint32_t m_bitBuffer = 0;
    int32_t m_bitCount = 0;
    bool m_dataEnded = false;

    // 0x00BBGGRR, red in the low byte.
    std::array<uint32_t, 256> m_palette{};
};

// The PCX reader: 8-bit palette pictures (one plane, the 256-colour palette at the end of the
// file) and 24-bit pictures (three planes, red, green and blue per line), run-length coded. Only
// the size, plane count and bytes per line of the 128-byte header are used. One thread at a time.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/PictureFormat.h"

class TPicturePCX : public TPictureFormat
{
public:
    static constexpr uint32_t kHeaderSize = 128;

    TPicturePCX() : TPictureFormat(ePictureFormatPCX) {}

    bool ReadHeader(TFile& file, int32_t& width, int32_t& height) override;
    bool ReadPixels(TFile& file, TPictureMEM& picture) override;
    bool Finish() override { return true; }

private:
    bool ReadPalettePixels(TFile& file, TPictureMEM& picture);
    bool ReadPlanePixels(TFile& file, TPictureMEM& picture);

    // 0x00BBGGRR, red in the low byte.
    std::array<uint32_t, 256> m_palette{};
    bool m_isPalettePicture = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_bytesPerLine = 0;
};

// The PNG reader and writer, through libpng. The reader undoes the scrambled width and height of
// container entries stored with storage flag bit 3 while libpng reads them, and hands out rows as
// the picture's pixel layout wants them; the writer makes the screenshots and savegame thumbnails
// (a palette file for pictures of at most 255 colours), with three text chunks. A reader object
// is used by one thread at a time and owns its libpng state until Finish.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/PictureFormat.h"

class TMemoryBuffer;
struct png_struct_def;
struct png_info_def;

class TPicturePNG : public TPictureFormat
{
public:
    // What the read callback needs: the file, whether its PNG sizes are scrambled, the count of
    // bytes read so far and the scrambling key of the file's base name.
    struct TReadState
    {
        TFile* file = nullptr;
        bool sizesScrambled = false;
        uint64_t bytesRead = 0;
        std::string key;
    };

    // The texts of the chunks every written file carries, in this order.
    static constexpr const char* kTitle = "Orvane";
    static constexpr const char* kAuthor = "Orvane Team";
    static constexpr const char* kDescription = "https://example.org/";

    TPicturePNG() : TPictureFormat(ePictureFormatPNG) {}
    ~TPicturePNG() override;

    bool ReadHeader(TFile& file, int32_t& width, int32_t& height) override;
    bool ReadPixels(TFile& file, TPictureMEM& picture) override;
    bool Finish() override;
    // Writes width x height pixels of the picture to the path (through a file beside it that
    // replaces it once complete). Without alpha and with at most 255 colours a palette file,
    // else 8-bit RGB, or RGB with alpha when hasAlpha. Failures are logged as warnings.
    bool Write(const wxFileName& path, const TPictureMEM& picture, int32_t width, int32_t height,
               int32_t bytesPerPixel, bool hasAlpha) override;
    // The same file's bytes into the buffer, which is emptied first (and left empty on failure).
    bool WriteToBuffer(TMemoryBuffer& buffer, const TPictureMEM& picture, int32_t width,
                       int32_t height, int32_t bytesPerPixel, bool hasAlpha);

    // The header's colour type (6: RGB with alpha), bit depth and interlace method.
    int32_t GetColorType() const { return m_colorType; }
    int32_t GetBitDepth() const { return m_bitDepth; }
    int32_t GetInterlaceMethod() const { return m_interlaceMethod; }

private:
    // Writes the file to the stream, or else appends it to the memory buffer.
    static bool WritePicture(FILE* stream, TMemoryBuffer* memory, const TPictureMEM& picture,
                             int32_t width, int32_t height, int32_t bytesPerPixel, bool hasAlpha);
    // The libpng steps, each behind its own error return point.
    bool ReadInfo();
    bool ReadRows(TPictureMEM& picture, uint8_t* const* rows, uint32_t rowCount);
    bool ReadEnd();
    // Writes one libpng row as pixels of the picture's row y.
    void ConvertRow(const uint8_t* source, TPictureMEM& picture, int32_t y) const;
    // Applies the transparency mode to RGBA pixels in RGB order that libpng wrote as they are:
    // alpha from the colour key, or transparent black where alpha mode meets alpha 0.
    void ApplyTransparencyInPlace(uint8_t* pixel, int32_t count, const TPictureMEM& picture) const;

    TReadState m_readState;
    png_struct_def* m_png = nullptr;
    png_info_def* m_info = nullptr;
    int32_t m_bitDepth = 0;
    int32_t m_colorType = 0;
    int32_t m_interlaceMethod = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_passes = 1;
    // Bytes a pixel and a row after libpng's transformations (8-bit samples).
    int32_t m_channels = 0;
    size_t m_rowBytes = 0;
};

// Picture files made in the tests: PNG and JPEG through libpng and libjpeg, GIF through a small
// LZW encoder of the tests' own, and the helpers that decode such bytes through the player's
// picture code or read a written PNG back with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TestFiles.h"

class TPictureMEM;

// Rows of packed samples as the PNG format stores them for the colour type and bit depth.
struct TPngSource
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 2;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<TBytes> rows;
    // Red, green, blue triples for colour type 3.
    TBytes palette;
    // The transparency chunk's bytes, written when not empty.
    TBytes transparency;
};
TBytes EncodePng(const TPngSource& source);

// What libpng reads back from a PNG file: its header, palette, texts and the pixels as 8-bit
// RGBA.
struct TPngContents
{
    bool readable = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = -1;
    int bitDepth = 0;
    int interlace = -1;
    TBytes palette; // red, green, blue triples
    std::vector<std::pair<std::string, std::string>> texts;
    TBytes rgba;
};
TPngContents ReadPngWithLibpng(const std::string& path);

// A JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components from packed samples.
TBytes EncodeJpeg(uint32_t width, uint32_t height, int components, const TBytes& samples,
                  bool progressive, int quality = 95);

// The LZW data sub-blocks of a GIF image (without the minimum code size byte).
TBytes EncodeGifLzw(const TBytes& indices, int minimumCodeSize);

struct TGifSource
{
    std::string version = "89a";
    uint16_t width = 0;
    uint16_t height = 0;
    // Red, green, blue triples; the global table is written with 2^(n+1) entries.
    TBytes palette;
    // Indices in display order, row by row; written in interlaced order when asked.
    TBytes indices;
    bool interlaced = false;
    int minimumCodeSize = 8;
    // Bytes placed between the global table and the image descriptor (extension blocks).
    TBytes extensions;
    // When not empty, the LZW data written instead of the encoded indices.
    TBytes data;
};
TBytes EncodeGif(const TGifSource& source);

// A comment extension with the text; a graphic control extension with a transparent index.
TBytes GifCommentExtension(const std::string& text);
TBytes GifTransparencyExtension(uint8_t transparentIndex);

// Writes the bytes to a file of the name in the directory, points the picture's path at it and
// decodes it through the player's reader choice. The picture keeps its transparency settings.
bool DecodeFixture(const TScratchDirectory& directory, const std::string& name, const TBytes& bytes,
                   TPictureMEM& picture);

// Expects the decode of the bytes to fail, with the warning about the pixel data exactly when
// the header was readable (a failed header is not reported by the readers).
void ExpectFailedDecode(const TScratchDirectory& directory, const std::string& name,
                        const TBytes& bytes, bool headerReads);

// The pixel at (x, y) of a 4-byte picture as red, green, blue, alpha.
struct TRgba
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const TRgba&) const = default;
};
TRgba PixelAt(const TPictureMEM& picture, int32_t x, int32_t y);
std::ostream& operator<<(std::ostream& stream, const TRgba& pixel);

// Picture files made in the tests (the encoders of pictures/PictureEncoders.h, shared with the demo
// game's builder) and the helpers that decode such bytes through the player's picture code or
// read a written PNG back with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/PictureEncoders.h"
#include "support/TestFiles.h"

class TPictureMEM;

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

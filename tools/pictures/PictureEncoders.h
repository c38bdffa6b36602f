// Picture files made from pixels in memory: PNG and JPEG through libpng and libjpeg, GIF and PCX
// through small encoders of our own. The demo game's builder writes its pictures with these and
// the tests make their picture fixtures with them. The bytes returned belong to the caller; an
// empty result means the library refused the input. No shared state: any thread may call these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<uint8_t>;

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

// A JPEG of 1 (grey), 3 (RGB) or 4 (CMYK) components from packed samples, row by row.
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

// An 8-bit PCX picture: one plane of palette indices with the 256-colour palette trailer, or
// three planes (red, green, blue) per line. Each plane line is run-length coded on its own and
// padded to an even number of bytes.
struct TPcxSource
{
    uint16_t width = 0;
    uint16_t height = 0;
    // 1: indices, one byte per pixel; 3: red, green, blue triples.
    int planes = 1;
    TBytes pixels;
    // Red, green, blue triples of a one-plane picture; filled up to 256 colours with black.
    TBytes palette;
};
TBytes EncodePcx(const TPcxSource& source);

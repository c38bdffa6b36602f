// Writes the seed corpora of the picture readers' fuzz targets from the fixtures of these tests.
// It runs only when ORV_PICTURE_FUZZ_SEEDS names the fuzz corpus directory; the seeds are kept
// in the source tree, so this is needed only when the fixtures change.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/filename.h>

#include "PictureFixtures.h"
#include "storage/PassPhraseKey.h"

namespace {

// The seed is the selector byte followed by the file unchanged, so a target can take its options
// from byte 0 and the picture from byte 1 on. The full mkdir creates missing parent folders too,
// so the corpus directory need not exist beforehand.
void WriteSeed(const std::string& directory, const std::string& target, const std::string& name,
               uint8_t selector, const TBytes& file)
{
    const std::string folder = directory + "/" + target;
    wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    TBytes seed = {selector};
    seed.insert(seed.end(), file.begin(), file.end());
    WriteWholeFile(folder + "/" + name, seed);
}

// Here `channels` means bytes per pixel, not colour channels: a 9-wide RGB row has 27 bytes, while
// 16-bit RGB passes 6. Sample values wrap at 256 through the cast.
TPngSource Gradient(int colorType, int channels, uint32_t width, uint32_t height)
{
    TPngSource source;
    source.width = width;
    source.height = height;
    source.colorType = colorType;
    for (uint32_t y = 0; y < height; ++y) {
        TBytes row;
        for (uint32_t x = 0; x < width * channels; ++x) {
            row.push_back(static_cast<uint8_t>(x * 9 + y * 13));
        }
        source.rows.push_back(row);
    }
    return source;
}

TEST(PictureFuzzSeeds, WriteTheSeedCorpora)
{
    const char* directory = std::getenv("ORV_PICTURE_FUZZ_SEEDS");
    if (directory == nullptr) {
        GTEST_SKIP() << "ORV_PICTURE_FUZZ_SEEDS is not set";
    }
    const std::string out = directory;

    // PNG: the selector's bit 3 marks scrambled sizes, its value mod 3 the transparency mode.
    WriteSeed(out, "picture_png", "rgb", 0, EncodePng(Gradient(2, 3, 9, 7)));
    WriteSeed(out, "picture_png", "rgba_alpha_mode", 2, EncodePng(Gradient(6, 4, 9, 7)));
    WriteSeed(out, "picture_png", "grey_alpha", 0, EncodePng(Gradient(4, 2, 5, 5)));
    TPngSource palette = Gradient(3, 1, 12, 12);
    // The gradient reaches 11 * 9 + 11 * 13 = 242, but the palette below has four entries, so the
    // indices are folded into 0 to 3.
    for (TBytes& row : palette.rows) {
        for (uint8_t& index : row) {
            index %= 4;
        }
    }
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255};
    WriteSeed(out, "picture_png", "palette", 1, EncodePng(palette));
    // Two alpha values for four colours: entry 0 is transparent, entry 1 half transparent, and PNG
    // treats the entries without a value as opaque.
    palette.transparency = {0, 128};
    WriteSeed(out, "picture_png", "palette_transparency", 0, EncodePng(palette));
    palette.transparency.clear();
    palette.interlaced = true;
    WriteSeed(out, "picture_png", "palette_interlaced", 0, EncodePng(palette));
    TPngSource grey1 = Gradient(0, 1, 16, 4);
    grey1.bitDepth = 1;
    // Sixteen pixels of one bit pack into 2 bytes, whereas Gradient made one byte for each pixel.
    for (TBytes& row : grey1.rows) {
        row.resize(2);
    }
    WriteSeed(out, "picture_png", "grey_1bit", 0, EncodePng(grey1));
    TPngSource deep = Gradient(2, 6, 4, 4);
    deep.bitDepth = 16;
    WriteSeed(out, "picture_png", "rgb_16bit", 0, EncodePng(deep));
    TBytes scrambled = EncodePng(Gradient(2, 3, 6, 6));
    // Width and height start at byte 16, after the 8-byte signature and the 4-byte length and
    // 4-byte type of the first chunk. Scrambling follows encoding, so the encoder still sees the
    // real sizes.
    ScrambleWithKey(scrambled.data() + 16, 8, DeriveEncryptionKey("hall"));
    WriteSeed(out, "picture_png", "scrambled_sizes", 8, scrambled);

    // JPEG: the selector's value mod 3 is the transparency mode.
    TBytes samples;
    for (int i = 0; i < 16 * 16 * 3; ++i) {
        samples.push_back(static_cast<uint8_t>(i * 7));
    }
    WriteSeed(out, "picture_jpeg", "baseline", 0, EncodeJpeg(16, 16, 3, samples, false, 80));
    WriteSeed(out, "picture_jpeg", "progressive", 1, EncodeJpeg(16, 16, 3, samples, true, 80));
    // One component needs 256 samples instead of 768; the first 256 are kept.
    samples.resize(16 * 16);
    WriteSeed(out, "picture_jpeg", "grey", 0, EncodeJpeg(16, 16, 1, samples, false, 80));

    // GIF.
    TGifSource gif;
    gif.width = 10;
    gif.height = 10;
    gif.palette = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
    // Runs of three equal indices, 0 0 0 1 1 1 and so on, repeat every 12 pixels and so shift from
    // one 10-pixel row to the next.
    for (int i = 0; i < 100; ++i) {
        gif.indices.push_back(static_cast<uint8_t>((i / 3) % 4));
    }
    gif.minimumCodeSize = 2;
    gif.version = "87a";
    WriteSeed(out, "picture_gif", "plain87a", 0, EncodeGif(gif));
    gif.version = "89a";
    gif.interlaced = true;
    const TBytes comment = GifCommentExtension("a, b");
    const TBytes control = GifTransparencyExtension(2);
    gif.extensions.insert(gif.extensions.end(), comment.begin(), comment.end());
    gif.extensions.insert(gif.extensions.end(), control.begin(), control.end());
    WriteSeed(out, "picture_gif", "interlaced89a", 1, EncodeGif(gif));

    // PCX: a palette picture and a 24-bit one, both 3 x 2 in lines of 4 bytes.
    TBytes header(128, 0);
    header[0] = 10;
    header[2] = 1;
    header[3] = 8;
    // PCX stores the last column and row, not the size: 2 and 1 with a zero origin give 3 x 2.
    header[8] = 2;
    header[10] = 1;
    header[66] = 4;
    TBytes palettePcx = header;
    palettePcx[65] = 1;
    // A byte with its top two bits set is a run count. The lines unpack to 5 7 7 7 and 9 2 2 2;
    // 0xC0 is a run of zero, and the last run of ten goes seven bytes past the picture.
    palettePcx.insert(palettePcx.end(), {5, 0xC3, 7, 9, 0xC0, 0x55, 0xCA, 2});
    palettePcx.push_back(12);
    for (int i = 0; i < 768; ++i) {
        palettePcx.push_back(static_cast<uint8_t>(i));
    }
    WriteSeed(out, "picture_pcx", "palette", 1, palettePcx);
    TBytes planes = header;
    planes[65] = 3;
    // Each line holds three planes of 4 bytes. The run of four 0x20 crosses from the first plane
    // into the second, and the last run of 15 has 12 bytes more than the picture needs.
    planes.insert(planes.end(), {10, 11, 0xC4, 0x20, 21, 22, 30, 31, 32,   33,  40,
                                 41, 42, 43,   50,   51, 52, 53, 60, 0xCF, 0x61});
    WriteSeed(out, "picture_pcx", "planes", 0, planes);
}

} // namespace

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "support/LogCapture.h"

namespace {

// Colour i of the test palette.
TRgba PaletteColour(int i)
{
    return TRgba{static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i),
                 static_cast<uint8_t>(i * 7), 255};
}

TBytes Palette(int count)
{
    TBytes palette;
    for (int i = 0; i < count; ++i) {
        const TRgba c = PaletteColour(i);
        palette.insert(palette.end(), {c.r, c.g, c.b});
    }
    return palette;
}

// A w x h image of `colours` colours whose index at (x, y) is given.
template <typename TIndex>
TGifSource MakeGif(uint16_t width, uint16_t height, int colours, TIndex index)
{
    TGifSource gif;
    gif.width = width;
    gif.height = height;
    gif.palette = Palette(colours);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            gif.indices.push_back(static_cast<uint8_t>(index(x, y)));
        }
    }
    return gif;
}

class PictureGIFTest : public ::testing::Test
{
protected:
    // Decodes into an external buffer filled with 0xAB, so pixels the decoder never reached
    // can be told apart.
    bool Decode(const TBytes& bytes, TPictureMEM& picture)
    {
        m_block.assign(1 << 20, 0xAB);
        m_buffer = TPictureBuffer{m_block.data(), m_block.size()};
        picture.SetExternalBuffer(&m_buffer);
        return DecodeFixture(m_scratch, "picture.gif", bytes, picture);
    }

    void ExpectIndices(const TPictureMEM& picture, const TGifSource& gif)
    {
        for (int y = 0; y < gif.height; ++y) {
            for (int x = 0; x < gif.width; ++x) {
                ASSERT_EQ(PixelAt(picture, x, y),
                          PaletteColour(gif.indices[static_cast<size_t>(y) * gif.width + x]))
                    << "at " << x << ", " << y;
            }
        }
    }

    TScratchDirectory m_scratch;
    std::vector<uint8_t> m_block;
    TPictureBuffer m_buffer;
};

TEST_F(PictureGIFTest, BothVersionsDecodeAndOtherSignaturesFail)
{
    for (const char* version : {"87a", "89a"}) {
        TGifSource gif = MakeGif(7, 5, 4, [](int x, int y) { return (x + y) % 4; });
        gif.version = version;
        gif.minimumCodeSize = 2;
        TPictureMEM picture;
        ASSERT_TRUE(Decode(EncodeGif(gif), picture)) << version;
        EXPECT_FALSE(picture.HasAlpha());
        EXPECT_EQ(picture.GetTransparencyMode(), eTransparencyNone);
        ExpectIndices(picture, gif);
    }
    TBytes wrong = EncodeGif(MakeGif(2, 2, 2, [](int, int) { return 0; }));
    wrong[2] = 'G';
    TLogCapture log;
    TPictureMEM picture;
    EXPECT_FALSE(Decode(wrong, picture));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PictureGIFTest, InterlacedRowsArriveInPassOrder)
{
    // Row y has colour y; the file stores rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    TGifSource gif = MakeGif(3, 10, 16, [](int, int y) { return y; });
    gif.interlaced = true;
    gif.minimumCodeSize = 4;
    TPictureMEM picture;
    ASSERT_TRUE(Decode(EncodeGif(gif), picture));
    ExpectIndices(picture, gif);
}

TEST_F(PictureGIFTest, ExtensionBlocksAreSkippedWhole)
{
    // A comment holding commas and a graphic control extension whose delay byte is a comma:
    // a scan for the first comma would take either for the image descriptor.
    TGifSource gif = MakeGif(6, 4, 8, [](int x, int y) { return (x * y) % 8; });
    gif.minimumCodeSize = 3;
    const TBytes comment = GifCommentExtension("drawn, coloured, done");
    const TBytes control = GifTransparencyExtension(5);
    gif.extensions.insert(gif.extensions.end(), comment.begin(), comment.end());
    gif.extensions.insert(gif.extensions.end(), control.begin(), control.end());
    TPictureMEM picture;
    ASSERT_TRUE(Decode(EncodeGif(gif), picture));
    // The declared transparent index stays opaque.
    ExpectIndices(picture, gif);

    // Only the sprite's colour key makes pixels transparent.
    const TRgba key = PaletteColour(5);
    TPictureMEM keyed;
    keyed.SetTransparency(eTransparencyColorKey, key.r | (key.g << 8) | (key.b << 16));
    ASSERT_TRUE(Decode(EncodeGif(gif), keyed));
    EXPECT_EQ(PixelAt(keyed, 5, 1), (TRgba{key.r, key.g, key.b, 0}));
    EXPECT_EQ(PixelAt(keyed, 1, 1), PaletteColour(1));
}

TEST_F(PictureGIFTest, HeadersWithoutAUsableImageFail)
{
    struct TCase
    {
        const char* name;
        TBytes bytes;
    };
    TGifSource base = MakeGif(2, 2, 4, [](int, int) { return 1; });
    base.minimumCodeSize = 2;
    TGifSource tooSmall = base;
    tooSmall.minimumCodeSize = 1;
    tooSmall.data = {1, 0, 0};
    TGifSource tooLarge = base;
    tooLarge.minimumCodeSize = 10;
    tooLarge.data = {1, 0, 0};
    const TBytes good = EncodeGif(base);
    // Header and table, then the trailer: no image at all.
    TBytes noImage(good.begin(), good.begin() + 13 + 12);
    noImage.push_back(0x3B);
    // An extension that runs to the end of the data.
    TBytes openExtension(good.begin(), good.begin() + 13 + 12);
    openExtension.insert(openExtension.end(), {0x21, 0xFE, 200, 'a', 'b'});
    const TCase cases[] = {
        {"code size 1", EncodeGif(tooSmall)},
        {"code size 10", EncodeGif(tooLarge)},
        {"no image", noImage},
        {"open extension", openExtension},
        {"only the signature", {'G', 'I', 'F', '8', '9', 'a'}},
    };
    for (const TCase& testCase : cases) {
        TLogCapture log;
        TPictureMEM picture;
        EXPECT_FALSE(Decode(testCase.bytes, picture)) << testCase.name;
        EXPECT_EQ(log.Count(), 0u) << testCase.name;
    }
}

TEST_F(PictureGIFTest, LargeImagesGrowTheCodesToTwelveBitsAndClear)
{
    // Noise of 256 colours fills the string table several times over; runs make codes that
    // are the next free code itself.
    uint32_t state = 7;
    TGifSource gif = MakeGif(160, 120, 256, [&](int x, int) {
        state = state * 1664525u + 1013904223u;
        return x % 9 < 4 ? 17 : static_cast<int>(state >> 24);
    });
    gif.minimumCodeSize = 8;
    TPictureMEM picture;
    ASSERT_TRUE(Decode(EncodeGif(gif), picture));
    ExpectIndices(picture, gif);

    // Minimum code size 2: clear 4, end 5, first free 6; a run of one colour is sent as
    // codes that each equal the next free code.
    TGifSource run = MakeGif(9, 1, 4, [](int, int) { return 3; });
    run.minimumCodeSize = 2;
    ASSERT_TRUE(Decode(EncodeGif(run), picture));
    ExpectIndices(picture, run);
}

TEST_F(PictureGIFTest, DamagedCodeStreamsEndTheDecodeCleanly)
{
    TGifSource gif = MakeGif(3, 2, 4, [](int, int) { return 0; });
    gif.minimumCodeSize = 2;
    // Three-bit codes: clear (4), 1, then 7, beyond the next free code 6.
    gif.data = {2, 4 | (1 << 3) | ((7 & 3) << 6), 7 >> 2, 0};
    TPictureMEM picture;
    ASSERT_TRUE(Decode(EncodeGif(gif), picture));
    EXPECT_EQ(PixelAt(picture, 0, 0), PaletteColour(1));
    EXPECT_EQ(PixelAt(picture, 1, 0), (TRgba{0xAB, 0xAB, 0xAB, 0xAB}));

    // Data that stop in the middle of the image: the rest of the picture is left as it was.
    TGifSource truncated = MakeGif(50, 50, 4, [](int x, int y) { return (x ^ y) & 3; });
    truncated.minimumCodeSize = 2;
    TBytes data = EncodeGifLzw(truncated.indices, 2);
    data.resize(20);
    truncated.data = data;
    TBytes bytes = EncodeGif(truncated);
    bytes.pop_back();
    ASSERT_TRUE(Decode(bytes, picture));
    EXPECT_EQ(PixelAt(picture, 0, 0), PaletteColour(0));
    EXPECT_EQ(PixelAt(picture, 49, 49), (TRgba{0xAB, 0xAB, 0xAB, 0xAB}));
}

} // namespace

/*
 * Picture files are turned into pixels here through DecodePicture, which takes its reader from the
 * extension of the picture's path. Simple cases write small files to a scratch directory, while
 * the container case packs a PNG, opens the container and decodes through the reference that
 * AddFile filled in. Log captures stand before the decode they watch, since several failures are
 * told apart only by whether a message appeared. An opened container outlives the local variables
 * of a test, so the fixture frees it after each one.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "PictureFixtures.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureFormat.h"
#include "graphics/PictureMEM.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/File.h"
#include "storage/PassPhraseKey.h"
#include "storage/StorageFlags.h"
#include "support/LogCapture.h"

namespace {

wxFileName PathOf(const std::string& path)
{
    return wxFileName(wxString::FromUTF8(path));
}

TEST(PictureDecodingTest, TheExtensionChoosesTheReader)
{
    struct TCase
    {
        const char* extension;
        int32_t kind;
    };
    // The first three letters decide, in either case: "pngx" and a name with a version suffix
    // still give PNG, "jpeg" fails because it starts with "jpe", and "pn" is too short.
    const TCase cases[] = {
        {"png", ePictureFormatPNG},  {"Png", ePictureFormatPNG},
        {"pngx", ePictureFormatPNG}, {"png#v#-01#00012#", ePictureFormatPNG},
        {"JPG", ePictureFormatJPG},  {"gif", ePictureFormatGIF},
        {"pcx", ePictureFormatPCX},  {"jpeg", ePictureFormatNone},
        {"bmp", ePictureFormatNone}, {"", ePictureFormatNone},
        {"pn", ePictureFormatNone},
    };
    for (const TCase& testCase : cases) {
        // A fresh pointer for each case, so a reader left from the previous row cannot satisfy the
        // check.
        std::unique_ptr<TPictureFormat> format;
        EXPECT_EQ(CreatePictureFormat(format, testCase.extension),
                  testCase.kind != ePictureFormatNone)
            << testCase.extension;
        EXPECT_EQ(format != nullptr ? format->GetKind() : ePictureFormatNone, testCase.kind)
            << testCase.extension;
    }
}

TEST(PictureDecodingTest, MissingFilesAndUnknownFormatsFailWithoutAMessage)
{
    TScratchDirectory scratch;
    TLogCapture log;
    TPictureMEM picture;
    picture.SetPath(PathOf(scratch.File("absent.png")));
    EXPECT_FALSE(DecodePicture(picture));
    // This file exists, so the failure comes from its extension, which has no reader, and not from
    // a missing file.
    WriteWholeFile(scratch.File("picture.bmp"), {'B', 'M'});
    picture.SetPath(PathOf(scratch.File("picture.bmp")));
    EXPECT_FALSE(DecodePicture(picture));
    EXPECT_EQ(log.Count(), 0u);
}

TEST(PictureDecodingTest, ClaimedSizesTooLargeFailBeforeAnyPixelIsWritten)
{
    // A GIF whose image descriptor claims 65535 x 16385 pixels: 4 bytes a pixel wrap to
    // 196,604 bytes in 32-bit arithmetic, which would fit the buffer and then be overrun.
    TScratchDirectory scratch;
    TGifSource gif;
    gif.width = 65535;
    gif.height = 16385;
    gif.palette = {0, 0, 0, 255, 255, 255};
    gif.minimumCodeSize = 2;
    gif.data = {2, 0x44, 0x01, 0};
    // 262,144 bytes, more than the wrapped 196,604, so a size check done in 32 bits would pass and
    // the test would notice.
    std::vector<uint8_t> block(256 * 1024);
    TPictureBuffer buffer{block.data(), block.size()};
    TPictureMEM picture;
    picture.SetExternalBuffer(&buffer);
    TLogCapture log;
    EXPECT_FALSE(DecodeFixture(scratch, "huge.gif", EncodeGif(gif), picture));
    EXPECT_FALSE(picture.HasPixels());
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "huge.gif is invalid"));
}

class PictureContainerTest : public ::testing::Test
{
protected:
    // Runs before m_scratch is destroyed and also after a failed ASSERT, so the containers are
    // released while their directory still exists.
    void TearDown() override { FreeContainers(); }

    TScratchDirectory m_scratch;
};

TEST_F(PictureContainerTest, ScrambledPngSizesReadTrueFromTheContainer)
{
    // A 5 x 3 RGB picture named hall.png, stored with its PNG sizes scrambled.
    TPngSource source;
    source.width = 5;
    source.height = 3;
    source.colorType = 2;
    for (uint8_t y = 0; y < 3; ++y) {
        TBytes row;
        for (uint8_t x = 0; x < 5; ++x) {
            // Each channel depends on the position in its own way, so swapped axes or channels
            // show: pixel (4, 2) is 4 x 50, 2 x 100 and 4 + 2, which gives (200, 200, 6).
            row.insert(row.end(), {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100),
                                   static_cast<uint8_t>(x + y)});
        }
        source.rows.push_back(row);
    }
    const TBytes png = EncodePng(source);
    const std::string plainPath = m_scratch.File("hall.png");
    WriteWholeFile(plainPath, png);

    TComposedFile builder;
    builder.Reset(-1, eContainerMain, true);
    TReferenceMap references;
    wxFileName reference;
    ASSERT_TRUE(
        builder.AddFile(PathOf(plainPath), reference, references, eStoragePngSizeScrambled, false));
    ASSERT_TRUE(builder.Build(PathOf(m_scratch.File("game.orv")), "secret", nullptr));
    ASSERT_TRUE(OpenMainContainer(PathOf(m_scratch.File("game.orv")), "secret"));
    EXPECT_EQ(reference.GetFullName(), "hall.png#v#-01#00000#");

    // The stored bytes really hold scrambled sizes.
    TFile entry;
    ASSERT_TRUE(OpenReferencedFile(entry, reference));
    EXPECT_TRUE(entry.HasEncryptedPngHeader());
    TBytes stored(png.size());
    ASSERT_EQ(entry.Read(stored.data(), static_cast<uint32_t>(stored.size())), png.size());
    // In a PNG the 8-byte signature and the 8 bytes of chunk length and type come first, so width
    // and height fill bytes 16 to 23.
    TBytes expected(png.begin() + 16, png.begin() + 24);
    // The key comes from the file name without its extension, so the expected bytes depend on the
    // name "hall".
    ScrambleWithKey(expected.data(), expected.size(), DeriveEncryptionKey("hall"));
    EXPECT_EQ(TBytes(stored.begin() + 16, stored.begin() + 24), expected);

    TPictureMEM fromContainer;
    fromContainer.SetPath(reference);
    ASSERT_TRUE(DecodePicture(fromContainer));
    // The untouched file on disk is the control: both pictures must give the same size and pixel.
    TPictureMEM fromDisk;
    fromDisk.SetPath(PathOf(plainPath));
    ASSERT_TRUE(DecodePicture(fromDisk));
    for (TPictureMEM* picture : {&fromContainer, &fromDisk}) {
        EXPECT_EQ(picture->GetImageWidth(), 5);
        EXPECT_EQ(picture->GetImageHeight(), 3);
        EXPECT_EQ(PixelAt(*picture, 4, 2), (TRgba{200, 200, 6, 255}));
    }

    // The scrambled bytes in a plain file are not undone: libpng sees a header whose
    // checksum does not match and the picture fails.
    TBytes scrambled = png;
    std::copy(expected.begin(), expected.end(), scrambled.begin() + 16);
    TPictureMEM plainScrambled;
    EXPECT_FALSE(DecodeFixture(m_scratch, "hall2.png", scrambled, plainScrambled));
}

} // namespace

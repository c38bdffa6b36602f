// The OpenGL renderer's staging ring and page uploads: pages are uploaded lazily and once per
// change, more pages than slots keep their texels, slots of deleted pages are forgotten, colours
// are reduced once, and compressed pages carry libsquish's DXT5 blocks of the staged texels.
#include <GL/glew.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <squish.h>
#include <string>

#include "GLTestWindow.h"
#include "graphics/ColorReduction.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kStagingWhite = 0x00FFFFFF;

// Draws the whole sprite at (0, 0) in a frame of its own and counts the pixels that differ from
// the expected picture (3 or 4 bytes a pixel).
int64_t DrawAndCompare(TGraphicsOGL& renderer, const TSpriteTexture* texture,
                       const std::vector<uint8_t>& expected, int32_t bytesPerPixel)
{
    const int32_t width = texture->GetWidth();
    const int32_t height = texture->GetHeight();
    renderer.BeginFrame();
    renderer.DrawTextureSet(texture, {0, 0, width, height}, {0, 0, width, height}, 1.0f,
                            kStagingWhite);
    renderer.EndFrame();
    const TImage image = ReadWindow();
    int64_t mismatches = 0;
    for (int32_t y = 0; y < std::min(height, kWindowHeight); ++y) {
        for (int32_t x = 0; x < std::min(width, kWindowWidth); ++x) {
            mismatches += image.At(x, y) != PatternAt(expected, width, bytesPerPixel, x, y);
        }
    }
    return mismatches;
}

// The texels a page holds for the tile once staged: the tile's picture texels with their
// borders, at the tile's place in a page of zeros.
std::vector<uint8_t> ExpectedPage(const TSpriteTile& tile, const std::vector<uint8_t>& picture,
                                  int32_t pictureWidth, int32_t pageWidth, int32_t pageHeight)
{
    std::vector<uint8_t> page(static_cast<size_t>(pageWidth) * pageHeight * 4, 0);
    const int32_t left = (tile.borders & kBorderLeft) != 0 ? 1 : 0;
    const int32_t top = (tile.borders & kBorderTop) != 0 ? 1 : 0;
    for (int32_t py = tile.page.y0; py < tile.page.y1; ++py) {
        for (int32_t px = tile.page.x0; px < tile.page.x1; ++px) {
            const int32_t sx = std::clamp(tile.source.x0 + px - tile.page.x0 - left, tile.source.x0,
                                          tile.source.x1 - 1);
            const int32_t sy = std::clamp(tile.source.y0 + py - tile.page.y0 - top, tile.source.y0,
                                          tile.source.y1 - 1);
            std::copy_n(picture.data() + (static_cast<size_t>(sy) * pictureWidth + sx) * 4, 4,
                        page.data() + (static_cast<size_t>(py) * pageWidth + px) * 4);
        }
    }
    return page;
}

uint32_t PageName(const TSpriteTexture* texture)
{
    const auto* record = dynamic_cast<const TGLTexture*>(
        g_texturePages[texture->GetTiles().front().pageIndex]->texture.get());
    return record != nullptr ? record->name : 0;
}

// 25 pages get tiles before anything is drawn: the ring uploads a page when it needs its slot,
// reads it back when it gets another tile, and every page is uploaded once more at its first
// draw and never again while nothing changes.
TEST_F(TRendererTest, MorePagesThanSlotsKeepTheirTexels)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    constexpr int32_t kPages = 25;
    std::vector<std::vector<uint8_t>> patterns;
    std::vector<TSpriteTexture*> textures;
    for (int32_t i = 0; i < kPages; ++i) {
        // 250 x 250 texels take a page each (252 x 252 with their borders).
        patterns.push_back(MakePattern(250, 250, 4, static_cast<uint32_t>(i * 11)));
        TSpriteTexture* texture = nullptr;
        ASSERT_TRUE(
            renderer->CreateTextureSet(texture, patterns.back().data(), 250, 250, 4, 1000, false));
        textures.push_back(texture);
    }
    EXPECT_EQ(g_texturePages.size(), static_cast<size_t>(kPages));
    // Pages 0 to 4 went to GL when pages 20 to 24 took their slots.
    EXPECT_EQ(renderer->GetPageUploadCount(), 5);

    // A small sprite lands beside the first page's tile: that page is read back into the next
    // slot, whose own page (5) is uploaded first.
    const std::vector<uint8_t> small = MakePattern(2, 2, 4, 99);
    TSpriteTexture* smallTexture = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(smallTexture, small.data(), 2, 2, 4, 8, false));
    ASSERT_EQ(smallTexture->GetTiles().front().pageIndex, 0);
    EXPECT_EQ(renderer->GetPageUploadCount(), 6);

    for (int32_t i = 0; i < kPages; ++i) {
        EXPECT_EQ(DrawAndCompare(*renderer, textures[i], patterns[i], 4), 0) << "sprite " << i;
    }
    EXPECT_EQ(DrawAndCompare(*renderer, smallTexture, small, 4), 0);
    // Page 0 once more, pages 6 to 24 at their first draw.
    EXPECT_EQ(renderer->GetPageUploadCount(), 6 + 1 + 19);
    for (int32_t i = 0; i < kPages; ++i) {
        EXPECT_EQ(DrawAndCompare(*renderer, textures[i], patterns[i], 4), 0) << "sprite " << i;
    }
    EXPECT_EQ(renderer->GetPageUploadCount(), 26) << "unchanged pages are not uploaded again";

    for (TSpriteTexture* texture : textures) {
        renderer->FreeTextureSet(texture);
    }
    renderer->FreeTextureSet(smallTexture);
}

// A page deleted while its slot was dirty leaves nothing behind: when the ring comes back to that
// slot nothing is uploaded (GL may have given the deleted page's name to another page), and the
// next page keeps its texels.
TEST_F(TRendererTest, DeletedPageReleasesItsSlot)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    const std::vector<uint8_t> first = MakePattern(100, 100, 4, 1);
    TSpriteTexture* dropped = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(dropped, first.data(), 100, 100, 4, 400, false));
    renderer->FreeTextureSet(dropped);

    const std::vector<uint8_t> second = MakePattern(100, 100, 4, 2);
    TSpriteTexture* kept = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(kept, second.data(), 100, 100, 4, 400, false));
    EXPECT_EQ(DrawAndCompare(*renderer, kept, second, 4), 0);

    // Twenty more pages bring the ring round to the first two slots again.
    std::vector<TSpriteTexture*> others;
    const std::vector<uint8_t> filler = MakePattern(250, 250, 4, 3);
    for (int32_t i = 0; i < TGraphicsOGL::kStagingSlotCount; ++i) {
        TSpriteTexture* texture = nullptr;
        ASSERT_TRUE(renderer->CreateTextureSet(texture, filler.data(), 250, 250, 4, 1000, false));
        others.push_back(texture);
    }
    EXPECT_EQ(DrawAndCompare(*renderer, kept, second, 4), 0);
    EXPECT_EQ(renderer->GetPageUploadCount(), 1) << "only the kept page went to GL";
    renderer->FreeTextureSet(kept);
    for (TSpriteTexture* texture : others) {
        renderer->FreeTextureSet(texture);
    }
}

// A preallocated page keeps its texture when its last tile goes; a whole-page tile put on it
// next is not overwritten by the texels the ring still held for the old tile.
TEST_F(TRendererTest, WholePageTileReplacesStaleStagedTexels)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    renderer->PreallocateTexturePages(1);
    const std::vector<uint8_t> small = MakePattern(10, 10, 4, 5);
    TSpriteTexture* gone = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(gone, small.data(), 10, 10, 4, 40, false));
    renderer->FreeTextureSet(gone);

    const std::vector<uint8_t> whole = MakePattern(256, 256, 4, 6);
    TSpriteTexture* texture = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(texture, whole.data(), 256, 256, 4, 1024, false));
    ASSERT_EQ(texture->GetTiles().front().pageIndex, 0);
    EXPECT_EQ(DrawAndCompare(*renderer, texture, whole, 4), 0);
    renderer->FreeTextureSet(texture);
}

struct TReductionCase
{
    int32_t setting;
    int32_t kind;
};

class ColourReduction : public TRendererTest, public testing::WithParamInterface<TReductionCase>
{
};

// Colours are reduced with error diffusion inside each tile as it is staged, and only then: a
// page read back from GL and uploaded again keeps the texels it had.
TEST_P(ColourReduction, HappensOncePerTile)
{
    const TReductionCase test = GetParam();
    TRendererOptions options;
    options.colourReduction = test.setting;
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight, options);
    ASSERT_NE(renderer, nullptr);
    const std::vector<uint8_t> pattern = MakePattern(40, 40, 4, 7);
    std::vector<uint8_t> reduced = pattern;
    ReduceTileColors(reduced.data(), 40, 40, 4, 160, test.kind);
    TSpriteTexture* texture = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(texture, pattern.data(), 40, 40, 4, 160, false));
    EXPECT_EQ(DrawAndCompare(*renderer, texture, reduced, 4), 0);
    if (test.setting == 2) {
        const TImage image = ReadWindow();
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                for (uint8_t channel : image.At(x, y)) {
                    ASSERT_EQ(channel % 17, 0) << "pixel (" << x << ", " << y << ")";
                }
            }
        }
    }

    // Twenty other pages evict the sprite's page; a tile added to it then reads it back.
    std::vector<TSpriteTexture*> others;
    const std::vector<uint8_t> filler = MakePattern(250, 250, 4, 8);
    for (int32_t i = 0; i < TGraphicsOGL::kStagingSlotCount; ++i) {
        TSpriteTexture* other = nullptr;
        ASSERT_TRUE(renderer->CreateTextureSet(other, filler.data(), 250, 250, 4, 1000, false));
        others.push_back(other);
    }
    TSpriteTexture* neighbour = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(neighbour, pattern.data(), 40, 40, 4, 160, false));
    ASSERT_EQ(neighbour->GetTiles().front().pageIndex, texture->GetTiles().front().pageIndex);
    EXPECT_EQ(DrawAndCompare(*renderer, texture, reduced, 4), 0);

    renderer->FreeTextureSet(texture);
    renderer->FreeTextureSet(neighbour);
    for (TSpriteTexture* other : others) {
        renderer->FreeTextureSet(other);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ColourReduction,
                         testing::Values(TReductionCase{1, 3}, TReductionCase{2, 0}));

bool HasS3tc()
{
    return glewIsSupported("GL_EXT_texture_compression_s3tc") == GL_TRUE;
}

class Dxt5Pages : public TRendererTest, public testing::WithParamInterface<int32_t>
{
};

// With compression on, a page holds exactly the DXT5 blocks libsquish makes of its staged
// texels at the chosen quality: a whole-page picture, and a bordered tile in a page of zeros.
TEST_P(Dxt5Pages, HoldLibsquishBlocksOfTheStagedTexels)
{
    const int32_t quality = GetParam();
    TLogCapture log;
    TRendererOptions options;
    options.compression = true;
    options.compressionQuality = quality;
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight, options);
    ASSERT_NE(renderer, nullptr);
    if (!HasS3tc()) {
        GTEST_SKIP() << "The GL driver has no GL_EXT_texture_compression_s3tc, so pages are not "
                        "compressed to DXT5 here.";
    }
    static const char* const kNames[] = {"Low", "Medium", "High"};
    EXPECT_TRUE(log.Contains(wxLOG_Message, "Texture compression enabled"));
    EXPECT_TRUE(log.Contains(wxLOG_Message, std::string("Texture compression quality is set "
                                                        "to: ") +
                                                kNames[quality]));
    ASSERT_EQ(renderer->GetCompression(), TTextureCompression::Dxt5);
    static const int kFits[] = {squish::kColourRangeFit, squish::kColourClusterFit,
                                squish::kColourIterativeClusterFit};
    const int flags = squish::kDxt5 | kFits[quality];

    struct TPicture
    {
        int32_t width;
        int32_t height;
    };
    for (const TPicture picture : {TPicture{256, 256}, TPicture{40, 30}}) {
        const std::vector<uint8_t> pattern = MakePattern(picture.width, picture.height, 4, 9);
        TSpriteTexture* texture = nullptr;
        ASSERT_TRUE(renderer->CreateTextureSet(texture, pattern.data(), picture.width,
                                               picture.height, 4, picture.width * 4, false));
        renderer->BeginFrame();
        renderer->DrawTextureSet(texture, {0, 0, picture.width, picture.height},
                                 {0, 0, picture.width, picture.height}, 1.0f, kStagingWhite);
        renderer->EndFrame();

        const std::vector<uint8_t> page =
            ExpectedPage(texture->GetTiles().front(), pattern, picture.width, 256, 256);
        std::vector<uint8_t> expected(
            static_cast<size_t>(squish::GetStorageRequirements(256, 256, flags)));
        squish::CompressImage(page.data(), 256, 256, expected.data(), flags);

        glBindTexture(GL_TEXTURE_2D, PageName(texture));
        GLint compressed = 0;
        GLint format = 0;
        GLint size = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        EXPECT_EQ(compressed, GL_TRUE);
        EXPECT_EQ(format, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
        ASSERT_EQ(static_cast<size_t>(size), expected.size());
        std::vector<uint8_t> blocks(expected.size());
        glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
        EXPECT_TRUE(blocks == expected) << picture.width << " x " << picture.height;
        renderer->FreeTextureSet(texture);
    }
}

INSTANTIATE_TEST_SUITE_P(Qualities, Dxt5Pages, testing::Values(0, 1, 2));

// Without the s3tc extension, compression falls back to the driver's own formats and sprites
// still draw.
TEST_F(TRendererTest, CompressionFallsBackToTheDriverWithoutS3tc)
{
    TLogCapture log;
    TRendererOptions options;
    options.compression = true;
    options.hiddenExtensions = {"GL_EXT_texture_compression_s3tc"};
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight, options);
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(log.Contains(wxLOG_Message,
                             "Texture compression enabled. Warning fallback to RGB/RGBA "
                             "compression"));
    EXPECT_FALSE(log.Contains(wxLOG_Message, "Texture compression enabled"));
    EXPECT_EQ(renderer->GetCompression(), TTextureCompression::Driver);

    // Plain colours survive any block compression; an RGB page of 3-byte rows too.
    for (const int32_t bytesPerPixel : {3, 4}) {
        std::vector<uint8_t> magenta(static_cast<size_t>(30) * 20 * bytesPerPixel, 0);
        for (size_t i = 0; i < magenta.size(); i += bytesPerPixel) {
            magenta[i] = 255;
            magenta[i + 2] = 255;
            if (bytesPerPixel == 4) {
                magenta[i + 3] = 255;
            }
        }
        TSpriteTexture* texture = nullptr;
        ASSERT_TRUE(renderer->CreateTextureSet(texture, magenta.data(), 30, 20, bytesPerPixel,
                                               30 * bytesPerPixel, false));
        EXPECT_EQ(DrawAndCompare(*renderer, texture, magenta, bytesPerPixel), 0);
        renderer->FreeTextureSet(texture);
    }
}

// Render targets are drawn into, so their storage is plain RGBA even with compression on.
TEST_F(TRendererTest, RenderTargetsAreUncompressed)
{
    TRendererOptions options;
    options.compression = true;
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight, options);
    ASSERT_NE(renderer, nullptr);
    TSpriteTexture* target = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(target, nullptr, 1024, 1024, 4, 0, false));
    const int32_t name = renderer->GetTextureName(target);
    ASSERT_GT(name, 0);
    renderer->BindMipmapped(name);
    renderer->AllocatePageStorage(1024, 1024, name);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint format = 0;
    GLint compressed = GL_TRUE;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(compressed, GL_FALSE);

    GLuint framebuffer = 0;
    glGenFramebuffersEXT(1, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                              static_cast<GLuint>(name), 0);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteFramebuffersEXT(1, &framebuffer);
    renderer->FreeTextureSet(target);
}

// Pages hold 3 or 4 bytes a texel; any other picture is refused with the format named.
TEST_F(TRendererTest, UnsupportedBytesPerTexelAreRefused)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    TLogCapture log;
    const std::vector<uint8_t> pixels(64, 0);
    TSpriteTexture* texture = nullptr;
    EXPECT_FALSE(renderer->CreateTextureSet(texture, pixels.data(), 4, 4, 2, 8, false));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Unsupported texture format. Bytes per texel: 2"));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->GetTiles().empty());
    renderer->FreeTextureSet(texture);
}

} // namespace

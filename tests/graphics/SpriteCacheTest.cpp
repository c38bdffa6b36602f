// The sprite cache through the renderer's forwarders: limits, trimming oldest insertion first
// down to the low limit, textures in use, removal, the report and clearing.
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "RecordingRenderer.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kMegabyte = 1048576;

// A texture of the given size without tiles, as a picture that made it holds it.
TSpriteTexture* MakeTexture(int32_t bytes)
{
    auto* texture = new TSpriteTexture(1, 1);
    texture->SetTotalBytes(bytes);
    return texture;
}

// Textures of 5 MB under the keys "k0", "k1", ... inserted in that order; the pictures that
// made them are gone, so only the cache holds them.
std::vector<TSpriteTexture*> FillUnused(TGraphicsInterface& renderer, int count)
{
    std::vector<TSpriteTexture*> textures;
    for (int i = 0; i < count; ++i) {
        TSpriteTexture* texture = MakeTexture(5 * kMegabyte);
        renderer.AddToSpriteCache(wxString::Format("k%d", i), texture);
        texture->ReleaseReference();
        textures.push_back(texture);
    }
    return textures;
}

// A texture a picture still holds under "held" and one only the cache holds under "unused".
std::pair<TSpriteTexture*, TSpriteTexture*> AddHeldAndUnused(TGraphicsInterface& renderer)
{
    TSpriteTexture* held = MakeTexture(100);
    TSpriteTexture* unused = MakeTexture(100);
    renderer.AddToSpriteCache("held", held);
    renderer.AddToSpriteCache("unused", unused);
    unused->ReleaseReference();
    return {held, unused};
}

TEST(SpriteCacheTest, SizeIsClampedWithWarnings)
{
    struct TCase
    {
        int32_t megabytes;
        int64_t high;
        int64_t low;
        const char* warning;
    };
    const TCase cases[] = {
        {10, 20LL * kMegabyte, 18LL * kMegabyte,
         "Invalid cache size. Cache size set to minimum size of 20 MB."},
        {600, 500LL * kMegabyte, 450LL * kMegabyte,
         "Invalid cache size. Cache size set to maximum size of 500 MB."},
        {25, 25LL * kMegabyte, 22LL * kMegabyte, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.megabytes);
        TRecordingRenderer renderer;
        TSpriteCache cache(renderer);
        EXPECT_EQ(cache.GetHighLimit(), 40LL * kMegabyte);
        EXPECT_EQ(cache.GetLowLimit(), 30LL * kMegabyte);
        TLogCapture log;
        cache.SetSize(c.megabytes);
        EXPECT_EQ(cache.GetHighLimit(), c.high);
        EXPECT_EQ(cache.GetLowLimit(), c.low);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.Contains(wxLOG_Warning, c.warning));
        } else {
            EXPECT_EQ(log.Count(), 0u);
        }
    }
}

TEST(SpriteCacheTest, TrimFreesOldestUnusedDownToTheLowLimit)
{
    TRecordingRenderer renderer;
    std::vector<TSpriteTexture*> textures = FillUnused(renderer, 9);
    // Finding does not make an entry newer.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(renderer.FindInSpriteCache("k0"), textures[0]);
    }
    EXPECT_EQ(textures[0]->GetReferenceCount(), 1);

    EXPECT_TRUE(renderer.TrimSpriteCache());
    const std::vector<const TSpriteTexture*> freed = {textures[0], textures[1], textures[2]};
    EXPECT_EQ(renderer.freedTextures, freed);
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 6);
    EXPECT_EQ(renderer.FindInSpriteCache("k0"), nullptr);
    EXPECT_EQ(renderer.FindInSpriteCache("k3"), textures[3]);
    renderer.ClearSpriteCache();
}

TEST(SpriteCacheTest, TrimLeavesACacheBelowTheHighLimit)
{
    TRecordingRenderer renderer;
    FillUnused(renderer, 8);
    EXPECT_FALSE(renderer.TrimSpriteCache());
    EXPECT_TRUE(renderer.freedTextures.empty());
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 8);
    renderer.ClearSpriteCache();
}

TEST(SpriteCacheTest, TexturesInUseNeitherGoNorCount)
{
    TRecordingRenderer renderer;
    // 100 MB that pictures hold, the oldest entries.
    std::vector<TSpriteTexture*> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(MakeTexture(25 * kMegabyte));
        renderer.AddToSpriteCache(wxString::Format("held%d", i), held.back());
    }
    std::vector<TSpriteTexture*> unused = FillUnused(renderer, 7);
    EXPECT_FALSE(renderer.TrimSpriteCache());

    TSpriteTexture* extra = MakeTexture(10 * kMegabyte);
    renderer.AddToSpriteCache("extra", extra);
    extra->ReleaseReference();
    EXPECT_TRUE(renderer.TrimSpriteCache());
    // 45 MB unused: the three oldest unused go, the older held ones are passed over.
    const std::vector<const TSpriteTexture*> freed = {unused[0], unused[1], unused[2]};
    EXPECT_EQ(renderer.freedTextures, freed);
    for (TSpriteTexture* texture : held) {
        EXPECT_EQ(texture->GetReferenceCount(), 2);
    }
    renderer.ClearSpriteCache();
    for (TSpriteTexture* texture : held) {
        EXPECT_EQ(texture->GetReferenceCount(), 1);
        renderer.FreeTextureSet(texture);
    }
}

TEST(SpriteCacheTest, EmptyEntryIsDroppedByTheNextTrim)
{
    TRecordingRenderer renderer;
    renderer.AddToSpriteCache("empty", nullptr);
    FillUnused(renderer, 9);
    TLogCapture log;
    EXPECT_TRUE(renderer.TrimSpriteCache());
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Cache contains empty entry!"));
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 6);
    EXPECT_EQ(renderer.freedTextures.size(), 3u);
    renderer.ClearSpriteCache();
}

TEST(SpriteCacheTest, InsertReferencesOnceAndKeepsTheFirstEntry)
{
    TRecordingRenderer renderer;
    TSpriteTexture* first = MakeTexture(100);
    TSpriteTexture* second = MakeTexture(100);
    renderer.AddToSpriteCache("key", first);
    renderer.AddToSpriteCache("key", second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(second->GetReferenceCount(), 1);
    EXPECT_EQ(renderer.FindInSpriteCache("key"), first);
    // Keys compare exactly.
    EXPECT_EQ(renderer.FindInSpriteCache("Key"), nullptr);
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 1);
    renderer.FreeTextureSet(second);
    first->ReleaseReference();
    renderer.ClearSpriteCache();
}

TEST(SpriteCacheTest, RemoveFreesOnlyWhatNobodyUses)
{
    TRecordingRenderer renderer;
    const auto [held, unused] = AddHeldAndUnused(renderer);

    EXPECT_TRUE(renderer.RemoveFromSpriteCache("held"));
    EXPECT_EQ(held->GetReferenceCount(), 1);
    EXPECT_TRUE(renderer.freedTextures.empty());
    EXPECT_TRUE(renderer.RemoveFromSpriteCache("unused"));
    EXPECT_EQ(renderer.freedTextures, (std::vector<const TSpriteTexture*>{unused}));
    EXPECT_FALSE(renderer.RemoveFromSpriteCache("unused"));
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 0);
    renderer.FreeTextureSet(held);
}

TEST(SpriteCacheTest, ReportListsUnusedAndUsedNewestFirst)
{
    TRecordingRenderer renderer;
    TSpriteTexture* a = MakeTexture(3 * 1024 + 1000);
    TSpriteTexture* b = MakeTexture(2048);
    TSpriteTexture* c = MakeTexture(5000);
    TSpriteTexture* d = MakeTexture(1024);
    renderer.AddToSpriteCache("a", a);
    renderer.AddToSpriteCache("b", b);
    renderer.AddToSpriteCache("c", c);
    renderer.AddToSpriteCache("d", d);
    a->ReleaseReference();
    c->ReleaseReference();

    TStringList lines;
    renderer.GetSpriteCacheReport(lines);
    // Unused: a (4072 bytes) and c (5000 bytes), 9072 bytes in all.
    const TStringList expected = {"Total number of sprites in cache: 4",
                                  "",
                                  "Sprites which are not used anymore but still in cache:",
                                  "Used: 8 KB, Free: 40951 KB",
                                  "c (4 KB)",
                                  "a (3 KB)",
                                  "",
                                  "Sprites which are currently used:",
                                  "d (1 KB)",
                                  "b (2 KB)"};
    EXPECT_EQ(lines, expected);
    renderer.ClearSpriteCache();
    renderer.FreeTextureSet(b);
    renderer.FreeTextureSet(d);
}

// Clearing mid-game must not pull a texture from under the picture that draws it.
TEST(SpriteCacheTest, ClearKeepsTexturesThatPicturesHold)
{
    TRecordingRenderer renderer;
    const auto [held, unused] = AddHeldAndUnused(renderer);

    TLogCapture log;
    renderer.ClearSpriteCache();
    EXPECT_EQ(renderer.GetSpriteCacheCount(), 0);
    EXPECT_EQ(renderer.freedTextures, (std::vector<const TSpriteTexture*>{unused}));
    EXPECT_EQ(held->GetReferenceCount(), 1);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "'held'"));
    EXPECT_EQ(log.Count(), 1u);
    // The picture drops its reference later and frees the texture itself.
    renderer.FreeTextureSet(held);
}

// A renderer destroyed with a full cache deletes the textures only the cache held.
TEST(SpriteCacheTest, DestroyedCacheLeavesNoTextureBehind)
{
    auto renderer = std::make_unique<TRecordingRenderer>();
    FillUnused(*renderer, 3);
    auto texture = std::make_unique<TSpriteTexture>(10, 10);
    ASSERT_TRUE(renderer->SplitIntoTiles(10, 10, 4, *texture, false));
    TSpriteTexture* placed = texture.release();
    renderer->AddToSpriteCache("placed", placed);
    placed->ReleaseReference();
    renderer.reset();
    EXPECT_TRUE(g_texturePages.empty());
}

} // namespace

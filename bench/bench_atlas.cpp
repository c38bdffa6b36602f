// Packing 1,000 sprites of mixed sizes into texture pages through the renderer's atlas, against
// copying the same sprites' texels once into a 256 x 256 staging page, tile by tile, which is
// the least a renderer does with every sprite it uploads. The ratio shows what placing a sprite
// costs next to staging it. The renderer is the tests' recording renderer (no GL context); its
// pages are records, so only the atlas is measured. Freeing the sprites between two passes is
// not timed. After the table the average fill of the pages the packing made is printed.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <wx/init.h>

#include "BenchRatio.h"
#include "RecordingRenderer.h"

namespace {

constexpr int32_t kSpriteCount = 1000;
constexpr int32_t kPageSide = 256;
constexpr int32_t kBytesPerTexel = 4;

struct TSpriteSize
{
    int32_t width;
    int32_t height;
};

// The same mix on every run: many small sprites (icons, cursor and glyph frames), animation
// frames, larger characters and panels, and a few whole screens.
std::vector<TSpriteSize> MakeSprites()
{
    uint32_t state = 0x2545F491u;
    const auto next = [&state](int32_t low, int32_t high) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return low + static_cast<int32_t>(state % static_cast<uint32_t>(high - low + 1));
    };
    std::vector<TSpriteSize> sprites;
    for (int32_t i = 0; i < kSpriteCount; ++i) {
        const int32_t kind = next(0, 99);
        if (kind < 45) {
            sprites.push_back({next(8, 64), next(8, 64)});
        } else if (kind < 80) {
            sprites.push_back({next(64, 200), next(64, 200)});
        } else if (kind < 95) {
            sprites.push_back({next(200, 480), next(200, 480)});
        } else {
            sprites.push_back({next(640, 1024), next(480, 768)});
        }
    }
    return sprites;
}

const std::vector<TSpriteSize>& Sprites()
{
    static const std::vector<TSpriteSize> sprites = MakeSprites();
    return sprites;
}

// Places every sprite; false when one could not be placed.
bool PackAll(TGraphicsInterface& renderer, std::vector<TSpriteTexture*>& textures)
{
    for (const TSpriteSize& sprite : Sprites()) {
        auto* texture = new TSpriteTexture(sprite.width, sprite.height);
        textures.push_back(texture);
        if (!renderer.SplitIntoTiles(sprite.width, sprite.height, kBytesPerTexel, *texture,
                                     false)) {
            return false;
        }
    }
    return true;
}

void FreeAll(TRecordingRenderer& renderer, std::vector<TSpriteTexture*>& textures)
{
    for (TSpriteTexture* texture : textures) {
        renderer.FreeTextureSet(texture);
    }
    textures.clear();
    renderer.freedTextures.clear();
    renderer.createdPages.clear();
    renderer.deletedPages.clear();
}

void BM_AtlasPack(benchmark::State& state)
{
    TRecordingRenderer renderer;
    std::vector<TSpriteTexture*> textures;
    textures.reserve(kSpriteCount);
    for (auto _ : state) {
        if (!PackAll(renderer, textures)) {
            state.SkipWithError("a sprite could not be placed");
            break;
        }
        state.PauseTiming();
        FreeAll(renderer, textures);
        state.ResumeTiming();
    }
    FreeAll(renderer, textures);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSpriteCount);
}

void BM_RawStagingCopy(benchmark::State& state)
{
    const int32_t sourceWidth = 1024;
    const int32_t sourceHeight = 768;
    std::vector<uint8_t> source(static_cast<size_t>(sourceWidth) * sourceHeight * kBytesPerTexel);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<uint8_t>(i * 31);
    }
    std::vector<uint8_t> page(static_cast<size_t>(kPageSide) * kPageSide * kBytesPerTexel);
    const size_t pageRow = static_cast<size_t>(kPageSide) * kBytesPerTexel;
    const size_t sourceRow = static_cast<size_t>(sourceWidth) * kBytesPerTexel;
    for (auto _ : state) {
        for (const TSpriteSize& sprite : Sprites()) {
            for (int32_t y = 0; y < sprite.height; y += kPageSide) {
                for (int32_t x = 0; x < sprite.width; x += kPageSide) {
                    const int32_t w = std::min(kPageSide, sprite.width - x);
                    const int32_t h = std::min(kPageSide, sprite.height - y);
                    const uint8_t* from = source.data() +
                                          (y % (sourceHeight - kPageSide)) * sourceRow +
                                          (x % (sourceWidth - kPageSide)) * kBytesPerTexel;
                    uint8_t* to = page.data();
                    for (int32_t row = 0; row < h; ++row) {
                        std::memcpy(to, from, static_cast<size_t>(w) * kBytesPerTexel);
                        to += pageRow;
                        from += sourceRow;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSpriteCount);
}

// The average fill of the pages that packing the sprites makes: texels the tiles take (borders
// included) over the texels of the pages; also the share of the sprites' own texels.
void PrintPageFill(const char* title, const std::vector<TSpriteSize>& sprites)
{
    TRecordingRenderer renderer;
    std::vector<TSpriteTexture*> textures;
    bool placed = true;
    for (const TSpriteSize& sprite : sprites) {
        auto* texture = new TSpriteTexture(sprite.width, sprite.height);
        textures.push_back(texture);
        placed = placed && renderer.SplitIntoTiles(sprite.width, sprite.height, kBytesPerTexel,
                                                   *texture, false);
    }
    int64_t usedTexels = 0;
    int64_t pageTexels = 0;
    int32_t pages = 0;
    for (const std::unique_ptr<TTexturePage>& page : g_texturePages) {
        if (page->IsUsed()) {
            ++pages;
            usedTexels += page->usedArea;
            pageTexels += static_cast<int64_t>(page->width) * static_cast<int64_t>(page->height);
        }
    }
    int64_t spriteTexels = 0;
    for (const TSpriteSize& sprite : sprites) {
        spriteTexels += int64_t{sprite.width} * sprite.height;
    }
    if (!placed || pageTexels == 0) {
        std::printf("average page fill, %s: not measured\n", title);
    } else {
        std::printf(
            "average page fill, %s: %.1f %% over %d pages (sprite texels without "
            "borders: %.1f %%)\n",
            title, 100.0 * static_cast<double>(usedTexels) / static_cast<double>(pageTexels), pages,
            100.0 * static_cast<double>(spriteTexels) / static_cast<double>(pageTexels));
    }
    FreeAll(renderer, textures);
}

void PrintPageFills()
{
    PrintPageFill("1,000 mixed sprites (goal >= 75 %)", Sprites());
    std::vector<TSpriteSize> singleTiles;
    for (const TSpriteSize& sprite : Sprites()) {
        if (sprite.width <= kPageSide - 2 && sprite.height <= kPageSide - 2) {
            singleTiles.push_back(sprite);
        }
    }
    PrintPageFill("the sprites of one tile alone", singleTiles);
}

} // namespace

BENCHMARK(BM_AtlasPack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawStagingCopy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Every renderer starts its picture preloader threads, which need wxWidgets.
    wxInitializer initializer;
    // Goal: placing the sprites costs no more than copying their texels once.
    AddBenchmarkRatio("BM_AtlasPack", "BM_RawStagingCopy", 1.0);
    const int result = RunBenchmarksWithRatios(argc, argv);
    PrintPageFills();
    return result;
}

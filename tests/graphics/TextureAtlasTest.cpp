// The texture atlas of the renderer contract, against a renderer that records its page textures:
// tile cutting and borders, exact placements on small tables, release and merge, page reuse,
// preallocation, empty texture sets, statistics and the page view.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "RecordingRenderer.h"
#include "support/LogCapture.h"

namespace {

// Places sprite textures of chosen sizes through a recording renderer and checks where their tiles
// land and what happens to the pages behind them. The helpers put a picture in the atlas, read
// back one tile's rectangle or page, and hand the texture to the renderer for release. The tests
// then compare three views of the same state: the tiles of the texture, the global g_texturePages
// with its tree of free areas, and the renderer's lists of created and deleted pages. The expected
// page indices start at 0, so the page table must be empty when a test makes its renderer.
const char* const kPreallocationWarning = "Preallocated textures are used but no free texture "
                                          "was found. You should increase the preallocated "
                                          "textures.";

// A sprite texture placed through the atlas, as the renderer makes it from pixels.
std::unique_ptr<TSpriteTexture> Place(TGraphicsInterface& renderer, int32_t width, int32_t height,
                                      int32_t bytesPerTexel = 4, bool noPadding = false)
{
    // The picture size goes to both the texture and the split call, and the two must agree. A
    // failed split is only recorded as a test failure: the texture still comes back, and if it has
    // no tiles PageRectOf and PageOf throw.
    auto texture = std::make_unique<TSpriteTexture>(width, height);
    EXPECT_TRUE(renderer.SplitIntoTiles(width, height, bytesPerTexel, *texture, noPadding));
    return texture;
}

// Picture sizes whose padded tile is w x h.
std::unique_ptr<TSpriteTexture> PlaceRegion(TGraphicsInterface& renderer, int32_t w, int32_t h)
{
    // Padding adds one texel on each side, so a 100-wide region needs a 98-wide picture. A side of
    // 256 is the exception: it fills the page and gets no border, so it is passed unchanged. Other
    // sizes must be above 2 to leave a picture at all.
    return Place(renderer, w == 256 ? 256 : w - 2, h == 256 ? 256 : h - 2);
}

TPageRect PageRectOf(const TSpriteTexture& texture, size_t tile = 0)
{
    // Returns a copy, so the rectangle can still be compared after the texture is freed. The
    // checked at() throws when the texture has no such tile.
    return texture.GetTiles().at(tile).page;
}

int32_t PageOf(const TSpriteTexture& texture, size_t tile = 0)
{
    return texture.GetTiles().at(tile).pageIndex;
}

void Free(TGraphicsInterface& renderer, std::unique_ptr<TSpriteTexture>& texture)
{
    // release() gives up ownership first, so the texture is not deleted a second time when the
    // pointer goes out of scope. Letting the unique_ptr delete it instead would bypass the
    // renderer's release of the page areas.
    renderer.FreeTextureSet(texture.release());
}

TEST(TextureAtlasTest, WidePictureIsCutIntoBorderedTiles)
{
    TRecordingRenderer renderer;
    auto texture = Place(renderer, 300, 200);

    ASSERT_EQ(texture->GetTiles().size(), 2u);
    const TSpriteTile& left = texture->GetTiles()[0];
    // Source rectangles are in picture texels without borders, page rectangles include them. The
    // height of 200 becomes 202, while the width of 256 already fills the page and stays as it is.
    EXPECT_EQ(left.source, (TPageRect{0, 0, 256, 200}));
    EXPECT_EQ(left.page, (TPageRect{0, 0, 256, 202}));
    EXPECT_EQ(left.borders, kBorderTop | kBorderBottom);
    EXPECT_EQ(left.pageIndex, 0);
    // The first page has no 46-texel column left next to a 256-wide tile: a second page.
    const TSpriteTile& right = texture->GetTiles()[1];
    // The rest of the picture is 300 - 256 = 44 texels wide and becomes 46 with its borders. It
    // gets a left border too, although that edge lies inside the picture.
    EXPECT_EQ(right.source, (TPageRect{256, 0, 300, 200}));
    EXPECT_EQ(right.page, (TPageRect{0, 0, 46, 202}));
    EXPECT_EQ(right.borders, kBorderLeft | kBorderRight | kBorderTop | kBorderBottom);
    EXPECT_EQ(right.pageIndex, 1);
    // The byte total counts the bare picture, 240000 bytes. The used area of a page, checked
    // below, counts texels including the borders.
    EXPECT_EQ(texture->GetTotalBytes(), 300 * 200 * 4);
    ASSERT_EQ(renderer.createdPages.size(), 2u);
    EXPECT_EQ(renderer.createdPages[0].width, 256);
    EXPECT_EQ(renderer.createdPages[0].height, 256);
    EXPECT_EQ(renderer.createdPages[0].bytesPerTexel, 4);
    EXPECT_EQ(g_texturePages[0]->usedArea, 256 * 202);
    Free(renderer, texture);
}

TEST(TextureAtlasTest, BorderRulesPerSide)
{
    struct TCase
    {
        int32_t side;
        int32_t region;
        uint8_t horizontalBorders;
        uint8_t verticalBorders;
    };
    // A side gets both borders while side + 2 fits into 256. At 255 there is room for one texel
    // only, and it goes to the left or top: 255 + 1 = 256. At 256 there is none.
    const TCase cases[] = {
        {1, 3, kBorderLeft | kBorderRight, kBorderTop | kBorderBottom},
        {254, 256, kBorderLeft | kBorderRight, kBorderTop | kBorderBottom},
        {255, 256, kBorderLeft, kBorderTop},
        {256, 256, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.side);
        // A new renderer for each case keeps the tiles of one side length from affecting the next.
        // Width and height are tried separately, each with a 10-texel other side that has both its
        // borders.
        TRecordingRenderer renderer;
        auto wide = Place(renderer, c.side, 10);
        EXPECT_EQ(PageRectOf(*wide).Width(), c.region);
        EXPECT_EQ(wide->GetTiles()[0].borders, c.horizontalBorders | kBorderTop | kBorderBottom);
        auto tall = Place(renderer, 10, c.side);
        EXPECT_EQ(PageRectOf(*tall).Height(), c.region);
        EXPECT_EQ(tall->GetTiles()[0].borders, kBorderLeft | kBorderRight | c.verticalBorders);
        Free(renderer, wide);
        Free(renderer, tall);
    }
}

TEST(TextureAtlasTest, TilesGoRowByRowWithSourceRectangles)
{
    TRecordingRenderer renderer;
    auto texture = Place(renderer, 520, 300, 4, true);
    // 520 is cut into 256 + 256 + 8 and 300 into 256 + 44, which gives three columns and two rows.
    // The edge tiles keep their smaller size.
    const std::vector<TPageRect> sources = {{0, 0, 256, 256},     {256, 0, 512, 256},
                                            {512, 0, 520, 256},   {0, 256, 256, 300},
                                            {256, 256, 512, 300}, {512, 256, 520, 300}};
    ASSERT_EQ(texture->GetTiles().size(), sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        const TSpriteTile& tile = texture->GetTiles()[i];
        EXPECT_EQ(tile.source, sources[i]);
        EXPECT_EQ(tile.borders, 0);
        // Without padding every tile has a page of exactly its own size.
        EXPECT_EQ(tile.page, (TPageRect{0, 0, sources[i].Width(), sources[i].Height()}));
        EXPECT_EQ(tile.pageIndex, static_cast<int32_t>(i));
        EXPECT_EQ(renderer.createdPages[i].width, sources[i].Width());
        EXPECT_EQ(renderer.createdPages[i].height, sources[i].Height());
    }
    Free(renderer, texture);
}

// Four 100 x 100 regions fill a page as a grid; the fifth needs a new page. The second goes
// right although the bottom band scores the same: the first equal score wins.
TEST(TextureAtlasTest, EqualRegionsFillAPageInBestFitOrder)
{
    TRecordingRenderer renderer;
    std::vector<std::unique_ptr<TSpriteTexture>> textures;
    for (int i = 0; i < 5; ++i) {
        textures.push_back(PlaceRegion(renderer, 100, 100));
    }
    // Each coordinate is a multiple of 100, and the strips of 56 texels left at the right and the
    // bottom are too narrow for another region. That is why the fifth one opens page 1.
    const std::vector<TPageRect> expected = {{0, 0, 100, 100},
                                             {100, 0, 200, 100},
                                             {0, 100, 100, 200},
                                             {100, 100, 200, 200},
                                             {0, 0, 100, 100}};
    const std::vector<int32_t> pages = {0, 0, 0, 0, 1};
    for (size_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PageRectOf(*textures[i]), expected[i]);
        EXPECT_EQ(PageOf(*textures[i]), pages[i]);
        // The tile also holds its page origin as floats, which must agree with the corner of its
        // integer rectangle.
        EXPECT_EQ(textures[i]->GetTiles()[0].pageX, static_cast<float>(expected[i].x0));
        EXPECT_EQ(textures[i]->GetTiles()[0].pageY, static_cast<float>(expected[i].y0));
    }
    EXPECT_EQ(g_texturePages[0]->usedArea, 4 * 100 * 100);
    for (auto& texture : textures) {
        Free(renderer, texture);
    }
}

// After a 40 x 100 tile, a 216 x 100 tile would fill the right area exactly, but the right
// column passes its size test and so takes the right area out of the running; the bottom band
// then scores best.
TEST(TextureAtlasTest, QualifyingCombinedRegionHidesItsSingleAreas)
{
    TRecordingRenderer renderer;
    auto first = PlaceRegion(renderer, 40, 100);
    auto second = PlaceRegion(renderer, 216, 100);
    // The right area starts at x = 40 and is 256 - 40 = 216 wide, so a plain best fit would give
    // (40, 0). The tile goes below at y = 100 instead, still on the same page.
    EXPECT_EQ(PageRectOf(*second), (TPageRect{0, 100, 216, 200}));
    EXPECT_EQ(PageOf(*second), 0);
    EXPECT_EQ(g_texturePages[0]->root.regions, kRegionTile | kRegionBottomBand);
    Free(renderer, first);
    Free(renderer, second);
}

TEST(TextureAtlasTest, ExactRegionGetsNoNodeAndIsGivenBack)
{
    TRecordingRenderer renderer;
    auto first = PlaceRegion(renderer, 100, 100);
    // The column is 256 - 100 = 156 wide and as tall as the page, so nothing of the region is left
    // to divide. The flag in the root alone marks it as taken, and release has to clear that flag,
    // as there is no child to remove.
    auto column = PlaceRegion(renderer, 156, 256);
    // The reference stays usable after the column is freed because the first tile keeps the page
    // in use.
    const TFreeRect& root = g_texturePages[0]->root;
    EXPECT_EQ(PageRectOf(*column), (TPageRect{100, 0, 256, 256}));
    EXPECT_FALSE(root.HasChildren());
    EXPECT_EQ(root.regions, kRegionTile | kRegionRightColumn);

    Free(renderer, column);
    EXPECT_EQ(root.regions, kRegionTile);
    EXPECT_EQ(g_texturePages[0]->usedArea, 100 * 100);
    EXPECT_TRUE(renderer.deletedPages.empty());
    Free(renderer, first);
}

// Freeing the two tiles of the right column removes the nodes they left empty, so the column
// is one free region again and takes a tile as tall as the page.
TEST(TextureAtlasTest, ReleasedNeighboursMergeBackIntoTheirRegion)
{
    TRecordingRenderer renderer;
    std::vector<std::unique_ptr<TSpriteTexture>> grid;
    for (int i = 0; i < 4; ++i) {
        grid.push_back(PlaceRegion(renderer, 100, 100));
    }
    // Tiles 3 and 1 are the lower and upper tiles of the right column. Tile 0 stays in the corner
    // and tile 2 below it, so the lower area keeps its node in children[1] while the right one
    // must disappear.
    Free(renderer, grid[3]);
    Free(renderer, grid[1]);
    const TFreeRect& root = g_texturePages[0]->root;
    EXPECT_EQ(root.regions, kRegionTile | kRegionLower);
    ASSERT_TRUE(root.children[1] != nullptr);
    EXPECT_EQ(root.children[0], nullptr);

    auto column = PlaceRegion(renderer, 156, 256);
    EXPECT_EQ(PageOf(*column), 0);
    EXPECT_EQ(PageRectOf(*column), (TPageRect{100, 0, 256, 256}));

    Free(renderer, column);
    Free(renderer, grid[2]);
    // Tile 0 still holds the page here, so its texture must not have been deleted yet.
    EXPECT_TRUE(renderer.deletedPages.empty());
    Free(renderer, grid[0]);
    // The last tile gone: the page loses its texture.
    ASSERT_EQ(renderer.deletedPages.size(), 1u);
    EXPECT_EQ(renderer.deletedPages[0], g_texturePages[0].get());
    EXPECT_FALSE(g_texturePages[0]->IsUsed());
    EXPECT_EQ(g_texturePages[0]->usedArea, 0);
}

TEST(TextureAtlasTest, EmptyPageRecordIsReusedAndIndicesStay)
{
    TRecordingRenderer renderer;
    auto first = Place(renderer, 256, 256);
    auto second = Place(renderer, 256, 256);
    ASSERT_EQ(PageOf(*second), 1);
    Free(renderer, first);
    EXPECT_FALSE(g_texturePages[0]->IsUsed());
    // The count includes unused records. Removing record 0 would shift page 1 and leave the second
    // texture's stored page index pointing at the wrong page.
    EXPECT_EQ(renderer.GetTexturePageCount(), 2);

    // Page 1 is full, so a new page is needed: the unused record 0 becomes it.
    auto third = Place(renderer, 10, 10);
    EXPECT_EQ(PageOf(*third), 0);
    EXPECT_EQ(PageRectOf(*third), (TPageRect{0, 0, 12, 12}));
    EXPECT_EQ(PageOf(*second), 1);
    EXPECT_EQ(renderer.GetTexturePageCount(), 2);
    ASSERT_EQ(renderer.createdPages.size(), 3u);
    // The third creation is for the same record object as the first, not for one added at the end.
    // Its area tree must start afresh, without children from its earlier use.
    EXPECT_EQ(renderer.createdPages[2].page, g_texturePages[0].get());
    EXPECT_FALSE(g_texturePages[0]->root.HasChildren());
    Free(renderer, second);
    Free(renderer, third);
}

TEST(TextureAtlasTest, PagesOnlyTakeTilesOfTheirBytesPerTexel)
{
    TRecordingRenderer renderer;
    auto rgba = Place(renderer, 10, 10, 4);
    // Page 0 has ample room for this 12 x 12 tile, so only the difference in bytes per texel sends
    // it to page 1. The third tile then shares that page.
    auto rgb = Place(renderer, 10, 10, 3);
    auto rgb2 = Place(renderer, 10, 10, 3);
    EXPECT_EQ(PageOf(*rgba), 0);
    EXPECT_EQ(PageOf(*rgb), 1);
    EXPECT_EQ(PageOf(*rgb2), 1);
    EXPECT_EQ(g_texturePages[1]->bytesPerTexel, 3);
    Free(renderer, rgba);
    Free(renderer, rgb);
    Free(renderer, rgb2);
}

TEST(TextureAtlasTest, FailedPageGivesBackTheTilesAlreadyPlaced)
{
    TRecordingRenderer renderer;
    // One creation is enough for the 256-wide left tile. The 46-wide right tile needs a second
    // page and fails, so the call must undo the first placement as well.
    renderer.pageCreationsLeft = 1;
    TSpriteTexture texture(300, 200);
    EXPECT_FALSE(renderer.SplitIntoTiles(300, 200, 4, texture, false));
    EXPECT_TRUE(texture.GetTiles().empty());
    EXPECT_EQ(texture.GetTotalBytes(), 0);
    // The first tile's page was made and is empty again.
    ASSERT_EQ(renderer.deletedPages.size(), 1u);
    EXPECT_FALSE(g_texturePages[0]->IsUsed());

    TSpriteTexture twoBytes(10, 10);
    EXPECT_FALSE(renderer.SplitIntoTiles(10, 10, 2, twoBytes, false));
    EXPECT_EQ(twoBytes.GetTotalBytes(), 0);
    EXPECT_TRUE(twoBytes.GetTiles().empty());
}

TEST(TextureAtlasTest, AbsurdSizesAreRefused)
{
    TRecordingRenderer renderer;
    TLogCapture log;
    TSpriteTexture texture(1, 1);
    // 65535 * 65535 * 4 is about 17 billion bytes, far beyond a 32-bit integer, so the size has to
    // be refused before a page is made.
    EXPECT_FALSE(renderer.SplitIntoTiles(65535, 65535, 4, texture, false));
    EXPECT_FALSE(renderer.SplitIntoTiles(-1, 10, 4, texture, false));
    EXPECT_TRUE(renderer.createdPages.empty());
    // One message for each of the two refused splits. The count is read before the call with a
    // zero width, so it does not cover that one.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_FALSE(renderer.CreateEmptyTextureSet(0, 10, 4, &texture));
    EXPECT_TRUE(renderer.createdPages.empty());
}

TEST(TextureAtlasTest, EmptyTextureSetHasAPageOfItsOwn)
{
    TRecordingRenderer renderer;
    auto shared = Place(renderer, 10, 10);
    TSpriteTexture* target = nullptr;
    // Null pixels ask for a texture without contents; 1200 is 300 * 4, the bytes of one row. The
    // set is not cut at 256 and gets no borders, and page 0 is left alone although it has free
    // space.
    ASSERT_TRUE(renderer.CreateTextureSet(target, nullptr, 300, 200, 4, 1200, true));
    ASSERT_EQ(target->GetTiles().size(), 1u);
    const TSpriteTile& tile = target->GetTiles()[0];
    EXPECT_EQ(tile.source, (TPageRect{0, 0, 300, 200}));
    EXPECT_EQ(tile.page, (TPageRect{0, 0, 300, 200}));
    EXPECT_EQ(tile.pageIndex, 1);
    EXPECT_EQ(tile.borders, 0);
    EXPECT_EQ(target->GetTotalBytes(), 300 * 200 * 4);
    EXPECT_EQ(target->GetReferenceCount(), 1);
    EXPECT_EQ(renderer.createdPages[1].width, 300);
    EXPECT_EQ(renderer.createdPages[1].height, 200);

    renderer.FreeTextureSet(target);
    ASSERT_EQ(renderer.deletedPages.size(), 1u);
    EXPECT_EQ(renderer.deletedPages[0], g_texturePages[1].get());

    TSpriteTexture failed(4, 4);
    EXPECT_FALSE(renderer.CreateEmptyTextureSet(4, 4, 2, &failed));
    EXPECT_EQ(failed.GetTotalBytes(), 0);
    Free(renderer, shared);
}

TEST(TextureAtlasTest, DiscardDeletesWithoutGivingAreasBack)
{
    TRecordingRenderer renderer;
    auto texture = Place(renderer, 10, 10);
    TSpriteTexture* raw = texture.release();
    EXPECT_TRUE(renderer.DiscardTextureSet(&raw));
    EXPECT_EQ(raw, nullptr);
    // The 10 x 10 picture took 12 * 12 = 144 texels with its borders, and they stay counted after
    // the texture is gone.
    EXPECT_EQ(g_texturePages[0]->usedArea, 12 * 12);
    EXPECT_TRUE(g_texturePages[0]->IsUsed());
}

TEST(TextureAtlasTest, PreallocatedPagesTakeTilesAndKeepTheirTextures)
{
    TRecordingRenderer renderer;
    TLogCapture log;
    // A count of 0 leaves the mode off and makes no page.
    renderer.PreallocateTexturePages(0);
    EXPECT_FALSE(renderer.IsPreallocating());
    EXPECT_EQ(renderer.GetTexturePageCount(), 0);

    renderer.PreallocateTexturePages(2);
    EXPECT_TRUE(renderer.IsPreallocating());
    ASSERT_EQ(renderer.createdPages.size(), 2u);
    EXPECT_EQ(renderer.createdPages[1].width, 256);
    EXPECT_EQ(renderer.createdPages[1].bytesPerTexel, 4);

    auto first = PlaceRegion(renderer, 100, 100);
    auto second = PlaceRegion(renderer, 100, 100);
    EXPECT_EQ(PageOf(*first), 0);
    EXPECT_EQ(PageRectOf(*first), (TPageRect{0, 0, 100, 100}));
    EXPECT_EQ(PageOf(*second), 0);
    EXPECT_EQ(PageRectOf(*second), (TPageRect{100, 0, 200, 100}));
    // Checked before the RGB tile is placed, so that the later warning is known to come from that
    // tile.
    EXPECT_EQ(log.Count(), 0u);

    // No preallocated page holds RGB texels: a new page is made, with the warning.
    auto capture = Place(renderer, 10, 10, 3);
    EXPECT_EQ(PageOf(*capture), 2);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, kPreallocationWarning));

    Free(renderer, first);
    Free(renderer, second);
    Free(renderer, capture);
    // In this mode an emptied page keeps its texture, and that holds for page 2 as well, which was
    // made later and not preallocated.
    EXPECT_TRUE(renderer.deletedPages.empty());
    EXPECT_TRUE(g_texturePages[0]->IsUsed());
    EXPECT_TRUE(g_texturePages[2]->IsUsed());

    // The freed page takes a whole-page tile again.
    auto whole = Place(renderer, 256, 256);
    EXPECT_EQ(PageOf(*whole), 0);
    Free(renderer, whole);
}

TEST(TextureAtlasTest, StatisticsWithoutPagesPrintZero)
{
    TRecordingRenderer renderer;
    TStringList lines;
    renderer.GetTextureStatistics(lines);
    // With no pages the fill ratio has nothing to divide by and must still print as 0. The list
    // ends with an empty line.
    const TStringList expected = {"Total Number Of Used Textures: 0 (Unused: 0)",
                                  "Total Needed Texture Size: 0 KB",
                                  "Total Used Texture Size: 0 KB", "Average Fill Ratio: 0 %", ""};
    EXPECT_EQ(lines, expected);
}

TEST(TextureAtlasTest, StatisticsAndPageView)
{
    TRecordingRenderer renderer;
    renderer.PreallocateTexturePages(2);
    auto tile = PlaceRegion(renderer, 100, 100);
    // Neither preallocated page holds 3 bytes per texel, so this tile makes page 2, which stays in
    // use after the tile is freed.
    auto rgb = Place(renderer, 256, 256, 3);
    Free(renderer, rgb);
    // Pages in preallocation mode keep their textures; make an unused record by hand.
    g_texturePages.push_back(std::make_unique<TTexturePage>());

    TStringList lines{"before"};
    renderer.GetTextureStatistics(lines);
    // 10000 texels of 65536 on page 0 (40000 of 262144 bytes), an empty page 1 and an empty
    // RGB page 2 (196608 bytes).
    const TStringList expected = {"before",
                                  "Total Number Of Used Textures: 3 (Unused: 1)",
                                  "Total Needed Texture Size: 704 KB",
                                  "Total Used Texture Size: 39 KB",
                                  "Average Fill Ratio: 5 %",
                                  ""};
    EXPECT_EQ(lines, expected);

    TPoint position{10, 20};
    wxString text;
    EXPECT_TRUE(renderer.DrawTexturePage(0, position, 0x0000FF, 0.5f, text));
    EXPECT_EQ(text, "Ratio: 15%, Memory Size: 39/256 KB, Byte/Texel: 4");
    // The call moves the position down by the page height, 20 + 256 = 276, ready for the next page
    // below.
    EXPECT_EQ(position, (TPoint{10, 276}));
    ASSERT_EQ(renderer.filledRects.size(), 1u);
    // The rectangle reaches one texel beyond the page on each side, so 256 becomes 258 and a frame
    // remains visible. The colour and alpha passed in apply to it alone; the page itself is drawn
    // opaque and untinted.
    EXPECT_EQ(renderer.filledRects[0].rect, (TRect{9, 19, 258, 258}));
    EXPECT_EQ(renderer.filledRects[0].colour, 0x0000FF);
    EXPECT_EQ(renderer.filledRects[0].alpha, 0.5f);
    ASSERT_EQ(renderer.drawnTextures.size(), 1u);
    const TRecordingRenderer::TTextureDraw& draw = renderer.drawnTextures[0];
    EXPECT_EQ(draw.source, (TRect{0, 0, 256, 256}));
    EXPECT_EQ(draw.destination, (TRect{10, 20, 256, 256}));
    EXPECT_EQ(draw.alpha, 1.0f);
    EXPECT_EQ(draw.tint, 0x00FFFFFF);
    ASSERT_EQ(draw.tiles.size(), 1u);
    EXPECT_EQ(draw.tiles[0].pageIndex, 0);
    EXPECT_EQ(draw.tiles[0].page, (TPageRect{0, 0, 256, 256}));
    EXPECT_EQ(draw.tiles[0].borders, 0);

    EXPECT_TRUE(renderer.DrawTexturePage(2, position, 0, 1.0f, text));
    EXPECT_EQ(text, "Ratio: 0%, Memory Size: 0/192 KB, Byte/Texel: 3");
    // Record 3 exists but is unused, 4 is past the end and -1 is negative. Each must return false
    // without drawing, which leaves the count at the two draws for pages 0 and 2.
    EXPECT_FALSE(renderer.DrawTexturePage(3, position, 0, 1.0f, text));
    EXPECT_FALSE(renderer.DrawTexturePage(4, position, 0, 1.0f, text));
    EXPECT_FALSE(renderer.DrawTexturePage(-1, position, 0, 1.0f, text));
    EXPECT_EQ(renderer.drawnTextures.size(), 2u);
    Free(renderer, tile);
}

TEST(TextureAtlasTest, RendererDefaultsAndFilters)
{
    TRecordingRenderer renderer;
    // Both flags start opposite to the expected results, so a call that leaves them unwritten
    // fails the test.
    bool rgbOrder = false;
    bool bottomUp = true;
    renderer.GetPixelLayout(rgbOrder, bottomUp);
    EXPECT_TRUE(rgbOrder);
    EXPECT_FALSE(bottomUp);
    EXPECT_EQ(g_graphics, &renderer);
    EXPECT_EQ(renderer.GetPictureBuffer()->size, 1024u);
    EXPECT_EQ(renderer.GetLightMapBuffer()->size, 16777216u);
    // Different values for the two filters show up a swap of the arguments.
    renderer.SetTextureFilters(true, false);
    EXPECT_TRUE(renderer.IsMinificationNearest());
    EXPECT_FALSE(renderer.IsMagnificationNearest());
}

} // namespace

/*
 * Packs sprite pictures into shared texture pages and keeps account of which texels of each page
 * are taken. SplitIntoTiles cuts a picture into pieces of at most 256 x 256 and asks AllocateTile
 * for a place for each piece; that place is a region of a page already in g_texturePages or the
 * corner of one from MakePage. A page's space is a tree of rectangles, each split by its tile into
 * four areas: tile, right, lower and corner. FindBestFit leaves its result in members that
 * CommitBestFit uses up, so no other search may run between the two. ReleaseTile undoes an
 * allocation and prunes the tree. The constructor also reserves the decoding buffers and starts
 * the picture workers.
 */
#include "graphics/GraphicsInterface.h"

#include <algorithm>
#include <climits>
#include <new>
#include <wx/log.h>

TGraphicsInterface* g_graphics = nullptr;

namespace {

// Both the side of a shared page and the step at which pictures are cut: a width of 600 gives
// columns of 256, 256 and 88 texels.
constexpr int32_t kPageSide = 256;
constexpr int32_t kDefaultPictureBufferKB = 40000;
constexpr int32_t kDefaultWorkerBufferKB = 16384;
// The light map of a scene decodes into a buffer of its own of this fixed size.
constexpr uint64_t kLightMapBytes = 16777216;
constexpr int32_t kWhite = 0x00FFFFFF;
// The game gives the sizes below; larger values only come from damaged or hostile games. More
// preloader threads than this would only wait for the main thread's uploads.
constexpr int32_t kMaxPreloadWorkers = 64;
// A buffer holds one picture, and no picture may claim more pixel memory than this.
constexpr int32_t kMaxBufferKB = static_cast<int32_t>(TPictureMEM::kMaximumPixelBytes / 1024);
// Preallocated pages hold at most as many texels as the largest picture has bytes: 4096 pages of
// 256 x 256 RGBA texels.
constexpr int32_t kMaxPreallocatedPages =
    static_cast<int32_t>(TPictureMEM::kMaximumPixelBytes / (uint64_t{kPageSide} * kPageSide * 4));

// Allocates an uninitialised block for a picture buffer; on failure the buffer stays empty and
// the failure is logged.
void AllocateBuffer(std::unique_ptr<uint8_t[]>& block, TPictureBuffer& buffer, uint64_t bytes,
                    const char* purpose)
{
    // The nothrow form gives null instead of an exception, so a failed reservation does not stop
    // the construction.
    block.reset(new (std::nothrow) uint8_t[bytes]);
    if (!block) {
        wxLogError("Could not reserve memory (%llu KB) for the %s.",
                   static_cast<unsigned long long>(bytes / 1024), purpose);
        // The block that the buffer may have described is gone after the reset, so pointer and
        // size are cleared together.
        buffer = {};
        return;
    }
    // The buffer only points into the block; the unique pointer keeps the ownership and must live
    // as long as the buffer is used.
    buffer.data = block.get();
    buffer.size = bytes;
}

// Whether a picture of this size fits the 32-bit total bytes of a sprite texture.
bool IsTextureSizeValid(int32_t width, int32_t height, int32_t bytesPerTexel)
{
    // A side of zero passes this test: SplitIntoTiles then succeeds with no tiles, while
    // CreateEmptyTextureSet refuses zero sides itself.
    if (width < 0 || height < 0 || bytesPerTexel < 0) {
        return false;
    }
    // Calculated in 64 bits because 30000 x 20000 texels of 4 bytes are 2,400,000,000 bytes, which
    // is above INT32_MAX and would overflow a 32-bit product.
    const int64_t bytes = int64_t{width} * height * bytesPerTexel;
    return bytes <= INT32_MAX;
}

} // namespace

// Zero or negative numbers select the defaults (one worker), and numbers above the limits are cut
// with a warning. A buffer that cannot be reserved is logged and left empty, and the construction
// goes on.
TGraphicsInterface::TGraphicsInterface(int32_t pictureBufferKB, int32_t workers,
                                       int32_t workerBufferKB, bool fullscreen)
    : m_spriteCache(*this), m_fullscreen(fullscreen)
{
    if (pictureBufferKB <= 0) {
        pictureBufferKB = kDefaultPictureBufferKB;
    }
    if (workers <= 0) {
        workers = 1;
    }
    if (workerBufferKB <= 0) {
        workerBufferKB = kDefaultWorkerBufferKB;
    }
    if (pictureBufferKB > kMaxBufferKB) {
        wxLogWarning("The game asks for a picture buffer of %d KB; %d KB, enough for the largest "
                     "picture, are reserved.",
                     pictureBufferKB, kMaxBufferKB);
        pictureBufferKB = kMaxBufferKB;
    }
    if (workers > kMaxPreloadWorkers) {
        wxLogWarning("The game asks for %d picture preloader threads; %d are started.", workers,
                     kMaxPreloadWorkers);
        workers = kMaxPreloadWorkers;
    }
    if (workerBufferKB > kMaxBufferKB) {
        wxLogWarning("The game asks for a buffer of %d KB per picture preloader thread; %d KB, "
                     "enough for the largest picture, are reserved.",
                     workerBufferKB, kMaxBufferKB);
        workerBufferKB = kMaxBufferKB;
    }
    // The factor is widened first because KB times 1024 exceeds 32 signed bits from 2,097,152 KB
    // on.
    AllocateBuffer(m_pictureBufferPixels, m_pictureBuffer, uint64_t{1024} * pictureBufferKB,
                   "picture buffer");
    AllocateBuffer(m_lightMapPixels, m_lightMapBuffer, kLightMapBytes, "light-map buffer");
    m_workers = workers;
    m_workerBufferBytes = int64_t{1024} * workerBufferKB;
    m_pictureLoadQueue.StartWorkers(m_workers, m_workerBufferBytes);
}

TGraphicsInterface::~TGraphicsInterface()
{
    // The page list is a global, so its pages would outlive this object if they were not destroyed
    // here.
    g_texturePages.clear();
    // The workers never touch texture pages; pictures still queued belong to the game code,
    // which is gone by now.
    m_pictureLoadQueue.Shutdown();
}

bool TGraphicsInterface::IsCloseRequested()
{
    return false;
}

// Records whose texture was deleted count too: this is the upper bound for a tile's page index,
// not the number of pages in use.
int32_t TGraphicsInterface::GetTexturePageCount() const
{
    return static_cast<int32_t>(g_texturePages.size());
}

// Works row by row and is all or nothing: on failure the texture has no tiles and zero bytes.
// Tiles the texture already holds are dropped without giving their areas back, so release them
// before calling.
bool TGraphicsInterface::SplitIntoTiles(int32_t width, int32_t height, int32_t bytesPerTexel,
                                        TSpriteTexture& texture, bool noPadding)
{
    std::vector<TSpriteTile>& tiles = texture.GetTiles();
    tiles.clear();
    texture.SetTotalBytes(0);
    if (!IsTextureSizeValid(width, height, bytesPerTexel)) {
        wxLogError("A texture of %dx%d texels with %d bytes per texel cannot be made.", width,
                   height, bytesPerTexel);
        return false;
    }
    for (int32_t y = 0; y < height; y += kPageSide) {
        for (int32_t x = 0; x < width; x += kPageSide) {
            int32_t tw = std::min(kPageSide, width - x);
            int32_t th = std::min(kPageSide, height - y);
            uint8_t borders = 0;
            // A region never exceeds the page side: a 255-texel cut gets its left border only.
            if (!noPadding) {
                // The border comes on top of the picture's texels: a piece of 88 becomes 90 and
                // one of 254 becomes 256, both with two borders, while a full piece of 256 has no
                // room and gets none.
                if (tw <= kPageSide - 2) {
                    tw += 2;
                    borders |= kBorderLeft | kBorderRight;
                } else if (tw == kPageSide - 1) {
                    tw = kPageSide;
                    borders |= kBorderLeft;
                }
                if (th <= kPageSide - 2) {
                    th += 2;
                    borders |= kBorderTop | kBorderBottom;
                } else if (th == kPageSide - 1) {
                    th = kPageSide;
                    borders |= kBorderTop;
                }
            }
            TSpriteTile tile = AllocateTile(tw, th, bytesPerTexel, noPadding);
            if (tile.pageIndex < 0) {
                // The earlier pieces already hold page areas. Once the list is cleared nothing
                // could give those back, so they are released first.
                for (const TSpriteTile& placed : tiles) {
                    ReleaseTile(placed);
                }
                tiles.clear();
                texture.SetTotalBytes(0);
                return false;
            }
            // The source is in picture coordinates without the border, its right and bottom edges
            // exclusive. The last column of a 600 wide picture has source 512 to 600, 88 texels,
            // but a page area 90 wide.
            tile.source = {x, y, std::min(width, x + kPageSide), std::min(height, y + kPageSide)};
            tile.borders = borders;
            tiles.push_back(tile);
        }
    }
    // Counts the picture's own texels, not the borders or the unused rest of the pages.
    texture.SetTotalBytes(width * height * bytesPerTexel);
    return true;
}

// A padded tile searches the existing pages first. An unpadded one skips the search and gets a
// page of exactly its own size, which is why it may be larger than 256. Failure returns the tile
// as constructed, which SplitIntoTiles recognises by its negative page index.
TSpriteTile TGraphicsInterface::AllocateTile(int32_t w, int32_t h, int32_t bytesPerTexel,
                                             bool noPadding)
{
    TSpriteTile tile;
    if (w <= 0 || h <= 0 || (!noPadding && (w > kPageSide || h > kPageSide))) {
        wxLogError("A tile of %dx%d texels does not fit a texture page.", w, h);
        return tile;
    }
    int32_t pageIndex = -1;
    int32_t x = 0;
    int32_t y = 0;
    if (!noPadding) {
        // Pages first-fit in list order, the region within a page best-fit.
        for (size_t index = 0; index < g_texturePages.size(); ++index) {
            TTexturePage& page = *g_texturePages[index];
            // A page has one texel size for all its tiles, so a tile of another size cannot share
            // it.
            if (!page.IsUsed() || page.bytesPerTexel != bytesPerTexel) {
                continue;
            }
            // Every region the search can find is free texels, so a page with fewer free texels
            // than the tile needs has none: skipping it changes no placement.
            const int64_t freeTexels =
                int64_t{page.root.width} * page.root.height - int64_t{page.usedArea};
            if (freeTexels < int64_t{w} * h) {
                continue;
            }
            if (FindBestFit(page, w, h)) {
                const TPageRect region = CommitBestFit(w, h);
                // Adds the tile's own area, not that of the claimed region, which may be larger.
                // ReleaseTile subtracts the same product, so the two must stay alike.
                page.usedArea += w * h;
                x = region.x0;
                y = region.y0;
                pageIndex = static_cast<int32_t>(index);
                break;
            }
        }
    }
    // Reached by every unpadded tile and by a padded one that found no room. x and y are still 0
    // here, which is where the first tile of a new page lies.
    if (pageIndex < 0) {
        if (m_preallocated) {
            wxLogWarning("Preallocated textures are used but no free texture was found. You "
                         "should increase the preallocated textures.");
        }
        const int32_t pageWidth = noPadding ? w : kPageSide;
        const int32_t pageHeight = noPadding ? h : kPageSide;
        if (MakePage(pageWidth, pageHeight, w, h, bytesPerTexel, pageIndex) == nullptr) {
            return tile;
        }
    }
    tile.page = {x, y, x + w, y + h};
    tile.pageX = static_cast<float>(x);
    tile.pageY = static_cast<float>(y);
    tile.pageIndex = pageIndex;
    return tile;
}

// Width and height are the page's size, w and h those of its first tile. The first unused record
// is taken again before the list grows; records are not erased, because tiles refer to pages by
// their index.
TTexturePage* TGraphicsInterface::MakePage(int32_t width, int32_t height, int32_t w, int32_t h,
                                           int32_t bytesPerTexel, int32_t& pageIndex)
{
    pageIndex = -1;
    size_t index = 0;
    while (index < g_texturePages.size() && g_texturePages[index]->IsUsed()) {
        ++index;
    }
    if (index == g_texturePages.size()) {
        g_texturePages.push_back(std::make_unique<TTexturePage>());
    }
    TTexturePage& page = *g_texturePages[index];
    // A reused record gets a fresh tree; Reset deletes whatever nodes the old one still had.
    page.root.Reset({0, 0, width, height}, w, h);
    // The missing parent is what ends the upward walk in ReleaseArea.
    page.root.parent = nullptr;
    page.usedArea = 0;
    // On failure the record stays in the list without a texture and with no used area, and the
    // page index stays -1.
    if (!CreatePageTexture(width, height, bytesPerTexel, page)) {
        page.texture.reset();
        return nullptr;
    }
    page.width = static_cast<float>(width);
    page.height = static_cast<float>(height);
    page.bytesPerTexel = bytesPerTexel;
    page.usedArea = w * h;
    pageIndex = static_cast<int32_t>(index);
    return &page;
}

bool TGraphicsInterface::FindBestFit(TTexturePage& page, int32_t w, int32_t h)
{
    // A region's score is the tile's area divided by the region's, so the smallest fitting region
    // wins. For a 64 x 64 tile, a region of 64 x 256 scores 4096 / 16384 = 0.25 and one of 128 x
    // 64 scores 0.5.
    m_bestNeed = static_cast<float>(w) * static_cast<float>(h);
    m_bestScore = 0.0f;
    m_bestNode = nullptr;
    m_bestPlacement = 0;
    SearchBestFit(page.root, w, h);
    return m_bestNode != nullptr;
}

// Children come first: they subdivide regions this node has already given away, and at equal score
// their leftovers win over the node's own areas. A child smaller than the tile in either direction
// is skipped with its whole subtree.
void TGraphicsInterface::SearchBestFit(TFreeRect& node, int32_t w, int32_t h)
{
    for (std::unique_ptr<TFreeRect>& child : node.children) {
        if (child && child->width >= w && child->height >= h) {
            SearchBestFit(*child, w, h);
        }
    }

    // A set bit means the area is taken. The right, lower and corner areas also need some extent,
    // since a tile reaching the node's edge leaves nothing beside or below it.
    const bool tileFree = (node.regions & kRegionTile) == 0;
    const bool rightFree = (node.regions & kRegionRight) == 0 && node.splitX < node.x1;
    const bool lowerFree = (node.regions & kRegionLower) == 0 && node.splitY < node.y1;
    const bool cornerFree =
        (node.regions & kRegionCorner) == 0 && node.splitX < node.x1 && node.splitY < node.y1;
    // The free flags stay unchanged for the combined tests, so one area can take part in two
    // combinations. The eligible flags only decide which single areas are still tried afterwards.
    bool tileEligible = tileFree;
    bool rightEligible = rightFree;
    bool lowerEligible = lowerFree;
    bool cornerEligible = cornerFree;

    // Among equal scores the first region met wins.
    const auto consider = [&](uint8_t placement, int32_t regionWidth, int32_t regionHeight) {
        const float area = static_cast<float>(regionWidth) * static_cast<float>(regionHeight);
        // An empty region would make the score divide by zero.
        if (area <= 0.0f) {
            return;
        }
        const float score = m_bestNeed / area;
        if (score > m_bestScore) {
            m_bestScore = score;
            m_bestNode = &node;
            m_bestPlacement = placement;
        }
    };

    // A combined region that passes its size test takes its two areas out of the single-area
    // step, whether or not it became the best.
    if (tileFree && lowerFree && node.usedW >= w) {
        consider(kRegionLeftColumn, node.usedW, node.height);
        tileEligible = lowerEligible = false;
    }
    if (tileFree && rightFree && node.usedH >= h) {
        consider(kRegionTopBand, node.width, node.usedH);
        tileEligible = rightEligible = false;
    }
    // Example: a 256 x 256 page whose first tile is 100 x 60 gets a tile of 120 x 80. The right
    // column is 156 x 256 and scores 9600 / 39936, about 0.24; the bottom band below is 256 x 196
    // and scores about 0.19. The column wins, and no single area is tried.
    if (rightFree && cornerFree && node.rightW >= w) {
        consider(kRegionRightColumn, node.rightW, node.height);
        rightEligible = cornerEligible = false;
    }
    if (lowerFree && cornerFree && node.bottomH >= h) {
        consider(kRegionBottomBand, node.width, node.bottomH);
        lowerEligible = cornerEligible = false;
    }

    // A single area must hold the tile in both directions. The order of these four tests decides
    // ties, as an equal score does not replace the earlier one.
    if (tileEligible && node.usedW >= w && node.usedH >= h) {
        consider(kRegionTile, node.usedW, node.usedH);
    }
    if (rightEligible && node.rightW >= w && node.usedH >= h) {
        consider(kRegionRight, node.rightW, node.usedH);
    }
    if (cornerEligible && node.rightW >= w && node.bottomH >= h) {
        consider(kRegionCorner, node.rightW, node.bottomH);
    }
    if (lowerEligible && node.usedW >= w && node.bottomH >= h) {
        consider(kRegionLower, node.usedW, node.bottomH);
    }
}

// Claims the region the last FindBestFit chose and returns it whole; the tile goes into its
// top-left corner. Without a search result the rectangle is empty and nothing is claimed.
TPageRect TGraphicsInterface::CommitBestFit(int32_t w, int32_t h)
{
    if (m_bestNode == nullptr) {
        return {};
    }
    TFreeRect& node = *m_bestNode;
    node.regions |= m_bestPlacement;
    const TPageRect region = node.GetRegion(m_bestPlacement);
    // A region larger than the tile becomes a child node, so that its rest can be found by later
    // searches. An exact fit needs no child; its area bits in this node are the whole record.
    if (region.Width() > w || region.Height() > h) {
        // A node holds at most one claimed region per area, so a slot is always free.
        for (std::unique_ptr<TFreeRect>& child : node.children) {
            if (!child) {
                child = std::make_unique<TFreeRect>();
                child->Reset(region, w, h);
                child->parent = &node;
                break;
            }
        }
    }
    // Forgetting the result keeps a second commit from claiming the same region again, and leaves
    // no pointer to a node that ReleaseArea may delete.
    m_bestNode = nullptr;
    m_bestPlacement = 0;
    return region;
}

// First walks down to the deepest node containing the area, then frees it there and walks up,
// removing each node that became empty. The rectangle must be the one the allocation gave, as the
// freed areas are found by comparing it with the split lines.
void TGraphicsInterface::ReleaseArea(TFreeRect& root, const TPageRect& rect)
{
    // Child rectangles never overlap, so the first one that contains the area is its holder.
    TFreeRect* node = &root;
    for (bool descended = true; descended;) {
        descended = false;
        for (std::unique_ptr<TFreeRect>& child : node->children) {
            if (child && child->GetRect().Contains(rect)) {
                node = child.get();
                descended = true;
                break;
            }
        }
    }
    // Can only fail at the root, because the walk enters just those children that contain the
    // area.
    if (!node->GetRect().Contains(rect)) {
        wxLogError("A texture area (%d, %d, %d, %d) lies outside its page.", rect.x0, rect.y0,
                   rect.x1, rect.y1);
        return;
    }

    TPageRect area = rect;
    for (;;) {
        // Each test asks whether the area reaches into one of the four parts. In the 256 x 256
        // example, releasing (100, 0, 220, 80) empties the child; its rectangle (100, 0, 256, 256)
        // then meets the root's split at (100, 60) and frees the right and corner areas, while the
        // first tile stays taken.
        if (area.x0 < node->splitX && area.y0 < node->splitY) {
            node->regions &= ~kRegionTile;
        }
        if (node->splitX < area.x1 && area.y0 < node->splitY) {
            node->regions &= ~kRegionRight;
        }
        if (node->splitX < area.x1 && node->splitY < area.y1) {
            node->regions &= ~kRegionCorner;
        }
        if (area.x0 < node->splitX && node->splitY < area.y1) {
            node->regions &= ~kRegionLower;
        }
        TFreeRect* parent = node->parent;
        // A node that still holds something must stay, and so must its claim in the parent.
        if (parent == nullptr || node->regions != 0) {
            return;
        }
        // The node is empty: it leaves its parent, whose areas it covered become free.
        area = node->GetRect();
        // The reset destroys the node, so its rectangle has been copied before and the node
        // pointer must not be followed again until it is set to the parent.
        for (std::unique_ptr<TFreeRect>& child : parent->children) {
            if (child.get() == node) {
                child.reset();
                break;
            }
        }
        node = parent;
    }
}

// A tile without a page, or on a page without a texture, is ignored. The tile itself is not
// changed, so release it just once: a second call would subtract its area again if the page is
// still in use.
void TGraphicsInterface::ReleaseTile(const TSpriteTile& tile)
{
    if (tile.pageIndex < 0 || tile.pageIndex >= GetTexturePageCount()) {
        return;
    }
    TTexturePage& page = *g_texturePages[tile.pageIndex];
    if (!page.IsUsed()) {
        return;
    }
    ReleaseArea(page.root, tile.page);
    page.usedArea -= tile.page.Width() * tile.page.Height();
    // An emptied page loses its texture, but its record keeps its place so that the indexes in
    // other tiles stay right. After preallocation emptied pages keep their textures for later
    // tiles.
    if (page.root.regions == 0 && !m_preallocated) {
        DeletePageTexture(page);
        page.texture.reset();
    }
}

// Makes a single tile without border on a page of its own, of exactly the given size and not cut
// at 256. The tile fills the page, so no other tile can join it while it is held.
bool TGraphicsInterface::CreateEmptyTextureSet(int32_t width, int32_t height, int32_t bytesPerTexel,
                                               TSpriteTexture* texture)
{
    if (texture == nullptr) {
        return false;
    }
    texture->GetTiles().clear();
    texture->SetTotalBytes(0);
    if (width <= 0 || height <= 0 || !IsTextureSizeValid(width, height, bytesPerTexel)) {
        wxLogError("A texture of %dx%d texels with %d bytes per texel cannot be made.", width,
                   height, bytesPerTexel);
        return false;
    }
    TSpriteTile tile;
    // MakePage writes the page index straight into the tile.
    if (MakePage(width, height, width, height, bytesPerTexel, tile.pageIndex) == nullptr) {
        return false;
    }
    tile.source = {0, 0, width, height};
    tile.page = {0, 0, width, height};
    texture->GetTiles().push_back(tile);
    texture->SetTotalBytes(width * height * bytesPerTexel);
    return true;
}

// Takes over the texture: its areas are given back first, while the tile list still exists, and
// the caller's pointer is dead afterwards.
void TGraphicsInterface::FreeTextureSet(TSpriteTexture* texture)
{
    if (texture == nullptr) {
        return;
    }
    for (const TSpriteTile& tile : texture->GetTiles()) {
        ReleaseTile(tile);
    }
    delete texture;
}

// Unlike FreeTextureSet this does not call ReleaseTile for the tiles; it deletes the object and
// sets the caller's pointer to null. The answer is true for null as well.
bool TGraphicsInterface::DiscardTextureSet(TSpriteTexture** texture)
{
    if (texture != nullptr) {
        delete *texture;
        *texture = nullptr;
    }
    return true;
}

// Adds empty pages to the list, each of 256 x 256 x 4 bytes, that is 256 KB, so 100 pages take
// 25,600 KB. Having 4 bytes per texel, they only serve tiles of that texel size.
void TGraphicsInterface::PreallocateTexturePages(int32_t count)
{
    if (count <= 0) {
        return;
    }
    if (count > kMaxPreallocatedPages) {
        wxLogWarning("The game asks for %d preallocated texture pages; %d are made.", count,
                     kMaxPreallocatedPages);
        count = kMaxPreallocatedPages;
    }
    // Nothing here resets this flag: from now on ReleaseTile keeps emptied pages, including those
    // MakePage adds later.
    m_preallocated = true;
    for (int32_t i = 0; i < count; ++i) {
        auto page = std::make_unique<TTexturePage>();
        page->width = static_cast<float>(kPageSide);
        page->height = static_cast<float>(kPageSide);
        page->bytesPerTexel = 4;
        // A 0 x 0 tile: the whole page is the corner area and free.
        page->root.Reset({0, 0, kPageSide, kPageSide}, 0, 0);
        // The reference is taken before the move empties the local pointer; the page object itself
        // stays where it is.
        TTexturePage& added = *page;
        g_texturePages.push_back(std::move(page));
        CreatePageTexture(kPageSide, kPageSide, 4, added);
    }
}

// Appends its lines to the list without clearing it. The average weighs pages by their bytes: two
// pages of 256 KB, one full and one half full, give 75 %.
void TGraphicsInterface::GetTextureStatistics(TStringList& lines) const
{
    long usedPages = 0;
    long unusedPages = 0;
    int64_t neededBytes = 0;
    int64_t usedBytes = 0;
    for (const std::unique_ptr<TTexturePage>& page : g_texturePages) {
        if (!page->IsUsed()) {
            ++unusedPages;
            continue;
        }
        ++usedPages;
        const int64_t pageBytes = static_cast<int64_t>(page->height) *
                                  static_cast<int64_t>(page->width) * page->bytesPerTexel;
        const float fill = static_cast<float>(page->usedArea) / (page->height * page->width);
        neededBytes += pageBytes;
        usedBytes += static_cast<int64_t>(fill * static_cast<float>(pageBytes));
    }
    // Without pages the ratio is 0 rather than 0 / 0.
    const long averageFill = neededBytes > 0
                                 ? static_cast<long>(static_cast<double>(usedBytes) /
                                                     static_cast<double>(neededBytes) * 100.0)
                                 : 0;
    lines.push_back(wxString::Format("Total Number Of Used Textures: %ld (Unused: %ld)", usedPages,
                                     unusedPages));
    lines.push_back(wxString::Format("Total Needed Texture Size: %ld KB",
                                     static_cast<long>(neededBytes / 1024)));
    lines.push_back(
        wxString::Format("Total Used Texture Size: %ld KB", static_cast<long>(usedBytes / 1024)));
    lines.push_back(wxString::Format("Average Fill Ratio: %ld %%", averageFill));
    // The empty line separates these figures from whatever is appended next.
    lines.push_back(wxString());
}

// Draws one page with its frame and describes its use. Position and text change only on success,
// and the position moves down by the page's height, so repeated calls stack the pages.
bool TGraphicsInterface::DrawTexturePage(int32_t index, TPoint& position, int32_t colour,
                                         float alpha, wxString& text)
{
    if (index < 0 || index >= GetTexturePageCount() || !g_texturePages[index]->IsUsed()) {
        return false;
    }
    const TTexturePage& page = *g_texturePages[index];
    const int32_t pageWidth = static_cast<int32_t>(page.width);
    const int32_t pageHeight = static_cast<int32_t>(page.height);
    // One texel larger on each side and drawn before the page, so that it forms a frame around it.
    FillRect({position.x - 1, position.y - 1, pageWidth + 2, pageHeight + 2}, colour, alpha);

    // A temporary texture whose one tile covers the page. It claims no area, so it must not go
    // through FreeTextureSet, which would release the whole page.
    TSpriteTexture whole(pageWidth, pageHeight);
    TSpriteTile tile;
    tile.source = {0, 0, pageWidth, pageHeight};
    tile.page = tile.source;
    tile.pageIndex = index;
    whole.GetTiles().push_back(tile);
    DrawTextureSet(&whole, {0, 0, pageWidth, pageHeight},
                   {position.x, position.y, pageWidth, pageHeight}, 1.0f, kWhite);
    position.y += pageHeight;

    const float fill = static_cast<float>(page.usedArea) / (page.height * page.width);
    const long pageKB =
        static_cast<long>(int64_t{pageHeight} * pageWidth * page.bytesPerTexel / 1024);
    // A 256 x 256 page of 4 bytes per texel with 16384 used texels gives a ratio of 25 % and a
    // memory size of 64/256 KB.
    text = wxString::Format("Ratio: %ld%%, Memory Size: %ld/%ld KB, Byte/Texel: %ld",
                            static_cast<long>(fill * 100.0f),
                            static_cast<long>(static_cast<float>(pageKB) * fill), pageKB,
                            static_cast<long>(page.bytesPerTexel));
    return true;
}

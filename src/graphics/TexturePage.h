// Texture pages: the shared textures that sprite tiles are packed into, each with a tree of free
// rectangles that the atlas searches for room. g_texturePages is the one list of pages; a tile
// names its page by index, so a page record is never removed while the renderer lives (an unused
// record is reused instead). Owned by the list; main thread only, like the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A rectangle of texels, x1 and y1 exclusive.
struct TPageRect
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

    int32_t Width() const { return x1 - x0; }
    int32_t Height() const { return y1 - y0; }
    bool Contains(const TPageRect& other) const
    {
        return other.x0 >= x0 && other.y0 >= y0 && other.x1 <= x1 && other.y1 <= y1;
    }
    bool operator==(const TPageRect&) const = default;
};

// The areas of a free rectangle, as region bits, and the placement cases that combine two.
enum TRegionBits : uint8_t
{
    kRegionTile = 1,
    kRegionRight = 2,
    kRegionLower = 4,
    kRegionCorner = 8,
    kRegionTopBand = kRegionTile | kRegionRight,       // 3
    kRegionLeftColumn = kRegionTile | kRegionLower,    // 5
    kRegionRightColumn = kRegionRight | kRegionCorner, // 10
    kRegionBottomBand = kRegionLower | kRegionCorner   // 12
};

// One node of a page's free-space tree: a rectangle with a tile of usedW x usedH at its top-left,
// which splits it into the tile area, the right area, the lower area and the corner area. A
// region bit is set while its area is occupied. Children are the regions claimed inside this
// rectangle that were larger than the tile put into them.
struct TFreeRect
{
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t usedW = 0;
    int32_t rightW = 0;
    int32_t usedH = 0;
    int32_t bottomH = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t splitX = 0;
    int32_t splitY = 0;
    std::unique_ptr<TFreeRect> children[4];
    TFreeRect* parent = nullptr;
    uint8_t regions = 0;

    // Makes this node the rectangle with a w x h tile at its top-left: tile bit set, no children.
    void Reset(const TPageRect& rect, int32_t w, int32_t h);
    bool HasChildren() const;
    TPageRect GetRect() const { return {x0, y0, x1, y1}; }
    // The rectangle of a placement case (an area bit or a combined region).
    TPageRect GetRegion(uint8_t placement) const;
};

// The implementation's texture of a page (the OpenGL renderer derives its texture record from
// it). Deleting it frees only memory: the GL texture goes through DeletePageTexture.
class TPageTexture
{
public:
    virtual ~TPageTexture() = default;
};

struct TTexturePage
{
    // Null while the page is unused.
    std::unique_ptr<TPageTexture> texture;
    float width = 0.0f;
    float height = 0.0f;
    // The sum of width x height of the tiles placed on the page.
    int32_t usedArea = 0;
    // 3 (RGB) or 4 (RGBA); tiles only go onto pages of their own bytes per texel.
    int32_t bytesPerTexel = 0;
    TFreeRect root;

    bool IsUsed() const { return texture != nullptr; }
};

// Every texture page of the renderer, unused records included. Emptied by the renderer's
// destructor.
extern std::vector<std::unique_ptr<TTexturePage>> g_texturePages;

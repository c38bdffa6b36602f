/*
 * Holds the page list and the geometry of a free-space node: Reset fixes the split point from
 * which GetRegion derives its rectangles.
 */
#include "graphics/TexturePage.h"

std::vector<std::unique_ptr<TTexturePage>> g_texturePages;

// The tile must fit the rectangle, or rightW or bottomH turns negative. Resetting the children
// destroys their whole subtrees; the parent link stays.
void TFreeRect::Reset(const TPageRect& rect, int32_t w, int32_t h)
{
    x0 = rect.x0;
    y0 = rect.y0;
    x1 = rect.x1;
    y1 = rect.y1;
    width = x1 - x0;
    height = y1 - y0;
    usedW = w;
    rightW = width - w;
    usedH = h;
    bottomH = height - h;
    splitX = x0 + w;
    splitY = y0 + h;
    for (std::unique_ptr<TFreeRect>& child : children) {
        child.reset();
    }
    regions = kRegionTile;
}

bool TFreeRect::HasChildren() const
{
    for (const std::unique_ptr<TFreeRect>& child : children) {
        if (child) {
            return true;
        }
    }
    return false;
}

TPageRect TFreeRect::GetRegion(uint8_t placement) const
{
    // For a 256 x 256 node at the origin with a 100 x 50 tile, the right area is 100,0 to 256,50
    // and the bottom band 0,50 to 256,256.
    switch (placement) {
    case kRegionTile:
        return {x0, y0, splitX, splitY};
    case kRegionRight:
        return {splitX, y0, x1, splitY};
    case kRegionLower:
        return {x0, splitY, splitX, y1};
    case kRegionCorner:
        return {splitX, splitY, x1, y1};
    case kRegionTopBand:
        return {x0, y0, x1, splitY};
    case kRegionLeftColumn:
        return {x0, y0, splitX, y1};
    case kRegionRightColumn:
        return {splitX, y0, x1, y1};
    case kRegionBottomBand:
        return {x0, splitY, x1, y1};
    default:
        return {};
    }
}

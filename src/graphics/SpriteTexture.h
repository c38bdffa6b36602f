// The GPU side of one picture: its tiles on the shared texture pages, its size and total bytes,
// an optional hit mask and a reference count that starts at 1. Whoever drops the last reference
// frees it with the renderer's FreeTextureSet, which gives the tiles' page areas back; deleting
// it directly gives nothing back. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/TexturePage.h"

// Border bits of a tile: the sides on which the tile's region in its page holds a copy of the
// picture's edge texels.
enum TTileBorder : uint8_t
{
    kBorderLeft = 1,
    kBorderRight = 2,
    kBorderTop = 4,
    kBorderBottom = 8
};

struct TSpriteTile
{
    // The part of the picture this tile shows, without border.
    TPageRect source;
    // The top-left corner of the tile's region in its page.
    float pageX = 0.0f;
    float pageY = 0.0f;
    // The texels the tile occupies in its page, border included.
    TPageRect page;
    // Index into g_texturePages; -1 when no page could be found or made.
    int32_t pageIndex = -1;
    uint8_t borders = 0;
};

class TSpriteTexture
{
public:
    TSpriteTexture(int32_t width, int32_t height) : m_width(width), m_height(height) {}
    TSpriteTexture(const TSpriteTexture&) = delete;
    TSpriteTexture& operator=(const TSpriteTexture&) = delete;

    void AddReference() { ++m_references; }
    void ReleaseReference() { --m_references; }
    int32_t GetReferenceCount() const { return m_references; }

    // Width x height x bytes per pixel of the picture; 0 after a failed creation.
    int32_t GetTotalBytes() const { return m_totalBytes; }
    void SetTotalBytes(int32_t bytes) { m_totalBytes = bytes; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // Row by row from the top, left to right within a row.
    std::vector<TSpriteTile>& GetTiles() { return m_tiles; }
    const std::vector<TSpriteTile>& GetTiles() const { return m_tiles; }

    // The hit mask of the picture (one bit per 4 x 4 block, set where transparent) and its bytes
    // per row; the texture owns it. Null when the picture has none.
    void SetHitMask(std::unique_ptr<uint8_t[]> mask, int32_t stride)
    {
        m_hitMask = std::move(mask);
        m_hitMaskStride = stride;
    }
    const uint8_t* GetHitMask() const { return m_hitMask.get(); }
    int32_t GetHitMaskStride() const { return m_hitMaskStride; }

private:
    int32_t m_totalBytes = 0;
    std::vector<TSpriteTile> m_tiles;
    std::unique_ptr<uint8_t[]> m_hitMask;
    int32_t m_hitMaskStride = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_references = 1;
};

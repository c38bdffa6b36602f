// The OpenGL renderer's texture pages: page textures, the staging ring that tiles are composed
// in, the lazy upload of whole pages (plain, DXT5 or driver-compressed) and sprite drawing.
#include <GL/glew.h>
#include <algorithm>
#include <cstring>
#include <squish.h>
#include <wx/log.h>

#include "graphics/ColorReduction.h"
#include "graphics/GraphicsOGL.h"
#include "graphics/GraphicsOGLCommon.h"

namespace {

// Four bytes per texel is the larger of the two supported layouts, so a staging buffer of this
// size also holds a full page of three-byte texels. The multiplication is done in 64 bits.
constexpr int64_t kSlotBytes = int64_t{TGraphicsOGL::kPageSide} * TGraphicsOGL::kPageSide * 4;

// Gives null both for a page without a texture and for one whose texture is of another type, so
// each caller tests the result before using it.
TGLTexture* GetRecord(const TTexturePage& page)
{
    return dynamic_cast<TGLTexture*>(page.texture.get());
}

// Forgets the slot's page when it is the record's: its texels are not wanted any more.
void DetachSlot(TGLTexture& record)
{
    // The link runs both ways, and a slot reused by another page leaves the old record still
    // pointing at it. Only when the slot points back does it belong to this record; otherwise just
    // the record's side is cleared and the other page's pending texels stay as they are.
    if (record.slot != nullptr && record.slot->texture == &record) {
        record.slot->dirty = false;
        record.slot->texture = nullptr;
        record.slot->name = 0;
    }
    record.slot = nullptr;
}

} // namespace

// Makes the GL name and its sampling state only. A failed format check leaves the page untouched,
// and on success the page owns the record. The texture stays bound afterwards.
bool TGraphicsOGL::CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel,
                                     TTexturePage& page)
{
    if (bytesPerTexel != 3 && bytesPerTexel != 4) {
        wxLogError("Unsupported texture format. Bytes per texel: %d", bytesPerTexel);
        return false;
    }
    auto record = std::make_unique<TGLTexture>();
    glGenTextures(1, &record->name);
    glBindTexture(GL_TEXTURE_2D, record->name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    IsMinificationNearest() ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    IsMagnificationNearest() ? GL_NEAREST : GL_LINEAR);
    // Clamping keeps linear filtering at the page's outer edge from blending in texels from the
    // opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    record->width = width;
    record->height = height;
    record->bytesPerTexel = bytesPerTexel;
    // No storage yet: the first upload defines it.
    page.texture = std::move(record);
    return true;
}

// Order matters: the slot is released while the record still exists, because the slot holds a raw
// pointer to it, then the GL name is deleted, then the record is destroyed. Destroying a record
// without this step would leave the slot pointing at freed memory.
void TGraphicsOGL::DeletePageTexture(TTexturePage& page)
{
    TGLTexture* record = GetRecord(page);
    if (record != nullptr) {
        // GL recycles texture names, so the slot must not keep this page's name for a new page.
        DetachSlot(*record);
        glDeleteTextures(1, &record->name);
    }
    page.texture.reset();
}

// Reports the name for the first tile's page only, so a picture split over several pages is
// represented by just one of them. The result is -1 for a null or empty set, an index out of
// range, or a page without a GL record.
int32_t TGraphicsOGL::GetTextureName(const TSpriteTexture* texture)
{
    if (texture == nullptr || texture->GetTiles().empty()) {
        return -1;
    }
    const int32_t index = texture->GetTiles().front().pageIndex;
    if (index < 0 || index >= GetTexturePageCount()) {
        return -1;
    }
    const TGLTexture* record = GetRecord(*g_texturePages[index]);
    return record != nullptr ? static_cast<int32_t>(record->name) : -1;
}

void TGraphicsOGL::BindMipmapped(int32_t textureName)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    IsMinificationNearest() ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
    // GL rebuilds the smaller levels when the base level changes while this flag is set, so it has
    // to be on before the texels are defined. The minification filters chosen above sample those
    // levels.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
}

void TGraphicsOGL::AllocatePageStorage(int32_t width, int32_t height, int32_t textureName)
{
    if (width <= 0 || height <= 0 || width > m_maxTextureSize || height > m_maxTextureSize) {
        wxLogError("A texture of %dx%d texels cannot be made (the largest side is %d).", width,
                   height, m_maxTextureSize);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureName));
    // A null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or copied into the texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    OglLogError("allocating a render target");
}

bool TGraphicsOGL::CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels, int32_t width,
                                    int32_t height, int32_t bytesPerPixel, int32_t stride,
                                    bool noPadding)
{
    // The object is handed out before anything is checked, so the caller's pointer refers to it
    // even when the result is false.
    texture = new TSpriteTexture(width, height);
    if (pixels == nullptr) {
        return CreateEmptyTextureSet(width, height, bytesPerPixel, texture);
    }
    // A row may be longer than its pixels but not shorter: 100 pixels of 3 bytes need a stride of
    // at least 300. The product is taken in 64 bits so that a huge width cannot wrap round and
    // pass.
    if ((bytesPerPixel == 3 || bytesPerPixel == 4) &&
        (stride < 0 || int64_t{stride} < int64_t{width} * bytesPerPixel)) {
        wxLogError("A picture of %dx%d pixels cannot be read with %d bytes per row.", width, height,
                   stride);
        return false;
    }
    if (!SplitIntoTiles(width, height, bytesPerPixel, *texture, noPadding)) {
        return false;
    }
    // Staging mostly just fills memory. A page that gathers several small tiles is sent to GL when
    // it is first drawn or when it loses its slot, not once per tile.
    for (const TSpriteTile& tile : texture->GetTiles()) {
        StageTile(tile, pixels, stride, bytesPerPixel);
    }
    return true;
}

void TGraphicsOGL::FreeTextureSet(TSpriteTexture* texture)
{
    TGraphicsInterface::FreeTextureSet(texture);
}

bool TGraphicsOGL::DiscardTextureSet(TSpriteTexture** texture)
{
    return TGraphicsInterface::DiscardTextureSet(texture);
}

// Returns the slot that holds the record's page, claiming the next one in the ring if it has none.
// Slots are replaced strictly in turn, however recently they were used. The returned buffer always
// holds the page's current texels, so a tile can be written into it without harming its
// neighbours.
TStagingSlot& TGraphicsOGL::TakeSlot(TGLTexture& record)
{
    if (record.slot != nullptr && record.slot->texture == &record) {
        return *record.slot;
    }
    TStagingSlot& slot = m_slots[m_ringPosition];
    m_ringPosition = (m_ringPosition + 1) % kStagingSlotCount;
    // The page leaving the slot keeps its texels in GL.
    if (slot.dirty && slot.texture != nullptr) {
        UploadPage(slot);
    }
    // Read before record.slot is overwritten. A stale pointer here means the page was staged
    // earlier and then evicted; null means that no earlier texels need to be kept.
    const bool hadSlot = record.slot != nullptr;
    slot.texture = &record;
    slot.name = record.name;
    record.slot = &slot;
    if (hadSlot) {
        // Its texels went to GL when it lost its slot: read them back before tiles are added.
        glBindTexture(GL_TEXTURE_2D, record.name);
        glGetTexImage(GL_TEXTURE_2D, 0, record.bytesPerTexel == 3 ? GL_RGB : GL_RGBA,
                      GL_UNSIGNED_BYTE, slot.pixels.get());
        OglLogError("reading a texture page back");
    } else {
        // The buffer still holds the previous page's texels. Clearing it makes the parts of a new
        // page that no tile covers zero.
        std::memset(slot.pixels.get(), 0, static_cast<size_t>(kSlotBytes));
    }
    slot.dirty = true;
    return slot;
}

// Copies one tile of the picture into its page's staging buffer, adds its border texels and marks
// the page for upload. The steps run in a fixed order: interior, colour reduction, side borders,
// then top and bottom borders. A tile without a usable page is skipped silently, while one whose
// sizes disagree is logged and skipped.
void TGraphicsOGL::StageTile(const TSpriteTile& tile, const uint8_t* pixels, int32_t stride,
                             int32_t bytesPerPixel)
{
    if (tile.pageIndex < 0 || tile.pageIndex >= GetTexturePageCount()) {
        return;
    }
    TGLTexture* record = GetRecord(*g_texturePages[tile.pageIndex]);
    if (record == nullptr) {
        return;
    }
    const int32_t b = record->bytesPerTexel;
    const int32_t pageWidth = record->width;
    const int32_t pageHeight = record->height;
    // Each border flag adds one texel on its side. A tile showing 100 picture columns with both
    // left and right borders takes 102 page columns, with the picture in columns 1 to 100.
    const int32_t left = (tile.borders & kBorderLeft) != 0 ? 1 : 0;
    const int32_t right = (tile.borders & kBorderRight) != 0 ? 1 : 0;
    const int32_t top = (tile.borders & kBorderTop) != 0 ? 1 : 0;
    const int32_t bottom = (tile.borders & kBorderBottom) != 0 ? 1 : 0;
    const int32_t w = tile.page.Width();
    const int32_t h = tile.page.Height();
    const int32_t sourceWidth = tile.source.Width();
    const int32_t sourceHeight = tile.source.Height();
    // The atlas made the tile; a mismatch would write outside the staging buffer.
    if (b != bytesPerPixel || int64_t{pageWidth} * pageHeight * b > kSlotBytes ||
        w != sourceWidth + left + right || h != sourceHeight + top + bottom || tile.page.x0 < 0 ||
        tile.page.y0 < 0 || tile.page.x1 > pageWidth || tile.page.y1 > pageHeight ||
        sourceWidth <= 0 || sourceHeight <= 0) {
        wxLogError("A tile of %dx%d texels cannot be staged on a page of %dx%d texels.", w, h,
                   pageWidth, pageHeight);
        return;
    }

    const bool wholePage = w == kPageSide && h == kPageSide;
    TStagingSlot* slot = nullptr;
    if (wholePage) {
        // The tile is the whole page: whatever a ring slot held for it is stale.
        DetachSlot(*record);
        // A whole page goes through its own buffer and is uploaded at once, so a large picture
        // does not push partly filled pages out of the ring.
        slot = &m_wholePage;
        slot->texture = record;
        slot->name = record->name;
    } else {
        slot = &TakeSlot(*record);
    }

    // Rows are packed at the page's own width, the layout the upload expects. For a page 256
    // texels wide with 4 bytes each, a row is 1024 bytes; a tile at x 10, y 2 starts at 2 * 1024 +
    // 40 = 2088, and with top and left borders its interior starts at 2088 + 1024 + 4 = 3116.
    const int64_t rowBytes = int64_t{pageWidth} * b;
    uint8_t* const region =
        slot->pixels.get() + tile.page.y0 * rowBytes + int64_t{tile.page.x0} * b;
    uint8_t* const interior = region + top * rowBytes + int64_t{left} * b;
    const uint8_t* source =
        pixels + int64_t{stride} * tile.source.y0 + int64_t{tile.source.x0} * bytesPerPixel;
    for (int32_t y = 0; y < sourceHeight; ++y) {
        std::memcpy(interior + y * rowBytes, source + int64_t{y} * stride,
                    static_cast<size_t>(sourceWidth) * b);
    }
    // Colours are reduced once, on the picture's own texels as they arrive; texels read back
    // from GL later are already reduced and are never reduced again.
    if (m_colourReduction != 0 && m_compression == TTextureCompression::None) {
        ReduceTileColors(interior, sourceWidth, sourceHeight, b, rowBytes,
                         m_colourReduction == 1 ? 3 : 0);
    }
    // The border repeats the nearest picture texel on each cut edge.
    for (int32_t y = 0; y < sourceHeight; ++y) {
        uint8_t* row = region + (top + y) * rowBytes;
        if (left != 0) {
            std::memcpy(row, row + b, static_cast<size_t>(b));
        }
        if (right != 0) {
            std::memcpy(row + int64_t{w - 1} * b, row + int64_t{w - 2} * b, static_cast<size_t>(b));
        }
    }
    // The copied rows span the full tile width, side borders included, which is what fills the
    // corners. That is why the left and right columns must be finished first.
    const size_t regionRowBytes = static_cast<size_t>(w) * b;
    if (top != 0) {
        std::memcpy(region, region + rowBytes, regionRowBytes);
    }
    if (bottom != 0) {
        std::memcpy(region + (h - 1) * rowBytes, region + (h - 2) * rowBytes, regionRowBytes);
    }
    slot->dirty = true;
    if (wholePage) {
        UploadPage(*slot);
        // The buffer is shared by all whole-page tiles, so it must not keep a pointer to a record
        // that may be deleted later. The record's own slot stays null, as its texels are now in
        // GL.
        slot->texture = nullptr;
        slot->name = 0;
    }
}

// Expects tightly packed rows, as the staging buffers have, and returns a new buffer of four bytes
// per texel with full opacity. The memory starts uninitialised, and the loop writes every byte of
// it.
std::unique_ptr<uint8_t[]> TGraphicsOGL::ExpandRgbToRgba(const uint8_t* rgb, int64_t texels)
{
    auto rgba = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(texels) * 4);
    for (int64_t i = 0; i < texels; ++i) {
        rgba[i * 4] = rgb[i * 3];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

// Takes tightly packed RGBA and returns the blocks, with their byte count in size. DXT5 stores
// each block of 4x4 texels in 16 bytes, so a 256x256 page becomes 64 * 64 * 16 = 65536 bytes
// instead of 262144.
std::unique_ptr<uint8_t[]> TGraphicsOGL::CompressDxt5(const uint8_t* rgba, int32_t width,
                                                      int32_t height, int32_t quality,
                                                      int32_t& size)
{
    static const int kFits[] = {squish::kColourRangeFit, squish::kColourClusterFit,
                                squish::kColourIterativeClusterFit};
    // Quality picks the colour fit from fastest to slowest. Values outside the table are clamped:
    // -1 acts as 0 and 7 as 2.
    const int flags = squish::kDxt5 | kFits[std::clamp(quality, 0, 2)];
    size = squish::GetStorageRequirements(width, height, flags);
    auto blocks = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    squish::CompressImage(rgba, width, height, blocks.get(), flags);
    return blocks;
}

// Sends the slot's whole page to GL in the format chosen by m_compression and leaves that texture
// bound. Each upload defines the storage anew, so the first one and later ones take the same path.
// The slot keeps its page, so more tiles can still be added and uploaded again.
void TGraphicsOGL::UploadPage(TStagingSlot& slot)
{
    TGLTexture* record = slot.texture;
    // Cleared before the checks, so a slot that has no page or an unsupported format is not tried
    // again until something marks it dirty.
    slot.dirty = false;
    if (record == nullptr || (record->bytesPerTexel != 3 && record->bytesPerTexel != 4)) {
        return;
    }
    const int32_t width = record->width;
    const int32_t height = record->height;
    const bool rgb = record->bytesPerTexel == 3;
    const int64_t texels = int64_t{width} * height;
    glBindTexture(GL_TEXTURE_2D, record->name);
    switch (m_compression) {
    case TTextureCompression::None: {
        std::unique_ptr<uint8_t[]> expanded;
        if (rgb) {
            expanded = ExpandRgbToRgba(slot.pixels.get(), texels);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgb ? expanded.get() : slot.pixels.get());
        break;
    }
    case TTextureCompression::Dxt5: {
        std::unique_ptr<uint8_t[]> expanded;
        if (rgb) {
            expanded = ExpandRgbToRgba(slot.pixels.get(), texels);
        }
        int32_t size = 0;
        const std::unique_ptr<uint8_t[]> blocks = CompressDxt5(
            rgb ? expanded.get() : slot.pixels.get(), width, height, m_compressionQuality, size);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, width, height, 0,
                               size, blocks.get());
        break;
    }
    case TTextureCompression::Driver:
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_COMPRESSED_RGB : GL_COMPRESSED_RGBA, width, height,
                     0, rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, slot.pixels.get());
        break;
    }
    ++m_pageUploads;
    OglLogError("uploading a texture page");
}

// Draws the part of the picture inside source, stretched over destination, as one quad per
// overlapping tile. An empty source is rejected first because its size is the divisor of the
// scales.
void TGraphicsOGL::DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                                  const TRect& destination, float alpha, int32_t tint)
{
    if (texture == nullptr || source.width <= 0 || source.height <= 0) {
        return;
    }
    // Texturing is on, so GL modulates the texels by the tint and alpha.
    SetColor(tint, alpha);
    const double scaleX = static_cast<double>(destination.width) / source.width;
    const double scaleY = static_cast<double>(destination.height) / source.height;
    for (const TSpriteTile& tile : texture->GetTiles()) {
        // Clips the tile to the requested part. With a tile covering columns 100 to 200 and a
        // source from 150, 100 wide, columns 150 to 200 remain; drawn into a destination 200 wide
        // at x 0, the scale is 2 and the quad runs from 0 to 100.
        const int32_t ix = std::max(tile.source.x0, source.x);
        const int32_t iy = std::max(tile.source.y0, source.y);
        // Rectangles may come from game data; their far edges are summed in 64 bits.
        const int32_t ixEnd = static_cast<int32_t>(
            std::min<int64_t>(tile.source.x1, int64_t{source.x} + source.width));
        const int32_t iyEnd = static_cast<int32_t>(
            std::min<int64_t>(tile.source.y1, int64_t{source.y} + source.height));
        if (ixEnd <= ix || iyEnd <= iy || tile.pageIndex < 0 ||
            tile.pageIndex >= GetTexturePageCount()) {
            continue;
        }
        const TTexturePage& page = *g_texturePages[tile.pageIndex];
        TGLTexture* record = GetRecord(page);
        if (record == nullptr) {
            continue;
        }
        const double x0 = destination.x + (static_cast<double>(ix) - source.x) * scaleX;
        const double x1 = destination.x + (static_cast<double>(ixEnd) - source.x) * scaleX;
        const double y0 = destination.y + (static_cast<double>(iy) - source.y) * scaleY;
        const double y1 = destination.y + (static_cast<double>(iyEnd) - source.y) * scaleY;
        const int32_t left = (tile.borders & kBorderLeft) != 0 ? 1 : 0;
        const int32_t top = (tile.borders & kBorderTop) != 0 ? 1 : 0;
        // Skips the border texel and the columns clipped off the tile's left side, so the quad
        // starts on the picture's own texels. The borders lie just outside it, where linear
        // filtering can reach them at a cut edge.
        const double s0 = (tile.pageX + left + ix - tile.source.x0) / page.width;
        const double s1 = s0 + (ixEnd - ix) / static_cast<double>(page.width);
        const double t0 = (tile.pageY + top + iy - tile.source.y0) / page.height;
        const double t1 = t0 + (iyEnd - iy) / static_cast<double>(page.height);
        // Pages go to GL at their first draw after a change.
        if (record->slot != nullptr && record->slot->texture == record && record->slot->dirty) {
            UploadPage(*record->slot);
        }
        glBindTexture(GL_TEXTURE_2D, record->name);
        glBegin(GL_QUADS);
        glTexCoord2d(s0, t0);
        glVertex2d(x0, y0);
        glTexCoord2d(s1, t0);
        glVertex2d(x1, y0);
        glTexCoord2d(s1, t1);
        glVertex2d(x1, y1);
        glTexCoord2d(s0, t1);
        glVertex2d(x0, y1);
        glEnd();
    }
}

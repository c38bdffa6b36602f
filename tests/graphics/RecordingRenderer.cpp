/*
 * Page creations and deletions, and freed textures, are logged as bare pointers before anything
 * else happens, so a refused creation is in the log too.
 */
#include "RecordingRenderer.h"

bool TRecordingRenderer::CreateTextureSet(TSpriteTexture*& texture, const uint8_t* pixels,
                                          int32_t width, int32_t height, int32_t bytesPerPixel,
                                          int32_t stride, bool noPadding)
{
    texture = new TSpriteTexture(width, height);
    if (pixels == nullptr) {
        return CreateEmptyTextureSet(width, height, bytesPerPixel, texture);
    }
    // The pixels and the stride are never read here: a non-null pointer only selects this path,
    // which places tiles by size alone.
    return SplitIntoTiles(width, height, bytesPerPixel, *texture, noPadding);
}

void TRecordingRenderer::FreeTextureSet(TSpriteTexture* texture)
{
    freedTextures.push_back(texture);
    TGraphicsInterface::FreeTextureSet(texture);
}

bool TRecordingRenderer::CreatePageTexture(int32_t width, int32_t height, int32_t bytesPerTexel,
                                           TTexturePage& page)
{
    createdPages.push_back({width, height, bytesPerTexel, &page});
    if ((bytesPerTexel != 3 && bytesPerTexel != 4) || pageCreationsLeft == 0) {
        return false;
    }
    // The default of -1 is never counted down, so creation stays unlimited; starting from 2, two
    // pages succeed and the third call returns false.
    if (pageCreationsLeft > 0) {
        --pageCreationsLeft;
    }
    page.texture = std::make_unique<TPageTexture>();
    return true;
}

void TRecordingRenderer::DeletePageTexture(TTexturePage& page)
{
    deletedPages.push_back(&page);
    page.texture.reset();
}

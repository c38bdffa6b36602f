#include "graphics/IrisMask.h"

#include <new>
#include <wx/log.h>

#include "graphics/GraphicsInterface.h"

namespace {

// 127 squared minus 1: the disc is the texels less than 127 texels from the mask's centre.
constexpr int32_t kDiscLimit = 16128;

} // namespace

TIrisMask::~TIrisMask()
{
    if (m_texture != nullptr) {
        m_renderer.FreeTextureSet(m_texture);
    }
}

void TIrisMask::FillPixels(uint8_t* pixels)
{
    uint8_t* texel = pixels;
    for (int32_t y = kSide / 2 - 1; y >= -kSide / 2; --y) {
        for (int32_t x = kSide / 2 - 1; x >= -kSide / 2; --x) {
            texel[0] = 0;
            texel[1] = 0;
            texel[2] = 0;
            texel[3] = x * x + y * y > kDiscLimit ? 255 : 0;
            texel += 4;
        }
    }
}

bool TIrisMask::Create()
{
    if (m_texture != nullptr) {
        return true;
    }
    m_pixels.reset(new (std::nothrow) uint8_t[kBytes]);
    if (m_pixels == nullptr) {
        wxLogError("Could not reserve memory (%d KB) for the iris mask of a scene transition.",
                   kBytes / 1024);
        return false;
    }
    FillPixels(m_pixels.get());
    // Without padding the mask gets a page of its own, so its edge texels are not blended with
    // a neighbour's.
    const bool created =
        m_renderer.CreateTextureSet(m_texture, m_pixels.get(), kSide, kSide, 4, kSide * 4, true);
    if (!created) {
        // The renderer may hand out a texture even when it fails.
        if (m_texture != nullptr) {
            m_renderer.FreeTextureSet(m_texture);
            m_texture = nullptr;
        }
        wxLogError("The iris mask of a scene transition could not be made into a texture; the "
                   "transition is not shown.");
        return false;
    }
    return true;
}

/*
 * Holds the format base's defaults: writing is refused, and the colour key is split into bytes.
 */
#include "graphics/PictureFormat.h"

#include "graphics/PictureMEM.h"

TPictureFormat::~TPictureFormat() = default;

bool TPictureFormat::Write(const wxFileName&, const TPictureMEM&, int32_t, int32_t, int32_t, bool)
{
    return false;
}

// A key of 0x00FF8000 gives red 0, green 128, blue 255.
TPictureFormat::TColorKey::TColorKey(const TPictureMEM& picture)
    : m_active(picture.GetTransparencyMode() == eTransparencyColorKey),
      m_red(static_cast<uint8_t>(picture.GetColorKey())),
      m_green(static_cast<uint8_t>(picture.GetColorKey() >> 8)),
      m_blue(static_cast<uint8_t>(picture.GetColorKey() >> 16))
{}

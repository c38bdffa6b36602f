/*
 * Keeps a picture's path and display attributes, with the rules for copying, comparing and scaling
 * them. Constructors start from Reset, then take over what they were given. Assign leaves out the
 * image rectangle and operator= adds it, so a copy-constructed sprite and an assigned one differ.
 * The scaled sizes join the scale with that rectangle and stay 0 until it has a size.
 */
#include "data/Sprite.h"

namespace {

// (scale x size + 50) / 100 as 32-bit integers compute it, wrapping instead of overflowing,
// so absurd picture sizes give a wrong size rather than undefined behaviour.
int32_t ScaleSize(int16_t scale, int32_t size)
{
    // The 50 rounds to the nearest whole: scale 50 and size 33 give 1700, so 17 instead of 16.
    const uint32_t product =
        static_cast<uint32_t>(static_cast<int32_t>(scale)) * static_cast<uint32_t>(size) + 50u;
    return static_cast<int32_t>(product) / 100;
}

} // namespace

TSprite::TSprite()
{
    Reset();
}

TSprite::TSprite(const TSprite& other) : TSprite()
{
    TSprite::Assign(other);
}

// Being noexcept lets std::vector move sprites when it grows; otherwise it would copy them and
// lose the image sizes.
TSprite::TSprite(TSprite&& other) noexcept : TSprite()
{
    *this = other;
}

TSprite::TSprite(const wxFileName& path) : TSprite()
{
    m_path = path;
}

TSprite& TSprite::operator=(const TSprite& other)
{
    if (this != &other) {
        // The qualified call skips overrides of Assign, so a derived class has to copy its own
        // members.
        TSprite::Assign(other);
        m_imageRect = other.m_imageRect;
    }
    return *this;
}

TSprite::~TSprite() = default;

void TSprite::Assign(const TSprite& other)
{
    m_position = other.m_position;
    m_scale = other.m_scale;
    m_path = other.m_path;
    m_colorKey = other.m_colorKey;
    m_transparencyMode = other.m_transparencyMode;
    m_mirrored = other.m_mirrored;
    m_pause = other.m_pause;
    m_hasAlpha = other.m_hasAlpha;
    m_text = other.m_text;
}

void TSprite::Reset()
{
    m_position = TPoint{0, 0};
    m_scale = 100;
    m_path.Clear();
    m_transparencyMode = eTransparencyUndefined;
    m_colorKey = 0;
    m_mirrored = false;
    m_pause = -1;
    m_hasAlpha = false;
    m_text.clear();
}

bool TSprite::Equals(const TSprite& other) const
{
    if (m_transparencyMode != other.m_transparencyMode) {
        return false;
    }
    if (m_transparencyMode == eTransparencyColorKey && m_colorKey != other.m_colorKey) {
        return false;
    }
    if (m_pause != other.m_pause || m_position != other.m_position ||
        m_mirrored != other.m_mirrored || m_text != other.m_text) {
        return false;
    }
    // The same text names the same file; only differing texts need the comparison of the
    // normalised paths, which asks the system for the working directory.
    return m_path.GetFullPath() == other.m_path.GetFullPath() ||
           m_path.SameAs(other.m_path, wxPATH_NATIVE);
}

void TSprite::SetImageSize(int32_t width, int32_t height)
{
    m_imageRect = TRect{0, 0, width, height};
}

int32_t TSprite::GetScaledWidth() const
{
    return ScaleSize(m_scale, m_imageRect.width);
}

int32_t TSprite::GetScaledHeight() const
{
    return ScaleSize(m_scale, m_imageRect.height);
}

bool TSprite::HasNoPath() const
{
    // An extension that is present but empty, as after a trailing dot, still counts as a path.
    return m_path.GetDirCount() == 0 && m_path.GetName().empty() && !m_path.IsAbsolute() &&
           m_path.GetExt().empty() && !m_path.HasExt();
}

void TSprite::SetPosition(const TPoint& position, int16_t scale)
{
    m_position = position;
    if (scale > 0) {
        m_scale = scale;
    }
}

void TSprite::SetTransparency(int32_t mode, int32_t colorKey)
{
    m_transparencyMode = mode;
    // An earlier key survives a change to another mode, which is why Equals ignores it there.
    if (mode == eTransparencyColorKey) {
        m_colorKey = colorKey;
    }
}

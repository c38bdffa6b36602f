// The sprite value of a record field: a picture file with its display attributes (position,
// scale, transparency, mirroring, frame pause and a free text). The picture classes of the
// graphics layer derive from it and override Assign. A plain value owned by whoever holds it;
// main thread only, like the records.
#pragma once

#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/ValueTypes.h"

enum TTransparencyMode : int32_t
{
    eTransparencyUndefined = -1,
    eTransparencyNone = 0,
    eTransparencyColorKey = 1,
    eTransparencyAlpha = 2
};

class TSprite
{
public:
    // The reset values with a zero image rectangle.
    TSprite();
    // Default construction, then Assign: the copy's image rectangle is zero, so sprites copied
    // into a list start without an image size.
    TSprite(const TSprite& other);
    // Moving keeps every member, the image rectangle included, so sprites relocated inside a
    // growing sprite list keep their image sizes.
    TSprite(TSprite&& other) noexcept;
    explicit TSprite(const wxFileName& path);
    // Copies every member, the image rectangle included.
    TSprite& operator=(const TSprite& other);
    virtual ~TSprite();

    // Copies position, scale, path, colour key, transparency mode, mirrored flag, pause,
    // has-alpha flag and text; not the image rectangle.
    virtual void Assign(const TSprite& other);

    // Position (0, 0), scale 100, no path, transparency undefined, colour key 0, not mirrored,
    // no pause, no alpha, empty text; the image rectangle is kept.
    void Reset();

    // Compares transparency mode, colour key (in colour-key mode only), pause, path, position,
    // mirrored flag and text; scale, image rectangle and has-alpha flag do not count.
    bool Equals(const TSprite& other) const;

    const wxString& GetText() const { return m_text; }
    void SetText(const wxString& text) { m_text = text; }

    // The image rectangle becomes (0, 0, width, height).
    void SetImageSize(int32_t width, int32_t height);
    int32_t GetImageWidth() const { return m_imageRect.width; }
    int32_t GetImageHeight() const { return m_imageRect.height; }
    // (scale x image size + 50) / 100 with the wrap-around of 32-bit arithmetic.
    int32_t GetScaledWidth() const;
    int32_t GetScaledHeight() const;

    // True when the path is in its cleared state (the volume is not looked at).
    bool HasNoPath() const;

    const TPoint& GetPosition() const { return m_position; }
    // Sets the position, and the scale only when it is greater than 0.
    void SetPosition(const TPoint& position, int16_t scale);
    int16_t GetScale() const { return m_scale; }

    // Sets the mode, and the colour key only in colour-key mode.
    void SetTransparency(int32_t mode, int32_t colorKey);
    int32_t GetTransparencyMode() const { return m_transparencyMode; }
    int32_t GetColorKey() const { return m_colorKey; }

    const wxFileName& GetPath() const { return m_path; }
    void SetPath(const wxFileName& path) { m_path = path; }

    bool IsMirrored() const { return m_mirrored; }
    void SetMirrored(bool mirrored) { m_mirrored = mirrored; }

    // Display time of this frame in milliseconds; -1 for none.
    int32_t GetPause() const { return m_pause; }
    void SetPause(int32_t pause) { m_pause = pause; }

    // Whether the picture carries alpha; kept by the picture classes.
    bool HasAlpha() const { return m_hasAlpha; }
    void SetHasAlpha(bool hasAlpha) { m_hasAlpha = hasAlpha; }

private:
    wxString m_text;
    TRect m_imageRect;
    TPoint m_position;
    int32_t m_colorKey = 0;
    int32_t m_transparencyMode = 0;
    wxFileName m_path;
    bool m_hasAlpha = false;
    bool m_mirrored = false;
    int16_t m_scale = 0;
    int32_t m_pause = 0;
};

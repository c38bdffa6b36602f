// The mask of the iris transition: 256 x 256 black texels, opaque around a transparent disc,
// as a sprite texture of the renderer. The mask owns its pixel buffer and its texture and frees
// the texture through the renderer when it is destroyed, so it must not outlive the renderer.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class TGraphicsInterface;
class TSpriteTexture;

class TIrisMask
{
public:
    static constexpr int32_t kSide = 256;
    static constexpr int32_t kBytes = kSide * kSide * 4;

    explicit TIrisMask(TGraphicsInterface& renderer) : m_renderer(renderer) {}
    ~TIrisMask();
    TIrisMask(const TIrisMask&) = delete;
    TIrisMask& operator=(const TIrisMask&) = delete;

    // Builds the texels and makes them a sprite texture; false, with the reason logged, when
    // the buffer cannot be had or the renderer cannot make the texture.
    bool Create();
    // Null until Create succeeded.
    const TSpriteTexture* GetTexture() const { return m_texture; }

    // Writes the mask's RGBA texels, top row first, into kBytes bytes: red, green and blue 0,
    // alpha 255 where x * x + y * y > 16128 and 0 elsewhere, for rows y from 127 down to -128 and
    // columns x from 127 down to -128.
    static void FillPixels(uint8_t* pixels);

private:
    TGraphicsInterface& m_renderer;
    std::unique_ptr<uint8_t[]> m_pixels;
    TSpriteTexture* m_texture = nullptr;
};

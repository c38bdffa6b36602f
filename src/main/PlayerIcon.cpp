#include "main/PlayerIcon.h"

#include <SDL.h>
#include <cmath>
#include <wx/log.h>
#include <wx/string.h>

namespace {

struct TIconColour
{
    float red;
    float green;
    float blue;
};

constexpr TIconColour kNavy = {27.0f, 42.0f, 73.0f};
constexpr TIconColour kGold = {224.0f, 176.0f, 64.0f};
constexpr TIconColour kCream = {244.0f, 235.0f, 208.0f};

// The shapes in icon pixels: the disc and its rim around the centre, the play sign's corners.
constexpr float kCentre = kPlayerIconSide / 2.0f;
constexpr float kOuterRadius = 30.0f;
constexpr float kRimInnerRadius = 26.5f;
constexpr float kPlayLeft = 25.0f;
constexpr float kPlayTop = 19.0f;
constexpr float kPlayBottom = 45.0f;
constexpr float kPlayTip = 46.0f;
// Samples per pixel along each axis.
constexpr int32_t kSamples = 4;

// Which side of the line from (x0, y0) to (x1, y1) the point lies on.
float EdgeSide(float x0, float y0, float x1, float y1, float x, float y)
{
    return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
}

bool InsidePlaySign(float x, float y)
{
    const float tipY = (kPlayTop + kPlayBottom) / 2.0f;
    // The corners in clockwise order on the screen: every inner point is on the same side.
    return EdgeSide(kPlayLeft, kPlayTop, kPlayTip, tipY, x, y) >= 0.0f &&
           EdgeSide(kPlayTip, tipY, kPlayLeft, kPlayBottom, x, y) >= 0.0f &&
           EdgeSide(kPlayLeft, kPlayBottom, kPlayLeft, kPlayTop, x, y) >= 0.0f;
}

// The colour at the point; null outside the disc.
const TIconColour* ColourAt(float x, float y)
{
    const float dx = x - kCentre;
    const float dy = y - kCentre;
    const float squared = dx * dx + dy * dy;
    if (squared > kOuterRadius * kOuterRadius) {
        return nullptr;
    }
    if (squared > kRimInnerRadius * kRimInnerRadius) {
        return &kGold;
    }
    return InsidePlaySign(x, y) ? &kCream : &kNavy;
}

uint32_t Channel(float value)
{
    return static_cast<uint32_t>(std::lround(value)) & 0xFFu;
}

} // namespace

std::vector<uint32_t> PlayerIconPixels()
{
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(kPlayerIconSide) * kPlayerIconSide);
    for (int32_t y = 0; y < kPlayerIconSide; ++y) {
        for (int32_t x = 0; x < kPlayerIconSide; ++x) {
            TIconColour sum = {0.0f, 0.0f, 0.0f};
            int32_t covered = 0;
            for (int32_t sy = 0; sy < kSamples; ++sy) {
                for (int32_t sx = 0; sx < kSamples; ++sx) {
                    const float px = static_cast<float>(x) + (sx + 0.5f) / kSamples;
                    const float py = static_cast<float>(y) + (sy + 0.5f) / kSamples;
                    if (const TIconColour* colour = ColourAt(px, py)) {
                        sum.red += colour->red;
                        sum.green += colour->green;
                        sum.blue += colour->blue;
                        ++covered;
                    }
                }
            }
            if (covered == 0) {
                pixels.push_back(0);
                continue;
            }
            // The colour is the mean of the covered samples; the coverage is the alpha.
            const auto count = static_cast<float>(covered);
            const float alpha = 255.0f * count / (kSamples * kSamples);
            pixels.push_back(Channel(alpha) << 24 | Channel(sum.red / count) << 16 |
                             Channel(sum.green / count) << 8 | Channel(sum.blue / count));
        }
    }
    return pixels;
}

bool SetPlayerWindowIcon(SDL_Window* window)
{
    std::vector<uint32_t> pixels = PlayerIconPixels();
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), kPlayerIconSide, kPlayerIconSide, 32,
        kPlayerIconSide * static_cast<int32_t>(sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) {
        wxLogWarning("The window's icon could not be made, so the window has none: %s",
                     wxString::FromUTF8(SDL_GetError()));
        return false;
    }
    // The window keeps a copy of its own.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
}

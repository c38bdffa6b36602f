// The GL harness of the renderer tests: one hidden SDL window of 640 x 360 with an RGBA, double
// buffered compatibility context for the whole test program (made before the first test, set as
// g_window), renderers built and initialised on it, and the window's pixels read back. The
// program runs on an X server (Xvfb); main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TestImage.h"
#include "graphics/GraphicsOGL.h"

constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 360;

struct TRendererOptions
{
    bool fboWithTexture = true;
    bool nearestScaling = true;
    bool compression = false;
    int32_t compressionQuality = 0;
    int32_t colourReduction = 0;
    // Page textures filter with the nearest texel, so drawn texels can be compared exactly.
    bool nearestFilters = true;
    std::vector<std::string> hiddenExtensions;
};

// A test with a renderer of its own; the renderer is g_graphics while it lives.
class TRendererTest : public testing::Test
{
protected:
    void TearDown() override { DropRenderer(); }

    // Builds and initialises the renderer for the 640 x 360 window; null (and a failed test)
    // when Init fails.
    TGraphicsOGL* MakeRenderer(int32_t renderWidth, int32_t renderHeight,
                               const TRendererOptions& options = {});
    void DropRenderer();

    std::unique_ptr<TGraphicsOGL> m_renderer;
    TRect m_letterbox;
};

// The whole window's back buffer, as the last frame left it.
TImage ReadWindow();
// A test picture: every texel differs from its neighbours in each channel; alpha is opaque.
std::vector<uint8_t> MakePattern(int32_t width, int32_t height, int32_t bytesPerPixel,
                                 uint32_t seed = 0);
// The pattern's colour at (x, y).
TRgb PatternAt(const std::vector<uint8_t>& pattern, int32_t width, int32_t bytesPerPixel, int32_t x,
               int32_t y);
// The texels of a texture, rows as GL stores them (first row first).
std::vector<uint8_t> ReadTexture(uint32_t name, int32_t bytesPerTexel, int32_t& width,
                                 int32_t& height);

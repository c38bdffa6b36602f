// Drawing through the OpenGL renderer, checked by reading the window's pixels back: sprites of
// known texels cut into bordered tiles, the letterbox with and without offscreen targets, and the
// primitives.
#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "GLTestWindow.h"
#include "support/LogCapture.h"

namespace {

// Each test sets up a renderer on the shared 640x360 window, draws a frame between BeginFrame and
// EndFrame, and only then copies the window with ReadWindow. The copy is compared pixel for pixel
// with colours worked out from the source pattern or from the geometry, mostly through
// CountMismatches, so the expected value never comes from the renderer itself. Sprite tests also
// read the texture pages back from GL, since a wrong border texel need not show at 1:1. The last
// test constructs its renderer directly, because there Init has to fail.
constexpr TRgb kBlack = {0, 0, 0};
constexpr TRgb kWhite = {255, 255, 255};
constexpr int32_t kWhiteColour = 0x00FFFFFF;

// std::to_string turns each component into a decimal number, so a failure reads "255,0,0" rather
// than raw characters.
std::string Describe(const TRgb& rgb)
{
    return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
}

// Counts the pixels of the rectangle that differ from the expected colours and reports the first.
template <class TExpected>
int64_t CountMismatches(const TImage& image, const TRect& rect, TExpected expected)
{
    // A rectangle with no width or height returns 0 without looking at a pixel, so callers must
    // pass an area that really covers something.
    int64_t mismatches = 0;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            // The callback receives window coordinates, not offsets into the rectangle; a caller
            // that compares with a picture subtracts the picture's origin itself.
            const TRgb want = expected(x, y);
            const TRgb got = image.At(x, y);
            if (got != want) {
                // Only the first difference is reported in detail. The failure is non-fatal, so
                // counting goes on and the caller's EXPECT_EQ shows how large the damage is.
                if (mismatches == 0) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Describe(got)
                                  << ", expected " << Describe(want);
                }
                ++mismatches;
            }
        }
    }
    return mismatches;
}

struct TSpriteCase
{
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
};

// TRendererTest supplies the window and MakeRenderer, WithParamInterface the sprite size; the test
// body runs once for each size in the Sizes list.
class SpriteTexels : public TRendererTest, public testing::WithParamInterface<TSpriteCase>
{
};

// A sprite drawn at 1:1 with nearest filters shows exactly its texels, tile seams included, and
// every tile's region in its page holds the tile with each border repeating the nearest edge
// texel.
TEST_P(SpriteTexels, ArriveExactlyWithTheirBorders)
{
    const TSpriteCase sprite = GetParam();
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    const std::vector<uint8_t> pattern =
        MakePattern(sprite.width, sprite.height, sprite.bytesPerPixel);
    TSpriteTexture* texture = nullptr;
    ASSERT_TRUE(renderer->CreateTextureSet(texture, pattern.data(), sprite.width, sprite.height,
                                           sprite.bytesPerPixel,
                                           sprite.width * sprite.bytesPerPixel, false));
    // An origin away from the corner leaves 17 rows above and 13 columns to the left of the
    // sprite, which are checked for black further down.
    const TPoint at = {13, 17};
    renderer->BeginFrame();
    // Source and destination have the same size, and white at full opacity leaves texel colours as
    // they are; the exact comparison below depends on both.
    renderer->DrawTextureSet(texture, {0, 0, sprite.width, sprite.height},
                             {at.x, at.y, sprite.width, sprite.height}, 1.0f, kWhiteColour);
    renderer->EndFrame();
    const TImage image = ReadWindow();

    // Limits the comparison to pixels that exist in the window. The largest listed sprite,
    // 600x300, ends at (613, 317), so every listed size is compared in full.
    const int32_t shownWidth = std::min(sprite.width, kWindowWidth - at.x);
    const int32_t shownHeight = std::min(sprite.height, kWindowHeight - at.y);
    EXPECT_EQ(CountMismatches(image, {at.x, at.y, shownWidth, shownHeight},
                              [&](int32_t x, int32_t y) {
                                  return PatternAt(pattern, sprite.width, sprite.bytesPerPixel,
                                                   x - at.x, y - at.y);
                              }),
              0);
    // The strips above and to the left must stay black: a border texel or a tile drawn one pixel
    // too far out would be counted here.
    EXPECT_EQ(
        CountMismatches(image, {0, 0, kWindowWidth, at.y}, [](int32_t, int32_t) { return kBlack; }),
        0);
    EXPECT_EQ(CountMismatches(image, {0, at.y, at.x, shownHeight},
                              [](int32_t, int32_t) { return kBlack; }),
              0);

    // Pages are uploaded lazily, at the latest when first drawn, so reading them back from GL
    // makes sense only after the frame above.
    for (const TSpriteTile& tile : texture->GetTiles()) {
        // The page holds its texture through a base type; the cast gives null for any other kind
        // of record, and the assertion then stops the test before the name is used.
        const auto* record =
            dynamic_cast<const TGLTexture*>(g_texturePages[tile.pageIndex]->texture.get());
        ASSERT_NE(record, nullptr);
        int32_t pageWidth = 0;
        int32_t pageHeight = 0;
        const std::vector<uint8_t> page =
            ReadTexture(record->name, sprite.bytesPerPixel, pageWidth, pageHeight);
        // A tile with a left or top border starts one texel later inside its page region, so the
        // mapping back to the source shifts by one on that side.
        const int32_t left = (tile.borders & kBorderLeft) != 0 ? 1 : 0;
        const int32_t top = (tile.borders & kBorderTop) != 0 ? 1 : 0;
        int64_t mismatches = 0;
        for (int32_t py = tile.page.y0; py < tile.page.y1; ++py) {
            for (int32_t px = tile.page.x0; px < tile.page.x1; ++px) {
                // Clamping expresses the border rule. With source.x0 = 0 and a left border, region
                // columns 0, 1, 2 map to -1, 0, 1 and clamp to 0, 0, 1, so the edge texel appears
                // twice. Past the right edge the column stays at x1 - 1.
                const int32_t sx = std::clamp(tile.source.x0 + px - tile.page.x0 - left,
                                              tile.source.x0, tile.source.x1 - 1);
                const int32_t sy = std::clamp(tile.source.y0 + py - tile.page.y0 - top,
                                              tile.source.y0, tile.source.y1 - 1);
                const TRgb want = PatternAt(pattern, sprite.width, sprite.bytesPerPixel, sx, sy);
                // The page is read back as tightly packed rows of the sprite's own pixel size.
                // Just the first three bytes of a texel are compared; a fourth one is not looked
                // at.
                const size_t offset =
                    (static_cast<size_t>(py) * pageWidth + px) * sprite.bytesPerPixel;
                const TRgb got = {page[offset], page[offset + 1], page[offset + 2]};
                // The increment sits behind the &&, so it runs only for a differing texel, and the
                // old value 0 singles out the first one for the detailed report.
                if (got != want && mismatches++ == 0) {
                    ADD_FAILURE() << "page texel (" << px << ", " << py << ") is " << Describe(got)
                                  << ", expected " << Describe(want);
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << "tile at source (" << tile.source.x0 << ", " << tile.source.y0
                                 << ")";
    }
    renderer->FreeTextureSet(texture);
}

// Pages are 256x256. 255 columns fit one, but not with a border on both sides (257); 600x300
// exceeds a page in both directions; 256x256 fills one exactly; in 1x1 a single texel is every
// edge at once. Three-byte rows of 255 or 1 texels are 765 or 3 bytes long, not a multiple of GL's
// default row alignment of four.
INSTANTIATE_TEST_SUITE_P(Sizes, SpriteTexels,
                         testing::Values(TSpriteCase{255, 10, 4}, TSpriteCase{255, 10, 3},
                                         TSpriteCase{600, 300, 4}, TSpriteCase{600, 300, 3},
                                         TSpriteCase{256, 256, 4}, TSpriteCase{1, 1, 3}));

// Part of a sprite, scaled: the source rectangle's texels fill the destination in blocks.
TEST_F(TRendererTest, SourceRectangleIsScaledIntoTheDestination)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    const std::vector<uint8_t> pattern = MakePattern(300, 40, 4);
    TSpriteTexture* texture = nullptr;
    // 1200 is the length of a source row in bytes: 300 texels of 4 bytes.
    ASSERT_TRUE(renderer->CreateTextureSet(texture, pattern.data(), 300, 40, 4, 1200, false));
    // Source columns 250..269 straddle the seam between the first and the second tile.
    const TRect source = {250, 10, 20, 10};
    renderer->BeginFrame();
    renderer->DrawTextureSet(texture, source, {100, 50, 60, 30}, 1.0f, kWhiteColour);
    renderer->EndFrame();
    const TImage image = ReadWindow();
    EXPECT_EQ(CountMismatches(image, {100, 50, 60, 30},
                              [&](int32_t x, int32_t y) {
                                  // 20x10 texels fill 60x30 pixels, so each texel becomes a 3x3
                                  // block. Columns 100 to 102 show source column 250, and column
                                  // 159 shows 250 + 59 / 3 = 269, the last one.
                                  return PatternAt(pattern, 300, 4, source.x + (x - 100) / 3,
                                                   source.y + (y - 50) / 3);
                              }),
              0);
    renderer->FreeTextureSet(texture);
}

struct TLetterboxCase
{
    // Becomes the suffix of the test's name, so it must be unique in the list and use only
    // characters GoogleTest accepts there, which excludes spaces.
    const char* name;
    int32_t renderWidth;
    int32_t renderHeight;
    bool fboWithTexture;
    bool hideFramebuffers;
    TRect letterbox;
    // Text expected in the log while the renderer starts, or null when the case makes no claim
    // about it.
    const char* message;
};

class Letterbox : public TRendererTest, public testing::WithParamInterface<TLetterboxCase>
{
};

// A white game picture fills its letterbox to the last column and row, in GL's bottom-up
// window rows, and leaves the rest of the window black.
TEST_P(Letterbox, FillsItsRectangleExactly)
{
    const TLetterboxCase& test = GetParam();
    // Must exist before MakeRenderer, since the messages checked below are logged during its
    // initialization.
    TLogCapture log;
    TRendererOptions options;
    options.fboWithTexture = test.fboWithTexture;
    if (test.hideFramebuffers) {
        // Hiding the extension forces the path without framebuffers even on a driver that has
        // them, so the case gives the same result on every machine.
        options.hiddenExtensions = {"GL_EXT_framebuffer_object"};
    }
    TGraphicsOGL* renderer = MakeRenderer(test.renderWidth, test.renderHeight, options);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(m_letterbox, test.letterbox);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Message, "Initializing graphics interface. Surface size: "
                                                "640x360, render size: " +
                                                    std::to_string(test.renderWidth) + "x" +
                                                    std::to_string(test.renderHeight)));
    if (test.message != nullptr) {
        // The table does not say at which level a text is logged, so either a warning or a plain
        // message satisfies the check.
        EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, test.message) ||
                    log.ContainsPart(wxLOG_Message, test.message))
            << test.message;
    }

    // Two frames: the first one's leftovers must not show.
    for (int frame = 0; frame < 2; ++frame) {
        renderer->BeginFrame();
        renderer->FillRect({0, 0, test.renderWidth, test.renderHeight}, kWhiteColour, 1.0f);
        renderer->EndFrame();
    }
    const TImage image = ReadWindow();
    const TRect& box = test.letterbox;
    // The whole window is compared, so both a short edge and a spill into the bars count. For {0,
    // 29, 640, 301} rows 29 to 329 are white, with 29 black rows before them and 30 after.
    EXPECT_EQ(CountMismatches(image, {0, 0, kWindowWidth, kWindowHeight},
                              [&](int32_t x, int32_t y) {
                                  const bool inside = x >= box.x && x < box.x + box.width &&
                                                      y >= box.y && y < box.y + box.height;
                                  return inside ? kWhite : kBlack;
                              }),
              0);
}

// 320x240 grows by min(640 / 320, 360 / 240) = 1.5 to 480x360, leaving (640 - 480) / 2 = 80
// columns on each side. 640x301 is not scaled; its gap of 59 rows is odd, and 59 / 2 gives 29,
// which catches a rounding slip of one row. Both offscreen kinds and the path without framebuffers
// must agree on it.
INSTANTIATE_TEST_SUITE_P(
    Targets, Letterbox,
    testing::Values(
        TLetterboxCase{
            "Texture", 320, 240, true, false, {80, 0, 480, 360}, "Using Framebuffer with texture."},
        TLetterboxCase{"Renderbuffer",
                       320,
                       240,
                       false,
                       false,
                       {80, 0, 480, 360},
                       "Using Framebuffer without texture."},
        TLetterboxCase{"OddGapTexture", 640, 301, true, false, {0, 29, 640, 301}, nullptr},
        TLetterboxCase{"OddGapRenderbuffer", 640, 301, false, false, {0, 29, 640, 301}, nullptr},
        TLetterboxCase{"NoFramebuffers",
                       640,
                       301,
                       true,
                       true,
                       {0, 29, 640, 301},
                       "Framebuffers not supported. Make sure your OpenGL driver is up-to-date."},
        TLetterboxCase{"EqualSizes", 640, 360, true, false, {0, 0, 640, 360}, nullptr}),
    [](const testing::TestParamInfo<TLetterboxCase>& info) { return info.param.name; });

// A second fit replaces the first one's offscreen target and keeps drawing right.
TEST_F(TRendererTest, ResizingReplacesTheOffscreenTarget)
{
    TGraphicsOGL* renderer = MakeRenderer(320, 240);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->HasOffscreenTarget());
    TRect letterbox;
    // A render size equal to the window needs no scaling, so the target of the first fit has to be
    // gone afterwards.
    renderer->ResizeOutput(kWindowWidth, kWindowHeight, 640, 360, letterbox);
    EXPECT_FALSE(renderer->HasOffscreenTarget());
    renderer->ResizeOutput(kWindowWidth, kWindowHeight, 160, 90, letterbox);
    EXPECT_TRUE(renderer->HasOffscreenTarget());
    // 160x90 has the window's proportions and is enlarged four times, so no bars remain.
    EXPECT_EQ(letterbox, (TRect{0, 0, 640, 360}));
    // GL keeps an error until it is asked for, so this also catches one raised while the targets
    // were being replaced.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    renderer->BeginFrame();
    // The left 80 of 160 render columns become window columns 0 to 319. A stale target or viewport
    // from an earlier size would move that edge.
    renderer->FillRect({0, 0, 80, 90}, kWhiteColour, 1.0f);
    renderer->EndFrame();
    const TImage image = ReadWindow();
    EXPECT_EQ(CountMismatches(image, {0, 0, kWindowWidth, kWindowHeight},
                              [](int32_t x, int32_t) { return x < 320 ? kWhite : kBlack; }),
              0);
}

// Rectangles, outlines, lines and point lists, with the break point between strips.
TEST_F(TRendererTest, PrimitivesCoverTheirPixels)
{
    TGraphicsOGL* renderer = MakeRenderer(kWindowWidth, kWindowHeight);
    ASSERT_NE(renderer, nullptr);
    // Renderer colours carry red in the lowest byte, while TRgb lists red first: 0x000000FF has to
    // read back as {255, 0, 0}.
    constexpr int32_t kRed = 0x000000FF;
    constexpr int32_t kGreen = 0x0000FF00;
    constexpr int32_t kBlue = 0x00FF0000;
    renderer->BeginFrame();
    renderer->FillRect({10, 10, 20, 10}, kRed, 1.0f);
    renderer->FillRect({40, 10, 10, 10}, kWhiteColour, 0.5f);
    renderer->DrawRect({60, 10, 20, 10}, kGreen, 1.0f);
    renderer->DrawLine({100, 10}, {100, 29}, kBlue, 1.0f);
    // The point (-10000, -10000) is a separator, not a vertex: it ends one strip, and the next
    // point starts a new one.
    renderer->DrawPolylines({{120, 10}, {140, 10}, {-10000, -10000}, {120, 20}, {140, 20}}, kRed,
                            1.0f);
    // Two triangles given without repeating their first point; the separator also ends a loop,
    // which then has to close on its own start.
    renderer->DrawPolygons(
        {{160, 10}, {170, 10}, {170, 20}, {-10000, -10000}, {180, 10}, {190, 10}, {190, 20}},
        kGreen, 1.0f);
    renderer->EndFrame();
    const TImage image = ReadWindow();

    constexpr TRgb red = {255, 0, 0};
    constexpr TRgb green = {0, 255, 0};
    constexpr TRgb blue = {0, 0, 255};
    // The compared area reaches two pixels beyond the fill on every side, so a rectangle that is
    // one pixel too large fails as surely as one too small.
    EXPECT_EQ(CountMismatches(image, {8, 8, 24, 14},
                              [](int32_t x, int32_t y) {
                                  const bool inside = x >= 10 && x < 30 && y >= 10 && y < 20;
                                  return inside ? TRgb{255, 0, 0} : kBlack;
                              }),
              0);
    // White at half opacity over the black background gives 255 * 0.5 = 127.5, expected here as
    // 127.
    EXPECT_EQ(image.At(45, 15), (TRgb{127, 127, 127}));
    // The outline runs through the outer pixels and leaves the inside empty.
    EXPECT_EQ(image.At(70, 10), green);
    // Position plus size is exclusive: the outline of {60, 10, 20, 10} has its last row at 19 and
    // its last column at 79.
    EXPECT_EQ(image.At(70, 19), green);
    EXPECT_EQ(image.At(60, 15), green);
    EXPECT_EQ(image.At(79, 15), green);
    EXPECT_EQ(CountMismatches(image, {61, 11, 18, 8}, [](int32_t, int32_t) { return kBlack; }), 0);
    EXPECT_EQ(image.At(100, 10), blue);
    // Row 28 is the last one asserted. GL rasterizes a line segment half-open, so the pixel of its
    // end point at row 29 need not be set.
    EXPECT_EQ(image.At(100, 28), blue);
    EXPECT_EQ(image.At(101, 20), kBlack);
    EXPECT_EQ(image.At(130, 10), red);
    EXPECT_EQ(image.At(130, 20), red);
    // A strip joined across the separator would run from (140, 10) to (120, 20), and (130, 15) is
    // exactly its midpoint.
    EXPECT_EQ(image.At(130, 15), kBlack) << "the break point must not join the strips";
    // (165, 15) lies on the closing edge from (170, 20) back to (160, 10), which no pair of
    // neighbouring points in the list describes.
    EXPECT_EQ(image.At(165, 15), green) << "the loop closes back to its first point";
    EXPECT_EQ(image.At(175, 10), kBlack) << "the two loops are separate";
    EXPECT_EQ(image.At(185, 15), green);
}

} // namespace

namespace {

// Init reports what stops it: sizes it cannot fit, and GLEW without a current GL context. The
// canvas and device-context slots only say that the renderer presents through its window.
TEST(TGraphicsOGLInit, ReportsWhatStopsIt)
{
    // Captures from before the constructor on, because the final count covers everything the
    // renderer logs in this test.
    TLogCapture log;
    TGraphicsOGL renderer(true, true, false, 0, 0, 1024, 1, 1, false);
    TRect letterbox;
    // A render width of 0 leaves no ratio to fit, so Init must return false and name both sizes in
    // the error.
    EXPECT_FALSE(renderer.Init(kWindowWidth, kWindowHeight, 0, 240, letterbox));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "cannot use a surface of 640x360 with a render "
                                              "size of 0x240"));

    // Remembers the context that was current so it can be restored; the other tests draw to the
    // same window and need it.
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_EQ(SDL_GL_MakeCurrent(g_window, nullptr), 0);
    // These sizes can be fitted, so the missing context is all that is left to stop Init.
    EXPECT_FALSE(renderer.Init(kWindowWidth, kWindowHeight, 320, 240, letterbox));
    // Restored before the remaining checks, so a failure in one of them cannot leave the window
    // without its context.
    ASSERT_EQ(SDL_GL_MakeCurrent(g_window, context), 0);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "GLEW initialization error: "));

    EXPECT_EQ(renderer.CreateGLCanvas(nullptr), nullptr);
    renderer.AttachDeviceContext(nullptr, nullptr);
    // An exact total rather than a search: a call that falls silent or logs one message more fails
    // here.
    EXPECT_EQ(log.Count(), 4u);
}

} // namespace

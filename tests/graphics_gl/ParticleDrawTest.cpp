// Particles drawn through the OpenGL renderer and read back from the window: the particle camera
// puts a particle at depth 0 exactly where a 2D sprite at its scene position draws, the frame
// aspect comes from the texture's page, the three blend modes, back-to-front order, streaks, the
// two-frame mix of kind 3, the state left for the 2D drawing, and a system loaded from records
// with its texture pictures.
#include <GL/glew.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <string>
#include <vector>

#include "GLTestWindow.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "graphics/GParticleSystem.h"
#include "graphics/ParticleSystem.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

namespace {

constexpr TRgb kParticleBlack = {0, 0, 0};
constexpr int32_t kParticleWhite = 0xFFFFFF;
// World units per pixel for the 360-pixel-high view: 4 / height.
constexpr float kScale = 4.0f / kWindowHeight;

std::string DescribeParticleRgb(const TRgb& rgb)
{
    return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
}

bool Near(const TRgb& got, const TRgb& want, int32_t tolerance)
{
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(static_cast<int32_t>(got[i]) - static_cast<int32_t>(want[i])) > tolerance) {
            return false;
        }
    }
    return true;
}

// Counts the pixels of the rectangle farther than the tolerance from the expected colour and
// reports the first.
template <class TExpected>
int64_t CountParticleMismatches(const TImage& image, const TRect& rect, TExpected expected,
                                int32_t tolerance = 0)
{
    int64_t mismatches = 0;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            const TRgb want = expected(x, y);
            const TRgb got = image.At(x, y);
            if (!Near(got, want, tolerance)) {
                if (mismatches == 0) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                                  << DescribeParticleRgb(got) << ", expected "
                                  << DescribeParticleRgb(want);
                }
                ++mismatches;
            }
        }
    }
    return mismatches;
}

// The bounding box of the pixels that are not black.
TRect LitBox(const TImage& image)
{
    int32_t x0 = image.width;
    int32_t y0 = image.height;
    int32_t x1 = -1;
    int32_t y1 = -1;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            if (image.At(x, y) != kParticleBlack) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? TRect{0, 0, 0, 0} : TRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// RGBA texels of one colour.
std::vector<uint8_t> Solid(int32_t width, int32_t height, std::array<uint8_t, 4> rgba)
{
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        std::copy(rgba.begin(), rgba.end(), texels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return texels;
}

bool WriteRgbaPng(const std::string& path, int32_t width, int32_t height,
                  const std::vector<uint8_t>& rgba)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// An emitter whose particles move straight up at the given speed (pixels a step; 0 by default,
// so they stay where they are emitted): from a point at the scene position, one per step, of the
// given half width in pixels, in one colour, living long. It has stepped once, so one particle
// is alive.
std::unique_ptr<TParticleEmitter> MakeStillEmitter(int32_t kind, float x, float y, float halfPixels,
                                                   int32_t colour, int32_t blendMode = 0,
                                                   float speed = 0.0f)
{
    auto emitter = std::make_unique<TParticleEmitter>();
    TParticleParameters& p = emitter->Parameters();
    p.blendMode = blendMode;
    p.emissionRate = 1.0f;
    p.speedMinimum = speed * kScale;
    p.speedMaximum = speed * kScale;
    p.sizeMinimum = halfPixels * kScale;
    p.sizeMaximum = halfPixels * kScale;
    p.lifeMinimum = 100000;
    p.lifeMaximum = 100000;
    p.colorStart = colour;
    p.colorEnd = colour;
    p.colorCurveCount = 0;
    p.force = TVector3(0.0f, 0.0f, 0.0f);
    p.damping = 1.0f;
    emitter->SetPointShape({x, y, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
    emitter->Allocate(64, kind);
    emitter->SetProjectionScale(kScale);
    emitter->Step();
    return emitter;
}

class ParticleDrawTest : public TRendererTest
{
protected:
    void SetUp() override { ASSERT_NE(MakeRenderer(kWindowWidth, kWindowHeight), nullptr); }

    void TearDown() override
    {
        FreeTextures();
        TRendererTest::TearDown();
    }

    void FreeTextures()
    {
        for (TSpriteTexture* texture : m_textures) {
            m_renderer->FreeTextureSet(texture);
        }
        m_textures.clear();
    }

    // A sprite texture of RGBA texels, freed by the fixture; particle textures have no tile
    // border.
    TSpriteTexture* MakeTexture(const std::vector<uint8_t>& rgba, int32_t width, int32_t height,
                                bool noPadding)
    {
        TSpriteTexture* texture = nullptr;
        EXPECT_TRUE(m_renderer->CreateTextureSet(texture, rgba.data(), width, height, 4, width * 4,
                                                 noPadding));
        m_textures.push_back(texture);
        return texture;
    }

    // One frame with the emitter drawn under the view offset, read back.
    TImage DrawEmitter(TParticleEmitter& emitter, TSpriteTexture* texture, float offsetX = 0.0f,
                       float offsetY = 0.0f, bool* result = nullptr)
    {
        m_renderer->BeginFrame();
        const bool drawn = m_renderer->DrawParticleEmitter(&emitter, texture, nullptr, offsetX,
                                                           offsetY, kWindowWidth, kWindowHeight);
        m_renderer->EndFrame();
        if (result != nullptr) {
            *result = drawn;
        } else {
            EXPECT_TRUE(drawn);
        }
        return ReadWindow();
    }

    std::vector<TSpriteTexture*> m_textures;
};

// With the view scrolled by (30, 20) (offsets 30 and -20), a particle emitted at scene pixel
// (130, 100) covers exactly the pixels a 16 x 16 sprite centred there covers, texel for texel:
// at the window's size and through the offscreen target of a smaller game picture.
TEST_F(ParticleDrawTest, ParticleAtDepthZeroLandsWhereASpriteDraws)
{
    const std::vector<uint8_t> pattern = MakePattern(16, 16, 4);
    for (const TPoint& size : {TPoint{kWindowWidth, kWindowHeight}, TPoint{320, 180}}) {
        SCOPED_TRACE(size.y);
        FreeTextures();
        ASSERT_NE(MakeRenderer(size.x, size.y), nullptr);
        TSpriteTexture* sprite = MakeTexture(pattern, 16, 16, false);
        TSpriteTexture* particleTexture = MakeTexture(pattern, 16, 16, true);

        m_renderer->BeginFrame();
        m_renderer->DrawTextureSet(sprite, {0, 0, 16, 16}, {130 - 30 - 8, 100 - 20 - 8, 16, 16},
                                   1.0f, kParticleWhite);
        m_renderer->EndFrame();
        const TImage expected = ReadWindow();
        ASSERT_GT(LitBox(expected).width, 0);

        // The view of the game picture's size: 4 / height world units per pixel.
        const auto emitter = MakeStillEmitter(1, 130.0f, 100.0f, 8.0f, kParticleWhite);
        const float scale = 4.0f / static_cast<float>(size.y);
        emitter->Parameters().sizeMinimum = 8.0f * scale;
        emitter->Parameters().sizeMaximum = 8.0f * scale;
        emitter->SetProjectionScale(scale);
        emitter->Allocate(64, 1);
        emitter->Step();
        m_renderer->BeginFrame();
        EXPECT_TRUE(m_renderer->DrawParticleEmitter(emitter.get(), particleTexture, nullptr, 30.0f,
                                                    -20.0f, static_cast<float>(size.x),
                                                    static_cast<float>(size.y)));
        m_renderer->EndFrame();
        const TImage drawn = ReadWindow();
        EXPECT_EQ(CountParticleMismatches(drawn, {0, 0, kWindowWidth, kWindowHeight},
                                          [&](int32_t x, int32_t y) { return expected.At(x, y); }),
                  0);
        EXPECT_EQ(emitter->GetFrameAspect(), 1.0f);
    }
}

// The frame aspect is (page width / columns) / (page height / rows): a 32 x 16 texture of one
// frame draws quads twice as wide as high; as a sheet of 2 x 1 frames they are square.
TEST_F(ParticleDrawTest, FrameAspectComesFromTheTexturePage)
{
    struct TCase
    {
        int32_t columns;
        float aspect;
        int32_t width;
        int32_t height;
    };
    const TCase cases[] = {{1, 2.0f, 16, 8}, {2, 1.0f, 16, 16}};
    TSpriteTexture* texture = MakeTexture(Solid(32, 16, {200, 100, 50, 255}), 32, 16, true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.columns);
        const auto emitter = MakeStillEmitter(1, 200.0f, 120.0f, 8.0f, kParticleWhite);
        emitter->Parameters().frameColumns = c.columns;
        const TImage image = DrawEmitter(*emitter, texture);
        EXPECT_EQ(emitter->GetFrameAspect(), c.aspect);
        const TRect box = LitBox(image);
        EXPECT_EQ(box.x, 200 - 8);
        EXPECT_EQ(box.y, 120 - c.height / 2);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        EXPECT_EQ(image.At(200, 120), (TRgb{200, 100, 50}));
    }
}

// A half-transparent texel (200, 100, 50, alpha 128) over the background (60, 120, 180): blend
// mode 0 mixes by the texture's alpha, 1 adds, 2 screens (source x (1 - destination) +
// destination).
TEST_F(ParticleDrawTest, BlendModes)
{
    struct TCase
    {
        int32_t blendMode;
        TRgb colour;
    };
    const float a = 128.0f / 255.0f;
    const auto mix = [a](float source, float destination) {
        return static_cast<uint8_t>(source * a + destination * (1.0f - a) + 0.5f);
    };
    const auto screen = [](float source, float destination) {
        return static_cast<uint8_t>(source * (1.0f - destination / 255.0f) + destination + 0.5f);
    };
    const TCase cases[] = {
        {0, {mix(200, 60), mix(100, 120), mix(50, 180)}},
        {1, {255, 220, 230}},
        {2, {screen(200, 60), screen(100, 120), screen(50, 180)}},
    };
    TSpriteTexture* texture = MakeTexture(Solid(8, 8, {200, 100, 50, 128}), 8, 8, true);
    m_renderer->SetClearColor(60 | 120 << 8 | 180 << 16);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.blendMode);
        const auto emitter =
            MakeStillEmitter(1, 300.0f, 200.0f, 10.0f, kParticleWhite, c.blendMode);
        const TImage image = DrawEmitter(*emitter, texture);
        EXPECT_EQ(CountParticleMismatches(
                      image, {292, 192, 16, 16}, [&](int32_t, int32_t) { return c.colour; }, 2),
                  0);
        EXPECT_EQ(image.At(280, 200), (TRgb{60, 120, 180}));
    }
}

// In blend mode 0 the particle of the largest depth is drawn first: of two particles at the
// view's centre, the nearer and larger one covers the centre.
TEST_F(ParticleDrawTest, AlphaBlendingDrawsBackToFront)
{
    TManualClock clock;
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 2.0f;
    p.speedMinimum = 0.0f;
    p.speedMaximum = 0.0f;
    p.sizeMinimum = 0.2f;
    p.sizeMaximum = 0.2f;
    p.colorStart = 0x0000FF;
    p.colorEnd = 0xFF0000;
    p.colorCurveCount = 0;
    p.force = TVector3(0.0f, 0.0f, 0.0f);
    // A box of depth only, around the view's centre.
    emitter.SetBoxShape({320, 180, -40}, {320, 180, 40}, {0, 1, 0}, 0.0f, 0.0f);
    emitter.Allocate(8, 1);
    emitter.SetProjectionScale(kScale);
    for (uint32_t seed = 0; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        emitter.Allocate(8, 1);
        SetParticleRandomSeed(seed);
        emitter.Step();
        ASSERT_EQ(emitter.GetLiveCount(), 2);
        const float* first = emitter.GetParticles();
        const float* second = first + emitter.GetFloatsPerParticle();
        const float* nearer = first[2] < second[2] ? first : second;
        int32_t colour = 0;
        std::memcpy(&colour, nearer + TParticleEmitter::kColorSlot, sizeof(colour));
        const TImage image = DrawEmitter(emitter, nullptr);
        const TRgb want = {static_cast<uint8_t>(colour & 0xFF),
                           static_cast<uint8_t>((colour >> 8) & 0xFF),
                           static_cast<uint8_t>((colour >> 16) & 0xFF)};
        EXPECT_EQ(image.At(320, 180), want);
    }
}

// Kind 2 draws a line from the previous to the current position in the particle's colour,
// untextured: a particle rising 20 pixels a step leaves a 20-pixel streak.
TEST_F(ParticleDrawTest, KindTwoDrawsStreaks)
{
    auto emitter = MakeStillEmitter(2, 200.5f, 180.0f, 4.0f, 0x30A0F0, 0, 20.0f);
    emitter->Parameters().emissionRate = 0.0f;
    emitter->Step();
    const TImage image =
        DrawEmitter(*emitter, MakeTexture(Solid(8, 8, {0, 0, 0, 255}), 8, 8, true));
    const TRgb colour = {0xF0, 0xA0, 0x30};
    EXPECT_EQ(
        CountParticleMismatches(image, {200, 162, 1, 16}, [&](int32_t, int32_t) { return colour; }),
        0);
    const TRect box = LitBox(image);
    EXPECT_EQ(box.x, 200);
    EXPECT_EQ(box.width, 1);
    EXPECT_GE(box.y, 159);
    EXPECT_LE(box.y + box.height, 181);
}

// Kind 3 mixes frame A (u = trunc(f)) and frame B (the next) of the sheet by the fraction of the
// frame position f: red and blue frames at f = 0, 0.5 and 1.
TEST_F(ParticleDrawTest, KindThreeMixesTwoFrames)
{
    struct TCase
    {
        float position;
        TRgb colour;
    };
    // The blend factor of 0.5 is trunc(0.5 x 255) = 127: blue x 127/255 + red x 128/255.
    const TCase cases[] = {{0.0f, {255, 0, 0}}, {0.5f, {128, 0, 127}}, {1.0f, {0, 0, 255}}};
    std::vector<uint8_t> sheet = Solid(32, 16, {255, 0, 0, 255});
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 16; x < 32; ++x) {
            uint8_t* texel = sheet.data() + (static_cast<size_t>(y) * 32 + x) * 4;
            texel[0] = 0;
            texel[2] = 255;
        }
    }
    TSpriteTexture* texture = MakeTexture(sheet, 32, 16, true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.position);
        const auto still = MakeStillEmitter(3, 320.0f, 180.0f, 16.0f, kParticleWhite);
        still->Parameters().frameColumns = 2;
        std::fill(std::begin(still->Parameters().frameCurve),
                  std::end(still->Parameters().frameCurve), c.position);
        // The frames are chosen when the particle ages: one more step.
        still->Step();
        const TImage image = DrawEmitter(*still, texture);
        EXPECT_EQ(CountParticleMismatches(
                      image, {312, 172, 16, 16}, [&](int32_t, int32_t) { return c.colour; }, 2),
                  0);
    }
}

// Kind 3 needs a texture and multitexturing: without either the slot fails with the state
// restored, and a system stops drawing at such an emitter for the frame.
TEST_F(ParticleDrawTest, KindThreeWithoutTextureStopsTheSystem)
{
    TParticleSystem system;
    system.SetViewSize(kWindowWidth, kWindowHeight);
    system.AddEmitter(MakeStillEmitter(1, 100.0f, 100.0f, 6.0f, 0x0000FF), nullptr);
    system.AddEmitter(MakeStillEmitter(3, 200.0f, 100.0f, 6.0f, kParticleWhite), nullptr);
    system.AddEmitter(MakeStillEmitter(1, 300.0f, 100.0f, 6.0f, 0x00FF00), nullptr);
    const std::vector<uint8_t> pattern = MakePattern(8, 8, 4);
    TSpriteTexture* sprite = MakeTexture(pattern, 8, 8, false);

    m_renderer->BeginFrame();
    EXPECT_FALSE(m_renderer->DrawParticleSystem(&system, nullptr));
    // The 2D drawing goes on with its projection, blending and texturing.
    m_renderer->DrawTextureSet(sprite, {0, 0, 8, 8}, {400, 50, 8, 8}, 1.0f, kParticleWhite);
    m_renderer->EndFrame();
    const TImage image = ReadWindow();
    EXPECT_EQ(image.At(100, 100), (TRgb{255, 0, 0}));
    EXPECT_EQ(image.At(200, 100), kParticleBlack);
    EXPECT_EQ(image.At(300, 100), kParticleBlack);
    EXPECT_EQ(CountParticleMismatches(
                  image, {400, 50, 8, 8},
                  [&](int32_t x, int32_t y) { return PatternAt(pattern, 8, 4, x - 400, y - 50); }),
              0);

    // With a texture but without multitexturing kind 3 fails too.
    TSpriteTexture* texture = MakeTexture(Solid(8, 8, {255, 255, 255, 255}), 8, 8, true);
    m_renderer->HideExtension("GL_ARB_multitexture");
    bool result = true;
    const auto emitter = MakeStillEmitter(3, 200.0f, 100.0f, 6.0f, kParticleWhite);
    EXPECT_EQ(LitBox(DrawEmitter(*emitter, texture, 0.0f, 0.0f, &result)).width, 0);
    EXPECT_FALSE(result);
}

// After a streak emitter the 2D drawing is textured again, also on a driver without
// multitexturing, and asking again for the 2D projection the particles left keeps it.
TEST_F(ParticleDrawTest, TwoDimensionalDrawingIsBackAfterStreaks)
{
    m_renderer->HideExtension("GL_ARB_multitexture");
    const std::vector<uint8_t> pattern = MakePattern(8, 8, 4);
    TSpriteTexture* sprite = MakeTexture(pattern, 8, 8, false);
    const auto emitter = MakeStillEmitter(2, 100.0f, 100.0f, 4.0f, kParticleWhite);
    m_renderer->BeginFrame();
    EXPECT_TRUE(m_renderer->DrawParticleEmitter(emitter.get(), nullptr, nullptr, 0.0f, 0.0f,
                                                kWindowWidth, kWindowHeight));
    m_renderer->SetProjection(1);
    m_renderer->DrawTextureSet(sprite, {0, 0, 8, 8}, {400, 50, 8, 8}, 1.0f, kParticleWhite);
    m_renderer->EndFrame();
    const TImage image = ReadWindow();
    EXPECT_EQ(CountParticleMismatches(
                  image, {400, 50, 8, 8},
                  [&](int32_t x, int32_t y) { return PatternAt(pattern, 8, 4, x - 400, y - 50); }),
              0);
}

// A system loaded from a container record with its texture picture: after a second of
// pre-warm the standing particles cover the 16 x 16 square at the emitter's place, drawn with
// the picture's texels, also when the scene is scrolled.
TEST_F(ParticleDrawTest, SystemLoadedFromRecordsDrawsItsPictures)
{
    TScratchDirectory directory;
    const std::vector<uint8_t> pattern = MakePattern(16, 16, 4);
    const std::string path = directory.File("spark.png");
    ASSERT_TRUE(WriteRgbaPng(path, 16, 16, pattern));

    TOrvaneGame project;
    TOrvaneObject container;
    project.CreateObject(container, eParticleContainers, TOrvaneObject(), -1);
    container.SetInt(442, 1, kWriteAlways);
    TOrvaneObject record;
    project.CreateObject(record, eParticles, container, 451);
    record.SetPath(392, wxFileName(path), kWriteAlways);
    const struct
    {
        int32_t fieldId;
        int32_t value;
    } ints[] = {{393, 0},
                {396, 1},
                {399, 1},
                {741, 150},
                {742, 90},
                {403, 100},
                {411, 1000},
                {412, 1000},
                {413, kParticleWhite},
                {414, kParticleWhite},
                {417, 0}};
    for (const auto& field : ints) {
        record.SetInt(field.fieldId, field.value, kWriteAlways);
    }
    for (int32_t fieldId : {407, 408}) {
        record.SetFloat(fieldId, 8.0f * kScale, kWriteAlways);
    }
    for (int32_t fieldId : {409, 410, 431}) {
        record.SetFloat(fieldId, 0.0f, kWriteAlways);
    }

    TGParticleSystem system;
    system.SetViewSize(kWindowWidth, kWindowHeight);
    ASSERT_TRUE(system.Load(container));
    ASSERT_EQ(system.GetEmitterCount(), 1u);
    ASSERT_NE(system.GetPicture(0)->GetTexture(), nullptr);
    EXPECT_EQ(system.GetEmitter(0)->GetLiveCount(), 41);

    struct TCase
    {
        float scrollX;
        float scrollY;
    };
    for (const TCase& c : {TCase{0.0f, 0.0f}, TCase{40.0f, 25.0f}}) {
        SCOPED_TRACE(c.scrollX);
        system.SetViewOffset(c.scrollX, -c.scrollY);
        m_renderer->BeginFrame();
        EXPECT_TRUE(m_renderer->DrawParticleSystem(&system, nullptr));
        m_renderer->EndFrame();
        const TImage image = ReadWindow();
        const int32_t left = 150 - static_cast<int32_t>(c.scrollX) - 8;
        const int32_t top = 90 - static_cast<int32_t>(c.scrollY) - 8;
        EXPECT_EQ(CountParticleMismatches(image, {left, top, 16, 16},
                                          [&](int32_t x, int32_t y) {
                                              return PatternAt(pattern, 16, 4, x - left, y - top);
                                          }),
                  0);
        const TRect box = LitBox(image);
        EXPECT_EQ(box.x, left);
        EXPECT_EQ(box.y, top);
        EXPECT_EQ(box.width, 16);
        EXPECT_EQ(box.height, 16);
    }
}

// The drawing binds only the first tile's page, so a particle texture beyond 256 pixels is
// reported when it loads.
TEST_F(ParticleDrawTest, LargeTextureIsReportedAtLoad)
{
    TScratchDirectory directory;
    const std::string path = directory.File("wide.png");
    ASSERT_TRUE(WriteRgbaPng(path, 300, 8, Solid(300, 8, {1, 2, 3, 255})));
    TOrvaneGame project;
    TOrvaneObject container;
    project.CreateObject(container, eParticleContainers, TOrvaneObject(), -1);
    TOrvaneObject record;
    project.CreateObject(record, eParticles, container, 451);
    record.SetName("Rain");
    record.SetPath(392, wxFileName(path), kWriteAlways);

    TLogCapture log;
    TGParticleSystem system;
    ASSERT_TRUE(system.Load(container));
    ASSERT_NE(system.GetPicture(0)->GetTexture(), nullptr);
    EXPECT_EQ(system.GetPicture(0)->GetTexture()->GetTiles().size(), 2u);
    EXPECT_TRUE(log.Contains(wxLOG_Warning,
                             "The texture \"" + path + "\" of the particle emitter \"Rain\" (id: " +
                                 std::to_string(record.GetObjectLink().objectId) +
                                 ") is larger than 256 x 256 pixels; only its top-left 256 x 256 "
                                 "pixels are drawn."));
}

} // namespace

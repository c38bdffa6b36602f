// The demo's first scene shown by the game control with its particles and a line of the keeper's
// text, and the game control's change to the second scene with the crossfade the game record asks
// for, on the OpenGL renderer: the two frames are written as demo-scene.png and
// demo-crossfade.png in the directory the test was started in and checked as they are read back.
// The particles change only their own parts of the scene, the text's glyphs are the font's,
// kerning included, and the crossfade halfway is the mean of both scenes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoGameWindow.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/SignalMessage.h"
#include "data/TableIds.h"
#include "demo/DemoEffects.h"
#include "demo/DemoFont.h"
#include "graphics/FontManager.h"
#include "graphics/TextAlignment.h"
#include "graphics/Transition.h"
#include "media/SoundSFML.h"

namespace {

// The keeper's line, with the kerning pair "t." at its end, and where its first line's top-left
// corner is drawn: in the sky, clear of the probes.
const wxString kLine = "An old rowing boat.";
constexpr TPoint kLinePlace{32, 24};

// The game's sound object, which at each step of the sound fade moves the clock on by half the
// fade, so that the crossfade draws two frames, the second and last one halfway.
class THalfwaySound : public TSoundSFML
{
public:
    THalfwaySound(TManualClock& clock, int32_t halfMs) : m_clock(clock), m_halfMs(halfMs) {}

    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        if (message.code == kTransitionSignalSoundFade && message.param1 == 0) {
            ++m_steps;
            m_clock.Advance(m_halfMs);
        }
        TSoundSFML::ReceiveSignal(message, answer);
    }

    int32_t GetSteps() const { return m_steps; }

private:
    TManualClock& m_clock;
    int32_t m_halfMs;
    int32_t m_steps = 0;
};

// What the line's glyphs paint, in game pixels, as the font's metrics place them: glyphs 12
// pixels apart, spaces 8, and the full stop after "t" a pixel closer; each glyph's ink in its
// outline, the ink kept where a later glyph's outline would fall on it. The box receives the
// rectangle of the whole line.
enum TLinePixel : uint8_t
{
    eSceneShows,
    eLineInk,
    eLineOutline
};
std::vector<TLinePixel> LinePixels(int32_t width, TRect& box)
{
    std::vector<TLinePixel> pixels(static_cast<size_t>(width) * 768, eSceneShows);
    int32_t x = kLinePlace.x;
    char32_t previous = 0;
    for (const wxUniChar character : kLine) {
        const auto code = static_cast<char32_t>(character.GetValue());
        if (previous == U't' && code == U'.') {
            x -= 1;
        }
        if (code != U' ') {
            for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
                for (int32_t column = 0; column < kDemoGlyphWidth; ++column) {
                    TLinePixel& pixel =
                        pixels[static_cast<size_t>(kLinePlace.y + y) * width + x + column];
                    if (IsDemoGlyphInk(code, column, y)) {
                        pixel = eLineInk;
                    } else if (IsDemoGlyphOutline(code, column, y) && pixel != eLineInk) {
                        pixel = eLineOutline;
                    }
                }
            }
        }
        x += code == U' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
        previous = code;
    }
    box = {kLinePlace.x, kLinePlace.y, x - kLinePlace.x, kDemoGlyphHeight};
    return pixels;
}

bool Contains(const TRect& rect, int32_t x, int32_t y)
{
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

class DemoSceneEffectsTest : public TDemoGameWindowTest
{
protected:
    // Writes the last frame as a PNG file in the start directory and reads it back.
    TImage SaveFrame(const std::string& name)
    {
        TPictureIO screenshot;
        EXPECT_TRUE(Renderer().CaptureScreenshot(&screenshot));
        const std::string path = StartFile(name);
        EXPECT_TRUE(screenshot.SaveAsPng(wxFileName(wxString::FromUTF8(path))));
        return ReadPngFrame(path);
    }
};

TEST_F(DemoSceneEffectsTest, SceneWithParticlesAndTextCrossfadesToTheSecondScene)
{
    const TOrvaneObject game = Game();
    ASSERT_EQ(game.GetInt(kGameSceneChangeEffect), kTransitionCrossfade);
    const int32_t duration = game.GetInt(kGameFadeDuration);
    auto halfway = std::make_unique<THalfwaySound>(m_clock, duration / 2);
    const THalfwaySound& sound = *halfway;
    Control().ReplaceSound(std::move(halfway));
    ShowStartScene();
    TGScene& scene = Control().GetScene();
    // Sparks and mist, a second into their flow; the clock stands, so they stay there.
    ASSERT_TRUE(scene.HasParticles());
    TGParticleSystem& particles = scene.GetParticles();
    ASSERT_EQ(particles.GetEmitterCount(), 2u);
    for (size_t i = 0; i < particles.GetEmitterCount(); ++i) {
        EXPECT_GT(particles.GetEmitter(i)->GetLiveCount(), 0) << i;
        ASSERT_NE(particles.GetPicture(i)->GetTexture(), nullptr) << i;
    }
    EXPECT_EQ(particles.GetEmitter(0)->GetKind(), 1);
    EXPECT_EQ(particles.GetEmitter(1)->GetKind(), 3);
    TFontManager& fonts = *Control().GetFontManager();
    fonts.SelectFont(Find(eCharacters, "Keeper").GetLink(kCharacterFont));
    ASSERT_NE(fonts.GetCurrentFont(), nullptr);

    Renderer().BeginFrame();
    scene.Paint();
    fonts.DrawText(kLine, eAlignLeft, kLinePlace, 1.0f);
    Renderer().EndFrame();
    const TImage withParticles = SaveFrame("demo-scene.png");

    // The scene alone, to compare with; the change crossfades from this last frame.
    particles.Clear();
    Renderer().BeginFrame();
    scene.Paint();
    Renderer().EndFrame();
    const TImage plain = ReadFrame();

    scene.ShowScene(Find(eScenes, "Lighthouse"), true);
    EXPECT_EQ(sound.GetSteps(), 2);
    EXPECT_TRUE(scene.Equals(Find(eScenes, "Lighthouse")));
    const TImage crossfade = SaveFrame("demo-crossfade.png");
    const TImage lighthouse = PaintGameFrame();

    ASSERT_EQ(withParticles.width, 1024);
    ASSERT_EQ(withParticles.height, 768);
    ExpectProbes(withParticles, BeachProbes(), false);
    ExpectProbes(lighthouse, ToProbes(GetLighthouseProbes()), false);

    // The glyphs' ink in their outline over the sky; elsewhere in the line the sky shows
    // through.
    TRect line;
    const std::vector<TLinePixel> painted = LinePixels(withParticles.width, line);
    const TRgb inkColour = {kDemoFontInk.r, kDemoFontInk.g, kDemoFontInk.b};
    const TRgb outlineColour = {kDemoFontOutline.r, kDemoFontOutline.g, kDemoFontOutline.b};
    int64_t lineMismatches = 0;
    for (int32_t y = line.y; y < line.y + line.height; ++y) {
        for (int32_t x = line.x; x < line.x + line.width; ++x) {
            const TLinePixel pixel = painted[static_cast<size_t>(y) * withParticles.width + x];
            const TRgb expected = pixel == eLineInk       ? inkColour
                                  : pixel == eLineOutline ? outlineColour
                                                          : plain.At(x, y);
            if (withParticles.At(x, y) != expected && lineMismatches++ == 0) {
                ADD_FAILURE() << "text pixel (" << x << ", " << y << ") is "
                              << Describe(withParticles.At(x, y)) << ", expected "
                              << Describe(expected);
            }
        }
    }
    EXPECT_EQ(lineMismatches, 0);

    // The sparks only add light, the mist changes its own area, and nothing else changes.
    int64_t sparkPixels = 0;
    int64_t mistPixels = 0;
    int64_t strayPixels = 0;
    for (int32_t y = 0; y < withParticles.height; ++y) {
        for (int32_t x = 0; x < withParticles.width; ++x) {
            const TRgb before = plain.At(x, y);
            const TRgb after = withParticles.At(x, y);
            if (before == after || Contains(line, x, y)) {
                continue;
            }
            if (Contains(kLampSparksArea, x, y)) {
                ++sparkPixels;
                EXPECT_TRUE(after[0] >= before[0] && after[1] >= before[1] && after[2] >= before[2])
                    << "spark pixel (" << x << ", " << y << ") is " << Describe(after)
                    << ", darker than " << Describe(before);
            } else if (Contains(kSeaMistArea, x, y)) {
                ++mistPixels;
            } else if (strayPixels++ == 0) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed from "
                              << Describe(before) << " to " << Describe(after);
            }
        }
    }
    EXPECT_GT(sparkPixels, 0);
    EXPECT_GT(mistPixels, 0);
    EXPECT_EQ(strayPixels, 0);

    // Halfway through the crossfade each pixel is the mean of both scenes.
    ASSERT_EQ(crossfade.width, plain.width);
    ASSERT_EQ(crossfade.height, plain.height);
    int64_t fadeMismatches = 0;
    for (int32_t y = 0; y < plain.height; ++y) {
        for (int32_t x = 0; x < plain.width; ++x) {
            const TRgb from = plain.At(x, y);
            const TRgb to = lighthouse.At(x, y);
            TRgb mean;
            for (size_t c = 0; c < 3; ++c) {
                mean[c] = static_cast<uint8_t>((from[c] + to[c] + 1) / 2);
            }
            if (!IsNear(crossfade.At(x, y), mean, 2) && fadeMismatches++ == 0) {
                ADD_FAILURE() << "crossfade pixel (" << x << ", " << y << ") is "
                              << Describe(crossfade.At(x, y)) << ", expected about "
                              << Describe(mean);
            }
        }
    }
    EXPECT_EQ(fadeMismatches, 0);
}

} // namespace

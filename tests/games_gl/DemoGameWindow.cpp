/*
 * Takes the packed demo game through the player's start-up into a hidden window and brings its
 * picture back as images to compare. SetUp opens the game file, builds the renderer from the game
 * record, creates the window and then loads the remaining data, and TearDown undoes this with the
 * control going before the renderer. In between, a test paints through the control and reads
 * either game pixels or window pixels. The free functions judge such images by probes with a
 * tolerance per channel, or by comparing a full picture with one at half brightness.
 */
#include "DemoGameWindow.h"

#include <SDL.h>
#include <cstdlib>
#include <wx/filefn.h>

#include "PictureFixtures.h"
#include "data/FieldsGame.h"
#include "demo/DemoEffects.h"
#include "graphics/PaintControl.h"
#include "main/PlayerStartup.h"
#include "main/StartupSettings.h"
#include "storage/XMLNames.h"
#include "support/TestFiles.h"

TRgb ToRgb(const TDemoColor& colour)
{
    return TRgb{colour.r, colour.g, colour.b};
}

std::string Describe(const TRgb& rgb)
{
    return "(" + std::to_string(rgb[0]) + ", " + std::to_string(rgb[1]) + ", " +
           std::to_string(rgb[2]) + ")";
}

// The loops run over the full picture's size, so the half picture must be at least as large. The
// count is of channels: one pixel can add up to three.
int64_t HalfBrightnessMismatches(const TImage& full, const TImage& half)
{
    const auto inside = [](const TRect& rect, int32_t x, int32_t y) {
        return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
    };
    int64_t mismatches = 0;
    for (int32_t y = 0; y < full.height; ++y) {
        for (int32_t x = 0; x < full.width; ++x) {
            if (inside(kLampSparksArea, x, y) || inside(kSeaMistArea, x, y)) {
                continue;
            }
            const TRgb before = full.At(x, y);
            const TRgb after = half.At(x, y);
            for (size_t c = 0; c < 3; ++c) {
                // Doubling the dimmed value avoids rounding a half. From 201 at full, 99 gives a
                // difference of 3 and passes, while 98 gives 5 and counts. The increment runs only
                // after the comparison has failed, and its old value lets just the first mismatch
                // be reported.
                if (std::abs(2 * int32_t{after[c]} - int32_t{before[c]}) > 4 && mismatches++ == 0) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << Describe(after)
                                  << " at half brightness, " << Describe(before) << " at full";
                }
            }
        }
    }
    return mismatches;
}

bool IsNear(const TRgb& actual, const TRgb& expected, int32_t tolerance)
{
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(int32_t{actual[i]} - int32_t{expected[i]}) > tolerance) {
            return false;
        }
    }
    return true;
}

TImage ReadPngFrame(const std::string& path)
{
    const TPngContents png = ReadPngWithLibpng(path);
    TImage frame;
    if (!png.readable) {
        return frame;
    }
    frame.width = static_cast<int32_t>(png.width);
    frame.height = static_cast<int32_t>(png.height);
    frame.pixels.reserve(png.rgba.size() / 4 * 3);
    // Each step copies three bytes and passes over the fourth, the alpha. Adding 3 to the index,
    // not subtracting it from the unsigned size, keeps the condition right for empty data too.
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
        frame.pixels.insert(frame.pixels.end(), png.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                            png.rgba.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    }
    return frame;
}

std::vector<TProbe> ToProbes(const std::vector<TDemoProbe>& probes)
{
    std::vector<TProbe> converted;
    for (const TDemoProbe& probe : probes) {
        converted.push_back(
            {probe.what, probe.x, probe.y, TRgb{probe.r, probe.g, probe.b}, probe.tolerance});
    }
    return converted;
}

std::vector<TProbe> BeachProbes()
{
    return ToProbes(GetBeachProbes());
}

void ExpectProbes(const TImage& frame, const std::vector<TProbe>& probes, bool scaled)
{
    for (const TProbe& probe : probes) {
        // The scaling mixes neighbours only at the edges of areas, which the probes keep away
        // from.
        const int32_t x = scaled ? 160 + probe.x * 15 / 16 : probe.x;
        // The window's 720 rows over the game's 768 give 15/16, so 1024 columns become 960 and
        // leave 160 on either side. The game pixel (512, 384) is looked up at (640, 360).
        const int32_t y = scaled ? probe.y * 15 / 16 : probe.y;
        // A probe outside the frame ends this function at once, leaving the later probes
        // unchecked, whereas a wrong colour below lets the loop go on.
        ASSERT_TRUE(x < frame.width && y < frame.height) << probe.what;
        const TRgb pixel = frame.At(x, y);
        EXPECT_TRUE(IsNear(pixel, probe.colour, probe.tolerance + (scaled ? 2 : 0)))
            << probe.what << " at (" << x << ", " << y << ") is " << Describe(pixel)
            << ", expected " << Describe(probe.colour);
    }
}

void TDemoGameWindowTest::SetUp()
{
    // Taken before the game is opened, because StartFile builds its paths on it and TearDown
    // returns to it.
    m_startDirectory = wxGetCwd();
    // SDL's X11 driver: its offscreen driver uses EGL, where GLEW cannot initialise.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0)
        << "The demo's window needs an X server (Xvfb): " << SDL_GetError();
    // The player's order: the start-up part of the game, the renderer from its fields, the
    // window, then the rest of the game data.
    SetTableSortingEnabled(true);
    m_control = std::make_unique<TDemoGameControl>();
    // The fixture owns the project from here on while the control keeps using it, which is why
    // TearDown resets the control first.
    m_project.reset(m_control->GetProject());
    wxString name = wxString::FromUTF8(BesideProgram(DEMO_GAME_DIR)) + "/demo.orv";
    wxString passPhrase;
    ASSERT_TRUE(m_control->OpenGameFile(name, passPhrase, true));

    TStartupSettings settings;
    settings.fullScreen = false;
    m_renderer = CreateGameRenderer(Game(), settings);
    g_graphics = m_renderer;
    // The flags are a global read when the window is made, so they are set before CreateGameWindow
    // and put back in TearDown for whatever runs next in the process.
    g_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    const TPoint resolution = Game().GetPoint(kGameResolution);
    ASSERT_TRUE(CreateGameWindow(TWindowSize{kWindowWidth, kWindowHeight},
                                 TWindowSize{resolution.x, resolution.y}));
    ASSERT_TRUE(m_control->LoadGameData(name, passPhrase, ""));
}

void TDemoGameWindowTest::TearDown()
{
    DropPictures();
    // The fonts' pictures go with the game control, before the renderer that holds their
    // textures.
    m_control.reset();
    m_project.reset();
    DestroyGameWindow();
    m_renderer = nullptr;
    g_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    wxSetWorkingDirectory(m_startDirectory);
}

// The result stands for the project's own record, not a snapshot: tests write through the
// temporary, as in Game().SetLink.
TOrvaneObject TDemoGameWindowTest::Game() const
{
    TOrvaneObject game;
    m_control->GetProject()->GetGameObject(game);
    return game;
}

// A name that is not found fails the test but does not stop it, and the caller gets the record as
// the search left it.
TOrvaneObject TDemoGameWindowTest::Find(int32_t tableId, const char* name) const
{
    TOrvaneObject record;
    EXPECT_TRUE(m_control->GetProject()->FindObjectByName(name, tableId, record)) << name;
    return record;
}

std::string TDemoGameWindowTest::StartFile(const std::string& name) const
{
    return m_startDirectory.utf8_string() + "/" + name;
}

void TDemoGameWindowTest::ShowStartScene()
{
    m_control->ShowStartScene();
}

TImage TDemoGameWindowTest::PaintGameFrame()
{
    m_control->PaintFrame(true);
    return ReadFrame();
}

TImage TDemoGameWindowTest::ReadFrame()
{
    TImage frame = ReadRendererFrame(*m_renderer);
    EXPECT_GT(frame.width, 0);
    return frame;
}

TImage TDemoGameWindowTest::ReadWindow()
{
    return ReadWindowImage(kWindowWidth, kWindowHeight);
}

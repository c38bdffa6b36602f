// The demo game opened as the player opens it, in a hidden window of 1280 x 720 on an X server:
// the packed game through the game control, the renderer built from the game record's fields and
// the window with its GL context made by the start-up's own functions, then the rest of the game
// data loaded, on a clock that moves only when the test says. Frames are read back from the
// renderer (game pixels) or from the window. One game per test; main thread only.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

#include "TestImage.h"
#include "control/GameControl.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoProbes.h"
#include "graphics/GraphicsOGL.h"
#include "media/SoundInterface.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

std::string Describe(const TRgb& rgb);
// The demo's colour as a pixel of a frame, without its alpha.
TRgb ToRgb(const TDemoColor& colour);
// Every channel within the tolerance.
bool IsNear(const TRgb& actual, const TRgb& expected, int32_t tolerance);
// The pixels of a PNG file read back with libpng, without alpha; empty when it is unreadable.
TImage ReadPngFrame(const std::string& path);

// A pixel of the game picture and its colour; the JPEG's areas come back within a few steps.
struct TProbe
{
    const char* what;
    int32_t x;
    int32_t y;
    TRgb colour;
    int32_t tolerance;
};
// The demo's first scene with its objects as the game starts, in game pixels.
std::vector<TProbe> BeachProbes();
// The same probes of the demo's own list.
std::vector<TProbe> ToProbes(const std::vector<TDemoProbe>& probes);
// The pixels of the demo's beach whose channels are not within 2 of half their value in the full
// picture, the particles left out (they are not tinted); the first one is reported as a failure.
int64_t HalfBrightnessMismatches(const TImage& full, const TImage& half);
// Expects the probes' colours in the frame: in game pixels, or scaled into the 1280 x 720
// window, where the game pixel (x, y) lies at (160 + 0.9375 x, 0.9375 y) and the scaling adds a
// little to the tolerance.
void ExpectProbes(const TImage& frame, const std::vector<TProbe>& probes, bool scaled);

// The player's game control, whose sound object a test may replace by its own.
class TDemoGameControl : public TGameControl
{
public:
    void ReplaceSound(std::unique_ptr<TSoundInterface> sound) { m_sound = std::move(sound); }
};

class TDemoGameWindowTest : public testing::Test
{
protected:
    static constexpr int32_t kWindowWidth = 1280;
    static constexpr int32_t kWindowHeight = 720;

    // Opens the window and the game; the log of it all stays in m_log. The clock is the test's
    // from before the game control was made, so that every stopwatch of the game runs on it.
    void SetUp() override;
    // Drops the test's pictures (DropPictures), the game control, the project, then the renderer,
    // the context and the window; the working directory is the one the test started in again.
    void TearDown() override;
    // Where the test's pictures go before the renderer does; the test overrides it.
    virtual void DropPictures() {}

    TDemoGameControl& Control() { return *m_control; }
    TGraphicsOGL& Renderer() { return *m_renderer; }
    TOrvaneObject Game() const;
    TOrvaneObject Find(int32_t tableId, const char* name) const;
    // The file of the name in the directory the test program was started in, where the
    // pictures it writes are left for a person to look at.
    std::string StartFile(const std::string& name) const;

    // The last frame in game pixels, read from the renderer.
    TImage ReadFrame();
    // The whole window as the last frame left it.
    TImage ReadWindow();

    // Shows the game's start scene through the game control, as the player does.
    void ShowStartScene();
    // One frame of the player's painting, presented, read back in game pixels.
    TImage PaintGameFrame();

    TManualClock m_clock;
    TLogCapture m_log;
    wxString m_startDirectory;
    std::unique_ptr<TDemoGameControl> m_control;
    std::unique_ptr<TOrvaneGame> m_project;
    TGraphicsOGL* m_renderer = nullptr;
};

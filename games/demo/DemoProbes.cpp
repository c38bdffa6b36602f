/*
 * Lists, for three views of the demo, pixels and the colours expected there. Colours named by a
 * constant follow a change of the palette; those written as numbers do not, and positions must be
 * adjusted whenever a picture moves. Pixels that show the JPEG background get a tolerance, while
 * opaque shapes from lossless pictures must match exactly. Each table is built on its function's
 * first call and lives until the program ends, so the returned references stay valid.
 */
#include "demo/DemoProbes.h"

#include "demo/DemoPictures.h"

namespace {

// A probe of the colour, as the demo's pictures paint it.
TDemoProbe Probe(const char* what, int32_t x, int32_t y, const TDemoColor& color, int32_t tolerance)
{
    // Drops the colour's alpha, so a translucent colour has to go through Over first.
    return TDemoProbe{what, x, y, color.r, color.g, color.b, tolerance};
}

// The colour drawn with its alpha over the opaque background, rounded as the blend rounds it.
TDemoColor Over(const TDemoColor& color, const TDemoColor& background)
{
    const auto mix = [&color](uint8_t top, uint8_t below) {
        // Adding 127 rounds to the nearest step: the sail's red over the sand is (250 * 192 + 96 *
        // 63 + 127) / 255 = 212, where plain division gives 211.
        return static_cast<uint8_t>((top * color.a + below * (255 - color.a) + 127) / 255);
    };
    return TDemoColor{mix(color.r, background.r), mix(color.g, background.g),
                      mix(color.b, background.b)};
}

// The fog's densest streaks.
constexpr TDemoColor kDenseFog{kFogGrey.r, kFogGrey.g, kFogGrey.b, kFogDensity};

} // namespace

const std::vector<TDemoProbe>& GetBeachProbes()
{
    static const std::vector<TDemoProbe> probes = {
        Probe("sky", 100, 100, kBeachSky, 6),
        Probe("sea", 100, 430, kBeachSea, 6),
        Probe("sand", 100, 700, kBeachSand, 6),
        Probe("red band of the tower", 928, 192, kTowerRed, 6),
        {"hull", 336, 640, 120, 70, 30, 0},
        {"mast", 333, 544, 70, 45, 25, 0},
        Probe("sail over the sand", 392, 580, Over(kBoatSail, kBeachSand), 6),
        Probe("sea through the boat's clear corner", 202, 490, kBeachSea, 6),
        // The door's PNG has its sizes scrambled in the packed game.
        {"door", 906, 410, 150, 90, 40, 0},
        {"door knob", 959, 491, 220, 180, 60, 0},
        Probe("cloud", 560, 30, kCloud, 0),
        Probe("cloud's shade", 560, 52, kCloudShade, 0),
        // The window is lit only with the lamp.
        Probe("tower where the window is", 928, 120, kTowerWhite, 6),
    };
    return probes;
}

const std::vector<TDemoProbe>& GetScrolledBeachProbes()
{
    // Objects on the beach sit at their beach x minus 512, so the knob moves from 959 to 447; the
    // clouds scroll at 50 percent, from 560 to 304.
    static const std::vector<TDemoProbe> probes = {
        Probe("sky", 100, 100, kBeachSky, 6),
        Probe("sea", 700, 400, kBeachSea, 6),
        Probe("sand", 700, 700, kBeachSand, 6),
        Probe("fog", 100, 650, Over(kDenseFog, kBeachSand), 3),
        Probe("red band of the tower", 416, 192, kTowerRed, 6),
        {"door", 394, 410, 150, 90, 40, 0},
        {"door knob", 447, 491, 220, 180, 60, 0},
        Probe("cloud", 304, 30, kCloud, 0),
        Probe("sky where the cloud was", 560, 30, kBeachSky, 6),
        Probe("jetty", 788, 460, kJetty, 6),
        Probe("jetty's post", 664, 500, kJetty, 6),
    };
    return probes;
}

const std::vector<TDemoProbe>& GetLighthouseProbes()
{
    // The last probe hits pixel (150, 10) of the stairs' picture, placed at (32, 320); magenta
    // there would mean that the colour key was ignored.
    static const std::vector<TDemoProbe> probes = {
        Probe("bricks", 100, 100, kLighthouseBrick, 0),
        {"lamp's flame", 510, 135, 255, 250, 220, 0},
        {"step", 37, 520, 120, 100, 80, 0},
        Probe("bricks around the stairs' colour key", 182, 330, kLighthouseBrick, 0),
    };
    return probes;
}

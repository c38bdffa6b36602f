// The demo's media tour in the real player, after the storm tour that F8 starts: its stages log
// their lines in order, its screenshots show the faded banner with the lit beacon and the German
// texts, which are gone again a moment later, and the game ends as the storm tour left it, with
// nothing logged against the sounds and the music.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMediaTour.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProbes.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace mediatour {

// The tour's stages, after the storm tour's last line.
const char* const kStages[] = {"Tour: video over\n",
                               "Tour: banner faded\n",
                               "Tour: banner replaced\n",
                               "Tour: banner hidden\n",
                               "Tour: items given\n",
                               "Tour: items gone\n",
                               "Tour: speaking German\n",
                               "Tour: Deutsch\n",
                               "Tour: the warning went by itself\n",
                               "Tour: English again\n",
                               "Tour: gull talk open\n",
                               "Tour: gull talk closed\n",
                               "Tour: gull frame event\n",
                               "Tour: die between 3 and 5\n",
                               "Tour: steps looping\n",
                               "Tour: steps faded\n",
                               "Tour: steps stopped\n",
                               "Tour: sounds quieter\n",
                               "Tour: music playing\n",
                               "Tour: music quieter\n",
                               "Tour: music faded out\n",
                               "Tour: talking\n",
                               "Tour: chart under the cursor\n",
                               "Tour: chart read\n",
                               "Tour: rope in hand\n"};

// Where the tour writes its texts: the storm warning round (600, 560), the chart's text above the
// chart round (520, 236).
const TRect kWarningArea{480, 540, 260, 60};
const TRect kChartTextArea{380, 220, 300, 50};
// A pixel of the banner's beacon, which the tour lights, and one of the banner beside it.
constexpr TPoint kBeaconPixel{200, 66};
constexpr TPoint kBannerPixel{110, 86};

// The colour of a over b at the opacity (0 to 1).
TRgbColour Blend(const TDemoColor& a, const TRgbColour& b, double opacity)
{
    const auto mix = [opacity](uint8_t top, uint8_t bottom) {
        return static_cast<uint8_t>(top * opacity + bottom * (1.0 - opacity) + 0.5);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

class PlayerMediaTourTest : public PlayerRunTest
{
};

TEST_F(PlayerMediaTourTest, RunsAfterTheStormTourShowsItsMediaAndEndsAsTheStormTourDid)
{
    const std::string last = m_user.File("last.png");
    // The pointer rests where the tour moves it. The tour moves the system's pointer, which the
    // windows of other runs on the same X server may lie over; the run's own pointer stays in
    // this window.
    const std::string pointer =
        std::to_string(kMediaTourChartPointer.x) + "," + std::to_string(kMediaTourChartPointer.y);
    ASSERT_TRUE(
        ExitedWith(m_user.RunWithTour({"-w", "-ll", "info", kDemo},
                                      kQuietStart + "move=" + pointer + "@2;tap=F8@6;shot=" + last +
                                          "@last;frames=20000"),
                   0))
        << m_user.Output();
    const std::string directory = m_user.UserDirectory(m_demo);
    const std::string log = ReadText(directory + "messages.log");
    size_t from = 0;
    for (const char* line : kStages) {
        const size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << log;
        from = at;
    }
    // The sounds and the music came and went without a complaint.
    EXPECT_FALSE(Contains(log, "Audio library")) << log;
    EXPECT_FALSE(Contains(log, "Failed to open soundfile")) << log;
    EXPECT_FALSE(Contains(log, "Error:")) << log;

    // While German was on, both texts were German; a moment later both had gone.
    const std::string german = directory + kMediaTourGermanShot;
    const std::string quiet = directory + kMediaTourQuietShot;
    EXPECT_TRUE(ShowsDemoLine(german, "Sturmwarnung!", kWarningArea));
    EXPECT_TRUE(ShowsDemoLine(german, "Seekarte der Küste", kChartTextArea));
    EXPECT_FALSE(ShowsDemoLine(german, "A storm warning!", kWarningArea));
    EXPECT_FALSE(ShowsDemoLine(quiet, "Sturmwarnung!", kWarningArea));
    EXPECT_FALSE(ShowsDemoLine(quiet, "Seekarte der Küste", kChartTextArea));

    // The banner at 40 percent over the bricks that show without it, its beacon lit.
    const std::string banner = directory + kMediaTourBannerShot;
    const TRgbColour beaconBehind = PixelOf(quiet, kBeaconPixel.x, kBeaconPixel.y);
    const TRgbColour bannerBehind = PixelOf(quiet, kBannerPixel.x, kBannerPixel.y);
    const TRgbColour beacon = PixelOf(banner, kBeaconPixel.x, kBeaconPixel.y);
    // The beacon is drawn at the banner's opacity over the banner's faded background.
    const TRgbColour lit =
        Blend(kButtonHighlightedColor, Blend(kPocketsColor, beaconBehind, 0.4), 0.4);
    EXPECT_TRUE(IsNearColour(beacon, lit.r, lit.g, lit.b))
        << int(beacon.r) << "," << int(beacon.g) << "," << int(beacon.b) << " not " << int(lit.r)
        << "," << int(lit.g) << "," << int(lit.b);
    const TRgbColour pockets = PixelOf(banner, kBannerPixel.x, kBannerPixel.y);
    const TRgbColour faded = Blend(kPocketsColor, bannerBehind, 0.4);
    EXPECT_TRUE(IsNearColour(pockets, faded.r, faded.g, faded.b))
        << int(pockets.r) << "," << int(pockets.g) << "," << int(pockets.b) << " not "
        << int(faded.r) << "," << int(faded.g) << "," << int(faded.b);

    // The end is the storm tour's: the dim lighthouse without the command bar, the banners, the
    // cursor or a text.
    std::vector<TDemoProbe> dimmed;
    for (const TDemoProbe& probe : GetLighthouseProbes()) {
        dimmed.push_back({probe.what, probe.x, probe.y, static_cast<uint8_t>(probe.r / 2),
                          static_cast<uint8_t>(probe.g / 2), static_cast<uint8_t>(probe.b / 2),
                          probe.tolerance / 2 + 2});
    }
    dimmed.push_back(HalfBrightProbe("floor where the bar would be", 900, kCommandBarTop + 12,
                                     kLighthouseFloor));
    ExpectProbes(last, dimmed, m_demo);
    EXPECT_TRUE(IsNearColour(PixelOf(last, kBeaconPixel.x, kBeaconPixel.y), beaconBehind.r,
                             beaconBehind.g, beaconBehind.b));
    EXPECT_FALSE(ShowsDemoLine(last, "A storm warning!", kWarningArea));
    EXPECT_FALSE(ShowsDemoLine(last, "Chart of the coast", kChartTextArea));
}

} // namespace mediatour
} // namespace

// The player plays the demo's character tour after the storm tour: its stages log their "Tour:"
// lines in order, and the screenshots the tour takes show the lamp faded with its glow and the
// keeper's comment in the gull's font, the view held by a narrowed scroll range and then at the
// end of the beach; the game ends in the dim lighthouse as the storm tour left it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoCharacterTour.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProbes.h"
#include "demo/DemoTexts.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"

namespace {

class PlayerCharacterTourTest : public PlayerRunTest
{
protected:
    // How many pixels of the area of the shot have the colour, within a few steps per channel.
    static int32_t CountColour(const std::string& path, const TRect& area, const TDemoColor& colour)
    {
        TPictureMEM picture;
        picture.SetPath(wxFileName(wxString::FromUTF8(path)));
        if (!DecodePicture(picture)) {
            return -1;
        }
        int32_t count = 0;
        for (int32_t y = area.y; y < area.y + area.height; ++y) {
            const uint8_t* row = picture.GetRow(y);
            for (int32_t x = area.x; row != nullptr && x < area.x + area.width; ++x) {
                TRgbColour pixel;
                uint8_t alpha = 0;
                picture.ReadPixel(row + static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(),
                                  pixel.r, pixel.g, pixel.b, alpha);
                count += IsNearColour(pixel, colour.r, colour.g, colour.b) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_F(PlayerCharacterTourTest, TheCharacterTourPlaysAfterTheStormTourAndEndsInTheDimLighthouse)
{
    const std::string game = m_user.File("game");
    const std::string shots = m_user.File("shots");
    std::filesystem::create_directory(shots);
    // The tour takes its screenshots into the folder that the global names.
    WriteDemoWithScripts(game, {std::string(kTourShotsGlobal) + " = '" + shots + "'"});
    const std::string last = m_user.File("last.png");
    // The pointer rests in the middle of the game, away from the edges that scroll the beach.
    ASSERT_TRUE(ExitedWith(m_user.RunWithTour({"-w", "-ll", "info", game + "/demo.orv"},
                                              kQuietStart + "move=512,300@2;tap=F8@6;shot=" + last +
                                                  "@last;frames=20000"),
                           0))
        << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    size_t from = log.find("Tour: video over\n");
    ASSERT_NE(from, std::string::npos) << log;
    for (const char* line :
         {"Tour: keeper dressed for the storm\n", "Tour: lamp faded under the light map\n",
          "Tour: keeper stopped short\n", "Tour: keeper at the lamp\n",
          "Tour: Rover leads on the beach\n", "Tour: Rover faded and hidden\n",
          "Tour: Rover follows the keeper\n", "Tour: Rover stays\n",
          "Tour: keeper at the boat and Rover at his place\n",
          "Tour: the view stops at the narrowed range\n",
          "Tour: the view at the end of the beach\n", "Tour: the view back at the boat\n",
          "Tour: keeper walked the storm paths\n", "Tour: all put back in the lighthouse\n"}) {
        const size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << log;
        from = at;
    }
    EXPECT_FALSE(Contains(log, "Error: ")) << log;

    // In the dim lighthouse the keeper's comment stands in the gull's ink over him, the lamp has
    // faded to the night behind it, and the lantern glows above the stairs.
    const std::string lighthouse = shots + "/tour-lighthouse.png";
    EXPECT_GT(CountColour(lighthouse, TRect{0, 560, 512, 100}, kGullFontInk), 100);
    EXPECT_EQ(CountColour(lighthouse, TRect{0, 560, 512, 100}, kDemoFontInk), 0);
    const TRgbColour lamp = PixelOf(lighthouse, 510, 135);
    EXPECT_LT(int32_t{lamp.r} + lamp.g, 100) << int32_t{lamp.r} << " " << int32_t{lamp.g};
    const TRgbColour glow = PixelOf(lighthouse, 112, 280);
    const TRgbColour bricks = PixelOf(lighthouse, 100, 100);
    EXPECT_GT(int32_t{glow.g}, int32_t{bricks.g} + 20)
        << int32_t{glow.r} << " " << int32_t{glow.g} << " " << int32_t{glow.b};

    // A last column of 1279 lets the view go 256 pixels along the beach, not 512; with the whole
    // width it goes to the end.
    std::vector<TDemoProbe> narrowed;
    for (const TDemoProbe& probe : GetScrolledBeachProbes()) {
        const std::string what = probe.what;
        if (what == "red band of the tower" || what == "door" || what == "door knob") {
            narrowed.push_back(
                {probe.what, probe.x + 256, probe.y, probe.r, probe.g, probe.b, probe.tolerance});
        }
    }
    ASSERT_EQ(narrowed.size(), 3u);
    ExpectProbes(shots + "/tour-range.png", narrowed, m_demo);
    ExpectProbes(shots + "/tour-scrolled.png", GetScrolledBeachProbes(), m_demo);

    // The end is the storm tour's: the dim lighthouse with the lamp lit, no glow, no text, no
    // command bar.
    std::vector<TDemoProbe> dimmed;
    for (const TDemoProbe& probe : GetLighthouseProbes()) {
        dimmed.push_back({probe.what, probe.x, probe.y, static_cast<uint8_t>(probe.r / 2),
                          static_cast<uint8_t>(probe.g / 2), static_cast<uint8_t>(probe.b / 2),
                          probe.tolerance / 2 + 2});
    }
    dimmed.push_back(HalfBrightProbe("bricks where the glow was", 112, 280, kLighthouseBrick));
    dimmed.push_back(HalfBrightProbe("floor where the bar would be", 900, kCommandBarTop + 12,
                                     kLighthouseFloor));
    ExpectProbes(last, dimmed, m_demo);
    EXPECT_EQ(CountColour(last, TRect{0, 0, m_demo.width, m_demo.height}, kGullFontInk), 0);
    EXPECT_EQ(CountColour(last, TRect{0, 0, m_demo.width, m_demo.height}, kDemoFontInk), 0);
}

} // namespace

// The demo played to its end by the real player, with clicks and keys only: the keeper picks up
// the oil can on the beach, goes into the lighthouse, fills the lamp with the oil and lights it;
// the game then shows the lit window and the last line on the beach and quits by itself.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <wx/filename.h>

#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoStory.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"

namespace {

// A frame of the player takes 5 ms or more; the gaps between the items below are long enough
// for the walks, texts and fades between them at that pace, and a slower machine only gives them
// more time.
constexpr double kStoryTimeLimit = 300.0;

// A point of the game picture as an item of the run.
std::string StoryPoint(const TPoint& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

TPoint CommandPoint(int32_t index)
{
    return TPoint{CommandButtonLeft(index) + kButtonWidth / 2,
                  kCommandBarTop + kButtonTop + kButtonHeight / 2};
}

// The pixels of a shot; empty when it cannot be read.
struct TStoryShot
{
    TPictureMEM picture;
    bool read = false;

    explicit TStoryShot(const std::string& path)
    {
        picture.SetPath(wxFileName(wxString::FromUTF8(path)));
        read = DecodePicture(picture);
    }
    bool IsNear(int32_t x, int32_t y, const TDemoColor& colour, int32_t tolerance) const
    {
        if (!read || x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight()) {
            return false;
        }
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 0;
        picture.ReadPixel(
            picture.GetRow(y) + static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(), r, g, b, a);
        return std::abs(r - colour.r) <= tolerance && std::abs(g - colour.g) <= tolerance &&
               std::abs(b - colour.b) <= tolerance;
    }
    // Whether the line shows in the demo font's ink anywhere: every ink pixel of its glyphs.
    bool ShowsLine(const std::string& utf8) const
    {
        std::vector<TPoint> ink;
        const wxString kerning = wxString::FromUTF8(kDemoFontKerning);
        int32_t x = 0;
        wxUniChar previous = 0;
        for (const wxUniChar character : wxString::FromUTF8(utf8)) {
            if (previous != 0 && kerning.Contains(wxString(previous) + character + "=2")) {
                x -= 2;
            }
            const auto code = static_cast<char32_t>(character.GetValue());
            for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
                for (int32_t column = 0; column < kDemoGlyphWidth; ++column) {
                    if (IsDemoGlyphInk(code, column, y)) {
                        ink.push_back({x + column, y});
                    }
                }
            }
            x += code == U' ' ? kDemoFontSpaceWidth : kDemoGlyphWidth;
            previous = character;
        }
        if (!read || ink.empty()) {
            return false;
        }
        for (int32_t top = 0; top < picture.GetHeight(); ++top) {
            for (int32_t left = 0; left < picture.GetWidth(); ++left) {
                if (std::all_of(ink.begin(), ink.end(), [&](const TPoint& point) {
                        return IsNear(left + point.x, top + point.y, kDemoFontInk, 12);
                    })) {
                    return true;
                }
            }
        }
        return false;
    }
};

class PlayerStoryTest : public testing::Test
{
protected:
    PlayerStoryTest()
    {
        for (const char* name : {"home", "data", "runtime", "tmp"}) {
            std::filesystem::create_directory(m_root.File(name));
        }
        ::chmod(m_root.File("runtime").c_str(), 0700);
    }

    // Runs the packed demo with the run's items; the raw wait status.
    int Play(const std::string& items) const
    {
        const std::vector<std::string> environment = {
            "HOME=" + m_root.File("home"),
            "XDG_DATA_HOME=" + m_root.File("data"),
            "XDG_RUNTIME_DIR=" + m_root.File("runtime"),
            "TMPDIR=" + m_root.File("tmp"),
            "SDL_VIDEODRIVER=x11",
            "SDL_AUDIODRIVER=dummy",
            "ALSOFT_DRIVERS=null",
            "LSAN_OPTIONS=suppressions=" + BesideProgram(LSAN_SUPPRESSIONS),
            "ASAN_OPTIONS=intercept_tls_get_addr=0",
            "ORPLAYER_AUTORUN=" + items,
        };
        return RunProgram(BesideProgram(ORPLAYER_PATH),
                          {"-w", "-nv", BesideProgram(DEMO_GAME_DIR) + "/demo.orv"}, environment,
                          m_root.File("output.txt"), kStoryTimeLimit);
    }
    std::string Output() const
    {
        const TBytes bytes = ReadWholeFile(m_root.File("output.txt"));
        return std::string(bytes.begin(), bytes.end());
    }

    TScratchDirectory m_root;
};

TEST_F(PlayerStoryTest, TheOilCanLightsTheLampAndTheGameEndsByItself)
{
    const std::string use = StoryPoint(CommandPoint(1));
    const std::string oilCan =
        StoryPoint({kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2});
    // The beach is not scrolled while the keeper is at its left end.
    const std::string door = "936,480";
    // Picked up, the oil can shows in the second slot of the pockets.
    const std::string pocketedCan =
        StoryPoint({kPocketsPosition.x + kSlotRects[1].x + kSlotRects[1].width / 2,
                    kPocketsPosition.y + kSlotRects[1].y + kSlotRects[1].height / 2});
    const std::string lamp = "512,150";
    const std::string last = m_root.File("ending.png");
    const std::string late = m_root.File("late.png");
    const std::string items =
        // The space key moves the opening lines on.
        "tap=Space@1;tap=Space@2;tap=Space@3;tap=Space@4;"
        // Use the oil can on the sand: a walk of about 120 pixels, then a line read to its end
        // with the space key.
        "click=" +
        use + "@10;click=" + oilCan +
        "@12;tap=Space@150;"
        // Use the door: a walk of about 900 pixels round the boat, the fade into the lighthouse
        // and its dark entrance of three seconds.
        "click=" +
        use + "@160;click=" + door +
        "@162;"
        // Use the oil can with the lamp: a walk of about 300 pixels and a line.
        "click=" +
        use + "@1900;click=" + pocketedCan + "@1902;click=" + lamp +
        "@1904;tap=Space@2200;"
        // Use the lamp: it lights, the keeper says so and goes out to the beach.
        "click=" +
        use + "@2210;click=" + lamp +
        "@2212;tap=Space@2220;"
        // The ending lasts six seconds; a game that does not end is still running at the late
        // shot.
        "shot=" +
        last + "@last;shot=" + late + "@8000;frames=8000";
    const int status = Play(items);
    ASSERT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output();
    EXPECT_FALSE(std::filesystem::exists(late)) << "the game did not end by itself";
    const TStoryShot shot(last);
    ASSERT_TRUE(shot.read) << Output();
    // The lit window, wherever the beach has scrolled to, and the last line.
    bool litWindow = false;
    for (int32_t x = 0; x + 20 < shot.picture.GetWidth() && !litWindow; ++x) {
        litWindow = true;
        for (int32_t k = 0; k < 20 && litWindow; ++k) {
            litWindow = shot.IsNear(x + k, 120, {255, 220, 90}, 0);
        }
    }
    EXPECT_TRUE(litWindow);
    EXPECT_TRUE(shot.ShowsLine("The light burns again."));
    EXPECT_TRUE(shot.ShowsLine("The ships find their way home."));
}

} // namespace

// The developer console of the player program on an X server: opened with TAB on the demo's plain
// project, it shows a scene, prints and empties the log, and draws the typed line in the demo
// font with each character in its own glyph; a packed game keeps it shut.
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "PlayerRun.h"
#include "demo/DemoFont.h"
#include "demo/DemoProbes.h"
#include "graphics/PictureDecoding.h"
#include "graphics/PictureMEM.h"

namespace {

// The console's margin in a game 1024 wide, and its line: the demo font's glyphs and spacing.
constexpr int32_t kConsoleMargin = 30;
constexpr int32_t kConsoleLine = kDemoGlyphHeight + kDemoFontLineSpacing;

using PlayerConsoleTest = PlayerRunTest;

// The console's items: opened with TAB, it shows the lighthouse, empties the log and runs Lua.
std::string ConsoleItems(const std::string& shot)
{
    return "tap=Tab@3;text=SHOW SCENE Lighthouse@4;tap=Return@5;text=CLEAR LOG@6;tap=Return@7;"
           "text=EXEC print(\"console beacon\")@8;tap=Return@9;shot=" +
           shot + "@12;frames=12";
}

TEST_F(PlayerConsoleTest, TheConsoleOfAPlainProjectShowsAScenePrintsAndEmptiesTheLog)
{
    const std::string shot = m_user.File("console.png");
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", kPlainDemo}, ConsoleItems(shot)), 0))
        << m_user.Output();
    // The lighthouse below the console: its popup of verbs covers the bricks at the top left.
    std::vector<TDemoProbe> below;
    for (const TDemoProbe& probe : GetLighthouseProbes()) {
        if (probe.x > 300 || probe.y > 300) {
            below.push_back(probe);
        }
    }
    ASSERT_FALSE(below.empty());
    ExpectProbes(shot, below, m_demo);
    // The command bar from the margin down, 0xA00000 at 0.7 over the scene, across the game; the
    // one line of output below it on the output's blue at 0.6. The scene's own colour shows
    // just above the bar.
    for (const int32_t x : {2, 600, m_demo.width - 2}) {
        const TRgbColour above = PixelOf(shot, x, kConsoleMargin - 1);
        const TRgbColour bar = PixelOf(shot, x, kConsoleMargin + 1);
        EXPECT_TRUE(IsNearColour(bar, static_cast<uint8_t>(above.r * 0.3 + 0.5),
                                 static_cast<uint8_t>(above.g * 0.3 + 0.5),
                                 static_cast<uint8_t>(160 * 0.7 + above.b * 0.3 + 0.5)))
            << x << ": " << int32_t{bar.r} << ", " << int32_t{bar.g} << ", " << int32_t{bar.b};
    }
    const TRgbColour output = PixelOf(shot, m_demo.width - 2, kConsoleMargin + kConsoleLine + 2);
    EXPECT_GE(output.b, 153);
    EXPECT_LE(output.r, 104);
    EXPECT_LE(output.g, 104);
    const TRgbColour after = PixelOf(shot, m_demo.width - 2, kConsoleMargin + 2 * kConsoleLine + 2);
    EXPECT_FALSE(after.b >= 153 && after.r <= 104 && after.g <= 104)
        << "a second output line: " << int32_t{after.r} << ", " << int32_t{after.g} << ", "
        << int32_t{after.b};
    // The log was emptied before the script printed into it, with no hole left.
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_TRUE(Contains(log, "console beacon")) << log;
    EXPECT_FALSE(Contains(log, "Engine Version:")) << log;
    EXPECT_EQ(log.find('\0'), std::string::npos);
}

TEST_F(PlayerConsoleTest, APackedGameKeepsTheConsoleShut)
{
    const std::string shot = m_user.File("packed.png");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", kDemo}, ConsoleItems(shot)), 0))
        << m_user.Output();
    ExpectProbes(shot, GetBeachProbes(), m_demo);
    // The sky goes on where the bar would begin.
    for (const int32_t x : {2, 600, m_demo.width - 2}) {
        const TRgbColour above = PixelOf(shot, x, kConsoleMargin - 1);
        const TRgbColour bar = PixelOf(shot, x, kConsoleMargin + 1);
        EXPECT_LE(std::abs(int32_t{bar.r} - int32_t{above.r}) +
                      std::abs(int32_t{bar.g} - int32_t{above.g}) +
                      std::abs(int32_t{bar.b} - int32_t{above.b}),
                  12)
            << x << ": " << int32_t{bar.r} << ", " << int32_t{bar.g} << ", " << int32_t{bar.b};
    }
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_FALSE(Contains(log, "console beacon")) << log;
}

// Whether the shot's pixel has the demo font's ink; false outside the shot.
bool IsConsoleInk(const TPictureMEM& picture, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= picture.GetWidth() || y >= picture.GetHeight()) {
        return false;
    }
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    picture.ReadPixel(picture.GetRow(y) + static_cast<ptrdiff_t>(x) * picture.GetBytesPerPixel(), r,
                      g, b, a);
    return std::abs(r - kDemoFontInk.r) <= 12 && std::abs(g - kDemoFontInk.g) <= 12 &&
           std::abs(b - kDemoFontInk.b) <= 12;
}

// Whether the glyph cell of the shot at (left, top) has ink exactly where the character's glyph
// has.
bool ShowsGlyph(const TPictureMEM& picture, int32_t left, int32_t top, char32_t code)
{
    for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
        for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
            if (IsConsoleInk(picture, left + x, top + y) != IsDemoGlyphInk(code, x, y)) {
                return false;
            }
        }
    }
    return true;
}

// The characters of the alphabet whose glyph the cell shows, for the messages.
std::string GlyphsShownAt(const TPictureMEM& picture, int32_t left, int32_t top)
{
    std::string shown;
    for (const wxUniChar character : wxString::FromUTF8(kDemoFontAlphabet)) {
        if (ShowsGlyph(picture, left, top, static_cast<char32_t>(character.GetValue()))) {
            shown += wxString(character).utf8_string();
        }
    }
    return shown.empty() ? "no glyph" : "'" + shown + "'";
}

// The prompt, a command word and the brackets, slash and quote that Lua and the console's
// arguments need, typed into the console: each is drawn in its own glyph, none in the glyph that
// stands in for a character the font lacks.
TEST_F(PlayerConsoleTest, TheTypedLineShowsEveryCharacterInItsOwnGlyph)
{
    const std::string shot = m_user.File("typed.png");
    const std::string typed = "help [ ( / \"";
    ASSERT_TRUE(
        ExitedWith(m_user.Run({"-w", "-nv", kPlainDemo},
                              "tap=Tab@3;text=" + typed + "@4;shot=" + shot + "@8;frames=8"),
                   0))
        << m_user.Output();
    TPictureMEM picture;
    picture.SetPath(wxFileName(wxString::FromUTF8(shot)));
    ASSERT_TRUE(DecodePicture(picture)) << shot;
    // The prompt "> " stands at the margin and the typed text follows it, glyphs 12 pixels
    // apart and spaces 8: no two neighbours of the line are a kerning pair.
    int32_t left = kConsoleMargin;
    for (const wxUniChar character : wxString::FromUTF8("> " + typed)) {
        const auto code = static_cast<char32_t>(character.GetValue());
        if (code == U' ') {
            left += kDemoFontSpaceWidth;
            continue;
        }
        EXPECT_TRUE(ShowsGlyph(picture, left, kConsoleMargin, code))
            << "'" << wxString(character).utf8_string() << "' at " << left << " shows "
            << GlyphsShownAt(picture, left, kConsoleMargin);
        left += kDemoGlyphWidth;
    }
}

} // namespace

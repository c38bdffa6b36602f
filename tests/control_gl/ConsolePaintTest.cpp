// The developer console drawn by the OpenGL renderer over a grey scene and read back in game
// pixels: a font of solid glyph boxes, each glyph in a colour of its own, shows which character
// lies where. The game is 640 x 130 with lines of 20 pixels, which leaves room for five output
// lines and three popup rows.
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "GLTestWindow.h"
#include "control/GameControl.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontFixtures.h"
#include "graphics/FontManager.h"
#include "platform/Log.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

namespace {

// Each test loads the font, sends keys to the console, paints one frame and compares single pixels
// with colours worked out beforehand. Expected positions are built from the margin, the line
// height and text widths measured with the same font manager the console uses, so they follow the
// font. Text pixels are compared with a glyph's own colour, and bare pixels with a ground blended
// over the grey. Time comes from a manual clock, so the cursor changes state only when a test
// advances it.
constexpr int32_t kGameWidth = 640;
constexpr int32_t kGameHeight = 130;
constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kLine = 20;
constexpr int32_t kMargin = 10;
constexpr int32_t kGrey = 0x808080;
constexpr int32_t kTab = 9;
constexpr int32_t kReturn = 13;
constexpr int32_t kEnd = 0x4000004D;
constexpr int32_t kControl = 0x40;
// A character's position here decides both its box on the sheet and its expected colour.
// Characters left out have no glyph, so a pixel check may only ask for ones listed here.
const wxString kAlphabet = ">_.Page0123/abcdxyzADCHNGLRXPIMOVSETW";

// The game control with the test's game size.
class TPaintGameControl : public TGameControl
{
public:
    // The size fields are set before Reset, so anything Reset derives from them already sees the
    // test's size.
    void SetGameSize(int32_t width, int32_t height)
    {
        m_gameWidth = width;
        m_gameHeight = height;
        Reset(width, height);
    }
};

std::string Describe(const TRgb& rgb)
{
    return std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
}

bool Near(const TRgb& actual, const TRgb& expected, int32_t tolerance = 2)
{
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(int32_t{actual[i]} - int32_t{expected[i]}) > tolerance) {
            return false;
        }
    }
    return true;
}

// A colour drawn at the alpha over the grey scene, as 8-bit channels.
TRgb Blend(int32_t colour, float alpha, int32_t under = kGrey)
{
    TRgb rgb{};
    for (int32_t i = 0; i < 3; ++i) {
        // The lowest byte is red, so 0xA00000 is a blue. At alpha 0.7 over the grey it gives 128 *
        // 0.3 = 38 for red and green and 160 * 0.7 + 38.4 = 150 for blue.
        const float top = static_cast<float>((colour >> (8 * i)) & 0xFF);
        const float bottom = static_cast<float>((under >> (8 * i)) & 0xFF);
        rgb[static_cast<size_t>(i)] =
            static_cast<uint8_t>(top * alpha + bottom * (1.0f - alpha) + 0.5f);
    }
    return rgb;
}

class ConsolePaintTest : public TRendererTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(MakeRenderer(kGameWidth, kGameHeight), nullptr);
        m_control = std::make_unique<TPaintGameControl>();
        // The fixture takes ownership of the project the control created, and deletes it itself in
        // TearDown.
        m_project.reset(m_control->GetProject());
        m_control->SetGameSize(kGameWidth, kGameHeight);
        g_logFileName = wxFileName(wxString::FromUTF8(m_scratch.File("messages.log")));
    }

    void TearDown() override
    {
        // The log name is global, so it is cleared here and does not point into this test's
        // scratch directory during the next one.
        g_logFileName = wxFileName();
        // The control goes before the project it works on. Left to the destructors, the order
        // would be reversed, because m_project is declared last.
        m_control.reset();
        m_project.reset();
        TRendererTest::TearDown();
    }

    // The test font: one box per character of the alphabet, 8 x 16, spacing 2, lines of 20.
    void LoadFont()
    {
        TFontDescription description;
        description.alphabet = kAlphabet;
        for (size_t i = 0; i < kAlphabet.length(); ++i) {
            description.rectangles.push_back(
                TRect{static_cast<int32_t>(i) * kGlyphWidth, 0, kGlyphWidth, 16});
        }
        description.spacing = 2;
        description.lineSpacing = 4;
        description.spaceWidth = 6;
        description.picturePath = m_scratch.File("console-font.png");
        // The sheet must be on disk before the font record below names it as its sprite. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(WriteFontSheet(description.picturePath, description));
        TOrvaneObject font;
        m_project->CreateObject(font, eFonts, TOrvaneObject(), -1);
        font.SetName("Console");
        font.SetString(kFontAlphabet, description.alphabet, kWriteAlways);
        font.SetRectList(kFontGlyphs, description.rectangles, kWriteAlways);
        font.SetInt(kFontSpacing, description.spacing, kWriteAlways);
        font.SetInt(kFontLineSpacing, description.lineSpacing, kWriteAlways);
        font.SetInt(kFontSpaceWidth, description.spaceWidth, kWriteAlways);
        font.SetSprite(kFontSprite,
                       TSprite(wxFileName(wxString::FromUTF8(description.picturePath))),
                       kWriteAlways);
        TObjectVector records;
        ObjectVectorAppendCopy(records, font);
        Fonts().LoadFonts(records);
        // The vector owns the copy appended above, so it has to be freed here.
        OwnedPointerVectorClear(records);
        // The layout is worked out last, because the console was created before there was a font
        // to measure with.
        Console().UpdateLayout();
    }

    TConsole& Console() { return m_control->GetConsole(); }
    TFontManager& Fonts() { return *m_control->GetFontManager(); }
    static TRgb Glyph(char character)
    {
        // Find gives the first match, so 'a' takes the colour of index 4 although it occurs again
        // at index 12. A character outside the alphabet would give -1 and a meaningless index.
        const std::array<uint8_t, 3> colour =
            SheetGlyphColour(static_cast<size_t>(kAlphabet.Find(character)));
        return TRgb{colour[0], colour[1], colour[2]};
    }
    int32_t Width(const wxString& text)
    {
        int32_t index = 0;
        // Font 0 is the one LoadFont loaded, so this works only after LoadFont. The selection
        // stays in force in the font manager after the call.
        Fonts().SelectFontByIndex(index);
        TSize size;
        Fonts().MeasureText(text, size);
        return size.width;
    }
    void Type(const wxString& text)
    {
        for (const wxUniChar character : text) {
            Console().HandleKey(wxString(character), 0, 0);
        }
    }
    // The line is run whatever the popup shows.
    void Enter(const wxString& line)
    {
        Console().SetLine(line);
        // Setting the line can open the popup. Escape closes it first, so that Return goes to the
        // line and not to a candidate.
        if (Console().GetPopupCount() > 0) {
            Console().HandleKey(wxString(), 27, 0);
        }
        Console().HandleKey(wxString(), kReturn, 0);
    }

    // The grey scene, then the console as the frame paints it.
    TImage Paint()
    {
        m_renderer->BeginFrame();
        m_control->MakeCurrent();
        // The whole game area is repainted on each call, so nothing from an earlier Paint shows
        // through in the next image.
        m_renderer->FillRect(TRect{0, 0, kGameWidth, kGameHeight}, kGrey, 1.0f);
        m_control->PaintConsole();
        m_renderer->EndFrame();
        return ReadRendererFrame(*m_renderer);
    }

    void ExpectAt(const TImage& image, int32_t x, int32_t y, const TRgb& expected, const char* what)
    {
        EXPECT_TRUE(Near(image.At(x, y), expected))
            << what << " at (" << x << ", " << y << ") is " << Describe(image.At(x, y))
            << ", expected " << Describe(expected);
    }

    TManualClock m_clock;
    TScratchDirectory m_scratch;
    std::unique_ptr<TPaintGameControl> m_control;
    std::unique_ptr<TOrvaneGame> m_project;
};

TEST_F(ConsolePaintTest, CommandLineWithPromptTextCursorAndScroll)
{
    LoadFont();
    ASSERT_TRUE(Console().HandleKey(wxString(), kTab, 0));
    // Tab opens the console together with its popup. Escape removes just the popup, and the bar
    // stays.
    Console().HandleKey(wxString(), 27, 0);
    Type("ab");
    const TImage image = Paint();
    // The bar across the game from the margin down, one line high.
    ExpectAt(image, kGameWidth - 2, kMargin + 1, Blend(0xA00000, 0.7f), "command bar");
    ExpectAt(image, kGameWidth - 2, kMargin + kLine - 1, Blend(0xA00000, 0.7f), "bar's last row");
    ExpectAt(image, kGameWidth - 2, kMargin + kLine, TRgb{128, 128, 128}, "below the bar");
    ExpectAt(image, kGameWidth - 2, kMargin - 1, TRgb{128, 128, 128}, "above the bar");
    ExpectAt(image, kMargin + 1, kMargin + 4, Glyph('>'), "prompt");
    const int32_t textX = kMargin + Width("> ");
    ExpectAt(image, textX + 1, kMargin + 4, Glyph('a'), "text");
    // The offset of 4 lands inside the box of 'b', which starts 10 pixels after 'a', whether the
    // measured width is 8 or includes the spacing of 2.
    ExpectAt(image, textX + Width("a") + 4, kMargin + 4, Glyph('b'), "text");
    ExpectAt(image, textX + Width("ab") + 1, kMargin + 4, Glyph('_'), "cursor");

    // The cursor blinks off after 400 ms.
    m_clock.Advance(401);
    ExpectAt(Paint(), textX + Width("ab") + 1, kMargin + 4, Blend(0xA00000, 0.7f), "cursor off");

    // A line past 0.8 of the width scrolls it left by half the width.
    Type(wxString('x', 60));
    // The two advances add up to 802 ms, past a second interval of 400, so the cursor is visible
    // again.
    m_clock.Advance(401);
    const wxString line = "ab" + wxString('x', 60);
    const int32_t scrolled = kGameWidth / 2;
    const TImage far = Paint();
    EXPECT_FALSE(Near(far.At(kMargin + 1, kMargin + 4), Glyph('>')))
        << "the prompt is scrolled away";
    // The 62 characters take about 10 pixels each, some 620 in all and well past 0.8 * 640 = 512.
    // One scroll of 320 brings the cursor back to roughly the middle.
    const int32_t cursorX = textX - scrolled + Width(line);
    ExpectAt(far, cursorX + 1, kMargin + 4, Glyph('_'), "cursor, scrolled");
    ExpectAt(far, cursorX - 4, kMargin + 4, Glyph('x'), "the last x, scrolled");
}

TEST_F(ConsolePaintTest, OutputPagesAndTheirIndicator)
{
    LoadFont();
    // A log of nine lines lists as twelve output lines.
    ASSERT_TRUE(OpenLogFile(g_logFileName));
    for (int i = 0; i < 9; ++i) {
        std::fputs("abcd\n", g_logFile);
    }
    Console().HandleKey(wxString(), kTab, 0);
    Enter("PRINT LOG");
    // At five lines a page, twelve lines make pages of 5, 5 and 2, hence "Page 1/3" and the short
    // last page checked below.
    ASSERT_EQ(Console().GetOutput().size(), 12u);
    const int32_t pageX = kGameWidth - kMargin - Width("Page 1/3");
    const int32_t numberX = pageX + Width("Page ") + 4;
    const int32_t below = kMargin + kLine;
    TImage image = Paint();
    ExpectAt(image, numberX, kMargin + 4, Glyph('1'), "page number");
    ExpectAt(image, pageX + Width("Page 1/") + 4, kMargin + 4, Glyph('3'), "page count");
    // Five lines on a blue ground: "Log Output:" is not in the font, the lines are.
    ExpectAt(image, kGameWidth - 2, below + 1, Blend(0xFF0000, 0.6f), "output ground");
    // This is row 30 + 100 - 1 = 129, the bottom row of the game.
    ExpectAt(image, kGameWidth - 2, below + 5 * kLine - 1, Blend(0xFF0000, 0.6f),
             "fifth line's ground");
    ExpectAt(image, kMargin + 1, below + kLine + 4, Glyph('a'), "second line");

    Console().HandleKey(wxString(), kEnd, kControl);
    image = Paint();
    ExpectAt(image, numberX, kMargin + 4, Glyph('3'), "last page number");
    // The last page holds two lines.
    ExpectAt(image, kGameWidth - 2, below + 2 * kLine - 1, Blend(0xFF0000, 0.6f),
             "last page's ground");
    ExpectAt(image, kGameWidth - 2, below + 2 * kLine + 1, TRgb{128, 128, 128},
             "below the last page");

    // Settings change the pixels.
    Enter("SET CONSOLEBGCOLOR RED");
    Enter("SET CONSOLEALPHA 50");
    // The log is listed again so that the second line is once more an "abcd" to sample.
    Enter("PRINT LOG");
    image = Paint();
    ExpectAt(image, kGameWidth - 2, below + 1, Blend(0x0000FF, 0.6f), "red ground");
    const std::array<uint8_t, 3> glyph = SheetGlyphColour(static_cast<size_t>(kAlphabet.Find('a')));
    const int32_t glyphColour = glyph[0] | (glyph[1] << 8) | (glyph[2] << 16);
    // Two blends are stacked. The red ground over the grey gives 204, 51, 51, and the glyph then
    // covers that at one half. The alpha setting affects the text, while the ground keeps its 0.6.
    ExpectAt(image, kMargin + 1, below + kLine + 4,
             Blend(glyphColour, 0.5f,
                   (Blend(0x0000FF, 0.6f)[0]) | (Blend(0x0000FF, 0.6f)[1] << 8) |
                       (Blend(0x0000FF, 0.6f)[2] << 16)),
             "half-transparent line");
    // The file is closed before the scratch directory that holds it is destroyed.
    CloseLogFile();
}

TEST_F(ConsolePaintTest, PopupWithFrameSelectionAndMoreRows)
{
    LoadFont();
    // Three rows and the "more" row end at 32 + 4 * 20 = 112. Another row would end at 132, below
    // the game's 130.
    ASSERT_EQ(Console().GetMaxPopupRows(), 3);
    Console().HandleKey(wxString(), kTab, 0);
    const TImage image = Paint();
    const int32_t popupX = kMargin + Width("> ");
    const int32_t top = kMargin + kLine + 2;
    const int32_t widest = Width("CHANGE");
    const TRgb frame{0xA0, 0xA0, 0xA0};
    ExpectAt(image, popupX, top - 1, frame, "frame's corner");
    ExpectAt(image, popupX + widest + 1, top + kLine, frame, "frame's right side");
    ExpectAt(image, popupX, top + 4 * kLine, frame, "frame's bottom with the more row");
    // Row 0 is selected ("ADD" leaves room beside it), row 2 ("CLEAR") is not.
    ExpectAt(image, popupX + 1, top + 4, Glyph('A'), "first candidate");
    // Sampling 2 pixels past the text shows the row's ground. "ADD" and "CLEAR" are both shorter
    // than "CHANGE", so the point is still inside the popup.
    ExpectAt(image, popupX + Width("ADD") + 2, top + 4, Blend(0x0000D0, 0.9f), "selection");
    ExpectAt(image, popupX + Width("CLEAR") + 2, top + 2 * kLine + 4, Blend(0x000000, 0.7f),
             "row below the selection");
    ExpectAt(image, popupX + Width("...") + 2, top + 3 * kLine + 4, Blend(0xA0A0A0, 0.7f),
             "more row");
    ExpectAt(image, popupX + 1, top + 3 * kLine + 4, Glyph('.'), "the dots");
}

// LoadFont is left out on purpose. The console must still accept keys and run a command, but paint
// nothing, not even the bar.
TEST_F(ConsolePaintTest, WithoutAFontNothingIsDrawn)
{
    Console().UpdateLayout();
    ASSERT_TRUE(Console().HandleKey(wxString(), kTab, 0));
    Enter("HELP");
    const TImage image = Paint();
    for (int32_t y = 0; y < kGameHeight; y += 3) {
        for (int32_t x = 0; x < kGameWidth; x += 3) {
            // The tolerance is 0 because untouched grey needs no blending. Steps of 3 pixels
            // cannot miss a bar 20 high or a glyph 8 wide.
            ASSERT_TRUE(Near(image.At(x, y), TRgb{128, 128, 128}, 0))
                << "(" << x << ", " << y << ") is " << Describe(image.At(x, y));
        }
    }
}

} // namespace

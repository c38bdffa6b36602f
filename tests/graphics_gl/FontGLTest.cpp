// Bitmap fonts on the OpenGL renderer: the test sheet's solid glyph boxes drawn by DrawText,
// DrawLines and the font manager's two signals, each frame read back and compared pixel for
// pixel with the boxes placed by hand (nearest filtering makes them exact).
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "GLTestWindow.h"
#include "data/ObjectVector.h"
#include "graphics/FontFixtures.h"
#include "graphics/FontManager.h"
#include "graphics/PaintControl.h"
#include "graphics/TextAlignment.h"
#include "support/TestFiles.h"

namespace {

// A glyph box expected on screen: which sheet glyph (its colour) and where.
struct TBox
{
    size_t glyph;
    TRect rect;
};

// The box of a sheet glyph drawn at (x, y).
TBox Box(size_t glyph, int32_t x, int32_t y)
{
    const TRect sheet = MakeSheetFontDescription().rectangles[glyph];
    return {glyph, {x, y, sheet.width, sheet.height}};
}

class FontGLTest : public TRendererTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(MakeRenderer(kWindowWidth, kWindowHeight), nullptr);
        m_control.Reset(kWindowWidth, kWindowHeight);
        m_control.SetViewSize({kWindowWidth, kWindowHeight});
        m_control.MakeCurrent();
        TFontDescription description = MakeSheetFontDescription();
        description.picturePath = m_scratch.File("sheet.png");
        ASSERT_TRUE(WriteFontSheet(description.picturePath, description));
        TObjectVector records;
        ObjectVectorAppendCopy(records, m_fonts.AddFont(description));
        m_manager->LoadFonts(records);
        OwnedPointerVectorClear(records);
        int32_t index = 0;
        m_manager->SelectFontByIndex(index);
        ASSERT_NE(m_manager->GetCurrentFont(), nullptr);
    }

    // The fonts' picture goes before the renderer that holds its texture.
    void TearDown() override
    {
        m_manager.reset();
        TRendererTest::TearDown();
    }

    // Draws one frame and counts the pixels that differ from black with the boxes in their
    // glyphs' colours; the first difference is reported.
    template <class TDraw> int64_t CountMismatches(TDraw draw, const std::vector<TBox>& boxes)
    {
        m_renderer->BeginFrame();
        draw();
        m_renderer->EndFrame();
        const TImage image = ReadWindow();
        std::vector<TRgb> expected(static_cast<size_t>(kWindowWidth) * kWindowHeight, TRgb{});
        for (const TBox& box : boxes) {
            const std::array<uint8_t, 3> colour = SheetGlyphColour(box.glyph);
            for (int32_t y = box.rect.y; y < box.rect.y + box.rect.height; ++y) {
                for (int32_t x = box.rect.x; x < box.rect.x + box.rect.width; ++x) {
                    expected[static_cast<size_t>(y) * kWindowWidth + x] = colour;
                }
            }
        }
        int64_t mismatches = 0;
        for (int32_t y = 0; y < kWindowHeight; ++y) {
            for (int32_t x = 0; x < kWindowWidth; ++x) {
                const TRgb want = expected[static_cast<size_t>(y) * kWindowWidth + x];
                const TRgb got = image.At(x, y);
                if (got != want && mismatches++ == 0) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{got[0]} << ","
                                  << int{got[1]} << "," << int{got[2]} << ", expected "
                                  << int{want[0]} << "," << int{want[1]} << "," << int{want[2]};
                }
            }
        }
        return mismatches;
    }

    int32_t Signal(int32_t code, const wxString& text, TPoint position)
    {
        TSignalMessage message;
        message.code = code;
        message.text = text;
        message.param1 = position.x;
        message.param2 = position.y;
        TSignalMessage answer;
        m_manager->ReceiveSignal(message, answer);
        return answer.code;
    }

    TScratchDirectory m_scratch;
    TFontProject m_fonts;
    TPaintControl m_control;
    std::unique_ptr<TFontManager> m_manager = std::make_unique<TFontManager>();
};

TEST_F(FontGLTest, DrawTextPutsEachGlyphAtItsPen)
{
    struct TCase
    {
        const char* name;
        wxString text;
        int32_t alignment;
        TPoint position;
        std::vector<TBox> boxes;
    };
    // Spacing 2, space 7, line step 20.
    const TCase cases[] = {
        {"left, with a space and the wide glyph",
         "ab W\ncd",
         eAlignLeft,
         {20, 30},
         {Box(eGlyphA, 20, 30), Box(eGlyphB, 32, 30), Box(eGlyphW, 55, 30), Box(eGlyphC, 20, 50),
          Box(eGlyphD, 30, 50)}},
        // Lines 24, 140 and 10 wide, each centred on 320.
        {"centred",
         "ab\nW\na",
         eAlignCentered,
         {320, 100},
         {Box(eGlyphA, 308, 100), Box(eGlyphB, 320, 100), Box(eGlyphW, 250, 120),
          Box(eGlyphA, 315, 140)}},
        // Two line feeds are two breaks.
        {"right, LF LF",
         "cd\n\nab",
         eAlignRight,
         {600, 200},
         {Box(eGlyphC, 584, 200), Box(eGlyphD, 594, 200), Box(eGlyphA, 576, 240),
          Box(eGlyphB, 588, 240)}},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(CountMismatches(
                      [&] { m_manager->DrawText(test.text, test.alignment, test.position, 1.0f); },
                      test.boxes),
                  0)
            << test.name;
    }
}

TEST_F(FontGLTest, DrawLinesAlignsLinesInTheirBlock)
{
    // Block 140 starting at 100, lines centred in it: "ab" at 100 + 58.
    EXPECT_EQ(CountMismatches(
                  [&] {
                      m_manager->DrawLines({"ab", "W", "dc"}, {24, 140, 16},
                                           eAlignCenteredWithLeftPos, {100, 60}, 1.0f);
                  },
                  {Box(eGlyphA, 158, 60), Box(eGlyphB, 170, 60), Box(eGlyphW, 100, 80),
                   Box(eGlyphD, 162, 100), Box(eGlyphC, 170, 100)}),
              0);
}

TEST_F(FontGLTest, SignalsCentreTextAndSubtitleLines)
{
    EXPECT_EQ(CountMismatches(
                  [&] {
                      EXPECT_EQ(Signal(TFontManager::kSignalDrawCentredText, "ab\nW", {320, 40}),
                                TFontManager::kSignalDrawCentredText);
                  },
                  {Box(eGlyphA, 308, 40), Box(eGlyphB, 320, 40), Box(eGlyphW, 250, 60)}),
              0);
    // Subtitle lines: the empty piece between the two line feeds is dropped.
    EXPECT_EQ(CountMismatches(
                  [&] {
                      EXPECT_EQ(
                          Signal(TFontManager::kSignalDrawCentredLines, "ab\n\nWd", {200, 250}),
                          TFontManager::kSignalDrawCentredLines);
                  },
                  {Box(eGlyphA, 188, 250), Box(eGlyphB, 200, 250), Box(eGlyphW, 126, 270),
                   Box(eGlyphD, 268, 270)}),
              0);
}

} // namespace

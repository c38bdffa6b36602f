// The demo font: every printable ASCII character and the letters of the German texts have a glyph
// of their own, no two alike, and the font picture holds each glyph's ink in the rectangle that
// the Fonts record gives for its place in the alphabet.
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <wx/string.h>

#include "demo/DemoFont.h"

namespace {

std::u32string DemoFontCharacters()
{
    std::u32string characters;
    for (const wxUniChar character : wxString::FromUTF8(kDemoFontAlphabet)) {
        characters.push_back(static_cast<char32_t>(character.GetValue()));
    }
    return characters;
}

// The glyph's cell as rows of '#' (ink) and '.', for comparing glyphs and for messages.
std::string GlyphDrawing(char32_t code)
{
    std::string drawing;
    for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
        for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
            drawing += IsDemoGlyphInk(code, x, y) ? '#' : '.';
        }
        drawing += '\n';
    }
    return drawing;
}

std::string Utf8Of(char32_t code)
{
    return wxString(wxUniChar(static_cast<unsigned>(code))).utf8_string();
}

TEST(DemoFontTest, EveryCharacterAPlayerTypesHasAnInkedGlyphOfItsOwn)
{
    std::u32string wanted;
    for (char32_t code = 0x21; code <= 0x7E; ++code) {
        wanted.push_back(code);
    }
    wanted += U"äöüßÄÖÜ";
    const std::u32string alphabet = DemoFontCharacters();
    for (const char32_t code : wanted) {
        EXPECT_TRUE(alphabet.find(code) != std::u32string::npos)
            << Utf8Of(code) << " is not in the alphabet";
        EXPECT_TRUE(GlyphDrawing(code).find('#') != std::string::npos)
            << Utf8Of(code) << " has no ink";
    }
    // The space is the font's advance alone.
    EXPECT_TRUE(alphabet.find(U' ') == std::u32string::npos);
    EXPECT_TRUE(GlyphDrawing(U' ').find('#') == std::string::npos);

    // Each character once, and no glyph drawn like another.
    EXPECT_EQ(GetDemoGlyphCount(), alphabet.size());
    EXPECT_EQ(std::set<char32_t>(alphabet.begin(), alphabet.end()).size(), alphabet.size());
    std::map<std::string, char32_t> drawings;
    for (const char32_t code : alphabet) {
        const auto [same, added] = drawings.emplace(GlyphDrawing(code), code);
        EXPECT_TRUE(added) << Utf8Of(code) << " is drawn like " << Utf8Of(same->second) << ":\n"
                           << same->first;
    }
}

TEST(DemoFontTest, TheFontPictureHoldsEachGlyphInTheRectangleOfItsPlace)
{
    const TPngSource picture = PaintDemoFont().ToPng(true);
    const std::u32string alphabet = DemoFontCharacters();
    ASSERT_EQ(picture.colorType, 6);
    ASSERT_EQ(picture.width, static_cast<uint32_t>(kDemoGlyphsPerRow * kDemoGlyphWidth));
    const size_t rows = (alphabet.size() + kDemoGlyphsPerRow - 1) / kDemoGlyphsPerRow;
    ASSERT_EQ(picture.height, rows * kDemoGlyphHeight);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        const TRect cell = GetDemoGlyphRect(i);
        ASSERT_EQ(cell.width, kDemoGlyphWidth);
        ASSERT_EQ(cell.height, kDemoGlyphHeight);
        ASSERT_LE(static_cast<uint32_t>(cell.x + cell.width), picture.width);
        ASSERT_LE(static_cast<uint32_t>(cell.y + cell.height), picture.height);
        int32_t wrong = 0;
        for (int32_t y = 0; y < cell.height; ++y) {
            const TBytes& row = picture.rows[static_cast<size_t>(cell.y + y)];
            for (int32_t x = 0; x < cell.width; ++x) {
                const size_t at = static_cast<size_t>(cell.x + x) * 4;
                const bool ink = row[at + 3] != 0;
                const bool wantedInk = IsDemoGlyphInk(alphabet[i], x, y);
                const bool inkColour = row[at] == kDemoFontInk.r && row[at + 1] == kDemoFontInk.g &&
                                       row[at + 2] == kDemoFontInk.b && row[at + 3] == 255;
                wrong += ink != wantedInk || (ink && !inkColour) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "glyph " << i << ", " << Utf8Of(alphabet[i]);
    }
}

} // namespace

// The demo font: every printable ASCII character and the letters of the German texts have a glyph
// of their own, no two alike; the tails of g, j, p, q and y reach below the baseline, where no
// other letter inks; and the font picture holds each glyph's ink, in its dark outline, in the
// rectangle that the Fonts record gives for its place in the alphabet.
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <wx/arrstr.h>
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

// The rows of the glyph that hold ink, from its cell's top.
std::set<int32_t> InkedRows(char32_t code)
{
    std::set<int32_t> rows;
    for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
        for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
            if (IsDemoGlyphInk(code, x, y)) {
                rows.insert(y);
            }
        }
    }
    return rows;
}

TEST(DemoFontTest, OnlyTheTailedLettersReachBelowTheBaseline)
{
    // Each letter's lowest and highest inked rows: the tailed ones end two dots below the
    // baseline, the others on it; the small letters' bodies all start at the same height.
    struct TCase
    {
        char32_t code;
        bool tailed;
    };
    const TCase cases[] = {{U'g', true},  {U'j', true},  {U'p', true},  {U'q', true},
                           {U'y', true},  {U'a', false}, {U'o', false}, {U'b', false},
                           {U'k', false}, {U'G', false}, {U'J', false}, {U'P', false},
                           {U'Q', false}, {U'Y', false}, {U'ä', false}, {U'Ü', false}};
    const std::set<int32_t> o = InkedRows(U'o');
    ASSERT_FALSE(o.empty());
    for (const TCase& c : cases) {
        SCOPED_TRACE(Utf8Of(c.code));
        const std::set<int32_t> rows = InkedRows(c.code);
        ASSERT_FALSE(rows.empty());
        const int32_t lowest = *rows.rbegin();
        if (c.tailed) {
            EXPECT_GE(lowest, kDemoFontBaseline + 2) << GlyphDrawing(c.code);
            // The tail hangs from a body that stands on the line like the other letters'.
            EXPECT_TRUE(rows.count(kDemoFontBaseline - 1) != 0 ||
                        rows.count(kDemoFontBaseline - 2) != 0)
                << GlyphDrawing(c.code);
        } else {
            EXPECT_EQ(lowest, kDemoFontBaseline - 1) << GlyphDrawing(c.code);
        }
        // Nothing touches the cell's edges, which the outline needs.
        EXPECT_GE(*rows.begin(), 1);
        EXPECT_LE(lowest, kDemoGlyphHeight - 2);
    }
    for (const char32_t code : {U'g', U'p', U'q', U'y'}) {
        EXPECT_EQ(*InkedRows(code).begin(), *o.begin()) << Utf8Of(code);
    }
}

TEST(DemoFontTest, AKernedPairKeepsTheInkOfItsFirstGlyph)
{
    // The second glyph of each pair, drawn after the first and as much closer as the pair says,
    // puts no outline over the first one's ink.
    const wxString kerning = wxString::FromUTF8(kDemoFontKerning);
    int32_t pairs = 0;
    for (const wxString& entry : wxSplit(kerning, '|')) {
        const wxString pair = entry.BeforeFirst('=');
        long closer = 0;
        ASSERT_EQ(pair.length(), 2u) << entry;
        ASSERT_TRUE(entry.AfterFirst('=').ToLong(&closer)) << entry;
        const auto first = static_cast<char32_t>(pair[0].GetValue());
        const auto second = static_cast<char32_t>(pair[1].GetValue());
        const int32_t offset = kDemoGlyphWidth - static_cast<int32_t>(closer);
        int32_t covered = 0;
        for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
            for (int32_t x = 0; x < kDemoGlyphWidth; ++x) {
                covered +=
                    IsDemoGlyphInk(first, x, y) && (IsDemoGlyphInk(second, x - offset, y) ||
                                                    IsDemoGlyphOutline(second, x - offset, y))
                        ? 1
                        : 0;
            }
        }
        EXPECT_EQ(covered, 0) << entry.utf8_string();
        ++pairs;
    }
    EXPECT_GT(pairs, 0);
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
                const auto is = [&row, at](const TDemoColor& colour) {
                    return row[at] == colour.r && row[at + 1] == colour.g &&
                           row[at + 2] == colour.b && row[at + 3] == 255;
                };
                const bool wantedInk = IsDemoGlyphInk(alphabet[i], x, y);
                const bool wantedOutline = IsDemoGlyphOutline(alphabet[i], x, y);
                const bool right = wantedInk       ? is(kDemoFontInk)
                                   : wantedOutline ? is(kDemoFontOutline)
                                                   : row[at + 3] == 0;
                wrong += right ? 0 : 1;
                // The outline round the ink fits inside the cell.
                if (wantedInk) {
                    EXPECT_TRUE(x > 0 && x < cell.width - 1 && y > 0 && y < cell.height - 1)
                        << "ink on the edge of glyph " << i << ", " << Utf8Of(alphabet[i]);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "glyph " << i << ", " << Utf8Of(alphabet[i]);
    }
}

} // namespace

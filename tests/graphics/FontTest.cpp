// Bitmap fonts against the recording renderer: glyphs built from the alphabet and rectangles,
// kerning text, alignments, metrics and wrapping as tables, where DrawText and DrawLines place
// each glyph of the test sheet, and the font manager's selection, forwarding and signals.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "FontFixtures.h"
#include "RecordingRenderer.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/PaintControl.h"
#include "graphics/TextAlignment.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Puts each line in brackets so that empty lines show in a comparison: the lines "a" and "" become
// "[a][]", while an empty list becomes an empty string.
std::string Joined(const TStringList& lines)
{
    std::string text;
    for (const wxString& line : lines) {
        text += "[" + line.utf8_string() + "]";
    }
    return text;
}

// Glyphs of equal advance 10 for the wrapping cases: a, b, c and a space of 10, no spacing.
TFontDescription MakeEvenFontDescription()
{
    // Spacing and line spacing keep their default of 0, so a line's width is ten times its
    // characters: "abc abc" is 70. The widths in the wrapping cases are chosen around such
    // multiples.
    TFontDescription description;
    description.alphabet = "abc";
    description.rectangles = {{0, 0, 10, 12}, {10, 0, 10, 12}, {20, 0, 10, 12}};
    description.spaceWidth = 10;
    return description;
}

// The test framework builds a new fixture for every test, so each test starts with an empty
// project whose first record is "Font 1" with id 0.
class FontTest : public testing::Test
{
protected:
    TFontProject m_fonts;
};

// Characters and rectangles are paired by index until the shorter list ends, and a space of the
// record's width is added behind them even when the alphabet has one. The glyph height is the
// tallest rectangle's, 9 for heights 9, 8 and 7, and 0 when there is none. The cases share one
// project, so names and ids in the expected messages follow the order of the table: moving or
// inserting a case changes them.
TEST_F(FontTest, GlyphsPairAlphabetAndRectanglesAndEndWithTheSpace)
{
    struct TCase
    {
        const char* name;
        wxString alphabet;
        TRectList rectangles;
        std::u32string codes;
        std::vector<int32_t> advances;
        int32_t glyphHeight;
        std::vector<std::string> messages;
    };
    const TCase cases[] = {
        {"more rectangles",
         "ab",
         {{0, 0, 5, 9}, {5, 0, 6, 8}, {11, 0, 7, 7}},
         U"ab ",
         {5, 6, 7},
         9,
         {"Font \"Font 1\" (Id: 0): Number of font characters does not match with alphabet. "
          "Alphabet has 2 characters, but there are 3 characters in the font picture."}},
        {"more characters",
         "abc",
         {{0, 0, 5, 9}, {5, 0, 6, 8}},
         U"ab ",
         {5, 6, 7},
         9,
         {"Font \"Font 2\" (Id: 1): Number of font characters does not match with alphabet. "
          "Alphabet has 3 characters, but there are 2 characters in the font picture."}},
        {"no rectangle",
         "ab",
         {},
         U" ",
         {7},
         0,
         {"Font \"Font 3\" (Id: 2): Number of font characters does not match with alphabet. "
          "Alphabet has 2 characters, but there are 0 characters in the font picture.",
          "Font 'Font 3' (id: 2) does not have a single character."}},
        // Wide glyphs keep their width as advance (a byte would make 140 into -116).
        {"wide glyph", "W", {{0, 0, 140, 20}}, U"W ", {140, 7}, 20, {}},
        {"space in the alphabet",
         "a b",
         {{0, 0, 5, 9}, {5, 0, 3, 9}, {8, 0, 6, 9}},
         U"a b ",
         {5, 3, 6, 7},
         9,
         {}},
        {"beyond sixteen bits",
         wxString::FromUTF8("a\xF0\x9F\x98\x80"),
         {{0, 0, 5, 9}, {5, 0, 9, 9}},
         U"a\U0001F600 ",
         {5, 9, 7},
         9,
         {}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        TFontDescription description;
        description.alphabet = test.alphabet;
        description.rectangles = test.rectangles;
        description.spaceWidth = 7;
        const TOrvaneObject record = m_fonts.AddFont(description);
        // Capture starts once the record exists and before the font is built, so the messages
        // compared are those of the font's construction.
        TLogCapture log;
        const TCFont font(record);
        std::u32string codes;
        std::vector<int32_t> advances;
        for (const TFontGlyph& glyph : font.GetGlyphs()) {
            codes += glyph.code;
            advances.push_back(glyph.advance);
        }
        EXPECT_EQ(codes, test.codes);
        EXPECT_EQ(advances, test.advances);
        EXPECT_EQ(font.GetGlyphHeight(), test.glyphHeight);
        std::vector<std::string> messages;
        for (const TLoggedMessage& message : log.Messages()) {
            EXPECT_EQ(message.level, wxLOG_Message);
            messages.push_back(message.text);
        }
        EXPECT_EQ(messages, test.messages);
    }
}

// Every rectangle has a width of its own, so the advance alone tells which glyph was found. The
// first x is 1 wide and the second 4; an answer of 4 would mean that a later duplicate had
// replaced the first.
TEST_F(FontTest, FindGlyphTakesTheFirstOfACodeAndFallsBackToTheFirstGlyph)
{
    TFontDescription description;
    description.alphabet = wxString::FromUTF8("xa\xC3\xA9x\xE2\x82\xAC");
    description.rectangles = {
        {0, 0, 1, 5}, {1, 0, 2, 5}, {3, 0, 3, 5}, {6, 0, 4, 5}, {10, 0, 5, 5}};
    description.spaceWidth = 6;
    const TCFont font(m_fonts.AddFont(description));
    struct TCase
    {
        char32_t code;
        int32_t advance;
    };
    // The second x is never found; a character without glyph is the first glyph, x.
    const TCase cases[] = {{U'x', 1}, {U'a', 2},      {U'\u00E9', 3}, {U'\u20AC', 5},
                           {U' ', 6}, {U'q', 1},      {U'\n', 1},     {U'\U0001F600', 1},
                           {0, 1},    {0xFFFFFFFF, 1}};
    for (const TCase& test : cases) {
        EXPECT_EQ(font.FindGlyph(test.code).advance, test.advance)
            << std::hex << static_cast<uint32_t>(test.code);
    }
    // Without rectangles every character is the space.
    TFontDescription empty;
    empty.alphabet = "ab";
    empty.spaceWidth = 4;
    // Building this font logs that alphabet and picture do not match, as the "no rectangle" case
    // above shows; the capture takes those messages.
    TLogCapture quiet;
    const TCFont spaceOnly(m_fonts.AddFont(empty));
    EXPECT_EQ(spaceOnly.FindGlyph(U'a').code, U' ');
    TSize size;
    spaceOnly.Measure("aa", size);
    // Both letters fall back to the space of width 4 with a spacing of 0 between them, and without
    // rectangles the line has no height.
    EXPECT_EQ(size, (TSize{4 + 0 + 4, 0}));
}

// GetKerning gives the whole gap between two characters: the negated value of the matching entry,
// or the record's spacing when no entry matches. With spacing 3, "AV=2" gives -2 and not 1. The
// pair is looked up first, then the previous character alone, so "f=1|fi=-4" gives 4 before i and
// -1 before j.
TEST_F(FontTest, KerningTextReplacesTheSpacingForItsPairs)
{
    struct TPair
    {
        char32_t previous;
        char32_t current;
        int32_t kerning;
    };
    struct TCase
    {
        const char* kerning;
        std::vector<TPair> pairs;
        // Distinct keys kept after parsing: "AV=1|AV=5" counts once, and the later value wins.
        size_t entries;
        std::vector<std::string> warnings;
    };
    const std::string invalid = "Invalid kerning for font 'Font 1' (id: 0). Kerning is ignored.";
    // Two kinds of error are told apart by their message. An entry that cannot be split into one
    // key and one value rejects the whole text; an entry that splits but has an unusable key or
    // value is named here and skipped, and reading goes on. The numeric limits belong to the
    // second kind: 2147483648 does not fit 32 bits, while 2147483647 and its negative both do,
    // also after the change of sign.
    const auto badValue = [](const char* entry) {
        return std::string("Invalid kerning value in font 'Font 1' (id: 0) for '") + entry + "'.";
    };
    // The record's spacing is 3.
    const TCase cases[] = {
        // The pair first, then the previous character alone; a positive value moves closer.
        {"AV=2|To=1|f=1",
         {{U'A', U'V', -2},
          {U'T', U'o', -1},
          {U'f', U'x', -1},
          {U'f', U'V', -1},
          {U'V', U'A', 3},
          {U'A', U'x', 3},
          {U'x', U'f', 3}},
         3,
         {}},
        {"AV=2|f=1|fi=-4", {{U'f', U'i', 4}, {U'f', U'j', -1}}, 3, {}},
        {"AV=1|AV=5", {{U'A', U'V', -5}}, 1, {}},
        {"AV=2|", {{U'A', U'V', -2}}, 1, {}},
        // A malformed entry drops everything read so far and the rest.
        {"AV=2|bad|To=1", {{U'A', U'V', 3}, {U'T', U'o', 3}}, 0, {invalid}},
        {"|AV=2", {{U'A', U'V', 3}}, 0, {invalid}},
        {"AV=2||To=1", {{U'A', U'V', 3}, {U'T', U'o', 3}}, 0, {invalid}},
        {"AV=1=2", {}, 0, {invalid}},
        {"AV=", {}, 0, {invalid}},
        // A bad key or value drops only its entry.
        {"AV=x|ABC=1|To=1",
         {{U'A', U'V', 3}, {U'T', U'o', -1}},
         1,
         {badValue("AV=x"), badValue("ABC=1")}},
        {"=2|AV=+2|AV= 2|AV=-|AV=2147483648|To=2147483647|Tp=-2147483647",
         {{U'A', U'V', 3}, {U'T', U'o', -2147483647}, {U'T', U'p', 2147483647}},
         2,
         {badValue("=2"), badValue("AV=+2"), badValue("AV= 2"), badValue("AV=-"),
          badValue("AV=2147483648")}},
        {"", {{U'A', U'V', 3}}, 0, {}},
        // Characters beyond Latin-1 on either side of a pair, and a single key behind pairs.
        {"\xE2\x82\xAC"
         "a=2|a\xE2\x82\xAC=3|\xE2\x82\xAC=1|A=4|AV=1",
         {{U'\u20AC', U'a', -2},
          {U'a', U'\u20AC', -3},
          {U'\u20AC', U'b', -1},
          {U'a', U'b', 3},
          {U'A', U'V', -1},
          {U'A', U'x', -4},
          {U'A', U'\u20AC', -4}},
         5,
         {}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.kerning);
        // A project for each case keeps the record at "Font 1" with id 0, which the expected
        // warnings name.
        TFontProject fonts;
        // The sheet's alphabet has no A, V or T: kerning works on character codes and needs no
        // glyph for them.
        TFontDescription description = MakeSheetFontDescription();
        description.spacing = 3;
        description.kerning = wxString::FromUTF8(test.kerning);
        const TOrvaneObject record = fonts.AddFont(description);
        TLogCapture log;
        const TCFont font(record);
        EXPECT_EQ(font.GetKerningCount(), test.entries);
        for (const TPair& pair : test.pairs) {
            // The current character is the first argument and the previous one the second, the
            // reverse of the order in the kerning text.
            EXPECT_EQ(font.GetKerning(pair.current, pair.previous), pair.kerning)
                << static_cast<char>(pair.previous) << static_cast<char>(pair.current);
        }
        std::vector<std::string> warnings;
        for (const TLoggedMessage& message : log.Messages()) {
            EXPECT_EQ(message.level, wxLOG_Warning);
            warnings.push_back(message.text);
        }
        EXPECT_EQ(warnings, test.warnings);
    }
}

// With x the position, w the line's width and b the block's, the results are x for left, x - w for
// right, x - w/2 for centred, x - b/2 for left in a centred block, x + b/2 - w for right in one,
// and x + b/2 - w/2 for centred in a block that starts at x. The last gives 200 + 50 - 15 = 235.
// Any other alignment gives 0, whatever x is.
TEST_F(FontTest, AlignXPlacesLinesInTheirBlock)
{
    struct TCase
    {
        int32_t alignment;
        int32_t x;
        int32_t w;
        int32_t b;
        int32_t start;
    };
    const TCase cases[] = {
        {eAlignLeft, 200, 30, 100, 200},
        {eAlignRight, 200, 30, 100, 170},
        {eAlignCentered, 200, 30, 100, 185},
        {eAlignLeftWithCenterPos, 200, 30, 100, 150},
        {eAlignRightWithCenterPos, 200, 30, 100, 220},
        {eAlignCenteredWithLeftPos, 200, 30, 100, 235},
        {6, 200, 30, 100, 0},
        {-1, 200, 30, 100, 0},
        // Halves are arithmetic shifts: odd widths lose the half pixel, negative ones round down.
        {eAlignCentered, 200, 31, 0, 185},
        {eAlignCentered, 200, -3, 0, 202},
        {eAlignCenteredWithLeftPos, 200, 30, 25, 197},
        // Sums beyond 32 bits are held at the limit.
        {eAlignRight, -2147483647, 100, 0, -2147483647 - 1},
    };
    for (const TCase& test : cases) {
        EXPECT_EQ(TCFont::AlignX(test.alignment, test.x, test.w, test.b), test.start)
            << test.alignment << " " << test.w << " " << test.b;
    }
}

// A text of n breaks is 16 + 20n high, so even the empty text has the height of one line. A break
// is one character or two different ones, CR LF or LF CR; the same character twice is two breaks.
// The gap is added only between characters of one line: "a\nba" is 12 + 2 + 10 = 24 wide, with
// nothing before the b.
TEST_F(FontTest, MeasureCountsLineBreaksAndTheWidestLine)
{
    TFontDescription description = MakeSheetFontDescription();
    description.kerning = "ab=5";
    const TCFont font(m_fonts.AddFont(description));
    struct TCase
    {
        const char* name;
        wxString text;
        TSize size;
    };
    // a 10, b 12, c 8, d 6, W 140, space 7, spacing 2; lines are 16 high, 4 apart.
    const TCase cases[] = {
        {"empty", "", {0, 16}},
        {"one glyph", "a", {10, 16}},
        {"kerned pair", "ab", {10 - 5 + 12, 16}},
        {"spacing", "ba", {12 + 2 + 10, 16}},
        {"space", "c d", {8 + 2 + 7 + 2 + 6, 16}},
        {"wide glyph", "Wa", {140 + 2 + 10, 16}},
        {"without glyph", "xa", {10 + 2 + 10, 16}},
        {"CR LF is one break", "ab\r\ncd", {17, 36}},
        {"LF CR is one break", "ab\n\rcd", {17, 36}},
        {"LF LF is two", "a\n\nb", {12, 56}},
        {"CR CR is two", "a\r\rb", {12, 56}},
        {"CR LF CR LF is two", "a\r\n\r\nb", {12, 56}},
        {"trailing break", "a\n", {10, 36}},
        {"widest line", "c\nWa\nd", {152, 56}},
        {"no predecessor after a break", "a\nba", {24, 36}},
    };
    for (const TCase& test : cases) {
        // No case expects a negative size, so a width or height that Measure left unset would
        // show.
        TSize size{-1, -1};
        font.Measure(test.text, size);
        EXPECT_EQ(size, test.size) << test.name;
    }

    TSize lines{-1, -1};
    // Each entry is measured as a text of its own, so the break inside the second makes it 36
    // high; the line spacing of 4 then comes twice between the three entries, 76 in all.
    font.MeasureLines({"a", "ab\ncd", "W"}, lines);
    EXPECT_EQ(lines, (TSize{140, 16 + 36 + 16 + 2 * 4}));
    // An empty list has no height, unlike the empty text measured above, which counts as one line.
    font.MeasureLines({}, lines);
    EXPECT_EQ(lines, (TSize{0, 0}));
}

// The font goes on reading the record it was built from, so changes to spacing and line spacing
// show in the next measurement. Kerning and the width of the space are taken when the font is
// built: the later "ab=5" and 50 have no effect here.
TEST_F(FontTest, SpacingAndLineSpacingAreReadAtEachUseKerningOnlyAtBuilding)
{
    TFontDescription description = MakeSheetFontDescription();
    TOrvaneObject record = m_fonts.AddFont(description);
    const TCFont font(record);
    TSize before;
    font.Measure("ab", before);
    EXPECT_EQ(before.width, 10 + 2 + 12);
    record.SetInt(kFontSpacing, -1, kWriteAlways);
    record.SetInt(kFontLineSpacing, 10, kWriteAlways);
    record.SetString(kFontKerning, "ab=5", kWriteAlways);
    record.SetInt(kFontSpaceWidth, 50, kWriteAlways);
    TSize size;
    font.Measure("ab a\nc", size);
    // Spacing -1 applies at all three gaps, which gives 36, and the space is still 7 wide. The
    // second line adds the glyph height 16 and the new line spacing 10.
    EXPECT_EQ(size, (TSize{10 - 1 + 12 - 1 + 7 - 1 + 10, 16 + 26}));
    EXPECT_EQ(font.GetLineHeight(), 26);
}

// Measuring takes its steps from tables made per spacing; they agree with the glyphs' advances
// and GetKerning, character by character, for Latin-1 and other characters alike.
TEST_F(FontTest, MeasureAgreesWithAdvancesAndKerning)
{
    TFontDescription description = MakeSheetFontDescription();
    description.alphabet = wxString::FromUTF8("abcd\xE2\x82\xAC");
    // The entry "b=4" holds after any b except before c, where the pair "bc=-6" widens the gap to
    // 6. For "bcbdba" at spacing 2 the advances sum to 60 and the gaps are 6, 2, -4, 2 and -4, so
    // the text is 62 wide.
    description.kerning = wxString::FromUTF8("\xE2\x82\xAC"
                                             "a=2|a\xE2\x82\xAC=3|\xE2\x82\xAC=1|b=4|bc=-6");
    TOrvaneObject record = m_fonts.AddFont(description);
    const TCFont font(record);
    // Pieces are joined where a hex escape would otherwise swallow the letter after it.
    const char* texts[] = {"abcd", "bcbdba",
                           ("a\xE2\x82\xAC"
                            "a\xE2\x82\xAC"
                            "b"),
                           ("\xE2\x82\xAC"
                            "\xC3\xA9"
                            "b?c"),
                           ("x\xF0\x9F\x98\x80"
                            "a")};
    // The same font is measured with both spacings, so steps prepared for 2 must not be used once
    // the record says -3. Gaps with a kerning entry stay the same; only the others change.
    for (int32_t spacing : {2, -3}) {
        record.SetInt(kFontSpacing, spacing, kWriteAlways);
        for (const char* utf8 : texts) {
            const wxString text = wxString::FromUTF8(utf8);
            std::u32string codes;
            for (const wxUniChar character : text) {
                codes += static_cast<char32_t>(character.GetValue());
            }
            // The expected width is added up from the public lookups, apart from Measure, so a
            // difference between the two paths shows. Characters without glyph count with the
            // first glyph's advance, as FindGlyph returns it.
            int32_t expected = 0;
            for (size_t i = 0; i < codes.size(); ++i) {
                // The first character has no predecessor and so no gap before it.
                if (i != 0) {
                    expected += font.GetKerning(codes[i], codes[i - 1]);
                }
                expected += font.FindGlyph(codes[i]).advance;
            }
            TSize size;
            font.Measure(text, size);
            EXPECT_EQ(size.width, expected) << utf8 << " " << spacing;
        }
    }
}

// The pen moves by every character, and as soon as it is at or past the width the line ends at its
// last space, which is dropped. At width 70 "abc abc" reaches 70 on its last letter and is cut to
// "abc"; at 81 the second space takes the pen to 80 only, the next letter to 90, and the line
// keeps two words. A word is not split: without a space behind it the line runs on to the next
// one. A negative width leaves only the break characters.
TEST_F(FontTest, WrapBreaksAtTheLastSpaceOnceThePenReachesTheWidth)
{
    const TCFont font(m_fonts.AddFont(MakeEvenFontDescription()));
    struct TCase
    {
        const char* name;
        wxString text;
        int32_t width;
        std::string lines;
    };
    const TCase cases[] = {
        {"only at breaks", "abc abc abc\nab", -1, "[abc abc abc][ab]"},
        {"two breaks end one line", "a\n\nb", -1, "[a][b]"},
        {"any two break characters", "a\r\rb\n\rc\r\nd", -1, "[a][b][c][d]"},
        {"three breaks", "a\n\n\nb", -1, "[a][][b]"},
        {"trailing break", "a\n", -1, "[a][]"},
        {"empty", "", -1, "[]"},
        // "abc abc" is 70 wide: the line ends as soon as the pen reaches the width.
        {"reaching the width", "abc abc abc", 70, "[abc][abc][abc]"},
        // The space after the second word takes the pen past 71, so the line ends at the first.
        {"space past the width", "abc abc abc", 71, "[abc][abc abc]"},
        {"room for the space", "abc abc abc", 81, "[abc abc][abc]"},
        {"long word", "abcabcabc abc", 20, "[abcabcabc][abc]"},
        {"width 0", "ab cb", 0, "[ab][cb]"},
        // The break character moves the pen as the first glyph: "abc ab" and the LF reach 70.
        {"break character counts", "abc ab\n", 70, "[abc][ab][]"},
        {"break before the width", "abc\nabc abc", 70, "[abc][abc][abc]"},
    };
    for (const TCase& test : cases) {
        // The list starts filled to check that Wrap replaces its contents and does not append to
        // them.
        TStringList lines{"left over"};
        font.Wrap(test.text, lines, test.width);
        EXPECT_EQ(Joined(lines), test.lines) << test.name;
    }

    // The text may be a line of the list it is wrapped into.
    TStringList own{"abc abc abc", "left over"};
    font.Wrap(own[0], own, 70);
    EXPECT_EQ(Joined(own), "[abc][abc][abc]");

    // The record's own setting: off wraps at breaks only, on at its width.
    TFontDescription description = MakeEvenFontDescription();
    TOrvaneObject record = m_fonts.AddFont(description);
    const TCFont setting(record);
    TStringList lines;
    // The record has automatic line breaks off, so its break width, 100 by default, is not applied
    // although the text is 110 wide.
    setting.WrapByFontSetting("abc abc abc", lines);
    EXPECT_EQ(Joined(lines), "[abc abc abc]");
    // The font built before these changes must follow them, since both settings are read when the
    // text is wrapped. Width 81 then gives the same lines as the "room for the space" case.
    record.SetBool(kFontAutoLineBreak, true, kWriteAlways);
    record.SetInt(kFontLineBreakWidth, 81, kWriteAlways);
    setting.WrapByFontSetting("abc abc abc", lines);
    EXPECT_EQ(Joined(lines), "[abc abc][abc]");
}

// A drawn glyph of the sheet and its destination.
struct TPlaced
{
    // Index into the description's rectangles, the same numbering as TSheetGlyph, so the tables
    // can use the enumerators directly.
    size_t glyph;
    TRect destination;
    bool operator==(const TPlaced&) const = default;
};

// Lets the test framework print a wrongly placed glyph in readable form. It has to stay in the
// namespace of TPlaced, where the lookup by argument type finds it.
std::ostream& operator<<(std::ostream& stream, const TPlaced& glyph)
{
    return stream << "{" << glyph.glyph << ": " << glyph.destination.x << ", "
                  << glyph.destination.y << ", " << glyph.destination.width << ", "
                  << glyph.destination.height << "}";
}

// Fonts drawn with the sheet on the recording renderer, against a paint control at the origin.
class FontDrawTest : public FontTest
{
protected:
    // The sheet is written before any test builds a font from m_description. If writing fails, the
    // fatal assertion makes the framework skip the test body, so no drawing is judged against a
    // missing picture.
    void SetUp() override
    {
        m_control.Reset(640, 480);
        m_control.SetViewSize({640, 480});
        m_control.MakeCurrent();
        m_description = MakeSheetFontDescription();
        m_description.picturePath = m_scratch.File("sheet.png");
        ASSERT_TRUE(WriteFontSheet(m_description.picturePath, m_description));
    }
    // Runs before any member is destroyed, so the cached sprites are dropped while the renderer,
    // the project and the sheet's directory still exist.
    void TearDown() override { m_renderer.ClearSpriteCache(); }

    // The glyphs drawn so far, each known by its source rectangle, which must be one of the
    // sheet's.
    std::vector<TPlaced> TakeDrawn()
    {
        // Hands over the recorded draws and empties the record, so each call covers the drawing
        // since the last one and the cases of a table do not see each other's glyphs. Anything
        // else to be checked on the draws has to be read before this call.
        std::vector<TPlaced> placed;
        for (const TRecordingRenderer::TTextureDraw& draw : m_renderer.drawnTextures) {
            EXPECT_EQ(draw.tint, -1);
            // The whole source rectangle must match, so a glyph cut from the wrong place is not
            // taken for its neighbour. A miss is reported and the draw is still kept, with index
            // 5, one past the last glyph.
            const auto sheet = std::find(m_description.rectangles.begin(),
                                         m_description.rectangles.end(), draw.source);
            EXPECT_NE(sheet, m_description.rectangles.end()) << "source x " << draw.source.x;
            placed.push_back(
                {static_cast<size_t>(sheet - m_description.rectangles.begin()), draw.destination});
        }
        m_renderer.drawnTextures.clear();
        return placed;
    }

    // Members are destroyed in reverse order, so the directory with the sheet outlives the
    // renderer and the paint control declared below it.
    TScratchDirectory m_scratch;
    TRecordingRenderer m_renderer{64, 1, 1};
    TPaintControl m_control;
    TFontDescription m_description;
};

// Every glyph is drawn at the pen, which then moves by the advance and the gap. In "a b" the space
// draws nothing but moves it: 300 + 10 + 2 + 7 + 2 = 321 for the b. Each line is aligned with its
// own width, and the block is as wide as the widest line: for "ab" over W, flush right in a block
// centred on 300, the first line starts at 300 + 70 - 24 = 346. An unknown alignment starts the
// line at x 0 and leaves y alone.
TEST_F(FontDrawTest, DrawTextPlacesEveryGlyphAtThePen)
{
    m_description.kerning = "ca=3";
    TCFont font(m_fonts.AddFont(m_description));
    struct TCase
    {
        const char* name;
        wxString text;
        int32_t alignment;
        std::vector<TPlaced> glyphs;
    };
    // At (300, 50); the line step is 20.
    const TCase cases[] = {
        {"left", "ab", eAlignLeft, {{eGlyphA, {300, 50, 10, 16}}, {eGlyphB, {312, 50, 12, 16}}}},
        {"space not drawn",
         "a b",
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}}, {eGlyphB, {321, 50, 12, 16}}}},
        {"kerning", "ca", eAlignLeft, {{eGlyphC, {300, 50, 8, 16}}, {eGlyphA, {305, 50, 10, 16}}}},
        {"without glyph",
         "?d",
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}}, {eGlyphD, {312, 50, 6, 16}}}},
        {"wide glyph",
         "Wd",
         eAlignLeft,
         {{eGlyphW, {300, 50, 140, 16}}, {eGlyphD, {442, 50, 6, 16}}}},
        // Each line centred with its own width: 24, 140 and 10.
        {"centred lines",
         "ab\nW\na",
         eAlignCentered,
         {{eGlyphA, {288, 50, 10, 16}},
          {eGlyphB, {300, 50, 12, 16}},
          {eGlyphW, {230, 70, 140, 16}},
          {eGlyphA, {295, 90, 10, 16}}}},
        {"left lines",
         "ab\nW\na",
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}},
          {eGlyphB, {312, 50, 12, 16}},
          {eGlyphW, {300, 70, 140, 16}},
          {eGlyphA, {300, 90, 10, 16}}}},
        // Block 140 centred on x, lines flush right: x + 70 - w.
        {"right in a centred block",
         "ab\nW",
         eAlignRightWithCenterPos,
         {{eGlyphA, {346, 50, 10, 16}},
          {eGlyphB, {358, 50, 12, 16}},
          {eGlyphW, {230, 70, 140, 16}}}},
        // Two line feeds are two breaks here, as Measure counts them.
        {"LF LF",
         "a\n\nb",
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}}, {eGlyphB, {300, 90, 12, 16}}}},
        {"CR LF",
         "a\r\nb",
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}}, {eGlyphB, {300, 70, 12, 16}}}},
        {"unknown alignment", "a", 9, {{eGlyphA, {0, 50, 10, 16}}}},
    };
    for (const TCase& test : cases) {
        font.DrawText(test.text, test.alignment, {300, 50}, 0.5f);
        // This has to come before TakeDrawn, which empties the list. The value 0.5 is exact in
        // binary, so comparing for equality is sound.
        for (const TRecordingRenderer::TTextureDraw& draw : m_renderer.drawnTextures) {
            EXPECT_EQ(draw.alpha, 0.5f) << test.name;
        }
        EXPECT_EQ(TakeDrawn(), test.glyphs) << test.name;
    }
}

// Lines and widths are paired by index, and the largest width is the block's. With 100 and 40 the
// lines start at 300 + 50 - 50 = 300 and 300 + 50 - 20 = 330, though the glyphs themselves are 10
// and 12 wide. Unlike DrawText, this draws a break character as the first glyph, and an empty line
// still takes one line step.
TEST_F(FontDrawTest, DrawLinesAlignsByTheGivenWidths)
{
    TCFont font(m_fonts.AddFont(m_description));
    struct TCase
    {
        const char* name;
        TStringList lines;
        TIntList widths;
        int32_t alignment;
        std::vector<TPlaced> glyphs;
    };
    // At (300, 50).
    const TCase cases[] = {
        {"right",
         {"a", "b"},
         {10, 12},
         eAlignRight,
         {{eGlyphA, {290, 50, 10, 16}}, {eGlyphB, {288, 70, 12, 16}}}},
        // The widths given rule, measured or not: block 100, lines centred in it.
        {"given widths",
         {"a", "b"},
         {100, 40},
         eAlignCenteredWithLeftPos,
         {{eGlyphA, {300, 50, 10, 16}}, {eGlyphB, {330, 70, 12, 16}}}},
        {"block centred, flush left",
         {"ab", "W"},
         {24, 140},
         eAlignLeftWithCenterPos,
         {{eGlyphA, {230, 50, 10, 16}},
          {eGlyphB, {242, 50, 12, 16}},
          {eGlyphW, {230, 70, 140, 16}}}},
        // Break characters inside a line are characters without glyph.
        {"break inside a line",
         {"a\nb"},
         {34},
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}},
          {eGlyphA, {312, 50, 10, 16}},
          {eGlyphB, {324, 50, 12, 16}}}},
        // Missing widths are measured: b is 12 wide.
        {"missing width",
         {"a", "b"},
         {10},
         eAlignRight,
         {{eGlyphA, {290, 50, 10, 16}}, {eGlyphB, {288, 70, 12, 16}}}},
        {"empty line keeps its place",
         {"a", "", "b"},
         {10, 0, 12},
         eAlignLeft,
         {{eGlyphA, {300, 50, 10, 16}}, {eGlyphB, {300, 90, 12, 16}}}},
        {"no lines", {}, {}, eAlignCentered, {}},
    };
    for (const TCase& test : cases) {
        font.DrawLines(test.lines, test.widths, test.alignment, {300, 50}, 1.0f);
        EXPECT_EQ(TakeDrawn(), test.glyphs) << test.name;
    }
}

// The control's position is added to the pen: 100 + 40 and 10 + 30 place the a at (140, 40). The b
// follows at 140 + 10 + 2 = 152, inside the a, which is now 20 wide, because the pen moves by the
// record's widths and not by the drawn ones.
TEST_F(FontDrawTest, GlyphsFollowThePaintControlAndTheSpriteScaleButNotThePen)
{
    TFontDescription description = m_description;
    TOrvaneObject record = m_fonts.AddFont(description);
    // The changed sprite is written back to the record before the font is built from it.
    TSprite sprite = record.GetSprite(kFontSprite);
    sprite.SetPosition({0, 0}, 200);
    record.SetSprite(kFontSprite, sprite, kWriteAlways);
    TCFont font(record);
    m_control.SetPosition({40, 30});
    font.DrawText("ab", eAlignLeft, {100, 10}, 1.0f);
    // Glyphs drawn twice their size, advances unscaled.
    EXPECT_EQ(TakeDrawn(),
              (std::vector<TPlaced>{{eGlyphA, {140, 40, 20, 32}}, {eGlyphB, {152, 40, 24, 32}}}));
}

TEST_F(FontDrawTest, AFontPictureThatCannotLoadDrawsNothing)
{
    // Nothing is written to this path, so the record names a picture that does not exist.
    m_description.picturePath = m_scratch.File("missing.png");
    TCFont font(m_fonts.AddFont(m_description));
    TLogCapture log;
    font.DrawText("abc", eAlignLeft, {0, 0}, 1.0f);
    // The second call covers drawing again after the picture has already failed to load.
    font.DrawText("abc", eAlignLeft, {0, 0}, 1.0f);
    EXPECT_TRUE(TakeDrawn().empty());
}

// Adds loading to the drawing fixture, so a test can select fonts through the manager and check
// the glyphs they draw against the same sheet.
class FontManagerTest : public FontDrawTest
{
protected:
    // Loads fonts of the records into the manager.
    void Load(TFontManager& manager, const std::vector<TOrvaneObject>& records)
    {
        // The manager gets a vector of copies that is cleared right after loading, so its fonts
        // must not depend on the vector or its elements. A second call adds to the fonts already
        // loaded, which the selection test uses to get three fonts from two calls.
        TObjectVector vector;
        for (const TOrvaneObject& record : records) {
            ObjectVectorAppendCopy(vector, record);
        }
        manager.LoadFonts(vector);
        OwnedPointerVectorClear(vector);
    }
};

// Selecting by index writes the index really taken back into its argument. Negative ones select
// the last font, and those past the end wrap round: of three fonts, 3 gives 0 and 7 gives 1. With
// no fonts the argument keeps its value.
TEST_F(FontManagerTest, SelectionByRecordAndByIndex)
{
    const TOrvaneObject first = m_fonts.AddFont(m_description);
    const TOrvaneObject second = m_fonts.AddFont(MakeEvenFontDescription());
    const TOrvaneObject third = m_fonts.AddFont(m_description);
    const TOrvaneObject other = m_fonts.AddFont(m_description);
    TFontManager manager;

    // No fonts: nothing selected and the index left alone.
    int32_t index = 5;
    manager.SelectFontByIndex(index);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(manager.GetCurrentFont(), nullptr);

    Load(manager, {first, second});
    Load(manager, {third});
    ASSERT_EQ(manager.GetFontCount(), 3);
    EXPECT_EQ(manager.GetCurrentFont(), nullptr) << "loading selects nothing";
    struct TCase
    {
        int32_t index;
        int32_t selected;
    };
    const TCase cases[] = {{-1, 2}, {-7, 2}, {3, 0}, {7, 1}, {1, 1}, {0, 0}, {2, 2}};
    for (const TCase& test : cases) {
        // The argument is changed by the call, so it is set again from the table for each case.
        index = test.index;
        manager.SelectFontByIndex(index);
        EXPECT_EQ(index, test.selected) << test.index;
        ASSERT_NE(manager.GetCurrentFont(), nullptr);
        EXPECT_TRUE(
            manager.GetCurrentFont()->Equals(std::vector{first, second, third}[test.selected]))
            << test.index;
    }

    manager.SelectFont(second);
    ASSERT_NE(manager.GetCurrentFont(), nullptr);
    EXPECT_TRUE(manager.GetCurrentFont()->Equals(second));
    // This record is in the project but was not loaded into the manager. Selecting it clears the
    // selection instead of keeping the font chosen before.
    manager.SelectFont(other);
    EXPECT_EQ(manager.GetCurrentFont(), nullptr);
}

// A font is loaded but not selected, since loading alone makes none current. Measuring must then
// write zeros over the 5s, wrapping must leave the list as it was, and drawing must do nothing.
TEST_F(FontManagerTest, WithoutCurrentFontEverythingIsZeroOrNothing)
{
    TFontManager manager;
    Load(manager, {m_fonts.AddFont(m_description)});
    TSize size{5, 5};
    manager.MeasureText("ab", size);
    EXPECT_EQ(size, (TSize{0, 0}));
    size = {5, 5};
    manager.MeasureLines({"ab"}, size);
    EXPECT_EQ(size, (TSize{0, 0}));
    EXPECT_EQ(manager.GetLineHeight(), 0);
    TStringList lines{"kept"};
    manager.WrapText("a\nb", lines);
    manager.WrapLines(lines, 1);
    EXPECT_EQ(Joined(lines), "[kept]");
    manager.DrawText("ab", eAlignLeft, {0, 0}, 1.0f);
    manager.DrawLines({"ab"}, {24}, eAlignLeft, {0, 0}, 1.0f);
    TSignalMessage message;
    message.code = TFontManager::kSignalDrawCentredText;
    message.text = "ab";
    TSignalMessage answer;
    manager.ReceiveSignal(message, answer);
    // The signal is still answered with its own code, although there is no font to draw its text.
    EXPECT_EQ(answer.code, TFontManager::kSignalDrawCentredText);
    EXPECT_TRUE(TakeDrawn().empty());
}

// The first font is the sheet font and the second the even one with automatic breaks at 70, so
// each result shows which font was current.
TEST_F(FontManagerTest, ForwardsToTheCurrentFont)
{
    TFontManager manager;
    TFontDescription even = MakeEvenFontDescription();
    even.autoLineBreak = true;
    even.lineBreakWidth = 70;
    Load(manager, {m_fonts.AddFont(m_description), m_fonts.AddFont(even)});
    int32_t index = 0;
    manager.SelectFontByIndex(index);
    TSize size;
    manager.MeasureText("ab\nW", size);
    EXPECT_EQ(size, (TSize{140, 36}));
    manager.MeasureLines({"ab", "W"}, size);
    EXPECT_EQ(size, (TSize{140, 36}));
    EXPECT_EQ(manager.GetLineHeight(), 20);
    manager.DrawText("", eAlignLeft, {0, 0}, 1.0f);
    EXPECT_TRUE(TakeDrawn().empty());
    manager.DrawText("a", eAlignLeft, {3, 4}, 1.0f);
    EXPECT_EQ(TakeDrawn(), (std::vector<TPlaced>{{eGlyphA, {3, 4, 10, 16}}}));

    index = 1;
    manager.SelectFontByIndex(index);
    TStringList lines;
    // WrapText takes no width: the current font's record gives it, here 70, which cuts after every
    // word.
    manager.WrapText("abc abc abc", lines);
    EXPECT_EQ(Joined(lines), "[abc][abc][abc]");
    // Lines that wrap are replaced in place by their pieces.
    lines = {"abc abc abc", "a", "a a", "c"};
    // At width 40 the first line breaks at each space, as the pen gets to 40 there, while "a a" is
    // 30 wide and stays whole. The pieces push the later lines back and the order is kept.
    manager.WrapLines(lines, 40);
    EXPECT_EQ(Joined(lines), "[abc][abc][abc][a][a a][c]");
    lines = {"abc abc", "ab\nc"};
    manager.WrapLines(lines, -1);
    EXPECT_EQ(Joined(lines), "[abc abc][ab][c]");
}

// WrapTextLines is compared with the two steps it stands for: splitting at line feeds, then
// WrapLines on the pieces. This differs from wrapping the whole text at once, where two line feeds
// end only one line: here "a\n\nb" keeps an empty line between a and b.
TEST_F(FontManagerTest, WrappingATextsLinesIsSplittingAtFeedsThenWrappingTheLines)
{
    TFontManager manager;
    TFontDescription even = MakeEvenFontDescription();
    Load(manager, {m_fonts.AddFont(even)});
    const auto split = [](const wxString& text) {
        // Starts with one empty piece, so an empty text gives one empty line and "\n" gives two. A
        // CR is not split on and stays in its piece.
        TStringList pieces(1);
        for (const wxUniChar character : text) {
            if (character == '\n') {
                pieces.emplace_back();
            } else {
                pieces.back() += character;
            }
        }
        return pieces;
    };
    const wxString texts[] = {"",     "abc abc abc", "a\n\nb",           "\n",
                              "ab\n", "abc\r\nabc",  "abc abc\nabc abc", "W W W\nabc abc abc"};
    for (const bool withFont : {true, false}) {
        int32_t index = withFont ? 0 : -1;
        if (withFont) {
            manager.SelectFontByIndex(index);
        } else {
            // Index -1 makes no font current here. SelectFontByIndex would not do, as it takes -1
            // for the last font. This pass comes second, so it also checks that the font of the
            // first pass is really dropped.
            manager.RestoreCurrentFont(index);
        }
        for (const wxString& text : texts) {
            // Width 40 cuts some of the texts, -1 leaves only the break characters, and 1 is
            // reached by the first glyph, so a line ends at every space.
            for (const int32_t width : {40, -1, 1}) {
                SCOPED_TRACE(testing::Message() << "\"" << text.utf8_string() << "\" at " << width
                                                << (withFont ? "" : " without a font"));
                TStringList expected = split(text);
                manager.WrapLines(expected, width);
                // Strings left from an earlier, longer text are assigned over or dropped.
                TStringList lines{"stale one", "stale two", "stale three", "four", "five", "six"};
                manager.WrapTextLines(text, lines, width);
                EXPECT_EQ(Joined(lines), Joined(expected));
                // The text may be one of the lines.
                lines = {"x", text};
                // The text sits behind the first entry of the list being filled, so a result of
                // several lines is written over the text's own place.
                manager.WrapTextLines(lines[1], lines, width);
                EXPECT_EQ(Joined(lines), Joined(expected));
            }
        }
    }
}

// Both signals centre each line on param1 and start at param2. "ab" is 24 wide and starts at 320 -
// 12 = 308, W at 320 - 70 = 250. They differ on empty lines: for "a\n\nb" the first code leaves
// the middle line free and puts the b at 140, while the second code drops empty pieces and puts
// the W at 120.
TEST_F(FontManagerTest, SignalsDrawCentredTextAndLines)
{
    TFontManager manager;
    Load(manager, {m_fonts.AddFont(m_description)});
    int32_t index = 0;
    manager.SelectFontByIndex(index);
    struct TCase
    {
        const char* name;
        int32_t code;
        wxString text;
        int32_t reply;
        std::vector<TPlaced> glyphs;
    };
    // At (320, 100).
    const TCase cases[] = {
        {"8195 centres each line of the text",
         TFontManager::kSignalDrawCentredText,
         "ab\nW",
         8195,
         {{eGlyphA, {308, 100, 10, 16}},
          {eGlyphB, {320, 100, 12, 16}},
          {eGlyphW, {250, 120, 140, 16}}}},
        {"8195 with two line feeds",
         TFontManager::kSignalDrawCentredText,
         "a\n\nb",
         8195,
         {{eGlyphA, {315, 100, 10, 16}}, {eGlyphB, {314, 140, 12, 16}}}},
        // Empty pieces are dropped: the second line is one line step below the first.
        {"8196 drops empty lines",
         TFontManager::kSignalDrawCentredLines,
         "ab\n\nW\n",
         8196,
         {{eGlyphA, {308, 100, 10, 16}},
          {eGlyphB, {320, 100, 12, 16}},
          {eGlyphW, {250, 120, 140, 16}}}},
        {"8196 of line feeds only", TFontManager::kSignalDrawCentredLines, "\n\n", 8196, {}},
        {"other codes", 8197, "ab", 0, {}},
    };
    for (const TCase& test : cases) {
        TSignalMessage message;
        message.code = test.code;
        message.text = test.text;
        message.param1 = 320;
        message.param2 = 100;
        TSignalMessage answer;
        // No case expects -5, so the reply must have been written: a handled code comes back as
        // itself, and any other as 0 with nothing drawn.
        answer.code = -5;
        manager.ReceiveSignal(message, answer);
        EXPECT_EQ(answer.code, test.reply) << test.name;
        EXPECT_EQ(TakeDrawn(), test.glyphs) << test.name;
    }
}

} // namespace

// A bitmap font made from a record of the Fonts table: one picture holding the glyphs, the
// glyph list built from the alphabet and the rectangle list, and the kerning pairs. The font
// measures, wraps and draws texts; drawn glyphs are placed relative to the current paint
// control. The font is a handle on its record and owns its picture and glyphs; the spacing, the
// line spacing and the automatic line break are read from the record at each use. Main thread
// only: even measuring keeps a table of pen steps for the last spacing it saw.
#pragma once

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"

// One character of a font: its code, its rectangle in the font picture and the horizontal step
// of the pen after it.
struct TFontGlyph
{
    char32_t code = 0;
    TRect rect;
    // A full integer: glyphs of title fonts are often wider than 127 pixels.
    int32_t advance = 0;
};

class TCFont : public TOrvaneObject
{
public:
    // Builds the font from the record: the picture's sprite, one glyph per alphabet character
    // that has a rectangle, then the space glyph, and the kerning pairs. Mismatched counts, a
    // font without rectangles and malformed kerning are logged; the font stays usable.
    explicit TCFont(const TOrvaneObject& record);
    ~TCFont() override;
    TCFont(const TCFont&) = delete;
    TCFont& operator=(const TCFont&) = delete;

    // The first glyph with the code; a code without glyph gives the font's first glyph. The
    // glyph belongs to the font.
    const TFontGlyph& FindGlyph(char32_t code) const;
    // The pen's extra step between the previous and the current character: the record's spacing,
    // or the negated kerning value of the pair, else of the previous character alone.
    int32_t GetKerning(char32_t current, char32_t previous) const;
    // Extra line spacing plus glyph height.
    int32_t GetLineHeight() const;
    // Where a line of width w starts for an alignment code (graphics/TextAlignment.h) at x, b
    // being the width of the whole block; halves round towards minus infinity. Other codes
    // give 0.
    static int32_t AlignX(int32_t alignment, int32_t x, int32_t w, int32_t b);

    // Width of the widest line and height of a text whose lines end at CR or LF (CR LF and LF CR
    // are one break, two LFs are two); an empty text measures (0, glyph height).
    void Measure(const wxString& text, TSize& size) const;
    // Widest line, and the lines' heights plus the extra line spacing between them.
    void MeasureLines(const TStringList& lines, TSize& size) const;
    // Replaces the lines by the text's lines: breaks at CR or LF (two successive break characters
    // end only one line) and, unless width is -1, at the last space of a line as soon as its
    // pen reaches width. Words are never broken.
    void Wrap(const wxString& text, TStringList& lines, int32_t width) const;
    // Wrap of the characters, which must not lie in the list: their lines are put over the
    // list's strings from position count on (appended past its end); answers the position after
    // the last line put. Strings after it are left as they are.
    size_t WrapInto(const wchar_t* chars, size_t length, TStringList& lines, size_t count,
                    int32_t width) const;
    // Wrap with the record's line width when its automatic line break is on, else at breaks only.
    void WrapByFontSetting(const wxString& text, TStringList& lines) const;

    // Draws a text whose lines are separated as Measure separates them, position.y being the top
    // of the first line; each line is aligned with its own width in the block of the text.
    void DrawText(const wxString& text, int32_t alignment, const TPoint& position, float alpha);
    // Draws prepared lines aligned by the widths measured for them (a line without a width is
    // measured here); break characters inside a line are drawn as characters.
    void DrawLines(const TStringList& lines, const TIntList& widths, int32_t alignment,
                   const TPoint& position, float alpha);

    const std::vector<TFontGlyph>& GetGlyphs() const { return m_glyphs; }
    int32_t GetGlyphHeight() const { return m_glyphHeight; }
    // Kerning entries kept: pairs and single characters.
    size_t GetKerningCount() const { return m_pairKerning.size() + m_singleKerning.size(); }
    // The font picture, loaded on its first draw; it belongs to the font.
    TPictureIO& GetPicture() { return m_picture; }

private:
    void BuildGlyphs();
    void BuildGlyphIndex();
    void ReadKerning();
    // Fills the flat kerning rows of the characters below kDirectCodes.
    void BuildKerningRows();

    int32_t GlyphIndex(char32_t code) const
    {
        if (code < kDirectCodes) {
            return m_directIndex[code];
        }
        const auto found = m_otherIndex.find(code);
        return found != m_otherIndex.end() ? found->second : 0;
    }
    int32_t Advance(char32_t code) const
    {
        return code < kDirectCodes ? m_directAdvance[code] : m_glyphs[GlyphIndex(code)].advance;
    }
    // GetKerning with the spacing already read from the record. Pairs of characters below
    // kDirectCodes are answered from the flat rows without a branch on the text.
    int32_t Kerning(char32_t current, char32_t previous, int32_t spacing) const
    {
        if ((current | previous) < kDirectCodes) {
            const int32_t value = m_kerningRows[m_kerningRowOf[previous] + current];
            return value == kNoKerning ? spacing : -value;
        }
        return LookUpKerning(current, previous, spacing);
    }
    int32_t LookUpKerning(char32_t current, char32_t previous, int32_t spacing) const;
    // The pen steps (kerning after the previous character, then advance) for every pair of
    // characters below kDirectCodes with this spacing: kDirectCodes steps per kerning row. They
    // are made again only when the spacing differs from the last call's.
    const int64_t* DirectSteps(int32_t spacing) const;
    // How far the pen moves for a character after the previous one of its line.
    int64_t StepAfter(char32_t code, char32_t previous, int32_t spacing, const int64_t* steps) const
    {
        if ((code | previous) < kDirectCodes) [[likely]] {
            return steps[m_kerningRowOf[previous] + code];
        }
        return int64_t{Advance(code)} + LookUpKerning(code, previous, spacing);
    }
    // Pen width of the characters [begin, end) of one line.
    int64_t MeasureRun(const wchar_t* chars, size_t begin, size_t end, int32_t spacing) const;
    // Draws the characters [begin, end) from the pen at (x, y).
    void DrawRun(const wchar_t* chars, size_t begin, size_t end, int64_t x, int64_t y, float alpha,
                 int32_t spacing);

    // Codes below this have their glyph, advance and kerning in flat tables; the rest are
    // looked up in maps.
    static constexpr char32_t kDirectCodes = 256;
    // Marks a pair without kerning entry in the flat rows; no stored value is this small.
    static constexpr int32_t kNoKerning = INT32_MIN;

    TPictureIO m_picture;
    std::vector<TFontGlyph> m_glyphs;
    int32_t m_glyphHeight = 0;
    int32_t m_directIndex[kDirectCodes] = {};
    int32_t m_directAdvance[kDirectCodes] = {};
    std::unordered_map<char32_t, int32_t> m_otherIndex;
    // Kerning by the pair (previous << 32 | current) and by the previous character alone.
    std::unordered_map<uint64_t, int32_t> m_pairKerning;
    std::unordered_map<char32_t, int32_t> m_singleKerning;
    // The same entries for characters below kDirectCodes: where each previous character's row
    // of kDirectCodes values starts (0, the row without entries, for most), and the rows, each
    // value the pair's or else the previous character's own, or kNoKerning.
    uint32_t m_kerningRowOf[kDirectCodes] = {};
    std::vector<int32_t> m_kerningRows;
    // The steps DirectSteps made, and the spacing they were made with.
    mutable std::vector<int64_t> m_directSteps;
    mutable int32_t m_directStepsSpacing = 0;
};

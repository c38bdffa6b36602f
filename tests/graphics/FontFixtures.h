// Fonts made in the tests: a game project whose Fonts records are filled in code, and the test
// font sheet, a row of solid glyph boxes in colours of their own (one box 140 pixels wide)
// written as a PNG file through the player's own writer. The renderer's tests and the recording
// renderer's tests share them. Test code only; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <wx/string.h>

#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

// The Fonts fields of one record.
struct TFontDescription
{
    wxString alphabet;
    TRectList rectangles;
    int32_t spacing = 0;
    int32_t lineSpacing = 0;
    int32_t spaceWidth = 0;
    bool autoLineBreak = false;
    int32_t lineBreakWidth = 100;
    wxString kerning;
    // The font picture; none when empty.
    std::string picturePath;
};

// The sheet font: glyphs a (10 wide), b (12), c (8), d (6) and W (140), all 16 high, side by
// side in one row of 176 x 16 pixels; spacing 2, extra line spacing 4 (a line step of 20) and
// a space 7 wide.
TFontDescription MakeSheetFontDescription();
// The sheet font's glyphs by their place in its alphabet, which is also their place in the
// rectangle list.
enum TSheetGlyph : size_t
{
    eGlyphA,
    eGlyphB,
    eGlyphC,
    eGlyphD,
    eGlyphW
};
constexpr int32_t kSheetGlyphHeight = 16;
constexpr int32_t kSheetLineStep = 20;

// The colour of glyph i of a sheet as red, green, blue; every glyph's differs.
std::array<uint8_t, 3> SheetGlyphColour(size_t index);

// Writes the picture of the description's rectangles: each filled with its glyph's colour, opaque,
// the rest transparent black; the sheet is as large as the rectangles need. False when the file
// could not be written.
bool WriteFontSheet(const std::string& path, const TFontDescription& description);

// A game project to hold font records.
class TFontProject
{
public:
    TFontProject();
    ~TFontProject();

    // A new font record named after the count so far, filled from the description.
    TOrvaneObject AddFont(const TFontDescription& description);
    TOrvaneGame& Project() { return *m_project; }

private:
    std::unique_ptr<TOrvaneGame> m_project;
    int32_t m_count = 0;
};

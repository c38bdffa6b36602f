/*
 * Builds the inputs of the font tests: the description of a five-glyph font, a PNG with its
 * picture, and project records filled from a description. A drawing test sets a picture path in
 * the description, writes the sheet there and hands the same description to AddFont, so picture
 * and record agree on the rectangles. The index in the rectangle list ties a glyph's character,
 * place and colour together.
 */
#include "FontFixtures.h"

#include <algorithm>

#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/PictureIO.h"

TFontDescription MakeSheetFontDescription()
{
    TFontDescription description;
    description.alphabet = "abcdW";
    int32_t x = 0;
    // Each x is the sum of the widths before it: 0, 10, 22, 30 and 36, ending at 176.
    for (int32_t width : {10, 12, 8, 6, 140}) {
        description.rectangles.push_back({x, 0, width, kSheetGlyphHeight});
        x += width;
    }
    description.spacing = 2;
    description.lineSpacing = kSheetLineStep - kSheetGlyphHeight;
    description.spaceWidth = 7;
    return description;
}

std::array<uint8_t, 3> SheetGlyphColour(size_t index)
{
    // The index wraps after six colours, so index 6 is red again; the sheet font needs five.
    static const std::array<uint8_t, 3> kColours[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                                      {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};
    return kColours[index % std::size(kColours)];
}

bool WriteFontSheet(const std::string& path, const TFontDescription& description)
{
    // Starting at 1 gives a description without rectangles a picture of one transparent pixel.
    int32_t width = 1;
    int32_t height = 1;
    for (const TRect& rect : description.rectangles) {
        width = std::max(width, rect.x + rect.width);
        height = std::max(height, rect.y + rect.height);
    }
    TPictureIO sheet;
    sheet.SetImageSize(width, height);
    sheet.SetHasAlpha(true);
    if (!sheet.Allocate(true)) {
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* pixel = sheet.GetRow(y);
        for (int32_t x = 0; x < width; ++x) {
            pixel = sheet.WritePixel(pixel, 0, 0, 0, 0);
        }
    }
    for (size_t i = 0; i < description.rectangles.size(); ++i) {
        const TRect& rect = description.rectangles[i];
        const std::array<uint8_t, 3> colour = SheetGlyphColour(i);
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
            // Four bytes a pixel, as the sheet has alpha; WritePixel returns the place of the next
            // one.
            uint8_t* pixel = sheet.GetRow(y) + static_cast<size_t>(rect.x) * 4;
            for (int32_t x = 0; x < rect.width; ++x) {
                pixel = sheet.WritePixel(pixel, colour[0], colour[1], colour[2], 255);
            }
        }
    }
    return sheet.SaveAsPng(wxFileName(wxString::FromUTF8(path)));
}

TFontProject::TFontProject() : m_project(std::make_unique<TOrvaneGame>()) {}

TFontProject::~TFontProject() = default;

TOrvaneObject TFontProject::AddFont(const TFontDescription& description)
{
    TOrvaneObject font;
    m_project->CreateObject(font, eFonts, TOrvaneObject(), -1);
    // Counting starts at 1 in each project, and the expected log texts in the font tests quote
    // these names.
    font.SetName(wxString::Format("Font %d", ++m_count));
    font.SetString(kFontAlphabet, description.alphabet, kWriteAlways);
    font.SetRectList(kFontGlyphs, description.rectangles, kWriteAlways);
    font.SetInt(kFontSpacing, description.spacing, kWriteAlways);
    font.SetInt(kFontLineSpacing, description.lineSpacing, kWriteAlways);
    font.SetInt(kFontSpaceWidth, description.spaceWidth, kWriteAlways);
    font.SetBool(kFontAutoLineBreak, description.autoLineBreak, kWriteAlways);
    font.SetInt(kFontLineBreakWidth, description.lineBreakWidth, kWriteAlways);
    font.SetString(kFontKerning, description.kerning, kWriteAlways);
    if (!description.picturePath.empty()) {
        TSprite sprite(wxFileName(wxString::FromUTF8(description.picturePath)));
        font.SetSprite(kFontSprite, sprite, kWriteAlways);
    }
    return font;
}

#include "graphics/Font.h"
#include "data/FieldsTexts.h"
#include "data/ValueTypes.h"
#include "graphics/GraphicsInterface.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <wx/log.h>
#include <wx/tokenzr.h>

namespace {

static_assert(std::is_same_v<wxStringCharType, wchar_t> && sizeof(wchar_t) == 4,
              "texts are read as 32-bit characters straight from the string's storage");

constexpr char32_t kLineFeed = U'\n';
constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kSpace = U' ';

char32_t CodeOf(wchar_t character)
{
    return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(character));
}

bool IsLineBreak(char32_t code)
{
    return code == kLineFeed || code == kCarriageReturn;
}

int32_t ClampedCount(size_t count)
{
    return static_cast<int32_t>(
        std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
}

// A kerning value: decimal digits with an optional leading minus. Values whose negation does
// not fit 32 bits are refused, as the pen moves by the negated value.
bool ParseKerningValue(const wxString& text, int32_t& value)
{
    size_t position = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        position = 1;
    }
    if (position == text.length()) {
        return false;
    }
    int64_t magnitude = 0;
    for (; position < text.length(); ++position) {
        const wxUniChar character = text[position];
        if (character < '0' || character > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (character.GetValue() - '0');
        if (magnitude > std::numeric_limits<int32_t>::max()) {
            return false;
        }
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace

TCFont::TCFont(const TOrvaneObject& record) : TOrvaneObject(record)
{
    m_picture.Assign(GetSprite(kFontSprite));
    BuildGlyphs();
    BuildGlyphIndex();
    ReadKerning();
    BuildKerningRows();
}

TCFont::~TCFont() = default;

void TCFont::BuildGlyphs()
{
    TRectList rectangles;
    GetRectList(kFontGlyphs, rectangles);
    const wxString& alphabet = GetString(kFontAlphabet);
    const size_t count = std::min(alphabet.length(), rectangles.size());
    m_glyphs.reserve(count + 1);
    const wchar_t* characters = alphabet.wx_str();
    for (size_t i = 0; i < count; ++i) {
        m_glyphs.push_back({CodeOf(characters[i]), rectangles[i], rectangles[i].width});
    }
    const int32_t objectId = GetObjectLink().objectId;
    if (alphabet.length() != rectangles.size()) {
        wxLogMessage("Font \"%s\" (Id: %d): Number of font characters does not match with "
                     "alphabet. Alphabet has %d characters, but there are %d characters in the "
                     "font picture.",
                     GetName(), objectId, ClampedCount(alphabet.length()),
                     ClampedCount(rectangles.size()));
    }
    if (rectangles.empty()) {
        wxLogMessage("Font '%s' (id: %d) does not have a single character.", GetName(), objectId);
        m_glyphHeight = 0;
    } else {
        m_glyphHeight = rectangles[0].height;
    }
    // A space in the alphabet comes first and is the one found.
    m_glyphs.push_back({kSpace, TRect{}, GetInt(kFontSpaceWidth)});
}

void TCFont::BuildGlyphIndex()
{
    // The first glyph of a code wins; codes without glyph fall back to glyph 0.
    std::fill(std::begin(m_directIndex), std::end(m_directIndex), -1);
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
        const char32_t code = m_glyphs[i].code;
        const int32_t index = static_cast<int32_t>(i);
        if (code < kDirectCodes) {
            if (m_directIndex[code] < 0) {
                m_directIndex[code] = index;
            }
        } else {
            m_otherIndex.emplace(code, index);
        }
    }
    for (char32_t code = 0; code < kDirectCodes; ++code) {
        m_directIndex[code] = std::max(m_directIndex[code], 0);
        m_directAdvance[code] = m_glyphs[m_directIndex[code]].advance;
    }
}

void TCFont::ReadKerning()
{
    const wxString& text = GetString(kFontKerning);
    if (text.empty()) {
        return;
    }
    const int32_t objectId = GetObjectLink().objectId;
    // Empty tokens count: a separator at the start or two in a row make an empty entry, which
    // is malformed; a separator at the end makes none.
    wxStringTokenizer entries(text, "|", wxTOKEN_RET_EMPTY);
    while (entries.HasMoreTokens()) {
        const wxString entry = entries.GetNextToken();
        wxStringTokenizer parts(entry, "=", wxTOKEN_RET_EMPTY);
        if (parts.CountTokens() != 2) {
            wxLogWarning("Invalid kerning for font '%s' (id: %d). Kerning is ignored.", GetName(),
                         objectId);
            m_pairKerning.clear();
            m_singleKerning.clear();
            return;
        }
        const wxString key = parts.GetNextToken();
        const wxString valueText = parts.GetNextToken();
        int32_t value = 0;
        if ((key.length() != 1 && key.length() != 2) || !ParseKerningValue(valueText, value)) {
            wxLogWarning("Invalid kerning value in font '%s' (id: %d) for '%s'.", GetName(),
                         objectId, entry);
            continue;
        }
        const wchar_t* characters = key.wx_str();
        const char32_t previous = CodeOf(characters[0]);
        if (key.length() == 2) {
            m_pairKerning[(uint64_t{previous} << 32) | CodeOf(characters[1])] = value;
        } else {
            m_singleKerning[previous] = value;
        }
    }
}

void TCFont::BuildKerningRows()
{
    // Row 0 holds no entry; every previous character that starts a key gets a row of its own.
    m_kerningRows.assign(kDirectCodes, kNoKerning);
    const auto rowOf = [this](char32_t previous) {
        if (m_kerningRowOf[previous] == 0) {
            m_kerningRowOf[previous] = static_cast<uint32_t>(m_kerningRows.size());
            const auto single = m_singleKerning.find(previous);
            m_kerningRows.resize(m_kerningRows.size() + kDirectCodes,
                                 single != m_singleKerning.end() ? single->second : kNoKerning);
        }
        return m_kerningRowOf[previous];
    };
    for (const auto& [previous, value] : m_singleKerning) {
        if (previous < kDirectCodes) {
            rowOf(previous);
        }
    }
    for (const auto& [key, value] : m_pairKerning) {
        const char32_t previous = static_cast<char32_t>(key >> 32);
        const char32_t current = static_cast<char32_t>(key & 0xFFFFFFFFu);
        if (previous < kDirectCodes && current < kDirectCodes) {
            m_kerningRows[rowOf(previous) + current] = value;
        }
    }
}

const TFontGlyph& TCFont::FindGlyph(char32_t code) const
{
    return m_glyphs[GlyphIndex(code)];
}

const int64_t* TCFont::DirectSteps(int32_t spacing) const
{
    if (m_directSteps.empty() || spacing != m_directStepsSpacing) {
        m_directSteps.resize(m_kerningRows.size());
        for (size_t row = 0; row < m_kerningRows.size(); row += kDirectCodes) {
            for (char32_t code = 0; code < kDirectCodes; ++code) {
                const int32_t value = m_kerningRows[row + code];
                m_directSteps[row + code] = int64_t{m_directAdvance[code]} +
                                            (value == kNoKerning ? spacing : -int64_t{value});
            }
        }
        m_directStepsSpacing = spacing;
    }
    return m_directSteps.data();
}

int32_t TCFont::LookUpKerning(char32_t current, char32_t previous, int32_t spacing) const
{
    // A positive kerning value moves the next character closer.
    const auto pair = m_pairKerning.find((uint64_t{previous} << 32) | current);
    if (pair != m_pairKerning.end()) {
        return -pair->second;
    }
    const auto single = m_singleKerning.find(previous);
    if (single != m_singleKerning.end()) {
        return -single->second;
    }
    return spacing;
}

int32_t TCFont::GetKerning(char32_t current, char32_t previous) const
{
    return Kerning(current, previous, GetInt(kFontSpacing));
}

int32_t TCFont::GetLineHeight() const
{
    return ClampToInt32(int64_t{GetInt(kFontLineSpacing)} + m_glyphHeight);
}

int32_t TCFont::AlignX(int32_t alignment, int32_t x, int32_t w, int32_t b)
{
    // Halves are arithmetic shifts, so odd negative widths round down.
    const int64_t x64 = x;
    switch (alignment) {
    case 0:
        return x;
    case 1:
        return ClampToInt32(x64 - w);
    case 2:
        return ClampToInt32(x64 - (w >> 1));
    case 3:
        return ClampToInt32(x64 - (b >> 1));
    case 4:
        return ClampToInt32(x64 + (b >> 1) - w);
    case 5:
        return ClampToInt32(x64 + ((int64_t{b} - w) >> 1));
    default:
        return 0;
    }
}

int64_t TCFont::MeasureRun(const wchar_t* chars, size_t begin, size_t end, int32_t spacing) const
{
    const int64_t* steps = DirectSteps(spacing);
    int64_t pen = 0;
    char32_t previous = 0;
    for (size_t i = begin; i < end; ++i) {
        const char32_t code = CodeOf(chars[i]);
        pen += i != begin ? StepAfter(code, previous, spacing, steps) : Advance(code);
        previous = code;
    }
    return pen;
}

void TCFont::Measure(const wxString& text, TSize& size) const
{
    const wchar_t* chars = text.wx_str();
    const size_t length = text.length();
    const int32_t spacing = GetInt(kFontSpacing);
    const int64_t* steps = DirectSteps(spacing);
    const int64_t lineStep = int64_t{GetInt(kFontLineSpacing)} + m_glyphHeight;
    int64_t height = m_glyphHeight;
    int64_t widest = std::numeric_limits<int64_t>::min();
    int64_t pen = 0;
    bool hasPrevious = false;
    char32_t previous = 0;
    for (size_t i = 0; i < length; ++i) {
        const char32_t code = CodeOf(chars[i]);
        // Both break characters lie at or below the carriage return.
        if (code <= kCarriageReturn && IsLineBreak(code)) [[unlikely]] {
            widest = std::max(widest, pen);
            height += lineStep;
            pen = 0;
            hasPrevious = false;
            // CR LF and LF CR are one break; two of the same kind are two.
            if (i + 1 < length) {
                const char32_t next = CodeOf(chars[i + 1]);
                if (IsLineBreak(next) && next != code) {
                    ++i;
                }
            }
            continue;
        }
        pen += hasPrevious ? StepAfter(code, previous, spacing, steps) : Advance(code);
        previous = code;
        hasPrevious = true;
    }
    widest = std::max(widest, pen);
    size.width = ClampToInt32(widest);
    size.height = ClampToInt32(height);
}

void TCFont::MeasureLines(const TStringList& lines, TSize& size) const
{
    const int32_t lineSpacing = GetInt(kFontLineSpacing);
    int64_t widest = 0;
    int64_t height = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        TSize line;
        Measure(lines[k], line);
        widest = k == 0 ? line.width : std::max<int64_t>(widest, line.width);
        height += line.height;
        if (k != 0) {
            height += lineSpacing;
        }
    }
    size.width = ClampToInt32(widest);
    size.height = ClampToInt32(height);
}

namespace {

// Puts a line into the list at count: over the string already there, whose memory is reused
// when the same list is wrapped into again, or appended.
void PutLine(TStringList& lines, size_t& count, const wchar_t* begin, size_t length)
{
    if (count < lines.size()) {
        lines[count].assign(begin, length);
    } else {
        lines.emplace_back(begin, length);
    }
    ++count;
}

} // namespace

void TCFont::Wrap(const wxString& text, TStringList& lines, int32_t width) const
{
    // The text may be one of the lines it replaces.
    if (&text >= lines.data() && &text < lines.data() + lines.size()) {
        const wxString copy = text;
        Wrap(copy, lines, width);
        return;
    }
    lines.resize(WrapInto(text.wx_str(), text.length(), lines, 0, width));
}

size_t TCFont::WrapInto(const wchar_t* chars, size_t length, TStringList& lines, size_t count,
                        int32_t width) const
{
    const int32_t spacing = GetInt(kFontSpacing);
    const int64_t* steps = DirectSteps(spacing);
    // Width -1 means no width: a limit the pen never reaches.
    const int64_t limit = width != -1 ? width : std::numeric_limits<int64_t>::max();
    size_t lineStart = 0;
    bool ended = false;
    while (!ended && lineStart < length) {
        // The first character of a line has no predecessor; the loop below handles the rest.
        size_t i = lineStart;
        char32_t previous = CodeOf(chars[i]);
        int64_t pen = Advance(previous);
        // No space lies in the line before this position. The last space is looked for only
        // when the pen reaches the limit, which keeps the loop over the characters short.
        size_t searched = lineStart;
        for (;;) {
            // Both break characters lie at or below the carriage return.
            if (pen >= limit || (previous <= kCarriageReturn && IsLineBreak(previous)))
                [[unlikely]] {
                if (pen >= limit) {
                    size_t afterSpace = i;
                    while (afterSpace > searched && CodeOf(chars[afterSpace - 1]) != kSpace) {
                        --afterSpace;
                    }
                    if (afterSpace > searched) {
                        // The line ends at its last space; the scan goes on right after it.
                        PutLine(lines, count, chars + lineStart, afterSpace - 1 - lineStart);
                        lineStart = afterSpace;
                        break;
                    }
                    searched = i;
                }
                if (IsLineBreak(previous)) {
                    PutLine(lines, count, chars + lineStart, i - lineStart);
                    // Two successive break characters of any kind end one line.
                    if (i + 1 < length && IsLineBreak(CodeOf(chars[i + 1]))) {
                        ++i;
                    }
                    lineStart = i + 1;
                    break;
                }
            }
            if (++i == length) {
                ended = true;
                break;
            }
            // Break characters move the pen too, as characters without glyph.
            const char32_t code = CodeOf(chars[i]);
            pen += StepAfter(code, previous, spacing, steps);
            previous = code;
        }
    }
    PutLine(lines, count, chars + lineStart, length - lineStart);
    return count;
}

void TCFont::WrapByFontSetting(const wxString& text, TStringList& lines) const
{
    Wrap(text, lines, GetBool(kFontAutoLineBreak) ? GetInt(kFontLineBreakWidth) : -1);
}

void TCFont::DrawRun(const wchar_t* chars, size_t begin, size_t end, int64_t x, int64_t y,
                     float alpha, int32_t spacing)
{
    char32_t previous = 0;
    const int32_t top = ClampToInt32(y);
    for (size_t i = begin; i < end; ++i) {
        const char32_t code = CodeOf(chars[i]);
        const TFontGlyph& glyph = m_glyphs[GlyphIndex(code)];
        if (i != begin) {
            x += Kerning(code, previous, spacing);
        }
        if (glyph.code != kSpace) {
            // The sprite's scale stays; only the position follows the pen.
            m_picture.SetPosition({ClampToInt32(x), top}, 0);
            m_picture.DrawPart(glyph.rect, alpha, kWhiteTint);
        }
        x += glyph.advance;
        previous = code;
    }
}

void TCFont::DrawText(const wxString& text, int32_t alignment, const TPoint& position, float alpha)
{
    const wchar_t* chars = text.wx_str();
    const size_t length = text.length();
    const int32_t spacing = GetInt(kFontSpacing);
    const int64_t lineStep = int64_t{GetInt(kFontLineSpacing)} + m_glyphHeight;

    // The lines as Measure separates them, with their widths.
    struct TLine
    {
        size_t begin;
        size_t end;
        int32_t width;
    };
    std::vector<TLine> lines;
    int32_t block = std::numeric_limits<int32_t>::min();
    size_t begin = 0;
    for (size_t i = 0;; ++i) {
        if (i < length && !IsLineBreak(CodeOf(chars[i]))) {
            continue;
        }
        const int32_t width =
            alignment == 0 ? 0 : ClampToInt32(MeasureRun(chars, begin, i, spacing));
        lines.push_back({begin, i, width});
        block = std::max(block, width);
        if (i >= length) {
            break;
        }
        if (i + 1 < length) {
            const char32_t code = CodeOf(chars[i]);
            const char32_t next = CodeOf(chars[i + 1]);
            if (IsLineBreak(next) && next != code) {
                ++i;
            }
        }
        begin = i + 1;
    }

    int64_t y = position.y;
    for (const TLine& line : lines) {
        const int32_t x = AlignX(alignment, position.x, line.width, block);
        DrawRun(chars, line.begin, line.end, x, y, alpha, spacing);
        y += lineStep;
    }
}

void TCFont::DrawLines(const TStringList& lines, const TIntList& widths, int32_t alignment,
                       const TPoint& position, float alpha)
{
    const int32_t spacing = GetInt(kFontSpacing);
    const int64_t lineStep = int64_t{GetInt(kFontLineSpacing)} + m_glyphHeight;
    // A caller that gives fewer widths than lines gets the missing ones measured rather than
    // read from past the end of its list.
    TIntList lineWidths(widths.begin(), widths.begin() + std::min(widths.size(), lines.size()));
    for (size_t k = lineWidths.size(); k < lines.size(); ++k) {
        lineWidths.push_back(
            ClampToInt32(MeasureRun(lines[k].wx_str(), 0, lines[k].length(), spacing)));
    }
    int32_t block = std::numeric_limits<int32_t>::min();
    for (int32_t width : widths) {
        block = std::max(block, width);
    }
    for (int32_t width : lineWidths) {
        block = std::max(block, width);
    }

    int64_t y = position.y;
    for (size_t k = 0; k < lines.size(); ++k) {
        const int32_t x = AlignX(alignment, position.x, lineWidths[k], block);
        DrawRun(lines[k].wx_str(), 0, lines[k].length(), x, y, alpha, spacing);
        y += lineStep;
    }
}

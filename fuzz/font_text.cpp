// A font built from arbitrary record values (spacing, line spacing, space width, line-break
// setting, glyph rectangles, alphabet and kerning text), then every text operation on an
// arbitrary text: measuring, wrapping, drawing (no renderer: the pen moves, nothing is drawn)
// and the font manager's selection and signals. Layout, little-endian, missing bytes read as 0:
// seven 32-bit integers (spacing, line spacing, space width, wrap width, alignment, font index,
// line-break width), one byte (line break on when odd), one byte (rectangle count) and that many
// rectangles of four 32-bit integers, then three texts (alphabet, kerning, text), each a length
// byte and that many characters: one byte each, except 0xFF, which takes a 32-bit code.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"

namespace {

bool IsBreak(wchar_t character)
{
    return character == '\n' || character == '\r';
}

// Wrapping as the font is meant to do it, one character at a time with the font's public
// glyphs and kerning: the font's tables and scans must agree with it.
TStringList ReferenceWrap(const TCFont& font, const wxString& text, int32_t width)
{
    TStringList lines;
    const auto code = [&text](size_t i) {
        return static_cast<char32_t>(static_cast<uint32_t>(text.wx_str()[i]));
    };
    size_t start = 0;
    size_t lastSpace = wxString::npos;
    int64_t pen = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        if (i != start) {
            pen += font.GetKerning(code(i), code(i - 1));
        }
        pen += font.FindGlyph(code(i)).advance;
        if (width != -1 && pen >= width && lastSpace != wxString::npos) {
            lines.push_back(text.Mid(start, lastSpace - start));
            start = lastSpace + 1;
            i = lastSpace;
            lastSpace = wxString::npos;
            pen = 0;
        } else if (IsBreak(text[i])) {
            lines.push_back(text.Mid(start, i - start));
            if (i + 1 < text.length() && IsBreak(text[i + 1])) {
                ++i;
            }
            start = i + 1;
            lastSpace = wxString::npos;
            pen = 0;
        } else if (text[i] == ' ') {
            lastSpace = i;
        }
    }
    lines.push_back(text.Mid(start));
    return lines;
}

// The widest line as measuring is meant to find it, or INT64_MIN when it leaves 32 bits.
int64_t ReferenceWidth(const TCFont& font, const wxString& text)
{
    int64_t widest = INT64_MIN;
    int64_t pen = 0;
    bool hasPrevious = false;
    wchar_t previous = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        const wchar_t character = text.wx_str()[i];
        if (IsBreak(character)) {
            widest = std::max(widest, pen);
            pen = 0;
            hasPrevious = false;
            if (i + 1 < text.length() && IsBreak(text[i + 1]) && text[i + 1] != character) {
                ++i;
            }
            continue;
        }
        const auto code = static_cast<char32_t>(static_cast<uint32_t>(character));
        if (hasPrevious) {
            pen += font.GetKerning(code, static_cast<char32_t>(static_cast<uint32_t>(previous)));
        }
        pen += font.FindGlyph(code).advance;
        previous = character;
        hasPrevious = true;
    }
    widest = std::max(widest, pen);
    return widest >= INT32_MIN && widest <= INT32_MAX ? widest : INT64_MIN;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    // One project for the whole run: each input adds its font record and deletes it again.
    static TOrvaneGame s_project;
    TFuzzFieldReader in(data, size);
    TOrvaneObject record;
    s_project.CreateObject(record, eFonts, TOrvaneObject(), -1);
    record.SetInt(kFontSpacing, in.Int(), kWriteAlways);
    record.SetInt(kFontLineSpacing, in.Int(), kWriteAlways);
    record.SetInt(kFontSpaceWidth, in.Int(), kWriteAlways);
    const int32_t width = in.Int();
    const int32_t alignment = in.Int();
    int32_t index = in.Int();
    record.SetInt(kFontLineBreakWidth, in.Int(), kWriteAlways);
    record.SetBool(kFontAutoLineBreak, (in.Byte() & 1) != 0, kWriteAlways);
    TRectList rectangles(in.Byte());
    for (TRect& rect : rectangles) {
        rect = {in.Int(), in.Int(), in.Int(), in.Int()};
    }
    record.SetRectList(kFontGlyphs, rectangles, kWriteAlways);
    record.SetString(kFontAlphabet, in.Text(), kWriteAlways);
    record.SetString(kFontKerning, in.Text(), kWriteAlways);
    const wxString text = in.Text();

    {
        TFontManager manager;
        TObjectVector records;
        ObjectVectorAppendCopy(records, record);
        manager.LoadFonts(records);
        manager.LoadFonts(records);
        OwnedPointerVectorClear(records);
        manager.SelectFontByIndex(index);
        TCFont& font = *manager.GetCurrentFont();

        TSize size;
        font.Measure(text, size);
        const int64_t expectedWidth = ReferenceWidth(font, text);
        if (expectedWidth != INT64_MIN && expectedWidth != size.width) {
            __builtin_trap();
        }
        TStringList lines;
        font.Wrap(text, lines, width);
        // Texts are short, so the quadratic reference stays quick.
        if (lines != ReferenceWrap(font, text, width)) {
            __builtin_trap();
        }
        font.MeasureLines(lines, size);
        TIntList widths;
        for (const wxString& line : lines) {
            font.Measure(line, size);
            widths.push_back(size.width);
        }
        font.DrawLines(lines, widths, alignment, {width, alignment}, 1.0f);
        widths.resize(widths.size() / 2);
        font.DrawLines(lines, widths, alignment, {0, 0}, 1.0f);
        font.DrawText(text, alignment, {width, alignment}, 1.0f);
        font.WrapByFontSetting(text, lines);
        manager.WrapLines(lines, width);
        volatile int64_t sink = int64_t{font.GetLineHeight()} + font.GetKerning(U'a', U'b') +
                                TCFont::AlignX(alignment, width, size.width, size.height);
        (void)sink;

        TSignalMessage message;
        message.text = text;
        message.param1 = width;
        message.param2 = alignment;
        TSignalMessage answer;
        for (int32_t code :
             {TFontManager::kSignalDrawCentredText, TFontManager::kSignalDrawCentredLines}) {
            message.code = code;
            manager.ReceiveSignal(message, answer);
        }
    }
    record.Delete();
    return 0;
}

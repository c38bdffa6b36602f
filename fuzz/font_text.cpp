// A font built from arbitrary record values (spacing, line spacing, space width, line-break
// setting, glyph rectangles, alphabet and kerning text), then every text operation on an
// arbitrary text: measuring, wrapping, drawing (no renderer: the pen moves, nothing is drawn)
// and the font manager's selection and signals. Layout, little-endian, missing bytes read as 0:
// seven 32-bit integers (spacing, line spacing, space width, wrap width, alignment, font index,
// line-break width), one byte (line break on when odd), one byte (rectangle count) and that many
// rectangles of four 32-bit integers, then three texts (alphabet, kerning, text), each a length
// byte and that many characters: one byte each, except 0xFF, which takes a 32-bit code.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <wx/log.h>

#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"

namespace {

class TFieldReader
{
public:
    TFieldReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
    int32_t Int()
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return static_cast<int32_t>(value);
    }
    wxString Text()
    {
        wxString text;
        const uint8_t length = Byte();
        for (uint8_t i = 0; i < length; ++i) {
            const uint8_t byte = Byte();
            text += static_cast<wchar_t>(byte == 0xFF ? Int() : byte);
        }
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    // One project for the whole run: each input adds its font record and deletes it again.
    static TOrvaneGame s_project;
    TFieldReader in(data, size);
    TOrvaneObject record;
    s_project.CreateObject(record, eFonts, TOrvaneObject(), -1);
    record.SetInt(TCFont::kFieldSpacing, in.Int(), kWriteAlways);
    record.SetInt(TCFont::kFieldLineSpacing, in.Int(), kWriteAlways);
    record.SetInt(TCFont::kFieldSpaceWidth, in.Int(), kWriteAlways);
    const int32_t width = in.Int();
    const int32_t alignment = in.Int();
    int32_t index = in.Int();
    record.SetInt(TCFont::kFieldLineBreakWidth, in.Int(), kWriteAlways);
    record.SetBool(TCFont::kFieldAutoLineBreak, (in.Byte() & 1) != 0, kWriteAlways);
    TRectList rectangles(in.Byte());
    for (TRect& rect : rectangles) {
        rect = {in.Int(), in.Int(), in.Int(), in.Int()};
    }
    record.SetRectList(TCFont::kFieldRectangles, rectangles, kWriteAlways);
    record.SetString(TCFont::kFieldAlphabet, in.Text(), kWriteAlways);
    record.SetString(TCFont::kFieldKerning, in.Text(), kWriteAlways);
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
        TStringList lines;
        font.Wrap(text, lines, width);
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
        int32_t reply = 0;
        for (int32_t code :
             {TFontManager::kSignalDrawCentredText, TFontManager::kSignalDrawCentredLines}) {
            message.code = code;
            manager.ReceiveSignal(message, reply);
        }
    }
    record.Delete();
    return 0;
}

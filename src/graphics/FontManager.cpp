#include "graphics/FontManager.h"

#include <cstddef>
#include <iterator>

#include "graphics/TextAlignment.h"

TFontManager::~TFontManager() = default;

void TFontManager::LoadFonts(const TObjectVector& records)
{
    m_fonts.reserve(m_fonts.size() + records.size());
    for (const TOrvaneObject* record : records) {
        if (record != nullptr) {
            m_fonts.push_back(std::make_unique<TCFont>(*record));
        }
    }
}

void TFontManager::SelectFont(const TOrvaneObject& record)
{
    m_current = -1;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i]->Equals(record)) {
            m_current = static_cast<int32_t>(i);
            return;
        }
    }
}

void TFontManager::SelectFontByIndex(int32_t& index)
{
    const int32_t count = GetFontCount();
    if (count == 0) {
        m_current = -1;
        return;
    }
    if (index < 0) {
        index = count - 1;
    } else if (index >= count) {
        index %= count;
    }
    m_current = index;
}

void TFontManager::MeasureText(const wxString& text, TSize& size) const
{
    if (const TCFont* font = GetCurrentFont()) {
        font->Measure(text, size);
    } else {
        size = {};
    }
}

void TFontManager::MeasureLines(const TStringList& lines, TSize& size) const
{
    if (const TCFont* font = GetCurrentFont()) {
        font->MeasureLines(lines, size);
    } else {
        size = {};
    }
}

int32_t TFontManager::GetLineHeight() const
{
    const TCFont* font = GetCurrentFont();
    return font != nullptr ? font->GetLineHeight() : 0;
}

void TFontManager::DrawText(const wxString& text, int32_t alignment, const TPoint& position,
                            float alpha)
{
    TCFont* font = GetCurrentFont();
    if (font != nullptr && !text.empty()) {
        font->DrawText(text, alignment, position, alpha);
    }
}

void TFontManager::DrawLines(const TStringList& lines, const TIntList& widths, int32_t alignment,
                             const TPoint& position, float alpha)
{
    if (TCFont* font = GetCurrentFont()) {
        font->DrawLines(lines, widths, alignment, position, alpha);
    }
}

void TFontManager::WrapText(const wxString& text, TStringList& lines) const
{
    if (const TCFont* font = GetCurrentFont()) {
        font->WrapByFontSetting(text, lines);
    }
}

void TFontManager::WrapLines(TStringList& lines, int32_t width) const
{
    const TCFont* font = GetCurrentFont();
    if (font == nullptr) {
        return;
    }
    TStringList pieces;
    for (size_t k = 0; k < lines.size(); ++k) {
        font->Wrap(lines[k], pieces, width);
        if (pieces.size() < 2) {
            continue;
        }
        lines[k] = std::move(pieces[0]);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                     std::make_move_iterator(pieces.begin() + 1),
                     std::make_move_iterator(pieces.end()));
        // The pieces are wrapped already.
        k += pieces.size() - 1;
    }
}

void TFontManager::WrapTextLines(const wxString& text, TStringList& lines, int32_t width) const
{
    // The text may be one of the lines it replaces.
    if (&text >= lines.data() && &text < lines.data() + lines.size()) {
        const wxString copy = text;
        WrapTextLines(copy, lines, width);
        return;
    }
    const TCFont* font = GetCurrentFont();
    const wchar_t* chars = text.wx_str();
    const size_t length = text.length();
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t feed = text.find(wxUniChar('\n'), start);
        const size_t end = feed == wxString::npos ? length : feed;
        if (font != nullptr) {
            // A piece that gives one line gives itself, so the pieces' lines are what WrapLines
            // leaves of the pieces.
            count = font->WrapInto(chars + start, end - start, lines, count, width);
        } else if (count < lines.size()) {
            lines[count++].assign(chars + start, end - start);
        } else {
            lines.emplace_back(chars + start, end - start);
            ++count;
        }
        if (feed == wxString::npos) {
            break;
        }
        start = feed + 1;
    }
    lines.resize(count);
}

void TFontManager::ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer)
{
    answer.code = 0;
    const TPoint position{message.param1, message.param2};
    if (message.code == kSignalDrawCentredText) {
        answer.code = kSignalDrawCentredText;
        DrawText(message.text, eAlignCentered, position, 1.0f);
    } else if (message.code == kSignalDrawCentredLines) {
        answer.code = kSignalDrawCentredLines;
        // Successive line feeds give empty pieces, which are dropped.
        TStringList lines;
        size_t begin = 0;
        const wxString& text = message.text;
        for (size_t i = 0; i <= text.length(); ++i) {
            if (i == text.length() || text[i] == '\n') {
                if (i > begin) {
                    lines.push_back(text.Mid(begin, i - begin));
                }
                begin = i + 1;
            }
        }
        TIntList widths;
        widths.reserve(lines.size());
        for (const wxString& line : lines) {
            TSize size;
            MeasureText(line, size);
            widths.push_back(size.width);
        }
        DrawLines(lines, widths, eAlignCentered, position, 1.0f);
    }
}

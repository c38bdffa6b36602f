// Every font of the game, in load order, with one of them current: the game control selects a
// font before each measuring, wrapping or drawing call, and the video player sends its subtitles
// as signals. Without a current font measuring gives zeros and drawing and wrapping do nothing.
// The manager owns its fonts until it is destroyed; the game control owns the one manager.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/SignalMessage.h"
#include "data/ValueTypes.h"
#include "graphics/Font.h"

class TFontManager : public TSignalSlot
{
public:
    // Draws the message text centred on (first integer, second integer), its top at that y.
    static constexpr int32_t kSignalDrawCentredText = 8195;
    // Draws the message text's lines (split at line feeds, empty ones dropped) each centred on
    // (first integer, second integer), the first line's top at that y: video subtitles.
    static constexpr int32_t kSignalDrawCentredLines = 8196;

    TFontManager() = default;
    ~TFontManager() override;
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    // Appends one font per record, in the order given; a font must be selected again afterwards.
    void LoadFonts(const TObjectVector& records);
    int32_t GetFontCount() const { return static_cast<int32_t>(m_fonts.size()); }
    // The first font of the record becomes current; none when no font has it.
    void SelectFont(const TOrvaneObject& record);
    // Without fonts: no current font, index unchanged. Otherwise a negative index becomes the
    // last font, one past the end or more wraps around; that font becomes current and the index
    // used is written back.
    void SelectFontByIndex(int32_t& index);
    // The place of the current font in load order, -1 for none; giving it back to
    // RestoreCurrentFont selects that font again (an index out of range selects none).
    int32_t GetCurrentFontIndex() const { return m_current; }
    void RestoreCurrentFont(int32_t index)
    {
        m_current = index >= 0 && index < GetFontCount() ? index : -1;
    }
    // The current font (null for none); it belongs to the manager.
    TCFont* GetCurrentFont() const { return m_current >= 0 ? m_fonts[m_current].get() : nullptr; }

    // The current font's operations (see TCFont).
    void MeasureText(const wxString& text, TSize& size) const;
    void MeasureLines(const TStringList& lines, TSize& size) const;
    int32_t GetLineHeight() const;
    // Nothing for an empty text.
    void DrawText(const wxString& text, int32_t alignment, const TPoint& position, float alpha);
    void DrawLines(const TStringList& lines, const TIntList& widths, int32_t alignment,
                   const TPoint& position, float alpha);
    // Wraps by the font's own line-break setting; the lines stay as they are without a font.
    void WrapText(const wxString& text, TStringList& lines) const;
    // Wraps every line at the width; a line that gives two or more pieces is replaced, in place,
    // by its pieces.
    void WrapLines(TStringList& lines, int32_t width) const;
    // The lines of the text between its line feeds (an empty text, or nothing between two feeds,
    // gives an empty line), then wrapped at the width as WrapLines wraps them, without copying
    // the text line by line first. The list's strings are assigned over and keep their memory.
    void WrapTextLines(const wxString& text, TStringList& lines, int32_t width) const;

    // The answer's code is 0, or the code of the two drawing signals above after drawing.
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override;

private:
    std::vector<std::unique_ptr<TCFont>> m_fonts;
    // Position of the current font in m_fonts; -1 for none.
    int32_t m_current = -1;
};

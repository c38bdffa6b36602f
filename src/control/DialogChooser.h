// TGDialog is the dialog line chooser: while a dialog is open it shows the available parts of the
// dialog as lines in the current character's dialog area, scrolls them with two arrows, and when
// a line is clicked writes the action that says it (game field 481: the spoken line, the answer,
// the part's own action and the next dialog layer), starts it and asks the game control to close
// the dialog. A handle on the open Dialogs record (null while closed). The game control owns the
// one chooser; the chooser owns its pictures and handles. Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/TTDialog.h"
#include "data/ValueTypes.h"
#include "graphics/PictureIO.h"

// The pieces joined by line feeds.
wxString JoinWithLineFeeds(const TStringList& pieces);

class TGDialog : public TTDialog
{
public:
    TGDialog() = default;
    ~TGDialog() override;
    TGDialog(const TGDialog&) = delete;
    TGDialog& operator=(const TGDialog&) = delete;

    // Opens the dialog (closes the chooser for a null one): the lines of its shown parts, each
    // cut before its first pause tag and wrapped to the area, laid out from the area's top.
    void BuildLines(const TOrvaneObject& dialog);
    // Forgets the dialog, its lines and its scroll.
    void Close();
    // Which arrow and which line (only one wholly inside the area) lie under the screen point.
    void HitTest(const TPoint& point);
    // Scrolls by the hovered arrow, or chooses the hovered line.
    void OnClick();
    void Paint();
    bool HasSelection() const { return m_hovered >= 0; }
    void UpdateArrows();
    // The Characters record at or above the dialog; null for none.
    TOrvaneObject GetCharacter() const;

    const TStringList& GetLines() const { return m_lines; }
    const std::vector<TRect>& GetLineRects() const { return m_rects; }
    const TObjectVector& GetParts() const { return m_parts; }
    int32_t GetHoveredLine() const { return m_hovered; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    const TRect& GetArea() const { return m_area; }
    bool IsUpArrowShown() const { return m_upShown; }
    bool IsDownArrowShown() const { return m_downShown; }
    bool IsUpArrowHovered() const { return m_upHovered; }
    bool IsDownArrowHovered() const { return m_downHovered; }

    // The line text of a part as the chooser shows it: "<br/>" made a line feed, the value tags
    // replaced, and cut before the first "<p". A malformed value tag is warned about and the
    // line kept as written from that tag on.
    static wxString PrepareLineText(const wxString& text, const TOrvane* project);

private:
    // Writes the action of the chosen part into game field 481 and returns it.
    TOrvaneObject BuildChosenAction(const TOrvaneObject& part) const;
    // The dialog when it has an available part; null otherwise.
    static TOrvaneObject WithAvailablePart(const TOrvaneObject& dialog);
    // Moves every line rectangle down (a positive distance) or up.
    void ShiftLines(int64_t distance);
    bool IsWhollyInside(const TRect& rect) const;

    TStringList m_lines;
    std::vector<TRect> m_rects;
    TObjectVector m_parts;
    // Null handles of closed lines, kept for the next lines' parts.
    TObjectVector m_freeHandles;
    int32_t m_hovered = -1;
    bool m_upShown = false;
    bool m_downShown = false;
    bool m_upHovered = false;
    bool m_downHovered = false;
    TOrvaneObject m_font;
    TOrvaneObject m_hoverFont;
    TOrvaneObject m_character;
    TRect m_area;
    TPictureIO m_upHoveredPicture;
    TPictureIO m_upPicture;
    TPictureIO m_downHoveredPicture;
    TPictureIO m_downPicture;
    TPictureIO m_background;
    int32_t m_spacing = 0;
    int32_t m_scrollOffset = 0;
};

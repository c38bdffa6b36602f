/*
 * Turns each call of a painting or input slot into a line of the shared call log, so that a test
 * can compare the order and arguments of calls as plain strings. The mouse and key slots log first
 * and then, with real input on, pass the same arguments to the game control, so anything logged
 * further down follows its cause. The update slot either logs or runs the real update, and the
 * test's hook runs last in both cases.
 */
#include "RecordingGameControl.h"

#include <wx/string.h>

#include "graphics/Font.h"
#include "graphics/FontManager.h"

namespace {

std::string Point(const TPoint& position)
{
    return std::to_string(position.x) + "," + std::to_string(position.y);
}

} // namespace

void TRecordingPaintControl::Paint()
{
    // With scroll logging, a control named "scene" painted at scroll position 40,0 logs "scene
    // 40,0".
    if (m_logScroll) {
        m_log.push_back(m_name + " " + Point(GetScrollPosition()));
    } else {
        m_log.push_back(m_name);
    }
}

void TRecordingGameControl::UpdateFrame()
{
    if (m_realUpdate) {
        THGameControl::UpdateFrame();
    } else {
        m_log.push_back("update");
    }
    // Calling an empty std::function throws, so a test that sets no hook must be skipped here.
    if (onUpdate) {
        onUpdate();
    }
}

bool TRecordingGameControl::PaintDialog()
{
    m_log.push_back("dialog");
    return dialogShown;
}

bool TRecordingGameControl::PaintTexts()
{
    m_log.push_back("texts");
    return blockingTextShown;
}

void TRecordingGameControl::PaintConsole()
{
    // The console paints after the frame has chosen the action text's font, so the font current
    // here tells which way the frame went.
    const TCFont* font = GetFontManager()->GetCurrentFont();
    // With no current font there is no name to ask for, and the line is plain "console".
    m_log.push_back(font == nullptr ? std::string("console")
                                    : "console in " + font->GetName().utf8_string());
}

void TRecordingGameControl::OnMouseDown(const TPoint& position, int32_t kind)
{
    m_log.push_back("down " + std::to_string(kind) + " " + Point(position));
    if (m_realInput) {
        THGameControl::OnMouseDown(position, kind);
    }
}

void TRecordingGameControl::OnMouseMove(const TPoint& position)
{
    m_log.push_back("move " + Point(position));
    if (m_realInput) {
        THGameControl::OnMouseMove(position);
    }
}

void TRecordingGameControl::OnMouseUp(const TPoint& position, int32_t kind)
{
    m_log.push_back("up " + std::to_string(kind) + " " + Point(position));
    if (m_realInput) {
        THGameControl::OnMouseUp(position, kind);
    }
}

void TRecordingGameControl::OnMouseHolding(const TPoint& position)
{
    m_log.push_back("holding " + Point(position));
    if (m_realInput) {
        THGameControl::OnMouseHolding(position);
    }
}

void TRecordingGameControl::OnKeyDown(const wxString& text, int32_t key, int32_t modifiers)
{
    // The quotes keep an empty text visible: a key of code 13 without text or modifiers logs "key
    // '' 13 0".
    m_log.push_back("key '" + text.utf8_string() + "' " + std::to_string(key) + " " +
                    std::to_string(modifiers));
    if (m_realInput) {
        THGameControl::OnKeyDown(text, key, modifiers);
    }
}

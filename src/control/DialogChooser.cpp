/*
 * Lays out the choices of a dialog, follows the pointer over them and turns a click into an
 * action. BuildLines comes first: it takes fonts, area and pictures from the current character and
 * fills m_parts, m_lines and m_rects, which share one index. HitTest then sets the hover state
 * that OnClick and Paint read. A click scrolls by shifting the rectangles, or starts the action
 * built for the chosen part and ends the dialog.
 */
#include "control/DialogChooser.h"

#include <algorithm>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/Interface.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/OrvaneGame.h"
#include "data/TTCondition.h"
#include "data/TTDialogPart.h"
#include "data/TTText.h"
#include "data/TableIds.h"
#include "data/ValueTags.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "graphics/FontManager.h"
#include "graphics/TextAlignment.h"

namespace {

// Parents followed at most from a dialog up to its character; a damaged project could loop.
constexpr int32_t kMaxParentSteps = 256;

// The left and top edges belong to the rectangle, the right and bottom ones do not: x 10 with
// width 5 covers 10 to 14, and a width of 0 contains nothing. The differences are taken in 64 bits
// so that extreme coordinates cannot overflow.
bool Contains(const TRect& rect, const TPoint& point)
{
    const int64_t dx = int64_t{point.x} - rect.x;
    const int64_t dy = int64_t{point.y} - rect.y;
    return dx >= 0 && dy >= 0 && dx < rect.width && dy < rect.height;
}

// The y of the rectangle's last row, in 64 bits.
int64_t Bottom(const TRect& rect)
{
    return int64_t{rect.y} + rect.height - 1;
}

// A new action part of the command at the end of the action.
TOrvaneObject AddPart(TOrvane& project, const TOrvaneObject& action, int32_t command,
                      const TOrvaneObject& linkA)
{
    TOrvaneObject part;
    project.CreateObject(part, eActionParts, action, kActionParts);
    part.SetInt(kPartCommand, command, kWriteSilently);
    part.SetLink(kPartLinkA, linkA, false);
    return part;
}

} // namespace

wxString JoinWithLineFeeds(const TStringList& pieces)
{
    // Starting from the number of pieces leaves room for the line feeds: "ab" and "cd" reserve 6
    // characters and use 5. No pieces give an empty string.
    size_t length = pieces.size();
    for (const wxString& piece : pieces) {
        length += piece.length();
    }
    wxString joined;
    joined.reserve(length);
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined += wxUniChar('\n');
        }
        joined += pieces[i];
    }
    return joined;
}

TGDialog::~TGDialog()
{
    // Close moves the handles of the lines to m_freeHandles, so clearing that one list afterwards
    // frees them all.
    Close();
    OwnedPointerVectorClear(m_freeHandles);
}

wxString TGDialog::PrepareLineText(const wxString& text, const TOrvane* project)
{
    wxString prepared = text;
    // Every tag starts with '<': most lines have none and are taken as they are.
    if (prepared.find(wxUniChar('<')) == wxString::npos) {
        return prepared;
    }
    prepared.Replace(wxS("<br/>"), wxS("\n"));
    // A line with a malformed value tag is still offered, as it is written from that tag on, so
    // that the dialog loses no choice; the author hears of it once, as the line is built.
    if (project != nullptr && !ReplaceValueTags(prepared, *project)) {
        wxLogWarning("Invalid tag in text: '%s'", prepared);
    }
    // The text is cut at the first "<p", after the value tags have been replaced. If it stands at
    // index 4, the first four characters remain.
    const size_t pause = prepared.find(wxS("<p"));
    if (pause != wxString::npos) {
        prepared.Truncate(pause);
    }
    return prepared;
}

void TGDialog::Close()
{
    Assign(nullptr);
    m_hovered = -1;
    m_scrollOffset = 0;
    m_upHovered = false;
    m_downHovered = false;
    m_upShown = false;
    m_downShown = false;
    m_lines.clear();
    m_rects.clear();
    // The handles are emptied and kept for the next dialog instead of being deleted, so BuildLines
    // allocates new ones just when it has more lines than handles in store.
    m_freeHandles.reserve(m_freeHandles.size() + m_parts.size());
    for (TOrvaneObject* handle : m_parts) {
        handle->Assign(nullptr);
        m_freeHandles.push_back(handle);
    }
    m_parts.clear();
}

void TGDialog::BuildLines(const TOrvaneObject& dialog)
{
    // Closing comes before the test, so a null dialog simply empties the chooser. The argument
    // must be a handle other than this object, which Close sets to null.
    Close();
    if (dialog.IsNull() || g_gameControl == nullptr) {
        return;
    }
    Assign(&dialog);
    TGCharacter* current = g_gameControl->GetCurrentCharacter();
    m_character = current != nullptr ? TOrvaneObject(*current) : TOrvaneObject();
    m_hoverFont = m_character.GetLink(kCharacterHoverFont);
    m_font = m_character.GetLink(kCharacterDialogFont);
    m_area = m_character.GetRect(kCharacterDialogArea);
    m_upHoveredPicture.Assign(m_character.GetSprite(kCharacterUpHovered));
    m_upPicture.Assign(m_character.GetSprite(kCharacterUp));
    m_downHoveredPicture.Assign(m_character.GetSprite(kCharacterDownHovered));
    m_downPicture.Assign(m_character.GetSprite(kCharacterDown));
    m_background.Assign(m_character.GetSprite(kCharacterDialogBackground));
    m_spacing = m_character.GetInt(kCharacterLineSpacing);
    for (TPictureIO* arrow :
         {&m_upHoveredPicture, &m_upPicture, &m_downHoveredPicture, &m_downPicture}) {
        arrow->EnsureLoaded(false);
    }
    // A y of -1 or a height of at most 1 counts as no area set, and the lines then use the whole
    // game screen.
    if (m_area.y == -1 || m_area.height <= 1) {
        int32_t width = 0;
        int32_t height = 0;
        g_gameControl->GetGameSize(width, height);
        m_area = TRect{0, 0, width, height};
    }

    TFontManager* fonts = g_gameControl->GetFontManager();
    // Wrapping and measuring below work with the selected font. The rectangles therefore follow
    // the normal font, also for a line that Paint later draws in the hover font.
    fonts->SelectFont(m_font);
    // The records are read first, a step for all parts at a time, and the texts wrapped
    // afterwards: short loops over independent records let their reads overlap. Nothing in
    // between changes or deletes a record.
    std::vector<const TOrvaneObject*> parts;
    GetSortedLinkedRecords(kDialogParts, parts);
    const auto hidden = [](const TOrvaneObject* part) {
        if (!part->GetBool(kDialogPartAvailable)) {
            return true;
        }
        const TOrvaneObject* condition = part->GetLinkedRecord(kDialogPartCondition);
        // A part without a condition is shown. Otherwise it is hidden when the result equals the
        // negate flag: true with negate off shows it, true with negate on hides it, and false does
        // the reverse.
        return condition != nullptr &&
               TTCondition(*condition).Evaluate() == part->GetBool(kDialogPartNegateCondition);
    };
    // Hidden parts are removed before texts and handles are collected, so that an index into
    // m_rects also finds the right entry in m_parts when a line is clicked.
    parts.erase(std::remove_if(parts.begin(), parts.end(), hidden), parts.end());
    std::vector<const TOrvaneObject*> lineTexts;
    lineTexts.reserve(parts.size());
    for (const TOrvaneObject* part : parts) {
        lineTexts.push_back(part->GetLinkedRecord(kDialogPartLine));
    }
    // The stored texts are read in place.
    std::vector<const wxString*> texts;
    texts.reserve(lineTexts.size());
    for (const TOrvaneObject* text : lineTexts) {
        texts.push_back(&TTText::GetTextOf(text));
    }
    // Each line keeps a handle on its part; the handles of earlier lines are used again.
    m_parts.reserve(parts.size());
    for (const TOrvaneObject* part : parts) {
        TOrvaneObject* handle = nullptr;
        if (m_freeHandles.empty()) {
            handle = new TOrvaneObject();
        } else {
            handle = m_freeHandles.back();
            m_freeHandles.pop_back();
        }
        handle->Assign(part);
        m_parts.push_back(handle);
    }

    m_lines.reserve(texts.size());
    m_rects.reserve(texts.size());
    // One list of pieces for all lines, so that their strings keep their memory.
    TStringList pieces;
    // Each line is laid out below the one before as soon as it is wrapped.
    int64_t y = m_area.y;
    for (const wxString* stored : texts) {
        // Only a text with tags is copied to be prepared.
        if (stored->find(wxUniChar('<')) == wxString::npos) {
            fonts->WrapTextLines(*stored, pieces, m_area.width);
        } else {
            fonts->WrapTextLines(PrepareLineText(*stored, GetProject()), pieces, m_area.width);
        }
        if (pieces.size() == 1) {
            m_lines.push_back(std::move(pieces.front()));
        } else {
            m_lines.push_back(JoinWithLineFeeds(pieces));
        }
        TSize size;
        fonts->MeasureText(m_lines.back(), size);
        m_rects.push_back(TRect{m_area.x, ClampToInt32(y), size.width, size.height});
        y += int64_t{size.height} + m_spacing;
    }
    // The arrows' screen rectangles are placed against the master control, where the dialog
    // paints.
    g_gameControl->MakeCurrent();
    TRect source;
    TRect destination;
    for (TPictureIO* arrow :
         {&m_upHoveredPicture, &m_upPicture, &m_downHoveredPicture, &m_downPicture}) {
        // Both results are left unused. The call is made for the screen rectangle it places in the
        // picture, which HitTest reads, so the arrows can be hit before they are first painted.
        arrow->ComputeDrawRects(source, destination);
    }
    UpdateArrows();
}

// Has to run after each change to the rectangles or the scroll offset. An area at y 400 with
// height 100 ends at row 499; a last line at 470 with height 40 ends at 509, so the down arrow is
// shown.
void TGDialog::UpdateArrows()
{
    m_upShown = m_scrollOffset > 0;
    m_downShown = !m_rects.empty() && Bottom(m_rects.back()) > Bottom(m_area);
}

// Paint and HitTest share this test, so a line cut by the edge of the area is neither drawn nor
// open to choice.
bool TGDialog::IsWhollyInside(const TRect& rect) const
{
    return rect.y >= m_area.y && Bottom(rect) <= Bottom(m_area);
}

void TGDialog::HitTest(const TPoint& point)
{
    m_hovered = -1;
    // The hovered picture gives the hit area whichever of the two is drawn, so the area does not
    // change as the pictures swap. The arrows are tested before the area because they may lie
    // outside it.
    m_upHovered = m_upShown && Contains(m_upHoveredPicture.GetScreenRect(), point);
    m_downHovered = m_downShown && Contains(m_downHoveredPicture.GetScreenRect(), point);
    if (!Contains(m_area, point)) {
        return;
    }
    for (size_t i = 0; i < m_rects.size(); ++i) {
        if (Contains(m_rects[i], point)) {
            if (IsWhollyInside(m_rects[i])) {
                m_hovered = static_cast<int32_t>(i);
            }
            // The first rectangle under the point ends the search, even when it is partly outside
            // the area and so leaves no line hovered.
            return;
        }
    }
}

void TGDialog::ShiftLines(int64_t distance)
{
    for (TRect& rect : m_rects) {
        rect.y = ClampToInt32(int64_t{rect.y} + distance);
    }
}

void TGDialog::OnClick()
{
    const int32_t count = static_cast<int32_t>(m_rects.size());
    if (m_upHovered) {
        if (count > 0 && m_scrollOffset > 0 && m_scrollOffset < count) {
            ShiftLines(int64_t{m_rects[static_cast<size_t>(m_scrollOffset - 1)].height} +
                       m_spacing);
            --m_scrollOffset;
            UpdateArrows();
        }
        return;
    }
    if (m_downHovered) {
        if (count > 0 && m_scrollOffset < count) {
            // The height is read before the offset goes up, so this is the exact distance that the
            // up arrow later takes back.
            ShiftLines(-(int64_t{m_rects[static_cast<size_t>(m_scrollOffset)].height} + m_spacing));
            ++m_scrollOffset;
            UpdateArrows();
        }
        return;
    }
    if (m_hovered < 0 || g_gameControl == nullptr) {
        return;
    }
    // A handle of its own: ending the dialog empties the lines and their parts.
    TOrvaneObject part(*m_parts[static_cast<size_t>(m_hovered)]);
    // The part is used up before the action is built, because BuildChosenAction asks which dialogs
    // still have an available part: a dialog whose last choice was this one is not returned to.
    if (part.GetBool(kDialogPartOnce)) {
        part.SetBool(kDialogPartAvailable, false, kWriteSilently);
    }
    // The action is built before the dialog ends, since it reads this dialog's project, parents
    // and character.
    const TOrvaneObject action = BuildChosenAction(part);
    AddAction(action);
    g_gameControl->EndDialog();
}

TOrvaneObject TGDialog::WithAvailablePart(const TOrvaneObject& dialog)
{
    // The table is tested because callers pass whatever a link or a parent's parent gives, which
    // need not be a dialog. The availability flag alone counts below; conditions are not
    // evaluated.
    if (dialog.IsNull() || dialog.GetObjectLink().tableId != eDialogs) {
        return TOrvaneObject();
    }
    TObjectVector parts;
    dialog.GetLinkList(kDialogParts, 0, parts);
    bool available = false;
    for (const TOrvaneObject* part : parts) {
        available = available || part->GetBool(kDialogPartAvailable);
    }
    OwnedPointerVectorClear(parts);
    return available ? dialog : TOrvaneObject();
}

TOrvaneObject TGDialog::BuildChosenAction(const TOrvaneObject& part) const
{
    TOrvane& project = *GetProject();
    TOrvaneObject game = g_gameControl->GetGameRecord();
    TOrvaneObject action;
    TOrvaneObject own = part.GetLink(kDialogPartAction);
    if (own.IsNull()) {
        own = part.GetLink(kDialogPartSecondAction);
    }
    if (!own.IsNull()) {
        // The part's own action is duplicated, so the parts added below do not change the
        // original. Without one, the game's dialog action is used again with its list of parts
        // emptied.
        project.DuplicateObject(action, own, game, kGameDialogAction);
    } else {
        action = game.GetLink(kGameDialogAction);
        if (action.IsNull()) {
            project.CreateObject(action, eActions, game, kGameDialogAction);
        } else {
            action.SetLinkList(kActionParts, TObjectVector(), false);
        }
    }
    if (action.IsNull()) {
        return action;
    }

    // An action that starts with a part naming the chosen part has been built for it already.
    TObjectVector existing;
    action.GetSortedLinkList(kActionParts, existing);
    const bool built = !existing.empty() && existing.front()->GetLink(kPartLinkA).Equals(part);
    OwnedPointerVectorClear(existing);
    if (built) {
        return action;
    }

    const TOrvaneObject answer = part.GetLink(kDialogPartAnswer);
    if (!answer.IsNull()) {
        TOrvaneObject spoken = AddPart(project, action, DISPLAY_TEXT, answer);
        const TOrvaneObject speaker = GetCharacter();
        if (!speaker.IsNull()) {
            spoken.SetLink(kPartLinkB, speaker, false);
            // The answer is moved to the front first and the chosen line after it, so the line
            // ends up before the answer. The finished order is line, answer, the action's own
            // parts, next dialog. A text without a speaker is not moved and stays at the end of
            // the list as it was then.
            spoken.Move(kMoveFirst);
        }
    }
    const TOrvaneObject line =
        part.GetLink(part.GetBool(kDialogPartSaysOther) ? kDialogPartOtherLine : kDialogPartLine);
    if (!line.IsNull()) {
        TOrvaneObject spoken = AddPart(project, action, DISPLAY_TEXT, line);
        if (!m_character.IsNull()) {
            spoken.SetLink(kPartLinkB, m_character, false);
            spoken.Move(kMoveFirst);
        }
    }
    TOrvaneObject next = WithAvailablePart(part.GetLink(kDialogPartNextDialog));
    if (next.IsNull()) {
        const int32_t mode = part.GetInt(kDialogPartReturn);
        if (mode == eDialogReturnToSame) {
            next = WithAvailablePart(*this);
        }
        // Returning to the same dialog falls back to the upper one when this dialog has no
        // available part left. The upper dialog is two parents up, and the table test in
        // WithAvailablePart turns any other record there into null.
        if (next.IsNull() && (mode == eDialogReturnToSame || mode == eDialogReturnToUpper)) {
            next = WithAvailablePart(GetParent().GetParent());
        }
    }
    if (!next.IsNull()) {
        // Moved to the end so that the next dialog starts after the spoken texts and the action's
        // own parts.
        AddPart(project, action, START_DIALOG, next).Move(kMoveLast);
    }
    return action;
}

TOrvaneObject TGDialog::GetCharacter() const
{
    // The walk starts at the dialog itself and ends with null when the parents run out before a
    // character is met. BuildChosenAction uses the result as the speaker of the answer.
    TOrvaneObject record(*this);
    for (int32_t step = 0; step < kMaxParentSteps && !record.IsNull(); ++step) {
        if (record.GetObjectLink().tableId == eCharacters) {
            return record;
        }
        record = record.GetParent();
    }
    return TOrvaneObject();
}

void TGDialog::Paint()
{
    if (g_gameControl == nullptr) {
        return;
    }
    m_background.Draw(1.0f, -1);
    TFontManager* fonts = g_gameControl->GetFontManager();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (!IsWhollyInside(m_rects[i])) {
            continue;
        }
        // An arrow over a line takes the hover from it, matching OnClick, where the arrows are
        // handled before the lines.
        const bool hovered = static_cast<int32_t>(i) == m_hovered && !m_upHovered && !m_downHovered;
        fonts->SelectFont(hovered ? m_hoverFont : m_font);
        fonts->DrawText(m_lines[i], eAlignLeft, TPoint{m_rects[i].x, m_rects[i].y}, 1.0f);
    }
    if (m_upShown) {
        (m_upHovered ? m_upHoveredPicture : m_upPicture).Draw(1.0f, -1);
    }
    if (m_downShown) {
        (m_downHovered ? m_downHoveredPicture : m_downPicture).Draw(1.0f, -1);
    }
}

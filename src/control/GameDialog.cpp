// The game control's dialog: opening and closing the line chooser with its cursor, and painting
// it.
#include "control/GameControl.h"

#include <wx/log.h>

#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/TableIds.h"
#include "game/Character.h"

namespace {

// The object id of the record; -1 for none.
int32_t ObjectIdOf(const TOrvaneObject& record)
{
    return record.IsNull() ? -1 : record.GetObjectLink().objectId;
}

} // namespace

void TGameControl::StartDialog(const TOrvaneObject& dialog)
{
    if (!m_dialog.IsNull()) {
        return;
    }
    // The chooser shows a dialog's parts: another record would leave it open without lines,
    // taking the player's clicks until a dialog part closes it.
    if (!dialog.IsNull() && dialog.GetObjectLink().tableId != eDialogs) {
        wxLogWarning("No dialog is opened: '%s' (id: %d) is not a dialog.",
                     dialog.GetQualifiedName(3), static_cast<int>(dialog.GetObjectLink().objectId));
        return;
    }
    if (m_cursorControl != nullptr) {
        const TOrvaneObject cursor = m_currentCharacter != nullptr
                                         ? m_currentCharacter->GetLink(kCharacterDialogCursor)
                                         : TOrvaneObject();
        m_cursorControl->SelectCursorKeepState(ObjectIdOf(cursor), true);
    }
    TOrvaneObject game = GetGameRecord();
    if (dialog.IsNull()) {
        game.ClearLink(kGameOpenDialog, true);
    } else {
        game.SetLink(kGameOpenDialog, dialog, true);
    }
    m_dialog.BuildLines(dialog);
}

void TGameControl::EndDialog()
{
    if (m_dialog.IsNull()) {
        return;
    }
    m_dialog.Close();
    TOrvaneObject game = GetGameRecord();
    game.ClearLink(kGameOpenDialog, true);
    const TOrvaneObject command = game.GetLink(kGameActiveCommand);
    if (!command.IsNull() && m_cursorControl != nullptr) {
        m_cursorControl->SelectCursor(false, ObjectIdOf(command), false);
    }
}

TOrvaneObject TGameControl::GetDialog() const
{
    return TOrvaneObject(static_cast<const TOrvaneObject&>(m_dialog));
}

bool TGameControl::PaintDialog()
{
    if (m_dialog.IsNull()) {
        return false;
    }
    if (m_cursorControl != nullptr) {
        m_cursorControl->SetVisible(true);
    }
    m_dialog.Paint();
    return true;
}

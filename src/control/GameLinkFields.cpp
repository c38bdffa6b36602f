/*
 * Pairs link fields of the game record with the one table each may name, and checks the stored
 * links against that list. The check reads the link already in the record, so it comes after the
 * write; it only warns and returns false, leaving the refusal to its caller. The savegame clean-up
 * is such a caller: it walks the list and clears each link that fails, before ApplySavegame reads
 * them.
 */
#include "control/GameLinkFields.h"

#include <wx/log.h>

#include "data/FieldsGame.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"

namespace {

struct TGameLinkField
{
    int32_t fieldId;
    int32_t tableId;
    // Completes the warning's "The game's ...", so it is worded without an article.
    const char* name;
};

// The fields the game reads as records of one table. The savegame reader's use of them says the
// same (the scene, dialog and blocking text are taken only of their tables, the characters only
// among the game's characters).
constexpr TGameLinkField kGameLinkFields[] = {
    {kGameCurrentCharacter, eCharacters, "current character"},
    {kGameCurrentScene, eScenes, "current scene"},
    {kGameFollowedCharacter, eCharacters, "followed character"},
    {kGameActiveCommand, eButtons, "active command"},
    {kGameUsedItem, eObjects, "item in use"},
    {kGamePendingCommand, eButtons, "command of the recorded interaction"},
    {kGamePendingItem, eObjects, "item of the recorded interaction"},
    {kGameOpenDialog, eDialogs, "open dialog"},
    {kGameInterruptedDialog, eDialogs, "dialog interrupted by a menu"},
    {kGameBlockingText, eActiveTexts, "blocking text"},
    {kGameCurrentLanguage, eLanguages, "current language"},
    {kGameCutsceneAction, eActiveActions, "cutscene action"},
};

// The result points into the constant list, so nobody frees it; null means the field has no
// required table.
const TGameLinkField* FindGameLinkField(int32_t fieldId)
{
    for (const TGameLinkField& field : kGameLinkFields) {
        if (field.fieldId == fieldId) {
            return &field;
        }
    }
    return nullptr;
}

// Without a project or a plural name the id itself is given as text, so table 12 becomes "12" and
// the warning still identifies it.
wxString TableNameOf(const TOrvane* project, int32_t tableId)
{
    const wxString name =
        project != nullptr ? project->GetTablePluralName(tableId, false) : wxString();
    return name.empty() ? wxString::Format("%d", tableId) : name;
}

} // namespace

int32_t GetGameLinkTable(int32_t fieldId)
{
    const TGameLinkField* field = FindGameLinkField(fieldId);
    return field != nullptr ? field->tableId : -1;
}

bool CheckGameLinkTable(const TOrvaneObject& game, int32_t fieldId, const char* outcome)
{
    const TGameLinkField* field = FindGameLinkField(fieldId);
    if (field == nullptr) {
        return true;
    }
    const TOrvaneObject linked = game.GetLink(fieldId);
    // Only the table is compared: a current scene link to a record of eCharacters fails, one to
    // any record of eScenes passes.
    if (linked.IsNull() || linked.GetObjectLink().tableId == field->tableId) {
        return true;
    }
    const TOrvane* project = game.GetProject();
    wxLogWarning("The game's %s (field %d) links a record of table %s, not \"%s\" (id: %d) of "
                 "table %s; %s.",
                 field->name, fieldId, TableNameOf(project, field->tableId), linked.GetName(),
                 linked.GetObjectLink().objectId,
                 TableNameOf(project, linked.GetObjectLink().tableId), outcome);
    return false;
}

void DropForeignGameLinks(TOrvaneObject& game)
{
    for (const TGameLinkField& field : kGameLinkFields) {
        if (!CheckGameLinkTable(game, field.fieldId, "the savegame's link is dropped")) {
            // Cleared after the check, whose warning still reads the record from the link. A
            // current scene dropped here makes ApplySavegame fall back to the current character's
            // scene, then to the start scene.
            game.ClearLink(field.fieldId, false);
        }
    }
}

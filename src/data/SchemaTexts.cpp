// The record schemas of texts and running texts.

#include "data/SchemaTexts.h"
#include "data/SchemaBuilders.h"

#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"
#include "data/TTText.h"

#include <algorithm>

// Installed as the defaults callback of the texts: it fetches the project's languages, then makes
// one child record in field 253 for each. A null record or one without a project gets no entries,
// and neither does a text made while the project has no language.
void CreateTextLanguageEntries(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    // The handles put into this list are released by the clear at the end, so a new early return
    // must not skip it.
    TObjectVector languages;
    project->GetTableObjects(eLanguages, languages, false);
    // A read project holds its records in file order; the entries follow the languages' ids.
    std::stable_sort(languages.begin(), languages.end(),
                     [](const TOrvaneObject* a, const TOrvaneObject* b) {
                         // Languages read with ids 7, 2, 5 give entries for 2, 5, 7.
                         return a->GetObjectLink().objectId < b->GetObjectLink().objectId;
                     });
    for (const TOrvaneObject* language : languages) {
        TOrvaneObject entry;
        project->CreateObject(entry, eTextLanguages, record, 253);
        entry.SetLink(258, *language, true);
    }
    OwnedPointerVectorClear(languages);
}

namespace {

// A null handle belongs to no table, so the rules below can test an ancestor that the chain does
// not reach.
bool IsOfTable(const TOrvaneObject& record, int32_t tableId)
{
    return !record.IsNull() && record.GetObjectLink().tableId == tableId;
}

// The description of the text without its id, by the first rule that fits where it is held.
wxString DescribeTextPlace(const TOrvaneObject& text)
{
    const TOrvaneObject p1 = text.GetParent();
    const TOrvaneObject p2 = p1.GetParent();
    const TOrvaneObject p3 = p2.GetParent();
    const TOrvaneObject p4 = p3.GetParent();
    const wxString& line = TTText(text).GetText();
    if (IsOfTable(p2, eCommentSets)) {
        return p2.GetName() + ": CommentSetEntry: " + line.Left(10) + "...: " + text.GetName();
    }
    if (IsOfTable(p3, eCharacters)) {
        return p3.GetName() + ": " + p2.GetName() + ": " + text.GetName();
    }
    // A dialog part two levels below a character has already matched the character rule, so only
    // other dialog parts get to the walk at the end.
    if (!IsOfTable(p1, eDialogParts)) {
        if (IsOfTable(p3, eObjects)) {
            if (IsOfTable(p4, eScenes)) {
                return p4.GetName() + ": " + p3.GetName() + ": " + p2.GetName();
            }
            return p3.GetName() + ": " + p2.GetName();
        }
        // Field 349 is where the object itself is held, not the text.
        if (IsOfTable(p1, eObjects) && p1.GetParentField() == 349) {
            return p1.GetName();
        }
        return p2.GetName() + ": " + p1.GetName();
    }
    // A dialog line: the outermost dialog below the character that holds it.
    wxString description;
    wxString dialog;
    TOrvaneObject up = p1;
    // Each dialog met on the way up replaces the one before: for character, dialog A, dialog B,
    // dialog part, the walk ends with A.
    while (!up.IsNull() && !IsOfTable(up, eCharacters)) {
        if (IsOfTable(up, eDialogs)) {
            dialog = up.GetName();
        }
        up = up.GetParent();
    }
    // Without a character above, the dialog name is dropped too and only the line remains. A line
    // of 14 characters becomes 10 and three dots, while one of 13, as long as that shortened form,
    // stays whole.
    if (!up.IsNull()) {
        description = up.GetName() + ": " + dialog + ": ";
    }
    // Lengths count characters, not bytes.
    return description + (line.length() > 13 ? line.Left(10) + "..." : line);
}

} // namespace

void DescribeText(wxString& description, const TOrvaneObject& record)
{
    description = wxString::Format("Id: %d - %s", static_cast<int>(record.GetObjectLink().objectId),
                                   DescribeTextPlace(record));
}

void SetActiveTextDefaults(TOrvaneObject& record)
{
    record.SetBool(529, false, kWriteSilently);
}

void BuildTextsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetTextsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    // The version bound 23 matches that of the TextLanguages group, so change them together.
    Project(group, 253, eValueLinkList, kAnyTable, 23, -1); // entries per language
    group.SetDefaultsCallback(CreateTextLanguageEntries);
    group.SetDescribeCallback(DescribeText);
    group.SetAfterReadCallback(nullptr);
}

void BuildActiveTextsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActiveTextsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Savegame(group, 624, eValueLink, -1, -1); // the Texts record shown
    Savegame(group, 521, eValueString, -1, -1);
    Savegame(group, 522, eValueString, -1, -1);
    Savegame(group, 523, eValuePoint, -1, -1);
    Savegame(group, 524, eValueInt, -1, -1);
    Savegame(group, 525, eValueInt, -1, -1);
    Savegame(group, 526, eValueLink, -1, -1);
    Savegame(group, 527, eValueBool, -1, -1);
    // The version range of this field ends at 124, and that of 684 begins at 125.
    Savegame(group, 528, eValueLink, -1, 124);
    Savegame(group, 529, eValueBool, -1, -1);
    Savegame(group, 530, eValueBool, -1, -1);
    Savegame(group, 684, eValueLink, 125, -1); // the text's owner
    Savegame(group, 744, eValueInt, 155, -1);
    group.SetDefaultsCallback(SetActiveTextDefaults);
    group.SetAfterReadCallback(nullptr);
}

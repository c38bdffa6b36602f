// The record schemas of texts and running texts.

#include "data/SchemaTexts.h"
#include "data/SchemaBuilders.h"

#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"

void CreateTextLanguageEntries(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TObjectVector languages;
    project->GetTableObjects(eLanguages, languages, false);
    for (const TOrvaneObject* language : languages) {
        TOrvaneObject entry;
        project->CreateObject(entry, eTextLanguages, record, 253);
        entry.SetLink(258, *language, true);
    }
    OwnedPointerVectorClear(languages);
}

void SetActiveTextDefaults(TOrvaneObject& record)
{
    record.SetBool(529, false, kWriteSilently);
}

void BuildTextsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetTextsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 253, eValueLinkList, kAnyTable, 23, -1); // entries per language
    group.SetDefaultsCallback(CreateTextLanguageEntries);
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
    Savegame(group, 528, eValueLink, -1, 124);
    Savegame(group, 529, eValueBool, -1, -1);
    Savegame(group, 530, eValueBool, -1, -1);
    Savegame(group, 684, eValueLink, 125, -1); // the text's owner
    Savegame(group, 744, eValueInt, 155, -1);
    group.SetDefaultsCallback(SetActiveTextDefaults);
    group.SetAfterReadCallback(nullptr);
}

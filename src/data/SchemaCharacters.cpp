// The record schemas of characters, actions and running actions.

#include "data/SchemaCharacters.h"
#include "data/SchemaBuilders.h"

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"
#include "data/TTAction.h"

void SetCharacterDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TOrvaneObject nameText;
    project->CreateObject(nameText, eTexts, record, 271);
    TOrvaneObject outfit;
    project->CreateObject(outfit, eOutfits, record, 281);
    record.SetLink(276, outfit, true);
    record.SetBool(456, true, kWriteSilently);
    record.SetInt(566, 100, kWriteSilently);
    record.SetInt(464, 10, kWriteSilently);
    record.SetPoint(734, TPoint{-1, -1}, kWriteSilently);
}

int InitCharacterSavegameFields(TOrvaneObject& record)
{
    record.SetBool(502, true, kWriteSilently);
    record.SetInt(564, 0, kWriteSilently);
    record.SetInt(595, 100, kWriteSilently);
    record.SetInt(596, 100, kWriteSilently);
    record.SetInt(597, 0, kWriteSilently);
    record.SetInt(599, 0, kWriteSilently);
    record.SetInt(507, -1, kWriteSilently);
    record.SetInt(664, -1, kWriteSilently);
    record.SetInt(749, 100, kWriteSilently);
    return 0;
}

void SetActionDefaults(TOrvaneObject& record)
{
    const TOrvaneObject parent = record.GetParent();
    const int32_t parentTable = parent.IsNull() ? -2 : parent.GetObjectLink().tableId;
    const int32_t parentField = record.GetParentField();
    if (parentTable == eCharacters) {
        record.SetName("Action");
    }
    // Fields 337 and 368 are the game record's lists of actions.
    if (parentField == 337) {
        record.SetName("Action");
    }
    if (parentField == 368) {
        record.SetName("Action");
    }
    if (parentTable == eObjects) {
        record.SetInt(159, eExecutionTypeActionCommand, kWriteSilently);
    }
}

void SetActiveActionDefaults(TOrvaneObject& record)
{
    record.SetInt(489, -1, kWriteSilently);
    record.SetInt(490, 0, kWriteSilently);
    record.SetBool(491, false, kWriteSilently);
    record.SetBool(488, false, kWriteSilently);
}

void BuildCharactersTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetCharactersTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 271, eValueLink, kAnyTable, 23, -1);      // name text
    Both(group, 272, eValuePath, 23, -1, -1, -1);            // walk sound
    Project(group, 585, eValueLinkList, eInterfaces, 2, -1); // the character's interfaces
    Project(group, 275, eValueLink, kAnyTable, 23, -1);      // font of the character's texts
    Both(group, 276, eValueLink, 23, -1, -1, -1);            // current outfit
    Both(group, 277, eValueLink, 23, -1, -1, -1);            // current comment set
    Project(group, 283, eValueLink, kAnyTable, 23, -1); // dialog cursor while talking in a dialog
    Project(group, 278, eValueLinkList, eDialogs, 23, -1); // the character's dialogs
    Project(group, 279, eValueLinkList, eTexts, 23, 32);
    Project(group, 280, eValueLinkList, eActions, 23, -1);     // the character's actions
    Project(group, 281, eValueLinkList, eOutfits, 23, -1);     // the character's outfits
    Project(group, 282, eValueLinkList, eCommentSets, 23, -1); // the character's comment sets
    Project(group, 311, eValueLink, kAnyTable, 23, -1);
    Project(group, 334, eValueLinkList, eValues, 24, -1);     // the character's values
    Project(group, 331, eValueLinkList, eConditions, 24, -1); // the character's conditions
    Project(group, 456, eValueBool, 41, -1);                  // scaling on
    Project(group, 457, eValueLink, kAnyTable, 41, -1);       // font of the dialog line chooser
    Project(group, 581, eValueLink, kAnyTable, 57, -1); // second font of the dialog line chooser
    Project(group, 458, eValueRect, 41, -1);            // area of the dialog lines
    Project(group, 459, eValueSprite, 41, -1);          // picture of the dialog line chooser
    Project(group, 460, eValueSprite, 41, -1);          // picture of the dialog line chooser
    Project(group, 461, eValueSprite, 41, -1);          // picture of the dialog line chooser
    Project(group, 462, eValueSprite, 41, -1);          // picture of the dialog line chooser
    Project(group, 463, eValueSprite, 41, -1);          // picture of the dialog line chooser
    Project(group, 464, eValueInt, 41, -1);             // line spacing of the dialog line chooser
    Savegame(group, 502, eValueBool, -1, -1);           // visible
    Savegame(group, 503, eValueLink, -1, -1);           // current scene
    Savegame(group, 504, eValueLink, -1, -1);           // character being followed
    Savegame(group, 505, eValueLink, -1, -1);           // character being walked to
    Savegame(group, 506, eValueLink, -1, -1);  // action run when the followed one is reached
    Savegame(group, 507, eValueInt, -1, -1);   // follow distance
    Savegame(group, 508, eValueInt, -1, -1);   // kind of the playing animation
    Savegame(group, 599, eValueInt, -1, -1);   // direction
    Savegame(group, 511, eValueInt, -1, -1);   // walk state
    Savegame(group, 512, eValuePoint, -1, -1); // position on the scene
    Savegame(group, 513, eValuePoint, -1, -1); // walk destination
    Savegame(group, 515, eValueLink, -1, -1);  // object walked to
    Savegame(group, 517, eValueLink, -1, -1);
    Savegame(group, 598, eValueLink, 100, 114);
    Savegame(group, 553, eValueInt, 47, 100);      // legacy
    Savegame(group, 554, eValueInt, 47, 100);      // legacy
    Savegame(group, 555, eValueInt, 47, 100);      // legacy
    Savegame(group, 564, eValueInt, 51, -1);       // direction variant
    Both(group, 566, eValueInt, 52, -1, 52, -1);   // scale in percent
    Savegame(group, 595, eValueInt, 100, -1);      // visibility in percent
    Savegame(group, 596, eValueInt, 100, -1);      // alpha fade target in percent
    Savegame(group, 597, eValueInt, 100, -1);      // duration in milliseconds of that fade
    Savegame(group, 663, eValueLinkList, 114, -1); // items carried
    Savegame(group, 664, eValueInt, 115, -1);
    Both(group, 734, eValuePoint, 149, -1, 148, -1);
    Savegame(group, 749, eValueInt, 158, -1); // walking speed, percent of the outfit's
    group.SetDefaultsCallback(SetCharacterDefaults);
    group.SetAfterReadCallback(InitCharacterSavegameFields);
}

void BuildActionsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActionsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 159, eValueInt, 1, -1);             // execution type
    Project(group, 160, eValueLink, kAnyTable, 1, -1); // item the action needs with its command
    Project(group, 161, eValueLink, kAnyTable, 1, -1); // command
    Project(group, 162, eValueLinkList, eActionParts, 1, -1); // the action parts
    group.SetDefaultsCallback(SetActionDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildActiveActionsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActiveActionsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Savegame(group, 625, eValueLink, -1, -1); // the Actions record being run
    Savegame(group, 488, eValueBool, -1, -1);
    Savegame(group, 489, eValueInt, -1, -1); // current part of the action
    Savegame(group, 490, eValueInt, -1, -1);
    Savegame(group, 491, eValueBool, -1, -1); // the action is pausing
    Savegame(group, 492, eValueInt, -1, -1);  // elapsed pause time in ms
    group.SetDefaultsCallback(SetActiveActionDefaults);
    group.SetAfterReadCallback(nullptr);
}

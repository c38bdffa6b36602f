// The record schemas of buttons, dialogs and interfaces.

#include "data/SchemaInterfaces.h"

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaBuilders.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"
#include "data/TTButton.h"
#include "data/TTInterface.h"

void BuildButtonsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetButtonsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 153, eValueInt, -1, 100);               // legacy button type
    Project(group, 342, eValueLink, kAnyTable, 25, -1);    // normal picture
    Project(group, 343, eValueLink, kAnyTable, 25, -1);    // selected picture
    Project(group, 229, eValueLink, kAnyTable, 15, -1);    // cursor of the command
    Project(group, 295, eValueLink, kAnyTable, 23, -1);    // command name text
    Project(group, 296, eValueLink, kAnyTable, 23, -1);    // connecting text of the command
    Project(group, 297, eValueInt, 23, -1);                // button type
    Project(group, 612, eValueInt, 100, -1);               // command kind
    Project(group, 336, eValueInt, 24, -1);                // what the pointer can hit (eUseOn...)
    Project(group, 387, eValueBool, 40, 100);              // legacy flag
    Project(group, 613, eValueBool, 100, -1);              // the current character can be hit too
    Project(group, 454, eValuePointList, 41, -1);          // polygons of the button's area
    Project(group, 455, eValueLinkList, eActions, 41, -1); // the button's actions
    Project(group, 543, eValueLink, kAnyTable, 43, -1);    // condition of the button
    Project(group, 544, eValueBool, 43, -1);               // negate the condition
    Project(group, 545, eValueLink, kAnyTable, 43, -1);    // active animation
    Project(group, 546, eValueLinkList, eAnimations, 43, -1); // the button's animations
    Project(group, 567, eValueBool, 53, -1);                  // a used item becomes the cursor
    Project(group, 584, eValueLinkList, eButtons, 60, -1);    // commands grouped under this button
    group.SetDefaultsCallback(SetButtonDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildDialogsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetDialogsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 202, eValueLinkList, eDialogParts, 1, -1); // the dialog's parts
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildInterfacesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetInterfacesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Both(group, 138, eValueInt, -1, -1, 100, -1);             // item slots moved by one scroll step
    Project(group, 238, eValueSprite, 18, -1);                // background picture
    Project(group, 140, eValueLinkList, eButtons, 1, -1);     // the interface's buttons
    Both(group, 298, eValueLink, 23, -1, 100, -1);            // standard command
    Both(group, 302, eValuePoint, 23, -1, 100, -1);           // absolute position
    Both(group, 314, eValueInt, 23, -1, 100, -1);             // displacement
    Project(group, 320, eValueLink, kAnyTable, 23, -1);       // font of the action text
    Project(group, 319, eValueRect, 23, -1);                  // rectangle of the action text
    Project(group, 389, eValueBool, 40, 99);                  // legacy flag
    Both(group, 324, eValueInt, 23, -1, 100, -1);             // space taken from the scene area
    Project(group, 325, eValuePointList, 23, -1);             // positions of the item slots
    Project(group, 388, eValueLink, kAnyTable, 40, -1);       // action run when the mouse leaves
    Project(group, 452, eValueLinkList, eConditions, 41, -1); // the interface's conditions
    Project(group, 453, eValueLinkList, eValues, 41, -1);     // the interface's values
    Savegame(group, 608, eValueLinkList, 100, 114);           // legacy savegame list
    Savegame(group, 609, eValueInt, 100, -1);                 // item scroll offset
    Both(group, 586, eValueBool, 99, 114, 100, 114);          // legacy flag
    Savegame(group, 606, eValueBool, 100, -1);                // shown
    Savegame(group, 603, eValueInt, 100, -1);                 // opacity in percent
    Savegame(group, 604, eValueInt, 100, -1);                 // opacity fade target in percent
    Savegame(group, 605, eValueInt, 100, -1);                 // opacity fade duration
    Savegame(group, 607, eValueLink, -1, -1);                 // active command
    Project(group, 587, eValueBool, 99, -1);                  // draws the action text itself
    Project(group, 659, eValueLink, kAnyTable, 114, -1);      // interface class
    Savegame(group, 688, eValuePoint, 128, -1);               // position given by the last layout
    group.SetDefaultsCallback(SetInterfaceDefaults);
    group.SetAfterReadCallback(InitInterfaceSavegameFields);
}

void SetButtonDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TOrvaneObject child;
    project->CreateObject(child, eTexts, record, 295);
    project->CreateObject(child, eSprites, record, 342);
    project->CreateObject(child, eSprites, record, 343);
    record.SetInt(297, eButtonPlaceholder, kWriteIfChanged);
    record.SetInt(612, eButtonNormal, kWriteIfChanged);
    record.SetInt(336, eUseOnObjects, kWriteIfChanged);
    record.SetBool(567, false, kWriteIfChanged);
}

void SetInterfaceDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    record.SetInt(314, eInterfaceDisplacementBottom, kWriteSilently);
    record.SetInt(138, 1, kWriteSilently);
    record.SetBool(606, true, kWriteSilently);

    TOrvaneObject game;
    project->GetGameObject(game);
    TObjectVector classes;
    if (game.GetLinkList(661, 1, classes)) {
        record.SetLink(659, *classes.front(), true);
    }
    OwnedPointerVectorClear(classes);
}

int InitInterfaceSavegameFields(TOrvaneObject& record)
{
    record.SetBool(606, true, kWriteSilently);
    record.SetInt(603, 100, kWriteSilently);
    record.SetInt(604, 100, kWriteSilently);
    record.SetInt(605, 0, kWriteSilently);
    record.SetInt(609, 0, kWriteSilently);
    return 0;
}

// The record schemas of scenes, values, conditions, action parts, animations, running animations,
// points and objects.

#include "data/SchemaScenes.h"

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaBuilders.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"

namespace {

// Gives a child record of the table to the record through the field; the child's own table
// defaults run (a new Texts record gets one entry per language).
void CreateChild(TOrvaneObject& record, int32_t tableId, int32_t fieldId)
{
    TOrvane* project = record.GetProject();
    if (project == nullptr) {
        return;
    }
    TOrvaneObject child;
    project->CreateObject(child, tableId, record, fieldId);
}

} // namespace

void SetSceneDefaults(TOrvaneObject& record)
{
    CreateChild(record, eTexts, 364);
    record.SetBool(232, false, kWriteIfChanged);
    record.SetInt(315, 100, kWriteIfChanged);
    record.SetInt(316, 0, kWriteIfChanged);
    record.SetInt(323, 1, kWriteIfChanged);
}

int InitSceneSavegameFields(TOrvaneObject& record)
{
    record.SetInt(594, 100, kWriteIfChanged);
    return 0;
}

void SetConditionDefaults(TOrvaneObject& record)
{
    record.SetBool(193, true, kWriteIfChanged);
    record.SetInt(198, 0, kWriteIfChanged);
}

void SetActionPartDefaults(TOrvaneObject& record)
{
    record.SetInt(179, 0, kWriteSilently);
    record.SetInt(291, 0, kWriteSilently);
    record.SetInt(591, 0, kWriteSilently);
    record.SetInt(242, 0, kWriteSilently);
}

void SetAnimationDefaults(TOrvaneObject& record)
{
    record.SetPoint(189, TPoint{0, 0}, kWriteSilently);
    record.SetInt(188, 20, kWriteSilently);
    record.SetInt(187, 1, kWriteSilently);
    record.SetInt(656, 0, kWriteSilently);
}

void SetActiveAnimationDefaults(TOrvaneObject& record)
{
    record.SetBool(541, false, kWriteSilently);
    record.SetInt(494, -1, kWriteSilently);
    record.SetBool(577, false, kWriteSilently);
    record.SetBool(580, false, kWriteSilently);
    record.SetInt(542, 0, kWriteSilently);
    record.SetInt(499, -1, kWriteSilently);
    record.SetInt(501, 0, kWriteSilently);
    record.SetBool(691, false, kWriteSilently);
}

void SetObjectDefaults(TOrvaneObject& record)
{
    CreateChild(record, eTexts, 251);
    CreateChild(record, eSprites, 170);
    record.SetInt(538, 100, kWriteIfChanged);
    record.SetInt(539, 100, kWriteIfChanged);
}

int InitObjectSavegameFields(TOrvaneObject& record)
{
    record.SetInt(600, 100, kWriteIfChanged);
    record.SetInt(601, 100, kWriteIfChanged);
    return 0;
}

void BuildScenesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetScenesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 236, eValueSprite, 18, -1);          // background picture
    Project(group, 364, eValueLink, kAnyTable, 28, -1); // name text
    Both(group, 132, eValuePath, 1, -1, 43, -1);        // background music file
    Project(group, 365, eValueBool, 29, -1);            // keep the music of the previous scene
    Project(group, 133, eValueInt, 1, -1);
    Both(group, 315, eValueInt, 23, -1, 100, -1);         // background music volume
    Both(group, 316, eValueInt, 23, -1, 100, -1);         // background music balance
    Project(group, 136, eValueLinkList, eObjects, 1, -1); // the scene's objects
    Both(group, 232, eValueBool, 17, -1, 100, -1);        // edge scrolling
    Project(group, 292, eValueBool, 23, -1);              // the scene is a menu
    Project(group, 293, eValueLink, kAnyTable, 23, -1);   // cursor shown while this scene is a menu
    Project(group, 322, eValueRectList, 23, -1);          // savegame slot rectangles (menu scene)
    Project(group, 323, eValueInt, 23, -1);               // savegame slots per scroll step
    Project(group, 332, eValueLinkList, eValues, 24, -1); // the scene's values
    Project(group, 330, eValueLinkList, eConditions, 24, -1);     // the scene's conditions
    Project(group, 335, eValueLinkList, eActions, 24, -1);        // the scene's actions
    Project(group, 348, eValueLink, eFonts, 25, -1);              // font of the savegame slots
    Project(group, 441, eValueLink, eParticleContainers, 41, -1); // started with the scene
    Both(group, 550, eValuePath, 46, -1, 46, -1);                 // second picture of the scene
    Both(group, 568, eValueRect, 54, -1, 54, -1);                 // visible rectangle of the scene
    Savegame(group, 594, eValueInt, 100, -1);                     // brightness in percent
    Project(group, 640, eValueLinkList, eWaySystems, 99, -1);     // the scene's way systems
    Both(group, 641, eValueLink, 99, -1, 99, -1);                 // way system the characters use
    Project(group, 681, eValueLinkList, eActionAreas, 120, -1);   // the scene's action areas
    group.SetDefaultsCallback(SetSceneDefaults);
    group.SetAfterReadCallback(InitSceneSavegameFields);
}

void BuildValuesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetValuesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Both(group, 328, eValueInt, 1, -1, 43, -1);       // the integer value
    Project(group, 345, eValueBool, 25, -1);          // random start value
    Project(group, 346, eValueInt, 25, -1);           // lower bound of the random start value
    Project(group, 347, eValueInt, 25, -1);           // upper bound of the random start value
    Both(group, 632, eValueString, 100, -1, 100, -1); // string value
    Savegame(group, 376, eValueInt, 37, 43);          // legacy savegame integer
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildConditionsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetConditionsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 193, eValueBool, 1, -1);            // plain condition
    Both(group, 194, eValueBool, 1, -1, -1, -1);       // value of a plain condition
    Project(group, 195, eValueBool, 1, -1);            // negate the result
    Project(group, 196, eValueBool, 1, -1);            // negate operand 1
    Project(group, 197, eValueBool, 1, -1);            // negate operand 2
    Project(group, 198, eValueInt, 1, -1);             // operator
    Project(group, 199, eValueLink, kAnyTable, 1, -1); // operand 1
    Project(group, 200, eValueLink, kAnyTable, 1, -1); // operand 2
    group.SetDefaultsCallback(SetConditionDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildActionPartsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActionPartsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 179, eValueInt, 1, -1);              // command id
    Project(group, 180, eValueLink, kAnyTable, 1, -1);  // first link argument
    Project(group, 181, eValuePath, 1, -1);             // path argument
    Project(group, 242, eValueInt, 19, -1);             // first integer argument
    Project(group, 290, eValueLink, kAnyTable, 23, -1); // second link argument
    Project(group, 291, eValueInt, 23, -1);             // second integer argument
    Project(group, 591, eValueInt, 99, -1);             // third integer argument
    Project(group, 654, eValueString, 100, -1);         // string argument
    group.SetDefaultsCallback(SetActionPartDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildAnimationsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetAnimationsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 184, eValueBool, 1, -1);             // random pause between loops
    Project(group, 185, eValueBool, -1, 112);           // legacy reverse-replay flag
    Project(group, 186, eValueBool, -1, 112);           // legacy random-replay flag
    Project(group, 187, eValueInt, 1, -1);              // number of loops
    Project(group, 188, eValueInt, 1, -1);              // frame delay in ms without own pauses
    Project(group, 189, eValuePoint, 1, -1);            // position offset
    Project(group, 190, eValueLink, kAnyTable, 1, -1);  // action started when the animation ends
    Project(group, 235, eValueSpriteList, 18, -1);      // the frames
    Project(group, 284, eValueLink, kAnyTable, 23, -1); // animation that this one mirrors
    Project(group, 285, eValueInt, 23, -1);             // walk direction the animation belongs to
    Project(group, 338, eValueBool, 24, -1);            // owners sorted into the draw order
    Project(group, 344, eValueBool, 25, -1);            // use each frame's own pause
    Project(group, 360, eValueSprite, 27, 111);         // legacy still picture of a walk animation
    Project(group, 366, eValueBool, 30, 111);           // legacy flag
    Project(group, 367, eValuePoint, 30, -1);           // offset used by the cursor position
    Project(group, 576, eValueLinkList, kAnyTable, 54, -1); // frame-event records
    Project(group, 656, eValueInt, 112, -1);                // replay mode
    Project(group, 726, eValueInt, 142, -1);                // animation index in the 3D model file
    Project(group, 727, eValueInt, 142, -1);                // 3D playback rate in ticks per second
    group.SetDefaultsCallback(SetAnimationDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildActiveAnimationsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActiveAnimationsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Savegame(group, 626, eValueLink, -1, -1); // the Animations record being played
    Savegame(group, 493, eValueInt, -1, -1);  // loops left
    Savegame(group, 541, eValueBool, 42, -1); // plays backwards
    Savegame(group, 494, eValueInt, -1, -1);  // current frame index
    Savegame(group, 495, eValuePoint, -1, -1);
    Savegame(group, 496, eValuePoint, -1, -1); // position
    Savegame(group, 497, eValueInt, -1, -1);   // elapsed time in the current frame
    Savegame(group, 499, eValueInt, -1, -1);   // size in percent
    Savegame(group, 500, eValueBool, -1, -1);  // random pause running
    Savegame(group, 501, eValueInt, -1, -1);   // random pause duration
    Savegame(group, 542, eValueInt, 42, -1);   // frames shown in this random-replay pass
    Savegame(group, 577, eValueBool, 54, -1);  // preloaded
    Savegame(group, 580, eValueBool, 56, -1);  // active
    Savegame(group, 644, eValueInt, 99, -1);   // first frame
    Savegame(group, 645, eValueInt, 99, -1);   // last frame
    Savegame(group, 691, eValueBool, 133, -1); // started as a stand-alone play
    group.SetDefaultsCallback(SetActiveAnimationDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildPointsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetPointsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 145, eValueInt, 1, -1);               // character scale in percent at this point
    Project(group, 146, eValuePoint, 1, -1);             // position
    Project(group, 147, eValueLinkList, ePoints, 1, -1); // neighbouring way points
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildObjectsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetObjectsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 251, eValueLink, kAnyTable, 23, -1); // name text
    Project(group, 341, eValuePointList, 25, -1);       // polygons of the object's area
    Project(group, 222, eValueInt, 13, -1);             // direction a character turns to on arrival
    Project(group, 169, eValueLink, kAnyTable, 1, -1);  // visibility condition
    Project(group, 170, eValueLink, kAnyTable, 1, -1);  // picture record
    Project(group, 171, eValueLink, kAnyTable, 1, -1);  // animation shown, one of field 176
    Project(group, 172, eValueLinkList, eActions, 1, -1);    // the object's actions
    Project(group, 174, eValueLinkList, kAnyTable, -1, 23);  // legacy link list
    Project(group, 175, eValueLinkList, eConditions, 1, -1); // the object's conditions
    Project(group, 176, eValueLinkList, eAnimations, 1, -1); // the object's animations
    Project(group, 329, eValueInt, 24, -1);                  // draw order position
    Project(group, 333, eValueLinkList, eValues, 24, -1);    // the object's values
    Project(group, 339, eValuePoint, 24, -1); // position a character takes at the object
    Project(group, 350, eValueBool, 25, -1);  // an item rather than a scene object
    Project(group, 359, eValueBool, 26, -1);  // negate the visibility condition
    Project(group, 384, eValueBool, 38, -1);  // walk-only object
    Project(group, 467, eValueLink, eParticleContainers, 41, -1); // shown with the object
    Project(group, 538, eValueInt, 42, -1);                // horizontal scroll factor in percent
    Project(group, 539, eValueInt, 42, -1);                // vertical scroll factor in percent
    Savegame(group, 600, eValueInt, 100, -1);              // opacity in percent
    Savegame(group, 601, eValueInt, 100, -1);              // opacity fade target in percent
    Savegame(group, 602, eValueInt, 100, -1);              // opacity fade duration
    Project(group, 665, eValueLink, eAnimations, 117, -1); // overlay animation
    Project(group, 666, eValuePoint, 117, -1);             // position of the overlay animation
    group.SetDefaultsCallback(SetObjectDefaults);
    group.SetAfterReadCallback(InitObjectSavegameFields);
}

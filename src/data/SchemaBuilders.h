// The builders of the record schemas: each rebuilds its static type group (StaticTypeGroups.h)
// for the file version being read and the current version, adding the table's fields in their
// fixed order and setting its callbacks. The project runs them for every file it reads or
// writes. Main thread only.
#pragma once

#include <cstdint>

// Declares one function per record table, all taking the version of the file at hand first and the
// program's current version second; both are plain int32_t, so swapped arguments would compile
// unnoticed. The character and action builders fetch a shared group, hand both versions to
// BeginBuild, and only then add fields and callbacks. Since the group is shared, the layout from
// one call stays in force until the next build of that table.
void BuildActionAreasTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildActionPartsTypeGroup(int32_t fileVersion, int32_t currentVersion);
// The defaults callback looks at the record's parent: an action under an object gets its execution
// type set, one under a character gets a name. The parent must therefore be in place before the
// callback runs.
void BuildActionsTypeGroup(int32_t fileVersion, int32_t currentVersion);
// Adds savegame fields only. The defaults start the current part at -1 and clear the pausing flag,
// but leave the link to the action and the elapsed pause time unset.
void BuildActiveActionsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildActiveAnimationsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildActiveTextsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildAnimationFramesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildAnimationsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildAreaActionsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildButtonsTypeGroup(int32_t fileVersion, int32_t currentVersion);
// The defaults callback creates further records, a name text and an outfit that becomes the
// current one, so it does nothing for a record without a project.
void BuildCharactersTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildCommentSetEntriesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildCommentSetsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildConditionsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildCursorsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildDialogPartsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildDialogsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildFontsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildGameTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildInterfaceClassesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildInterfacesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildLanguagesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildLoadingsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildModelsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildObjectsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildOutfitsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildParticleContainersTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildParticlesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildPointsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildScenesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildScriptVariablesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildScriptsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildSpareTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildSpritesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildTextLanguagesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildTextsTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildValuesTypeGroup(int32_t fileVersion, int32_t currentVersion);
void BuildWaySystemsTypeGroup(int32_t fileVersion, int32_t currentVersion);

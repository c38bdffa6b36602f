#include "data/StaticTypeGroups.h"

namespace {

// Elements of an array are constructed in order and destroyed in reverse, which gives the groups
// their fixed order of construction before main and of destruction after it.
// A version range "a to b" is stored as (a, b + 1): the upper bound is exclusive. Where the mode
// leaves out a file kind, its range is (-1, -1) and never consulted.
TTypeGroup g_typeGroups[kStaticTypeGroupCount] = {
    TTypeGroup(158, 7, 0, -1, -1, -1, -1),      // Actions
    TTypeGroup(533, 25, 1, -1, -1, -1, -1),     // ActiveActions
    TTypeGroup(148, 0, -1, -1),                 // Characters
    TTypeGroup(209, 14, 0, -1, -1, -1, -1),     // Texts
    TTypeGroup(531, 24, 1, -1, -1, -1, -1),     // ActiveTexts
    TTypeGroup(129, 4, 2, 1, -1, 43, -1),       // Scenes
    TTypeGroup(327, 20, 24, -1),                // Values
    TTypeGroup(192, 10, -1, -1),                // Conditions
    TTypeGroup(178, 8, 0, -1, -1, -1, -1),      // ActionParts
    TTypeGroup(182, 9, 0, -1, -1, -1, -1),      // Animations
    TTypeGroup(535, 26, 1, -1, -1, -1, -1),     // ActiveAnimations
    TTypeGroup(144, 5, 0, -1, -1, -1, -1),      // Points
    TTypeGroup(163, 6, 2, 1, -1, 100, -1),      // Objects
    TTypeGroup(152, 2, 0, -1, -1, -1, -1),      // Buttons
    TTypeGroup(201, 11, 0, -1, -1, -1, -1),     // Dialogs
    TTypeGroup(137, 1, 2, 1, -1, 100, -1),      // Interfaces
    TTypeGroup(255, 19, 0, 23, -1, -1, -1),     // TextLanguages
    TTypeGroup(705, 35, 2, 140, 143, 140, 145), // Models: projects 140 to 142, savegames to 144
    // ScriptVariables is table 34, but its group records table index 30, the same as the Scripts
    // group. Field ids are unique across groups and a lookup also checks the id of the definition
    // at the indexed position, so each group still finds exactly its own fields and refuses the
    // other's.
    TTypeGroup(693, 30, 1, -1, -1, 133, -1), // ScriptVariables
    TTypeGroup(37, -1, -1, -1),              // spare group, no table
    TTypeGroup(677, 33, 0, 120, -1, -1, -1), // AreaActions
    TTypeGroup(673, 32, 0, 120, -1, -1, -1), // ActionAreas
    TTypeGroup(658, 31, 0, 114, -1, -1, -1), // InterfaceClasses
    TTypeGroup(650, 30, 0, 100, -1, -1, -1), // Scripts
    TTypeGroup(637, 29, 0, 99, -1, -1, -1),  // WaySystems
    TTypeGroup(570, 28, 0, 54, -1, -1, -1),  // AnimationFrames
    TTypeGroup(558, 27, 0, 48, -1, -1, -1),  // CommentSetEntries
    TTypeGroup(391, 22, 0, 41, -1, -1, -1),  // Particles
    TTypeGroup(450, 23, 0, 41, -1, -1, -1),  // ParticleContainers
    TTypeGroup(261, 18, 0, 23, -1, -1, -1),  // Languages
    TTypeGroup(266, 17, 2, 23, -1, 100, -1), // Outfits
    TTypeGroup(263, 16, 0, 23, -1, -1, -1),  // CommentSets
    TTypeGroup(226, 15, 0, 15, -1, -1, -1),  // Cursors
    TTypeGroup(207, 13, 0, -1, -1, -1, -1),  // Sprites
    TTypeGroup(203, 12, -1, -1),             // DialogParts
    TTypeGroup(141, 3, 0, -1, -1, -1, -1),   // Fonts
    TTypeGroup(352, 21, 0, 26, -1, -1, -1),  // Loadings
    TTypeGroup(116, -1, -1, -1),             // game record
};

} // namespace

TTypeGroup& GetActionsTypeGroup()
{
    return g_typeGroups[0];
}
TTypeGroup& GetActiveActionsTypeGroup()
{
    return g_typeGroups[1];
}
TTypeGroup& GetCharactersTypeGroup()
{
    return g_typeGroups[2];
}
TTypeGroup& GetTextsTypeGroup()
{
    return g_typeGroups[3];
}
TTypeGroup& GetActiveTextsTypeGroup()
{
    return g_typeGroups[4];
}
TTypeGroup& GetScenesTypeGroup()
{
    return g_typeGroups[5];
}
TTypeGroup& GetValuesTypeGroup()
{
    return g_typeGroups[6];
}
TTypeGroup& GetConditionsTypeGroup()
{
    return g_typeGroups[7];
}
TTypeGroup& GetActionPartsTypeGroup()
{
    return g_typeGroups[8];
}
TTypeGroup& GetAnimationsTypeGroup()
{
    return g_typeGroups[9];
}
TTypeGroup& GetActiveAnimationsTypeGroup()
{
    return g_typeGroups[10];
}
TTypeGroup& GetPointsTypeGroup()
{
    return g_typeGroups[11];
}
TTypeGroup& GetObjectsTypeGroup()
{
    return g_typeGroups[12];
}
TTypeGroup& GetButtonsTypeGroup()
{
    return g_typeGroups[13];
}
TTypeGroup& GetDialogsTypeGroup()
{
    return g_typeGroups[14];
}
TTypeGroup& GetInterfacesTypeGroup()
{
    return g_typeGroups[15];
}
TTypeGroup& GetTextLanguagesTypeGroup()
{
    return g_typeGroups[16];
}
TTypeGroup& GetModelsTypeGroup()
{
    return g_typeGroups[17];
}
TTypeGroup& GetScriptVariablesTypeGroup()
{
    return g_typeGroups[18];
}
TTypeGroup& GetSpareTypeGroup()
{
    return g_typeGroups[19];
}
TTypeGroup& GetAreaActionsTypeGroup()
{
    return g_typeGroups[20];
}
TTypeGroup& GetActionAreasTypeGroup()
{
    return g_typeGroups[21];
}
TTypeGroup& GetInterfaceClassesTypeGroup()
{
    return g_typeGroups[22];
}
TTypeGroup& GetScriptsTypeGroup()
{
    return g_typeGroups[23];
}
TTypeGroup& GetWaySystemsTypeGroup()
{
    return g_typeGroups[24];
}
TTypeGroup& GetAnimationFramesTypeGroup()
{
    return g_typeGroups[25];
}
TTypeGroup& GetCommentSetEntriesTypeGroup()
{
    return g_typeGroups[26];
}
TTypeGroup& GetParticlesTypeGroup()
{
    return g_typeGroups[27];
}
TTypeGroup& GetParticleContainersTypeGroup()
{
    return g_typeGroups[28];
}
TTypeGroup& GetLanguagesTypeGroup()
{
    return g_typeGroups[29];
}
TTypeGroup& GetOutfitsTypeGroup()
{
    return g_typeGroups[30];
}
TTypeGroup& GetCommentSetsTypeGroup()
{
    return g_typeGroups[31];
}
TTypeGroup& GetCursorsTypeGroup()
{
    return g_typeGroups[32];
}
TTypeGroup& GetSpritesTypeGroup()
{
    return g_typeGroups[33];
}
TTypeGroup& GetDialogPartsTypeGroup()
{
    return g_typeGroups[34];
}
TTypeGroup& GetFontsTypeGroup()
{
    return g_typeGroups[35];
}
TTypeGroup& GetLoadingsTypeGroup()
{
    return g_typeGroups[36];
}
TTypeGroup& GetGameTypeGroup()
{
    return g_typeGroups[37];
}

std::span<TTypeGroup, kStaticTypeGroupCount> GetAllTypeGroups()
{
    return std::span<TTypeGroup, kStaticTypeGroupCount>(g_typeGroups);
}

// The record schemas of the remaining tables (languages, outfits, particles, fonts and the smaller
// tables) and of the spare group of record element 37, which belongs to no table.

#include "data/SchemaBuilders.h"

#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"

void BuildTextLanguagesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetTextLanguagesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 256, eValueString, 1, -1);          // the text in this language
    Project(group, 257, eValuePath, 1, -1);            // speech file of the text in this language
    Project(group, 258, eValueLink, kAnyTable, 1, -1); // the language
    // Callbacks are set here once the record classes exist.
}

void BuildModelsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetModelsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 706, eValuePath, 140, -1);     // model file
    Project(group, 707, eValuePathList, 140, -1); // further files of the model
    // Callbacks are set here once the record classes exist.
}

void BuildScriptVariablesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetScriptVariablesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Savegame(group, 695, eValueInt, 133, -1);      // Lua type of the value
    Savegame(group, 694, eValueInt, 133, -1);      // Lua type of the key
    Savegame(group, 696, eValueString, 133, -1);   // the value as text
    Savegame(group, 697, eValueBool, 133, -1);     // the variable is a Lua global
    Savegame(group, 698, eValueLinkList, 133, -1); // the entries of a nested table
    // Callbacks are set here once the record classes exist.
}

void BuildAreaActionsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetAreaActionsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 678, eValueLink, eCharacters, 120, -1); // character the action is for
    Project(group, 679, eValueBool, 120, -1);              // applies off the shown scene too
    Project(group, 680, eValueLink, eActions, 120, -1);    // the action
    // Callbacks are set here once the record classes exist.
}

void BuildActionAreasTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActionAreasTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 674, eValuePointList, 120, -1);              // polygon of the area
    Project(group, 675, eValueLinkList, eAreaActions, 120, -1); // the area's actions
    // Callbacks are set here once the record classes exist.
}

void BuildInterfaceClassesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetInterfaceClassesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 660, eValueString, 114, -1); // class name
    // Callbacks are set here once the record classes exist.
}

void BuildScriptsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetScriptsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 652, eValueString, 1, -1); // the Lua source text
    Project(group, 653, eValueInt, 1, -1);    // script type
    // Callbacks are set here once the record classes exist.
}

void BuildWaySystemsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetWaySystemsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 638, eValuePointList, 1, -1);         // blocking polygons
    Project(group, 639, eValueLinkList, ePoints, 1, -1); // the way points
    // Callbacks are set here once the record classes exist.
}

void BuildAnimationFramesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetAnimationFramesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 571, eValueInt, 1, -1);             // frame index the entry belongs to
    Project(group, 572, eValuePath, 1, -1);            // sound file played at that frame
    Project(group, 573, eValueInt, 1, -1);             // sound volume
    Project(group, 574, eValueInt, 1, -1);             // sound balance
    Project(group, 575, eValueLink, kAnyTable, 1, -1); // action started at that frame
    // Callbacks are set here once the record classes exist.
}

void BuildCommentSetEntriesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetCommentSetEntriesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 559, eValueLink, kAnyTable, 1, -1); // comment text
    Project(group, 560, eValueLink, kAnyTable, 1, -1); // object or command the comment is for
    // Callbacks are set here once the record classes exist.
}

void BuildParticleContainersTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetParticleContainersTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 451, eValueLinkList, eParticles, 1, -1); // the emitters
    Project(group, 446, eValueFloat, 41, -1);               // camera factor A
    Project(group, 447, eValueFloat, 41, -1);               // camera factor B
    Project(group, 442, eValueInt, 41, -1);                 // pre-warm time in seconds
    // Callbacks are set here once the record classes exist.
}

void BuildParticlesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetParticlesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 392, eValuePath, 41, -1);      // texture picture of the emitter
    Project(group, 393, eValueInt, 41, -1);       // blend mode
    Project(group, 394, eValueInt, 41, -1);       // frame columns of the texture
    Project(group, 395, eValueInt, 41, -1);       // frame rows of the texture
    Project(group, 396, eValueInt, 41, -1);       // kind 0 to 3
    Project(group, 397, eValueFloat, 41, 152);    // legacy emitter position x
    Project(group, 398, eValueFloat, 41, 152);    // legacy emitter position y
    Project(group, 399, eValueInt, 41, -1);       // shape
    Project(group, 400, eValueFloat, 41, 157);    // legacy emitter parameter
    Project(group, 401, eValueFloat, 41, 157);    // legacy emitter parameter
    Project(group, 402, eValueFloat, 41, 157);    // legacy emitter parameter
    Project(group, 403, eValueInt, 41, -1);       // capacity
    Project(group, 404, eValueFloat, 41, -1);     // emission rate, particles per step
    Project(group, 405, eValueInt, 41, -1);       // spread A, degrees
    Project(group, 406, eValueInt, 41, -1);       // spread B, degrees
    Project(group, 407, eValueFloat, 41, -1);     // size minimum
    Project(group, 408, eValueFloat, 41, -1);     // size maximum
    Project(group, 409, eValueFloat, 41, -1);     // speed minimum
    Project(group, 410, eValueFloat, 41, -1);     // speed maximum
    Project(group, 411, eValueInt, 41, -1);       // life minimum, in steps
    Project(group, 412, eValueInt, 41, -1);       // life maximum, in steps
    Project(group, 413, eValueInt, 41, -1);       // start colour
    Project(group, 414, eValueInt, 41, -1);       // end colour
    Project(group, 415, eValueInt, 41, -1);       // direction angle about x, degrees
    Project(group, 416, eValueInt, 41, -1);       // direction angle about z, degrees
    Project(group, 417, eValueInt, 41, -1);       // number of colour curves
    Project(group, 418, eValueInt, 41, -1);       // colour of curve 1
    Project(group, 419, eValueInt, 41, -1);       // colour of curve 2
    Project(group, 420, eValueInt, 41, -1);       // colour of curve 3
    Project(group, 421, eValueInt, 41, -1);       // colour of curve 4
    Project(group, 422, eValueFloatList, 41, -1); // colour curve 1
    Project(group, 423, eValueFloatList, 41, -1); // colour curve 2
    Project(group, 424, eValueFloatList, 41, -1); // colour curve 3
    Project(group, 425, eValueFloatList, 41, -1); // colour curve 4
    Project(group, 426, eValueIntList, 41, -1);   // integer list stored with the curves
    Project(group, 427, eValueIntList, 41, -1);   // integer list stored with the curves
    Project(group, 428, eValueIntList, 41, -1);   // integer list stored with the curves
    Project(group, 429, eValueIntList, 41, -1);   // integer list stored with the curves
    Project(group, 430, eValueInt, 41, -1);       // force mode 0, 1 or 2
    Project(group, 431, eValueFloat, 41, -1);     // force strength
    Project(group, 432, eValueInt, 41, -1);       // force angle about x, degrees
    Project(group, 433, eValueInt, 41, -1);       // force angle about z, degrees
    Project(group, 434, eValueFloat, 41, -1);     // attractor x
    Project(group, 435, eValueFloat, 41, -1);     // attractor y
    Project(group, 436, eValueFloat, 41, -1);     // attractor z
    Project(group, 437, eValueFloat, 41, -1);     // damping
    Project(group, 438, eValueFloatList, 41, -1); // size curve
    Project(group, 439, eValueIntList, 41, -1);   // integer list stored with the curves
    Project(group, 443, eValueInt, 41, -1);       // last frame
    Project(group, 444, eValueFloatList, 41, -1); // frame curve
    Project(group, 445, eValueIntList, 41, -1);   // integer list stored with the curves
    Project(group, 741, eValueInt, 152, -1);      // emitter position x in pixels
    Project(group, 742, eValueInt, 152, -1);      // emitter position y in pixels
    Project(group, 746, eValueInt, 157, -1);      // box width in pixels
    Project(group, 747, eValueInt, 157, -1);      // box height in pixels
    Project(group, 748, eValueInt, 157, -1);      // box depth in pixels
    // Callbacks are set here once the record classes exist.
}

void BuildLanguagesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetLanguagesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    // Callbacks are set here once the record classes exist.
}

void BuildOutfitsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetOutfitsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 267, eValueLinkList, eAnimations, 1, -1); // walk animations, one per direction
    Project(group, 268, eValueLinkList, eAnimations, 1, -1); // talk animations, one per direction
    Project(group, 321, eValueLinkList, eAnimations, 1, -1); // random animations
    Project(group, 269, eValueLinkList, eAnimations, 1, -1);
    Project(group, 383, eValueLinkList, eAnimations, 38, -1); // standing animations
    Both(group, 270, eValueInt, 1, -1, -1, -1);               // walk speed
    Project(group, 708, eValuePath, 140, -1);                 // 3D model file
    Project(group, 709, eValueFloat, 140, 142);               // legacy float
    Both(group, 710, eValueInt, 140, -1, 144, -1);            // 3D camera target height in percent
    Both(group, 711, eValueInt, 140, -1, 144, -1); // 3D camera elevation angle in degrees
    Both(group, 712, eValueBool, 140, -1, 144, -1);
    Both(group, 713, eValueFloat, 140, -1, 144, -1); // 3D light position x
    Both(group, 714, eValueFloat, 140, -1, 144, -1); // 3D light position y
    Both(group, 715, eValueFloat, 140, -1, 144, -1); // 3D light position z
    Both(group, 716, eValueInt, 140, -1, 144, -1);   // 3D light diffuse colour
    Both(group, 718, eValueInt, 142, -1, 144, -1);   // 3D model scale in percent
    Both(group, 719, eValueBool, 142, -1, 144, -1);  // 3D ground shadow on
    Both(group, 720, eValueInt, 142, -1, 144, -1);   // 3D shadow translucency in percent
    Both(group, 721, eValueBool, 142, -1, 144, -1);  // 3D toon shading on
    Both(group, 722, eValueInt, 142, -1, 144, -1);   // 3D toon ramp levels
    Both(group, 723, eValueBool, 142, -1, 144, -1);  // 3D contour on
    Both(group, 724, eValueInt, 142, -1, 144, -1);   // 3D contour colour
    Both(group, 725, eValueInt, 142, -1, 144, -1);   // 3D contour width in tenths of a pixel
    Project(group, 728, eValuePathList, 143, -1);    // texture files of the 3D model
    Both(group, 729, eValueInt, 144, -1, 144, -1);   // 3D light ambient colour
    // Callbacks are set here once the record classes exist.
}

void BuildCommentSetsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetCommentSetsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 264, eValueLinkList, eTexts, -1, 48);             // legacy list of texts
    Project(group, 557, eValueLinkList, eCommentSetEntries, 48, -1); // the comment entries
    // Callbacks are set here once the record classes exist.
}

void BuildCursorsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetCursorsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 240, eValueSpriteList, 18, 99);      // legacy frames
    Project(group, 241, eValueSpriteList, 18, 99);      // legacy frames
    Project(group, 647, eValueLink, kAnyTable, 99, -1); // animation of the active cursor
    Project(group, 648, eValueLink, kAnyTable, 99, -1); // animation of the inactive cursor
    Project(group, 239, eValuePoint, 18, 100);          // legacy hot spot
    // Callbacks are set here once the record classes exist.
}

void BuildSpritesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetSpritesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 237, eValueSprite, 18, -1); // the picture
    // Callbacks are set here once the record classes exist.
}

void BuildDialogPartsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetDialogPartsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 204, eValueLink, kAnyTable, 1, -1);  // condition of the part
    Project(group, 219, eValueBool, 10, 100);           // legacy flag
    Project(group, 614, eValueBool, 100, -1);           // negate the condition
    Project(group, 205, eValueLink, kAnyTable, 1, -1);  // text of the line
    Project(group, 206, eValueLink, eActions, 1, -1);   // action of the part
    Project(group, 655, eValueLink, eActions, 104, -1); // action of the part
    Project(group, 286, eValueLink, kAnyTable, 23, -1); // second text of the part
    Project(group, 287, eValueInt, 23, -1);             // where the dialog goes after the part
    Project(group, 288, eValueBool, 23, -1);            // the part disappears once chosen
    Project(group, 289, eValueLink, eDialogs, 23, -1);  // dialog to continue with
    Project(group, 465, eValueLink, kAnyTable, 41, -1); // spoken instead of 205 when 466 is set
    Project(group, 466, eValueBool, 41, -1);            // speak field 465 instead of field 205
    Savegame(group, 317, eValueBool, 23, -1);           // the part is still available
    // Callbacks are set here once the record classes exist.
}

void BuildFontsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetFontsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 248, eValueSprite, 23, -1);  // font picture
    Project(group, 143, eValueRectList, 1, -1); // glyph rectangles, one per character
    Project(group, 249, eValueString, 23, -1);  // alphabet
    Project(group, 250, eValueInt, 23, -1);     // spacing added between characters
    Project(group, 540, eValueInt, 42, -1);     // extra line spacing
    Project(group, 623, eValueInt, 100, -1);    // width of the space character
    Project(group, 634, eValueBool, 100, -1);   // automatic line break
    Project(group, 635, eValueInt, 100, -1);    // line width for the automatic line break
    Project(group, 703, eValueString, 138, -1); // kerning pairs as text
    // Callbacks are set here once the record classes exist.
}

void BuildLoadingsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetLoadingsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 357, eValuePath, 1, -1);    // sound file played while loading
    Project(group, 353, eValueSprite, 1, -1);  // background picture
    Project(group, 355, eValueSprite, 99, -1); // progress picture
    Project(group, 356, eValueBool, 1, -1);    // direction of the progress picture
    // Callbacks are set here once the record classes exist.
}

void BuildSpareTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetSpareTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 38, eValueLinkList, kAnyTable, 1, -1);
    Project(group, 56, eValueInt, 1, -1);
    Project(group, 57, eValueInt, 1, -1);
    // Callbacks are set here once the record classes exist.
}

// The record schemas of the remaining tables (languages, outfits, particles, fonts and the smaller
// tables) and of the spare group of record element 37, which belongs to no table.

#include "data/SchemaRemaining.h"

#include <array>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/SchemaBuilders.h"
#include "data/SchemaFields.h"
#include "data/StaticTypeGroups.h"
#include "data/TTDialogPart.h"

void BuildTextLanguagesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetTextLanguagesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 256, eValueString, 1, -1);          // the text in this language
    Project(group, 257, eValuePath, 1, -1);            // speech file of the text in this language
    Project(group, 258, eValueLink, kAnyTable, 1, -1); // the language
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildModelsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetModelsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 706, eValuePath, 140, -1);     // model file
    Project(group, 707, eValuePathList, 140, -1); // further files of the model
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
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
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildAreaActionsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetAreaActionsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 678, eValueLink, eCharacters, 120, -1); // character the action is for
    Project(group, 679, eValueBool, 120, -1);              // applies off the shown scene too
    Project(group, 680, eValueLink, eActions, 120, -1);    // the action
    group.SetDefaultsCallback(SetAreaActionDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildActionAreasTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetActionAreasTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 674, eValuePointList, 120, -1);              // polygon of the area
    Project(group, 675, eValueLinkList, eAreaActions, 120, -1); // the area's actions
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildInterfaceClassesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetInterfaceClassesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 660, eValueString, 114, -1); // class name
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildScriptsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetScriptsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 652, eValueString, 1, -1); // the Lua source text
    Project(group, 653, eValueInt, 1, -1);    // script type
    group.SetDefaultsCallback(SetScriptDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildWaySystemsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetWaySystemsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 638, eValuePointList, 1, -1);         // blocking polygons
    Project(group, 639, eValueLinkList, ePoints, 1, -1); // the way points
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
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
    group.SetDefaultsCallback(SetAnimationFrameDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildCommentSetEntriesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetCommentSetEntriesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 559, eValueLink, kAnyTable, 1, -1); // comment text
    Project(group, 560, eValueLink, kAnyTable, 1, -1); // object or command the comment is for
    group.SetDefaultsCallback(SetCommentSetEntryDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildParticleContainersTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetParticleContainersTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 451, eValueLinkList, eParticles, 1, -1); // the emitters
    Project(group, 446, eValueFloat, 41, -1);               // camera factor A
    Project(group, 447, eValueFloat, 41, -1);               // camera factor B
    Project(group, 442, eValueInt, 41, -1);                 // pre-warm time in seconds
    group.SetDefaultsCallback(SetParticleContainerDefaults);
    group.SetAfterReadCallback(nullptr);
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
    group.SetDefaultsCallback(SetParticleDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildLanguagesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetLanguagesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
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
    group.SetDefaultsCallback(SetOutfitDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildCommentSetsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetCommentSetsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 264, eValueLinkList, eTexts, -1, 48);             // legacy list of texts
    Project(group, 557, eValueLinkList, eCommentSetEntries, 48, -1); // the comment entries
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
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
    group.SetDefaultsCallback(SetCursorDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildSpritesTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetSpritesTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 237, eValueSprite, 18, -1); // the picture
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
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
    group.SetDefaultsCallback(SetDialogPartDefaults);
    group.SetAfterReadCallback(InitDialogPartSavegameFields);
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
    group.SetDefaultsCallback(SetFontDefaults);
    group.SetAfterReadCallback(nullptr);
}

void BuildLoadingsTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetLoadingsTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 357, eValuePath, 1, -1);    // sound file played while loading
    Project(group, 353, eValueSprite, 1, -1);  // background picture
    Project(group, 355, eValueSprite, 99, -1); // progress picture
    Project(group, 356, eValueBool, 1, -1);    // direction of the progress picture
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

void BuildSpareTypeGroup(int32_t fileVersion, int32_t currentVersion)
{
    TTypeGroup& group = GetSpareTypeGroup();
    group.BeginBuild(fileVersion, currentVersion);
    Project(group, 38, eValueLinkList, kAnyTable, 1, -1);
    Project(group, 56, eValueInt, 1, -1);
    Project(group, 57, eValueInt, 1, -1);
    group.SetDefaultsCallback(nullptr);
    group.SetAfterReadCallback(nullptr);
}

namespace {

// The walk directions of a new outfit's animations, in degrees, with the names the animations
// get, in the order in which they are created.
struct TDirectionName
{
    int32_t direction;
    const char* name;
};

constexpr std::array<TDirectionName, 4> kOutfitDirections = {
    {{270, "front"}, {90, "back"}, {180, "left"}, {0, "right"}}};

// The alphabet of a new font: the glyph rectangles of field 143 follow it character by character.
constexpr const char* kDefaultFontAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Every curve of an emitter has this many samples.
constexpr size_t kCurveSampleCount = 100;

void CreateOutfitAnimations(TOrvane& project, TOrvaneObject& outfit, int32_t fieldId)
{
    for (const TDirectionName& entry : kOutfitDirections) {
        TOrvaneObject animation;
        project.CreateObject(animation, eAnimations, outfit, fieldId);
        animation.SetInt(285, entry.direction, kWriteIfChanged);
        animation.SetName(entry.name);
    }
}

} // namespace

void SetAreaActionDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TOrvaneObject action;
    project->CreateObject(action, eActions, record, 680);
    // Execution type 29: the action starts when a character enters the area.
    action.SetInt(159, 29, kWriteSilently);
    record.SetLinkAny(678, true);
}

void SetScriptDefaults(TOrvaneObject& record)
{
    record.SetInt(653, eScriptTypeExecution, kWriteIfChanged);
}

void SetAnimationFrameDefaults(TOrvaneObject& record)
{
    record.SetInt(573, 100, kWriteIfChanged);
    record.SetInt(574, 0, kWriteIfChanged);
}

void SetCommentSetEntryDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TOrvaneObject text;
    project->CreateObject(text, eTexts, record, 559);
}

void SetParticleContainerDefaults(TOrvaneObject& record)
{
    record.SetInt(442, 0, kWriteIfChanged);
    record.SetFloat(446, -3.0f, kWriteIfChanged);
    record.SetFloat(447, 2.0f / 3.0f, kWriteIfChanged);
}

void SetParticleDefaults(TOrvaneObject& record)
{
    const TFloatList zeros(kCurveSampleCount, 0.0f);
    const TFloatList ones(kCurveSampleCount, 1.0f);
    TIntList flags(kCurveSampleCount, 0);
    flags.front() = 1;
    flags.back() = 1;

    record.SetPath(392, wxFileName(), kWriteIfChanged);
    record.SetInt(393, 2, kWriteIfChanged);
    record.SetInt(394, 1, kWriteIfChanged);
    record.SetInt(395, 1, kWriteIfChanged);
    record.SetInt(396, 1, kWriteIfChanged);
    record.SetInt(741, 200, kWriteIfChanged);
    record.SetInt(742, 200, kWriteIfChanged);
    record.SetInt(399, 1, kWriteIfChanged);
    record.SetInt(746, 200, kWriteIfChanged);
    record.SetInt(747, 200, kWriteIfChanged);
    record.SetInt(748, 0, kWriteIfChanged);
    record.SetInt(403, 250, kWriteIfChanged);
    record.SetFloat(404, 1.0f, kWriteIfChanged);
    record.SetInt(405, 22, kWriteIfChanged);
    record.SetInt(406, 22, kWriteIfChanged);
    record.SetFloat(407, 0.03f, kWriteIfChanged);
    record.SetFloat(408, 0.3f, kWriteIfChanged);
    record.SetFloat(409, 0.01f, kWriteIfChanged);
    record.SetFloat(410, 0.02f, kWriteIfChanged);
    record.SetInt(411, 60, kWriteIfChanged);
    record.SetInt(412, 60, kWriteIfChanged);
    // Colours are 0x00BBGGRR integers.
    record.SetInt(413, 0x7F7F7F, kWriteIfChanged);
    record.SetInt(414, 0xFFFFFF, kWriteIfChanged);
    record.SetInt(415, 0, kWriteIfChanged);
    record.SetInt(416, 0, kWriteIfChanged);
    record.SetInt(417, 1, kWriteIfChanged);
    for (int32_t fieldId = 418; fieldId <= 421; ++fieldId) {
        record.SetInt(fieldId, 0, kWriteIfChanged);
    }
    for (int32_t fieldId = 422; fieldId <= 425; ++fieldId) {
        record.SetFloatList(fieldId, zeros, kWriteIfChanged);
    }
    for (int32_t fieldId = 426; fieldId <= 429; ++fieldId) {
        record.SetIntList(fieldId, flags, kWriteIfChanged);
    }
    record.SetInt(430, 0, kWriteIfChanged);
    record.SetFloat(431, 0.0f, kWriteIfChanged);
    record.SetInt(432, 0, kWriteIfChanged);
    record.SetInt(433, 0, kWriteIfChanged);
    record.SetFloat(434, 0.0f, kWriteIfChanged);
    record.SetFloat(435, 0.0f, kWriteIfChanged);
    record.SetFloat(436, 0.0f, kWriteIfChanged);
    record.SetFloat(437, 0.999f, kWriteIfChanged);
    record.SetFloatList(438, ones, kWriteIfChanged);
    record.SetIntList(439, flags, kWriteIfChanged);
    record.SetInt(443, -1, kWriteIfChanged);
    record.SetFloatList(444, zeros, kWriteIfChanged);
    record.SetIntList(445, flags, kWriteIfChanged);
}

void SetOutfitDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    record.SetInt(270, 350, kWriteIfChanged);
    CreateOutfitAnimations(*project, record, 267);
    CreateOutfitAnimations(*project, record, 383);
    record.SetInt(710, 0, kWriteIfChanged);
    record.SetInt(711, 0, kWriteIfChanged);
    record.SetFloat(713, 1.0f, kWriteIfChanged);
    record.SetFloat(714, 1.0f, kWriteIfChanged);
    record.SetFloat(715, 1.0f, kWriteIfChanged);
    record.SetInt(716, 0x99998E, kWriteIfChanged);
    record.SetInt(718, 100, kWriteIfChanged);
    record.SetBool(719, true, kWriteIfChanged);
    record.SetInt(720, 20, kWriteIfChanged);
    record.SetBool(721, false, kWriteIfChanged);
    record.SetInt(722, 3, kWriteIfChanged);
    record.SetBool(723, true, kWriteIfChanged);
    record.SetInt(724, 0, kWriteIfChanged);
    record.SetInt(725, 20, kWriteIfChanged);
    record.SetInt(729, 0x7F7F66, kWriteIfChanged);
}

void SetCursorDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    TOrvaneObject animation;
    project->CreateObject(animation, eAnimations, record, 647);
    project->CreateObject(animation, eAnimations, record, 648);
}

void SetDialogPartDefaults(TOrvaneObject& record)
{
    TOrvane* project = record.GetProject();
    if (record.IsNull() || project == nullptr) {
        return;
    }
    record.SetInt(287, eDialogReturnToSame, kWriteIfChanged);
    TOrvaneObject text;
    project->CreateObject(text, eTexts, record, 205);
    project->CreateObject(text, eTexts, record, 286);
    project->CreateObject(text, eTexts, record, 465);
}

int InitDialogPartSavegameFields(TOrvaneObject& record)
{
    record.SetBool(317, true, kWriteSilently);
    return 0;
}

void SetFontDefaults(TOrvaneObject& record)
{
    record.SetString(249, kDefaultFontAlphabet, kWriteIfChanged);
    record.SetInt(250, -4, kWriteIfChanged);
    record.SetInt(540, 3, kWriteIfChanged);
    record.SetInt(623, 10, kWriteIfChanged);
    record.SetBool(634, false, kWriteIfChanged);
    record.SetInt(635, 100, kWriteIfChanged);
}

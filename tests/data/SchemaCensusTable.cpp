/*
 * Holds a hand-written census of the schema as two constant tables, one row per group and one row
 * per field, and hands them out as read-only spans. A field row names its id, the element id of
 * its group, value type, link target, storage side and two version ranges, first for projects and
 * then for savegames. The short constants and the range helpers above the tables keep the rows
 * narrow enough to compare by eye. Rows of the two tables are joined by the element id, since
 * their order differs: the groups begin with 158, the fields with 209.
 */
#include "SchemaCensusTable.h"

#include "data/ValueTypes.h"

namespace {

// Value types.
constexpr int32_t kBool = eValueBool;
// Some fields of this type start exactly where float fields of the same group end. In group 391,
// fields 746 to 748 begin at version 157, the version at which 400 to 402 stop, and each type
// keeps its own ids.
constexpr int32_t kInt = eValueInt;
// String rows pass kNoTarget, as do the rows of all types other than the two link types.
constexpr int32_t kString = eValueString;
// Kept apart from kString although both name text-like values, so a row that confuses the two
// differs in its type column. The game record has both: 124 is a string, 224 a path.
constexpr int32_t kPath = eValuePath;
// Confined to groups 391, 450 and 266. Two of its fields in group 391, 397 and 398, have the range
// 41 to 152, so 151 is the last version that has them.
constexpr int32_t kFloat = eValueFloat;
// Needed by two rows only, 322 in Scenes and 143 in Fonts. A single rectangle has its own type,
// kRect, and the two must not be swapped.
constexpr int32_t kRectList = eValueRectList;
// Its fields in Cursors, 240 and 241, stop at version 99, where the link fields 647 and 648 of the
// same group start. Field 235 in Animations has no upper bound.
constexpr int32_t kSpriteList = eValueSpriteList;
// A list of points is a plain value and no link. Field 341 uses this type, whereas field 147
// refers to records of the Points group and is therefore a kLinkList with target kPoints.
constexpr int32_t kPointList = eValuePointList;
// Used in group 391 alone, by fields 426 to 429, 439 and 445.
constexpr int32_t kIntList = eValueIntList;
// Used by fields 707 and 728. Field 706, next to 707 in Models, holds a single path, so the two
// rows of that group differ in type but share the range from 140.
constexpr int32_t kPathList = eValuePathList;
// Used in group 391 alone, by fields 422 to 425, 438 and 444. Fields 438 and 444 are each followed
// directly by an integer list, 439 and 445.
constexpr int32_t kFloatList = eValueFloatList;
// Occurs on both storage sides: 146 is stored in projects, 523 in savegames and 302 in both.
constexpr int32_t kPoint = eValuePoint;
// Used by four fields in four groups: 458, 568, 319 and 590. Of these only 568 is also stored in
// savegames, from version 54 on both sides.
constexpr int32_t kRect = eValueRect;
// A single sprite. Field 360 has it for versions 27 to 110, while the list field 235 in the same
// group runs from 18 without an end.
constexpr int32_t kSprite = eValueSprite;
// Refers to one record. The target column then says which group it must point to, as in field 348
// with kFonts, or is kAny where the census fixes none, as in field 624.
constexpr int32_t kLink = eValueLink;
// Refers to several records and takes the same targets as kLink. Here too the target may be left
// open: field 576 is a list with kAny, field 162 a list with kActionParts.
constexpr int32_t kLinkList = eValueLinkList;

// Link targets: "any" and the "—" of fields that are no links both leave the target unfixed.
constexpr int32_t kAny = kCensusAnyTarget;
// Has the same value as kAny, so the target column alone can't tell an open link from a field that
// is no link. The type column decides: field 624 is a kLink with kAny, field 521 a kString with
// kNoTarget, and both carry the same number here.
constexpr int32_t kNoTarget = kCensusAnyTarget;
// Target numbers are a numbering of their own, not the element ids of the group table. Characters
// is target 0 here but element 148 there, so neither number may be put in the other's column.
constexpr int32_t kCharacters = 0;
// Field 585 in Characters has this target from version 2, field 662 in the game record only from
// 99.
constexpr int32_t kInterfaces = 1;
// Field 584 belongs to Buttons and targets Buttons, so links may stay within one group; code that
// follows them can't assume a strict tree.
constexpr int32_t kButtons = 2;
// Reached in both ways: field 348 in Scenes is a single link, field 120 in the game record a list.
constexpr int32_t kFonts = 3;
// Only the game record names this target, in list field 117, present from version 1.
constexpr int32_t kScenes = 4;
// Another target that its own group uses: field 147 lists points from within Points. Field 639 in
// WaySystems lists points too, beside the plain point list 638.
constexpr int32_t kPoints = 5;
// Scenes list objects from version 1 in field 136; the game record has a list of its own, field
// 349, only from version 26.
constexpr int32_t kObjects = 6;
// Shared by many owners, among them Characters, Scenes, Objects and Buttons with lists and
// DialogParts with the single links 206 and 655. A change of this number therefore touches rows in
// many groups.
constexpr int32_t kActions = 7;
// One row uses it, field 162, which leads from an action to its parts. The parts in turn have the
// open links 180 and 290, so the census doesn't fix where a part leads.
constexpr int32_t kActionParts = 8;
// Outfits alone has five lists with this target: 267, 268, 321, 269 and 383. Objects has both
// forms, the list 176 from version 1 and the single link 665 from 117.
constexpr int32_t kAnimations = 9;
// The lists with this target start at different versions: 1 for field 175 in Objects, 24 for 331
// and 330, and 41 for 452 in Interfaces.
constexpr int32_t kConditions = 10;
// Characters list dialogs in field 278, and a dialog part can point back to a dialog through field
// 289. Together with 202 this forms a loop from dialog to part to dialog.
constexpr int32_t kDialogs = 11;
// Target of field 202, the one field that Dialogs has.
constexpr int32_t kDialogParts = 12;
// The numbering has gaps: 13 has no constant because no row names it as a target. Both rows with
// kTexts are bounded, field 279 by 32 and field 264 by 48, so from version 48 on no field in the
// census has this fixed target.
constexpr int32_t kTexts = 14;
// Used by field 215 of the game record, which starts at version 8, while the earliest fields of
// the Cursors group itself start at 18.
constexpr int32_t kCursors = 15;
// Used by field 282 in Characters. What a comment set then lists depends on the version: texts
// below 48, entries from 48 on.
constexpr int32_t kCommentSets = 16;
// Used by field 281 in Characters, from version 23, although most fields of early Outfits rows are
// written from version 1.
constexpr int32_t kOutfits = 17;
// A group without fields can still be a target: field 259 lists languages, while Languages has a
// count of 0 in the group table and no row in the field table.
constexpr int32_t kLanguages = 18;
// Characters, Scenes and Objects all gain their list of values at version 24, in fields 334, 332
// and 333. Interfaces follows at 41 with field 453.
constexpr int32_t kValues = 20;
// Used by field 451 in ParticleContainers. The container is in turn the target of other groups, so
// particles are reached through it.
constexpr int32_t kParticles = 22;
// Fields 441, 467 and 448 take this target in Scenes, Objects and the game record, and all three
// start at version 41, as do the fields of the Particles group that have no later start.
constexpr int32_t kParticleContainers = 23;
// Field 557 starts at version 48, exactly where field 264 with target kTexts ends. The bounds meet
// without overlap: version 47 has only 264, version 48 only 557.
constexpr int32_t kCommentSetEntries = 27;
// Used by field 640 in Scenes from version 99, while the fields of WaySystems are written from
// version 1. The start of a link and the start of its target's fields need not agree.
constexpr int32_t kWaySystems = 29;
// Used by field 651 of the game record from version 100; the two fields of Scripts itself are
// written from version 1.
constexpr int32_t kScripts = 30;
// Field 661 takes this target from version 114, the version at which field 660, the one field of
// InterfaceClasses, starts as well.
constexpr int32_t kInterfaceClasses = 31;
// First step of a chain whose fields all start at version 120: field 681 leads from a scene to
// action areas, and field 675 from there to area actions.
constexpr int32_t kActionAreas = 32;
// Last group of that chain. Its fields 678 and 680 are single links with fixed targets, a
// character and an action.
constexpr int32_t kAreaActions = 33;
// Used by field 717, whose range 141 to 144 covers versions 141, 142 and 143. The fields of Models
// start at 140 and have no end, so the group outlasts this link to it.
constexpr int32_t kModels = 35;

// Storage sides.
constexpr TCensusStorage kP = TCensusStorage::Project;
// Rows with this side have kNone as their first range and the real range second. Putting the range
// in the first place would describe a project field instead.
constexpr TCensusStorage kS = TCensusStorage::Savegame;
// Both ranges are then in use and are independent of each other: field 132 is stored in projects
// from version 1 but in savegames only from 43, and field 734 reaches savegames at 148, one
// version before projects.
constexpr TCensusStorage kPS = TCensusStorage::Both;

// Ranges as the schema tables write them: "all", "—" (not stored on that side), "a..",
// "..b" and "a..b" (from a up to b - 1, so b is the exclusive upper bound).
constexpr TCensusRange kAll{-1, -1, true};
// Differs from kAll in the last member only. The -1 bounds are the same, so code that reads a
// range has to test the flag before the bounds, or a field that is not stored would look like one
// stored in every version.
constexpr TCensusRange kNone{-1, -1, false};
// Like the other helpers it is constexpr because the field table is, and a constexpr array accepts
// only initialisers that can be computed at compile time.
constexpr TCensusRange From(int32_t since)
{
    // The -1 stands for an open end. From(23) gives 23, -1, true: version 22 is outside, 23 and
    // all later ones are inside.
    return {since, -1, true};
}
// Suits fields present from the start and dropped later, such as 185 in Animations with
// Below(112).
constexpr TCensusRange Below(int32_t until)
{
    // The bound itself is outside: Below(48) gives -1, 48, true, so 47 is the last version that
    // has the field. A successor then starts with From(48), not From(49).
    return {-1, until, true};
}
// The bounds are taken as given, neither checked nor swapped, so since has to be less than until
// for the range to hold a version.
constexpr TCensusRange Span(int32_t since, int32_t until)
{
    // Span(23, 32) covers 23 to 31. A range of one version needs bounds one apart: Span(150, 151),
    // used for savegames by fields 735 to 738, means version 150 alone.
    return {since, until, true};
}

// clang-format off
constexpr TCensusGroup kGroups[] = {
    {158, "Actions", 4},
    {533, "ActiveActions", 6},
    {148, "Characters", 51},
    {209, "Texts", 1},
    {531, "ActiveTexts", 13},
    {129, "Scenes", 24},
    {327, "Values", 6},
    {192, "Conditions", 8},
    {178, "ActionParts", 8},
    {182, "Animations", 19},
    {535, "ActiveAnimations", 16},
    {144, "Points", 3},
    {163, "Objects", 24},
    {152, "Buttons", 19},
    {201, "Dialogs", 1},
    {137, "Interfaces", 25},
    {255, "TextLanguages", 3},
    {705, "Models", 2},
    {693, "ScriptVariables", 5},
    {37, "spare group", 3},
    {677, "AreaActions", 3},
    {673, "ActionAreas", 2},
    {658, "InterfaceClasses", 1},
    {650, "Scripts", 2},
    {637, "WaySystems", 2},
    {570, "AnimationFrames", 5},
    {558, "CommentSetEntries", 2},
    {391, "Particles", 56},
    {450, "ParticleContainers", 4},
    {261, "Languages", 0},
    {266, "Outfits", 25},
    {263, "CommentSets", 2},
    {226, "Cursors", 5},
    {207, "Sprites", 1},
    {203, "DialogParts", 13},
    {141, "Fonts", 9},
    {352, "Loadings", 4},
    {116, "game record", 122},
};

// Reading one row: field 279 belongs to element 148, is a list of links to texts, is stored in
// projects for versions 23 to 31 and not in savegames. An id may occur once in the whole table,
// not just once per group. Rows are grouped by owner but not sorted by id, so a search can't rely
// on order. A new row also raises the count of its group in kGroups and the total of 499 that the
// builder test expects.
constexpr TCensusField kFields[] = {
    // Texts (T209), 1 field.
    {253, 209, kLinkList, kAny, kP, From(23), kNone},

    // ActiveTexts (T531), 13 fields.
    {624, 531, kLink, kAny, kS, kNone, kAll},
    {521, 531, kString, kNoTarget, kS, kNone, kAll},
    {522, 531, kString, kNoTarget, kS, kNone, kAll},
    {523, 531, kPoint, kNoTarget, kS, kNone, kAll},
    {524, 531, kInt, kNoTarget, kS, kNone, kAll},
    {525, 531, kInt, kNoTarget, kS, kNone, kAll},
    {526, 531, kLink, kAny, kS, kNone, kAll},
    {527, 531, kBool, kNoTarget, kS, kNone, kAll},
    {528, 531, kLink, kAny, kS, kNone, Below(124)},
    {529, 531, kBool, kNoTarget, kS, kNone, kAll},
    {530, 531, kBool, kNoTarget, kS, kNone, kAll},
    {684, 531, kLink, kAny, kS, kNone, From(125)},
    {744, 531, kInt, kNoTarget, kS, kNone, From(155)},

    // Characters (T148), 51 fields.
    {271, 148, kLink, kAny, kP, From(23), kNone},
    {272, 148, kPath, kNoTarget, kPS, From(23), kAll},
    {585, 148, kLinkList, kInterfaces, kP, From(2), kNone},
    {275, 148, kLink, kAny, kP, From(23), kNone},
    {276, 148, kLink, kAny, kPS, From(23), kAll},
    {277, 148, kLink, kAny, kPS, From(23), kAll},
    {283, 148, kLink, kAny, kP, From(23), kNone},
    {278, 148, kLinkList, kDialogs, kP, From(23), kNone},
    {279, 148, kLinkList, kTexts, kP, Span(23, 32), kNone},
    {280, 148, kLinkList, kActions, kP, From(23), kNone},
    {281, 148, kLinkList, kOutfits, kP, From(23), kNone},
    {282, 148, kLinkList, kCommentSets, kP, From(23), kNone},
    {311, 148, kLink, kAny, kP, From(23), kNone},
    {334, 148, kLinkList, kValues, kP, From(24), kNone},
    {331, 148, kLinkList, kConditions, kP, From(24), kNone},
    {456, 148, kBool, kNoTarget, kP, From(41), kNone},
    {457, 148, kLink, kAny, kP, From(41), kNone},
    {581, 148, kLink, kAny, kP, From(57), kNone},
    {458, 148, kRect, kNoTarget, kP, From(41), kNone},
    {459, 148, kSprite, kNoTarget, kP, From(41), kNone},
    {460, 148, kSprite, kNoTarget, kP, From(41), kNone},
    {461, 148, kSprite, kNoTarget, kP, From(41), kNone},
    {462, 148, kSprite, kNoTarget, kP, From(41), kNone},
    {463, 148, kSprite, kNoTarget, kP, From(41), kNone},
    {464, 148, kInt, kNoTarget, kP, From(41), kNone},
    {502, 148, kBool, kNoTarget, kS, kNone, kAll},
    {503, 148, kLink, kAny, kS, kNone, kAll},
    {504, 148, kLink, kAny, kS, kNone, kAll},
    {505, 148, kLink, kAny, kS, kNone, kAll},
    {506, 148, kLink, kAny, kS, kNone, kAll},
    {507, 148, kInt, kNoTarget, kS, kNone, kAll},
    {508, 148, kInt, kNoTarget, kS, kNone, kAll},
    {599, 148, kInt, kNoTarget, kS, kNone, kAll},
    {511, 148, kInt, kNoTarget, kS, kNone, kAll},
    {512, 148, kPoint, kNoTarget, kS, kNone, kAll},
    {513, 148, kPoint, kNoTarget, kS, kNone, kAll},
    {515, 148, kLink, kAny, kS, kNone, kAll},
    {517, 148, kLink, kAny, kS, kNone, kAll},
    {598, 148, kLink, kAny, kS, kNone, Span(100, 114)},
    {553, 148, kInt, kNoTarget, kS, kNone, Span(47, 100)},
    {554, 148, kInt, kNoTarget, kS, kNone, Span(47, 100)},
    {555, 148, kInt, kNoTarget, kS, kNone, Span(47, 100)},
    {564, 148, kInt, kNoTarget, kS, kNone, From(51)},
    {566, 148, kInt, kNoTarget, kPS, From(52), From(52)},
    {595, 148, kInt, kNoTarget, kS, kNone, From(100)},
    {596, 148, kInt, kNoTarget, kS, kNone, From(100)},
    {597, 148, kInt, kNoTarget, kS, kNone, From(100)},
    {663, 148, kLinkList, kAny, kS, kNone, From(114)},
    {664, 148, kInt, kNoTarget, kS, kNone, From(115)},
    {734, 148, kPoint, kNoTarget, kPS, From(149), From(148)},
    {749, 148, kInt, kNoTarget, kS, kNone, From(158)},

    // Actions (T158), 4 fields.
    {159, 158, kInt, kNoTarget, kP, From(1), kNone},
    {160, 158, kLink, kAny, kP, From(1), kNone},
    {161, 158, kLink, kAny, kP, From(1), kNone},
    {162, 158, kLinkList, kActionParts, kP, From(1), kNone},

    // ActiveActions (T533), 6 fields.
    {625, 533, kLink, kAny, kS, kNone, kAll},
    {488, 533, kBool, kNoTarget, kS, kNone, kAll},
    {489, 533, kInt, kNoTarget, kS, kNone, kAll},
    {490, 533, kInt, kNoTarget, kS, kNone, kAll},
    {491, 533, kBool, kNoTarget, kS, kNone, kAll},
    {492, 533, kInt, kNoTarget, kS, kNone, kAll},

    // Scenes (T129), 24 fields.
    {236, 129, kSprite, kNoTarget, kP, From(18), kNone},
    {364, 129, kLink, kAny, kP, From(28), kNone},
    {132, 129, kPath, kNoTarget, kPS, From(1), From(43)},
    {365, 129, kBool, kNoTarget, kP, From(29), kNone},
    {133, 129, kInt, kNoTarget, kP, From(1), kNone},
    {315, 129, kInt, kNoTarget, kPS, From(23), From(100)},
    {316, 129, kInt, kNoTarget, kPS, From(23), From(100)},
    {136, 129, kLinkList, kObjects, kP, From(1), kNone},
    {232, 129, kBool, kNoTarget, kPS, From(17), From(100)},
    {292, 129, kBool, kNoTarget, kP, From(23), kNone},
    {293, 129, kLink, kAny, kP, From(23), kNone},
    {322, 129, kRectList, kNoTarget, kP, From(23), kNone},
    {323, 129, kInt, kNoTarget, kP, From(23), kNone},
    {332, 129, kLinkList, kValues, kP, From(24), kNone},
    {330, 129, kLinkList, kConditions, kP, From(24), kNone},
    {335, 129, kLinkList, kActions, kP, From(24), kNone},
    {348, 129, kLink, kFonts, kP, From(25), kNone},
    {441, 129, kLink, kParticleContainers, kP, From(41), kNone},
    {550, 129, kPath, kNoTarget, kPS, From(46), From(46)},
    {568, 129, kRect, kNoTarget, kPS, From(54), From(54)},
    {594, 129, kInt, kNoTarget, kS, kNone, From(100)},
    {640, 129, kLinkList, kWaySystems, kP, From(99), kNone},
    {641, 129, kLink, kAny, kPS, From(99), From(99)},
    {681, 129, kLinkList, kActionAreas, kP, From(120), kNone},

    // Values (T327), 6 fields.
    {328, 327, kInt, kNoTarget, kPS, From(1), From(43)},
    {345, 327, kBool, kNoTarget, kP, From(25), kNone},
    {346, 327, kInt, kNoTarget, kP, From(25), kNone},
    {347, 327, kInt, kNoTarget, kP, From(25), kNone},
    {632, 327, kString, kNoTarget, kPS, From(100), From(100)},
    {376, 327, kInt, kNoTarget, kS, kNone, Span(37, 43)},

    // Conditions (T192), 8 fields.
    {193, 192, kBool, kNoTarget, kP, From(1), kNone},
    {194, 192, kBool, kNoTarget, kPS, From(1), kAll},
    {195, 192, kBool, kNoTarget, kP, From(1), kNone},
    {196, 192, kBool, kNoTarget, kP, From(1), kNone},
    {197, 192, kBool, kNoTarget, kP, From(1), kNone},
    {198, 192, kInt, kNoTarget, kP, From(1), kNone},
    {199, 192, kLink, kAny, kP, From(1), kNone},
    {200, 192, kLink, kAny, kP, From(1), kNone},

    // ActionParts (T178), 8 fields.
    {179, 178, kInt, kNoTarget, kP, From(1), kNone},
    {180, 178, kLink, kAny, kP, From(1), kNone},
    {181, 178, kPath, kNoTarget, kP, From(1), kNone},
    {242, 178, kInt, kNoTarget, kP, From(19), kNone},
    {290, 178, kLink, kAny, kP, From(23), kNone},
    {291, 178, kInt, kNoTarget, kP, From(23), kNone},
    {591, 178, kInt, kNoTarget, kP, From(99), kNone},
    {654, 178, kString, kNoTarget, kP, From(100), kNone},

    // Animations (T182), 19 fields.
    {184, 182, kBool, kNoTarget, kP, From(1), kNone},
    {185, 182, kBool, kNoTarget, kP, Below(112), kNone},
    {186, 182, kBool, kNoTarget, kP, Below(112), kNone},
    {187, 182, kInt, kNoTarget, kP, From(1), kNone},
    {188, 182, kInt, kNoTarget, kP, From(1), kNone},
    {189, 182, kPoint, kNoTarget, kP, From(1), kNone},
    {190, 182, kLink, kAny, kP, From(1), kNone},
    {235, 182, kSpriteList, kNoTarget, kP, From(18), kNone},
    {284, 182, kLink, kAny, kP, From(23), kNone},
    {285, 182, kInt, kNoTarget, kP, From(23), kNone},
    {338, 182, kBool, kNoTarget, kP, From(24), kNone},
    {344, 182, kBool, kNoTarget, kP, From(25), kNone},
    {360, 182, kSprite, kNoTarget, kP, Span(27, 111), kNone},
    {366, 182, kBool, kNoTarget, kP, Span(30, 111), kNone},
    {367, 182, kPoint, kNoTarget, kP, From(30), kNone},
    {576, 182, kLinkList, kAny, kP, From(54), kNone},
    {656, 182, kInt, kNoTarget, kP, From(112), kNone},
    {726, 182, kInt, kNoTarget, kP, From(142), kNone},
    {727, 182, kInt, kNoTarget, kP, From(142), kNone},

    // ActiveAnimations (T535), 16 fields.
    {626, 535, kLink, kAny, kS, kNone, kAll},
    {493, 535, kInt, kNoTarget, kS, kNone, kAll},
    {541, 535, kBool, kNoTarget, kS, kNone, From(42)},
    {494, 535, kInt, kNoTarget, kS, kNone, kAll},
    {495, 535, kPoint, kNoTarget, kS, kNone, kAll},
    {496, 535, kPoint, kNoTarget, kS, kNone, kAll},
    {497, 535, kInt, kNoTarget, kS, kNone, kAll},
    {499, 535, kInt, kNoTarget, kS, kNone, kAll},
    {500, 535, kBool, kNoTarget, kS, kNone, kAll},
    {501, 535, kInt, kNoTarget, kS, kNone, kAll},
    {542, 535, kInt, kNoTarget, kS, kNone, From(42)},
    {577, 535, kBool, kNoTarget, kS, kNone, From(54)},
    {580, 535, kBool, kNoTarget, kS, kNone, From(56)},
    {644, 535, kInt, kNoTarget, kS, kNone, From(99)},
    {645, 535, kInt, kNoTarget, kS, kNone, From(99)},
    {691, 535, kBool, kNoTarget, kS, kNone, From(133)},

    // Points (T144), 3 fields.
    {145, 144, kInt, kNoTarget, kP, From(1), kNone},
    {146, 144, kPoint, kNoTarget, kP, From(1), kNone},
    {147, 144, kLinkList, kPoints, kP, From(1), kNone},

    // Objects (T163), 24 fields.
    {251, 163, kLink, kAny, kP, From(23), kNone},
    {341, 163, kPointList, kNoTarget, kP, From(25), kNone},
    {222, 163, kInt, kNoTarget, kP, From(13), kNone},
    {169, 163, kLink, kAny, kP, From(1), kNone},
    {170, 163, kLink, kAny, kP, From(1), kNone},
    {171, 163, kLink, kAny, kP, From(1), kNone},
    {172, 163, kLinkList, kActions, kP, From(1), kNone},
    {174, 163, kLinkList, kAny, kP, Below(23), kNone},
    {175, 163, kLinkList, kConditions, kP, From(1), kNone},
    {176, 163, kLinkList, kAnimations, kP, From(1), kNone},
    {329, 163, kInt, kNoTarget, kP, From(24), kNone},
    {333, 163, kLinkList, kValues, kP, From(24), kNone},
    {339, 163, kPoint, kNoTarget, kP, From(24), kNone},
    {350, 163, kBool, kNoTarget, kP, From(25), kNone},
    {359, 163, kBool, kNoTarget, kP, From(26), kNone},
    {384, 163, kBool, kNoTarget, kP, From(38), kNone},
    {467, 163, kLink, kParticleContainers, kP, From(41), kNone},
    {538, 163, kInt, kNoTarget, kP, From(42), kNone},
    {539, 163, kInt, kNoTarget, kP, From(42), kNone},
    {600, 163, kInt, kNoTarget, kS, kNone, From(100)},
    {601, 163, kInt, kNoTarget, kS, kNone, From(100)},
    {602, 163, kInt, kNoTarget, kS, kNone, From(100)},
    {665, 163, kLink, kAnimations, kP, From(117), kNone},
    {666, 163, kPoint, kNoTarget, kP, From(117), kNone},

    // Buttons (T152), 19 fields.
    {153, 152, kInt, kNoTarget, kP, Below(100), kNone},
    {342, 152, kLink, kAny, kP, From(25), kNone},
    {343, 152, kLink, kAny, kP, From(25), kNone},
    {229, 152, kLink, kAny, kP, From(15), kNone},
    {295, 152, kLink, kAny, kP, From(23), kNone},
    {296, 152, kLink, kAny, kP, From(23), kNone},
    {297, 152, kInt, kNoTarget, kP, From(23), kNone},
    {612, 152, kInt, kNoTarget, kP, From(100), kNone},
    {336, 152, kInt, kNoTarget, kP, From(24), kNone},
    {387, 152, kBool, kNoTarget, kP, Span(40, 100), kNone},
    {613, 152, kBool, kNoTarget, kP, From(100), kNone},
    {454, 152, kPointList, kNoTarget, kP, From(41), kNone},
    {455, 152, kLinkList, kActions, kP, From(41), kNone},
    {543, 152, kLink, kAny, kP, From(43), kNone},
    {544, 152, kBool, kNoTarget, kP, From(43), kNone},
    {545, 152, kLink, kAny, kP, From(43), kNone},
    {546, 152, kLinkList, kAnimations, kP, From(43), kNone},
    {567, 152, kBool, kNoTarget, kP, From(53), kNone},
    {584, 152, kLinkList, kButtons, kP, From(60), kNone},

    // Dialogs (T201), 1 field.
    {202, 201, kLinkList, kDialogParts, kP, From(1), kNone},

    // Interfaces (T137), 25 fields.
    {138, 137, kInt, kNoTarget, kPS, kAll, From(100)},
    {238, 137, kSprite, kNoTarget, kP, From(18), kNone},
    {140, 137, kLinkList, kButtons, kP, From(1), kNone},
    {298, 137, kLink, kAny, kPS, From(23), From(100)},
    {302, 137, kPoint, kNoTarget, kPS, From(23), From(100)},
    {314, 137, kInt, kNoTarget, kPS, From(23), From(100)},
    {320, 137, kLink, kAny, kP, From(23), kNone},
    {319, 137, kRect, kNoTarget, kP, From(23), kNone},
    {389, 137, kBool, kNoTarget, kP, Span(40, 99), kNone},
    {324, 137, kInt, kNoTarget, kPS, From(23), From(100)},
    {325, 137, kPointList, kNoTarget, kP, From(23), kNone},
    {388, 137, kLink, kAny, kP, From(40), kNone},
    {452, 137, kLinkList, kConditions, kP, From(41), kNone},
    {453, 137, kLinkList, kValues, kP, From(41), kNone},
    {608, 137, kLinkList, kAny, kS, kNone, Span(100, 114)},
    {609, 137, kInt, kNoTarget, kS, kNone, From(100)},
    {586, 137, kBool, kNoTarget, kPS, Span(99, 114), Span(100, 114)},
    {606, 137, kBool, kNoTarget, kS, kNone, From(100)},
    {603, 137, kInt, kNoTarget, kS, kNone, From(100)},
    {604, 137, kInt, kNoTarget, kS, kNone, From(100)},
    {605, 137, kInt, kNoTarget, kS, kNone, From(100)},
    {607, 137, kLink, kAny, kS, kNone, kAll},
    {587, 137, kBool, kNoTarget, kP, From(99), kNone},
    {659, 137, kLink, kAny, kP, From(114), kNone},
    {688, 137, kPoint, kNoTarget, kS, kNone, From(128)},

    // TextLanguages (T255), 3 fields.
    {256, 255, kString, kNoTarget, kP, From(1), kNone},
    {257, 255, kPath, kNoTarget, kP, From(1), kNone},
    {258, 255, kLink, kAny, kP, From(1), kNone},

    // Models (T705), 2 fields.
    {706, 705, kPath, kNoTarget, kP, From(140), kNone},
    {707, 705, kPathList, kNoTarget, kP, From(140), kNone},

    // ScriptVariables (T693), 5 fields.
    {695, 693, kInt, kNoTarget, kS, kNone, From(133)},
    {694, 693, kInt, kNoTarget, kS, kNone, From(133)},
    {696, 693, kString, kNoTarget, kS, kNone, From(133)},
    {697, 693, kBool, kNoTarget, kS, kNone, From(133)},
    {698, 693, kLinkList, kAny, kS, kNone, From(133)},

    // AreaActions (T677), 3 fields.
    {678, 677, kLink, kCharacters, kP, From(120), kNone},
    {679, 677, kBool, kNoTarget, kP, From(120), kNone},
    {680, 677, kLink, kActions, kP, From(120), kNone},

    // ActionAreas (T673), 2 fields.
    {674, 673, kPointList, kNoTarget, kP, From(120), kNone},
    {675, 673, kLinkList, kAreaActions, kP, From(120), kNone},

    // InterfaceClasses (T658), 1 field.
    {660, 658, kString, kNoTarget, kP, From(114), kNone},

    // Scripts (T650), 2 fields.
    {652, 650, kString, kNoTarget, kP, From(1), kNone},
    {653, 650, kInt, kNoTarget, kP, From(1), kNone},

    // WaySystems (T637), 2 fields.
    {638, 637, kPointList, kNoTarget, kP, From(1), kNone},
    {639, 637, kLinkList, kPoints, kP, From(1), kNone},

    // AnimationFrames (T570), 5 fields.
    {571, 570, kInt, kNoTarget, kP, From(1), kNone},
    {572, 570, kPath, kNoTarget, kP, From(1), kNone},
    {573, 570, kInt, kNoTarget, kP, From(1), kNone},
    {574, 570, kInt, kNoTarget, kP, From(1), kNone},
    {575, 570, kLink, kAny, kP, From(1), kNone},

    // CommentSetEntries (T558), 2 fields.
    {559, 558, kLink, kAny, kP, From(1), kNone},
    {560, 558, kLink, kAny, kP, From(1), kNone},

    // ParticleContainers (T450), 4 fields.
    {451, 450, kLinkList, kParticles, kP, From(1), kNone},
    {446, 450, kFloat, kNoTarget, kP, From(41), kNone},
    {447, 450, kFloat, kNoTarget, kP, From(41), kNone},
    {442, 450, kInt, kNoTarget, kP, From(41), kNone},

    // Particles (T391), 56 fields.
    {392, 391, kPath, kNoTarget, kP, From(41), kNone},
    {393, 391, kInt, kNoTarget, kP, From(41), kNone},
    {394, 391, kInt, kNoTarget, kP, From(41), kNone},
    {395, 391, kInt, kNoTarget, kP, From(41), kNone},
    {396, 391, kInt, kNoTarget, kP, From(41), kNone},
    {397, 391, kFloat, kNoTarget, kP, Span(41, 152), kNone},
    {398, 391, kFloat, kNoTarget, kP, Span(41, 152), kNone},
    {399, 391, kInt, kNoTarget, kP, From(41), kNone},
    {400, 391, kFloat, kNoTarget, kP, Span(41, 157), kNone},
    {401, 391, kFloat, kNoTarget, kP, Span(41, 157), kNone},
    {402, 391, kFloat, kNoTarget, kP, Span(41, 157), kNone},
    {403, 391, kInt, kNoTarget, kP, From(41), kNone},
    {404, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {405, 391, kInt, kNoTarget, kP, From(41), kNone},
    {406, 391, kInt, kNoTarget, kP, From(41), kNone},
    {407, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {408, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {409, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {410, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {411, 391, kInt, kNoTarget, kP, From(41), kNone},
    {412, 391, kInt, kNoTarget, kP, From(41), kNone},
    {413, 391, kInt, kNoTarget, kP, From(41), kNone},
    {414, 391, kInt, kNoTarget, kP, From(41), kNone},
    {415, 391, kInt, kNoTarget, kP, From(41), kNone},
    {416, 391, kInt, kNoTarget, kP, From(41), kNone},
    {417, 391, kInt, kNoTarget, kP, From(41), kNone},
    {418, 391, kInt, kNoTarget, kP, From(41), kNone},
    {419, 391, kInt, kNoTarget, kP, From(41), kNone},
    {420, 391, kInt, kNoTarget, kP, From(41), kNone},
    {421, 391, kInt, kNoTarget, kP, From(41), kNone},
    {422, 391, kFloatList, kNoTarget, kP, From(41), kNone},
    {423, 391, kFloatList, kNoTarget, kP, From(41), kNone},
    {424, 391, kFloatList, kNoTarget, kP, From(41), kNone},
    {425, 391, kFloatList, kNoTarget, kP, From(41), kNone},
    {426, 391, kIntList, kNoTarget, kP, From(41), kNone},
    {427, 391, kIntList, kNoTarget, kP, From(41), kNone},
    {428, 391, kIntList, kNoTarget, kP, From(41), kNone},
    {429, 391, kIntList, kNoTarget, kP, From(41), kNone},
    {430, 391, kInt, kNoTarget, kP, From(41), kNone},
    {431, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {432, 391, kInt, kNoTarget, kP, From(41), kNone},
    {433, 391, kInt, kNoTarget, kP, From(41), kNone},
    {434, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {435, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {436, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {437, 391, kFloat, kNoTarget, kP, From(41), kNone},
    {438, 391, kFloatList, kNoTarget, kP, From(41), kNone},
    {439, 391, kIntList, kNoTarget, kP, From(41), kNone},
    {443, 391, kInt, kNoTarget, kP, From(41), kNone},
    {444, 391, kFloatList, kNoTarget, kP, From(41), kNone},
    {445, 391, kIntList, kNoTarget, kP, From(41), kNone},
    {741, 391, kInt, kNoTarget, kP, From(152), kNone},
    {742, 391, kInt, kNoTarget, kP, From(152), kNone},
    {746, 391, kInt, kNoTarget, kP, From(157), kNone},
    {747, 391, kInt, kNoTarget, kP, From(157), kNone},
    {748, 391, kInt, kNoTarget, kP, From(157), kNone},

    // Languages (T261): no fields.

    // Outfits (T266), 25 fields.
    {267, 266, kLinkList, kAnimations, kP, From(1), kNone},
    {268, 266, kLinkList, kAnimations, kP, From(1), kNone},
    {321, 266, kLinkList, kAnimations, kP, From(1), kNone},
    {269, 266, kLinkList, kAnimations, kP, From(1), kNone},
    {383, 266, kLinkList, kAnimations, kP, From(38), kNone},
    {270, 266, kInt, kNoTarget, kPS, From(1), kAll},
    {708, 266, kPath, kNoTarget, kP, From(140), kNone},
    {709, 266, kFloat, kNoTarget, kP, Span(140, 142), kNone},
    {710, 266, kInt, kNoTarget, kPS, From(140), From(144)},
    {711, 266, kInt, kNoTarget, kPS, From(140), From(144)},
    {712, 266, kBool, kNoTarget, kPS, From(140), From(144)},
    {713, 266, kFloat, kNoTarget, kPS, From(140), From(144)},
    {714, 266, kFloat, kNoTarget, kPS, From(140), From(144)},
    {715, 266, kFloat, kNoTarget, kPS, From(140), From(144)},
    {716, 266, kInt, kNoTarget, kPS, From(140), From(144)},
    {718, 266, kInt, kNoTarget, kPS, From(142), From(144)},
    {719, 266, kBool, kNoTarget, kPS, From(142), From(144)},
    {720, 266, kInt, kNoTarget, kPS, From(142), From(144)},
    {721, 266, kBool, kNoTarget, kPS, From(142), From(144)},
    {722, 266, kInt, kNoTarget, kPS, From(142), From(144)},
    {723, 266, kBool, kNoTarget, kPS, From(142), From(144)},
    {724, 266, kInt, kNoTarget, kPS, From(142), From(144)},
    {725, 266, kInt, kNoTarget, kPS, From(142), From(144)},
    {728, 266, kPathList, kNoTarget, kP, From(143), kNone},
    {729, 266, kInt, kNoTarget, kPS, From(144), From(144)},

    // CommentSets (T263), 2 fields.
    {264, 263, kLinkList, kTexts, kP, Below(48), kNone},
    {557, 263, kLinkList, kCommentSetEntries, kP, From(48), kNone},

    // Cursors (T226), 5 fields.
    {240, 226, kSpriteList, kNoTarget, kP, Span(18, 99), kNone},
    {241, 226, kSpriteList, kNoTarget, kP, Span(18, 99), kNone},
    {647, 226, kLink, kAny, kP, From(99), kNone},
    {648, 226, kLink, kAny, kP, From(99), kNone},
    {239, 226, kPoint, kNoTarget, kP, Span(18, 100), kNone},

    // Sprites (T207), 1 field.
    {237, 207, kSprite, kNoTarget, kP, From(18), kNone},

    // DialogParts (T203), 13 fields.
    {204, 203, kLink, kAny, kP, From(1), kNone},
    {219, 203, kBool, kNoTarget, kP, Span(10, 100), kNone},
    {614, 203, kBool, kNoTarget, kP, From(100), kNone},
    {205, 203, kLink, kAny, kP, From(1), kNone},
    {206, 203, kLink, kActions, kP, From(1), kNone},
    {655, 203, kLink, kActions, kP, From(104), kNone},
    {286, 203, kLink, kAny, kP, From(23), kNone},
    {287, 203, kInt, kNoTarget, kP, From(23), kNone},
    {288, 203, kBool, kNoTarget, kP, From(23), kNone},
    {289, 203, kLink, kDialogs, kP, From(23), kNone},
    {465, 203, kLink, kAny, kP, From(41), kNone},
    {466, 203, kBool, kNoTarget, kP, From(41), kNone},
    {317, 203, kBool, kNoTarget, kS, kNone, From(23)},

    // Fonts (T141), 9 fields.
    {248, 141, kSprite, kNoTarget, kP, From(23), kNone},
    {143, 141, kRectList, kNoTarget, kP, From(1), kNone},
    {249, 141, kString, kNoTarget, kP, From(23), kNone},
    {250, 141, kInt, kNoTarget, kP, From(23), kNone},
    {540, 141, kInt, kNoTarget, kP, From(42), kNone},
    {623, 141, kInt, kNoTarget, kP, From(100), kNone},
    {634, 141, kBool, kNoTarget, kP, From(100), kNone},
    {635, 141, kInt, kNoTarget, kP, From(100), kNone},
    {703, 141, kString, kNoTarget, kP, From(138), kNone},

    // Loadings (T352), 4 fields.
    {357, 352, kPath, kNoTarget, kP, From(1), kNone},
    {353, 352, kSprite, kNoTarget, kP, From(1), kNone},
    {355, 352, kSprite, kNoTarget, kP, From(99), kNone},
    {356, 352, kBool, kNoTarget, kP, From(1), kNone},

    // Spare group (T37, no table), 3 fields.
    {38, 37, kLinkList, kAny, kP, From(1), kNone},
    {56, 37, kInt, kNoTarget, kP, From(1), kNone},
    {57, 37, kInt, kNoTarget, kP, From(1), kNone},

    // Game record (T116), 122 fields.
    {370, 116, kString, kNoTarget, kP, From(35), kNone},
    {537, 116, kString, kNoTarget, kS, kNone, kAll},
    {117, 116, kLinkList, kScenes, kP, From(1), kNone},
    {118, 116, kLinkList, kCharacters, kP, From(1), kNone},
    {662, 116, kLinkList, kInterfaces, kP, From(99), kNone},
    {120, 116, kLinkList, kFonts, kP, From(1), kNone},
    {259, 116, kLinkList, kLanguages, kP, From(23), kNone},
    {121, 116, kLink, kAny, kP, From(1), kNone},
    {349, 116, kLinkList, kObjects, kP, From(26), kNone},
    {358, 116, kLink, kAny, kP, From(26), kNone},
    {124, 116, kString, kNoTarget, kP, From(1), kNone},
    {125, 116, kString, kNoTarget, kP, From(1), kNone},
    {126, 116, kPoint, kNoTarget, kP, From(1), kNone},
    {215, 116, kLinkList, kCursors, kP, From(8), kNone},
    {224, 116, kPath, kNoTarget, kP, From(15), kNone},
    {244, 116, kInt, kNoTarget, kPS, From(21), From(100)},
    {234, 116, kInt, kNoTarget, kPS, From(17), From(47)},
    {246, 116, kInt, kNoTarget, kPS, From(22), From(100)},
    {247, 116, kBool, kNoTarget, kP, From(22), kNone},
    {303, 116, kLink, kAny, kP, From(23), kNone},
    {304, 116, kInt, kNoTarget, kPS, From(23), From(100)},
    {305, 116, kBool, kNoTarget, kPS, From(23), From(100)},
    {306, 116, kLink, kAny, kPS, From(23), From(100)},
    {318, 116, kLinkList, kActions, kP, From(23), kNone},
    {368, 116, kLink, kAny, kP, From(34), kNone},
    {337, 116, kLink, kAny, kP, From(24), kNone},
    {369, 116, kString, kNoTarget, kP, From(35), kNone},
    {377, 116, kInt, kNoTarget, kPS, From(37), From(100)},
    {378, 116, kInt, kNoTarget, kPS, From(37), From(100)},
    {379, 116, kLink, kAny, kP, From(37), kNone},
    {380, 116, kInt, kNoTarget, kPS, From(37), From(100)},
    {381, 116, kLink, kAny, kP, From(37), kNone},
    {385, 116, kInt, kNoTarget, kPS, From(39), From(100)},
    {386, 116, kLink, kAny, kP, From(39), kNone},
    {448, 116, kLinkList, kParticleContainers, kP, From(41), kNone},
    {547, 116, kInt, kNoTarget, kPS, From(44), From(47)},
    {548, 116, kInt, kNoTarget, kP, From(45), kNone},
    {549, 116, kInt, kNoTarget, kP, From(45), kNone},
    {468, 116, kLink, kAny, kS, kNone, kAll},
    {469, 116, kLink, kAny, kS, kNone, kAll},
    {470, 116, kPoint, kNoTarget, kS, kNone, kAll},
    {471, 116, kPoint, kNoTarget, kS, kNone, kAll},
    {472, 116, kBool, kNoTarget, kS, kNone, kAll},
    {473, 116, kInt, kNoTarget, kS, kNone, kAll},
    {474, 116, kInt, kNoTarget, kS, kNone, kAll},
    {475, 116, kBool, kNoTarget, kS, kNone, Below(99)},
    {476, 116, kLink, kAny, kS, kNone, kAll},
    {477, 116, kLink, kAny, kS, kNone, kAll},
    {478, 116, kLinkList, kAny, kS, kNone, Span(1, 99)},
    {628, 116, kBool, kNoTarget, kPS, From(100), From(100)},
    {479, 116, kBool, kNoTarget, kS, kNone, kAll},
    {480, 116, kBool, kNoTarget, kS, kNone, kAll},
    {481, 116, kLink, kAny, kS, kNone, kAll},
    {482, 116, kLink, kAny, kS, kNone, From(99)},
    {483, 116, kLink, kAny, kS, kNone, kAll},
    {484, 116, kLink, kAny, kS, kNone, kAll},
    {485, 116, kBool, kNoTarget, kS, kNone, kAll},
    {615, 116, kInt, kNoTarget, kS, kNone, From(100)},
    {486, 116, kLink, kAny, kS, kNone, kAll},
    {556, 116, kInt, kNoTarget, kS, kNone, Span(47, 99)},
    {487, 116, kBool, kNoTarget, kS, kNone, Below(47)},
    {561, 116, kBool, kNoTarget, kS, kNone, From(50)},
    {611, 116, kLink, kAny, kS, kNone, From(100)},
    {562, 116, kInt, kNoTarget, kP, From(51), kNone},
    {563, 116, kLink, kAny, kP, From(51), kNone},
    {565, 116, kBool, kNoTarget, kPS, From(52), From(100)},
    {578, 116, kBool, kNoTarget, kPS, From(55), From(100)},
    {579, 116, kLink, kAny, kS, kNone, From(56)},
    {582, 116, kBool, kNoTarget, kP, From(58), kNone},
    {583, 116, kInt, kNoTarget, kS, kNone, From(59)},
    {616, 116, kPath, kNoTarget, kP, From(99), kNone},
    {617, 116, kInt, kNoTarget, kP, From(99), kNone},
    {618, 116, kPath, kNoTarget, kP, From(99), kNone},
    {619, 116, kInt, kNoTarget, kP, From(100), kNone},
    {620, 116, kPath, kNoTarget, kP, From(100), kNone},
    {621, 116, kInt, kNoTarget, kP, From(100), kNone},
    {622, 116, kPath, kNoTarget, kP, From(100), kNone},
    {627, 116, kString, kNoTarget, kP, From(100), kNone},
    {610, 116, kLink, kAny, kS, kNone, From(100)},
    {588, 116, kInt, kNoTarget, kPS, From(99), From(116)},
    {589, 116, kLink, kAny, kPS, From(99), From(139)},
    {590, 116, kRect, kNoTarget, kP, From(99), kNone},
    {629, 116, kBool, kNoTarget, kP, From(99), kNone},
    {630, 116, kInt, kNoTarget, kS, kNone, From(99)},
    {631, 116, kInt, kNoTarget, kS, kNone, From(99)},
    {592, 116, kInt, kNoTarget, kPS, From(99), From(99)},
    {593, 116, kInt, kNoTarget, kPS, From(99), From(99)},
    {633, 116, kLink, kAny, kS, kNone, From(99)},
    {642, 116, kBool, kNoTarget, kP, From(99), kNone},
    {643, 116, kInt, kNoTarget, kP, From(99), kNone},
    {646, 116, kInt, kNoTarget, kS, kNone, From(99)},
    {651, 116, kLinkList, kScripts, kP, From(100), kNone},
    {661, 116, kLinkList, kInterfaceClasses, kP, From(114), kNone},
    {667, 116, kInt, kNoTarget, kS, kNone, From(119)},
    {668, 116, kInt, kNoTarget, kS, kNone, From(119)},
    {669, 116, kInt, kNoTarget, kP, From(118), kNone},
    {670, 116, kInt, kNoTarget, kP, From(119), kNone},
    {671, 116, kPath, kNoTarget, kP, From(119), kNone},
    {682, 116, kInt, kNoTarget, kP, From(121), kNone},
    {683, 116, kPath, kNoTarget, kP, From(121), kNone},
    {685, 116, kLink, kAny, kP, From(125), kNone},
    {686, 116, kLink, kAny, kS, kNone, From(126)},
    {687, 116, kLink, kAny, kS, kNone, From(126)},
    {689, 116, kInt, kNoTarget, kS, kNone, From(132)},
    {690, 116, kInt, kNoTarget, kS, kNone, From(132)},
    {699, 116, kBool, kNoTarget, kP, From(134), kNone},
    {700, 116, kString, kNoTarget, kP, From(136), kNone},
    {701, 116, kString, kNoTarget, kP, From(136), kNone},
    {702, 116, kInt, kNoTarget, kS, kNone, From(59)},
    {717, 116, kLinkList, kModels, kP, Span(141, 144), kNone},
    {730, 116, kBool, kNoTarget, kS, kNone, From(146)},
    {731, 116, kInt, kNoTarget, kP, From(147), kNone},
    {732, 116, kInt, kNoTarget, kP, From(147), kNone},
    {733, 116, kInt, kNoTarget, kP, From(147), kNone},
    {735, 116, kLink, kAny, kPS, From(151), Span(150, 151)},
    {736, 116, kPoint, kNoTarget, kPS, From(151), Span(150, 151)},
    {737, 116, kString, kNoTarget, kPS, From(151), Span(150, 151)},
    {738, 116, kString, kNoTarget, kPS, From(151), Span(150, 151)},
    {739, 116, kInt, kNoTarget, kP, Span(151, 154), kNone},
    {740, 116, kInt, kNoTarget, kP, Span(151, 154), kNone},
    {743, 116, kInt, kNoTarget, kP, From(154), kNone},
    {745, 116, kBool, kNoTarget, kP, From(156), kNone},
};
// clang-format on

} // namespace

// The span is a view of an array with static storage, so it stays valid for the whole run and the
// caller neither copies nor frees anything. The elements are const and can't be changed through
// it.
std::span<const TCensusField> GetCensusFields()
{
    // The length comes from the array bound during the conversion to span, so a row added to the
    // table is included without a count to update here.
    return kFields;
}

// Callers that check groups need this table as well as the fields: Languages has no field row, so
// a walk over the fields alone would never meet element 261.
std::span<const TCensusGroup> GetCensusGroups()
{
    // The third column of these rows is written by hand and is not derived from kFields, which
    // makes it a second, independent count: a field row dropped by mistake no longer matches the
    // number given for its group.
    return kGroups;
}

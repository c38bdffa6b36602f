// Field ids that several of the demo game's builder files write, as the record schemas number
// them. Constants; any thread.
#pragma once

#include <cstdint>

// Game record.
inline constexpr int32_t kGameCursors = 215;
inline constexpr int32_t kGameFonts = 120;
inline constexpr int32_t kGameScenes = 117;
inline constexpr int32_t kGameInterfaces = 662;
inline constexpr int32_t kGameItems = 349;
inline constexpr int32_t kGameStartAction = 368;

// Interfaces and their buttons.
inline constexpr int32_t kButtonCursor = 229;
inline constexpr int32_t kButtonPolygons = 454;
inline constexpr int32_t kButtonType = 297;
inline constexpr int32_t kInterfaceActionTextRect = 319;
inline constexpr int32_t kInterfaceButtons = 140;

// Objects, characters and their pictures.
inline constexpr int32_t kCharacterInterfaces = 585;
inline constexpr int32_t kFontSprite = 248;
inline constexpr int32_t kObjectFadeTarget = 601;
inline constexpr int32_t kObjectNameText = 251;
inline constexpr int32_t kObjectOpacity = 600;
inline constexpr int32_t kObjectPicture = 170;
inline constexpr int32_t kSpritePicture = 237;

// Animations.
inline constexpr int32_t kAnimationFrames = 235;
inline constexpr int32_t kAnimationLoops = 187;

// Actions and their parts.
inline constexpr int32_t kActionParts = 162;
inline constexpr int32_t kPartCommand = 179;
inline constexpr int32_t kPartIntegerA = 242;
inline constexpr int32_t kPartLinkA = 180;
inline constexpr int32_t kPartLinkB = 290;

// The way systems of scenes and their way points.
inline constexpr int32_t kSceneWaySystem = 641;
inline constexpr int32_t kWaySystemPolygons = 638;
inline constexpr int32_t kWaySystemPoints = 639;
inline constexpr int32_t kPointScale = 145;
inline constexpr int32_t kPointPosition = 146;
inline constexpr int32_t kPointLinks = 147;

// Texts.
inline constexpr int32_t kEntryText = 256;
inline constexpr int32_t kTextEntries = 253;

// Written by more than one builder file as well.

// Game record.
inline constexpr int32_t kGameKeyActions = 318;

// Scenes.
inline constexpr int32_t kSceneActions = 335;
inline constexpr int32_t kSceneBackground = 236;
inline constexpr int32_t kSceneConditions = 330;
inline constexpr int32_t kSceneObjects = 136;
inline constexpr int32_t kSceneSavegameFont = 348;
inline constexpr int32_t kSceneWaySystems = 640;

// Objects and conditions.
inline constexpr int32_t kObjectActions = 172;
inline constexpr int32_t kObjectArrivalDirection = 222;
inline constexpr int32_t kObjectPolygons = 341;
inline constexpr int32_t kObjectStandPosition = 339;
inline constexpr int32_t kObjectVisibilityCondition = 169;
// The row at which a character's feet pass from behind the object to in front of it.
inline constexpr int32_t kObjectDrawOrder = 329;
inline constexpr int32_t kConditionValue = 194;

// Actions, their parts and text entries. Field 159 is a key action's key code, any other
// action's execution type.
inline constexpr int32_t kActionCommand = 161;
// The item an action is for.
inline constexpr int32_t kActionItem = 160;
inline constexpr int32_t kActionExecutionType = 159;
inline constexpr int32_t kActionKeyCode = 159;
inline constexpr int32_t kPartIntegerB = 291;
inline constexpr int32_t kPartIntegerC = 591;
inline constexpr int32_t kEntryLanguage = 258;

// Buttons and interfaces.
inline constexpr int32_t kButtonHighlightedSprite = 342;
inline constexpr int32_t kButtonNameText = 295;
inline constexpr int32_t kButtonNormalSprite = 343;
inline constexpr int32_t kInterfaceBackground = 238;
inline constexpr int32_t kInterfaceMode = 314;
inline constexpr int32_t kInterfacePosition = 302;

// Fonts.
inline constexpr int32_t kFontAlphabet = 249;
inline constexpr int32_t kFontGlyphs = 143;
inline constexpr int32_t kFontKerning = 703;
inline constexpr int32_t kFontLineSpacing = 540;
inline constexpr int32_t kFontSpaceWidth = 623;
inline constexpr int32_t kFontSpacing = 250;

// Characters, dialogs and their parts.
inline constexpr int32_t kCharacterDialogs = 278;
inline constexpr int32_t kDialogParts = 202;
inline constexpr int32_t kDialogPartAction = 206;
inline constexpr int32_t kDialogPartAnswer = 286;
inline constexpr int32_t kDialogPartLine = 205;
inline constexpr int32_t kDialogPartNextDialog = 289;
inline constexpr int32_t kDialogPartReturn = 287;

// Values, animations and the parts' path and Lua text, which the story and the tours share.
inline constexpr int32_t kSceneValues = 332;
inline constexpr int32_t kValueInteger = 328;
inline constexpr int32_t kObjectAnimations = 176;
inline constexpr int32_t kAnimationOwnPauses = 344;
inline constexpr int32_t kPartPath = 181;
inline constexpr int32_t kPartLuaText = 654;

// Operators of SET_VALUE (integer A) and IF_VALUE (integer A).
inline constexpr int32_t kSetValueAdd = 1;
inline constexpr int32_t kSetValueSubtract = 2;
inline constexpr int32_t kIfValueAtLeast = 4;
inline constexpr int32_t kIfValueAbove = 5;

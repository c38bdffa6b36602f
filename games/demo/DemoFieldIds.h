// Field ids that several of the demo game's builder files write, as the record schemas number
// them. Constants; any thread.
#pragma once

#include <cstdint>

// Game record.
inline constexpr int32_t kGameCursors = 215;
inline constexpr int32_t kGameFonts = 120;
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

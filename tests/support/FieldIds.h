// Field ids that tests in several files read and write, beside those the game's own headers
// name (included here), so that every test file of a program can share one compile unit.
#pragma once

#include <cstdint>

#include "control/GameFields.h"
#include "game/AnimationFields.h"
#include "game/SceneCharacterFields.h"

inline constexpr int32_t kGameScenes = 117;
inline constexpr int32_t kGameCharacters = 118;
inline constexpr int32_t kInterfaceButtons = 140;
inline constexpr int32_t kPointScale = 145;
inline constexpr int32_t kPointLinks = 147;
inline constexpr int32_t kObjectPicture = 170;
inline constexpr int32_t kConditionIsValue = 193;
inline constexpr int32_t kConditionOperand1 = 199;
inline constexpr int32_t kObjectNameText = 251;
inline constexpr int32_t kTextEntries = 253;
inline constexpr int32_t kEntryText = 256;
inline constexpr int32_t kGameLanguages = 259;
inline constexpr int32_t kButtonNameText = 295;
inline constexpr int32_t kButtonConnector = 296;
inline constexpr int32_t kGameFirstCharacter = 303;
inline constexpr int32_t kSceneConditions = 330;
inline constexpr int32_t kObjectPolygons = 341;
inline constexpr int32_t kActiveAnimationFrame = 494;
inline constexpr int32_t kActiveTextShown = 521;
inline constexpr int32_t kGameDescription = 537;
inline constexpr int32_t kObjectOpacity = 600;
inline constexpr int32_t kWaySystemPolygons = 638;
inline constexpr int32_t kWaySystemPoints = 639;
inline constexpr int32_t kInterfaceClass = 659;

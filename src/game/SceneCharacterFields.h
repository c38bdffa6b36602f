// The field ids the scene, character and walking commands of action parts write besides those of
// the game control and the characters (control/GameFields.h, game/AnimationFields.h): a
// character's visibility, following, font, comments and fade, an outfit's speed, an object's fade
// and a scene's light map, scroll area, brightness and way systems. The ids are those of the
// record schemas. Constants; any thread.
#pragma once

#include <cstdint>

// Characters (table 0).
inline constexpr int32_t kCharacterVisible = 502;
inline constexpr int32_t kCharacterFollowed = 504;
inline constexpr int32_t kCharacterFollowAction = 506;
inline constexpr int32_t kCharacterFadeTarget = 596;   // percent
inline constexpr int32_t kCharacterFadeDuration = 597; // milliseconds
inline constexpr int32_t kCharacterFont = 275;
inline constexpr int32_t kCharacterCommentSet = 277;

// Outfits (table 17).
inline constexpr int32_t kOutfitWalkSpeed = 270;

// Objects (table 6).
inline constexpr int32_t kObjectFadeTarget = 601;   // percent
inline constexpr int32_t kObjectFadeDuration = 602; // milliseconds

// Scenes (table 4).
inline constexpr int32_t kSceneLightMap = 550;
inline constexpr int32_t kSceneScrollArea = 568;
inline constexpr int32_t kSceneBrightness = 594; // percent
inline constexpr int32_t kSceneWaySystems = 640;
inline constexpr int32_t kSceneWaySystem = 641;

// The field ids of scenes and what belongs to them: way points, way systems, action areas and
// their area actions. Every field id that code names has its one constant in the header of its
// table's family (data/Fields*.h); FieldIdConstantsTest holds them to the schema
// (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Scenes (table 4).
inline constexpr int32_t kSceneMusic = 132;
inline constexpr int32_t kSceneObjects = 136;
inline constexpr int32_t kSceneEdgeScrolling = 232;
inline constexpr int32_t kSceneBackground = 236;
inline constexpr int32_t kSceneIsMenu = 292;
inline constexpr int32_t kSceneMenuCursor = 293;
inline constexpr int32_t kSceneMusicVolume = 315;
inline constexpr int32_t kSceneMusicBalance = 316;
inline constexpr int32_t kSceneSavegameAreas = 322;
inline constexpr int32_t kSceneSavegameStep = 323;
inline constexpr int32_t kSceneConditions = 330;
inline constexpr int32_t kSceneValues = 332;
inline constexpr int32_t kSceneActions = 335;
inline constexpr int32_t kSceneSavegameFont = 348;
inline constexpr int32_t kSceneNameText = 364;
inline constexpr int32_t kSceneKeepsMusic = 365;
inline constexpr int32_t kSceneParticles = 441;
inline constexpr int32_t kSceneLightMap = 550;
inline constexpr int32_t kSceneScrollArea = 568;
inline constexpr int32_t kSceneBrightness = 594; // percent
inline constexpr int32_t kSceneWaySystems = 640;
inline constexpr int32_t kSceneWaySystem = 641;
inline constexpr int32_t kSceneActionAreas = 681;

// Points (table 5), the way points.
inline constexpr int32_t kPointScale = 145; // percent
inline constexpr int32_t kPointPosition = 146;
inline constexpr int32_t kPointNeighbours = 147;

// WaySystems (table 29).
inline constexpr int32_t kWaySystemPolygons = 638;
inline constexpr int32_t kWaySystemPoints = 639;

// ActionAreas (table 32).
inline constexpr int32_t kActionAreaPolygon = 674;
inline constexpr int32_t kActionAreaActions = 675;

// AreaActions (table 33).
inline constexpr int32_t kAreaActionCharacter = 678;
inline constexpr int32_t kAreaActionAnyScene = 679;
inline constexpr int32_t kAreaActionAction = 680;

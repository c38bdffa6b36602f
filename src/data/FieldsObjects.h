// The field ids of objects (scene objects and items) and of the picture records they show. Every
// field id that code names has its one constant in the header of its table's family
// (data/Fields*.h); FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants;
// any thread.
#pragma once

#include <cstdint>

// Objects (table 6), scene objects and items.
inline constexpr int32_t kObjectVisibilityCondition = 169;
inline constexpr int32_t kObjectPicture = 170;
inline constexpr int32_t kObjectShownAnimation = 171; // one of field 176
inline constexpr int32_t kObjectActions = 172;
inline constexpr int32_t kObjectAnimations = 176;
inline constexpr int32_t kObjectArrivalDirection = 222;
inline constexpr int32_t kObjectNameText = 251;
// The row at which a character's feet pass from behind the object to in front of it.
inline constexpr int32_t kObjectDrawOrder = 329;
inline constexpr int32_t kObjectValues = 333;
inline constexpr int32_t kObjectStandPosition = 339;
inline constexpr int32_t kObjectPolygons = 341;
inline constexpr int32_t kObjectIsItem = 350;
inline constexpr int32_t kObjectInvertCondition = 359;
// A click on the object with the standard command is a walk to its point.
inline constexpr int32_t kObjectWalkOnly = 384;
inline constexpr int32_t kObjectParticles = 467;
inline constexpr int32_t kObjectScrollFactorX = 538; // percent
inline constexpr int32_t kObjectScrollFactorY = 539; // percent
inline constexpr int32_t kObjectOpacity = 600;       // percent
inline constexpr int32_t kObjectFadeTarget = 601;    // percent
inline constexpr int32_t kObjectFadeDuration = 602;  // milliseconds
inline constexpr int32_t kObjectOverlayAnimation = 665;
inline constexpr int32_t kObjectOverlayPosition = 666;

// Sprites (table 13), the picture records.
inline constexpr int32_t kSpritePicture = 237;

// The field ids of particle emitters and the containers that hold them. Every field id that code
// names has its one constant in the header of its table's family (data/Fields*.h);
// FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Particles (table 22), one emitter each.
inline constexpr int32_t kEmitterTexture = 392;
inline constexpr int32_t kEmitterBlendMode = 393;
inline constexpr int32_t kEmitterFrameColumns = 394;
inline constexpr int32_t kEmitterFrameRows = 395;
inline constexpr int32_t kEmitterKind = 396;
inline constexpr int32_t kEmitterLegacyX = 397;
inline constexpr int32_t kEmitterLegacyY = 398;
inline constexpr int32_t kEmitterShape = 399;
inline constexpr int32_t kEmitterCapacity = 403;
inline constexpr int32_t kEmitterRate = 404;
inline constexpr int32_t kEmitterSpreadA = 405;
inline constexpr int32_t kEmitterSpreadB = 406;
inline constexpr int32_t kEmitterSizeMinimum = 407;
inline constexpr int32_t kEmitterSizeMaximum = 408;
inline constexpr int32_t kEmitterSpeedMinimum = 409;
inline constexpr int32_t kEmitterSpeedMaximum = 410;
inline constexpr int32_t kEmitterLifeMinimum = 411;
inline constexpr int32_t kEmitterLifeMaximum = 412;
inline constexpr int32_t kEmitterColorStart = 413;
inline constexpr int32_t kEmitterColorEnd = 414;
inline constexpr int32_t kEmitterColorCurveCount = 417;
inline constexpr int32_t kEmitterSizeCurve = 438;
inline constexpr int32_t kEmitterFrameCurve = 444;
inline constexpr int32_t kEmitterX = 741;
inline constexpr int32_t kEmitterY = 742;
inline constexpr int32_t kEmitterBoxWidth = 746;
inline constexpr int32_t kEmitterBoxHeight = 747;
inline constexpr int32_t kEmitterBoxDepth = 748;

// ParticleContainers (table 23).
inline constexpr int32_t kParticleContainerPrewarmSeconds = 442;
inline constexpr int32_t kParticleContainerEmitters = 451;

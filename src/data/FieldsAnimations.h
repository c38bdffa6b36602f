// The field ids of animations, their frame events and the running state of an animation. Every
// field id that code names has its one constant in the header of its table's family
// (data/Fields*.h); FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants;
// any thread.
#pragma once

#include <cstdint>

// Animations (table 9).
inline constexpr int32_t kAnimationRandomPauses = 184;
inline constexpr int32_t kAnimationReverse = 185; // legacy
inline constexpr int32_t kAnimationRandom = 186;  // legacy
inline constexpr int32_t kAnimationLoops = 187;
inline constexpr int32_t kAnimationDelay = 188; // milliseconds
inline constexpr int32_t kAnimationOffset = 189;
inline constexpr int32_t kAnimationEndAction = 190;
inline constexpr int32_t kAnimationFrames = 235;
inline constexpr int32_t kAnimationMirrorSource = 284;
inline constexpr int32_t kAnimationDirection = 285;
inline constexpr int32_t kAnimationDepthSorted = 338;
inline constexpr int32_t kAnimationOwnPauses = 344;
inline constexpr int32_t kAnimationStillPicture = 360; // legacy
inline constexpr int32_t kAnimationLegacyFlag = 366;
inline constexpr int32_t kAnimationOrigin = 367;
inline constexpr int32_t kAnimationFrameEvents = 576;
inline constexpr int32_t kAnimationReplayMode = 656;
inline constexpr int32_t kAnimationModelIndex = 726;
inline constexpr int32_t kAnimationModelTicks = 727; // ticks per second

// The replay modes of field 656.
inline constexpr int32_t eReplayNormal = 0;
inline constexpr int32_t eReplayReverse = 1;
inline constexpr int32_t eReplayRandom = 2;

// AnimationFrames (table 28), the frame events.
inline constexpr int32_t kFrameEventFrame = 571;
inline constexpr int32_t kFrameEventSound = 572;
inline constexpr int32_t kFrameEventVolume = 573;
inline constexpr int32_t kFrameEventBalance = 574;
inline constexpr int32_t kFrameEventAction = 575;

// ActiveAnimations (table 26), the running state of an animation.
inline constexpr int32_t kActiveLoopsLeft = 493;
inline constexpr int32_t kActiveFrame = 494;
inline constexpr int32_t kActivePosition = 496;
inline constexpr int32_t kActiveElapsed = 497;
inline constexpr int32_t kActiveSize = 499; // percent
inline constexpr int32_t kActivePauseRunning = 500;
inline constexpr int32_t kActivePauseLength = 501;
inline constexpr int32_t kActiveBackwards = 541;
inline constexpr int32_t kActiveRandomShown = 542;
inline constexpr int32_t kActivePreloaded = 577;
inline constexpr int32_t kActiveActive = 580;
inline constexpr int32_t kActiveDataAnimation = 626;
inline constexpr int32_t kActiveFirstFrame = 644;
inline constexpr int32_t kActiveLastFrame = 645;
inline constexpr int32_t kActiveKeepInSavegame = 691;

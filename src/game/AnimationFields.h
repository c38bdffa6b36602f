// The field ids of the records the animation player and the characters read and write: the
// running state of an animation in its ActiveAnimations record, the Animations record it plays,
// its frame events, the outfit and the character. The ids are those of the record schemas.
// Constants; any thread.
#pragma once

#include <cstdint>

// The game control's field ids, which these extend.
#include "control/GameFields.h"

// ActiveAnimations (table 26).
inline constexpr int32_t kActiveLoopsLeft = 493;
inline constexpr int32_t kActiveFrame = 494;
inline constexpr int32_t kActivePosition = 496;
inline constexpr int32_t kActiveElapsed = 497;
inline constexpr int32_t kActiveSize = 499;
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

// Animations (table 9).
inline constexpr int32_t kAnimationRandomPauses = 184;
inline constexpr int32_t kAnimationLoops = 187;
inline constexpr int32_t kAnimationDelay = 188;
inline constexpr int32_t kAnimationPosition = 189;
inline constexpr int32_t kAnimationEndAction = 190;
inline constexpr int32_t kAnimationFrames = 235;
inline constexpr int32_t kAnimationDirection = 285;
inline constexpr int32_t kAnimationDepthSorted = 338;
inline constexpr int32_t kAnimationFramePauses = 344;
inline constexpr int32_t kAnimationOrigin = 367;
inline constexpr int32_t kAnimationFrameEvents = 576;
inline constexpr int32_t kAnimationReplayMode = 656;
inline constexpr int32_t kAnimationModelIndex = 726;
inline constexpr int32_t kAnimationModelTicks = 727;

// The replay modes of field 656.
inline constexpr int32_t eReplayNormal = 0;
inline constexpr int32_t eReplayReverse = 1;
inline constexpr int32_t eReplayRandom = 2;

// AnimationFrames (table 28): the frame events.
inline constexpr int32_t kFrameEventFrame = 571;
inline constexpr int32_t kFrameEventSound = 572;
inline constexpr int32_t kFrameEventVolume = 573;
inline constexpr int32_t kFrameEventBalance = 574;
inline constexpr int32_t kFrameEventAction = 575;

// Outfits (table 17).
inline constexpr int32_t kOutfitWalkAnimations = 267;
inline constexpr int32_t kOutfitTalkAnimations = 268;
inline constexpr int32_t kOutfitCharacterAnimations = 269;
inline constexpr int32_t kOutfitRandomAnimations = 321;
inline constexpr int32_t kOutfitStandingAnimations = 383;
inline constexpr int32_t kOutfitModelPath = 708;

// Objects (table 6) and scenes.
inline constexpr int32_t kObjectAnimations = 176;
inline constexpr int32_t kSceneObjects = 136;

// Characters (table 0).
inline constexpr int32_t kCharacterName = 271;
inline constexpr int32_t kCharacterOutfit = 276;
inline constexpr int32_t kCharacterActions = 280;
inline constexpr int32_t kCharacterOutfits = 281;
inline constexpr int32_t kCharacterFollowDistance = 507;
inline constexpr int32_t kCharacterWalkState = 511;
inline constexpr int32_t kCharacterPosition = 512;
inline constexpr int32_t kCharacterObjectWalkedTo = 515;
inline constexpr int32_t kCharacterCharacterWalkedTo = 505;
inline constexpr int32_t kCharacterVariant = 564;
inline constexpr int32_t kCharacterOpacity = 595;
inline constexpr int32_t kCharacterTint = 664;
inline constexpr int32_t kCharacterScale = 749;

// The character animation kinds of field 508.
inline constexpr int32_t eCharacterAnimationNone = 0;
inline constexpr int32_t eCharacterAnimationWalk = 1;
inline constexpr int32_t eCharacterAnimationTalk = 2;
inline constexpr int32_t eCharacterAnimationStanding = 3;
inline constexpr int32_t eCharacterAnimationAction = 4;
inline constexpr int32_t eCharacterAnimationRandom = 5;

// The walk states of field 511.
inline constexpr int32_t eWalkStateUnloading = 0;
inline constexpr int32_t eWalkStateStanding = 2;
inline constexpr int32_t eWalkStateWalking = 3;
inline constexpr int32_t kObjectOwnAnimation = 171;
inline constexpr int32_t kCharacterWalkSound = 272;

// The field ids of characters, their outfits and their comment sets. Every field id that code
// names has its one constant in the header of its table's family (data/Fields*.h);
// FieldIdConstantsTest holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Characters (table 0).
inline constexpr int32_t kCharacterNameText = 271;
inline constexpr int32_t kCharacterWalkSound = 272;
inline constexpr int32_t kCharacterFont = 275;
inline constexpr int32_t kCharacterOutfit = 276;
inline constexpr int32_t kCharacterCommentSet = 277;
inline constexpr int32_t kCharacterDialogs = 278;
inline constexpr int32_t kCharacterActions = 280;
inline constexpr int32_t kCharacterOutfits = 281;
inline constexpr int32_t kCharacterCommentSets = 282;
inline constexpr int32_t kCharacterDialogCursor = 283;
inline constexpr int32_t kCharacterPositionObject = 311;
inline constexpr int32_t kCharacterValues = 334;
inline constexpr int32_t kCharacterScalesWithWaySystem = 456;
// The dialog line chooser: its fonts, area, scroll arrows (plain and hovered), background and
// line spacing.
inline constexpr int32_t kCharacterHoverFont = 457;
inline constexpr int32_t kCharacterDialogArea = 458;
inline constexpr int32_t kCharacterUpHovered = 459;
inline constexpr int32_t kCharacterUp = 460;
inline constexpr int32_t kCharacterDownHovered = 461;
inline constexpr int32_t kCharacterDown = 462;
inline constexpr int32_t kCharacterDialogBackground = 463;
inline constexpr int32_t kCharacterLineSpacing = 464;
inline constexpr int32_t kCharacterVisible = 502;
inline constexpr int32_t kCharacterScene = 503;
inline constexpr int32_t kCharacterFollowed = 504;
inline constexpr int32_t kCharacterCharacterWalkedTo = 505;
inline constexpr int32_t kCharacterFollowAction = 506;
inline constexpr int32_t kCharacterFollowDistance = 507;
inline constexpr int32_t kCharacterAnimationKind = 508;
inline constexpr int32_t kCharacterWalkState = 511;
inline constexpr int32_t kCharacterPosition = 512;
inline constexpr int32_t kCharacterWalkDestination = 513;
inline constexpr int32_t kCharacterObjectWalkedTo = 515;
inline constexpr int32_t kCharacterCommand = 517;
inline constexpr int32_t kCharacterVariant = 564;
inline constexpr int32_t kCharacterScaleFactor = 566; // percent
inline constexpr int32_t kCharacterDialogFont = 581;  // second font of the dialog line chooser
inline constexpr int32_t kCharacterInterfaces = 585;
inline constexpr int32_t kCharacterOpacity = 595;      // percent
inline constexpr int32_t kCharacterFadeTarget = 596;   // percent
inline constexpr int32_t kCharacterFadeDuration = 597; // milliseconds
inline constexpr int32_t kCharacterDirection = 599;
inline constexpr int32_t kCharacterItems = 663;
inline constexpr int32_t kCharacterTint = 664;
inline constexpr int32_t kCharacterMeetingPoint = 734;
inline constexpr int32_t kCharacterScale = 749; // percent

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

// Outfits (table 17).
inline constexpr int32_t kOutfitWalkAnimations = 267;
inline constexpr int32_t kOutfitTalkAnimations = 268;
inline constexpr int32_t kOutfitCharacterAnimations = 269;
inline constexpr int32_t kOutfitWalkSpeed = 270;
inline constexpr int32_t kOutfitRandomAnimations = 321;
inline constexpr int32_t kOutfitStandingAnimations = 383;
// The 3D model and how it is drawn.
inline constexpr int32_t kOutfitModelPath = 708;
inline constexpr int32_t kOutfitCameraTargetHeight = 710; // percent
inline constexpr int32_t kOutfitCameraElevation = 711;    // degrees
inline constexpr int32_t kOutfitLightX = 713;
inline constexpr int32_t kOutfitLightY = 714;
inline constexpr int32_t kOutfitLightZ = 715;
inline constexpr int32_t kOutfitLightDiffuse = 716;
inline constexpr int32_t kOutfitModelScale = 718; // percent
inline constexpr int32_t kOutfitShadowOn = 719;
inline constexpr int32_t kOutfitShadowTranslucency = 720; // percent
inline constexpr int32_t kOutfitToonOn = 721;
inline constexpr int32_t kOutfitToonLevels = 722;
inline constexpr int32_t kOutfitContourOn = 723;
inline constexpr int32_t kOutfitContourColour = 724;
inline constexpr int32_t kOutfitContourWidth = 725; // tenths of a pixel
inline constexpr int32_t kOutfitLightAmbient = 729;

// CommentSets (table 16).
inline constexpr int32_t kCommentSetEntries = 557;

// CommentSetEntries (table 27).
inline constexpr int32_t kCommentEntryText = 559;
inline constexpr int32_t kCommentEntrySubject = 560; // object or command the comment is for

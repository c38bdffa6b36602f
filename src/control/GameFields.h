// The field ids of the records the game control and the running actions read and write: the game
// record (object 1 of table -1), the records walked while loading (characters, objects, actions,
// action parts, scripts, buttons, interfaces, scenes) and the running state of an action in its
// ActiveActions record. The ids are those of the record schemas. Constants; any thread.
#pragma once

#include <cstdint>

// Game record.
inline constexpr int32_t kGameStartScene = 121;
// How a click without a matching action resets the command (eSetStdCommandAlways, Never,
// OnSuccess).
inline constexpr int32_t kGameCommandResetMode = 244;
inline constexpr int32_t kGameResolution = 126;
inline constexpr int32_t kGameIntroVideo = 224;
inline constexpr int32_t kGameFadeDuration = 234; // milliseconds
inline constexpr int32_t kGameScrollSpeed = 246;  // pixels per second
inline constexpr int32_t kGameIntroFlag = 247;
inline constexpr int32_t kGameStartCharacter = 303;
// Right click: 1 standard command, 2 next command, 3 the action of 337 instead of the
// interaction, 4 the action and then the interaction.
inline constexpr int32_t kGameRightClickMode = 304;
// A clicked item may become the cursor.
inline constexpr int32_t kGameItemMayBeCursor = 305;
inline constexpr int32_t kGameCurrentLanguage = 306;
inline constexpr int32_t kGameKeyActions = 318;
inline constexpr int32_t kGameRightClickAction = 337;
inline constexpr int32_t kGameStartAction = 368;
// Double click, release after holding (3 the action instead of the interaction, 4 the action and
// then the interaction) and holding (4 runs the action), each with its action.
inline constexpr int32_t kGameDoubleClickMode = 378;
inline constexpr int32_t kGameDoubleClickAction = 379;
inline constexpr int32_t kGameHoldReleaseMode = 380;
inline constexpr int32_t kGameHoldReleaseAction = 381;
inline constexpr int32_t kGameHoldingMode = 385;
inline constexpr int32_t kGameHoldingAction = 386;
inline constexpr int32_t kGameHoldThreshold = 377; // milliseconds
inline constexpr int32_t kGameCurrentCharacter = 468;
inline constexpr int32_t kGameCurrentScene = 469;
inline constexpr int32_t kGameScrollPosition = 470;
inline constexpr int32_t kGameScrollTarget = 471;
inline constexpr int32_t kGameScrollToTarget = 472;
inline constexpr int32_t kGameScrollDirectionX = 473;
inline constexpr int32_t kGameScrollDirectionY = 474;
inline constexpr int32_t kGameOpenDialog = 476;
inline constexpr int32_t kGameBlockingText = 477;
inline constexpr int32_t kGameInterfacesHidden = 479;
inline constexpr int32_t kGameCursorHidden = 480;
// The interaction a walking character runs when it arrives: command, item, item held, type.
// The action built for the last chosen dialog line (a child of the game record).
inline constexpr int32_t kGameDialogAction = 481;
inline constexpr int32_t kGamePendingCommand = 483;
inline constexpr int32_t kGamePendingItem = 484;
inline constexpr int32_t kGamePendingItemHeld = 485;
inline constexpr int32_t kGameSavedObjectUnderCursor = 486;
inline constexpr int32_t kGameMinNearest = 548;
inline constexpr int32_t kGameMagNearest = 549;
// The fade kind of a scene change (eFadeNo to eTunnelEffect).
inline constexpr int32_t kGameFadeKind = 547;
inline constexpr int32_t kGameScrollFollowsCharacter = 561;
// Left click: 4 runs the action of 563 and then the interaction.
inline constexpr int32_t kGameLeftClickMode = 562;
inline constexpr int32_t kGameLeftClickAction = 563;
// Texts may be skipped while input is restricted.
inline constexpr int32_t kGameTextsSkippable = 565;
inline constexpr int32_t kGameActionTextMode = 588;
inline constexpr int32_t kGameActionTextFont = 589;
inline constexpr int32_t kGameActionTextRect = 590;
// The alignment of comments the characters say.
inline constexpr int32_t kGameSpokenTextAlignment = 593;
// The dialog a menu interrupted, started again when play goes on.
inline constexpr int32_t kGameKeysDuringDialog = 578;
inline constexpr int32_t kGameInterruptedDialog = 579;
// Immediate actions turn the character towards the object.
inline constexpr int32_t kGameTurnToObject = 582;
inline constexpr int32_t kGameActiveCommand = 610;
inline constexpr int32_t kGameFollowedCharacter = 611;
inline constexpr int32_t kGamePendingType = 615;
inline constexpr int32_t kGameSContainerCount = 617;
inline constexpr int32_t kGameSContainerPath = 618;
inline constexpr int32_t kGameCContainerCount = 619;
inline constexpr int32_t kGameCContainerPath = 620;
inline constexpr int32_t kGameVideoFileCount = 621;
inline constexpr int32_t kGameVideoFilePath = 622;
inline constexpr int32_t kGameHideInterfacesOnMenus = 628;
inline constexpr int32_t kGameQuakeOn = 629;
inline constexpr int32_t kGameQuakeStrength = 630; // pixels
inline constexpr int32_t kGameQuakeInterval = 631; // milliseconds
// Clicks are ignored while the current character plays an action part's animation (1), or also
// a random one (2).
inline constexpr int32_t kGameClickLock = 643;
// The active record of the action that began the running cutscene.
inline constexpr int32_t kGameCutsceneAction = 633;
inline constexpr int32_t kGameScripts = 651;
inline constexpr int32_t kGameInterfaces = 662;
inline constexpr int32_t kGameSpriteCacheMegabytes = 669;
inline constexpr int32_t kGameIContainerCount = 670;
inline constexpr int32_t kGameIContainerPath = 671;
inline constexpr int32_t kGameOContainerCount = 682;
inline constexpr int32_t kGameOContainerPath = 683;
inline constexpr int32_t kGameCompanyName = 700;
inline constexpr int32_t kGameName = 701;
inline constexpr int32_t kGameUsedItem = 686;
inline constexpr int32_t kGameObjectUnderCursor = 687;
inline constexpr int32_t kGameVideoHeaderScrambled = 699;
inline constexpr int32_t kGameItemInUse = 730;
inline constexpr int32_t kGamePreloadWorkers = 731;
inline constexpr int32_t kGamePreloadWorkerBufferKB = 732;
inline constexpr int32_t kGamePictureBufferKB = 733;
inline constexpr int32_t kGameVideoSubtitleFont = 735;
inline constexpr int32_t kGameVideoSubtitlePosition = 736;
inline constexpr int32_t kGameVideoSubtitleLanguage = 737;
inline constexpr int32_t kGameVideoAudioLanguage = 738;
inline constexpr int32_t kGamePreallocatedPages = 743;
inline constexpr int32_t kGameNearestScaling = 745;

// Scenes.
inline constexpr int32_t kSceneMusic = 132;
inline constexpr int32_t kSceneIsMenu = 292;
inline constexpr int32_t kSceneMusicVolume = 315;
inline constexpr int32_t kSceneMusicBalance = 316;
inline constexpr int32_t kSceneActions = 335;
inline constexpr int32_t kSceneKeepsMusic = 365;

// Actions and action parts. Field 159 is a key action's key code and every other action's
// execution type.
inline constexpr int32_t kActionKeyCode = 159;
inline constexpr int32_t kActionExecutionType = 159;
inline constexpr int32_t kActionItem = 160;
inline constexpr int32_t kActionCommand = 161;
inline constexpr int32_t kActionParts = 162;
inline constexpr int32_t kPartCommand = 179;
inline constexpr int32_t kPartLinkA = 180;
inline constexpr int32_t kPartPath = 181;
inline constexpr int32_t kPartIntegerA = 242;
inline constexpr int32_t kPartLinkB = 290;
inline constexpr int32_t kPartIntegerB = 291;
inline constexpr int32_t kPartIntegerC = 591;

// The running state of an action (ActiveActions records).
inline constexpr int32_t kActiveWaiting = 488;
inline constexpr int32_t kActivePartIndex = 489;
inline constexpr int32_t kActiveSkipDepth = 490;
inline constexpr int32_t kActivePausing = 491;
inline constexpr int32_t kActivePauseTime = 492; // milliseconds, for savegames
inline constexpr int32_t kActiveDataAction = 625;

// Values and objects.
inline constexpr int32_t kValueInteger = 328;
inline constexpr int32_t kObjectActions = 172;
inline constexpr int32_t kObjectIsItem = 350;

// Characters and the objects that place them.
inline constexpr int32_t kCharacterPositionObject = 311;
// Game field 642: characters off the shown scene give their graphics back at once.
inline constexpr int32_t kGameReleaseCharacterGraphics = 642;
inline constexpr int32_t kCharacterScene = 503;
inline constexpr int32_t kCharacterAnimationKind = 508;
inline constexpr int32_t kCharacterWalkDestination = 513;
inline constexpr int32_t kCharacterDestinationObject = 515;
inline constexpr int32_t kCharacterCommand = 517;
inline constexpr int32_t kCharacterDirection = 599;
inline constexpr int32_t kObjectDirection = 222;
inline constexpr int32_t kObjectPosition = 339;

// Buttons and interfaces.
inline constexpr int32_t kButtonCursor = 229;
inline constexpr int32_t kButtonType = 297;
inline constexpr int32_t kButtonHitMode = 336;
inline constexpr int32_t kButtonKeepsItem = 567;
inline constexpr int32_t kButtonGroupMembers = 584;
inline constexpr int32_t kButtonKind = 612;
inline constexpr int32_t kButtonHitsCurrentCharacter = 613;
inline constexpr int32_t kInterfaceStandardCommand = 298;
inline constexpr int32_t kInterfaceLeaveAction = 388;
inline constexpr int32_t kInterfaceActiveCommand = 607;

// Scripts.
inline constexpr int32_t kScriptCode = 652;
inline constexpr int32_t kScriptType = 653;
inline constexpr int32_t kScriptTypeDefinition = 1;

// Action-part commands that make a key action skippable.
inline constexpr int32_t kCommandSkippable = 107;
inline constexpr int32_t kCommandFadeOverlays = 153;

// Characters, as the walking, following, items and interfaces read them.
inline constexpr int32_t kCharacterScalesWithWaySystem = 456;
inline constexpr int32_t kCharacterScaleFactor = 566;
inline constexpr int32_t kCharacterInterfaces = 585;
inline constexpr int32_t kCharacterItems = 663;
inline constexpr int32_t kCharacterMeetingPoint = 734;

// Interfaces: placement, scrolling and fading.
inline constexpr int32_t kInterfaceScrollStep = 138;
inline constexpr int32_t kInterfacePlacementPosition = 302;
inline constexpr int32_t kInterfacePlacementMode = 314;
inline constexpr int32_t kInterfaceReservedSize = 324;
inline constexpr int32_t kInterfaceFadeTarget = 604;
inline constexpr int32_t kInterfaceFadeTime = 605;
inline constexpr int32_t kInterfaceShown = 606;
inline constexpr int32_t kInterfaceScrollOffset = 609;

// Scenes, objects and their pictures.
inline constexpr int32_t kSceneEdgeScrolling = 232;
inline constexpr int32_t kSceneBackground = 236;
inline constexpr int32_t kSceneMenuCursor = 293;
inline constexpr int32_t kObjectAnimation = 171;
inline constexpr int32_t kPictureSprite = 237;

// Action areas, conditions, way points and savegames.
inline constexpr int32_t kAreaActions = 675;
inline constexpr int32_t kAreaActionCharacter = 678;
inline constexpr int32_t kConditionValue = 194;
inline constexpr int32_t kPointPosition = 146;
inline constexpr int32_t kGameSavegameCaption = 537;

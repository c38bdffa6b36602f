// The field ids of the game record (object 1 of table -1): its settings, its lists of the game's
// records and the running game's state that savegames keep. Every field id that code names has
// its one constant in the header of its table's family (data/Fields*.h); FieldIdConstantsTest
// holds them to the schema (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// The game record (object 1 of table -1).
inline constexpr int32_t kGameScenes = 117;
inline constexpr int32_t kGameCharacters = 118;
inline constexpr int32_t kGameFonts = 120;
inline constexpr int32_t kGameStartScene = 121;
inline constexpr int32_t kGameText = 125;       // rewritten by the version upgrade
inline constexpr int32_t kGameResolution = 126; // pixels
inline constexpr int32_t kGameCursors = 215;
inline constexpr int32_t kGameIntroVideo = 224;
inline constexpr int32_t kGameFadeDuration = 234; // milliseconds
// How a click without a matching action resets the command (eSetStdCommandAlways, Never,
// OnSuccess).
inline constexpr int32_t kGameCommandResetMode = 244;
inline constexpr int32_t kGameScrollSpeed = 246; // pixels per second
inline constexpr int32_t kGameIntroFlag = 247;
inline constexpr int32_t kGameLanguages = 259;
inline constexpr int32_t kGameStartCharacter = 303;
// Right click: 1 standard command, 2 next command, 3 the action of 337 instead of the
// interaction, 4 the action and then the interaction.
inline constexpr int32_t kGameRightClickMode = 304;
// A clicked item may become the cursor.
inline constexpr int32_t kGameItemMayBeCursor = 305;
inline constexpr int32_t kGameCurrentLanguage = 306;
inline constexpr int32_t kGameKeyActions = 318;
inline constexpr int32_t kGameRightClickAction = 337;
inline constexpr int32_t kGameItems = 349;
inline constexpr int32_t kGameLoading = 358; // the Loadings record of the loading screen
inline constexpr int32_t kGameStartAction = 368;
inline constexpr int32_t kGameRandomNumber = 370;  // text, set on creation
inline constexpr int32_t kGameHoldThreshold = 377; // milliseconds
// Double click, release after holding (3 the action instead of the interaction, 4 the action and
// then the interaction) and holding (4 runs the action), each with its action.
inline constexpr int32_t kGameDoubleClickMode = 378;
inline constexpr int32_t kGameDoubleClickAction = 379;
inline constexpr int32_t kGameHoldReleaseMode = 380;
inline constexpr int32_t kGameHoldReleaseAction = 381;
inline constexpr int32_t kGameHoldMode = 385;
inline constexpr int32_t kGameHoldAction = 386;
inline constexpr int32_t kGameParticleContainers = 448;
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
// The action built for the last chosen dialog line (a child of the game record).
inline constexpr int32_t kGameDialogAction = 481;
// The interaction a walking character runs when it arrives: command, item, item held, type
// (615).
inline constexpr int32_t kGamePendingCommand = 483;
inline constexpr int32_t kGamePendingItem = 484;
inline constexpr int32_t kGamePendingItemHeld = 485;
inline constexpr int32_t kGameSavedObjectUnderCursor = 486;
inline constexpr int32_t kGameSavegameDescription = 537;
// The fade kind of a scene change (eFadeNo to eTunnelEffect).
inline constexpr int32_t kGameSceneChangeEffect = 547;
inline constexpr int32_t kGameMinNearest = 548;
inline constexpr int32_t kGameMagNearest = 549;
inline constexpr int32_t kGameScrollFollowsCharacter = 561;
// Left click: 4 runs the action of 563 and then the interaction.
inline constexpr int32_t kGameLeftClickMode = 562;
inline constexpr int32_t kGameLeftClickAction = 563;
// Texts may be skipped while input is restricted.
inline constexpr int32_t kGameTextsSkippable = 565;
inline constexpr int32_t kGameKeysDuringDialog = 578;
// The dialog a menu interrupted, started again when play goes on.
inline constexpr int32_t kGameInterruptedDialog = 579;
// Immediate actions turn the character towards the object.
inline constexpr int32_t kGameTurnToObject = 582;
inline constexpr int32_t kGameTextOutputMode = 583;
inline constexpr int32_t kGameActionTextMode = 588;
inline constexpr int32_t kGameActionTextFont = 589;
inline constexpr int32_t kGameActionTextRect = 590;
inline constexpr int32_t kGamePositionTextAlignment = 592;
// The alignment of comments the characters say.
inline constexpr int32_t kGameSpokenTextAlignment = 593;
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
// The active record of the action that began the running cutscene.
inline constexpr int32_t kGameCutsceneAction = 633;
// Characters off the shown scene give their graphics back at once.
inline constexpr int32_t kGameReleaseCharacterGraphics = 642;
// Clicks are ignored while the current character plays an action part's animation (1), or also a
// random one (2).
inline constexpr int32_t kGameInteractionLock = 643;
inline constexpr int32_t kGameTextSpeed = 646; // percent
inline constexpr int32_t kGameScripts = 651;
inline constexpr int32_t kGameInterfaceClasses = 661;
inline constexpr int32_t kGameInterfaces = 662;
inline constexpr int32_t kGameFollowMarginX = 667;
inline constexpr int32_t kGameFollowMarginY = 668;
inline constexpr int32_t kGameSpriteCacheMegabytes = 669;
inline constexpr int32_t kGameIContainerCount = 670;
inline constexpr int32_t kGameIContainerPath = 671;
inline constexpr int32_t kGameOContainerCount = 682;
inline constexpr int32_t kGameOContainerPath = 683;
inline constexpr int32_t kGameObjectTextFont = 685;
inline constexpr int32_t kGameUsedItem = 686;
inline constexpr int32_t kGameObjectUnderCursor = 687;
inline constexpr int32_t kGameEdgeMarginX = 689;
inline constexpr int32_t kGameEdgeMarginY = 690;
inline constexpr int32_t kGameVideoHeaderScrambled = 699;
inline constexpr int32_t kGameCompanyName = 700;
inline constexpr int32_t kGameName = 701;
inline constexpr int32_t kGameObjectTextOutputMode = 702;
inline constexpr int32_t kGameItemInUse = 730;
inline constexpr int32_t kGamePreloadWorkers = 731;
inline constexpr int32_t kGamePreloadWorkerBufferKB = 732;
inline constexpr int32_t kGamePictureBufferKB = 733;
inline constexpr int32_t kGameVideoSubtitleFont = 735;
inline constexpr int32_t kGameVideoSubtitlePosition = 736;
inline constexpr int32_t kGameVideoSubtitleLanguage = 737;
inline constexpr int32_t kGameVideoAudioLanguage = 738;
inline constexpr int32_t kGameLegacyFirst = 739;  // legacy integer
inline constexpr int32_t kGameLegacySecond = 740; // legacy integer
inline constexpr int32_t kGamePreallocatedPages = 743;
inline constexpr int32_t kGameNearestScaling = 745;

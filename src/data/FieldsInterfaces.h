// The field ids of interfaces and their buttons (the commands), interface classes, cursors and
// the loading screen. Every field id that code names has its one constant in the header of its
// table's family (data/Fields*.h); FieldIdConstantsTest holds them to the schema
// (data/Schema*.cpp). Constants; any thread.
#pragma once

#include <cstdint>

// Interfaces (table 1).
inline constexpr int32_t kInterfaceScrollStep = 138;
inline constexpr int32_t kInterfaceButtons = 140;
inline constexpr int32_t kInterfaceBackground = 238;
inline constexpr int32_t kInterfaceStandardCommand = 298;
inline constexpr int32_t kInterfacePlacementPosition = 302;
inline constexpr int32_t kInterfacePlacementMode = 314;
inline constexpr int32_t kInterfaceActionTextRect = 319;
inline constexpr int32_t kInterfaceActionTextFont = 320;
inline constexpr int32_t kInterfaceReservedSize = 324;
inline constexpr int32_t kInterfacePolygons = 325; // positions of the item slots
inline constexpr int32_t kInterfaceLeaveAction = 388;
inline constexpr int32_t kInterfaceConditions = 452;
inline constexpr int32_t kInterfaceValues = 453;
inline constexpr int32_t kInterfaceActionTextInside = 587;
inline constexpr int32_t kInterfaceOpacity = 603;    // percent
inline constexpr int32_t kInterfaceFadeTarget = 604; // percent
inline constexpr int32_t kInterfaceFadeTime = 605;
inline constexpr int32_t kInterfaceShown = 606;
inline constexpr int32_t kInterfaceActiveCommand = 607;
inline constexpr int32_t kInterfaceLegacyList = 608;
inline constexpr int32_t kInterfaceScrollOffset = 609;
inline constexpr int32_t kInterfaceClass = 659;
inline constexpr int32_t kInterfaceCurrentPosition = 688;

// Buttons (table 2), the commands of the interfaces.
inline constexpr int32_t kButtonLegacyType = 153;
inline constexpr int32_t kButtonCursor = 229;
inline constexpr int32_t kButtonNameText = 295;
inline constexpr int32_t kButtonConnectorText = 296;
inline constexpr int32_t kButtonType = 297;
inline constexpr int32_t kButtonHitMode = 336;
inline constexpr int32_t kButtonHighlightedSprite = 342;
inline constexpr int32_t kButtonNormalSprite = 343;
inline constexpr int32_t kButtonLegacyFlag = 387;
inline constexpr int32_t kButtonPolygons = 454;
inline constexpr int32_t kButtonActions = 455;
inline constexpr int32_t kButtonCondition = 543;
inline constexpr int32_t kButtonNegateCondition = 544;
inline constexpr int32_t kButtonActiveAnimation = 545;
inline constexpr int32_t kButtonKeepsItem = 567;
inline constexpr int32_t kButtonGroupedCommands = 584;
inline constexpr int32_t kButtonKind = 612;
inline constexpr int32_t kButtonHitsCurrentCharacter = 613;

// InterfaceClasses (table 31).
inline constexpr int32_t kInterfaceClassName = 660;

// Cursors (table 15).
inline constexpr int32_t kCursorHotSpot = 239; // legacy
inline constexpr int32_t kCursorActiveAnimation = 647;
inline constexpr int32_t kCursorInactiveAnimation = 648;

// Loadings (table 21), the loading screen.
inline constexpr int32_t kLoadingBackground = 353;
inline constexpr int32_t kLoadingProgressPicture = 355;
inline constexpr int32_t kLoadingSliding = 356;
inline constexpr int32_t kLoadingSound = 357;

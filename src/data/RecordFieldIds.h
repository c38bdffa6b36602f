// Field ids that several files of the data model read by number: the project upgrade's passes and
// the typed record views. The ids are those of the record schemas. Constants; any thread.
#pragma once

#include <cstdint>

// Game record.
inline constexpr int32_t kGameFirstCharacter = 303;

// Characters, interfaces and their buttons.
inline constexpr int32_t kButtonType = 297;
inline constexpr int32_t kCharacterInterfaces = 585;
inline constexpr int32_t kCharacterVisibility = 595;
inline constexpr int32_t kInterfaceButtons = 140;
inline constexpr int32_t kInterfaceClass = 659;

// Objects.
inline constexpr int32_t kObjectIsItem = 350;

// Animations and their frame events.
inline constexpr int32_t kAnimationCursorOffset = 367;
inline constexpr int32_t kAnimationDirection = 285;
inline constexpr int32_t kAnimationFrameEvents = 576;
inline constexpr int32_t kAnimationFrames = 235;
inline constexpr int32_t kAnimationLoops = 187;
inline constexpr int32_t kAnimationMirrorSource = 284;
inline constexpr int32_t kFrameEventIndex = 571;

// Action parts.
inline constexpr int32_t kPartCommand = 179;

// Text entries.
inline constexpr int32_t kEntryText = 256;

// The demo game's project, made through the data model by BuildDemoProject; DemoFiles.h writes
// it in the two forms in which the player opens a game. The project passed in stays the
// caller's; nothing here keeps a pointer to it. The builder program and the tests call this on
// the main thread.
#pragma once

#include <cstdint>

class TOrvaneGame;

// The pass phrase of packed games, with which the player opens every ".orv" container.
inline constexpr const char* kDemoPassPhrase = "T7R4N1K";
inline constexpr const char* kDemoProjectFileName = "demo.gpf";
inline constexpr const char* kDemoContainerFileName = "demo.orv";
// The Texts record of the keeper's spoken greeting, in segments with speech.
inline constexpr const char* kKeeperGreeting = "Keeper greeting";
// The savegame slots of the menu scene "Logbook": four areas in a row across its page, each
// wide enough for the caption of a savegame of any scene in the caption font.
inline constexpr int32_t kLogbookSlotCount = 4;
inline constexpr int32_t kLogbookSlotLeft = 40;
inline constexpr int32_t kLogbookSlotTop = 120;
inline constexpr int32_t kLogbookSlotPitch = 240;
inline constexpr int32_t kLogbookSlotWidth = 224;
inline constexpr int32_t kLogbookSlotHeight = 168;

// Fills a project that holds only what a new TOrvaneGame holds (the game record with its
// defaults) with the demo game. The game record's random number (field 370) stays the one the
// defaults drew, so two builds differ there and nowhere else. Sprite values name their pictures
// by the plain paths of DemoPictures.h.
void BuildDemoProject(TOrvaneGame& project);

// The demo's character tour: an action that another action starts after the storm tour, in which
// the keeper changes coat, pace, pose, step sound, font and comments, walks and stops, Rover
// leads for a while after a fading scene change to the beach, fades, hides, follows the keeper
// and stops, the view scrolls within a narrowed range and back, the beach gets other paths for a
// walk, and in the lighthouse the lamp fades, a lantern glows over the stairs and a light map
// tints the keeper, until everything is put back and the keeper stands in the dim lighthouse
// again. Rover also gets a meeting point, where a character sent to him by a click stands. Made
// through the data model; its place in BuildDemoProject's order fixes its records' ids, and the
// records passed in stay the caller's. Any single thread.
#pragma once

#include <cstdint>

#include "data/ValueTypes.h"

class TOrvaneGame;
class TOrvaneObject;

// Rover's meeting point on the beach: where a character walking up to him stops, to his left.
inline constexpr TPoint kRoverMeetingPoint{700, 730};
// The value of the lighthouse that its end-of-scene action counts up each time the scene is left.
inline constexpr const char* kLighthouseDepartures = "Departures";
// The global that, when a definition script sets it to a folder, makes the tour write its
// screenshots there (tour-lighthouse.png, tour-range.png, tour-scrolled.png).
inline constexpr const char* kTourShotsGlobal = "tourShots";

// The records the tour builds on.
struct TDemoCharacterTourRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* german;
    const TOrvaneObject* keeper;
    const TOrvaneObject* rover;
    const TOrvaneObject* font;
    const TOrvaneObject* beach;
    const TOrvaneObject* lighthouse;
    const TOrvaneObject* boat;
    const TOrvaneObject* door;
    const TOrvaneObject* roverPlace;
    const TOrvaneObject* lamp;
    const TOrvaneObject* stairs;
};

// Adds the tour, an action of the lighthouse started by another action, and the records it
// needs. Its last part starts next (START_STOP_ACTION) when next is given, else it quits the game.
TOrvaneObject AddCharacterTour(TOrvaneGame& project, const TDemoCharacterTourRecords& records,
                               const TOrvaneObject* next);

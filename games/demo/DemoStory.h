// The demo's story, which a player can finish: the lighthouse's floor as a way system, an oil can
// lying on the beach that the keeper picks up, the oil used with the lamp, the lamp lit, and
// the ending on the beach under the lit window, after which the game quits. Made through the
// data model after every other record of the demo, so that those keep their ids. The records
// passed in stay the caller's. Any single thread.
#pragma once

#include <cstdint>

#include "data/ValueTypes.h"

class TOrvaneGame;
class TOrvaneObject;

// The oil can on the beach: its picture (the item's) with the top left corner here, and the
// point the keeper walks to when it is clicked.
inline constexpr TPoint kOilCanPlace{64, 690};
inline constexpr TPoint kOilCanStand{112, 730};
// The lighthouse's floor, where the keeper can stand: right of the stairs, below the wall.
inline constexpr int32_t kFloorLeft = 196;
inline constexpr int32_t kFloorTop = 652;
inline constexpr int32_t kFloorRight = 1000;
inline constexpr int32_t kFloorBottom = 740;
// The way points along the back of the floor, from the stairs to the right wall; a click off the
// floor ends at the nearest of them.
inline constexpr TPoint kFloorWayPoints[] = {
    {224, 668}, {416, 668}, {608, 668}, {800, 668}, {976, 668}};
// Where the keeper stands to reach the lamp.
inline constexpr TPoint kLampStand{512, 700};

// The records the story builds on.
struct TDemoStoryRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* german;
    const TOrvaneObject* keeper;
    // The command bar's "Look" and "Use" commands.
    const TOrvaneObject* look;
    const TOrvaneObject* use;
    const TOrvaneObject* beach;
    const TOrvaneObject* lighthouse;
    const TOrvaneObject* door;
    const TOrvaneObject* lamp;
    const TOrvaneObject* lampLit;
};

// Adds the story. The keeper no longer starts with the oil can: the start action's part that
// pockets it goes. "Use" becomes a command that takes an item along ("Use oil can with lamp");
// the lamp lights only once oiled and then sends the keeper out to the beach.
void AddDemoStory(TOrvaneGame& project, const TDemoStoryRecords& records);

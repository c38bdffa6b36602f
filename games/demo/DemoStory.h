// The demo's story, which a player can finish: the lighthouse's floor as a way system, an oil can
// lying on the beach that the keeper picks up, the oil used with the lamp, the lamp lit, and
// the ending on the beach under the lit window, which closes with "The End" until a click or a
// key, after which the game quits; and the stairs that the keeper walks up and down. Made through
// the data model; the places of its builders in BuildDemoProject's order fix their records' ids.
// The records passed in stay the caller's. Any single thread.
#pragma once

#include <cstdint>

#include "data/ValueTypes.h"
#include "demo/DemoRecords.h"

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

// The painted stairs left of the floor: nine steps of 48 rows from the top one down, each 16
// pixels wider than the one above, all starting at the stairs' left edge.
inline constexpr int32_t kStairsLeft = 32;
inline constexpr int32_t kStairsTop = 320;
inline constexpr int32_t kStepCount = 9;
inline constexpr int32_t kStepHeight = 48;
// The last column of the step's painting.
constexpr int32_t StepRight(int32_t step)
{
    return kStairsLeft + 16 + 16 * step - 1;
}
constexpr int32_t StepTop(int32_t step)
{
    return kStairsTop + kStepHeight * step;
}
// The way points up the stairs, one on each step a little below its edge, from the bottom step
// up: each sees the next, and the bottom one sees the floor's first way point.
constexpr TPoint StairsWayPoint(int32_t step)
{
    return TPoint{kStairsLeft + 8 + 8 * step, StepTop(step) + 12};
}

// The words that close the game, in the main font: they stay, with the cursor and the interfaces
// hidden, until a click or the key that skips texts. They stand centred on the lighthouse's tower
// below its red band, in the beach's pixels; the view follows the keeper, who stands at the door
// below, so the tower is in the middle of the game.
inline constexpr TDemoWording kTheEndWords{"The End", "Ende"};
inline constexpr TPoint kTheEndPosition{928, 288};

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
// The lighthouse's begin action plays its cutscene once per entrance: a condition that a begin
// action before it sets and the beach's begin action clears keeps a load inside the lighthouse,
// which shows the scene again and so runs its begin actions, from playing it again. Its place in
// BuildDemoProject's order fixes its records' ids.
void AddDemoEntranceOnce(TOrvaneGame& project, const TOrvaneObject& beach,
                         const TOrvaneObject& lighthouse, const TOrvaneObject& lampLit);
// Makes the stairs walkable: the floor's way system reaches up the painted steps, with a way
// point on each, linked both ways to the next and the bottom one to the floor's first; a click on
// the stairs with the standard command walks the keeper there instead of interacting with them.
// Its place in BuildDemoProject's order fixes its records' ids.
void AddDemoStairs(TOrvaneGame& project, const TOrvaneObject& lighthouse);
// Closes the ending with kTheEndWords: after the keeper's last line the cursor and the interfaces
// go, the words stand until a click or the key that skips texts, and only then the game quits.
// Made after the lines were given their time to read, since these words wait for the player.
void AddDemoTheEnd(TOrvaneGame& project, const TOrvaneObject& german, const TOrvaneObject& beach,
                   const TOrvaneObject& font);

// The demo's answers to every command on everything a player can point at: each object of the
// beach and the lighthouse, Rover and each item answers "Look at", "Use", "Talk to", "Walk to" and
// an item used with it, through the story's own action where it has one and else through a short
// line of the keeper's. The lighthouse and the pier painted on the beach become objects with their
// names, every command points at Rover as well (not at the keeper, who would take the clicks on
// what he stands in front of), and the stairs tell a player who walks to them that they lead out.
// Made through the data model; its place in BuildDemoProject's order fixes its records' ids, and
// the records passed in stay the caller's. Any single thread.
#pragma once

#include "data/ValueTypes.h"

class TOrvaneGame;
class TOrvaneObject;

// The lighthouse tower and the pier as the beach's picture paints them; the door and the lit
// window stand in front of the tower.
inline constexpr TRect kLighthouseTowerRect{864, 64, 128, 544};
inline constexpr TRect kPierRect{1152, 448, 384, 64};

// The records the answers are given to.
struct TDemoAnswerRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* german;
    const TOrvaneObject* keeper;
    const TOrvaneObject* commandBar;
    const TOrvaneObject* beach;
    const TOrvaneObject* lighthouse;
};

// Adds the lighthouse and the pier to the beach, lets every command of the command bar point at
// the characters other than the current one, and gives everything that has no answer to a
// command yet the keeper's line for it. Before the lines are given their time to read.
void AddDemoAnswers(TOrvaneGame& project, const TDemoAnswerRecords& records);

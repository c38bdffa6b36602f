// The values that pass between the placed objects and the interaction: what a hit test may find
// under the active command (HitFilter), what set an interaction off (InteractionTrigger) and what
// one dispatch found (InteractionResult). Plain values; the handles they hold are their own, the
// character pointer is not owned. Main thread only, like the records they view.
#pragma once

#include <cstdint>

#include "data/OrvaneObject.h"
#include "data/TTButton.h"
#include "data/TTObject.h"

class TGCharacter;

// What a hit test may find: with no active command, objects only.
struct HitFilter
{
    bool objects = true;
    bool characters = false;
    // A character that is never hit (the current one, for most commands); null for none.
    TOrvaneObject excludedCharacter;
};

// Kinds of interaction: 1 click with the active command, 2 right click, 3 double click, 4 hold
// released, 5 the mouse enters the object, 6 it leaves.
inline constexpr int32_t kInteractionClick = 1;
inline constexpr int32_t kInteractionRightClick = 2;
inline constexpr int32_t kInteractionDoubleClick = 3;
inline constexpr int32_t kInteractionHold = 4;
inline constexpr int32_t kInteractionEnter = 5;
inline constexpr int32_t kInteractionLeave = 6;

struct InteractionTrigger
{
    InteractionTrigger(int32_t interactionType, const TOrvaneObject& commandButton,
                       const TOrvaneObject& item, bool held, TGCharacter* acting)
        : otherParty(item), itemHeld(held), type(interactionType), command(commandButton),
          character(acting)
    {}

    // The used item or, when the item's own actions run, the clicked object; null without item.
    TTObject otherParty;
    // The used item is held as the cursor.
    bool itemHeld = false;
    int32_t type = 0;
    // The command button; null for entering and leaving.
    TTButton command;
    TGCharacter* character = nullptr;
};

// What one dispatch of an interaction found, read by the default reaction.
struct InteractionResult
{
    // The execution type of the last matching action.
    int32_t matchedExecutionType = 0;
    bool actionStarted = false;
    // A matching action waits for the character to walk to the object first.
    bool actionPending = false;
    // The object needs no walking, or the character already stands at it.
    bool atObject = false;
    bool commentOnFailure = false;
    // The click was made with an item held as the cursor.
    bool itemDropped = false;
    // The active command differs after the actions.
    bool commandChanged = false;
    bool anyItemMatched = false;
    bool enterOrLeave = false;
};

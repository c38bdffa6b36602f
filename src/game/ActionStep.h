// The state of one step of an action's parts, not stored: what the interpreter and the command
// catalogues of TGAction share while the step runs (ActionInterpreter.cpp and the command files).
// Lives on the stack of one ExecuteParts call. Main thread only.
#pragma once

#include <cstdint>

#include "game/Action.h"

class TActionPartList;

// The 32 bits a value keeps of a result (two's complement).
inline int32_t Wrap32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

struct TGAction::TStep
{
    // The sorted parts the step runs.
    TActionPartList* parts = nullptr;
    bool skip = false;
    CutsceneSkipState* skipState = nullptr;
    int64_t count = 0;
    // The part being run; the part list's end when the step leaves the list.
    int64_t position = 0;
    // The current index and skip depth of the active record, kept here while the step runs the
    // interpreter's own parts and stored before anything else may look at the record.
    int64_t index = 0;
    int32_t depth = 0;
    bool changed = false;
    // The step ends after this part, which stays the current one.
    bool stop = false;
    // The part moved the position itself.
    bool keepIndex = false;
    // An END_DIALOG part ran in this step; later START_DIALOG parts of the step do nothing.
    bool dialogEnded = false;
    // A video paused the sounds; they play on at the end of the step.
    bool resumeSounds = false;
    // The game quits: the step is left at once.
    bool quit = false;
    // A savegame is loaded once the step is over and the action no longer executes: the
    // selected savegame (-1) or that bookmark. Loading replaces the running actions, so nothing
    // of the step may run after it.
    bool load = false;
    int32_t loadSlot = -1;
};

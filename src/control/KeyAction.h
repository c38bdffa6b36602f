// One key binding of the game: an action of the game's key-action list with the key code that
// starts it (the action's field 159) and whether it may also skip the text being shown. The
// game control builds them once when the game starts and owns them; main thread only.
#pragma once

#include <cstdint>

#include "data/TTAction.h"

// The key code of Escape, which skips a cutscene and closes the console.
inline constexpr int32_t kKeyEscape = 27;

struct TKeyAction
{
    int32_t keyCode = 0;
    // The action has a part that skips the current text (command 107), or one of command 153
    // with its first integer 1.
    bool skip = false;
    TTAction action{TOrvaneObject()};
};

// The mouse codes the main loop produces and dispatches to the game control, identical to the
// constants scripts receive with their mouse events, and the release kinds the game control's
// mouse operations take. Constants; any thread.
#pragma once

#include <cstdint>

enum TMouseCode : int32_t
{
    eEvtMouseMove = 1,
    eEvtMouseLeftButtonDoubleClick = 2,
    eEvtMouseLeftButtonDown = 3,
    eEvtMouseLeftButtonUp = 4,
    eEvtMouseLeftButtonHold = 5,    // left release after holding at least the hold threshold
    eEvtMouseLeftButtonHolding = 6, // once per press, when the held button reaches the threshold
    eEvtMouseRightButtonDoubleClick = 7, // never produced; defined for scripts
    eEvtMouseRightButtonDown = 8,
    eEvtMouseRightButtonUp = 9,
    eEvtMouseMiddleButtonDown = 10,
    eEvtMouseMiddleButtonUp = 11,
    eEvtMouseWheelUp = 12,  // the wheel's vertical amount is negative
    eEvtMouseWheelDown = 13 // the wheel's vertical amount is positive
};

// The second argument of the game control's mouse-down (left, right) and mouse-up operations.
enum TReleaseKind : int32_t
{
    eReleaseLeft = 0,
    eReleaseRight = 1,
    eReleaseDoubleClick = 3,
    eReleaseHold = 4
};

// The scrolling of the shown scene as plain values: one step of the movement to a scroll target
// or of the view following a character, the border test that starts a follow, the step length
// from the time since the last step, and the balance of a character's walk sound across the
// view. The game control feeds them from the scene, the game record and the followed character
// and writes their results back. Stateless; any thread.
#pragma once

#include <cstdint>

#include "data/ValueTypes.h"
#include "graphics/PaintControl.h"

// Horizontal follow states (game field 473) and vertical ones (474).
enum TScrollFollowState : int32_t
{
    eScrollFollowNone = 0,
    eScrollFollowLeft = 1,
    eScrollFollowRight = 2,
    eScrollFollowUp = 3,
    eScrollFollowDown = 4
};

struct TScrollInput
{
    // The exact scroll position, the scene's content size and the view's size.
    TExactPoint scroll;
    TSize content;
    TSize view;
    // Moving to the target (game fields 471, 472), else following (561) the character.
    TPoint target;
    bool toTarget = false;
    bool follow = false;
    // The followed character: its position, its screen rectangle (replaced by (position, 0, 0)
    // when empty), its direction in degrees and whether it walks.
    TPoint position;
    TRect rect;
    int32_t direction = 0;
    bool walking = false;
    // Pixels of this step, and the follow margins (game fields 667, 668).
    double step = 0.0;
    int32_t marginX = 0;
    int32_t marginY = 0;
    // The follow states (game fields 473, 474).
    int32_t horizontal = eScrollFollowNone;
    int32_t vertical = eScrollFollowNone;
};

struct TScrollStep
{
    // The new scroll coordinates, where they change.
    bool moveX = false;
    double x = 0.0;
    bool moveY = false;
    double y = 0.0;
    // The new follow states.
    int32_t horizontal = eScrollFollowNone;
    int32_t vertical = eScrollFollowNone;
    // The target was reached (or cannot be): game field 472 is cleared and the scene's edge
    // scrolling restored.
    bool targetReached = false;
    // A movement goes on after this step.
    bool moving = false;
};

// One step of the target movement or of the follow state machine.
TScrollStep StepScrolling(const TScrollInput& input);
// The follow states after the border tests alone (no direction or walking conditions): the
// right side beyond the view starts a rightward follow, else the left side a leftward one; the
// top an upward follow, else the bottom a downward one. States without a border crossed stay.
void CheckScrollBorderStates(const TScrollInput& input, int32_t& horizontal, int32_t& vertical);
// Pixels to move: 1 after more than 500 ms, so that the view never jumps after a pause, else
// the elapsed milliseconds times the speed in pixels per millisecond.
double ScrollStepLength(int32_t elapsedMs, float pixelsPerMs);
// The balance of a sound at scene x: -100 at the view's left edge, 0 in the middle, 100 at the
// right edge (x clamped to the view); 0 for a view without width.
int32_t WalkSoundBalance(int32_t x, int32_t scrollX, int32_t viewWidth);

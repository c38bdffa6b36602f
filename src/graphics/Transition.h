// The kinds of scene transition that TGraphicsInterface::PlayTransition plays, and the codes of
// the signals it sends while it plays: to the game control (update one frame, paint one frame's
// content, paint the overlays) and to the sound object (advance the sound fade). Constants only.
#pragma once

#include <cstdint>

enum TTransitionKind : int32_t
{
    kTransitionFadeIn = 1,
    kTransitionFadeOut = 2,
    kTransitionCrossfade = 4,
    // The old picture leaves to the left, the new one comes in from the right.
    kTransitionPushLeft = 5,
    kTransitionPushRight = 6,
    kTransitionIrisClose = 8,
    kTransitionIrisOpen = 9
};

// Advances the sound object's running fade; the first integer is 1 for the last step.
constexpr int32_t kTransitionSignalSoundFade = 4112;
// Runs the game control's update of one frame.
constexpr int32_t kTransitionSignalUpdate = 4113;
// Paints the game's overlays (the shown interfaces) into the frame begun.
constexpr int32_t kTransitionSignalPaintOverlays = 8193;
// Paints one frame's content into the frame begun, without beginning or ending a frame.
constexpr int32_t kTransitionSignalPaintFrame = 8194;

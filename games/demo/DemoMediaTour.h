// The demo's media tour, an action that another action starts: in the dim lighthouse it moves
// the keeper's waiting greeting on to its end; shows, fades, highlights, replaces and hides a
// banner interface; hands the keeper's items to Rover and takes them away; speaks German for a
// moment with a background text and an object text; opens and closes the gull's talk; plays a
// preloaded gull animation whose frame starts an action; throws a die; loops, fades and stops a
// sound and fades a music in and out; and last points the talk cursor at a chart on the wall and
// clicks it again as the saved object. Each stage logs a "Tour: ..." line behind a check of what
// it did. Made through the data model; its place in BuildDemoProject's order fixes its records'
// ids, and the records passed in stay the caller's. Any single thread.
#pragma once

#include "data/ValueTypes.h"

class TOrvaneGame;
class TOrvaneObject;

// The screenshots the tour leaves in the player's directory (its Lua "localAppDir").
inline constexpr const char* kMediaTourBannerShot = "media-tour-banner.png";
inline constexpr const char* kMediaTourGermanShot = "media-tour-german.png";
inline constexpr const char* kMediaTourQuietShot = "media-tour-quiet.png";
// The chart on the lighthouse's wall that the tour points at, and the tour's animation there.
inline constexpr const char* kMediaTourMarker = "Tour chart";
inline constexpr const char* kMediaTourAnimation = "Tour gull";
// The point inside the chart that the tour moves the pointer to.
inline constexpr TPoint kMediaTourChartPointer{520, 340};

// The records the tour builds on.
struct TDemoMediaTourRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* german;
    const TOrvaneObject* font;
    const TOrvaneObject* keeper;
    const TOrvaneObject* rover;
    const TOrvaneObject* lighthouse;
    // The gull's talk, the keeper's dialog.
    const TOrvaneObject* dialog;
    // The command bar's "Look" (the standard command) and "Talk" commands.
    const TOrvaneObject* look;
    const TOrvaneObject* talk;
};

// Adds the tour and returns its action, which expects the keeper in the dim lighthouse with the
// cursor and the interfaces hidden, as the storm tour leaves him, and leaves him so, in English,
// without a text or a sound. Its last part starts the next action when there is one, else it
// ends the game.
TOrvaneObject AddMediaTour(TOrvaneGame& project, const TDemoMediaTourRecords& records,
                           const TOrvaneObject* next);

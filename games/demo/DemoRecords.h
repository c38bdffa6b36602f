// Making the demo game's records, for all of its builder files: a new record under its parent
// with its name, an action's parts, and the wording of a Texts record in the demo's two languages.
// Called by the builders on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <wx/string.h>

#include "data/Sprite.h"
#include "data/ValueTypes.h"

class TOrvaneGame;
class TOrvaneObject;

// Operators of SET_VALUE (integer A) and IF_VALUE (integer A).
inline constexpr int32_t kSetValueAdd = 1;
inline constexpr int32_t kSetValueSubtract = 2;
inline constexpr int32_t kIfValueAtLeast = 4;
inline constexpr int32_t kIfValueAbove = 5;

// A text in the demo's two languages, as UTF-8.
struct TDemoWording
{
    const char* english;
    const char* german;
};

// A new record of the table with its defaults, held by the parent's field, with the name (UTF-8).
TOrvaneObject AddDemoRecord(TOrvaneGame& project, int32_t tableId, const TOrvaneObject& parent,
                            int32_t parentField, const char* name);
// A new part of the action with the command, named; its other fields keep their defaults.
TOrvaneObject AddDemoPart(TOrvaneGame& project, const TOrvaneObject& action, int32_t command,
                          const char* name);
// A new part of the action that runs the Lua code (UTF-8).
TOrvaneObject AddDemoLuaPart(TOrvaneGame& project, const TOrvaneObject& action, const char* name,
                             const std::string& code);
// A picture file of the game (a path with "/") with its top left corner at the place, drawn with
// the transparency and colour key.
TSprite DemoSprite(const wxString& path, const TPoint& place, int32_t transparency,
                   int32_t colorKey = 0);
// The four corners of the rectangle, its last column and row included.
TPointList DemoOutline(const TRect& rect);
// Writes the wording into the entries of a Texts record, each in the entry's language: the
// German entry (the entry of that language record) gets the German words, every other entry the
// English ones.
void SetDemoWording(const TOrvaneObject& text, const TDemoWording& wording,
                    const TOrvaneObject& german);

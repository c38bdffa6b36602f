// The demo's playthrough as the real player's scripted run plays it, from the intro to the
// ending, with clicks and keys only: the keeper takes the oil can, talks to the gull and into its
// talk about the sea and out again, goes into the lighthouse and skips its cutscene with Escape,
// saves four times through the logbook, loads the first savegame and deletes the second, oils and
// lights the lamp, and after the keeper's last line "The End" stays until a click ends the game.
// Its frames, the places it clicks and its items are shared by the tests that play it. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/ValueTypes.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoProbes.h"

namespace demo_playthrough {

// The frames of the playthrough. A frame of the player takes 5 ms or more, and the keeper walks
// at no less than 70 percent of 300 pixels a second, a pixel a frame or more: each walk below has
// a frame for every pixel of its way and more, and a slower machine only gives it more time.
// Texts, choices and the logbook's buttons answer within a frame or two.
// The two opening lines (the second of three segments) are moved on with the space key.
constexpr int32_t kOpeningLines[] = {1, 2, 3, 4};
// Use the oil can: a walk of about 120 pixels, then its line is read.
constexpr int32_t kTakeCan = 10;
constexpr int32_t kCanLineRead = 150;
constexpr int32_t kCanTaken = 156;
// Talk to the gull: a walk of about 650 pixels round the boat to below it.
constexpr int32_t kTalkToGull = 158;
constexpr int32_t kStormChosen = 800;
// Each choice's line and answer are moved on with the space key, pressed a few times more than
// there are segments, ten frames apart; without a text it does nothing.
constexpr int32_t kSpaceStep = 10;
constexpr int32_t kSpacesPerChoice = 5;
constexpr int32_t kChoiceTime = (kSpacesPerChoice + 1) * kSpaceStep;
// A choice shows two lines, the keeper's and the gull's answer (none for goodbye), each in the
// frame of its key.
constexpr int32_t kLinesPerChoice = 2;
constexpr int32_t kSeaTalkShown = kStormChosen + kChoiceTime;
constexpr int32_t kUpperTalkShown = kSeaTalkShown + kChoiceTime;
constexpr int32_t kTalkOver = kUpperTalkShown + kChoiceTime + 2 * kSpaceStep;
// Use the door: a walk of about 250 pixels, the crossfade into the lighthouse, and its cutscene
// of three seconds, which Escape skips once it has begun. Escape is pressed every few frames from
// the walk on, so that even a slow machine's few frames of the pause see it: on the beach and
// while the scenes change it does nothing.
constexpr int32_t kUseDoor = kTalkOver + 2;
constexpr int32_t kFirstEscape = kUseDoor + 4;
constexpr int32_t kEscapeStep = 4;
constexpr int32_t kLastEscape = kFirstEscape + 600;
constexpr int32_t kInside = kLastEscape + 8;
// The logbook from its button: the first savegame, back to the game.
constexpr int32_t kFirstSave = kInside + 2;
// A walk of about 200 pixels along the floor, then F5 and three savegames more, the empty page
// after them and back, and the first savegame loaded, which shows its scene again.
constexpr int32_t kWalkOnTheFloor = kFirstSave + 16;
constexpr int32_t kWalked = kWalkOnTheFloor + 300;
constexpr int32_t kSecondSave = kWalked + 2;
constexpr int32_t kLoaded = kSecondSave + 108;
// F5 again: the second savegame deleted after the answer Yes, and Escape back to the game.
constexpr int32_t kDelete = kLoaded + 2;
// Use the oil can with the lamp: a walk of about 300 pixels, then its line is read.
constexpr int32_t kOilTheLamp = kDelete + 18;
constexpr int32_t kOilLineRead = kOilTheLamp + 400;
// Use the lamp: it lights, the keeper says so and goes out to the beach, where his last line
// comes a second later and "The End" six seconds after it, within 1600 frames at 5 ms a frame.
// "The End" stays until the click, which ends the game; a game that does not end is still
// running at the late frame.
constexpr int32_t kLightTheLamp = kOilLineRead + 10;
constexpr int32_t kClickTheEnd = kLightTheLamp + 2400;
constexpr int32_t kLate = kClickTheEnd + 600;
// The ending is shot every so many frames until the click. The last line shows for a few seconds,
// which a slow machine (more than 100 ms a frame on two busy cores) passes in some 30 frames, and
// it comes within the first few hundred frames there: the shots are close together at first.
constexpr int32_t kEndingShotStep = 100;
constexpr int32_t kEndingCloseShotStep = 20;
constexpr int32_t kEndingCloseShotFrames = 600;

// The keeper's dialog area as the demo's interfaces set it; its lines start at its top, one
// glyph and 6 pixels apart.
constexpr TRect kDialogArea = ::kDialogArea;
constexpr int32_t kDialogLinePitch = kDemoGlyphHeight + 6;

// The middle of the dialog's line of the index.
TPoint DialogLine(int32_t index);
// The savegame area K of the logbook.
TRect SlotArea(int32_t k);
// The point of the probe of the name; a failure of the test when there is none.
TPoint ProbePoint(const std::vector<TDemoProbe>& probes, const std::string& what);

// The scripted run's items, written in the order of their frames or not.
class TScript
{
public:
    void Add(const std::string& item, int32_t frame)
    {
        m_items += item + "@" + std::to_string(frame) + ";";
    }
    void Click(const TPoint& point, int32_t frame);
    void Tap(const char* key, int32_t frame) { Add(std::string("tap=") + key, frame); }
    // Nothing for an empty path: a run that takes no shots writes none.
    void Shot(const std::string& path, int32_t frame);
    void Raw(const std::string& item) { m_items += item + ";"; }
    const std::string& Items() const { return m_items; }
    // The frames with a click: a load in such a frame changes the scene, which drops the click.
    const std::set<int32_t>& ClickFrames() const { return m_clickFrames; }

private:
    std::string m_items;
    std::set<int32_t> m_clickFrames;
};

// The path of the playthrough's shot of the name; empty for a shot not taken.
using TShotPath = std::function<std::string(const std::string& name)>;

// Adds the playthrough's items to the script, up to the quit at the late frame (kLate), which a
// game that ends after the click on "The End" never reaches. The intro is skipped with Escape.
// The shots are taken where the function gives them a path: "intro" (of the video), "can",
// "gull", "sea", "upper", "bye", "inside", "logbook", "saved-first", "walked", "saved-second",
// "later", "loaded", "deleted", "the-end" (the frame before the click), "late", "line-F" in each
// frame F whose line is moved on with a key and "ending-F" every kEndingShotStep frames of the
// ending before the click, whose paths are added to lineShots.
void AddPlaythrough(TScript& script, const TShotPath& shot, std::vector<std::string>& lineShots);

} // namespace demo_playthrough

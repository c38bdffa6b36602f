// The demo's readable texts: the command bar's buttons labelled in the player's language, the
// keeper's dialog lines on a dark panel, the gull's answers over the gull in a colour of its own,
// a spoken line for looking at and using each of the keeper's items, and German names for them.
// The labels are pictures painted with the demo font, in an interface over the command bar; a
// condition shows the German or the English ones, set by the start action and kept in step with
// the current language by the demo's main-loop script. A key switches the language. The same build
// gives the same bytes every time. The records passed in stay the caller's. Any single thread.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoPictures.h"
#include "demo/DemoRecords.h"

class TOrvaneGame;
class TOrvaneObject;

// The words of the command buttons 0 (Look), 1 (Use), 2 (Talk) and 3 (Walk): their labels,
// painted in the label ink with a shadow one dot down and right, centred on the button, and their
// names in the status line. Each is the shortest clear word that fits its button, so that a player
// reads the same word on the button and in the status line.
inline constexpr TDemoWording kCommandLabels[] = {
    {"Look at", "Schau an"}, {"Use", "Benutze"}, {"Talk to", "Rede mit"}, {"Walk to", "Gehe zu"}};
// F6 switches the game between English and German while it runs (an SDL key code).
inline constexpr int32_t kLanguageKey = 0x4000003F;
inline constexpr TDemoColor kLabelInk{255, 240, 120};
inline constexpr TDemoColor kLabelShadow{20, 20, 40};
// The interface of the labels, fixed over the command bar, and the condition that the start
// action sets while the game is in German.
inline constexpr const char* kCommandLabelsInterface = "Command labels";
inline constexpr const char* kGermanLabelsCondition = "German labels";

// The panel behind the keeper's dialog lines: a dark, nearly opaque band over the whole
// dialog area.
inline constexpr TRect kDialogPanelRect{32, 560, 900, 176};
inline constexpr TDemoColor kDialogPanelColor{16, 24, 48, 224};

// The gull's font, in its own ink, and where its answers stand: centred above its flight.
inline constexpr TDemoColor kGullFontInk{120, 220, 255};
inline constexpr TPoint kGullAnswerPosition{704, 268};

// The names of the keeper's items, in lower case in English as the scenes' things are, and what he
// says when he looks at or uses each of them, in the items' order.
inline constexpr TDemoWording kItemWordings[] = {{"rope", "Seil"},
                                                 {"oil can", "Ölkanne"},
                                                 {"key", "Schlüssel"},
                                                 {"map", "Karte"},
                                                 {"lantern", "Laterne"}};
inline constexpr TDemoWording kItemLookLines[] = {
    {"A coil of strong rope.", "Ein Bund festes Seil."},
    {"Lamp oil, half full.", "Lampenöl, halb voll."},
    {"The key to the lighthouse.", "Der Schlüssel zum Leuchtturm."},
    {"A chart of the coast.", "Eine Karte der Küste."},
    {"A small storm lantern.", "Eine kleine Sturmlaterne."}};
// "Use" on an item chooses it for "Use ... with ...", and its line here answers the item used with
// itself. The oil can has no such use of its own, and its line here is never said.
inline constexpr const char* kItemUsedWithOthers = "Oil can";
inline constexpr TDemoWording kItemUseLines[] = {
    {"I need something to tie it to.", "Ich muss es irgendwo festbinden."},
    {"Oil belongs in the lamp.", "Das Öl gehört in die Lampe."},
    {"There is no lock here.", "Hier gibt es kein Schloss."},
    {"The reef lies north of the bay.", "Das Riff liegt nördlich der Bucht."},
    {"It gives little light.", "Sie gibt wenig Licht."}};

// The label pictures, the dialog panel and the gull's font picture.
std::vector<TDemoPictureFile> MakeTextPictures();

// The records that the texts decorate or extend.
struct TDemoTextRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* german;
    const TOrvaneObject* commandBar;
    const TOrvaneObject* commands[3];
    const TOrvaneObject* keeper;
    const TOrvaneObject* font;
    // The scene that holds the labels' condition.
    const TOrvaneObject* beach;
    // The gull's talk and its nested talks.
    const TOrvaneObject* dialog;
};
// Adds the labels with their condition and the start action's parts that set it, the dialog
// panel, the gull's font and answers, and the items' names and lines. New records only after
// every record the demo made before.
void AddDemoTexts(TOrvaneGame& project, const TDemoTextRecords& records);
// The least time, in milliseconds at the demo's text speed, that every spoken line stays on the
// screen: long enough to read even a word or two.
inline constexpr int32_t kDemoLineMinimumMs = 1500;
// Gives every spoken line (a text that an action part displays, and the lines and answers of the
// dialogs) at least kDemoLineMinimumMs through timed pauses of its own, also a line that would
// wait for a click or end with its short speech, so that each line goes on by itself once read.
// Object texts, which stay until removed, and background lines that end waiting for a click,
// which stay until another line takes their place (the Quit question), are left as they are.
// Changes texts only, no record, after every text of the demo has been made.
void GiveDemoLinesTimeToRead(TOrvaneGame& project);
// Adds the labels of the "Walk to" command over it, the word that joins the item and the object
// of "Use" ("with", "mit"), and the key that switches the language between English and German.
// New records only after every record the demo made before.
void AddDemoCommandTexts(TOrvaneGame& project, const TDemoTextRecords& records);

// The demo's user interface: the cursor's active and inactive looks and a second cursor for
// talking, the command bar docked at the bottom with its pictures and its action text, the
// keeper's inventory "Pockets" with three item slots, scroll buttons that name themselves while
// pointed at and five items, the keeper's dialog settings, and the loading screen with its growing
// bar and sound. Flat pictures of distinct colours, so that tests find them by their pixels. The
// same build gives the same bytes every time. The records passed in stay the caller's. Any single
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoPictures.h"
#include "demo/DemoRecords.h"

class TOrvaneGame;
class TOrvaneObject;

// The cursor pictures: squares drawn with their corner at the pointer.
inline constexpr int32_t kCursorSize = 16;
inline constexpr TDemoColor kPointerActive{255, 220, 0};
inline constexpr TDemoColor kPointerInactive{120, 120, 120};
inline constexpr TDemoColor kTalkActive{0, 200, 255};
inline constexpr TDemoColor kTalkInactive{0, 90, 120};

// The command bar: 26 pixels at the bottom of the game, its buttons 112 x 20 from x = 16 on, 120
// apart, 3 below its top, each as wide as its longest label; the action text is drawn inside it
// in the rectangle right of them, wide enough for the longest sentence of either language with a
// margin to the window's edge, and as high as the font, so that the tails of its letters and
// their outline keep two rows of the bar below them.
inline constexpr int32_t kCommandBarHeight = 26;
inline constexpr int32_t kCommandBarTop = 768 - kCommandBarHeight;
inline constexpr TDemoColor kCommandBarColor{60, 40, 20};
inline constexpr TDemoColor kButtonNormalColor{90, 90, 160};
inline constexpr TDemoColor kButtonHighlightedColor{200, 200, 255};
inline constexpr int32_t kButtonWidth = 112;
inline constexpr int32_t kButtonHeight = 20;
inline constexpr int32_t kButtonTop = 3;
// The left edge of the command button 0 (Look), 1 (Use), 2 (Talk) or 3 (Walk), in the bar.
constexpr int32_t CommandButtonLeft(int32_t index)
{
    return 16 + index * 120;
}
// The "Walk to" command stands right of the other three, with pictures of its own.
inline constexpr int32_t kWalkButtonWidth = 112;
inline constexpr TRect kWalkButtonRect{CommandButtonLeft(3), kButtonTop, kWalkButtonWidth,
                                       kButtonHeight};
inline constexpr TRect kBarActionTextRect{496, 0, 512, 24};

// The inventory, fixed at its position: scroll-up, three item slots, scroll-down and the lamp's
// button (shown while the lamp is lit), each 4 pixels from its top. A scroll moves by a page of
// three items. It sits in the game's top left corner, clear of the scenes' objects, of the
// floor and the sand that clicks walk to, and of the dialog's lines over the command bar.
inline constexpr TPoint kPocketsPosition{8, 8};
inline constexpr int32_t kPocketsWidth = 256;
inline constexpr int32_t kPocketsHeight = 56;
inline constexpr TDemoColor kPocketsColor{70, 50, 30};
inline constexpr TRect kScrollUpRect{4, 4, 24, 48};
inline constexpr TRect kSlotRects[] = {{32, 4, 52, 48}, {92, 4, 52, 48}, {152, 4, 52, 48}};
inline constexpr TRect kScrollDownRect{208, 4, 20, 48};
inline constexpr TRect kLampButtonRect{232, 4, 20, 48};
// While the pointer is over a scroll button, its name stands under the pockets in the font of
// object texts (the main font), over the sky: the scroll-up button's name starts where that button
// does, the scroll-down button's ends where that one does. A button draws its name in the pockets'
// coordinates and within the pockets' picture, so the picture reaches kPocketsNameBand pixels
// below the pockets, transparent there, and the pockets take the pointer only over their own
// rectangle.
inline constexpr TDemoWording kScrollButtonNames[] = {{"Previous items", "Vorige Sachen"},
                                                      {"Next items", "Nächste Sachen"}};
inline constexpr int32_t kScrollButtonNameTop = kPocketsHeight + 2;
inline constexpr int32_t kPocketsNameBand = 28;
inline constexpr TDemoColor kScrollUpColor{160, 160, 200};
inline constexpr TDemoColor kScrollDownColor{200, 160, 160};
// The arrow on each scroll button, pointing up on the scroll-up button and down on the other: a
// triangle of kArrowHeight rows whose widest row is kArrowWidth, centred on the button.
inline constexpr TDemoColor kScrollArrowColor{40, 30, 20};
inline constexpr int32_t kArrowWidth = 16;
inline constexpr int32_t kArrowHeight = 8;
// Whether the scroll button's arrow covers the pixel (x, y) of its picture.
bool IsScrollArrowAt(const TRect& button, bool up, int32_t x, int32_t y);
inline constexpr TDemoColor kSlotColor{100, 80, 60};
// The lamp's button shows a small lamp on the pockets' colour, so that it reads as the lamp that
// burns: a brass base, dark glass above it and the flame in the glass.
inline constexpr TDemoColor kLampButtonColor{250, 250, 100};
inline constexpr TDemoColor kLampButtonBase{180, 140, 50};
inline constexpr TDemoColor kLampButtonGlass{50, 50, 44};
inline constexpr TRect kLampButtonBaseRect{2, 38, 16, 8};
inline constexpr TRect kLampButtonGlassRect{4, 12, 12, 26};
inline constexpr TRect kLampButtonFlameRect{8, 18, 4, 14};
// The frame round the slot of the item chosen for "Use": kChosenMarkWidth pixels wide, in the
// gap that the pockets leave round each slot.
inline constexpr TDemoColor kChosenMarkColor{255, 150, 0};
inline constexpr int32_t kChosenMarkWidth = 4;
// The keeper's five items, 32 x 32 each.
inline constexpr int32_t kItemCount = 5;
inline constexpr int32_t kItemSize = 32;
inline constexpr TDemoColor kItemColors[kItemCount] = {
    {220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {200, 40, 200}, {40, 200, 200}};
inline constexpr const char* kItemNames[kItemCount] = {"Rope", "Oil can", "Key", "Map", "Lantern"};

// The ink of the keeper's dialog line under the pointer; the other lines are in the main font's.
inline constexpr TDemoColor kHoverFontInk{255, 170, 40};

// The keeper's dialog area, where the chooser lays out his lines, one under the other from its
// top: on the dark panel behind them (DemoTexts.h), kDialogLineMargin pixels in from the panel's
// left, right and bottom edges, so that no line touches them. The area's top is the panel's: the
// font's cells hold empty rows above the capitals, and the quit question (menus.lua) stands a
// fixed gap above the area's top, clear of the panel.
inline constexpr int32_t kDialogLineMargin = 8;
inline constexpr TRect kDialogArea{32 + kDialogLineMargin, 560, 900 - 2 * kDialogLineMargin,
                                   176 - kDialogLineMargin};

// The loading screen: a background of 512 x 256, centred, with a bar of 400 x 16 at (56, 200)
// on it that grows from its left edge.
inline constexpr int32_t kLoadingWidth = 512;
inline constexpr int32_t kLoadingHeight = 256;
inline constexpr TPoint kLoadingBarPosition{56, 200};
inline constexpr int32_t kLoadingBarWidth = 400;
inline constexpr int32_t kLoadingBarHeight = 16;
inline constexpr TDemoColor kLoadingColor{40, 60, 90};
inline constexpr TDemoColor kLoadingBarColor{230, 180, 40};

// The pictures of the interfaces, cursors and loading screen.
std::vector<TDemoPictureFile> MakeInterfacePictures();

// The records that the user interface decorates or extends.
struct TDemoInterfaceRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* pointer;
    const TOrvaneObject* commandBar;
    const TOrvaneObject* commands[3];
    const TOrvaneObject* keeper;
    const TOrvaneObject* font;
    const TOrvaneObject* lampLit;
    // The beach and the lighthouse.
    const TOrvaneObject* scenes[2];
};
// Adds the cursors' looks, the talk cursor, the command bar's pictures and docking, the
// inventory with its items, the keeper's dialog settings and the loading screen. The scenes keep
// their scrolling to the rows above the command bar.
void AddDemoInterfaces(TOrvaneGame& project, const TDemoInterfaceRecords& records);

// Gives each item slot of the pockets a frame that shows while the slot holds the item chosen for
// "Use": the frame of slot N shows while the beach's condition "Chosen in slot N" holds, which
// the scripts (events.lua) keep true for that slot alone. Its place in BuildDemoProject's order
// fixes its records' ids.
void AddChosenItemMarks(TOrvaneGame& project, const TOrvaneObject& game,
                        const TOrvaneObject& beach);

// Gives each scroll button of the pockets its name while the pointer is over it: the pointer
// entering the button shows the name as the button's object text, leaving it removes the text,
// and so does the logbook's beginning, as it opens under a pointer that has not left.
// Object texts are written in the main font unless the game names another. Its place in
// BuildDemoProject's order fixes its records' ids.
void AddScrollButtonNames(TOrvaneGame& project, const TOrvaneObject& game,
                          const TOrvaneObject& german, const TOrvaneObject& font);

// Adds the "Walk to" command to the command bar, with the pointer the other commands show, as the
// bar's standard command, and returns it: with it a click on an object walks the keeper there and
// starts none of the object's actions. Its place in BuildDemoProject's order fixes its records'
// ids.
TOrvaneObject AddDemoWalkCommand(TOrvaneGame& project, const TOrvaneObject& commandBar,
                                 const TOrvaneObject& german);

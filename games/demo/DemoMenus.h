// The demo's menus: the "Game menu" on the screen with its Logbook and Quit buttons, the question
// before quitting (a small dialog of the keeper's), the keys that open and leave the logbook, and
// the logbook itself, a drawn page with four savegame areas, scroll buttons and Save, Load,
// Delete and Back buttons, captioned in a narrow font that fits a long caption into one area.
// Labels are painted in the demo font, English above German. Constants and builder functions;
// the records passed in stay the caller's. Any single thread.
#pragma once

#include <cstdint>
#include <vector>

#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"
#include "demo/DemoPictures.h"

class TOrvaneGame;
class TOrvaneObject;

// The keys: F5 opens the logbook, Escape leaves it, F8 runs the storm tour when the environment
// asks for it (SDL key codes).
inline constexpr int32_t kLogbookKey = 0x4000003E;
inline constexpr int32_t kLeaveLogbookKey = 27;
inline constexpr int32_t kStormTourKey = 0x40000041;

// The game menu: an interface fixed at the top of the screen, right of the clouds, with two
// buttons, in its own coordinates.
inline constexpr TPoint kGameMenuPosition{704, 4};
inline constexpr int32_t kGameMenuWidth = 208;
inline constexpr int32_t kGameMenuHeight = 48;
inline constexpr TRect kLogbookButtonRect{4, 4, 96, 40};
inline constexpr TRect kQuitButtonRect{108, 4, 96, 40};

// The logbook's page and its buttons, in game pixels.
inline constexpr TDemoColor kPageColor{232, 218, 176};
inline constexpr TDemoColor kPageBorderColor{120, 84, 44};
inline constexpr TDemoColor kPageInk{70, 44, 20};
inline constexpr TDemoColor kMenuButtonColor{96, 64, 32};
inline constexpr TDemoColor kMenuButtonLitColor{150, 104, 56};
inline constexpr TDemoColor kMenuLabelInk{250, 240, 210};
inline constexpr TRect kSaveButtonRect{112, 640, 176, 48};
inline constexpr TRect kLoadButtonRect{320, 640, 176, 48};
inline constexpr TRect kDeleteButtonRect{528, 640, 176, 48};
inline constexpr TRect kBackButtonRect{736, 640, 176, 48};
inline constexpr TRect kEarlierButtonRect{40, 336, 64, 40};
inline constexpr TRect kLaterButtonRect{920, 336, 64, 40};

// The frame round the selected savegame area: a band of this width just outside the area, drawn
// behind the slot's thumbnail and caption.
inline constexpr int32_t kSlotFrameWidth = 4;
inline constexpr TDemoColor kSlotFrameColor{200, 60, 40};

// The frame that marks a savegame area of the page where no savegame is yet: a band of this width
// just inside the area round a darker paper, both covered by a savegame's thumbnail.
inline constexpr int32_t kEmptySlotFrameWidth = 2;
inline constexpr TDemoColor kEmptySlotFrameColor{164, 128, 84};
inline constexpr TDemoColor kEmptySlotColor{222, 204, 158};

// The page's answers: a notice or a question in two lines (English above German) in the page's
// ink, across the page below the savegames, and under a question its Yes and No buttons.
inline constexpr TRect kAnswerRect{192, 400, 640, 48};
inline constexpr TRect kYesButtonRect{336, 464, 160, 48};
inline constexpr TRect kNoButtonRect{528, 464, 160, 48};

// The page's number and the number of pages ("Page 2/3"), in the demo font on a plate between the
// scroll buttons.
inline constexpr TRect kPageNumberRect{448, 336, 128, 40};

// The caption font: the demo font's dots one pixel wide and two high, in cells of 6 x 18.
inline constexpr int32_t kCaptionGlyphWidth = 6;
inline constexpr int32_t kCaptionSpaceWidth = 4;

// The pictures of the menus.
std::vector<TDemoPictureFile> MakeMenuPictures();

// The records that the menus extend.
struct TDemoMenuRecords
{
    const TOrvaneObject* game;
    const TOrvaneObject* german;
    const TOrvaneObject* keeper;
    const TOrvaneObject* logbook;
    // The scenes of the game, whose begin actions would otherwise run again when the logbook
    // returns to them.
    const TOrvaneObject* beach;
    const TOrvaneObject* lighthouse;
};
// Adds the caption font, the logbook's page, buttons and actions, the game menu with its
// question before quitting, and the keys of the logbook. Interfaces are hidden on menus.
void AddDemoMenus(TOrvaneGame& project, const TDemoMenuRecords& records);
// Marks the selected savegame area with a frame, as the player chooses where to save, load or
// delete: a click on an area selects its slot (the engine's own selection) and shows the frame
// round that area only; the frames go when the logbook is shown, when the selected savegame is
// deleted and when the page turns, since a page of other slots no longer shows the selected one.
// Answers the page's buttons: Save with no area selected, and Load or Delete without a savegame
// selected, say what to choose first; Delete, and Save over a savegame, ask first and do their
// work only after Yes; a scroll button at the end says it is the first or the last page. Any
// other click on the page takes the answer away. The logbook opens on its first page and shows
// which page of how many is shown: the scripts (menus.lua) count the savegame files.
// Its place in BuildDemoProject's order fixes its records' ids.
void AddDemoLogbookSelection(TOrvaneGame& project, const TDemoMenuRecords& records);
// Moves the frame with the engine's selection: a click on an empty area beyond the first empty
// one selects that one, where Save writes, and the frame goes there. Its place in
// BuildDemoProject's order fixes its records' ids.
void AddDemoLogbookFirstEmptySlot(TOrvaneGame& project, const TDemoMenuRecords& records);
// Escape while the Logbook asks a question takes the question away and leaves the Logbook open.
void AddDemoLogbookQuestionEscape(TOrvaneGame& project, const TDemoMenuRecords& records);

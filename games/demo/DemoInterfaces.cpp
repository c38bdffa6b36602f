/*
 * Paints the pictures of the cursors, command bar, inventory and loading screen in memory as PNG
 * bytes, and builds the project records that show them. The two halves meet in the path constants
 * below: the path a picture is stored under is the one its sprite names, so both must change
 * together. AddDemoInterfaces has to run before AddChosenItemMarks and AddScrollButtonNames,
 * because these find the interface "Pockets" by its name and return without adding anything when
 * it is absent. Records are changed through TOrvaneObject copies that stand for the same record,
 * and lists filled by GetLinkList are released with OwnedPointerVectorClear.
 */
#include "demo/DemoInterfaces.h"

#include <string>
#include <utility>
#include <wx/filename.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TTAction.h"
#include "data/TTButton.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoRecords.h"
#include "demo/DemoSounds.h"
#include "demo/DemoTexts.h"

namespace {

// Each path is used twice, once to store the encoded picture and once in a sprite. A constant
// keeps the two uses equal.
constexpr const char* kPointerActivePicture = "pictures/cursor-pointer-on.png";
constexpr const char* kPointerInactivePicture = "pictures/cursor-pointer-off.png";
constexpr const char* kTalkActivePicture = "pictures/cursor-talk-on.png";
constexpr const char* kTalkInactivePicture = "pictures/cursor-talk-off.png";
constexpr const char* kCommandBarPicture = "pictures/command-bar.png";
constexpr const char* kButtonNormalPicture = "pictures/button.png";
constexpr const char* kButtonHighlightedPicture = "pictures/button-lit.png";
constexpr const char* kWalkButtonPicture = "pictures/button-walk.png";
constexpr const char* kWalkButtonHighlightedPicture = "pictures/button-walk-lit.png";
constexpr const char* kPocketsPicture = "pictures/pockets.png";
constexpr const char* kScrollUpPicture = "pictures/scroll-up.png";
constexpr const char* kScrollDownPicture = "pictures/scroll-down.png";
constexpr const char* kSlotPicture = "pictures/slot.png";
constexpr const char* kLampButtonPicture = "pictures/lamp-button.png";
constexpr const char* kChosenMarkPicture = "pictures/chosen.png";
constexpr const char* kLoadingPicture = "pictures/loading.png";
constexpr const char* kLoadingBarPicture = "pictures/loading-bar.png";
constexpr const char* kHoverFontPicture = "pictures/font-hover.png";

// The arrow pictures of the dialog line chooser and the two animations of a cursor.
constexpr int32_t kCharacterArrows[] = {kCharacterUpHovered, kCharacterUp, kCharacterDownHovered,
                                        kCharacterDown};
// Active before inactive: SetCursorLooks pairs this array with its pictures by index, so swapping
// the entries would swap the two looks.
constexpr int32_t kCursorAnimations[] = {kCursorActiveAnimation, kCursorInactiveAnimation};

// Indices count from 0 and file names from 1, so index 0 gives pictures/item-1.png and index 4
// gives pictures/item-5.png.
wxString ItemPicturePath(int32_t index)
{
    return wxString::Format("pictures/item-%d.png", index + 1);
}

// Makes an opaque sprite. Pictures with clear pixels need eTransparencyAlpha instead, as the
// pockets' background, the chosen marks and the hover font have.
TSprite Picture(const char* path, const TPoint& place = TPoint{0, 0})
{
    return DemoSprite(wxString::FromUTF8(path), place, eTransparencyNone);
}

// Every entry of the text says the wording.
void Word(const TOrvaneObject& text, const char* wording)
{
    // GetLinkList fills the vector with pointers that this function has to release, so no entry
    // may be used after the clear below.
    TObjectVector entries;
    text.GetLinkList(kTextEntries, 0, entries);
    for (TOrvaneObject* entry : entries) {
        entry->SetString(kEntryText, wxString::FromUTF8(wording), kWriteSilently);
    }
    OwnedPointerVectorClear(entries);
}

// The cursor's animations of one frame each, the active look first.
void SetCursorLooks(const TOrvaneObject& cursor, const char* active, const char* inactive)
{
    // Same order as kCursorAnimations, which the loop walks with the same index.
    const char* pictures[] = {active, inactive};
    for (int i = 0; i < 2; ++i) {
        TOrvaneObject animation = cursor.GetLink(kCursorAnimations[i]);
        TSprite frame = Picture(pictures[i]);
        // The pause has to be set before the frame goes into the list, because the braces copy the
        // sprite and a later change would not reach that copy.
        frame.SetPause(100);
        animation.SetSpriteList(kAnimationFrames, {frame}, kWriteSilently);
        animation.SetInt(kAnimationLoops, 0, kWriteSilently);
    }
}

// A button of the interface over the rectangle, showing the picture (both looks).
TOrvaneObject AddButton(TOrvaneGame& project, const TOrvaneObject& interface, const char* name,
                        int32_t type, const TRect& rect, const char* picture)
{
    // The button record has to exist first: its two sprite records are then reached through its
    // links and given their pictures.
    TOrvaneObject button = AddDemoRecord(project, eButtons, interface, kInterfaceButtons, name);
    button.SetInt(kButtonType, type, kWriteSilently);
    button.SetPointList(kButtonPolygons, DemoOutline(rect), kWriteSilently);
    // Both looks get the same picture, so the button does not change under the pointer. The
    // picture's place is the rectangle's corner in the interface's coordinates, the same ones the
    // polygon uses.
    for (const int32_t field : {kButtonNormalSprite, kButtonHighlightedSprite}) {
        button.GetLink(field).SetSprite(kSpritePicture, Picture(picture, {rect.x, rect.y}),
                                        kWriteSilently);
    }
    return button;
}

} // namespace

// Works out the arrow as a triangle by rows counted from its tip, so one calculation serves both
// directions. MakeInterfacePictures paints from it, which keeps the painted arrow and the answer
// given here the same.
bool IsScrollArrowAt(const TRect& button, bool up, int32_t x, int32_t y)
{
    // Centres the arrow vertically: for a button 48 high, (48 - 8) / 2 = 20, so it covers the rows
    // 20 to 27.
    const int32_t top = (button.height - kArrowHeight) / 2;
    // Counts from the tip. Pointing up, y = 20 is row 0; pointing down, the count is mirrored and
    // y = 27 is row 0, since 20 + 8 - 1 - 27 = 0.
    const int32_t row = up ? y - top : top + kArrowHeight - 1 - y;
    // Rows outside the triangle must be turned away here, since the width worked out below would
    // go on growing past the widest row.
    if (row < 0 || row >= kArrowHeight) {
        return false;
    }
    // Row 0 is the tip, two pixels wide; each row below is two wider.
    const int32_t half = (row + 1) * kArrowWidth / kArrowHeight / 2;
    // With the present sizes half is row + 1. On the scroll-up button, 24 wide, the centre is 12:
    // row 0 covers x = 11 and 12, and row 7 covers x = 4 to 19, the full 16 pixels.
    const int32_t centre = button.width / 2;
    // The right end is excluded, so a row is exactly 2 * half pixels wide and lies evenly round
    // the centre line of a button of even width.
    return x >= centre - half && x < centre + half;
}

// Collects the encoded pictures in a fixed order. Canvases with clear pixels and the font are
// encoded with ToPng(true), the opaque ones with ToPng(false); this has to agree with the
// transparency their sprites are given.
std::vector<TDemoPictureFile> MakeInterfacePictures()
{
    std::vector<TDemoPictureFile> pictures;
    // Covers the plain case, an opaque rectangle of one colour. Pictures with shapes or clear
    // parts are painted on a canvas of their own below.
    const auto add = [&pictures](const wxString& path, int32_t width, int32_t height,
                                 TDemoColor color) {
        pictures.push_back(
            TDemoPictureFile{path, EncodePng(TDemoCanvas(width, height, color).ToPng(false)), 0});
    };
    add(kPointerActivePicture, kCursorSize, kCursorSize, kPointerActive);
    add(kPointerInactivePicture, kCursorSize, kCursorSize, kPointerInactive);
    add(kTalkActivePicture, kCursorSize, kCursorSize, kTalkActive);
    add(kTalkInactivePicture, kCursorSize, kCursorSize, kTalkInactive);
    add(kCommandBarPicture, 1024, kCommandBarHeight, kCommandBarColor);
    add(kButtonNormalPicture, kButtonWidth, kButtonHeight, kButtonNormalColor);
    add(kButtonHighlightedPicture, kButtonWidth, kButtonHeight, kButtonHighlightedColor);
    add(kWalkButtonPicture, kWalkButtonWidth, kButtonHeight, kButtonNormalColor);
    add(kWalkButtonHighlightedPicture, kWalkButtonWidth, kButtonHeight, kButtonHighlightedColor);
    // The canvas is 56 + 28 = 84 rows high and starts out clear. Only the upper 56 rows are then
    // coloured, which leaves the band for the scroll buttons' names transparent.
    TDemoCanvas pockets(kPocketsWidth, kPocketsHeight + kPocketsNameBand, kClear);
    pockets.Fill(0, 0, kPocketsWidth, kPocketsHeight, kPocketsColor);
    pictures.push_back(TDemoPictureFile{kPocketsPicture, EncodePng(pockets.ToPng(true)), 0});
    // Asks IsScrollArrowAt about each pixel instead of drawing the triangle a second time, so a
    // change of the arrow's shape is made in one place.
    const auto addScroll = [&pictures](const wxString& path, const TRect& button, bool up,
                                       TDemoColor color) {
        TDemoCanvas canvas(button.width, button.height, color);
        for (int32_t y = 0; y < button.height; ++y) {
            for (int32_t x = 0; x < button.width; ++x) {
                if (IsScrollArrowAt(button, up, x, y)) {
                    canvas.Fill(x, y, 1, 1, kScrollArrowColor);
                }
            }
        }
        pictures.push_back(TDemoPictureFile{path, EncodePng(canvas.ToPng(false)), 0});
    };
    addScroll(kScrollUpPicture, kScrollUpRect, true, kScrollUpColor);
    addScroll(kScrollDownPicture, kScrollDownRect, false, kScrollDownColor);
    // One picture serves the three slots, so their rectangles must keep the same size, now 52 x
    // 48.
    add(kSlotPicture, kSlotRects[0].width, kSlotRects[0].height, kSlotColor);
    // Later parts cover earlier ones. The flame, x 8 to 11 and y 18 to 31, lies inside the glass,
    // x 4 to 15 and y 12 to 37, so it must be filled after it or it would vanish.
    TDemoCanvas lamp(kLampButtonRect.width, kLampButtonRect.height, kPocketsColor);
    for (const auto& [part, colour] : {std::pair{kLampButtonBaseRect, kLampButtonBase},
                                       std::pair{kLampButtonGlassRect, kLampButtonGlass},
                                       std::pair{kLampButtonFlameRect, kLampButtonColor}}) {
        lamp.Fill(part.x, part.y, part.width, part.height, colour);
    }
    pictures.push_back(TDemoPictureFile{kLampButtonPicture, EncodePng(lamp.ToPng(false)), 0});
    // The slot's size plus the frame on both sides: 52 + 8 = 60 wide and 48 + 8 = 56 high.
    // Clearing the inner 52 x 48 pixels from (4, 4) leaves a ring 4 pixels wide through which the
    // slot can be seen.
    TDemoCanvas mark(kSlotRects[0].width + 2 * kChosenMarkWidth,
                     kSlotRects[0].height + 2 * kChosenMarkWidth, kChosenMarkColor);
    mark.Fill(kChosenMarkWidth, kChosenMarkWidth, mark.GetWidth() - 2 * kChosenMarkWidth,
              mark.GetHeight() - 2 * kChosenMarkWidth, kClear);
    pictures.push_back(TDemoPictureFile{kChosenMarkPicture, EncodePng(mark.ToPng(true)), 0});
    for (int32_t i = 0; i < kItemCount; ++i) {
        add(ItemPicturePath(i), kItemSize, kItemSize, kItemColors[i]);
    }
    add(kLoadingPicture, kLoadingWidth, kLoadingHeight, kLoadingColor);
    add(kLoadingBarPicture, kLoadingBarWidth, kLoadingBarHeight, kLoadingBarColor);
    // The hover font's record is a duplicate of the main font's with only its name and picture
    // replaced, so the letters here must lie where that record expects them.
    pictures.push_back(TDemoPictureFile{kHoverFontPicture,
                                        EncodePng(PaintDemoFont(kHoverFontInk).ToPng(true)), 0});
    return pictures;
}

// The pointers in the records are used without a check, so each of them must be set. The talk
// cursor is made early because both the Talk command and the keeper's dialog link to it.
void AddDemoInterfaces(TOrvaneGame& project, const TDemoInterfaceRecords& records)
{
    const TOrvaneObject& game = *records.game;
    SetCursorLooks(*records.pointer, kPointerActivePicture, kPointerInactivePicture);
    TOrvaneObject talk = AddDemoRecord(project, eCursors, game, kGameCursors, "Talk");
    SetCursorLooks(talk, kTalkActivePicture, kTalkInactivePicture);
    // Index 2 is the Talk command. The record arrives as a pointer to const, so the link is set
    // through a temporary copy that stands for the same record.
    TOrvaneObject(*records.commands[2]).SetLink(kButtonCursor, talk, false);

    // The command bar docks at the bottom and draws the action text itself.
    TOrvaneObject bar(*records.commandBar);
    bar.SetSprite(kInterfaceBackground, Picture(kCommandBarPicture), kWriteSilently);
    bar.SetInt(kInterfacePlacementMode, 1, kWriteSilently);
    bar.SetBool(kInterfaceActionTextInside, true, kWriteSilently);
    bar.SetRect(kInterfaceActionTextRect, kBarActionTextRect, kWriteSilently);
    // The left edges come out at 16, 136 and 256, which leaves 8 pixels between buttons 112 wide.
    // The place at 376 stays free for the button that AddDemoWalkCommand adds.
    for (int32_t i = 0; i < 3; ++i) {
        TOrvaneObject command(*records.commands[i]);
        const TRect rect{CommandButtonLeft(i), kButtonTop, kButtonWidth, kButtonHeight};
        command.SetPointList(kButtonPolygons, DemoOutline(rect), kWriteSilently);
        command.GetLink(kButtonNormalSprite)
            .SetSprite(kSpritePicture, Picture(kButtonNormalPicture, {rect.x, rect.y}),
                       kWriteSilently);
        command.GetLink(kButtonHighlightedSprite)
            .SetSprite(kSpritePicture, Picture(kButtonHighlightedPicture, {rect.x, rect.y}),
                       kWriteSilently);
    }
    // The scenes show only the rows above the command bar, so that they do not scroll.
    const int32_t widths[] = {kBeachWidth, 1024};
    // The widths are paired with the scenes by index, the beach first and the lighthouse second.
    // The height is 768 - 26 = 742 rows.
    for (size_t i = 0; i < std::size(records.scenes); ++i) {
        TOrvaneObject(*records.scenes[i])
            .SetRect(kSceneScrollArea, TRect{0, 0, widths[i], kCommandBarTop}, kWriteSilently);
    }

    // The inventory, fixed in the top left corner, pages the keeper's items three at a time.
    TOrvaneObject pockets = AddDemoRecord(project, eInterfaces, game, kGameInterfaces, "Pockets");
    // The background needs alpha because its lowest 28 rows are clear; drawn opaque, the name band
    // would show as a block under the pockets.
    pockets.SetSprite(kInterfaceBackground,
                      DemoSprite(kPocketsPicture, TPoint{0, 0}, eTransparencyAlpha),
                      kWriteSilently);
    pockets.SetPointList(kInterfacePolygons,
                         DemoOutline(TRect{0, 0, kPocketsWidth, kPocketsHeight}), kWriteSilently);
    pockets.SetInt(kInterfacePlacementMode, 4, kWriteSilently);
    pockets.SetPoint(kInterfacePlacementPosition, kPocketsPosition, kWriteSilently);
    // Equals the number of slots in kSlotRects. With a smaller step a page would repeat items of
    // the page before, and with a larger one it would pass some over.
    pockets.SetInt(kInterfaceScrollStep, 3, kWriteSilently);
    // The button names matter beyond display: AddScrollButtonNames looks up "Scroll up" and
    // "Scroll down" by these exact words.
    AddButton(project, pockets, "Scroll up", eButtonScrollUp, kScrollUpRect, kScrollUpPicture);
    for (size_t i = 0; i < std::size(kSlotRects); ++i) {
        const std::string name = "Slot " + std::to_string(i + 1);
        AddButton(project, pockets, name.c_str(), eButtonPlaceholder, kSlotRects[i], kSlotPicture);
    }
    AddButton(project, pockets, "Scroll down", eButtonScrollDown, kScrollDownRect,
              kScrollDownPicture);
    TOrvaneObject lamp =
        AddButton(project, pockets, "Lamp", eButtonActionArea, kLampButtonRect, kLampButtonPicture);
    lamp.SetLink(kButtonCondition, *records.lampLit, false);
    TOrvaneObject keeper(*records.keeper);
    keeper.SetLink(kCharacterInterfaces, pockets, false);
    // The items a character carries are savegame state: the start action hands them over, first
    // of all its parts.
    TOrvaneObject start = game.GetLink(kGameStartAction);
    // Holds the new parts until all of them exist, so that they can be moved to the front together
    // in the right order.
    std::vector<TOrvaneObject> pocketing;
    for (int32_t i = 0; i < kItemCount; ++i) {
        TOrvaneObject item = AddDemoRecord(project, eObjects, game, kGameItems, kItemNames[i]);
        item.SetBool(kObjectIsItem, true, kWriteSilently);
        // The UTF-8 buffer lives until the end of this statement. That is long enough, because
        // Picture makes its own wxString from it.
        item.GetLink(kObjectPicture)
            .SetSprite(kSpritePicture, Picture(ItemPicturePath(i).utf8_str()), kWriteSilently);
        // Word writes the same wording into each entry of the text, so an item has one name
        // whatever the language, unlike the labels set with SetDemoWording.
        Word(item.GetLink(kObjectNameText), kItemNames[i]);
        item.SetInt(kObjectOpacity, 100, kWriteSilently);
        item.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        TOrvaneObject part = AddDemoPart(project, start, ADD_REMOVE_ITEM, "Pocket");
        // Link A names the item and link B the character who receives it; the 0 in integer A is
        // the value used here for handing over.
        part.SetLink(kPartLinkA, item, false);
        part.SetLink(kPartLinkB, keeper, false);
        part.SetInt(kPartIntegerA, 0, kWriteSilently);
        pocketing.push_back(part);
    }
    // Runs backwards because each move puts its part before those moved earlier. Moving parts 5,
    // 4, 3, 2, 1 in turn leaves 1, 2, 3, 4, 5 at the front; a forward loop would hand the items
    // over in reverse.
    for (auto part = pocketing.rbegin(); part != pocketing.rend(); ++part) {
        part->Move(kMoveFirst);
    }

    // The keeper talks with the talk cursor, his lines in the main font above the command bar and
    // the line under the pointer in the same letters of another colour.
    TOrvaneObject hoverFont;
    // Duplicating keeps the main font's other settings and leaves its record untouched, so the new
    // picture changes only the line under the pointer.
    project.DuplicateObject(hoverFont, *records.font, game, kGameFonts);
    hoverFont.SetName("Hover font");
    TSprite hoverLetters = Picture(kHoverFontPicture);
    // Picture made this sprite opaque, so the transparency is replaced before the sprite is
    // stored; otherwise the letters would stand in solid cells.
    hoverLetters.SetTransparency(eTransparencyAlpha, 0);
    hoverFont.SetSprite(kFontSprite, hoverLetters, kWriteSilently);
    keeper.SetLink(kCharacterDialogCursor, talk, false);
    keeper.SetLink(kCharacterDialogFont, *records.font, false);
    keeper.SetLink(kCharacterHoverFont, hoverFont, false);
    keeper.SetRect(kCharacterDialogArea, kDialogArea, kWriteSilently);
    keeper.SetInt(kCharacterLineSpacing, 6, kWriteSilently);
    // Follows the order of kCharacterArrows, hovered before normal and up before down, so an arrow
    // looks the same in both states.
    const char* arrows[] = {kScrollUpPicture, kScrollUpPicture, kScrollDownPicture,
                            kScrollDownPicture};
    // The arrows stand at x = 960, right of the dialog area, which ends at 40 + 884 = 924. The
    // upper one starts at the area's top, 560, and the lower one, 48 high, ends at its bottom, 680
    // + 48 = 728.
    for (int i = 0; i < 4; ++i) {
        keeper.SetSprite(kCharacterArrows[i], Picture(arrows[i], {960, i < 2 ? 560 : 680}),
                         kWriteSilently);
    }

    // The loading screen grows its bar while the game loads, with the click looping.
    TOrvaneObject loading = game.GetLink(kGameLoading);
    loading.SetSprite(kLoadingBackground, Picture(kLoadingPicture), kWriteSilently);
    loading.SetSprite(kLoadingProgressPicture, Picture(kLoadingBarPicture, kLoadingBarPosition),
                      kWriteSilently);
    loading.SetBool(kLoadingSliding, false, kWriteSilently);
    // The path is read with forward slashes whatever the platform, so the project holds the same
    // path wherever it is built.
    loading.SetPath(kLoadingSound, wxFileName(kClickSound, wxPATH_UNIX), kWriteSilently);
}

// Makes one condition and one frame button per slot and ties them together, so a frame is switched
// by its condition's value alone.
void AddChosenItemMarks(TOrvaneGame& project, const TOrvaneObject& game, const TOrvaneObject& beach)
{
    TOrvaneObject pockets;
    if (!game.FindInLinkList("Pockets", kGameInterfaces, pockets)) {
        return;
    }
    for (size_t i = 0; i < std::size(kSlotRects); ++i) {
        const std::string number = std::to_string(i + 1);
        // The number in the name counts from 1, so kSlotRects[0] belongs to "Chosen in slot 1".
        // The scripts address the conditions by these names, so renaming one here cuts its frame
        // off from them.
        TOrvaneObject chosen = AddDemoRecord(project, eConditions, beach, kSceneConditions,
                                             ("Chosen in slot " + number).c_str());
        // Starts out false, so no frame shows before an item has been chosen.
        chosen.SetBool(kConditionValue, false, kWriteSilently);
        // An action area without an action, over one pixel of its own frame, so that the slot
        // still takes the clicks. The pockets draw their buttons from the last to the first, so
        // the frame, drawn before the slot, lies round it in the gap between the slots.
        const TRect& slot = kSlotRects[i];
        // Slot 1 at (32, 4) gives the corner (28, 0), and its frame covers x 28 to 87. The next
        // frame starts at 88, so neighbouring frames touch without overlapping; a wider mark would
        // need wider gaps.
        const TPoint corner{slot.x - kChosenMarkWidth, slot.y - kChosenMarkWidth};
        TOrvaneObject mark = AddDemoRecord(project, eButtons, pockets, kInterfaceButtons,
                                           ("Chosen mark " + number).c_str());
        mark.SetInt(kButtonType, eButtonActionArea, kWriteSilently);
        mark.SetPointList(kButtonPolygons, DemoOutline(TRect{corner.x, corner.y, 1, 1}),
                          kWriteSilently);
        for (const int32_t field : {kButtonNormalSprite, kButtonHighlightedSprite}) {
            mark.GetLink(field).SetSprite(
                kSpritePicture, DemoSprite(kChosenMarkPicture, corner, eTransparencyAlpha),
                kWriteSilently);
        }
        mark.SetLink(kButtonCondition, chosen, false);
    }
}

// Gives each scroll button two actions, one that shows its name and one that removes it. Where
// there is a logbook, a single action at its beginning gets a removal part for each button found.
void AddScrollButtonNames(TOrvaneGame& project, const TOrvaneObject& game,
                          const TOrvaneObject& german, const TOrvaneObject& font)
{
    TOrvaneObject pockets;
    if (!game.FindInLinkList("Pockets", kGameInterfaces, pockets)) {
        return;
    }
    // A font already chosen for object texts is kept; the given one only fills an empty link.
    if (game.GetLink(kGameObjectTextFont).IsNull()) {
        TOrvaneObject(game).SetLink(kGameObjectTextFont, font, false);
    }
    // Alignment 0 is left, 2 right.
    const struct
    {
        const char* button;
        // The edge the name is aligned to: 4, the left edge of the scroll-up button, and 208 + 20
        // = 228, the right edge of the scroll-down button.
        int32_t x;
        int32_t alignment;
    } scrolls[] = {{"Scroll up", kScrollUpRect.x, 0},
                   {"Scroll down", kScrollDownRect.x + kScrollDownRect.width, 2}};
    // The logbook opens over the pockets without the pointer leaving a button (the game forgets
    // what was under the pointer as a scene is shown), so its beginning takes the names away.
    TOrvaneObject logbook;
    // Stays null when the game has no logbook, and the loop below then leaves out the removal
    // parts for it.
    TOrvaneObject logbookShown;
    if (game.FindInLinkList("Logbook", kGameScenes, logbook)) {
        logbookShown =
            AddDemoRecord(project, eActions, logbook, kSceneActions, "Scroll button names go");
        logbookShown.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
    }
    // The index also picks the wording from kScrollButtonNames, so both arrays must list the
    // scroll-up button first.
    for (size_t i = 0; i < std::size(scrolls); ++i) {
        TOrvaneObject button;
        if (!pockets.FindInLinkList(scrolls[i].button, kInterfaceButtons, button)) {
            continue;
        }
        const std::string name = std::string(scrolls[i].button) + " name";
        TOrvaneObject enters =
            AddDemoRecord(project, eActions, button, kButtonActions, (name + " shows").c_str());
        enters.SetInt(kActionExecutionType, eExecutionTypeMouseEntersArea, kWriteSilently);
        TOrvaneObject show = AddDemoPart(project, enters, DISPLAY_OBJECT_TEXT, name.c_str());
        // The text is created in the part's own link A and gets its wording together with the
        // German record.
        SetDemoWording(AddDemoRecord(project, eTexts, show, kPartLinkA, name.c_str()),
                       kScrollButtonNames[i], german);
        // Link B names the button here because link A holds the text. The removal parts below have
        // no text and name the button in link A, so the two kinds of part must not be filled
        // alike.
        show.SetLink(kPartLinkB, button, false);
        show.SetInt(kPartIntegerA, scrolls[i].x, kWriteSilently);
        show.SetInt(kPartIntegerB, kScrollButtonNameTop, kWriteSilently);
        show.SetInt(kPartIntegerC, scrolls[i].alignment, kWriteSilently);
        TOrvaneObject leaves =
            AddDemoRecord(project, eActions, button, kButtonActions, (name + " goes").c_str());
        leaves.SetInt(kActionExecutionType, eExecutionTypeMouseLeavesArea, kWriteSilently);
        AddDemoPart(project, leaves, REMOVE_OBJECT_TEXT, (name + " goes").c_str())
            .SetLink(kPartLinkA, button, false);
        if (!logbookShown.IsNull()) {
            AddDemoPart(project, logbookShown, REMOVE_OBJECT_TEXT, (name + " goes").c_str())
                .SetLink(kPartLinkA, button, false);
        }
    }
}

// Expects the other commands to be on the bar already, because the new button takes its cursor
// from the first button in the list.
TOrvaneObject AddDemoWalkCommand(TOrvaneGame& project, const TOrvaneObject& commandBar,
                                 const TOrvaneObject& german)
{
    TOrvaneObject walk = AddDemoRecord(project, eButtons, commandBar, kInterfaceButtons, "Walk");
    walk.SetInt(kButtonType, eButtonCommand, kWriteSilently);
    TObjectVector commands;
    commandBar.GetLinkList(kInterfaceButtons, 0, commands);
    if (!commands.empty()) {
        // The first button lends its cursor. It must not be the Talk command, which
        // AddDemoInterfaces gives the talk cursor. The link is read before the clear below, which
        // ends the use of these pointers.
        walk.SetLink(kButtonCursor, commands.front()->GetLink(kButtonCursor), false);
    }
    OwnedPointerVectorClear(commands);
    SetDemoWording(walk.GetLink(kButtonNameText), kCommandLabels[3], german);
    // In the bar's coordinates, as the other commands.
    walk.SetPointList(kButtonPolygons, DemoOutline(kWalkButtonRect), kWriteSilently);
    // Buttons are drawn at their sprite's place in the bar, so both pictures need the rectangle's
    // corner, (376, 3), to lie over the polygon.
    const TPoint corner{kWalkButtonRect.x, kWalkButtonRect.y};
    walk.GetLink(kButtonNormalSprite)
        .SetSprite(kSpritePicture, Picture(kWalkButtonPicture, corner), kWriteSilently);
    walk.GetLink(kButtonHighlightedSprite)
        .SetSprite(kSpritePicture, Picture(kWalkButtonHighlightedPicture, corner), kWriteSilently);
    // A click with no command chosen walks, and a click on a walk-only thing (the stairs) walks
    // onto it; every other command is chosen on the bar.
    TOrvaneObject bar = commandBar;
    bar.SetLink(kInterfaceStandardCommand, walk, false);
    return walk;
}

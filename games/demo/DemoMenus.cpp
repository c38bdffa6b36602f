#include "demo/DemoMenus.h"

#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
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
#include "data/TTDialogPart.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoProject.h"
#include "demo/DemoRecords.h"

// A namespace of its own: the demo's builder files are compiled together.
namespace demo_menus {
namespace {

constexpr const char* kPagePicture = "pictures/logbook-page.png";
constexpr const char* kCaptionFontPicture = "pictures/font-caption.png";
constexpr const char* kGameMenuPicture = "pictures/game-menu.png";
constexpr const char* kSlotFramePicture = "pictures/logbook-slot-frame.png";
constexpr const char* kClearDotPicture = "pictures/clear-dot.png";

// The placement mode of an interface at an absolute position.
constexpr int32_t kInterfaceModeAbsolute = 4;

// A text in the demo's two languages, as UTF-8.
using TWording = TDemoWording;

// A button of the menus: its picture's path, its place and its label.
struct TMenuButton
{
    const char* name;
    const char* picture;
    const char* litPicture;
    TRect rect;
    TWording label;
};

const TMenuButton kLogbookButton{"Logbook",
                                 "pictures/menu-logbook.png",
                                 "pictures/menu-logbook-lit.png",
                                 kLogbookButtonRect,
                                 {"Logbook", "Logbuch"}};
const TMenuButton kQuitButton{"Quit",
                              "pictures/menu-quit.png",
                              "pictures/menu-quit-lit.png",
                              kQuitButtonRect,
                              {"Quit", "Beenden"}};
const TMenuButton kPageButtons[] = {
    {"Save", "pictures/logbook-save.png", nullptr, kSaveButtonRect, {"Save", "Speichern"}},
    {"Load", "pictures/logbook-load.png", nullptr, kLoadButtonRect, {"Load", "Laden"}},
    {"Delete", "pictures/logbook-delete.png", nullptr, kDeleteButtonRect, {"Delete", "Löschen"}},
    {"Back", "pictures/logbook-back.png", nullptr, kBackButtonRect, {"Back", "Zurück"}},
};
const TMenuButton kEarlierButton{
    "Earlier", "pictures/logbook-earlier.png", nullptr, kEarlierButtonRect, {"Earlier", "Früher"}};
const TMenuButton kLaterButton{
    "Later", "pictures/logbook-later.png", nullptr, kLaterButtonRect, {"Later", "Später"}};

// An answer of the page: a notice, or a question with its Yes and No buttons.
struct TPageAnswer
{
    const char* name;
    const char* picture;
    TWording wording;
};

const TPageAnswer kChooseSlotNotice{
    "Choose a slot",
    "pictures/logbook-choose-slot.png",
    {"Choose a place to save in first.", "Erst einen Platz zum Speichern wählen."}};
const TPageAnswer kChooseSavegameNotice{
    "Choose a savegame",
    "pictures/logbook-choose-savegame.png",
    {"Choose a saved game first.", "Erst einen gespeicherten Spielstand wählen."}};
const TPageAnswer kDeleteQuestion{"Delete?",
                                  "pictures/logbook-ask-delete.png",
                                  {"Delete this saved game?", "Diesen Spielstand löschen?"}};
const TPageAnswer kOverwriteQuestion{
    "Save over?",
    "pictures/logbook-ask-overwrite.png",
    {"Save over this saved game?", "Diesen Spielstand überschreiben?"}};
const TPageAnswer kFirstPageNotice{"First page notice",
                                   "pictures/logbook-first-page.png",
                                   {"This is the first page.", "Das ist die erste Seite."}};
const TPageAnswer kLastPageNotice{"Last page notice",
                                  "pictures/logbook-last-page.png",
                                  {"This is the last page.", "Das ist die letzte Seite."}};
const TMenuButton kYesButton{
    "Yes", "pictures/logbook-yes.png", nullptr, kYesButtonRect, {"Yes", "Ja"}};
const TMenuButton kNoButton{
    "No", "pictures/logbook-no.png", nullptr, kNoButtonRect, {"No", "Nein"}};

// The characters of a UTF-8 text.
std::u32string Characters(const char* text)
{
    std::u32string characters;
    for (const wxUniChar character : wxString::FromUTF8(text)) {
        characters.push_back(static_cast<char32_t>(character.GetValue()));
    }
    return characters;
}

// The width of the text in the demo font (wide) or the caption font.
int32_t TextWidth(const char* text, bool wide)
{
    int32_t width = 0;
    for (const char32_t code : Characters(text)) {
        width += code == U' ' ? (wide ? kDemoFontSpaceWidth : kCaptionSpaceWidth)
                              : (wide ? kDemoGlyphWidth : kCaptionGlyphWidth);
    }
    return width;
}

// Paints the text with its glyph cells' top at y, centred on x, in the demo font (wide) or in the
// caption font's narrow dots.
void PaintText(TDemoCanvas& canvas, const char* text, int32_t centreX, int32_t y, bool wide,
               TDemoColor ink)
{
    int32_t x = centreX - TextWidth(text, wide) / 2;
    for (const char32_t code : Characters(text)) {
        if (code == U' ') {
            x += wide ? kDemoFontSpaceWidth : kCaptionSpaceWidth;
            continue;
        }
        for (int32_t row = 0; row < kDemoGlyphHeight; ++row) {
            if (wide) {
                for (int32_t column = 0; column < kDemoGlyphWidth; ++column) {
                    if (IsDemoGlyphInk(code, column, row)) {
                        canvas.Fill(x + column, y + row, 1, 1, ink);
                    }
                }
            } else {
                // The left pixel of each dot of the wide glyph.
                for (int32_t dot = 0; dot < 5; ++dot) {
                    if (IsDemoGlyphInk(code, 1 + 2 * dot, row)) {
                        canvas.Fill(x + dot, y + row, 1, 1, ink);
                    }
                }
            }
        }
        x += wide ? kDemoGlyphWidth : kCaptionGlyphWidth;
    }
}

// A button's picture: a bevelled plate with the English label above the German one.
TDemoCanvas PaintButton(int32_t width, int32_t height, TDemoColor plate, const TWording& label)
{
    TDemoCanvas canvas(width, height, plate);
    const TDemoColor edge{40, 26, 12};
    canvas.Fill(0, 0, width, 2, edge);
    canvas.Fill(0, height - 2, width, 2, edge);
    canvas.Fill(0, 0, 2, height, edge);
    canvas.Fill(width - 2, 0, 2, height, edge);
    // The English capitals start right below the edge and the German tails end right above it,
    // so that the English tails stay above the German capitals.
    PaintText(canvas, label.english, width / 2, 2 - (kDemoFontBaseline - kDemoFontCapHeight), true,
              kMenuLabelInk);
    PaintText(canvas, label.german, width / 2, height - 2 - (kDemoFontBaseline + 4), false,
              kMenuLabelInk);
    return canvas;
}

// A scroll button: a plate with a triangle pointing left (earlier) or right (later).
TDemoCanvas PaintArrow(int32_t width, int32_t height, bool left)
{
    TDemoCanvas canvas(width, height, kMenuButtonColor);
    const int32_t half = height / 2 - 6;
    for (int32_t dy = -half; dy <= half; ++dy) {
        const int32_t length = 2 * (half - (dy < 0 ? -dy : dy));
        const int32_t tip = width / 2 - half;
        const int32_t x = left ? width - tip - length : tip;
        canvas.Fill(x, height / 2 + dy, length, 1, kMenuLabelInk);
    }
    return canvas;
}

// An answer's picture: its two lines in the demo font and the page's ink on clear paper.
TDemoCanvas PaintAnswer(const TWording& wording)
{
    TDemoCanvas canvas(kAnswerRect.width, kAnswerRect.height, kClear);
    PaintText(canvas, wording.english, kAnswerRect.width / 2, 2, true, kPageInk);
    PaintText(canvas, wording.german, kAnswerRect.width / 2, kAnswerRect.height / 2 + 2, true,
              kPageInk);
    return canvas;
}

// The logbook's page: paper inside a border, ruled faintly, with its title.
TDemoCanvas PaintPage()
{
    TDemoCanvas page(1024, 768, kPageBorderColor);
    page.Fill(12, 12, 1000, 744, kPageColor);
    const TDemoColor rule{214, 198, 156};
    for (int32_t y = 60; y < 740; y += 32) {
        page.Fill(24, y, 976, 1, rule);
    }
    page.Fill(510, 12, 4, 744, rule);
    // Every savegame area shows where a savegame goes; a savegame's thumbnail covers it.
    for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
        const int32_t left = kLogbookSlotLeft + k * kLogbookSlotPitch;
        page.Fill(left, kLogbookSlotTop, kLogbookSlotWidth, kLogbookSlotHeight,
                  kEmptySlotFrameColor);
        page.Fill(left + kEmptySlotFrameWidth, kLogbookSlotTop + kEmptySlotFrameWidth,
                  kLogbookSlotWidth - 2 * kEmptySlotFrameWidth,
                  kLogbookSlotHeight - 2 * kEmptySlotFrameWidth, kEmptySlotColor);
    }
    // The plate of the page's number.
    const TRect& plate = kPageNumberRect;
    page.Fill(plate.x, plate.y, plate.width, plate.height, TDemoColor{40, 26, 12});
    page.Fill(plate.x + 2, plate.y + 2, plate.width - 4, plate.height - 4, kMenuButtonColor);
    PaintText(page, "Logbook", 512, 40, true, kPageInk);
    PaintText(page, "Logbuch", 512, 62, false, kPageInk);
    return page;
}

// The caption font's picture: the glyphs of the demo font's alphabet in narrow dots, sixteen to
// a row, in the page's ink.
TDemoCanvas PaintCaptionFont()
{
    const std::u32string alphabet = Characters(kDemoFontAlphabet);
    const auto rows =
        static_cast<int32_t>((alphabet.size() + kDemoGlyphsPerRow - 1) / kDemoGlyphsPerRow);
    TDemoCanvas canvas(kDemoGlyphsPerRow * kCaptionGlyphWidth, rows * kDemoGlyphHeight, kClear);
    for (size_t i = 0; i < alphabet.size(); ++i) {
        const auto column = static_cast<int32_t>(i % kDemoGlyphsPerRow);
        const auto row = static_cast<int32_t>(i / kDemoGlyphsPerRow);
        for (int32_t y = 0; y < kDemoGlyphHeight; ++y) {
            for (int32_t dot = 0; dot < 5; ++dot) {
                if (IsDemoGlyphInk(alphabet[i], 1 + 2 * dot, y)) {
                    canvas.Fill(column * kCaptionGlyphWidth + dot, row * kDemoGlyphHeight + y, 1, 1,
                                kPageInk);
                }
            }
        }
    }
    return canvas;
}

TSprite Picture(const char* path, const TPoint& place, int32_t transparency)
{
    return DemoSprite(wxString::FromUTF8(path), place, transparency);
}

class TMenuBuilder
{
public:
    TMenuBuilder(TOrvaneGame& project, const TDemoMenuRecords& records)
        : m_project(project), m_game(*records.game), m_german(*records.german),
          m_keeper(*records.keeper), m_logbook(*records.logbook), m_beach(*records.beach),
          m_lighthouse(*records.lighthouse)
    {}

    void Build()
    {
        AddCaptionFont();
        AddPage();
        AddLogbookKeys();
        AddQuestion();
        AddGameMenu();
        AddReturns();
    }

private:
    TOrvaneObject Add(int32_t tableId, const TOrvaneObject& parent, int32_t field, const char* name)
    {
        return AddDemoRecord(m_project, tableId, parent, field, name);
    }

    void SetWording(const TOrvaneObject& text, const TWording& wording)
    {
        SetDemoWording(text, wording, m_german);
    }

    TOrvaneObject AddPart(const TOrvaneObject& action, int32_t command, const char* name)
    {
        return AddDemoPart(m_project, action, command, name);
    }

    // A part that tests the logbook's open condition: for true, or for false when negated.
    void AddIfOpen(const TOrvaneObject& action, bool open)
    {
        TOrvaneObject test = AddPart(action, IF_CONDITION, open ? "If open" : "If closed");
        test.SetLink(kPartLinkA, m_open, false);
        test.SetInt(kPartIntegerA, open ? 0 : 1, kWriteSilently);
    }

    void AddSetOpen(const TOrvaneObject& action, bool open)
    {
        TOrvaneObject set = AddPart(action, SET_CONDITION, open ? "Open" : "Closed");
        set.SetLink(kPartLinkA, m_open, false);
        set.SetInt(kPartIntegerA, open ? 0 : 1, kWriteSilently);
    }

    // Shows the scene the keeper is in, the one the logbook was opened from.
    void AddBackToTheGame(const TOrvaneObject& action)
    {
        TOrvaneObject back = AddPart(action, SHOW_CHARACTER, "Back to the game");
        back.SetLink(kPartLinkA, m_keeper, false);
        back.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    void AddShowLogbook(const TOrvaneObject& action)
    {
        TOrvaneObject show = AddPart(action, SHOW_SCENE, "Show the logbook");
        show.SetLink(kPartLinkA, m_logbook, false);
        show.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // The captions of the savegames are narrow enough that the longest scene name with a date
    // fits into one savegame area.
    void AddCaptionFont()
    {
        TOrvaneObject font = Add(eFonts, m_game, kGameFonts, "Caption font");
        font.SetSprite(kFontSprite, Picture(kCaptionFontPicture, {0, 0}, eTransparencyAlpha),
                       kWriteSilently);
        font.SetString(kFontAlphabet, wxString::FromUTF8(kDemoFontAlphabet), kWriteSilently);
        TRectList glyphs;
        for (size_t i = 0; i < GetDemoGlyphCount(); ++i) {
            const TRect cell = GetDemoGlyphRect(i);
            glyphs.push_back(TRect{cell.x / kDemoGlyphWidth * kCaptionGlyphWidth, cell.y,
                                   kCaptionGlyphWidth, cell.height});
        }
        font.SetRectList(kFontGlyphs, glyphs, kWriteSilently);
        font.SetInt(kFontSpacing, 0, kWriteSilently);
        font.SetInt(kFontLineSpacing, kDemoFontLineSpacing, kWriteSilently);
        font.SetInt(kFontSpaceWidth, kCaptionSpaceWidth, kWriteSilently);
        font.SetString(kFontKerning, "", kWriteSilently);
        TOrvaneObject(m_logbook).SetLink(kSceneSavegameFont, font, false);
    }

    // An object of the logbook that runs its action at once when clicked.
    TOrvaneObject AddPageButton(const TMenuButton& button)
    {
        TOrvaneObject object = Add(eObjects, m_logbook, kSceneObjects, button.name);
        object.GetLink(kObjectPicture)
            .SetSprite(kSpritePicture,
                       Picture(button.picture, {button.rect.x, button.rect.y}, eTransparencyNone),
                       kWriteSilently);
        SetWording(object.GetLink(kObjectNameText), button.label);
        object.SetPointList(kObjectPolygons, DemoOutline(button.rect), kWriteSilently);
        object.SetPoint(kObjectStandPosition,
                        TPoint{button.rect.x + button.rect.width / 2, button.rect.y},
                        kWriteSilently);
        object.SetInt(kObjectOpacity, 100, kWriteSilently);
        object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        TOrvaneObject action = Add(eActions, object, kObjectActions, button.name);
        action.SetInt(kActionExecutionType, eExecutionTypeLeftMouseClickIm, kWriteSilently);
        return action;
    }

    // The page, its buttons, and the condition that says whether it is shown: set when the page
    // is shown and cleared when it is left, so that the keys know where they are.
    void AddPage()
    {
        TOrvaneObject logbook(m_logbook);
        logbook.SetSprite(kSceneBackground, Picture(kPagePicture, {0, 0}, eTransparencyNone),
                          kWriteSilently);
        m_open = Add(eConditions, m_logbook, kSceneConditions, "Logbook open");
        m_open.SetBool(kConditionValue, false, kWriteSilently);
        TOrvaneObject shown = Add(eActions, m_logbook, kSceneActions, "Logbook shown");
        shown.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
        AddSetOpen(shown, true);
        TOrvaneObject left = Add(eActions, m_logbook, kSceneActions, "Logbook left");
        left.SetInt(kActionExecutionType, eAtEndOfScene, kWriteSilently);
        AddSetOpen(left, false);

        // A savegame holds the game as it is beneath the logbook, where it is closed.
        TOrvaneObject save = AddPageButton(kPageButtons[0]);
        AddSetOpen(save, false);
        TOrvaneObject write = AddPart(save, LOAD_SAVE_GAME, "Save the selected savegame");
        write.SetInt(kPartIntegerA, 1, kWriteSilently);
        write.SetInt(kPartIntegerB, 0, kWriteSilently);
        AddSetOpen(save, true);
        TOrvaneObject load = AddPageButton(kPageButtons[1]);
        AddPart(load, LOAD_SAVE_GAME, "Load the selected savegame")
            .SetInt(kPartIntegerA, 0, kWriteSilently);
        TOrvaneObject remove = AddPageButton(kPageButtons[2]);
        AddPart(remove, DELETE_SAVEGAME, "Delete the selected savegame")
            .SetInt(kPartIntegerA, 0, kWriteSilently);
        AddBackToTheGame(AddPageButton(kPageButtons[3]));
        AddPart(AddPageButton(kEarlierButton), SCROLL_SAVEGAMES, "Earlier savegames")
            .SetInt(kPartIntegerA, 1, kWriteSilently);
        AddPart(AddPageButton(kLaterButton), SCROLL_SAVEGAMES, "Later savegames")
            .SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // F5 opens the logbook from the game; Escape goes back to the game from the logbook.
    void AddLogbookKeys()
    {
        TOrvaneObject open = Add(eActions, m_game, kGameKeyActions, "Open the logbook");
        open.SetInt(kActionExecutionType, kLogbookKey, kWriteSilently);
        AddIfOpen(open, false);
        AddShowLogbook(open);
        AddPart(open, END_IF, "End closed");
        TOrvaneObject leave = Add(eActions, m_game, kGameKeyActions, "Leave the logbook");
        leave.SetInt(kActionExecutionType, kLeaveLogbookKey, kWriteSilently);
        AddIfOpen(leave, true);
        AddBackToTheGame(leave);
        AddPart(leave, END_IF, "End open");
    }

    // Before the game ends the keeper asks, and the player answers in a dialog of two lines.
    void AddQuestion()
    {
        m_leaving = Add(eDialogs, m_keeper, kCharacterDialogs, "Leaving");
        struct TLine
        {
            const char* name;
            TWording line;
        };
        const TLine lines[] = {{"Yes", {"Yes, good night.", "Ja, gute Nacht."}},
                               {"No", {"No, I stay.", "Nein, ich bleibe."}}};
        for (const TLine& line : lines) {
            TOrvaneObject part = Add(eDialogParts, m_leaving, kDialogParts, line.name);
            SetWording(part.GetLink(kDialogPartLine), line.line);
            SetWording(part.GetLink(kDialogPartAnswer), {"", ""});
            part.SetInt(kDialogPartReturn, eDialogReturnToEnd, kWriteSilently);
            if (&line == &lines[0]) {
                TOrvaneObject leave = Add(eActions, part, kDialogPartAction, "Leave");
                AddPart(leave, QUIT_GAME, "Quit");
            }
        }
    }

    // A button of the game menu that runs its action when clicked.
    TOrvaneObject AddMenuButton(const TOrvaneObject& menu, const TMenuButton& button)
    {
        TOrvaneObject record = Add(eButtons, menu, kInterfaceButtons, button.name);
        record.SetInt(kButtonType, eButtonActionArea, kWriteSilently);
        record.SetPointList(kButtonPolygons, DemoOutline(button.rect), kWriteSilently);
        SetWording(record.GetLink(kButtonNameText), button.label);
        record.GetLink(kButtonNormalSprite)
            .SetSprite(kSpritePicture,
                       Picture(button.picture, {button.rect.x, button.rect.y}, eTransparencyNone),
                       kWriteSilently);
        record.GetLink(kButtonHighlightedSprite)
            .SetSprite(
                kSpritePicture,
                Picture(button.litPicture, {button.rect.x, button.rect.y}, eTransparencyNone),
                kWriteSilently);
        TOrvaneObject action = Add(eActions, record, kButtonActions, button.name);
        action.SetInt(kActionExecutionType, eExecutionTypeLeftMouseClickIm, kWriteSilently);
        return action;
    }

    // The keeper's game menu over the top of the scene: the logbook, and quitting after the
    // question. The interfaces are hidden while a menu is shown.
    void AddGameMenu()
    {
        TOrvaneObject menu = Add(eInterfaces, m_game, kGameInterfaces, "Game menu");
        menu.SetSprite(kInterfaceBackground, Picture(kGameMenuPicture, {0, 0}, eTransparencyNone),
                       kWriteSilently);
        menu.SetInt(kInterfacePlacementMode, kInterfaceModeAbsolute, kWriteSilently);
        menu.SetPoint(kInterfacePlacementPosition, kGameMenuPosition, kWriteSilently);
        AddShowLogbook(AddMenuButton(menu, kLogbookButton));
        TOrvaneObject quit = AddMenuButton(menu, kQuitButton);
        TOrvaneObject question = AddPart(quit, DISPLAY_TEXT, "Ask");
        // The scripts (menus.lua) know the question by its name and place it above the answers.
        TOrvaneObject text = Add(eTexts, question, kPartLinkA, "Quit question");
        // The pause at its end has no time, so the question stays until the keeper answers: his
        // answer, a line of his own, takes its place.
        SetWording(text,
                   {"Really leave the lighthouse?<p>", "Wirklich den Leuchtturm verlassen?<p>"});
        question.SetLink(kPartLinkB, m_keeper, false);
        // In the background, so that the answers are offered beneath it.
        question.SetInt(kPartIntegerA, 1, kWriteSilently);
        AddPart(quit, START_DIALOG, "Answer").SetLink(kPartLinkA, m_leaving, false);
        m_keeper.SetLink(kCharacterInterfaces, menu, false);
        m_game.SetBool(kGameHideInterfacesOnMenus, true, kWriteSilently);
    }

    // A scene shown again after the logbook is the game going on, not the keeper entering it: a
    // condition set when the logbook is left makes the lighthouse's begin action, whose cutscene
    // is the keeper's first look at the dark room, end at once, and either scene's begin clears
    // it.
    void AddReturns()
    {
        TOrvaneObject returning =
            Add(eConditions, m_logbook, kSceneConditions, "Back from logbook");
        returning.SetBool(kConditionValue, false, kWriteSilently);
        TObjectVector actions;
        m_logbook.GetLinkList(kSceneActions, 1, actions);
        for (TOrvaneObject* action : actions) {
            if (action->GetName() == "Logbook left") {
                TOrvaneObject set = AddPart(*action, SET_CONDITION, "Returning");
                set.SetLink(kPartLinkA, returning, false);
                set.SetInt(kPartIntegerA, 0, kWriteSilently);
            }
        }
        OwnedPointerVectorClear(actions);

        TOrvaneObject enter;
        m_lighthouse.FindInLinkList("Enter lighthouse", kSceneActions, enter);
        // Made in order, then moved before the action's parts from the last to the first.
        std::vector<TOrvaneObject> first;
        TOrvaneObject test = AddPart(enter, IF_CONDITION, "If back from the logbook");
        test.SetLink(kPartLinkA, returning, false);
        test.SetInt(kPartIntegerA, 0, kWriteSilently);
        first.push_back(test);
        TOrvaneObject clear = AddPart(enter, SET_CONDITION, "Returned");
        clear.SetLink(kPartLinkA, returning, false);
        clear.SetInt(kPartIntegerA, 1, kWriteSilently);
        first.push_back(clear);
        first.push_back(AddPart(enter, STOP_CURRENT_ACTION, "Go on"));
        first.push_back(AddPart(enter, END_IF, "End back"));
        for (auto part = first.rbegin(); part != first.rend(); ++part) {
            part->Move(kMoveFirst);
        }
        TOrvaneObject beach = Add(eActions, m_beach, kSceneActions, "Beach shown");
        beach.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
        TOrvaneObject returned = AddPart(beach, SET_CONDITION, "Returned");
        returned.SetLink(kPartLinkA, returning, false);
        returned.SetInt(kPartIntegerA, 1, kWriteSilently);
    }

public:
    // A frame behind each savegame area, shown while its condition holds, and over each area an
    // object without a picture that takes the click and sets the conditions: the engine selects
    // the slot under a click on a menu and runs the click actions of the object there. A further
    // condition holds while no area is selected, which the Save button asks.
    void AddSelection()
    {
        std::vector<TOrvaneObject> selected;
        for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
            const std::string name = "Slot " + std::to_string(k + 1) + " selected";
            TOrvaneObject condition = Add(eConditions, m_logbook, kSceneConditions, name.c_str());
            condition.SetBool(kConditionValue, false, kWriteSilently);
            selected.push_back(condition);
        }
        std::vector<TOrvaneObject> selectActions;
        for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
            const TRect area = SlotArea(k);
            const std::string frameName = "Slot " + std::to_string(k + 1) + " frame";
            TOrvaneObject frame = Add(eObjects, m_logbook, kSceneObjects, frameName.c_str());
            frame.GetLink(kObjectPicture)
                .SetSprite(kSpritePicture,
                           Picture(kSlotFramePicture,
                                   {area.x - kSlotFrameWidth, area.y - kSlotFrameWidth},
                                   eTransparencyAlpha),
                           kWriteSilently);
            frame.SetInt(kObjectOpacity, 100, kWriteSilently);
            frame.SetInt(kObjectFadeTarget, 100, kWriteSilently);
            frame.SetLink(kObjectVisibilityCondition, selected[static_cast<size_t>(k)], false);

            const std::string slotName = "Slot " + std::to_string(k + 1);
            TOrvaneObject slot = Add(eObjects, m_logbook, kSceneObjects, slotName.c_str());
            // A clear dot for a picture: the area shows the slot's thumbnail.
            slot.GetLink(kObjectPicture)
                .SetSprite(kSpritePicture,
                           Picture(kClearDotPicture, {area.x, area.y}, eTransparencyAlpha),
                           kWriteSilently);
            slot.SetPointList(kObjectPolygons, DemoOutline(area), kWriteSilently);
            slot.SetInt(kObjectOpacity, 100, kWriteSilently);
            slot.SetInt(kObjectFadeTarget, 100, kWriteSilently);
            TOrvaneObject select = Add(eActions, slot, kObjectActions, "Select");
            select.SetInt(kActionExecutionType, eExecutionTypeLeftMouseClickIm, kWriteSilently);
            for (int32_t other = 0; other < kLogbookSlotCount; ++other) {
                AddSetCondition(select, selected[static_cast<size_t>(other)], other == k);
            }
            selectActions.push_back(select);
        }
        TOrvaneObject none = Add(eConditions, m_logbook, kSceneConditions, "Nothing selected");
        none.SetBool(kConditionValue, true, kWriteSilently);
        for (const TOrvaneObject& select : selectActions) {
            AddSetCondition(select, none, false);
        }

        // No frame when the logbook is shown (the engine forgets the selection), after a
        // deletion of the selected savegame and when the page turns.
        const auto clearAll = [&](const TOrvaneObject& action) {
            std::vector<TOrvaneObject> parts;
            for (const TOrvaneObject& condition : selected) {
                parts.push_back(AddSetCondition(action, condition, false));
            }
            parts.push_back(AddSetCondition(action, none, true));
            return parts;
        };
        clearAll(LogbookAction("Logbook shown"));
        for (const char* name : {"Earlier", "Later"}) {
            clearAll(ButtonAction(name));
        }
        // The deletion succeeds, and the engine forgets the selection, only when the selected
        // savegame's file exists: the test comes before the deletion.
        TOrvaneObject remove = ButtonAction("Delete");
        std::vector<TOrvaneObject> first;
        TOrvaneObject exists = AddPart(remove, IF_SAVEGAME_EXISTS, "If the selected one exists");
        exists.SetInt(kPartIntegerA, 0, kWriteSilently);
        first.push_back(exists);
        for (const TOrvaneObject& condition : clearAll(remove)) {
            first.push_back(condition);
        }
        first.push_back(AddPart(remove, END_IF, "End exists"));
        MoveFirst(first);

        AddAnswers(none, selectActions);
    }

    // Escape while the Logbook asks takes the question away, as No does, and leaves the Logbook
    // open: it went back to the game before.
    void AddEscapeClosesQuestion()
    {
        TOrvaneObject leave;
        m_game.FindInLinkList("Leave the logbook", kGameKeyActions, leave);
        std::vector<TOrvaneObject> first;
        for (const TPageAnswer* question : {&kDeleteQuestion, &kOverwriteQuestion}) {
            TOrvaneObject asking;
            m_logbook.FindInLinkList(question->name, kSceneConditions, asking);
            first.push_back(AddIf(leave, asking, true));
            first.push_back(AddSetCondition(leave, asking, false));
            first.push_back(AddPart(leave, STOP_CURRENT_ACTION, "Question taken away"));
            first.push_back(AddPart(leave, END_IF, "End asking"));
        }
        MoveFirst(first);
    }

    // A click on an empty area beyond the first empty one selects that one (the engine lists
    // the savegames without gaps), so the frame goes there: each area's click action ends with
    // the scripts (menus.lua) moving the frame it set to the first empty area where the clicked
    // one lies beyond it.
    void AddFirstEmptySlotFrame()
    {
        for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
            const std::string slotName = "Slot " + std::to_string(k + 1);
            TOrvaneObject slot;
            m_logbook.FindInLinkList(slotName.c_str(), kSceneObjects, slot);
            TOrvaneObject select;
            slot.FindInLinkList("Select", kObjectActions, select);
            AddDemoLuaPart(m_project, select, "Frame the first empty area",
                           "frameLogbookSlot(" + std::to_string(k + 1) + ")");
        }
    }

private:
    // The action of the logbook's scene of the name; null for none.
    TOrvaneObject LogbookAction(const char* name)
    {
        TOrvaneObject found;
        TObjectVector actions;
        m_logbook.GetLinkList(kSceneActions, 1, actions);
        for (TOrvaneObject* action : actions) {
            if (action->GetName() == name) {
                found = *action;
            }
        }
        OwnedPointerVectorClear(actions);
        return found;
    }

    // The click action of the page's button of the name.
    TOrvaneObject ButtonAction(const char* name)
    {
        TOrvaneObject button;
        m_logbook.FindInLinkList(name, kSceneObjects, button);
        TOrvaneObject action;
        button.FindInLinkList(name, kObjectActions, action);
        return action;
    }

    // Moves the parts, made in their order, before the other parts of their action.
    static void MoveFirst(std::vector<TOrvaneObject>& parts)
    {
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            part->Move(kMoveFirst);
        }
    }

    TOrvaneObject AddIf(const TOrvaneObject& action, const TOrvaneObject& condition, bool value)
    {
        TOrvaneObject test = AddPart(action, IF_CONDITION, value ? "If" : "If not");
        test.SetLink(kPartLinkA, condition, false);
        test.SetInt(kPartIntegerA, value ? 0 : 1, kWriteSilently);
        return test;
    }

    // Parts that show the notice and end the action while nothing is selected.
    std::vector<TOrvaneObject> AddNothingSelected(const TOrvaneObject& action,
                                                  const TOrvaneObject& none,
                                                  const TOrvaneObject& notice)
    {
        return {AddIf(action, none, true), AddSetCondition(action, notice, true),
                AddPart(action, STOP_CURRENT_ACTION, "Nothing selected"),
                AddPart(action, END_IF, "End nothing selected")};
    }

    TOrvaneObject AddIfSelectedExists(const TOrvaneObject& action)
    {
        TOrvaneObject test = AddPart(action, IF_SAVEGAME_EXISTS, "If the selected one exists");
        test.SetInt(kPartIntegerA, 0, kWriteSilently);
        return test;
    }

    // A picture of the page shown while the condition holds.
    TOrvaneObject AddShownWhile(const char* name, const char* picture, const TPoint& place,
                                const TOrvaneObject& condition)
    {
        TOrvaneObject object = Add(eObjects, m_logbook, kSceneObjects, name);
        object.GetLink(kObjectPicture)
            .SetSprite(kSpritePicture, Picture(picture, place, eTransparencyAlpha), kWriteSilently);
        object.SetInt(kObjectOpacity, 100, kWriteSilently);
        object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        object.SetLink(kObjectVisibilityCondition, condition, false);
        return object;
    }

    // A button of the page shown while the condition holds, with its click action.
    TOrvaneObject AddButtonShownWhile(const TMenuButton& button, const TOrvaneObject& condition)
    {
        TOrvaneObject object =
            AddShownWhile(button.name, button.picture, {button.rect.x, button.rect.y}, condition);
        SetWording(object.GetLink(kObjectNameText), button.label);
        object.SetPointList(kObjectPolygons, DemoOutline(button.rect), kWriteSilently);
        TOrvaneObject action = Add(eActions, object, kObjectActions, button.name);
        action.SetInt(kActionExecutionType, eExecutionTypeLeftMouseClickIm, kWriteSilently);
        return action;
    }

    // The answers of the page's buttons. Each answer is a picture shown while its condition
    // holds; every click on the page clears them all first, so that an answer stays only until
    // the player does something else, and a question cannot be answered for a slot chosen after
    // it was asked. Yes sets the question's consent and runs the button's action again, which
    // then does its work without asking.
    void AddAnswers(const TOrvaneObject& none, const std::vector<TOrvaneObject>& selectActions)
    {
        std::vector<TOrvaneObject> answers;
        const auto addAnswer = [&](const TPageAnswer& answer) {
            TOrvaneObject condition = Add(eConditions, m_logbook, kSceneConditions, answer.name);
            condition.SetBool(kConditionValue, false, kWriteSilently);
            AddShownWhile(answer.name, answer.picture, {kAnswerRect.x, kAnswerRect.y}, condition);
            answers.push_back(condition);
            return condition;
        };
        const TOrvaneObject chooseSlot = addAnswer(kChooseSlotNotice);
        const TOrvaneObject chooseSavegame = addAnswer(kChooseSavegameNotice);
        const TOrvaneObject askDelete = addAnswer(kDeleteQuestion);
        const TOrvaneObject askOverwrite = addAnswer(kOverwriteQuestion);
        const auto addConsent = [&](const char* name) {
            TOrvaneObject condition = Add(eConditions, m_logbook, kSceneConditions, name);
            condition.SetBool(kConditionValue, false, kWriteSilently);
            return condition;
        };
        const TOrvaneObject firstPageNotice = addAnswer(kFirstPageNotice);
        const TOrvaneObject lastPageNotice = addAnswer(kLastPageNotice);
        const TOrvaneObject deleteAgreed = addConsent("Delete agreed");
        const TOrvaneObject overwriteAgreed = addConsent("Save over agreed");
        const auto clearAnswers = [&](const TOrvaneObject& action) {
            std::vector<TOrvaneObject> parts;
            for (const TOrvaneObject& answer : answers) {
                parts.push_back(AddSetCondition(action, answer, false));
            }
            return parts;
        };

        // Yes and No under each question; either takes the question away.
        const TOrvaneObject save = ButtonAction("Save");
        const TOrvaneObject remove = ButtonAction("Delete");
        const struct
        {
            TOrvaneObject asking;
            TOrvaneObject agreed;
            TOrvaneObject action;
        } questions[] = {{askDelete, deleteAgreed, remove}, {askOverwrite, overwriteAgreed, save}};
        for (const auto& question : questions) {
            TOrvaneObject yes = AddButtonShownWhile(kYesButton, question.asking);
            clearAnswers(yes);
            AddSetCondition(yes, question.agreed, true);
            TOrvaneObject again = AddPart(yes, START_STOP_ACTION, "Again");
            again.SetLink(kPartLinkA, question.action, false);
            again.SetInt(kPartIntegerA, 0, kWriteSilently);
            clearAnswers(AddButtonShownWhile(kNoButton, question.asking));
        }

        // The parts that go first in the action of a button that asks before it works. Until
        // the player agreed, they take the answers away, end the action with the notice while
        // nothing is selected, and ask the question while the selected slot holds a savegame;
        // a slot without one ends the action with the empty notice, or, where there is none,
        // lets the work go on. Once the player agreed, the consent is taken back and the work
        // runs.
        const auto addAskFirst = [&](const TOrvaneObject& action, const TOrvaneObject& question,
                                     const TOrvaneObject& agreed, const TOrvaneObject& notice,
                                     const TOrvaneObject& emptyNotice) {
            std::vector<TOrvaneObject> first;
            first.push_back(AddIf(action, agreed, false));
            for (const TOrvaneObject& part : clearAnswers(action)) {
                first.push_back(part);
            }
            for (const TOrvaneObject& part : AddNothingSelected(action, none, notice)) {
                first.push_back(part);
            }
            first.push_back(AddIfSelectedExists(action));
            first.push_back(AddSetCondition(action, question, true));
            if (emptyNotice.IsNull()) {
                first.push_back(AddPart(action, STOP_CURRENT_ACTION, "Asked"));
                first.push_back(AddPart(action, END_IF, "End exists"));
            } else {
                first.push_back(AddPart(action, ELSE, "Else"));
                first.push_back(AddSetCondition(action, emptyNotice, true));
                first.push_back(AddPart(action, END_IF, "End exists"));
                first.push_back(AddPart(action, STOP_CURRENT_ACTION, "Asked"));
            }
            first.push_back(AddPart(action, END_IF, "End not agreed"));
            first.push_back(AddSetCondition(action, agreed, false));
            MoveFirst(first);
        };

        // Save: nothing selected says so, a savegame selected asks, and only an empty area or
        // the consent saves. Nothing is selected, for the player, once the page has turned,
        // although the engine keeps the slot it selected on the page before.
        addAskFirst(save, askOverwrite, overwriteAgreed, chooseSlot, TOrvaneObject());
        // Load: without a savegame selected it says so.
        {
            const TOrvaneObject load = ButtonAction("Load");
            std::vector<TOrvaneObject> first = clearAnswers(load);
            for (const TOrvaneObject& part : AddNothingSelected(load, none, chooseSavegame)) {
                first.push_back(part);
            }
            first.push_back(AddIfSelectedExists(load));
            first.push_back(AddPart(load, ELSE, "Else"));
            first.push_back(AddSetCondition(load, chooseSavegame, true));
            first.push_back(AddPart(load, STOP_CURRENT_ACTION, "Nothing to load"));
            first.push_back(AddPart(load, END_IF, "End exists"));
            MoveFirst(first);
        }
        // Delete: without a savegame selected it says so, with one it asks; only the consent
        // deletes.
        addAskFirst(remove, askDelete, deleteAgreed, chooseSavegame, chooseSavegame);
        // Every other click of the page, and the page shown, take the answers away.
        for (const TOrvaneObject& select : selectActions) {
            std::vector<TOrvaneObject> first = clearAnswers(select);
            MoveFirst(first);
        }
        {
            std::vector<TOrvaneObject> first = clearAnswers(ButtonAction("Back"));
            MoveFirst(first);
        }
        // The scroll buttons at the ends say so, and turn no page. The scripts (menus.lua) keep
        // the conditions of the ends.
        const TOrvaneObject firstPage = addConsent("On the first page");
        const TOrvaneObject lastPage = addConsent("On the last page");
        const struct
        {
            const char* button;
            TOrvaneObject atEnd;
            TOrvaneObject notice;
        } ends[] = {{"Earlier", firstPage, firstPageNotice}, {"Later", lastPage, lastPageNotice}};
        for (const auto& end : ends) {
            const TOrvaneObject action = ButtonAction(end.button);
            std::vector<TOrvaneObject> first = clearAnswers(action);
            first.push_back(AddIf(action, end.atEnd, true));
            first.push_back(AddSetCondition(action, end.notice, true));
            first.push_back(AddPart(action, STOP_CURRENT_ACTION, "At the end"));
            first.push_back(AddPart(action, END_IF, "End at the end"));
            MoveFirst(first);
        }
        const TOrvaneObject shown = LogbookAction("Logbook shown");
        clearAnswers(shown);
        AddSetCondition(shown, deleteAgreed, false);
        AddSetCondition(shown, overwriteAgreed, false);

        AddPageNumber(shown, save, remove);
    }

    // The page's number, on its plate between the scroll buttons. The engine keeps the page it
    // shows to itself and opens the list on its last page; the logbook turns to its first page
    // as it opens and then keeps count of the pages it turns itself. The scripts (menus.lua)
    // count the savegame files for the number of pages, which the values hold that the number's
    // text shows, and keep the conditions of the ends. The number is shown again wherever the
    // page or the number of pages may change, and goes with the page, so that no savegame
    // holds it.
    void AddPageNumber(const TOrvaneObject& shown, const TOrvaneObject& save,
                       const TOrvaneObject& remove)
    {
        for (const char* name : {"Logbook page", "Logbook pages"}) {
            Add(eValues, m_logbook, kSceneValues, name).SetInt(kValueInteger, 1, kWriteSilently);
        }
        // Only the scripts give the pages to turn back.
        TOrvaneObject turns = Add(eValues, m_logbook, kSceneValues, "Logbook turns");
        turns.SetInt(kValueInteger, 0, kWriteSilently);
        TOrvaneObject plate = Add(eObjects, m_logbook, kSceneObjects, "Page number");
        plate.GetLink(kObjectPicture)
            .SetSprite(kSpritePicture,
                       Picture(kClearDotPicture, {kPageNumberRect.x, kPageNumberRect.y},
                               eTransparencyAlpha),
                       kWriteSilently);
        plate.SetInt(kObjectOpacity, 100, kWriteSilently);
        plate.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        const auto showNumber = [&](const TOrvaneObject& action) {
            TOrvaneObject show = AddPart(action, DISPLAY_OBJECT_TEXT, "Page number");
            // The number waits at its end: it stays until the page shows it again or is left.
            SetWording(Add(eTexts, show, kPartLinkA, "Page number"),
                       {"Page <v=Logbook page>/<v=Logbook pages><p>",
                        "Seite <v=Logbook page>/<v=Logbook pages><p>"});
            show.SetLink(kPartLinkB, plate, false);
            show.SetInt(kPartIntegerA, kPageNumberRect.x + kPageNumberRect.width / 2,
                        kWriteSilently);
            show.SetInt(kPartIntegerB,
                        kPageNumberRect.y + (kPageNumberRect.height - kDemoGlyphHeight) / 2,
                        kWriteSilently);
            // Centred on the point.
            show.SetInt(kPartIntegerC, 1, kWriteSilently);
        };
        const auto removeNumber = [&](const TOrvaneObject& action) {
            TOrvaneObject remove = AddPart(action, REMOVE_OBJECT_TEXT, "No page number");
            remove.SetLink(kPartLinkA, plate, false);
            return remove;
        };

        // Shown: the first page, whatever page the engine opened on. Turning back stops at the
        // first page, so turning back once per page is enough. The loop jumps from its end back
        // to its test, three parts before.
        AddDemoLuaPart(m_project, shown, "Count the pages", "openLogbookPages()");
        TOrvaneObject more = AddPart(shown, IF_VALUE, "While pages to turn back");
        more.SetLink(kPartLinkA, turns, false);
        more.SetInt(kPartIntegerA, kIfValueAbove, kWriteSilently);
        more.SetInt(kPartIntegerB, 0, kWriteSilently);
        AddPart(shown, SCROLL_SAVEGAMES, "Turn back").SetInt(kPartIntegerA, 1, kWriteSilently);
        TOrvaneObject count = AddPart(shown, SET_VALUE, "One page fewer");
        count.SetLink(kPartLinkA, turns, false);
        count.SetInt(kPartIntegerA, kSetValueSubtract, kWriteSilently);
        count.SetInt(kPartIntegerB, 1, kWriteSilently);
        TOrvaneObject again = AddPart(shown, JUMP_TO_PART, "Again");
        again.SetInt(kPartIntegerA, 0, kWriteSilently);
        again.SetInt(kPartIntegerB, -3, kWriteSilently);
        AddPart(shown, END_IF, "End turning back");
        showNumber(shown);

        // The scroll buttons turn one page, unless at the end (the parts before the turn).
        const struct
        {
            const char* button;
            const char* code;
        } turnings[] = {{"Earlier", "turnLogbookPage(-1)"}, {"Later", "turnLogbookPage(1)"}};
        for (const auto& turning : turnings) {
            const TOrvaneObject action = ButtonAction(turning.button);
            AddDemoLuaPart(m_project, action, "Count the page", turning.code);
            showNumber(action);
        }
        // A savegame written or deleted may change the number of pages.
        for (const TOrvaneObject& action : {save, remove}) {
            AddDemoLuaPart(m_project, action, "Count the pages", "turnLogbookPage(0)");
            showNumber(action);
        }
        // The number goes before the save, moved up from the end to just before the save's part.
        size_t after = 0;
        {
            TObjectVector parts;
            save.GetLinkList(kActionParts, 1, parts);
            for (size_t k = 0; k < parts.size(); ++k) {
                if (parts[k]->GetInt(kPartCommand) == LOAD_SAVE_GAME) {
                    after = parts.size() - k;
                }
            }
            OwnedPointerVectorClear(parts);
        }
        TOrvaneObject before = removeNumber(save);
        for (size_t k = 0; k < after; ++k) {
            before.Move(kMoveUp);
        }
        removeNumber(LogbookAction("Logbook left"));
    }

    static TRect SlotArea(int32_t k)
    {
        return TRect{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop, kLogbookSlotWidth,
                     kLogbookSlotHeight};
    }

    TOrvaneObject AddSetCondition(const TOrvaneObject& action, const TOrvaneObject& condition,
                                  bool value)
    {
        TOrvaneObject set = AddPart(action, SET_CONDITION, value ? "Select" : "Clear");
        set.SetLink(kPartLinkA, condition, false);
        set.SetInt(kPartIntegerA, value ? 0 : 1, kWriteSilently);
        return set;
    }

    TOrvaneGame& m_project;
    TOrvaneObject m_game;
    TOrvaneObject m_german;
    TOrvaneObject m_keeper;
    TOrvaneObject m_logbook;
    TOrvaneObject m_beach;
    TOrvaneObject m_lighthouse;
    TOrvaneObject m_open;
    TOrvaneObject m_leaving;
};

std::vector<TDemoPictureFile> MakePictures()
{
    std::vector<TDemoPictureFile> pictures;
    const auto add = [&pictures](const char* path, const TDemoCanvas& canvas) {
        pictures.push_back(TDemoPictureFile{path, EncodePng(canvas.ToPng(false)), 0});
    };
    add(kPagePicture, PaintPage());
    pictures.push_back(
        TDemoPictureFile{kCaptionFontPicture, EncodePng(PaintCaptionFont().ToPng(true)), 0});
    add(kGameMenuPicture, TDemoCanvas(kGameMenuWidth, kGameMenuHeight, kPageBorderColor));
    for (const TMenuButton* button : {&kLogbookButton, &kQuitButton}) {
        add(button->picture,
            PaintButton(button->rect.width, button->rect.height, kMenuButtonColor, button->label));
        add(button->litPicture, PaintButton(button->rect.width, button->rect.height,
                                            kMenuButtonLitColor, button->label));
    }
    for (const TMenuButton& button : kPageButtons) {
        add(button.picture,
            PaintButton(button.rect.width, button.rect.height, kMenuButtonColor, button.label));
    }
    add(kEarlierButton.picture,
        PaintArrow(kEarlierButtonRect.width, kEarlierButtonRect.height, true));
    add(kLaterButton.picture, PaintArrow(kLaterButtonRect.width, kLaterButtonRect.height, false));
    // The selection's frame: a band round a clear middle as large as a savegame area.
    const int32_t width = kLogbookSlotWidth + 2 * kSlotFrameWidth;
    const int32_t height = kLogbookSlotHeight + 2 * kSlotFrameWidth;
    TDemoCanvas frame(width, height, kClear);
    frame.Fill(0, 0, width, kSlotFrameWidth, kSlotFrameColor);
    frame.Fill(0, height - kSlotFrameWidth, width, kSlotFrameWidth, kSlotFrameColor);
    frame.Fill(0, 0, kSlotFrameWidth, height, kSlotFrameColor);
    frame.Fill(width - kSlotFrameWidth, 0, kSlotFrameWidth, height, kSlotFrameColor);
    pictures.push_back(TDemoPictureFile{kSlotFramePicture, EncodePng(frame.ToPng(true)), 0});
    pictures.push_back(
        TDemoPictureFile{kClearDotPicture, EncodePng(TDemoCanvas(1, 1, kClear).ToPng(true)), 0});
    for (const TPageAnswer* answer : {&kChooseSlotNotice, &kChooseSavegameNotice, &kDeleteQuestion,
                                      &kOverwriteQuestion, &kFirstPageNotice, &kLastPageNotice}) {
        pictures.push_back(TDemoPictureFile{
            answer->picture, EncodePng(PaintAnswer(answer->wording).ToPng(true)), 0});
    }
    for (const TMenuButton* button : {&kYesButton, &kNoButton}) {
        add(button->picture,
            PaintButton(button->rect.width, button->rect.height, kMenuButtonColor, button->label));
    }
    return pictures;
}

} // namespace
} // namespace demo_menus

std::vector<TDemoPictureFile> MakeMenuPictures()
{
    return demo_menus::MakePictures();
}

void AddDemoMenus(TOrvaneGame& project, const TDemoMenuRecords& records)
{
    demo_menus::TMenuBuilder(project, records).Build();
}

void AddDemoLogbookSelection(TOrvaneGame& project, const TDemoMenuRecords& records)
{
    demo_menus::TMenuBuilder(project, records).AddSelection();
}

void AddDemoLogbookFirstEmptySlot(TOrvaneGame& project, const TDemoMenuRecords& records)
{
    demo_menus::TMenuBuilder(project, records).AddFirstEmptySlotFrame();
}

void AddDemoLogbookQuestionEscape(TOrvaneGame& project, const TDemoMenuRecords& records)
{
    demo_menus::TMenuBuilder(project, records).AddEscapeClosesQuestion();
}

// The demo game: a lighthouse keeper on a beach and in his lighthouse, 1024 x 768 pixels. Two
// scenes with backgrounds and objects with pictures (the gull flies in an animation of eight
// frames), sparks and mist on the beach, which is half a game wider and scrolls at the screen's
// edges under clouds that move half as far, a half-opaque fog and a window lit with the lamp, one
// character with an outfit, a command bar, a pixel font, a cursor, a dialog with the gull, and
// actions whose parts show texts, count, test and set values and conditions, change the scene and
// start the dialog; the scenes crossfade, the space key skips texts, a definition script runs at
// the start, and an intro video with sound and subtitles in the game's language plays before it
// all. On the beach the keeper watches the sea until he leaves it; entering the dark lighthouse is
// a short cutscene; the logbook is a menu. Every text exists in English and German. The cursors,
// the command bar's pictures, the inventory and the loading screen are DemoInterfaces.h's; the
// command labels, the dialog panel, the gull's answers and the items' lines are DemoTexts.h's; the
// beach's walkable ground DemoGround.h's; the game menu and the logbook's page DemoMenus.h's; the
// lighthouse's floor and the story that ends the game (oil can, lamp, lit window) DemoStory.h's.

#include "demo/DemoProject.h"

#include <cstdint>
#include <initializer_list>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsScripts.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/SchemaGame.h"
#include "data/SchemaRemaining.h"
#include "data/Sprite.h"
#include "data/TTAction.h"
#include "data/TTButton.h"
#include "data/TTDialogPart.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"
#include "demo/DemoAnswers.h"
#include "demo/DemoCharacterTour.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoEffects.h"
#include "demo/DemoFont.h"
#include "demo/DemoGround.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMediaTour.h"
#include "demo/DemoMenus.h"
#include "demo/DemoPictures.h"
#include "demo/DemoRecords.h"
#include "demo/DemoSounds.h"
#include "demo/DemoStory.h"
#include "demo/DemoTexts.h"
#include "demo/DemoVideo.h"

namespace {

// A script file of games/demo/scripts, embedded by the build.
struct TDemoScriptFile
{
    const char* name;
    const char* code;
};

const TDemoScriptFile kDemoScriptFiles[] = {
#include "DemoScripts.inc"
};

// The execution types of the actions of an area entered and left.
constexpr int32_t kExecutionTypeAreaEnter = 29;
constexpr int32_t kExecutionTypeAreaLeave = 30;

// Command ids of action parts.
constexpr int32_t kEndIf = END_IF;
constexpr int32_t kChangeScene = CHANGE_SCENE;
constexpr int32_t kStartDialog = START_DIALOG;
constexpr int32_t kDisplayText = DISPLAY_TEXT;
constexpr int32_t kPause = PAUSE;
constexpr int32_t kIfValue = IF_VALUE;
constexpr int32_t kSetValue = SET_VALUE;
constexpr int32_t kJumpToPart = JUMP_TO_PART;
constexpr int32_t kSkipText = SKIP_TEXT;
constexpr int32_t kSetCondition = SET_CONDITION;
constexpr int32_t kIfCondition = IF_CONDITION;
constexpr int32_t kCutscene = CUTSCENE;
constexpr int32_t kStartStopAction = START_STOP_ACTION;
// The key code of the space key.
constexpr int32_t kKeySpace = 32;
constexpr int32_t kQuitGame = QUIT_GAME;
// SDL's key code of F10; a key action bound to it plus 10000 runs when the key is released.
constexpr int32_t kKeyF10 = 0x40000043;
constexpr int32_t kKeyUpOffset = 10000;

// Operators of kIfValue (integer A) and kSetValue (integer A).
constexpr int32_t kIfValueGreater = 5;
constexpr int32_t kSetValueMultiply = 3;
constexpr int32_t kIfValueEqual = 0;
// Integer A of IF_SAVEGAME_EXISTS: integer B names a bookmark.
constexpr int32_t kIfSavegameBookmark = 3;
// The bookmark the storm tour saves.
constexpr int32_t kTourBookmark = 7;
// Integer B of kPause: the pause is in seconds.
constexpr int32_t kPauseSeconds = 1;

// A text in the demo's two languages, as UTF-8.
using TWording = TDemoWording;

// Several polygons as one point list: their points one after the other, with the separator point
// between two polygons.
TPointList JoinPolygons(std::initializer_list<TPointList> polygons)
{
    TPointList points;
    for (const TPointList& polygon : polygons) {
        if (!points.empty()) {
            points.push_back(kPolygonSeparator);
        }
        points.insert(points.end(), polygon.begin(), polygon.end());
    }
    return points;
}

TPointList Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

class TDemoBuilder
{
public:
    explicit TDemoBuilder(TOrvaneGame& project) : m_project(project)
    {
        m_project.GetGameObject(m_game);
    }

    // Each builder's records take the next ids of their tables, and savegames of earlier builds
    // name records by table and id: new records are made only by a builder called after every
    // other one, and no call moves (tests/games/DemoRecordIdsTest.cpp names the first record whose
    // id moved).
    void Build()
    {
        SetUpGame();
        // Before any text: a new text gets one entry for each language there is.
        AddLanguages();
        // The scenes come before the command bar: the picture record of the gull, which is
        // dropped again, then has a lower sprite id than the buttons' picture records, and a
        // load, which recomputes the next free id from the ids it reads, ends with the same
        // next free id as the builder.
        AddBeach();
        AddLighthouse();
        AddLitWindow();
        AddFont();
        AddCursor();
        AddCommandBar();
        AddKeeper();
        AddGullDialog();
        AddObjectActions();
        AddStartAction();
        AddKeyAction();
        AddDefinitionScript();
        AddSceneActions();
        AddLogbook();
        AddIntroVideo();
        AddSignpost();
        AddQuitKey();
        AddKeeperGreeting();
        AddWaySystem();
        AddDialogBranches();
        const TDemoInterfaceRecords records{
            &m_game,   &m_cursor, &m_commandBar, {&m_look, &m_use, &m_talk},
            &m_keeper, &m_font,   &m_lampLit,    {&m_beach, &m_lighthouse}};
        AddDemoInterfaces(m_project, records);
        AddStormTour();
        const TDemoTextRecords texts{
            &m_game,   &m_german, &m_commandBar, {&m_look, &m_use, &m_talk},
            &m_keeper, &m_font,   &m_beach,      &m_dialog};
        AddDemoTexts(m_project, texts);
        AddBeachGround(m_project, m_beach);
        AddSignpostLine();
        TOrvaneObject logbook;
        m_game.FindInLinkList("Logbook", kGameScenes, logbook);
        AddDemoMenus(m_project, TDemoMenuRecords{&m_game, &m_german, &m_keeper, &logbook, &m_beach,
                                                 &m_lighthouse});
        const TDemoStoryRecords story{&m_game,  &m_german,     &m_keeper, &m_look, &m_use,
                                      &m_beach, &m_lighthouse, &m_door,   &m_lamp, &m_lampLit};
        AddDemoStory(m_project, story);
        AddDemoWalkCommand(m_project, m_commandBar, m_german);
        AddDemoCommandTexts(m_project, texts);
        AddDemoStairs(m_project, m_lighthouse);
        AddDemoLogbookSelection(m_project, TDemoMenuRecords{&m_game, &m_german, &m_keeper, &logbook,
                                                            &m_beach, &m_lighthouse});
        AddTourChain();
        AddChosenItemMarks(m_project, m_game, m_beach);
        AddScrollButtonNames(m_project, m_game, m_german, m_font);
        AddTourKey();
        AddDemoLogbookFirstEmptySlot(
            m_project,
            TDemoMenuRecords{&m_game, &m_german, &m_keeper, &logbook, &m_beach, &m_lighthouse});
        AddDemoAnswers(m_project, TDemoAnswerRecords{&m_game, &m_german, &m_keeper, &m_commandBar,
                                                     &m_beach, &m_lighthouse});
        // Once every line is made: it changes texts only.
        GiveDemoLinesTimeToRead(m_project);
        // After the lines were given their time: the words that close the game wait for the
        // player instead.
        AddDemoTheEnd(m_project, m_german, m_beach, m_font);
        AddDemoEntranceOnce(m_project, m_beach, m_lighthouse, m_lampLit);
        AddDemoLogbookQuestionEscape(
            m_project,
            TDemoMenuRecords{&m_game, &m_german, &m_keeper, &logbook, &m_beach, &m_lighthouse});
        AddTitleFont();
    }

private:
    // A new record with its defaults, held by the parent's field, with a name.
    TOrvaneObject Add(int32_t tableId, const TOrvaneObject& parent, int32_t parentField,
                      const char* name)
    {
        return AddDemoRecord(m_project, tableId, parent, parentField, name);
    }

    // Writes the wording into the entries of a Texts record, each in the entry's language.
    void SetWording(const TOrvaneObject& text, const TWording& wording)
    {
        SetDemoWording(text, wording, m_german);
    }

    // An action of the owner's field that the command of the command bar starts.
    TOrvaneObject AddAction(const TOrvaneObject& owner, int32_t field, const char* name,
                            const TOrvaneObject& command)
    {
        TOrvaneObject action = Add(eActions, owner, field, name);
        action.SetLink(kActionCommand, command, false);
        return action;
    }

    TOrvaneObject AddPart(const TOrvaneObject& action, int32_t commandId, const char* name)
    {
        return AddDemoPart(m_project, action, commandId, name);
    }

    // A part in which the keeper says a text; the action waits until it has been read. The part
    // holds the text.
    void AddSpeech(const TOrvaneObject& action, const TWording& wording)
    {
        TOrvaneObject part = AddPart(action, kDisplayText, "Say");
        TOrvaneObject text = Add(eTexts, part, kPartLinkA, "Line");
        SetWording(text, wording);
        part.SetLink(kPartLinkB, m_keeper, false);
        part.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // An object of the scene shown by the picture; without a picture path the object has no
    // picture record, since every load drops a picture record that names no file.
    TOrvaneObject AddObject(const TOrvaneObject& scene, const char* name, const TWording& wording,
                            const TSprite& picture, const TPointList& polygons,
                            const TPoint& standPosition, int32_t arrivalDirection)
    {
        TOrvaneObject object = Add(eObjects, scene, kSceneObjects, name);
        if (picture.HasNoPath()) {
            m_project.DeleteObject(object.GetLink(kObjectPicture));
        } else {
            object.GetLink(kObjectPicture).SetSprite(kSpritePicture, picture, kWriteSilently);
        }
        SetWording(object.GetLink(kObjectNameText), wording);
        object.SetPointList(kObjectPolygons, polygons, kWriteSilently);
        object.SetPoint(kObjectStandPosition, standPosition, kWriteSilently);
        object.SetInt(kObjectArrivalDirection, arrivalDirection, kWriteSilently);
        // Savegame fields get their starting values when a project is read; the demo made in
        // memory starts as the one read from its files.
        object.SetInt(kObjectOpacity, 100, kWriteSilently);
        object.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        return object;
    }

    // A scene at full brightness, as a read project starts its scenes.
    TOrvaneObject AddScene(const char* name)
    {
        TOrvaneObject scene = Add(eScenes, m_game, kGameScenes, name);
        scene.SetInt(kSceneBrightness, 100, kWriteSilently);
        return scene;
    }

    void SetUpGame()
    {
        // The player reads the game record's name as empty whatever the file says, so the demo's
        // is empty from the start and the files read back exactly as they were written.
        m_game.SetName("");
        m_game.SetString(kGameCompanyName, "Orplayer Demo Works", kWriteSilently);
        m_game.SetString(kGameName, "The Lighthouse", kWriteSilently);
        m_game.SetPoint(kGameResolution, TPoint{1024, 768}, kWriteSilently);
        m_game.SetInt(kGameSpriteCacheMegabytes, 64, kWriteSilently);
        // Pixel art: pictures are magnified and minified with the nearest texel.
        m_game.SetInt(kGameMinNearest, 1, kWriteSilently);
        m_game.SetInt(kGameMagNearest, 1, kWriteSilently);
        // A scene change crossfades from the old scene to the new one.
        m_game.SetInt(kGameSceneChangeEffect, eFadeToNew, kWriteSilently);
        // The view crosses the beach's extra half game width in a quarter of a second.
        m_game.SetInt(kGameScrollSpeed, 2048, kWriteSilently);
    }

    void AddLanguages()
    {
        // A new game has one language, which is also its current language.
        m_english = m_game.GetLink(kGameCurrentLanguage);
        m_english.SetName("English");
        m_german = Add(eLanguages, m_game, kGameLanguages, "Deutsch");
    }

    void AddFont()
    {
        m_font = Add(eFonts, m_game, kGameFonts, "Main font");
        FillFont(m_font, kFontPicture, 1);
    }

    // The demo font's fields, for its picture painted at the scale: the glyph cells, the space
    // and the kerning pairs (which move as many pixels closer as the outline is wide) scale with
    // it.
    static void FillFont(TOrvaneObject& font, const char* picture, int32_t scale)
    {
        font.SetSprite(kFontSprite, DemoSprite(picture, {0, 0}, eTransparencyAlpha),
                       kWriteSilently);
        font.SetString(kFontAlphabet, wxString::FromUTF8(kDemoFontAlphabet), kWriteSilently);
        TRectList glyphs;
        for (size_t i = 0; i < GetDemoGlyphCount(); ++i) {
            const TRect glyph = GetDemoGlyphRect(i);
            glyphs.push_back(
                {glyph.x * scale, glyph.y * scale, glyph.width * scale, glyph.height * scale});
        }
        font.SetRectList(kFontGlyphs, glyphs, kWriteSilently);
        // The glyph cells leave room between the glyphs already.
        font.SetInt(kFontSpacing, 0, kWriteSilently);
        font.SetInt(kFontLineSpacing, kDemoFontLineSpacing, kWriteSilently);
        font.SetInt(kFontSpaceWidth, kDemoFontSpaceWidth * scale, kWriteSilently);
        wxString kerning = wxString::FromUTF8(kDemoFontKerning);
        kerning.Replace("=1", wxString::Format("=%d", static_cast<int>(scale)));
        font.SetString(kFontKerning, kerning, kWriteSilently);
    }

    // The main font at kDemoTitleFontScale, in which the words that close the game stand. Made
    // after every other record, so that those keep their ids.
    void AddTitleFont()
    {
        TOrvaneObject ending;
        TOrvaneObject words;
        if (!m_beach.FindInLinkList("Ending", kSceneActions, ending) ||
            !ending.FindInLinkList("The End", kActionParts, words)) {
            wxLogError("The demo's ending has no words that close it; the title font is left out.");
            return;
        }
        TOrvaneObject title = Add(eFonts, m_game, kGameFonts, "Title font");
        FillFont(title, kTitleFontPicture, kDemoTitleFontScale);
        words.SetLink(kPartLinkB, title, false);
    }

    void AddCursor() { m_cursor = Add(eCursors, m_game, kGameCursors, "Pointer"); }

    // The intro plays before the start scene with its sound and subtitles in the game's language,
    // in the main font: the project names English, its first language, and the demo's scripts
    // name the language the game plays in. The packed game ships it as the separate video file 0
    // of kDemoVideoBasePath, its header scrambled.
    void AddIntroVideo()
    {
        m_game.SetPath(kGameIntroVideo, wxFileName(kIntroVideo, wxPATH_UNIX), kWriteSilently);
        m_game.SetBool(kGameVideoHeaderScrambled, true, kWriteSilently);
        m_game.SetLink(kGameVideoSubtitleFont, m_font, false);
        m_game.SetString(kGameVideoSubtitleLanguage, "eng", kWriteSilently);
        m_game.SetString(kGameVideoAudioLanguage, "eng", kWriteSilently);
        m_game.SetInt(kGameVideoFileCount, 1, kWriteSilently);
        m_game.SetPath(kGameVideoFilePath, wxFileName(kDemoVideoBasePath, wxPATH_UNIX),
                       kWriteSilently);
    }

    void AddCommandBar()
    {
        TOrvaneObject bar = Add(eInterfaces, m_game, kGameInterfaces, "Command bar");
        bar.SetRect(kInterfaceActionTextRect, TRect{16, 640, 992, 38}, kWriteSilently);
        bar.SetLink(kInterfaceActionTextFont, m_font, false);
        m_commandBar = bar;

        struct TCommand
        {
            TOrvaneObject* button;
            const char* name;
            TWording wording;
        };
        const TCommand commands[] = {{&m_look, "Look", kCommandLabels[0]},
                                     {&m_use, "Use", kCommandLabels[1]},
                                     {&m_talk, "Talk", kCommandLabels[2]}};
        int32_t left = 16;
        for (const TCommand& command : commands) {
            TOrvaneObject button = Add(eButtons, bar, kInterfaceButtons, command.name);
            button.SetInt(kButtonType, eButtonCommand, kWriteSilently);
            button.SetLink(kButtonCursor, m_cursor, false);
            SetWording(button.GetLink(kButtonNameText), command.wording);
            button.SetPointList(kButtonPolygons, Rectangle(left, 691, left + 159, 754),
                                kWriteSilently);
            *command.button = button;
            left += 176;
        }
    }

    void AddKeeper()
    {
        m_keeper = Add(eCharacters, m_game, kGameCharacters, "Keeper");
        SetWording(m_keeper.GetLink(kCharacterNameText), {"Keeper", "Wärter"});
        m_keeper.SetLink(kCharacterFont, m_font, false);
        m_keeper.SetLink(kCharacterInterfaces, m_commandBar, false);
        // A new character wears a new outfit with its walking and standing animations.
        TOrvaneObject outfit = m_keeper.GetLink(kCharacterOutfit);
        outfit.SetName("Oilskin coat");
        outfit.SetInt(kOutfitWalkSpeed, 300, kWriteSilently);
        FillKeeperOutfit(m_project, outfit);
        m_keeper.SetPath(kCharacterWalkSound, wxFileName(kStepsSound, wxPATH_UNIX), kWriteSilently);
        m_keeper.SetLink(kCharacterPositionObject, m_keeperPlace, false);
        // Rover, a dog of a column, wears a 3D model.
        m_rover = Add(eCharacters, m_game, kGameCharacters, "Rover");
        SetWording(m_rover.GetLink(kCharacterNameText), {"Rover", "Rover"});
        m_rover.SetLink(kCharacterFont, m_font, false);
        TOrvaneObject coat = m_rover.GetLink(kCharacterOutfit);
        coat.SetName("Model coat");
        FillRoverOutfit(coat);
        m_rover.SetLink(kCharacterPositionObject, m_roverPlace, false);
        TOrvaneObject mood = Add(eValues, m_keeper, kCharacterValues, "Mood");
        mood.SetString(kValueString, "calm", kWriteSilently);
        m_game.SetLink(kGameStartCharacter, m_keeper, false);
    }

    void AddGullDialog()
    {
        m_dialog = Add(eDialogs, m_keeper, kCharacterDialogs, "Gull talk");
        struct TLine
        {
            const char* name;
            TWording line;
            TWording answer;
            int32_t returnMode;
            bool once;
        };
        const TLine lines[] = {
            {"Who",
             {"Who are you?", "Wer bist du?"},
             {"Just a gull.", "Nur eine Möwe."},
             eDialogReturnToSame,
             true},
            {"Storm",
             {"Is a storm coming?", "Kommt ein Sturm?"},
             {"Squawk!\nSquawk!", "Kreisch!\nKreisch!"},
             eDialogReturnToSame,
             false},
            {"Bye", {"Goodbye.", "Auf Wiedersehen."}, {"", ""}, eDialogReturnToEnd, false},
        };
        for (const TLine& line : lines) {
            TOrvaneObject part = Add(eDialogParts, m_dialog, kDialogParts, line.name);
            SetWording(part.GetLink(kDialogPartLine), line.line);
            SetWording(part.GetLink(kDialogPartAnswer), line.answer);
            part.SetInt(kDialogPartReturn, line.returnMode, kWriteSilently);
            part.SetBool(kDialogPartOnce, line.once, kWriteSilently);
        }
    }

    void AddBeach()
    {
        m_beach = AddScene("Beach");
        SetWording(m_beach.GetLink(kSceneNameText), {"The beach", "Der Strand"});
        m_beach.SetSprite(kSceneBackground, DemoSprite(kBeachPicture, {0, 0}, eTransparencyNone),
                          kWriteSilently);
        m_beach.SetPath(kSceneMusic, wxFileName(kThemeSound, wxPATH_UNIX), kWriteSilently);
        m_beach.SetInt(kSceneMusicVolume, kThemeVolume, kWriteSilently);
        // The mouse at the screen's edges scrolls along the beach.
        m_beach.SetBool(kSceneEdgeScrolling, true, kWriteSilently);
        m_boatLooks = Add(eValues, m_beach, kSceneValues, "Boat looks");
        m_boatLooks.SetInt(kValueInteger, 0, kWriteSilently);
        // The boat's area is its hull and its mast.
        m_boat = AddObject(m_beach, "Boat", {"rowing boat", "Ruderboot"},
                           DemoSprite(kBoatPicture, {kBoatLeft, kBoatTop}, eTransparencyAlpha),
                           JoinPolygons({{{192, 608}, {480, 608}, {432, 672}, {240, 672}},
                                         Rectangle(328, 480, 339, 606)}),
                           TPoint{336, 704}, 90);
        m_boat.SetInt(kObjectDrawOrder, kBoatDrawOrder, kWriteSilently);
        // The gull has no picture of its own: it is shown by its animation.
        m_gull = AddObject(m_beach, "Gull", {"gull", "Möwe"}, TSprite(),
                           Rectangle(672, 320, 736, 368), TPoint{704, 688}, 0);
        AddGullFlight();
        // The keeper starts where an object without picture or polygons marks his place. Its
        // dropped picture record, like the gull's, gets a lower id than those made later.
        m_keeperPlace = AddObject(m_beach, "Keeper's place", {"", ""}, TSprite(), {}, kKeeperStart,
                                  kKeeperStartDirection);
        m_roverPlace = AddObject(m_beach, "Rover's place", {"", ""}, TSprite(), {}, kRoverStart,
                                 kRoverStartDirection);
        // The door's picture has no alpha; it stands in front of the lighthouse.
        m_door = AddObject(m_beach, "Door", {"lighthouse door", "Leuchtturmtür"},
                           DemoSprite(kDoorPicture, {896, 400}, eTransparencyNone),
                           Rectangle(896, 400, 975, 575), TPoint{936, 608}, 0);
        // The clouds, above the lighthouse, move half as far as the beach when it scrolls.
        TOrvaneObject clouds = AddObject(m_beach, "Clouds", {"clouds", "Wolken"},
                                         DemoSprite(kCloudsPicture, {512, 0}, eTransparencyAlpha),
                                         Rectangle(528, 8, 751, 55), TPoint{640, 560}, 90);
        clouds.SetInt(kObjectScrollFactorX, 50, kWriteSilently);
        clouds.SetInt(kObjectScrollFactorY, 50, kWriteSilently);
        // The fog over the sand is half opaque. The opacity is a field of savegames only: a game
        // read from its files starts the fog opaque. Its area ends left of Rover, whom the fog's
        // thin right edge covers, so that the pointer over him names him.
        TOrvaneObject fog = AddObject(m_beach, "Fog", {"fog", "Nebel"},
                                      DemoSprite(kFogPicture, {512, 608}, eTransparencyAlpha),
                                      Rectangle(512, 608, 735, 703), TPoint{640, 704}, 90);
        fog.SetInt(kObjectOpacity, 50, kWriteSilently);
        fog.SetInt(kObjectFadeTarget, 50, kWriteSilently);
        AddBeachParticles(m_project, m_game, m_beach);
        m_game.SetLink(kGameStartScene, m_beach, false);
    }

    // Eight frames of 100 ms each at the gull's place, played for ever.
    void AddGullFlight()
    {
        TOrvaneObject flight = Add(eAnimations, m_gull, kObjectAnimations, "Gull flight");
        TSpriteList frames;
        for (int32_t frame = 1; frame <= kGullFrameCount; ++frame) {
            // The frames leave their transparency to the file, which has alpha.
            TSprite sprite =
                DemoSprite(GetGullFramePath(frame), {672, 320}, eTransparencyUndefined);
            sprite.SetPause(100);
            frames.push_back(sprite);
        }
        flight.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
        flight.SetBool(kAnimationOwnPauses, true, kWriteSilently);
        flight.SetInt(kAnimationLoops, 0, kWriteSilently);
        m_gull.SetLink(kObjectShownAnimation, flight, false);
    }

    void AddLighthouse()
    {
        m_lighthouse = AddScene("Lighthouse");
        SetWording(m_lighthouse.GetLink(kSceneNameText), {"In the lighthouse", "Im Leuchtturm"});
        m_lighthouse.SetSprite(kSceneBackground,
                               DemoSprite(kLighthousePicture, {0, 0}, eTransparencyNone),
                               kWriteSilently);
        m_lampLit = Add(eConditions, m_lighthouse, kSceneConditions, "Lamp lit");
        m_lampLit.SetBool(kConditionValue, false, kWriteSilently);
        m_lamp = AddObject(m_lighthouse, "Lamp", {"lamp", "Lampe"},
                           DemoSprite(kLampPicture, {464, 96}, eTransparencyAlpha),
                           Rectangle(464, 96, 559, 223), TPoint{512, 480}, 0);
        // The stairs are drawn without the magenta around them.
        m_stairs =
            AddObject(m_lighthouse, "Stairs", {"stairs", "Treppe"},
                      DemoSprite(kStairsPicture, {32, 320}, eTransparencyColorKey, kStairsColorKey),
                      Rectangle(32, 320, 191, 751), TPoint{208, 736}, 270);
    }

    // The lighthouse's window on the beach is lit only while the lamp inside is.
    void AddLitWindow()
    {
        TOrvaneObject window = AddObject(m_beach, "Window", {"lit window", "erleuchtetes Fenster"},
                                         DemoSprite(kWindowPicture, {912, 96}, eTransparencyNone),
                                         Rectangle(912, 96, 943, 143), TPoint{936, 608}, 90);
        window.SetLink(kObjectVisibilityCondition, m_lampLit, false);
    }

    void AddObjectActions()
    {
        // Looking at the boat counts the looks; from the third on the keeper gets bored.
        TOrvaneObject look = AddAction(m_boat, kObjectActions, "Look at boat", m_look);
        TOrvaneObject count = AddPart(look, kSetValue, "Count");
        count.SetLink(kPartLinkA, m_boatLooks, false);
        count.SetInt(kPartIntegerA, kSetValueAdd, kWriteSilently);
        count.SetInt(kPartIntegerB, 1, kWriteSilently);
        AddSpeech(look, {"An old rowing boat.", "Ein altes Ruderboot."});
        TOrvaneObject bored = AddPart(look, kIfValue, "Bored");
        bored.SetLink(kPartLinkA, m_boatLooks, false);
        bored.SetInt(kPartIntegerA, kIfValueGreater, kWriteSilently);
        bored.SetInt(kPartIntegerB, 2, kWriteSilently);
        AddSpeech(look, {"Still the same old boat.", "Immer noch dasselbe Boot."});
        AddPart(look, kEndIf, "End bored");

        TOrvaneObject talk = AddAction(m_gull, kObjectActions, "Talk to gull", m_talk);
        TOrvaneObject startTalk = AddPart(talk, kStartDialog, "Start talk");
        startTalk.SetLink(kPartLinkA, m_dialog, false);

        AddSceneChange(m_door, "Use door", m_stairs);
        AddSceneChange(m_stairs, "Use stairs", m_door);

        // Using the lamp lights it once; the condition remembers that it is lit.
        TOrvaneObject light = AddAction(m_lamp, kObjectActions, "Use lamp", m_use);
        TOrvaneObject dark = AddPart(light, kIfCondition, "If dark");
        dark.SetLink(kPartLinkA, m_lampLit, false);
        // Integer A other than 0 tests for false.
        dark.SetInt(kPartIntegerA, 1, kWriteSilently);
        TOrvaneObject lit = AddPart(light, kSetCondition, "Light");
        lit.SetLink(kPartLinkA, m_lampLit, false);
        // Integer A 0 sets the condition to true.
        lit.SetInt(kPartIntegerA, 0, kWriteSilently);
        AddSpeech(light, {"The lamp shines again.", "Die Lampe leuchtet wieder."});
        AddPart(light, kEndIf, "End dark");
    }

    // Using the object shows the scene of the target object with the keeper placed at it.
    void AddSceneChange(const TOrvaneObject& object, const char* name, const TOrvaneObject& target)
    {
        TOrvaneObject action = AddAction(object, kObjectActions, name, m_use);
        TOrvaneObject change = AddPart(action, kChangeScene, "Change scene");
        change.SetLink(kPartLinkA, target, false);
        change.SetLink(kPartLinkB, m_keeper, false);
        // With the scene-change fade.
        change.SetInt(kPartIntegerA, 1, kWriteSilently);
    }

    void AddStartAction()
    {
        TOrvaneObject start = Add(eActions, m_game, kGameStartAction, "Start");
        AddSpeech(start, {"What a night for a storm.", "Was für eine Nacht für einen Sturm."});
    }

    // The keeper greets the player at the start, with speech in each language.
    void AddKeeperGreeting()
    {
        TOrvaneObject start = m_game.GetLink(kGameStartAction);
        TOrvaneObject part = AddPart(start, kDisplayText, "Greet");
        TOrvaneObject text = Add(eTexts, part, kPartLinkA, kKeeperGreeting);
        SetWording(text, {"Ahoy!<p>The lamp needs oil.<p1s>Back to work.",
                          "Ahoi!<p>Die Lampe braucht Öl.<p1s>Zurück an die Arbeit."});
        TObjectVector entries;
        text.GetLinkList(kTextEntries, 1, entries);
        for (TOrvaneObject* entry : entries) {
            const bool german = entry->GetLink(kEntryLanguage).Equals(m_german);
            entry->SetPath(
                kEntrySpeech,
                wxFileName(german ? kGreetingSpeechGerman : kGreetingSpeechEnglish, wxPATH_UNIX),
                kWriteSilently);
        }
        OwnedPointerVectorClear(entries);
        part.SetLink(kPartLinkB, m_keeper, false);
        part.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // The space key skips the text being shown.
    void AddKeyAction()
    {
        TOrvaneObject skip = Add(eActions, m_game, kGameKeyActions, "Skip text");
        skip.SetInt(kActionExecutionType, kKeySpace, kWriteSilently);
        AddPart(skip, kSkipText, "Skip");
    }

    // Definition scripts, run once when the game starts in their order; lines are separated by
    // "<br/>". The second uses the globals of the first and writes them to the log; then come
    // the script files of games/demo/scripts in the order of their names.
    void AddDefinitionScript()
    {
        TOrvaneObject script = Add(eScripts, m_game, kGameScripts, "Definitions");
        script.SetString(kScriptCode, "stormWarnings = 0<br/>keeperName = \"Keeper\"",
                         kWriteSilently);
        script.SetInt(kScriptType, eScriptTypeDefinition, kWriteSilently);
        TOrvaneObject greeting = Add(eScripts, m_game, kGameScripts, "Greeting");
        greeting.SetString(kScriptCode, "print(\"Demo scripts loaded\", keeperName, stormWarnings)",
                           kWriteSilently);
        greeting.SetInt(kScriptType, eScriptTypeDefinition, kWriteSilently);
        for (const TDemoScriptFile& file : kDemoScriptFiles) {
            TOrvaneObject script = Add(eScripts, m_game, kGameScripts, file.name);
            wxString code = wxString::FromUTF8(file.code);
            code.Replace("\n", "<br/>");
            script.SetString(kScriptCode, code, kWriteSilently);
            script.SetInt(kScriptType, eScriptTypeDefinition, kWriteSilently);
        }
    }

    // An action of the scene that runs when the scene is shown or left.
    TOrvaneObject AddSceneAction(const TOrvaneObject& scene, const char* name,
                                 TExecutionType executionType)
    {
        TOrvaneObject action = Add(eActions, scene, kSceneActions, name);
        action.SetInt(kActionExecutionType, executionType, kWriteSilently);
        return action;
    }

    TOrvaneObject AddPause(const TOrvaneObject& action, int32_t seconds)
    {
        TOrvaneObject pause = AddPart(action, kPause, "Pause");
        pause.SetInt(kPartIntegerA, seconds, kWriteSilently);
        pause.SetInt(kPartIntegerB, kPauseSeconds, kWriteSilently);
        return pause;
    }

    void AddSceneActions()
    {
        // On the beach the keeper watches the sea, a few seconds at a time, until he leaves.
        TOrvaneObject watch = AddSceneAction(m_beach, "Watch the sea", eAtBeginningOfScene);
        AddPause(watch, 4);
        TOrvaneObject again = AddPart(watch, kJumpToPart, "Watch again");
        // Integer A not 0: integer B is a part number.
        again.SetInt(kPartIntegerA, 1, kWriteSilently);
        again.SetInt(kPartIntegerB, 1, kWriteSilently);
        TOrvaneObject leave = AddSceneAction(m_beach, "Leave beach", eAtEndOfScene);
        TOrvaneObject stop = AddPart(leave, kStartStopAction, "Stop watching");
        stop.SetLink(kPartLinkA, watch, false);
        // Integer A not 0 stops the action.
        stop.SetInt(kPartIntegerA, 1, kWriteSilently);

        // While the lamp is dark, entering the lighthouse is a short cutscene.
        TOrvaneObject enter = AddSceneAction(m_lighthouse, "Enter lighthouse", eAtBeginningOfScene);
        TOrvaneObject dark = AddPart(enter, kIfCondition, "If dark");
        dark.SetLink(kPartLinkA, m_lampLit, false);
        dark.SetInt(kPartIntegerA, 1, kWriteSilently);
        AddPart(enter, kCutscene, "Begin cutscene");
        AddPause(enter, 3);
        AddPart(enter, kCutscene, "End cutscene").SetInt(kPartIntegerA, 1, kWriteSilently);
        AddPart(enter, kEndIf, "End dark");
    }

    // The keeper's logbook, a menu scene.
    void AddLogbook()
    {
        TOrvaneObject logbook = AddScene("Logbook");
        SetWording(logbook.GetLink(kSceneNameText), {"Logbook", "Logbuch"});
        logbook.SetBool(kSceneIsMenu, true, kWriteSilently);
        // Four savegame slots in a row, paged four at a time; AddDemoMenus gives them their page,
        // buttons and narrow caption font.
        TRectList slots;
        for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
            slots.push_back(TRect{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop,
                                  kLogbookSlotWidth, kLogbookSlotHeight});
        }
        logbook.SetRectList(kSceneSavegameAreas, slots, kWriteSilently);
        logbook.SetInt(kSceneSavegameStep, kLogbookSlotCount, kWriteSilently);
        logbook.SetLink(kSceneSavegameFont, m_font, false);
    }

    // A signpost on the beach; looking at it, the keeper reads it out (AddSignpostLine).
    void AddSignpost()
    {
        TOrvaneObject signpost = AddObject(
            m_beach, "Signpost", {"sign", "Schild"},
            DemoSprite(kSignpostPicture, {kSignpostLeft, kSignpostTop}, eTransparencyAlpha),
            JoinPolygons(
                {Rectangle(kSignpostLeft, kSignpostTop, kSignpostLeft + 63, kSignpostTop + 31),
                 Rectangle(kSignpostLeft + 28, kSignpostTop + 32, kSignpostLeft + 35,
                           kSignpostTop + 79)}),
            TPoint{kSignpostLeft + 32, kSignpostTop + 96}, 90);
        TOrvaneObject close = AddAction(signpost, kObjectActions, "Close for the night", m_look);
        TOrvaneObject read = AddPart(close, kDisplayText, "Say");
        read.SetLink(kPartLinkB, m_keeper, false);
        read.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // The signpost's words.
    void AddSignpostLine()
    {
        TOrvaneObject signpost;
        m_beach.FindInLinkList("Signpost", kSceneObjects, signpost);
        TOrvaneObject close;
        signpost.FindInLinkList("Close for the night", kObjectActions, close);
        TOrvaneObject read;
        close.FindInLinkList("Say", kActionParts, read);
        SetWording(Add(eTexts, read, kPartLinkA, "Line"),
                   {"Closed for the night.", "Heute geschlossen."});
    }

    // The beach's way system: its first way points round the boat (DemoGround.h adds the rest, the
    // links and the blocking polygons round the sand), and scale points that make the keeper
    // smaller towards the back of the beach while he keeps his full size at the front. An
    // action area on the way to the door counts the keeper's visits. Rover follows within 80
    // pixels once he is told to.
    void AddWaySystem()
    {
        TOrvaneObject waySystem = Add(eWaySystems, m_beach, kSceneWaySystems, "Beach paths");
        struct TWayPoint
        {
            const char* name;
            TPoint at;
            int32_t scale;
        };
        // AddBeachGround, last of all, adds the rest of the way points, the links between them
        // and the blocking polygons.
        const TWayPoint wayPoints[] = {{"By the keeper's place", kBeachWayPoints[0], 100},
                                       {"Behind the boat", kBeachWayPoints[1], 100},
                                       {"Past the boat", kBeachWayPoints[2], -1},
                                       {"Before the door", kBeachWayPoints[3], -1}};
        for (const TWayPoint& wayPoint : wayPoints) {
            TOrvaneObject point = Add(ePoints, waySystem, kWaySystemPoints, wayPoint.name);
            point.SetPoint(kPointPosition, wayPoint.at, kWriteSilently);
            point.SetInt(kPointScale, wayPoint.scale, kWriteSilently);
        }
        m_beach.SetLink(kSceneWaySystem, waySystem, false);

        TOrvaneObject visits = Add(eValues, m_beach, kSceneValues, "Door visits");
        visits.SetInt(kValueInteger, 0, kWriteSilently);
        TOrvaneObject area = Add(eActionAreas, m_beach, kSceneActionAreas, "Door path");
        area.SetPointList(kActionAreaPolygon, {{640, 540}, {780, 540}, {780, 700}, {640, 700}},
                          kWriteSilently);
        // A new area action holds its own action, which runs when the area is entered.
        const auto areaAction = [&](const char* name, int32_t type, int32_t step) {
            TOrvaneObject entry = Add(eAreaActions, area, kActionAreaActions, name);
            entry.SetLink(kAreaActionCharacter, m_keeper, false);
            TOrvaneObject action = entry.GetLink(kAreaActionAction);
            action.SetName(wxString::FromUTF8(name));
            action.SetInt(kActionExecutionType, type, kWriteSilently);
            TOrvaneObject count = AddPart(action, kSetValue, "Count");
            count.SetLink(kPartLinkA, visits, false);
            count.SetInt(kPartIntegerA, kSetValueAdd, kWriteSilently);
            count.SetInt(kPartIntegerB, step, kWriteSilently);
        };
        areaAction("Near the door", kExecutionTypeAreaEnter, 1);
        areaAction("Away from the door", kExecutionTypeAreaLeave, -1);
        m_rover.SetInt(kCharacterFollowDistance, 80, kWriteSilently);
    }

    // The gull's talk branches out: a nested talk about the sea whose first line goes one level
    // up again and whose second says another text, and a line offered only while the lamp is
    // dark.
    void AddDialogBranches()
    {
        TOrvaneObject storm;
        m_dialog.FindInLinkList("Storm", kDialogParts, storm);
        TOrvaneObject sea = Add(eDialogs, storm, kDialogPartNextDialog, "Sea talk");
        struct TLine
        {
            const char* name;
            TWording line;
            TWording answer;
            int32_t returnMode;
        };
        const TLine lines[] = {
            {"Enough",
             {"Enough about the sea.", "Genug vom Meer."},
             {"Squawk.", "Kreisch."},
             eDialogReturnToUpper},
            {"Waves", {"Big waves?", "Hohe Wellen?"}, {"Huge!", "Riesig!"}, eDialogReturnToSame},
        };
        for (const TLine& line : lines) {
            TOrvaneObject part = Add(eDialogParts, sea, kDialogParts, line.name);
            SetWording(part.GetLink(kDialogPartLine), line.line);
            SetWording(part.GetLink(kDialogPartAnswer), line.answer);
            part.SetInt(kDialogPartReturn, line.returnMode, kWriteSilently);
        }
        TOrvaneObject waves;
        sea.FindInLinkList("Waves", kDialogParts, waves);
        waves.SetBool(kDialogPartSaysOther, true, kWriteSilently);
        SetWording(waves.GetLink(kDialogPartOtherLine),
                   {"Are the waves big?", "Sind die Wellen hoch?"});
        TOrvaneObject dark = Add(eDialogParts, m_dialog, kDialogParts, "Dark");
        SetWording(dark.GetLink(kDialogPartLine),
                   {"Why is it so dark?", "Warum ist es so dunkel?"});
        SetWording(dark.GetLink(kDialogPartAnswer), {"The lamp is out.", "Die Lampe ist aus."});
        dark.SetLink(kDialogPartCondition, m_lampLit, false);
        dark.SetBool(kDialogPartNegateCondition, true, kWriteSilently);
    }

    // A part that runs Lua code.
    void AddLua(const TOrvaneObject& action, const char* name, const char* code)
    {
        AddDemoLuaPart(m_project, action, name, code);
    }

    // The storm tour, an action that uses a part of every kind the player knows:
    // it skips the opening line, hides the cursor and the interfaces, darkens the lighthouse,
    // shakes the screen, counts, sets a condition, runs a script, walks the keeper to the boat
    // and waits for him, turns him, gives Rover an item, plays a click and waits for it, saves
    // bookmark 7 and goes on, plays the intro video, and ends the game in the lighthouse. Each
    // stage logs a "Tour:" line through Lua, behind a condition part that checks what the stage
    // did. It is bound to no key (key code 0 matches none): it ends the game, so only the tour key
    // starts it, and only when asked for (AddTourKey).
    void AddStormTour()
    {
        TOrvaneObject tour = Add(eActions, m_game, kGameKeyActions, "Storm tour");
        tour.SetInt(kActionExecutionType, 0, kWriteSilently);
        TOrvaneObject steps = Add(eValues, m_beach, kSceneValues, "Tour steps");
        steps.SetInt(kValueInteger, 0, kWriteSilently);
        TOrvaneObject seen = Add(eConditions, m_beach, kSceneConditions, "Storm seen");
        seen.SetBool(kConditionValue, false, kWriteSilently);
        TOrvaneObject check = Add(eScripts, m_game, kGameScripts, "Tour check");
        check.SetString(kScriptCode, "tourStarted = true<br/>tourActionType = type(currentAction)",
                        kWriteSilently);
        check.SetInt(kScriptType, eScriptTypeExecution, kWriteSilently);

        AddPart(tour, kSkipText, "Skip the opening line");
        AddPart(tour, HIDE_CURSOR, "Hide cursor").SetInt(kPartIntegerA, 1, kWriteSilently);
        AddPart(tour, HIDE_INTERFACES, "Hide interfaces").SetInt(kPartIntegerA, 1, kWriteSilently);
        TOrvaneObject dim = AddPart(tour, SET_BRIGHTNESS, "Dim the lighthouse");
        dim.SetLink(kPartLinkA, m_lighthouse, false);
        dim.SetInt(kPartIntegerA, 50, kWriteSilently);
        TOrvaneObject quake = AddPart(tour, QUAKE, "Storm");
        quake.SetInt(kPartIntegerA, 0, kWriteSilently);
        quake.SetInt(kPartIntegerB, 4, kWriteSilently);
        quake.SetInt(kPartIntegerC, 100, kWriteSilently);

        // Six times seven.
        TOrvaneObject six = AddPart(tour, kSetValue, "Six");
        six.SetLink(kPartLinkA, steps, false);
        six.SetInt(kPartIntegerA, 0, kWriteSilently);
        six.SetInt(kPartIntegerB, 6, kWriteSilently);
        TOrvaneObject times = AddPart(tour, kSetValue, "Times seven");
        times.SetLink(kPartLinkA, steps, false);
        times.SetInt(kPartIntegerA, kSetValueMultiply, kWriteSilently);
        times.SetInt(kPartIntegerB, 7, kWriteSilently);
        TOrvaneObject right = AddPart(tour, kIfValue, "If forty-two");
        right.SetLink(kPartLinkA, steps, false);
        right.SetInt(kPartIntegerA, kIfValueEqual, kWriteSilently);
        right.SetInt(kPartIntegerB, 42, kWriteSilently);
        AddLua(tour, "Values right", "print(\"Tour: values right\")");
        AddPart(tour, kEndIf, "End forty-two");

        // The script sees the running action as an object.
        TOrvaneObject see = AddPart(tour, kSetCondition, "Storm seen");
        see.SetLink(kPartLinkA, seen, false);
        see.SetInt(kPartIntegerA, 0, kWriteSilently);
        AddPart(tour, RUN_SCRIPT, "Check").SetLink(kPartLinkA, check, false);
        AddIfTrue(tour, seen);
        AddLua(tour, "Action type", "if tourStarted then print(\"Tour: \" .. tourActionType) end");
        AddPart(tour, kEndIf, "End seen");

        // The keeper walks round the boat to it; the tour waits until he stands there.
        TOrvaneObject walk = AddPart(tour, WALK_TO_OBJECT_AND_WAIT, "Walk to the boat");
        walk.SetLink(kPartLinkA, m_keeper, false);
        walk.SetLink(kPartLinkB, m_boat, false);
        TOrvaneObject onBeach = AddPart(tour, IF_CHARACTER_ON_SCENE, "If on the beach");
        onBeach.SetLink(kPartLinkA, m_keeper, false);
        onBeach.SetLink(kPartLinkB, m_beach, false);
        AddLua(tour, "Arrived", "print(\"Tour: keeper arrived\")");
        AddPart(tour, kEndIf, "End on the beach");
        TOrvaneObject turn = AddPart(tour, TURN_CHARACTER, "Face the sea");
        turn.SetLink(kPartLinkA, m_keeper, false);
        turn.SetInt(kPartIntegerA, 0, kWriteSilently);

        // Rover gets the first item.
        TObjectVector items;
        m_game.GetLinkList(kGameItems, 1, items);
        if (!items.empty()) {
            TOrvaneObject give = AddPart(tour, ADD_REMOVE_ITEM, "Give Rover an item");
            give.SetLink(kPartLinkA, *items.front(), false);
            give.SetLink(kPartLinkB, m_rover, false);
            give.SetInt(kPartIntegerA, 0, kWriteSilently);
        }
        OwnedPointerVectorClear(items);

        TOrvaneObject click = AddPart(tour, PLAY_SOUND, "Click");
        click.SetPath(kPartPath, wxFileName(kClickSound, wxPATH_UNIX), kWriteSilently);
        click.SetInt(kPartIntegerA, 100, kWriteSilently);
        click.SetInt(kPartIntegerB, 0, kWriteSilently);
        click.SetInt(kPartIntegerC, 0, kWriteSilently);
        AddPart(tour, WAIT_FOR_SOUND, "Wait for the click")
            .SetPath(kPartPath, wxFileName(kClickSound, wxPATH_UNIX), kWriteSilently);
        AddIfTrue(tour, seen);
        AddLua(tour, "Sound over", "print(\"Tour: sound over\")");
        AddPart(tour, kEndIf, "End seen");

        // Bookmark 7, and a game loaded from it goes on after the save.
        TOrvaneObject save = AddPart(tour, LOAD_SAVE_AUTOSAVE, "Save bookmark 7");
        save.SetInt(kPartIntegerA, 1, kWriteSilently);
        save.SetInt(kPartIntegerB, kTourBookmark, kWriteSilently);
        save.SetInt(kPartIntegerC, 1, kWriteSilently);
        TOrvaneObject saved = AddPart(tour, IF_SAVEGAME_EXISTS, "If saved");
        saved.SetInt(kPartIntegerA, kIfSavegameBookmark, kWriteSilently);
        saved.SetInt(kPartIntegerB, kTourBookmark, kWriteSilently);
        AddLua(tour, "Saved", "print(\"Tour: saved\")");
        AddPart(tour, kEndIf, "End saved");

        // The intro once more, in the game; the sounds pause while it plays.
        TOrvaneObject video = AddPart(tour, PLAY_VIDEO, "Intro again");
        video.SetPath(kPartPath, wxFileName(kIntroVideo, wxPATH_UNIX), kWriteSilently);
        video.SetInt(kPartIntegerA, 1, kWriteSilently);
        video.SetInt(kPartIntegerB, 0, kWriteSilently);
        AddIfTrue(tour, seen);
        AddLua(tour, "Video over", "print(\"Tour: video over\")");
        AddPart(tour, kEndIf, "End seen");

        AddPart(tour, QUAKE, "Calm").SetInt(kPartIntegerA, 1, kWriteSilently);
        TOrvaneObject inside = AddPart(tour, kChangeScene, "Into the lighthouse");
        inside.SetLink(kPartLinkA, m_stairs, false);
        inside.SetLink(kPartLinkB, m_keeper, false);
        inside.SetInt(kPartIntegerA, 0, kWriteSilently);
        AddPart(tour, kQuitGame, "End the tour");
    }

    // A part that goes on only while the condition holds.
    void AddIfTrue(const TOrvaneObject& action, const TOrvaneObject& condition)
    {
        TOrvaneObject part = AddPart(action, kIfCondition, "If storm seen");
        part.SetLink(kPartLinkA, condition, false);
        part.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // The tours after the storm tour: its last part starts the character tour, whose last part
    // starts the media tour, which quits the game at its end.
    void AddTourChain()
    {
        const TDemoMediaTourRecords media{&m_game,       &m_german, &m_font, &m_keeper, &m_rover,
                                          &m_lighthouse, &m_dialog, &m_look, &m_talk};
        const TOrvaneObject mediaTour = AddMediaTour(m_project, media, nullptr);
        const TDemoCharacterTourRecords characters{
            &m_game,       &m_german, &m_keeper, &m_rover,      &m_font, &m_beach,
            &m_lighthouse, &m_boat,   &m_door,   &m_roverPlace, &m_lamp, &m_stairs};
        const TOrvaneObject characterTour = AddCharacterTour(m_project, characters, &mediaTour);
        TOrvaneObject storm;
        m_game.FindInLinkList("Storm tour", kGameKeyActions, storm);
        TOrvaneObject end;
        storm.FindInLinkList("End the tour", kActionParts, end);
        end.SetInt(kPartCommand, kStartStopAction, kWriteSilently);
        end.SetLink(kPartLinkA, characterTour, false);
        end.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // F8 starts the storm tour only when the environment variable ORPLAYER_DEMO_TOUR is "1", as
    // the tests set it: the tour plays for half a minute and then ends the game, and a player
    // who tried the key would lose what he had not saved. Otherwise the key does nothing. The key's
    // action has no part that skips a text, so, like F5 and F6, the key does nothing while a line
    // is spoken.
    void AddTourKey()
    {
        TOrvaneObject key = Add(eActions, m_game, kGameKeyActions, "Tour key");
        key.SetInt(kActionExecutionType, kStormTourKey, kWriteSilently);
        AddLua(key, "Start the tour when asked for",
               "if os.getenv(\"ORPLAYER_DEMO_TOUR\") == \"1\" then\n"
               "  startAction(getObject(\"Actions[Storm tour]\"))\n"
               "end");
    }

    // Releasing F10 ends the game.
    void AddQuitKey()
    {
        TOrvaneObject quit = Add(eActions, m_game, kGameKeyActions, "Quit on F10");
        quit.SetInt(kActionExecutionType, kKeyF10 + kKeyUpOffset, kWriteSilently);
        AddPart(quit, kQuitGame, "Quit");
    }

    TOrvaneGame& m_project;
    TOrvaneObject m_game;
    TOrvaneObject m_english;
    TOrvaneObject m_german;
    TOrvaneObject m_font;
    TOrvaneObject m_cursor;
    TOrvaneObject m_commandBar;
    TOrvaneObject m_look;
    TOrvaneObject m_use;
    TOrvaneObject m_talk;
    TOrvaneObject m_keeper;
    TOrvaneObject m_dialog;
    TOrvaneObject m_beach;
    TOrvaneObject m_boatLooks;
    TOrvaneObject m_boat;
    TOrvaneObject m_gull;
    TOrvaneObject m_keeperPlace;
    TOrvaneObject m_roverPlace;
    TOrvaneObject m_rover;
    TOrvaneObject m_door;
    TOrvaneObject m_lighthouse;
    TOrvaneObject m_lampLit;
    TOrvaneObject m_lamp;
    TOrvaneObject m_stairs;
};

} // namespace

void BuildDemoProject(TOrvaneGame& project)
{
    TDemoBuilder(project).Build();
}

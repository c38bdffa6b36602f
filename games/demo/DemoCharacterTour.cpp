#include "demo/DemoCharacterTour.h"

#include <string>
#include <wx/filename.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/SchemaGame.h"
#include "data/Sprite.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoPictures.h"
#include "demo/DemoRecords.h"
#include "demo/DemoSounds.h"

namespace {

// Integer A of the parts that test or switch something: 0 tests for true, shows, follows or
// loads; 1 hides, stops or unloads.
constexpr int32_t kOn = 0;
constexpr int32_t kOff = 1;

// The lighthouse's condition that tells the tour whether it must wait on.
constexpr const char* kTourWaits = "Tour waits";
// Where the keeper stops short, walks to and steps onto on the beach.
constexpr TPoint kLighthouseWalkTarget{600, 700};
constexpr TPoint kLampSide{416, 700};
constexpr TPoint kBeachLanding{160, 620};
constexpr TPoint kRoverWaits{300, 720};
constexpr TPoint kStormPathEnd{240, 700};
// The keeper's pace in the storm coat, and how far behind the keeper Rover stays.
constexpr int32_t kStormPace = 600;
constexpr int32_t kFollowDistance = 80;
// The beach is 1536 pixels wide; the narrowed range lets the view go 256 pixels, not 512.
constexpr int32_t kNarrowedLastColumn = 1279;
constexpr int32_t kBeachLastRow = 767;
// A lantern's glow above the stairs, drawn as the stairs' overlay animation.
constexpr TPoint kGlowPlace{96, 256};

class TCharacterTourBuilder
{
public:
    TCharacterTourBuilder(TOrvaneGame& project, const TDemoCharacterTourRecords& records)
        : m_project(project), m_records(records)
    {}

    TOrvaneObject Build(const TOrvaneObject* next)
    {
        AddRecords();
        m_tour = Add(eActions, *m_records.lighthouse, kSceneActions, "Character tour");
        m_tour.SetInt(kActionExecutionType, eExecutionTypeCalledByOtherAction, kWriteSilently);
        SkipTheTextsBefore();
        DressForTheStorm();
        FadeTheLamp();
        WalkInTheLighthouse();
        LetRoverLead();
        FadeAndHideRover();
        FollowTheKeeper();
        ScrollTheBeach();
        WalkOtherPaths();
        PutEverythingBack();
        if (next != nullptr) {
            Part(START_STOP_ACTION, "Next tour", kOn).SetLink(kPartLinkA, *next, false);
        } else {
            Part(QUIT_GAME, "End the tour");
        }
        return m_tour;
    }

private:
    TOrvaneObject Add(int32_t tableId, const TOrvaneObject& parent, int32_t field, const char* name)
    {
        return AddDemoRecord(m_project, tableId, parent, field, name);
    }

    // A part of the tour with its integers.
    TOrvaneObject Part(int32_t command, const char* name, int32_t integerA = 0,
                       int32_t integerB = 0, int32_t integerC = 0)
    {
        TOrvaneObject part = AddDemoPart(m_project, m_tour, command, name);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        part.SetInt(kPartIntegerB, integerB, kWriteSilently);
        part.SetInt(kPartIntegerC, integerC, kWriteSilently);
        return part;
    }

    TOrvaneObject Part(int32_t command, const char* name, const TOrvaneObject& linkA,
                       int32_t integerA = 0, int32_t integerB = 0, int32_t integerC = 0)
    {
        TOrvaneObject part = Part(command, name, integerA, integerB, integerC);
        part.SetLink(kPartLinkA, linkA, false);
        return part;
    }

    void Lua(const char* name, const std::string& code)
    {
        AddDemoLuaPart(m_project, m_tour, name, code);
    }

    // A Lua part that logs the line when the Lua condition holds.
    void LogIf(const char* name, const std::string& condition, const char* line)
    {
        Lua(name, "if " + condition + " then print(\"Tour: " + line + "\") end");
    }

    // A Lua statement that writes the screenshot when the tour's shots are asked for.
    static std::string Shot(const char* file)
    {
        return std::string("if ") + kTourShotsGlobal + " then createScreenshot(" +
               kTourShotsGlobal + " .. '/" + file + "') end ";
    }

    void Pause(int32_t milliseconds) { Part(PAUSE, "Pause", milliseconds, 0); }

    // A Lua part that sets the tour's waiting condition to the Lua expression.
    void SetWaits(const char* name, const std::string& expression)
    {
        Lua(name, std::string("getObject('Scenes[Lighthouse].T330[") + kTourWaits +
                      "]'):setValue(T194, " + expression + ")");
    }

    // Parts that wait, a tenth of a second at a time, until the Lua condition holds, and then
    // let one more frame be shown, so that a screenshot shows what the condition saw.
    void WaitUntil(const char* name, const std::string& condition)
    {
        SetWaits(name, "not (" + condition + ")");
        Part(IF_CONDITION, "If not yet", m_waits, kOn);
        Pause(100);
        // Integer A 0: integer B counts from this part, back to the question.
        Part(JUMP_TO_PART, "Ask again", 0, -3);
        Part(END_IF, "End not yet");
        Pause(100);
    }

    void AddRecords()
    {
        const TOrvaneObject& keeper = *m_records.keeper;
        // A second coat with the same look: changing into it is seen in the pace it sets.
        m_oilskin = keeper.GetLink(kCharacterOutfit);
        m_stormCoat = Add(eOutfits, keeper, kCharacterOutfits, "Storm coat");
        m_stormCoat.SetInt(kOutfitWalkSpeed, m_oilskin.GetInt(kOutfitWalkSpeed), kWriteSilently);
        FillKeeperOutfit(m_project, m_stormCoat);

        // The storm's comments, one for anything; and an empty set that says nothing.
        m_stormComments = Add(eCommentSets, keeper, kCharacterCommentSets, "Storm comments");
        TOrvaneObject wind = Add(eCommentSetEntries, m_stormComments, kCommentSetEntries, "Wind");
        m_windComment = wind.GetLink(kCommentEntryText);
        SetDemoWording(m_windComment, {"The wind turns north.", "Der Wind dreht nach Norden."},
                       *m_records.german);
        m_noComments = Add(eCommentSets, keeper, kCharacterCommentSets, "No comments");

        m_records.game->FindInLinkList("Gull font", kGameFonts, m_gullFont);

        // Rover is met to his left, where he can see who comes.
        TOrvaneObject(*m_records.rover)
            .SetPoint(kCharacterMeetingPoint, kRoverMeetingPoint, kWriteSilently);

        // A lantern glows above the stairs in their overlay animation, the lit window's picture.
        TOrvaneObject stairs = *m_records.stairs;
        TOrvaneObject glow = Add(eAnimations, stairs, kObjectAnimations, "Lantern glow");
        TSprite frame(wxFileName(kWindowPicture, wxPATH_UNIX));
        // The frame lies at the animation's place, which the overlay position gives.
        frame.SetPosition(TPoint{0, 0}, 100);
        frame.SetTransparency(eTransparencyNone, 0);
        frame.SetPause(100);
        glow.SetSpriteList(kAnimationFrames, {frame}, kWriteSilently);
        glow.SetBool(kAnimationOwnPauses, true, kWriteSilently);
        glow.SetInt(kAnimationLoops, 0, kWriteSilently);
        stairs.SetLink(kObjectOverlayAnimation, glow, false);
        stairs.SetPoint(kObjectOverlayPosition, kGlowPlace, kWriteSilently);

        m_waits = Add(eConditions, *m_records.lighthouse, kSceneConditions, kTourWaits);
        m_waits.SetBool(kConditionValue, false, kWriteSilently);

        // Leaving the lighthouse is counted.
        m_departures = Add(eValues, *m_records.lighthouse, kSceneValues, kLighthouseDepartures);
        m_departures.SetInt(kValueInteger, 0, kWriteSilently);
        TOrvaneObject leave =
            Add(eActions, *m_records.lighthouse, kSceneActions, "Leave lighthouse");
        leave.SetInt(kActionExecutionType, eAtEndOfScene, kWriteSilently);
        TOrvaneObject count = AddDemoPart(m_project, leave, SET_VALUE, "Count");
        count.SetLink(kPartLinkA, m_departures, false);
        count.SetInt(kPartIntegerA, kSetValueAdd, kWriteSilently);
        count.SetInt(kPartIntegerB, 1, kWriteSilently);

        // The beach's other paths: one field of sand, walked straight across.
        m_beachPaths = m_records.beach->GetLink(kSceneWaySystem);
        m_stormPaths = Add(eWaySystems, *m_records.beach, kSceneWaySystems, "Storm paths");
        m_stormPaths.SetPointList(
            kWaySystemPolygons, {{100, 600}, {1400, 600}, {1400, 760}, {100, 760}}, kWriteSilently);
    }

    // A blocking text said before the tour (the greeting, whose first segment waits for a click)
    // is moved on to its end, so that the keeper's comment is seen and the current character can
    // change. While the cursor is hidden texts are skipped only when the game lets them be; the
    // tour lets them for its skip and then puts the setting back.
    void SkipTheTextsBefore()
    {
        SetWaits("Text blocks?", "not game:getLink(T477):isEmpty()");
        Part(IF_CONDITION, "If a text blocks", m_waits, kOn);
        Lua("Texts skippable", "tourTextsSkippable = game:getBool(T565) game:setValue(T565, true)");
        Part(SKIP_TEXT, "Skip the text");
        Lua("Texts as before", "game:setValue(T565, tourTextsSkippable)");
        Pause(100);
        // Integer A 0: integer B counts from this part, back to the question.
        Part(JUMP_TO_PART, "Ask again", 0, -6);
        Part(END_IF, "End text blocks");
    }

    // The keeper puts on the storm coat, walks faster, stands the other way, steps with a click,
    // speaks in the gull's font from the storm's comments, and says one of them.
    void DressForTheStorm()
    {
        const TOrvaneObject& keeper = *m_records.keeper;
        // Integer A 1 keeps the oilskin's animations loaded for the change back.
        Part(SET_OUTFIT, "Storm coat", m_stormCoat, 1);
        Part(SET_OUTFIT_SPEED, "Storm pace", keeper, kStormPace);
        Part(SET_ANIMATION_VARIANT, "Other pose", keeper, 1);
        Part(SET_WALK_SOUND, "Clicking steps", keeper)
            .SetPath(kPartPath, wxFileName(kClickSound, wxPATH_UNIX), kWriteSilently);
        Part(SET_CHARACTER_FONT, "Gull's font", m_gullFont).SetLink(kPartLinkB, keeper, false);
        Part(SET_COMMENT_SET, "Storm comments", m_stormComments).SetLink(kPartLinkB, keeper, false);
        // Integer A 1: the tour goes on while the comment is shown.
        Part(DISPLAY_TEXT, "Comment", m_windComment, 1).SetLink(kPartLinkB, keeper, false);
        LogIf(
            "Dressed",
            "getObject('Characters[Keeper]'):getLink(T276):getName() == 'Storm coat' and "
            "getObject('Characters[Keeper]'):getLink(T276):getInt(T270) == 600 and "
            "getObject('Characters[Keeper]'):getInt(T564) == 1 and "
            "getObject('Characters[Keeper]'):getPath(T272):find('sounds/click.wav', 1, true) == 1 "
            "and "
            "getObject('Characters[Keeper]'):getLink(T275):getName() == 'Gull font' and "
            "getObject('Characters[Keeper]'):getLink(T277):getName() == 'Storm comments'",
            "keeper dressed for the storm");
    }

    // The lamp fades out while the lantern's glow fades in, under a light map; the objects are kept
    // for a few scene changes; Rover, on the beach, is loaded ahead.
    void FadeTheLamp()
    {
        const TOrvaneObject& lighthouse = *m_records.lighthouse;
        Part(SET_LIGHT_MAP, "Light map", lighthouse)
            .SetPath(kPartPath, wxFileName(kFogPicture, wxPATH_UNIX), kWriteSilently);
        Part(FADE_OVERLAYS, "Glow", kOn, 100);
        Part(FADE_OBJECT, "Fade the lamp", *m_records.lamp, 0, 100);
        Pause(300);
        WaitUntil("Lamp out?", "getObject('Scenes[Lighthouse].T136[Lamp]'):getInt(T600) == 0");
        Lua("Lamp shot", Shot("tour-lighthouse.png"));
        LogIf(
            "Lamp faded",
            "getObject('Scenes[Lighthouse]'):getPath(T550):find('pictures/fog.png', 1, true) == 1 "
            "and "
            "getObject('Scenes[Lighthouse].T136[Lamp]'):getInt(T600) == 0",
            "lamp faded under the light map");
        Part(SET_OBJECT_COUNTDOWNS, "Keep the objects", 1, 4);
        Part(PRELOAD_UNLOAD_CHARACTER, "Load Rover", *m_records.rover, kOn);
    }

    // The keeper sets off and is stopped short, then walks to the lamp's side and is waited for.
    void WalkInTheLighthouse()
    {
        const TOrvaneObject& keeper = *m_records.keeper;
        Part(WALK_TO_POSITION, "Set off", keeper, kLighthouseWalkTarget.x, kLighthouseWalkTarget.y,
             0);
        Pause(100);
        Part(STOP_WALKING, "Stop short", keeper);
        LogIf("Stopped",
              "getObject('Characters[Keeper]'):getInt(T511) == 2 and "
              "getObject('Characters[Keeper]'):getPoint(T512).x < 600",
              "keeper stopped short");
        Part(WALK_TO_POSITION_2, "To the lamp", keeper, kLampSide.x, kLampSide.y, 1);
        LogIf("At the lamp",
              "getObject('Characters[Keeper]'):getPoint(T512).x == 416 and "
              "getObject('Characters[Keeper]'):getPoint(T512).y == 700",
              "keeper at the lamp");
    }

    // Rover becomes the current character, which shows his beach with the fade the tour sets;
    // the lighthouse's end action counts the departure.
    void LetRoverLead()
    {
        const TOrvaneObject& rover = *m_records.rover;
        // The lantern goes out first: a scene change forgets the overlays' fade, so that the
        // glow of an object kept for the next scenes could not be faded out when it is back.
        Part(FADE_OVERLAYS, "No glow", kOff, 200);
        Pause(300);
        Part(SET_SCENE_CHANGE_FADE, "Slow fade", eFadeInAndOut, 300);
        Part(CHANGE_CHARACTER, "Rover leads", rover, 1);
        Pause(800);
        Part(IF_CURRENT_CHARACTER, "If Rover leads", rover);
        Part(IF_VALUE, "If the lighthouse was left", m_departures, kIfValueAtLeast, 1);
        LogIf("Rover leads", "game:getLink(T469):getName() == 'Beach'", "Rover leads on the beach");
        Part(END_IF, "End left");
        Part(END_IF, "End Rover leads");
        // The keeper follows onto the beach and takes over again.
        Part(CHARACTER_TO_POSITION, "Keeper to the beach", *m_records.keeper, kBeachLanding.x,
             kBeachLanding.y)
            .SetLink(kPartLinkB, *m_records.beach, false);
        Part(CHANGE_CHARACTER, "Keeper again", *m_records.keeper, 0);
    }

    void FadeAndHideRover()
    {
        const TOrvaneObject& rover = *m_records.rover;
        Part(FADE_CHARACTER, "Fade Rover", rover, 40, 200);
        Part(SHOW_HIDE_CHARACTER, "Hide Rover", rover, kOff);
        Pause(300);
        LogIf("Rover hidden",
              "not getObject('Characters[Rover]'):getBool(T502) and "
              "getObject('Characters[Rover]'):getInt(T596) == 40",
              "Rover faded and hidden");
        Part(SHOW_HIDE_CHARACTER, "Show Rover", rover, kOn);
        Part(FADE_CHARACTER, "Rover clear", rover, 100, 0);
    }

    // Rover waits near the boat, follows the keeper to the door and stays when told; the keeper
    // goes back to the boat and Rover to his place.
    void FollowTheKeeper()
    {
        const TOrvaneObject& rover = *m_records.rover;
        const TOrvaneObject& keeper = *m_records.keeper;
        Part(CHARACTER_TO_POSITION, "Rover waits", rover, kRoverWaits.x, kRoverWaits.y)
            .SetLink(kPartLinkB, *m_records.beach, false);
        // Integer A 0: Rover follows the current character.
        Part(FOLLOW_CHARACTER, "Rover follows", rover, 0, kFollowDistance);
        Part(WALK_TO_OBJECT, "Keeper to the door", keeper, 0)
            .SetLink(kPartLinkB, *m_records.door, false);
        Part(WAIT_FOR_CHARACTER, "Wait for the keeper", keeper);
        Pause(1200);
        LogIf("Following",
              "getObject('Characters[Rover]'):getLink(T504):getName() == 'Keeper' and "
              "(getObject('Characters[Rover]'):getPoint(T513).x > 600 or "
              "getObject('Characters[Rover]'):getPoint(T512).x > 600)",
              "Rover follows the keeper");
        Part(STOP_FOLLOWING, "Rover stays", rover);
        LogIf("Stays", "getObject('Characters[Rover]'):getLink(T504):isEmpty()", "Rover stays");
        // Integer A 1: the tour waits until the keeper is at the boat.
        Part(WALK_TO_OBJECT_2, "Keeper to the boat", keeper, 1)
            .SetLink(kPartLinkB, *m_records.boat, false);
        // Integer A -1: Rover faces the way his place says.
        Part(CHARACTER_TO_OBJECT, "Rover home", rover, -1)
            .SetLink(kPartLinkB, *m_records.roverPlace, false);
        LogIf("Home",
              "getObject('Characters[Keeper]'):getPoint(T512).x == 336 and "
              "getObject('Characters[Rover]'):getPoint(T512).x == 760",
              "keeper at the boat and Rover at his place");
    }

    // The view stops following the keeper, scrolls within a narrowed range, then to the end of
    // the beach, back to the boat, and follows the keeper again.
    void ScrollTheBeach()
    {
        const TOrvaneObject& beach = *m_records.beach;
        const TOrvaneObject& keeper = *m_records.keeper;
        // The lighthouse's cutscene showed the interfaces again; the shots want the beach alone.
        Part(HIDE_INTERFACES, "Hide interfaces", 1);
        Part(SCROLL_FOLLOW_CHARACTER, "View stays", keeper, kOff);
        Part(SET_SCROLL_RANGE_X, "Narrow columns", beach, 0, kNarrowedLastColumn);
        Part(SET_SCROLL_RANGE_Y, "All rows", beach, 0, kBeachLastRow);
        Part(SCROLL_TO_POSITION, "To the end", 512, 0);
        WaitUntil("At the range's end?", "game:getPoint(T470).x == 256");
        Lua("Range shot", Shot("tour-range.png"));
        LogIf("Range",
              "getObject('Scenes[Beach]'):getRect(T568).width == 1280 and "
              "getObject('Scenes[Beach]'):getRect(T568).height == 768 and not game:getBool(T561) "
              "and game:getPoint(T470).x == 256",
              "the view stops at the narrowed range");
        // A last column before the first gives the whole width again, as the beach had it.
        Part(SET_SCROLL_RANGE_X, "All columns", beach, 0, -1);
        Part(SET_SCROLL_RANGE_Y, "All rows again", beach, 0, -1);
        Part(SCROLL_TO_POSITION, "To the end again", 512, 0);
        WaitUntil("At the end?", "game:getPoint(T470).x == 512");
        Lua("Scrolled shot", Shot("tour-scrolled.png"));
        LogIf(
            "Scrolled",
            "getObject('Scenes[Beach]'):getRect(T568).width == 0 and game:getPoint(T470).x == 512",
            "the view at the end of the beach");
        Part(SCROLL_TO_OBJECT, "Back to the boat", *m_records.boat);
        WaitUntil("At the boat?", "game:getPoint(T470).x == 0");
        LogIf("At the boat", "game:getPoint(T471).x == -176", "the view back at the boat");
        Part(SCROLL_FOLLOW_CHARACTER, "View follows", keeper, kOn);
    }

    void WalkOtherPaths()
    {
        Part(SET_WAY_SYSTEM, "Storm paths", m_stormPaths);
        Part(WALK_TO_POSITION_2, "Across the sand", *m_records.keeper, kStormPathEnd.x,
             kStormPathEnd.y, 1);
        LogIf("Other paths",
              "getObject('Scenes[Beach]'):getLink(T641):getName() == 'Storm paths' and "
              "getObject('Characters[Keeper]'):getPoint(T512).x == 240",
              "keeper walked the storm paths");
        Part(SET_WAY_SYSTEM, "Beach paths", m_beachPaths);
    }

    // Back in the dim lighthouse, after its entry cutscene, everything is as the storm tour left
    // it: the oilskin coat and the keeper's own steps, font and pose, the lamp lit without light
    // map, cursor and interfaces hidden.
    void PutEverythingBack()
    {
        const TOrvaneObject& keeper = *m_records.keeper;
        const TOrvaneObject& game = *m_records.game;
        Part(SET_SCENE_CHANGE_FADE, "Usual fade", game.GetInt(kGameSceneChangeEffect),
             game.GetInt(kGameFadeDuration));
        Part(CHANGE_SCENE, "Into the lighthouse", *m_records.stairs, 0)
            .SetLink(kPartLinkB, keeper, false);
        Pause(3500);
        Part(SET_OUTFIT, "Oilskin coat", m_oilskin, 0);
        Part(SET_ANIMATION_VARIANT, "Usual pose", keeper, 0);
        Part(SET_WALK_SOUND, "Usual steps", keeper)
            .SetPath(kPartPath, wxFileName(kStepsSound, wxPATH_UNIX), kWriteSilently);
        Part(SET_CHARACTER_FONT, "Usual font", *m_records.font).SetLink(kPartLinkB, keeper, false);
        Part(SET_COMMENT_SET, "No comments", m_noComments).SetLink(kPartLinkB, keeper, false);
        Part(FADE_OBJECT, "Lamp back", *m_records.lamp, 100, 0);
        Part(SET_LIGHT_MAP, "No light map", *m_records.lighthouse);
        // Integer B -1: the countdowns become 0.
        Part(SET_OBJECT_COUNTDOWNS, "Let the objects go", 1, -1);
        Part(PRELOAD_UNLOAD_CHARACTER, "Unload Rover", *m_records.rover, kOff);
        Part(HIDE_CURSOR, "Hide cursor", 1);
        Part(HIDE_INTERFACES, "Hide interfaces", 1);
        Pause(300);
        LogIf("Put back",
              "game:getLink(T469):getName() == 'Lighthouse' and "
              "getObject('Characters[Keeper]'):getLink(T276):getName() == 'Oilskin coat' and "
              "getObject('Scenes[Lighthouse]'):getPath(T550) == '' and "
              "getObject('Scenes[Lighthouse].T136[Lamp]'):getInt(T600) == 100",
              "all put back in the lighthouse");
    }

    TOrvaneGame& m_project;
    const TDemoCharacterTourRecords& m_records;
    TOrvaneObject m_tour;
    TOrvaneObject m_oilskin;
    TOrvaneObject m_stormCoat;
    TOrvaneObject m_stormComments;
    TOrvaneObject m_noComments;
    TOrvaneObject m_windComment;
    TOrvaneObject m_gullFont;
    TOrvaneObject m_departures;
    TOrvaneObject m_waits;
    TOrvaneObject m_beachPaths;
    TOrvaneObject m_stormPaths;
};

} // namespace

TOrvaneObject AddCharacterTour(TOrvaneGame& project, const TDemoCharacterTourRecords& records,
                               const TOrvaneObject* next)
{
    return TCharacterTourBuilder(project, records).Build(next);
}

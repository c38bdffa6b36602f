#include "demo/DemoMediaTour.h"

#include <string>
#include <wx/filename.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TTAction.h"
#include "data/TTButton.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"
#include "demo/DemoPictures.h"
#include "demo/DemoRecords.h"
#include "demo/DemoSounds.h"

namespace {

// The interfaces' pictures, made by DemoInterfaces.h: the inventory's background and a command
// button's two looks.
constexpr const char* kBannerPicture = "pictures/pockets.png";
constexpr const char* kBeaconPicture = "pictures/button.png";
constexpr const char* kBeaconLitPicture = "pictures/button-lit.png";
// Where the two banners stand in the lighthouse, on the bricks above the floor.
constexpr TPoint kBannerPlace{96, 40};
constexpr TPoint kCalmBannerPlace{672, 40};
// The chart on the wall below the lamp. It also holds the middle of the game, where the demo's
// scripts put the pointer.
constexpr TRect kChartRect{464, 260, 112, 160};
constexpr TPoint kChartPointer = kMediaTourChartPointer;
// The tour's gull flies over the chart.
constexpr TPoint kTourGullPlace{488, 300};
// Where the storm warning is written.
constexpr TPoint kWarningPlace{600, 560};
// Integer B of PAUSE: milliseconds.
constexpr int32_t kPauseMilliseconds = 0;
// Operators of IF_VALUE and SET_VOLUME.
constexpr int32_t kIfValueAtMost = 2;
constexpr int32_t kIfValueLess = 3;
constexpr int32_t kVolumeAdd = 1;
constexpr int32_t kVolumeSubtract = 2;
// Kinds of SET_VOLUME.
constexpr int32_t kVolumeSound = 0;
constexpr int32_t kVolumeMusic = 1;
// SET_TEXT_OUTPUT's modes.
constexpr int32_t kTextAndSpeech = 0;
constexpr int32_t kOnlyText = 2;

class TMediaTourBuilder
{
public:
    TMediaTourBuilder(TOrvaneGame& project, const TDemoMediaTourRecords& records)
        : m_project(project), m_records(records), m_game(*records.game)
    {}

    TOrvaneObject Build(const TOrvaneObject* next)
    {
        // An action of the lighthouse that only another action starts: the scene runs only its
        // actions for the beginning and the end of the scene.
        m_tour = Add(eActions, *m_records.lighthouse, kSceneActions, "Media tour");
        m_tour.SetInt(kActionExecutionType, eExecutionTypeCalledByOtherAction, kWriteSilently);
        // The chart first: its picture record is dropped again, and the buttons' picture records
        // made after it keep the highest sprite id, from which a load computes the next free id
        // as the builder has it.
        AddChart();
        AddBanners();
        AddTourGull();
        AddValues();

        // The keeper's greeting waits for a click on its first line; its lines are moved on
        // to their end, so that the stage is clear and the pointer works again. A hidden cursor
        // keeps texts from being skipped, so it shows for the skips.
        Flag(HIDE_CURSOR, "Cursor for the skips", 0);
        for (const char* name : {"Next line", "Last line", "No line"}) {
            Part(SKIP_TEXT, name);
        }
        Flag(HIDE_CURSOR, "Cursor hidden again", 1);
        ShowBanners();
        HandOverItems();
        SpeakGerman();
        TalkToTheGull();
        PlayTheGull();
        ThrowTheDie();
        LoopTheSteps();
        FadeTheMusic();
        // Last: the lighthouse's entrance, a cutscene, has ended by now and lets the pointer
        // find the chart.
        PointAtTheChart();
        // The end of the entrance's cutscene showed the interfaces again; the tour ends with
        // them hidden, as the storm tour left them.
        Flag(HIDE_INTERFACES, "Interfaces hidden at the end", 1);
        if (next != nullptr) {
            TOrvaneObject start = Part(START_STOP_ACTION, "Next tour");
            start.SetLink(kPartLinkA, *next, false);
            start.SetInt(kPartIntegerA, 0, kWriteSilently);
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

    void Word(const TOrvaneObject& text, const TDemoWording& wording)
    {
        SetDemoWording(text, wording, *m_records.german);
    }

    TOrvaneObject Part(int32_t command, const char* name) { return PartOf(m_tour, command, name); }

    TOrvaneObject PartOf(const TOrvaneObject& action, int32_t command, const char* name)
    {
        return AddDemoPart(m_project, action, command, name);
    }

    TOrvaneObject Linked(int32_t command, const char* name, const TOrvaneObject& linkA,
                         int32_t integerA = 0)
    {
        TOrvaneObject part = Part(command, name);
        part.SetLink(kPartLinkA, linkA, false);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        return part;
    }

    TOrvaneObject Flag(int32_t command, const char* name, int32_t integerA)
    {
        TOrvaneObject part = Part(command, name);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        return part;
    }

    void Lua(const char* name, const std::string& code)
    {
        AddDemoLuaPart(m_project, m_tour, name, code);
    }

    void Pause(int32_t milliseconds)
    {
        TOrvaneObject pause = Flag(PAUSE, "Pause", milliseconds);
        pause.SetInt(kPartIntegerB, kPauseMilliseconds, kWriteSilently);
    }

    void EndIf(const char* name) { Part(END_IF, name); }

    TOrvaneObject Sound(int32_t command, const char* name, const char* path, int32_t integerA = 0,
                        int32_t integerB = 0, int32_t integerC = 0)
    {
        TOrvaneObject part = Part(command, name);
        part.SetPath(kPartPath, wxFileName(path, wxPATH_UNIX), kWriteSilently);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        part.SetInt(kPartIntegerB, integerB, kWriteSilently);
        part.SetInt(kPartIntegerC, integerC, kWriteSilently);
        return part;
    }

    TOrvaneObject SetVolume(const char* name, int32_t kind, int32_t operation, int32_t amount)
    {
        TOrvaneObject part = Flag(SET_VOLUME, name, kind);
        part.SetInt(kPartIntegerB, operation, kWriteSilently);
        part.SetInt(kPartIntegerC, amount, kWriteSilently);
        return part;
    }

    // A banner of the tour's class, fixed at its place, with a beacon button.
    TOrvaneObject AddBanner(const char* name, const TPoint& place)
    {
        TOrvaneObject banner = Add(eInterfaces, m_game, kGameInterfaces, name);
        banner.SetSprite(kInterfaceBackground,
                         DemoSprite(kBannerPicture, {0, 0}, eTransparencyNone), kWriteSilently);
        banner.SetInt(kInterfacePlacementMode, 4, kWriteSilently);
        banner.SetPoint(kInterfacePlacementPosition, place, kWriteSilently);
        banner.SetLink(kInterfaceClass, m_bannerClass, false);
        TOrvaneObject beacon = Add(eButtons, banner, kInterfaceButtons, "Beacon");
        beacon.SetInt(kButtonType, eButtonNormal, kWriteSilently);
        const TRect rect{48, 18, 160, 20};
        beacon.SetPointList(kButtonPolygons, DemoOutline(rect), kWriteSilently);
        beacon.GetLink(kButtonNormalSprite)
            .SetSprite(kSpritePicture,
                       DemoSprite(kBeaconPicture, {rect.x, rect.y}, eTransparencyNone),
                       kWriteSilently);
        beacon.GetLink(kButtonHighlightedSprite)
            .SetSprite(kSpritePicture,
                       DemoSprite(kBeaconLitPicture, {rect.x, rect.y}, eTransparencyNone),
                       kWriteSilently);
        return banner;
    }

    void AddBanners()
    {
        m_bannerClass = Add(eInterfaceClasses, m_game, kGameInterfaceClasses, "Tour banners");
        m_bannerClass.SetString(kInterfaceClassName, "Tour banners", kWriteSilently);
        m_banner = AddBanner("Tour banner", kBannerPlace);
        m_calmBanner = AddBanner("Calm banner", kCalmBannerPlace);
        m_banner.FindInLinkList("Beacon", kInterfaceButtons, m_beacon);
    }

    // A chart on the wall without a picture of its own: the talk command clicked on it sets a
    // condition at once, without a walk.
    void AddChart()
    {
        m_chart = Add(eObjects, *m_records.lighthouse, kSceneObjects, kMediaTourMarker);
        m_project.DeleteObject(m_chart.GetLink(kObjectPicture));
        Word(m_chart.GetLink(kObjectNameText), {"chart", "Seekarte"});
        m_chart.SetPointList(kObjectPolygons, DemoOutline(kChartRect), kWriteSilently);
        m_chart.SetPoint(kObjectStandPosition, TPoint{704, 700}, kWriteSilently);
        m_chart.SetInt(kObjectArrivalDirection, 0, kWriteSilently);
        m_chart.SetInt(kObjectOpacity, 100, kWriteSilently);
        m_chart.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        m_chartRead = Add(eConditions, *m_records.lighthouse, kSceneConditions, "Chart read");
        m_chartRead.SetBool(kConditionValue, false, kWriteSilently);
        TOrvaneObject read = Add(eActions, m_chart, kObjectActions, "Read chart");
        read.SetLink(kActionCommand, *m_records.talk, false);
        read.SetInt(kActionExecutionType, eExecutionTypeActionCommandIm, kWriteSilently);
        TOrvaneObject set = PartOf(read, SET_CONDITION, "Chart read");
        set.SetLink(kPartLinkA, m_chartRead, false);
        set.SetInt(kPartIntegerA, 0, kWriteSilently);
    }

    // The gull's flight once over the chart, 60 ms a frame; at its fifth frame a click sounds and
    // an action of the frame sets a condition and moves the animation down.
    void AddTourGull()
    {
        m_tourGull = Add(eAnimations, m_chart, kObjectAnimations, kMediaTourAnimation);
        TSpriteList frames;
        for (int32_t frame = 1; frame <= kGullFrameCount; ++frame) {
            TSprite sprite =
                DemoSprite(GetGullFramePath(frame), kTourGullPlace, eTransparencyUndefined);
            sprite.SetPause(60);
            frames.push_back(sprite);
        }
        m_tourGull.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
        m_tourGull.SetBool(kAnimationOwnPauses, true, kWriteSilently);
        m_tourGull.SetInt(kAnimationLoops, 1, kWriteSilently);
        m_frameSeen = Add(eConditions, *m_records.lighthouse, kSceneConditions, "Gull frame seen");
        m_frameSeen.SetBool(kConditionValue, false, kWriteSilently);
        TOrvaneObject event = Add(eAnimationFrames, m_tourGull, kAnimationFrameEvents, "Frame 5");
        event.SetInt(kFrameEventFrame, 4, kWriteSilently);
        event.SetPath(kFrameEventSound, wxFileName(kClickSound, wxPATH_UNIX), kWriteSilently);
        event.SetInt(kFrameEventVolume, 100, kWriteSilently);
        TOrvaneObject action = Add(eActions, event, kFrameEventAction, "Gull frame");
        action.SetInt(kActionExecutionType, eExecutionTypeCalledByOtherAction, kWriteSilently);
        TOrvaneObject seen = PartOf(action, SET_CONDITION, "Frame seen");
        seen.SetLink(kPartLinkA, m_frameSeen, false);
        seen.SetInt(kPartIntegerA, 0, kWriteSilently);
        // An empty link moves the frame's own animation.
        TOrvaneObject down = PartOf(action, SET_ANIMATION_POSITION, "Glide down");
        down.SetInt(kPartIntegerA, 0, kWriteSilently);
        down.SetInt(kPartIntegerB, 24, kWriteSilently);
        down.SetInt(kPartIntegerC, 1, kWriteSilently);
    }

    void AddValues()
    {
        m_dice = Add(eValues, *m_records.lighthouse, kSceneValues, "Tour die");
        m_dice.SetInt(kValueInteger, 0, kWriteSilently);
        m_normalSpeed = Add(eValues, *m_records.lighthouse, kSceneValues, "Normal text speed");
        m_normalSpeed.SetInt(kValueInteger, 100, kWriteSilently);
        m_pointerTries = Add(eValues, *m_records.lighthouse, kSceneValues, "Pointer tries");
        m_pointerTries.SetInt(kValueInteger, 0, kWriteSilently);
        // Object texts are written in the main font.
        if (m_game.GetLink(kGameObjectTextFont).IsNull()) {
            m_game.SetLink(kGameObjectTextFont, *m_records.font, false);
        }
    }

    // The banner joins the keeper's interfaces, fades to 40 percent with its beacon lit, gives
    // its place to the calm banner of its class, and that one is hidden again.
    void ShowBanners()
    {
        Linked(REPLACE_INTERFACE, "Add the banner", m_banner);
        Flag(HIDE_INTERFACES, "Show interfaces", 0);
        Linked(SHOW_HIDE_INTERFACE, "Show the banner", m_bannerClass, 0);
        Linked(HIGHLIGHT_BUTTON, "Light the beacon", m_beacon, 1);
        TOrvaneObject fade = Linked(FADE_INTERFACE, "Fade the banner", m_bannerClass, 40);
        fade.SetInt(kPartIntegerB, 100, kWriteSilently);
        // Long enough for the fade to end before the last frame the screenshot reads, even on a
        // slow machine.
        Pause(500);
        Lua("Banner faded", "local banner = getObject(\"Interfaces[Tour banner]\")\n"
                            "if banner:getInt(604) == 40 and banner:getBool(606) then\n"
                            "  createScreenshot((localAppDir or \"\") .. \"" +
                                std::string(kMediaTourBannerShot) +
                                "\")\n"
                                "  print(\"Tour: banner faded\")\n"
                                "end");
        Linked(REPLACE_INTERFACE, "Calm banner instead", m_calmBanner);
        Linked(HIGHLIGHT_BUTTON, "Beacon off", m_beacon, 0);
        Lua("Banner replaced", "local names = {}\n"
                               "for _, interface in ipairs(getObject(\"Characters[Keeper]\"):"
                               "getLinks(585)) do\n"
                               "  names[interface:getName()] = true\n"
                               "end\n"
                               "if names[\"Calm banner\"] and not names[\"Tour banner\"] then\n"
                               "  print(\"Tour: banner replaced\")\n"
                               "end");
        Linked(SHOW_HIDE_INTERFACE, "Hide the calm banner", m_bannerClass, 1);
        Lua("Banner hidden", "if not getObject(\"Interfaces[Calm banner]\"):getBool(606) then\n"
                             "  print(\"Tour: banner hidden\")\n"
                             "end");
        Flag(HIDE_INTERFACES, "Hide interfaces", 1);
    }

    // With the talk command and its cursor, the pointer rests on the chart, which is saved as
    // the object under the cursor and clicked again from there; the rope is held a moment.
    void PointAtTheChart()
    {
        Flag(HIDE_CURSOR, "Show the cursor", 0);
        Lua("Pointer to the chart", "setCursorPos({x = " + std::to_string(kChartPointer.x) +
                                        ", y = " + std::to_string(kChartPointer.y) + "})");
        Linked(SET_COMMAND, "Talk", *m_records.talk);
        TOrvaneObject talkCursor;
        m_game.FindInLinkList("Talk", kGameCursors, talkCursor);
        Linked(SET_CURSOR, "Talk cursor", talkCursor);
        Linked(IF_COMMAND, "If talking", *m_records.talk);
        Lua("Talking", "print(\"Tour: talking\")");
        EndIf("End talking");
        // The pointer's move comes back from the window system a frame or more later: the tour
        // waits for it, a tenth of a second at a time, three seconds at most.
        TOrvaneObject tries = Linked(SET_VALUE, "No tries yet", m_pointerTries, 0);
        tries.SetInt(kPartIntegerB, 0, kWriteSilently);
        Pause(100);
        TOrvaneObject count = Linked(SET_VALUE, "One more try", m_pointerTries, kSetValueAdd);
        count.SetInt(kPartIntegerB, 1, kWriteSilently);
        Flag(IF_OBJECT_UNDER_CURSOR, "If nothing is under the cursor yet", 1);
        TOrvaneObject more = Linked(IF_VALUE, "If tries are left", m_pointerTries, kIfValueLess);
        more.SetInt(kPartIntegerB, 30, kWriteSilently);
        // Back to the pause, four parts before.
        TOrvaneObject again = Flag(JUMP_TO_PART, "Try again", 0);
        again.SetInt(kPartIntegerB, -4, kWriteSilently);
        EndIf("End tries left");
        EndIf("End nothing under the cursor");
        Part(SAVE_OBJECT_UNDER_CURSOR, "Save the chart");
        Flag(IF_OBJECT_UNDER_CURSOR, "If an object is under the cursor", 2);
        Lua("Chart saved", "if getObject(\"Game\"):getLink(486):getName() == \"" +
                               std::string(kMediaTourMarker) +
                               "\" then\n"
                               "  print(\"Tour: chart under the cursor\")\n"
                               "end");
        EndIf("End object under the cursor");
        Part(SWITCH_TO_SAVED_OBJECT, "Click the chart again");
        Pause(100);
        Linked(IF_CONDITION, "If the chart was read", m_chartRead, 0);
        Lua("Chart read", "print(\"Tour: chart read\")");
        EndIf("End chart read");
        Part(CLEAR_SAVED_OBJECT, "Forget the chart");
        TObjectVector items;
        m_game.GetLinkList(kGameItems, 1, items);
        if (!items.empty()) {
            Linked(SET_USED_ITEM, "Hold the rope", *items.front(), 1);
        }
        OwnedPointerVectorClear(items);
        Lua("Rope held", "local game = getObject(\"Game\")\n"
                         "if game:getLink(486):isEmpty() and game:getLink(686):getName() == "
                         "\"Rope\" then\n"
                         "  print(\"Tour: rope in hand\")\n"
                         "end");
        Linked(SET_USED_ITEM, "Let go of the rope", TOrvaneObject(), 0);
        Linked(SET_COMMAND, "Look again", *m_records.look);
        Part(SET_CURSOR, "Cursor of the command");
        Flag(HIDE_CURSOR, "Hide the cursor", 1);
    }

    void HandOverItems()
    {
        TOrvaneObject give = Linked(GIVE_ALL_ITEMS, "Give Rover everything", *m_records.keeper);
        give.SetLink(kPartLinkB, *m_records.rover, false);
        Lua("Items given", "if #getObject(\"Characters[Keeper]\"):getLinks(663) == 0 and "
                           "#getObject(\"Characters[Rover]\"):getLinks(663) > 0 then\n"
                           "  print(\"Tour: items given\")\n"
                           "end");
        Linked(REMOVE_ALL_ITEMS, "Rover loses them", *m_records.rover);
        Lua("Items gone", "if #getObject(\"Characters[Rover]\"):getLinks(663) == 0 then\n"
                          "  print(\"Tour: items gone\")\n"
                          "end");
    }

    // German on, texts without speech and four times as fast: the keeper's background line and
    // the chart's text show, the chart's goes, the keeper's goes by itself; then all as before.
    void SpeakGerman()
    {
        Flag(SET_TEXT_OUTPUT, "Only text", kOnlyText);
        Flag(SET_TEXT_SPEED, "Fast texts", 400);
        Linked(SET_LANGUAGE, "German", *m_records.german);
        Linked(IF_LANGUAGE, "If German", *m_records.german);
        Lua("Speaking German", "print(\"Tour: speaking German\")");
        EndIf("End German");
        // Each text belongs to the part that shows it. The warning has no speaker: the keeper
        // may still be busy with a line of his own.
        TOrvaneObject say = Flag(DISPLAY_TEXT_AT_POSITION, "Storm warning", kWarningPlace.x);
        Word(Add(eTexts, say, kPartLinkA, "Storm warning"), {"A storm warning!", "Sturmwarnung!"});
        say.SetLink(kPartLinkB, *m_records.font, false);
        say.SetInt(kPartIntegerB, kWarningPlace.y, kWriteSilently);
        say.SetInt(kPartIntegerC, 1, kWriteSilently);
        TOrvaneObject label = Flag(DISPLAY_OBJECT_TEXT, "Chart text", kChartPointer.x);
        Word(Add(eTexts, label, kPartLinkA, "Chart text"),
             {"Chart of the coast", "Seekarte der Küste"});
        label.SetLink(kPartLinkB, m_chart, false);
        label.SetInt(kPartIntegerB, kChartRect.y - 24, kWriteSilently);
        label.SetInt(kPartIntegerC, 1, kWriteSilently);
        Pause(100);
        Lua("German", "local game = getObject(\"Game\")\n"
                      "if game:getLink(306):getName() == \"Deutsch\" and game:getInt(583) == 2 "
                      "then\n"
                      "  createScreenshot((localAppDir or \"\") .. \"" +
                          std::string(kMediaTourGermanShot) +
                          "\")\n"
                          "  print(\"Tour: Deutsch\")\n"
                          "end");
        Linked(REMOVE_OBJECT_TEXT, "Chart text goes", m_chart);
        // From here on only the warning can stop.
        Lua("Count texts", "tourTextsStopped = demoEvents.textStopped");
        Pause(600);
        Lua("Text over", "tourWarningGone = demoEvents.textStopped > tourTextsStopped");
        // A frame later the screenshot reads a frame painted without the warning.
        Pause(50);
        Lua("Quiet", "if tourWarningGone then\n"
                     "  createScreenshot((localAppDir or \"\") .. \"" +
                         std::string(kMediaTourQuietShot) +
                         "\")\n"
                         "  print(\"Tour: the warning went by itself\")\n"
                         "end");
        TObjectVector languages;
        m_game.GetLinkList(kGameLanguages, 1, languages);
        for (const TOrvaneObject* language : languages) {
            if (!language->Equals(*m_records.german)) {
                Linked(SET_LANGUAGE, "English", *language);
                break;
            }
        }
        OwnedPointerVectorClear(languages);
        Linked(SET_TEXT_SPEED, "Normal speed", m_normalSpeed);
        Flag(SET_TEXT_OUTPUT, "Text and speech", kTextAndSpeech);
        Lua("English", "local game = getObject(\"Game\")\n"
                       "if game:getLink(306):getName() == \"English\" and game:getInt(646) == 100 "
                       "then\n"
                       "  print(\"Tour: English again\")\n"
                       "end");
    }

    void TalkToTheGull()
    {
        Linked(START_DIALOG, "Gull talk", *m_records.dialog);
        Pause(200);
        Lua("Talk open", "if not getObject(\"Game\"):getLink(476):isEmpty() then\n"
                         "  print(\"Tour: gull talk open\")\n"
                         "end");
        Part(END_DIALOG, "End the talk");
        // The open talk showed the cursor whatever the game said; it goes again.
        Flag(HIDE_CURSOR, "Cursor for a moment", 0);
        Flag(HIDE_CURSOR, "Hide the cursor again", 1);
        Lua("Talk closed", "if getObject(\"Game\"):getLink(476):isEmpty() then\n"
                           "  print(\"Tour: gull talk closed\")\n"
                           "end");
    }

    // Preloaded, then played from its second to its seventh frame a little lower, and waited
    // for; its frame event has run by then. Hidden and unloaded afterwards.
    void PlayTheGull()
    {
        Linked(PRELOAD_UNLOAD_ANIMATION, "Preload the gull", m_tourGull, 0);
        Linked(SET_FIRST_FRAME, "From frame 2", m_tourGull, 2);
        Linked(SET_LAST_FRAME, "To frame 7", m_tourGull, 7);
        TOrvaneObject place = Linked(SET_ANIMATION_POSITION, "Lower", m_tourGull, 0);
        place.SetInt(kPartIntegerB, 16, kWriteSilently);
        place.SetInt(kPartIntegerC, 1, kWriteSilently);
        Linked(PLAY_HIDE_ANIMATION, "Play the gull", m_tourGull, 0);
        Linked(WAIT_FOR_ANIMATION, "Wait for the gull", m_tourGull);
        Linked(IF_CONDITION, "If the frame was seen", m_frameSeen, 0);
        Lua("Frame event", "print(\"Tour: gull frame event\")");
        EndIf("End frame seen");
        Linked(PLAY_HIDE_ANIMATION, "Hide the gull", m_tourGull, 1);
        Linked(PRELOAD_UNLOAD_ANIMATION, "Unload the gull", m_tourGull, 1);
    }

    void ThrowTheDie()
    {
        TOrvaneObject die = Linked(SET_RANDOM_VALUE, "Throw", m_dice, 3);
        die.SetInt(kPartIntegerB, 5, kWriteSilently);
        TOrvaneObject low = Linked(IF_VALUE, "At least 3", m_dice, kIfValueAtLeast);
        low.SetInt(kPartIntegerB, 3, kWriteSilently);
        TOrvaneObject high = Linked(IF_VALUE, "At most 5", m_dice, kIfValueAtMost);
        high.SetInt(kPartIntegerB, 5, kWriteSilently);
        Lua("Die", "print(\"Tour: die between 3 and 5\")");
        EndIf("End at most 5");
        EndIf("End at least 3");
    }

    // The steps loop, grow quieter in two steps and stop; the sound volume drops and comes back.
    void LoopTheSteps()
    {
        Sound(PLAY_SOUND_LOOPED, "Steps", kStepsSound, 100, 0, 1);
        Lua("Steps loop", std::string("local id = getSoundId(\"") + kStepsSound +
                              "\")\n"
                              "if id ~= -1 and getSoundProperty(id, \"loop\") then\n"
                              "  print(\"Tour: steps looping\")\n"
                              "end");
        Sound(SET_SOUND_VOLUME, "Quieter steps", kStepsSound, 60);
        Pause(100);
        Sound(SET_SOUND_VOLUME, "Quiet steps", kStepsSound, 30);
        Lua("Steps quiet", std::string("local id = getSoundId(\"") + kStepsSound +
                               "\")\n"
                               "local volume = getSoundProperty(id, \"volume\")\n"
                               "if id ~= -1 and volume > 0 and volume < 60 then\n"
                               "  print(\"Tour: steps faded\")\n"
                               "end");
        Sound(STOP_SOUND, "Stop the steps", kStepsSound);
        Lua("Steps stopped", std::string("if getSoundId(\"") + kStepsSound +
                                 "\") == -1 then\n"
                                 "  print(\"Tour: steps stopped\")\n"
                                 "end\n"
                                 "tourSoundVolume = getVolume(eSoundVolume)");
        SetVolume("Sounds quieter", kVolumeSound, kVolumeSubtract, 20);
        Lua("Sounds quieter", "if getVolume(eSoundVolume) == math.max(tourSoundVolume - 20, 0) "
                              "then\n"
                              "  print(\"Tour: sounds quieter\")\n"
                              "end");
        SetVolume("Sounds as before", kVolumeSound, kVolumeAdd, 20);
    }

    // The lighthouse gets the theme, which fades in; the music volume falls in two steps and
    // comes back; then the lighthouse's music goes again, fading out.
    void FadeTheMusic()
    {
        const int32_t volume = m_records.lighthouse->GetInt(kSceneMusicVolume);
        TOrvaneObject music = Sound(SET_SCENE_MUSIC, "Theme in the lighthouse", kThemeSound, 60);
        music.SetLink(kPartLinkA, *m_records.lighthouse, false);
        Pause(300);
        Lua("Music", std::string("tourMusicVolume = getVolume(eMusicVolume)\n"
                                 "if getSoundId(\"") +
                         kThemeSound +
                         "\") ~= -1 then\n"
                         "  print(\"Tour: music playing\")\n"
                         "end");
        SetVolume("Music quieter", kVolumeMusic, kVolumeSubtract, 20);
        Pause(100);
        SetVolume("Music quiet", kVolumeMusic, kVolumeSubtract, 20);
        Lua("Music quiet", "if getVolume(eMusicVolume) == math.max(tourMusicVolume - 40, 0) then\n"
                           "  print(\"Tour: music quieter\")\n"
                           "end");
        SetVolume("Music as before", kVolumeMusic, kVolumeAdd, 40);
        TOrvaneObject silence = Part(SET_SCENE_MUSIC, "No music in the lighthouse");
        silence.SetLink(kPartLinkA, *m_records.lighthouse, false);
        silence.SetInt(kPartIntegerA, volume, kWriteSilently);
        Sound(WAIT_FOR_SOUND, "Wait for the music to fade", kThemeSound);
        Lua("Music gone", std::string("if getSoundId(\"") + kThemeSound +
                              "\") == -1 then\n"
                              "  print(\"Tour: music faded out\")\n"
                              "end");
    }

    TOrvaneGame& m_project;
    const TDemoMediaTourRecords& m_records;
    TOrvaneObject m_game;
    TOrvaneObject m_tour;
    TOrvaneObject m_bannerClass;
    TOrvaneObject m_banner;
    TOrvaneObject m_calmBanner;
    TOrvaneObject m_beacon;
    TOrvaneObject m_chart;
    TOrvaneObject m_chartRead;
    TOrvaneObject m_tourGull;
    TOrvaneObject m_frameSeen;
    TOrvaneObject m_dice;
    TOrvaneObject m_normalSpeed;
    TOrvaneObject m_pointerTries;
};

} // namespace

TOrvaneObject AddMediaTour(TOrvaneGame& project, const TDemoMediaTourRecords& records,
                           const TOrvaneObject* next)
{
    return TMediaTourBuilder(project, records).Build(next);
}

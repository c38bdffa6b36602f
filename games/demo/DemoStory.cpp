#include "demo/DemoStory.h"

#include <iterator>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/log.h>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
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
#include "demo/DemoInterfaces.h"
#include "demo/DemoRecords.h"

namespace {

// Integer B of PAUSE: the pause is in seconds.
constexpr int32_t kPauseSeconds = 1;
// The item the story is about, among the keeper's items, and its picture.
constexpr int32_t kOilCanIndex = 1;
constexpr const char* kOilCanPicture = "pictures/item-2.png";

// A text in the demo's two languages, as UTF-8.
using TWording = TDemoWording;

class TStoryBuilder
{
public:
    TStoryBuilder(TOrvaneGame& project, const TDemoStoryRecords& records)
        : m_project(project), m_records(records)
    {}

    void Build()
    {
        AddFloor();
        FindOilCan();
        LeaveOilCanOnTheBeach();
        LetUseTakeAnItem();
        AddOilForTheLamp();
        AddEnding();
    }

private:
    TOrvaneObject Add(int32_t tableId, const TOrvaneObject& parent, int32_t field, const char* name)
    {
        return AddDemoRecord(m_project, tableId, parent, field, name);
    }

    void SetWording(const TOrvaneObject& text, const TWording& wording)
    {
        SetDemoWording(text, wording, *m_records.german);
    }

    TOrvaneObject AddPart(const TOrvaneObject& action, int32_t command, const char* name,
                          int32_t integerA = 0)
    {
        TOrvaneObject part = AddDemoPart(m_project, action, command, name);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        return part;
    }

    // A part in which the keeper says the text; unless told otherwise the action waits until it
    // has been read.
    TOrvaneObject AddSpeech(const TOrvaneObject& action, const TWording& wording, bool waits = true)
    {
        TOrvaneObject part = AddPart(action, DISPLAY_TEXT, "Say", waits ? 0 : 1);
        SetWording(Add(eTexts, part, kPartLinkA, "Line"), wording);
        part.SetLink(kPartLinkB, *m_records.keeper, false);
        return part;
    }

    // Integer A 0 tests the condition for true, any other for false.
    TOrvaneObject AddIf(const TOrvaneObject& action, const char* name,
                        const TOrvaneObject& condition, bool value)
    {
        TOrvaneObject part = AddPart(action, IF_CONDITION, name, value ? 0 : 1);
        part.SetLink(kPartLinkA, condition, false);
        return part;
    }

    // Integer A 0 sets the condition to true, any other to false.
    void AddSetCondition(const TOrvaneObject& action, const char* name,
                         const TOrvaneObject& condition, bool value)
    {
        AddPart(action, SET_CONDITION, name, value ? 0 : 1).SetLink(kPartLinkA, condition, false);
    }

    // Integer A 0 gives the keeper the item, any other takes it; integer B not 0 pages the
    // pockets so that a new item shows.
    void AddItemPart(const TOrvaneObject& action, const char* name, bool give)
    {
        TOrvaneObject part = AddPart(action, ADD_REMOVE_ITEM, name, give ? 0 : 1);
        part.SetLink(kPartLinkA, m_oilCan, false);
        part.SetLink(kPartLinkB, *m_records.keeper, false);
        part.SetInt(kPartIntegerB, give ? 1 : 0, kWriteSilently);
    }

    void AddPause(const TOrvaneObject& action, int32_t seconds)
    {
        TOrvaneObject pause = AddPart(action, PAUSE, "Pause", seconds);
        pause.SetInt(kPartIntegerB, kPauseSeconds, kWriteSilently);
    }

    TOrvaneObject AddCondition(const TOrvaneObject& scene, const char* name, bool value)
    {
        TOrvaneObject condition = Add(eConditions, scene, kSceneConditions, name);
        condition.SetBool(kConditionValue, value, kWriteSilently);
        return condition;
    }

    // An action of the object that the command starts, with the item when one is given.
    TOrvaneObject AddAction(const TOrvaneObject& object, const char* name,
                            const TOrvaneObject& command,
                            const TOrvaneObject& item = TOrvaneObject())
    {
        TOrvaneObject action = Add(eActions, object, kObjectActions, name);
        action.SetInt(kActionExecutionType, eExecutionTypeActionCommand, kWriteSilently);
        action.SetLink(kActionCommand, command, false);
        if (!item.IsNull()) {
            action.SetLink(kActionItem, item, false);
        }
        return action;
    }

    // The floor right of the stairs, as one polygon that every way off the floor crosses, with
    // way points along its back that are linked both ways; the keeper keeps his full size. A
    // walk on the floor goes straight; a click off it ends at the way point nearest the click.
    void AddFloor()
    {
        const TOrvaneObject& lighthouse = *m_records.lighthouse;
        TOrvaneObject floor = Add(eWaySystems, lighthouse, kSceneWaySystems, "Lighthouse floor");
        floor.SetPointList(kWaySystemPolygons,
                           {{kFloorLeft, kFloorTop},
                            {kFloorRight, kFloorTop},
                            {kFloorRight, kFloorBottom},
                            {kFloorLeft, kFloorBottom}},
                           kWriteSilently);
        const char* names[] = {"By the stairs", "Left of the lamp", "Right of the lamp",
                               "Before the wall", "By the right wall"};
        static_assert(std::size(names) == std::size(kFloorWayPoints));
        std::vector<TOrvaneObject> points;
        for (size_t i = 0; i < std::size(kFloorWayPoints); ++i) {
            TOrvaneObject point = Add(ePoints, floor, kWaySystemPoints, names[i]);
            point.SetPoint(kPointPosition, kFloorWayPoints[i], kWriteSilently);
            point.SetInt(kPointScale, 100, kWriteSilently);
            points.push_back(point);
        }
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            points[i].SetLink(kPointNeighbours, points[i + 1], false);
            points[i + 1].SetLink(kPointNeighbours, points[i], false);
        }
        TOrvaneObject(lighthouse).SetLink(kSceneWaySystem, floor, false);
        // The keeper stands on the floor under the lamp, facing it.
        TOrvaneObject lamp(*m_records.lamp);
        lamp.SetPoint(kObjectStandPosition, kLampStand, kWriteSilently);
        lamp.SetInt(kObjectArrivalDirection, 90, kWriteSilently);
    }

    void FindOilCan()
    {
        m_records.game->FindInLinkList(wxString::FromUTF8(kItemNames[kOilCanIndex]), kGameItems,
                                       m_oilCan);
    }

    // The oil can lies on the beach until the keeper picks it up; the start action no longer
    // pockets it.
    void LeaveOilCanOnTheBeach()
    {
        const TOrvaneObject start = m_records.game->GetLink(kGameStartAction);
        TObjectVector parts;
        start.GetLinkList(kActionParts, 0, parts);
        for (const TOrvaneObject* part : parts) {
            if (part->GetInt(kPartCommand) == ADD_REMOVE_ITEM &&
                part->GetLink(kPartLinkA).Equals(m_oilCan)) {
                m_project.DeleteObject(*part);
                break;
            }
        }
        OwnedPointerVectorClear(parts);

        const TOrvaneObject& beach = *m_records.beach;
        m_oilOnBeach = AddCondition(beach, "Oil can on the beach", true);
        TOrvaneObject can = Add(eObjects, beach, kSceneObjects, "Oil can");
        TSprite picture(wxFileName(kOilCanPicture, wxPATH_UNIX));
        picture.SetPosition(kOilCanPlace, 100);
        picture.SetTransparency(eTransparencyNone, 0);
        can.GetLink(kObjectPicture).SetSprite(kSpritePicture, picture, kWriteSilently);
        SetWording(can.GetLink(kObjectNameText), {"oil can", "Ölkanne"});
        can.SetPointList(kObjectPolygons,
                         {kOilCanPlace,
                          {kOilCanPlace.x + kItemSize - 1, kOilCanPlace.y},
                          {kOilCanPlace.x + kItemSize - 1, kOilCanPlace.y + kItemSize - 1},
                          {kOilCanPlace.x, kOilCanPlace.y + kItemSize - 1}},
                         kWriteSilently);
        can.SetPoint(kObjectStandPosition, kOilCanStand, kWriteSilently);
        can.SetInt(kObjectArrivalDirection, 180, kWriteSilently);
        can.SetInt(kObjectOpacity, 100, kWriteSilently);
        can.SetInt(kObjectFadeTarget, 100, kWriteSilently);
        can.SetLink(kObjectVisibilityCondition, m_oilOnBeach, false);

        TOrvaneObject take = AddAction(can, "Take oil can", *m_records.use);
        AddItemPart(take, "Pocket", true);
        AddSetCondition(take, "Gone from the beach", m_oilOnBeach, false);
        AddSpeech(take, {"Lamp oil, washed ashore. Just what I need.",
                         "Lampenöl, angespült. Genau was ich brauche."});
        AddSpeech(AddAction(can, "Look at oil can", *m_records.look),
                  {"An oil can in the sand.", "Eine Ölkanne im Sand."});
    }

    // "Use" takes an item along: "Use oil can with lamp".
    void LetUseTakeAnItem()
    {
        TOrvaneObject use(*m_records.use);
        use.SetInt(kButtonKind, eButtonCombined, kWriteSilently);
        SetWording(use.GetLink(kButtonConnectorText), {"with", "mit"});
    }

    // The oil goes into the lamp; the lamp lights only once it is oiled, and then the keeper
    // goes out to see the light.
    void AddOilForTheLamp()
    {
        const TOrvaneObject& lamp = *m_records.lamp;
        m_oiled = AddCondition(*m_records.lighthouse, "Lamp oiled", false);
        TOrvaneObject oil = AddAction(lamp, "Use oil can with lamp", *m_records.use, m_oilCan);
        AddSetCondition(oil, "Oiled", m_oiled, true);
        AddItemPart(oil, "Empty the can", false);
        AddSpeech(oil, {"The lamp is full of oil.", "Die Lampe ist voller Öl."});

        // The lamp's own action: [If dark] [Light] [Say] [End dark] becomes
        // [If oiled] [If dark] [Light] [Say] [Out to the beach] [End dark] [Else] [Say] [End].
        TOrvaneObject light;
        lamp.FindInLinkList("Use lamp", kObjectActions, light);
        AddIf(light, "If oiled", m_oiled, true).Move(kMoveFirst);
        TOrvaneObject out = AddPart(light, CHANGE_SCENE, "Out to the beach", 1);
        out.SetLink(kPartLinkA, *m_records.door, false);
        out.SetLink(kPartLinkB, *m_records.keeper, false);
        out.Move(kMoveUp);
        AddPart(light, ELSE, "Else");
        AddSpeech(light, {"The lamp has no oil.", "Die Lampe hat kein Öl."});
        AddPart(light, END_IF, "End oiled");
    }

    // Back on the beach with the lamp lit, the keeper says the last line under the lit window
    // while it stays on the screen, and the game ends.
    void AddEnding()
    {
        TOrvaneObject ending = Add(eActions, *m_records.beach, kSceneActions, "Ending");
        ending.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
        AddIf(ending, "If lit", *m_records.lampLit, true);
        AddPause(ending, 1);
        AddSpeech(ending,
                  {"The light burns again.\nThe ships find their way home.",
                   "Das Licht brennt wieder.\nDie Schiffe finden heim."},
                  false);
        AddPause(ending, 5);
        AddPart(ending, QUIT_GAME, "The end");
        AddPart(ending, END_IF, "End lit");
    }

    TOrvaneGame& m_project;
    const TDemoStoryRecords& m_records;
    TOrvaneObject m_oilCan;
    TOrvaneObject m_oilOnBeach;
    TOrvaneObject m_oiled;
};

} // namespace

void AddDemoStory(TOrvaneGame& project, const TDemoStoryRecords& records)
{
    TStoryBuilder(project, records).Build();
}

void AddDemoEntranceOnce(TOrvaneGame& project, const TOrvaneObject& beach,
                         const TOrvaneObject& lighthouse, const TOrvaneObject& lampLit)
{
    TOrvaneObject enter;
    TOrvaneObject dark;
    TOrvaneObject beachShown;
    if (!lighthouse.FindInLinkList("Enter lighthouse", kSceneActions, enter) ||
        !enter.FindInLinkList("If dark", kActionParts, dark) ||
        !beach.FindInLinkList("Beach shown", kSceneActions, beachShown)) {
        return;
    }
    const auto addCondition = [&](const char* name) {
        TOrvaneObject condition =
            AddDemoRecord(project, eConditions, lighthouse, kSceneConditions, name);
        condition.SetBool(kConditionValue, false, kWriteSilently);
        return condition;
    };
    // Integer A 0 tests for and sets true, 1 false.
    const auto addPart = [&](const TOrvaneObject& action, int32_t command, const char* name,
                             const TOrvaneObject& condition, int32_t integerA) {
        TOrvaneObject part = AddDemoPart(project, action, command, name);
        part.SetLink(kPartLinkA, condition, false);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
    };
    const auto addBeginAction = [&](const char* name) {
        TOrvaneObject action = AddDemoRecord(project, eActions, lighthouse, kSceneActions, name);
        action.SetInt(kActionExecutionType, eAtBeginningOfScene, kWriteSilently);
        return action;
    };
    TOrvaneObject inside = addCondition("Keeper inside");
    TOrvaneObject quiet = addCondition("No cutscene");
    // Ahead of the entrance's action, which plays its cutscene while "No cutscene" is false:
    // [No cutscene] [If outside] [If dark] [Cutscene] [End dark] [End outside] [Inside]. The
    // entrance's own parts stay as they were, so that a savegame of an earlier build that stopped
    // in them goes on where it stopped.
    TOrvaneObject entrance = addBeginAction("Entrance");
    entrance.Move(kMoveFirst);
    addPart(entrance, SET_CONDITION, "No cutscene", quiet, 0);
    addPart(entrance, IF_CONDITION, "If outside", inside, 1);
    addPart(entrance, IF_CONDITION, "If dark", lampLit, 1);
    addPart(entrance, SET_CONDITION, "Cutscene", quiet, 1);
    AddDemoPart(project, entrance, END_IF, "End dark");
    AddDemoPart(project, entrance, END_IF, "End outside");
    addPart(entrance, SET_CONDITION, "Inside", inside, 0);
    dark.SetLink(kPartLinkA, quiet, false);
    // After the entrance's action has decided, "No cutscene" is false again however the scene
    // was shown, so that a load finds it as the save left it.
    addPart(addBeginAction("Entrance decided"), SET_CONDITION, "Decided", quiet, 1);
    // The keeper is outside once the beach shows; the logbook, a menu, leaves him where he was.
    addPart(beachShown, SET_CONDITION, "Outside", inside, 1);
}

void AddDemoStairs(TOrvaneGame& project, const TOrvaneObject& lighthouse)
{
    TOrvaneObject floor = lighthouse.GetLink(kSceneWaySystem);
    // One outline round the floor and the steps, down the steps' right edges: every way from
    // inside it to the wall or the air above a step crosses it.
    TPointList outline{{kStairsLeft, kStairsTop}};
    for (int32_t step = 0; step < kStepCount; ++step) {
        const int32_t right = StepRight(step);
        if (StepTop(step + 1) > kFloorTop) {
            outline.push_back({right, StepTop(step)});
            outline.push_back({right, kFloorTop});
            break;
        }
        outline.push_back({right, StepTop(step)});
        outline.push_back({right, StepTop(step + 1)});
    }
    outline.push_back({kFloorRight, kFloorTop});
    outline.push_back({kFloorRight, kFloorBottom});
    outline.push_back({kStairsLeft, kFloorBottom});
    floor.SetPointList(kWaySystemPolygons, outline, kWriteSilently);

    TObjectVector floorPoints;
    floor.GetLinkList(kWaySystemPoints, 1, floorPoints);
    TOrvaneObject below = floorPoints.empty() ? TOrvaneObject() : *floorPoints.front();
    OwnedPointerVectorClear(floorPoints);
    for (int32_t step = kStepCount - 1; step >= 0; --step) {
        const std::string name = "Step " + std::to_string(kStepCount - step);
        TOrvaneObject point =
            AddDemoRecord(project, ePoints, floor, kWaySystemPoints, name.c_str());
        point.SetPoint(kPointPosition, StairsWayPoint(step), kWriteSilently);
        point.SetInt(kPointScale, 100, kWriteSilently);
        if (!below.IsNull()) {
            point.SetLink(kPointNeighbours, below, false);
            below.SetLink(kPointNeighbours, point, false);
        }
        below = point;
    }

    TOrvaneObject stairs;
    lighthouse.FindInLinkList("Stairs", kSceneObjects, stairs);
    stairs.SetBool(kObjectWalkOnly, true, kWriteSilently);
}

void AddDemoTheEnd(TOrvaneGame& project, const TOrvaneObject& german, const TOrvaneObject& beach,
                   const TOrvaneObject& font)
{
    TOrvaneObject ending;
    TOrvaneObject quit;
    if (!beach.FindInLinkList("Ending", kSceneActions, ending) ||
        !ending.FindInLinkList("The end", kActionParts, quit)) {
        wxLogError("The demo's ending has no part that ends the game; the words that close it "
                   "are left out.");
        return;
    }
    std::vector<TOrvaneObject> parts;
    // The cursor is hidden while the words stand, and with it hidden a click moves a text on only
    // where the game lets texts be skipped; the words are the game's last, so nothing else waits
    // for that setting to come back.
    parts.push_back(
        AddDemoLuaPart(project, ending, "Texts skippable", "game:setValue(T565, true)"));
    for (const int32_t command : {HIDE_CURSOR, HIDE_INTERFACES}) {
        TOrvaneObject hide = AddDemoPart(
            project, ending, command, command == HIDE_CURSOR ? "Hide cursor" : "Hide interfaces");
        hide.SetInt(kPartIntegerA, 1, kWriteSilently);
        parts.push_back(hide);
    }
    TOrvaneObject words = AddDemoPart(project, ending, DISPLAY_TEXT_AT_POSITION, "The End");
    // "<p>" holds the words until they are skipped: by a click, or by the key that skips texts.
    const std::string english = std::string(kTheEndWords.english) + "<p>";
    const std::string germanWords = std::string(kTheEndWords.german) + "<p>";
    SetDemoWording(AddDemoRecord(project, eTexts, words, kPartLinkA, "The End"),
                   {english.c_str(), germanWords.c_str()}, german);
    words.SetLink(kPartLinkB, font, false);
    words.SetInt(kPartIntegerA, kTheEndPosition.x, kWriteSilently);
    words.SetInt(kPartIntegerB, kTheEndPosition.y, kWriteSilently);
    // Integer C 0: the ending waits until the words have been skipped.
    words.SetInt(kPartIntegerC, 0, kWriteSilently);
    parts.push_back(words);
    // Each new part goes from the end of the action to just before the part that ends the game,
    // above that part and the end of the condition round them.
    for (TOrvaneObject& part : parts) {
        part.Move(kMoveUp);
        part.Move(kMoveUp);
    }
}

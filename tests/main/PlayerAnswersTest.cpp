// Every command of the command bar on everything the pointer names, in the real player, clicked
// through ORPLAYER_AUTORUN: on each scene of the demo the keeper is sent with "Walk to",
// "Look at", "Use" and "Talk to" to every object and character, and with "Use" and each item of
// the pockets to each of them, and each item gets the four commands itself; something must follow
// every click: a line of the keeper's, an action of the thing or item, or for "Walk to" a walk or
// a scene change. What follows is read from the action trace and from the lines that a script of
// the test logs as they start, and the test prints the table of it. The things, the items and the
// answers that the demo's data gives them come from the demo's project, so that a new object,
// character or item is clicked without a change here; only the order of the answers that move
// the story on (the oil can, the door, the stairs, the lamp) is the test's own.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PlayerRun.h"
#include "PlaythroughScript.h"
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
#include "data/TTAction.h"
#include "data/TTButton.h"
#include "data/TTDialogPart.h"
#include "data/TableIds.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoProject.h"
#include "support/LinkedRecords.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace answers {

// The copy of the demo that the test plays: the keeper walks and the view scrolls across a scene
// in a frame, and a line is over in one, so that each click is answered within a few frames and
// no line is still said when the next click comes (which would only move the line on).
constexpr int32_t kFastWalk = 1000000;   // pixels a second
constexpr int32_t kFastScroll = 1000000; // pixels a second
constexpr int32_t kFastTexts = 100000;   // percent

void SpeedUpTheDemo(TOrvaneGame& project)
{
    TObjectVector outfits;
    project.GetTableObjects(eOutfits, outfits, false);
    for (TOrvaneObject* outfit : outfits) {
        outfit->SetInt(kOutfitWalkSpeed, kFastWalk, kWriteSilently);
    }
    OwnedPointerVectorClear(outfits);
    TOrvaneObject game;
    project.GetGameObject(game);
    game.SetInt(kGameScrollSpeed, kFastScroll, kWriteSilently);
}

// The test's definition script. It logs every left click with the record the pointer names, where
// the keeper stands, the scene and the view's position, and every line that starts with its
// owner. A right click shows the things that the conditions of the list hide (the lit window),
// the next one hides them again. The text speed and whether the view follows the keeper are
// savegame fields, which the start sets, so the script sets them after it: the view stays where
// the test's pointer scrolls it, and the test knows where each thing is on the screen.
std::string AnswerScript(const std::vector<std::string>& hidingConditions)
{
    std::string hiding;
    for (const std::string& path : hidingConditions) {
        hiding += "getObject('" + path + "'), ";
    }
    const auto field = [](int32_t id) { return std::to_string(id); };
    return "answerTest = {character = " + field(kGameCurrentCharacter) +
           ", position = " + field(kCharacterPosition) + ", view = " + field(kGameScrollPosition) +
           ", pointed = " + field(kGameObjectUnderCursor) +
           ", scene = " + field(kGameCurrentScene) + ", value = " + field(kConditionValue) +
           ", segment = " + field(kActiveTextSegment) + ", owner = " + field(kActiveTextOwner) +
           ", hiding = {" + hiding + "}, shown = false}\n" + R"(
function answerTestName(record)
  if record:isEmpty() then return '-' end
  return record:getName()
end
function onAnswerTestMouse(code, position)
  onDemoMouse(code, position)
  if code == eEvtMouseLeftButtonUp or code == eEvtMouseLeftButtonDoubleClick then
    local keeper = game:getLink(answerTest.character):getPoint(answerTest.position)
    local view = game:getPoint(answerTest.view)
    print(string.format('Answer test click at %d,%d on %s: keeper at %d,%d in %s, view at %d,%d',
      position.x, position.y, answerTestName(game:getLink(answerTest.pointed)), keeper.x, keeper.y,
      answerTestName(game:getLink(answerTest.scene)), view.x, view.y))
  elseif code == eEvtMouseRightButtonUp then
    answerTest.shown = not answerTest.shown
    for _, condition in ipairs(answerTest.hiding) do
      condition:setValue(answerTest.value, answerTest.shown)
    end
  end
end
function onAnswerTestTextStarted(text)
  onDemoTextStarted(text)
  local line = string.gsub(text:getStr(answerTest.segment), '\n', ' / ')
  print('Answer test line of ' .. answerTestName(text:getLink(answerTest.owner)) .. ': ' .. line)
end
registerEventHandler('mouseEvent', 'onAnswerTestMouse')
registerEventHandler('textStarted', 'onAnswerTestTextStarted')
)" + "game:setValue(" +
           field(kGameScrollFollowsCharacter) + ", false)\ngame:setValue(" + field(kGameTextSpeed) +
           ", " + std::to_string(kFastTexts) + ")\n";
}

// The words of a Texts record in the game's first language, English.
std::string EnglishWords(const TOrvaneObject& text)
{
    const std::vector<TOrvaneObject> entries = LinkedRecords(text, kTextEntries);
    return entries.empty() ? std::string() : entries.front().GetString(kEntryText).utf8_string();
}

std::string NameOf(const TOrvaneObject& record)
{
    return record.GetName().utf8_string();
}

// The centre of the first polygon of an area, whose polygons end at the separator.
TPoint FirstPolygonCentre(const TPointList& points)
{
    TPoint topLeft{INT32_MAX, INT32_MAX};
    TPoint bottomRight{INT32_MIN, INT32_MIN};
    for (const TPoint& point : points) {
        if (point == kPolygonSeparator) {
            break;
        }
        topLeft = {std::min(topLeft.x, point.x), std::min(topLeft.y, point.y)};
        bottomRight = {std::max(bottomRight.x, point.x), std::max(bottomRight.y, point.y)};
    }
    return TPoint{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
}

// Whether the answer moves the story on: one of its parts takes the keeper to another scene, or
// gives him an item or takes one.
bool MovesTheStory(const TOrvaneObject& action)
{
    const std::vector<TOrvaneObject> parts = LinkedRecords(action, kActionParts);
    return std::any_of(parts.begin(), parts.end(), [](const TOrvaneObject& part) {
        return part.GetInt(kPartCommand) == CHANGE_SCENE ||
               part.GetInt(kPartCommand) == ADD_REMOVE_ITEM;
    });
}

// The command bar's buttons by the demo's names: "Walk to" answers with a walk where the thing
// has no action for it, and "Use" takes an item along.
constexpr const char* kWalk = "Walk";
constexpr const char* kUse = "Use";

struct TCommandButton
{
    TOrvaneObject record;
    std::string name;
    std::string words;
    TPoint centre;
};

// Something the pointer names: an object or a character of a scene, or an item.
struct TThing
{
    TOrvaneObject record;
    std::string name;
    std::string words;
    bool item = false;
    // The scene it is on (none for an item), the point of the scene the test clicks and where the
    // keeper stands once he has walked to it (for a character, nowhere the test knows).
    std::string scene{};
    TPoint point{};
    std::optional<TPoint> stand{};
    bool walkOnly = false;
    // The condition that shows it; null for none.
    TOrvaneObject shownBy{};
};

// The pointer names a character from his feet up: the test clicks him this far above them.
constexpr int32_t kAboveTheFeet = 40;

// The demo's project as the test reads it: the commands of the bar, the things of the scenes,
// the items, and the answers the data gives.
class TDemoAnswers
{
public:
    TDemoAnswers()
    {
        BuildDemoProject(m_project);
        m_project.GetGameObject(m_game);
        FindCommands();
        FindThings();
        for (const TOrvaneObject& record : LinkedRecords(m_game, kGameItems)) {
            m_items.push_back(
                {record, NameOf(record), EnglishWords(record.GetLink(kObjectNameText)), true});
        }
        TObjectVector actions;
        m_project.GetTableObjects(eActions, actions, false);
        for (const TOrvaneObject* action : actions) {
            m_actions.emplace(action->GetObjectLink().objectId, *action);
        }
        OwnedPointerVectorClear(actions);
    }

    const std::vector<TCommandButton>& Commands() const { return m_commands; }
    const TCommandButton* StandardCommand() const { return m_standard; }
    const std::vector<TThing>& Things() const { return m_things; }
    const std::vector<TThing>& Items() const { return m_items; }
    std::string StartScene() const { return NameOf(m_game.GetLink(kGameStartScene)); }
    int32_t GameWidth() const { return m_game.GetPoint(kGameResolution).x; }

    const TCommandButton* FindCommand(const std::string& name) const
    {
        const auto found =
            std::find_if(m_commands.begin(), m_commands.end(),
                         [&name](const auto& command) { return command.name == name; });
        return found != m_commands.end() ? &*found : nullptr;
    }
    // The thing of the name on the scene; null for none. An item may have the name of the thing
    // it is picked up as.
    const TThing* FindThing(const std::string& scene, const std::string& name) const
    {
        const auto found = std::find_if(m_things.begin(), m_things.end(), [&](const auto& thing) {
            return thing.scene == scene && thing.name == name;
        });
        return found != m_things.end() ? &*found : nullptr;
    }
    const TThing* FindItem(const std::string& name) const
    {
        const auto found = std::find_if(m_items.begin(), m_items.end(),
                                        [&name](const auto& item) { return item.name == name; });
        return found != m_items.end() ? &*found : nullptr;
    }

    // The items the keeper holds when the game starts, which the start action hands him.
    std::vector<const TThing*> ItemsAtTheStart() const
    {
        std::vector<const TThing*> held;
        for (const TOrvaneObject& part :
             LinkedRecords(m_game.GetLink(kGameStartAction), kActionParts)) {
            const TThing* item = FindItem(NameOf(part.GetLink(kPartLinkA)));
            if (part.GetInt(kPartCommand) == ADD_REMOVE_ITEM && part.GetInt(kPartIntegerA) == 0 &&
                item != nullptr) {
                held.push_back(item);
            }
        }
        return held;
    }

    // The scene's width, which its scroll area gives; the game's without one.
    int32_t SceneWidth(const std::string& scene) const
    {
        for (const TOrvaneObject& record : LinkedRecords(m_game, kGameScenes)) {
            if (NameOf(record) == scene && record.GetRect(kSceneScrollArea).width > 0) {
                return record.GetRect(kSceneScrollArea).width;
            }
        }
        return GameWidth();
    }

    // The action the data gives as the answer to the command with the item (none for null) on
    // the thing: the first of the thing's actions for that command and that item or any item.
    // Its execution type is left aside, so that an answer that cannot run for want of one is
    // still the answer the test expects.
    TOrvaneObject Answer(const TCommandButton& command, const TThing* item,
                         const TThing& thing) const
    {
        const bool character = thing.record.GetObjectLink().tableId == eCharacters;
        for (const TOrvaneObject& action :
             LinkedRecords(thing.record, character ? kCharacterActions : kObjectActions)) {
            const TOrvaneObject actionItem = action.GetLink(kActionItem);
            const bool itemFits = item == nullptr
                                      ? actionItem.IsNull() && !actionItem.IsAny()
                                      : actionItem.IsAny() || actionItem.Equals(item->record);
            if (action.GetLink(kActionCommand).Equals(command.record) && itemFits) {
                return action;
            }
        }
        return TOrvaneObject();
    }

    // The action of the data id the action trace names; null for none.
    TOrvaneObject ActionOfId(int32_t id) const
    {
        const auto found = m_actions.find(id);
        return found != m_actions.end() ? found->second : TOrvaneObject();
    }

private:
    // The command buttons of the interface with the standard command, in its order: the bar
    // places them side by side from the left.
    void FindCommands()
    {
        for (const TOrvaneObject& interface : LinkedRecords(m_game, kGameInterfaces)) {
            const TOrvaneObject standard = interface.GetLink(kInterfaceStandardCommand);
            if (standard.IsNull()) {
                continue;
            }
            for (const TOrvaneObject& button : LinkedRecords(interface, kInterfaceButtons)) {
                if (button.GetInt(kButtonType) == eButtonCommand) {
                    const auto index = static_cast<int32_t>(m_commands.size());
                    m_commands.push_back({button, NameOf(button),
                                          EnglishWords(button.GetLink(kButtonNameText)),
                                          CommandButtonCentre(index)});
                }
            }
            m_standard = FindCommand(NameOf(standard));
            return;
        }
    }

    // The named objects with an area on each scene but the menus, and the characters but the
    // keeper (who stays out of the pointer's way) on the scene where they start.
    void FindThings()
    {
        const TOrvaneObject keeper = m_game.GetLink(kGameStartCharacter);
        for (const TOrvaneObject& scene : LinkedRecords(m_game, kGameScenes)) {
            if (scene.GetBool(kSceneIsMenu)) {
                continue;
            }
            for (const TOrvaneObject& object : LinkedRecords(scene, kSceneObjects)) {
                TPointList area;
                object.GetPointList(kObjectPolygons, area);
                const std::string words = EnglishWords(object.GetLink(kObjectNameText));
                if (!words.empty() && !area.empty()) {
                    m_things.push_back({object, NameOf(object), words, false, NameOf(scene),
                                        FirstPolygonCentre(area),
                                        object.GetPoint(kObjectStandPosition),
                                        object.GetBool(kObjectWalkOnly),
                                        object.GetLink(kObjectVisibilityCondition)});
                }
            }
        }
        for (const TOrvaneObject& character : LinkedRecords(m_game, kGameCharacters)) {
            const TOrvaneObject place = character.GetLink(kCharacterPositionObject);
            if (!character.Equals(keeper) && !place.IsNull()) {
                const TPoint feet = place.GetPoint(kObjectStandPosition);
                m_things.push_back({character,
                                    NameOf(character),
                                    EnglishWords(character.GetLink(kCharacterNameText)),
                                    false,
                                    NameOf(place.GetParent()),
                                    {feet.x, feet.y - kAboveTheFeet}});
            }
        }
    }

    TOrvaneGame m_project;
    TOrvaneObject m_game;
    std::vector<TCommandButton> m_commands;
    const TCommandButton* m_standard = nullptr;
    std::vector<TThing> m_things;
    std::vector<TThing> m_items;
    std::map<int32_t, TOrvaneObject> m_actions;
};

// The answers that move the story on, in the order in which the test takes them, each after
// every other row of its scene with the items the keeper holds then: he pockets the oil can and
// goes into the lighthouse, out by the stairs and in again by the door, fills the lamp with the
// oil and lights it, which ends the game.
struct TStoryStep
{
    const char* command;
    const char* item;
    const char* thing;
};
constexpr TStoryStep kStory[] = {{kUse, nullptr, "Oil can"}, {kUse, nullptr, "Door"},
                                 {kUse, nullptr, "Stairs"},  {kUse, nullptr, "Door"},
                                 {kUse, "Oil can", "Lamp"},  {kUse, nullptr, "Lamp"}};

// A row of the table: the command, with an item or without, on a thing.
struct TRow
{
    std::string scene;
    const TCommandButton* command = nullptr;
    const TThing* item = nullptr;
    const TThing* thing = nullptr;
    TOrvaneObject answer;
    bool story = false;
    // The row's clicks in the run's order: its first, the one on the thing, and the first click
    // after the row.
    size_t firstClick = 0;
    size_t thingClick = 0;
    size_t endClick = 0;
};

// The run's frames. The opening lines are moved on in the first frames. A row's clicks come two
// frames apart, and the next row waits until the row's walk and lines are over. A scene change
// fades, and the lighthouse's entrance is a cutscene, which Escape skips once it has begun:
// Escape is pressed every other frame from the click until the next row (before the cutscene and
// after it, it does nothing).
constexpr int32_t kFirstFrame = 8;
constexpr int32_t kClickGap = 2;
constexpr int32_t kAnswerFrames = 8;
constexpr int32_t kSceneChangeFrames = 40;
// A point of the command bar right of its buttons, where a click does nothing.
constexpr TPoint kQuietPoint{kBarActionTextRect.x + kBarActionTextRect.width - 16,
                             kCommandBarTop + kCommandBarHeight / 2};
// How far a clicked thing must lie inside the view: the pointer within a few pixels of the
// screen's edge scrolls the view.
constexpr int32_t kEdgeKeepOut = 16;

// The scripted run that plays every row, what it expects the game to be like at each row, and
// its rows.
class TAnswerRun
{
public:
    explicit TAnswerRun(const TDemoAnswers& demo)
        : m_demo(demo), m_scene(demo.StartScene()), m_held(demo.ItemsAtTheStart())
    {
        for (const TThing& thing : m_demo.Things()) {
            if (!thing.shownBy.IsNull()) {
                m_conditions[thing.shownBy.GetObjectLink().objectId] =
                    thing.shownBy.GetBool(kConditionValue);
            }
        }
        m_script.Raw(kQuietStart + "trace=action@5");
    }

    // The Lua paths of the conditions that hide things when the game starts.
    std::vector<std::string> HidingConditions() const
    {
        std::vector<std::string> paths;
        for (const TThing& thing : m_demo.Things()) {
            const TOrvaneObject& condition = thing.shownBy;
            if (HiddenAtTheStart(thing)) {
                paths.push_back("Scenes[" + NameOf(condition.GetParent()) + "].T" +
                                std::to_string(condition.GetParentField()) + "[" +
                                NameOf(condition) + "]");
            }
        }
        return paths;
    }

    void PlayEverything()
    {
        PlayScene();
        for (const TStoryStep& step : kStory) {
            const TCommandButton* command = m_demo.FindCommand(step.command);
            const TThing* item = step.item != nullptr ? m_demo.FindItem(step.item) : nullptr;
            const TThing* thing = m_demo.FindThing(m_scene, step.thing);
            if (command == nullptr || thing == nullptr || (step.item != nullptr && !item)) {
                ADD_FAILURE() << "the story's " << step.thing << " is not on the " << m_scene;
                continue;
            }
            PlayRow(*command, item, *thing, true);
            PlayScene();
        }
        // A last click tells where the last answer left the keeper.
        Click(kQuietPoint);
        m_script.Raw("frames=" + std::to_string(m_frame));
    }

    // The table covers every thing and item with every command, and the story every answer that
    // moves it on.
    void ExpectEveryRow() const
    {
        std::vector<const TThing*> things;
        for (const std::vector<TThing>* list : {&m_demo.Things(), &m_demo.Items()}) {
            for (const TThing& thing : *list) {
                things.push_back(&thing);
            }
        }
        std::vector<const TThing*> items{nullptr};
        for (const TThing& item : m_demo.Items()) {
            items.push_back(&item);
        }
        for (const TThing* thing : things) {
            for (const TCommandButton& command : m_demo.Commands()) {
                const TThing* itself = thing->item && command.name == kUse ? thing : nullptr;
                EXPECT_TRUE(IsPlayed(command, itself, *thing))
                    << "no row of " << command.name << " on the " << thing->name;
                for (const TThing* item : items) {
                    const TOrvaneObject answer = m_demo.Answer(command, item, *thing);
                    EXPECT_TRUE(answer.IsNull() || !MovesTheStory(answer) ||
                                std::any_of(m_rows.begin(), m_rows.end(),
                                            [&](const TRow& row) {
                                                return row.story && row.answer.Equals(answer);
                                            }))
                        << NameOf(answer) << " moves the story on, and the story does not take it";
                }
            }
        }
    }

    const std::string& Items() const { return m_script.Items(); }
    const std::vector<TRow>& Rows() const { return m_rows; }
    const std::vector<TPoint>& Clicks() const { return m_clicks; }
    int32_t Frames() const { return m_frame; }

private:
    static std::string Key(const TCommandButton& command, const TThing* item, const TThing& thing)
    {
        return command.name + "|" + (item != nullptr ? item->name : "") + "|" + thing.scene + "|" +
               thing.name;
    }

    bool IsPlayed(const TCommandButton& command, const TThing* item, const TThing& thing) const
    {
        return m_played.count(Key(command, item, thing)) != 0;
    }

    bool IsShown(const TThing& thing) const
    {
        return thing.shownBy.IsNull() || m_conditions.at(thing.shownBy.GetObjectLink().objectId);
    }

    static bool HiddenAtTheStart(const TThing& thing)
    {
        return !thing.shownBy.IsNull() && !thing.shownBy.GetBool(kConditionValue);
    }

    // The thing's rows not played yet that do not move the story on: each command without an
    // item, "Walk to" first while the keeper is not there yet, and "Use" with each item he holds.
    std::vector<std::pair<const TCommandButton*, const TThing*>> OpenRows(const TThing& thing) const
    {
        std::vector<std::pair<const TCommandButton*, const TThing*>> rows;
        const auto add = [&](const TCommandButton& command, const TThing* item) {
            const TOrvaneObject answer = m_demo.Answer(command, item, thing);
            if (!IsPlayed(command, item, thing) && (answer.IsNull() || !MovesTheStory(answer))) {
                rows.emplace_back(&command, item);
            }
        };
        for (const bool walk : {true, false}) {
            for (const TCommandButton& command : m_demo.Commands()) {
                if ((command.name == kWalk) == walk) {
                    add(command, nullptr);
                }
            }
        }
        for (const TThing* item : m_held) {
            add(*m_demo.FindCommand(kUse), item);
        }
        return rows;
    }

    // Every row not played yet of the scene's things and of the items the keeper holds; the
    // things that conditions hide at the start are shown for their rows.
    void PlayScene()
    {
        std::vector<const TThing*> shown;
        std::vector<const TThing*> hidden;
        for (const TThing& thing : m_demo.Things()) {
            if (thing.scene == m_scene && IsShown(thing)) {
                shown.push_back(&thing);
            } else if (thing.scene == m_scene && HiddenAtTheStart(thing) &&
                       !OpenRows(thing).empty()) {
                hidden.push_back(&thing);
            }
        }
        PlayThings(shown);
        if (!hidden.empty()) {
            ToggleHidden();
            PlayThings(hidden);
            ToggleHidden();
        }
        const std::vector<const TThing*> held = m_held;
        for (const TThing* item : held) {
            for (const TCommandButton& command : m_demo.Commands()) {
                // "Use" on an item chooses it, and a second click on it uses it with itself.
                const TThing* itself = command.name == kUse ? item : nullptr;
                if (!IsPlayed(command, itself, *item)) {
                    PlayRow(command, itself, *item, false);
                }
            }
        }
    }

    // The rows of the things, a thing at a time. The next thing is one where the keeper does not
    // stand: "Walk to" a thing he stands at takes him nowhere.
    void PlayThings(std::vector<const TThing*> things)
    {
        while (!things.empty()) {
            auto next = std::find_if(things.begin(), things.end(), [this](const TThing* thing) {
                return !m_keeperAt || !thing->stand || *thing->stand != *m_keeperAt;
            });
            if (next == things.end()) {
                next = things.begin();
            }
            const TThing& thing = **next;
            things.erase(next);
            for (const auto& [command, item] : OpenRows(thing)) {
                PlayRow(*command, item, thing, false);
            }
        }
    }

    void Click(const TPoint& point)
    {
        m_script.Click(point, m_frame);
        m_clicks.push_back(point);
        m_frame += kClickGap;
    }

    // The right click on which the test's script shows, or hides again, what the conditions hide
    // at the start.
    void ToggleHidden()
    {
        m_script.Add("rclick=" + PointItem(kQuietPoint), m_frame);
        m_frame += kClickGap;
    }

    // Scrolls the view with the pointer at the screen's edge, to the start of the scene or to its
    // end, so that the thing's point is in it; the point on the screen.
    TPoint ShowOnScreen(const TThing& thing)
    {
        const int32_t width = m_demo.GameWidth();
        const int32_t view =
            thing.point.x < width - kEdgeKeepOut ? 0 : m_demo.SceneWidth(m_scene) - width;
        if (view != m_view) {
            m_script.Add("move=" + PointItem({view == 0 ? 1 : width - 2, 300}), m_frame);
            m_frame += kClickGap;
            m_view = view;
        }
        const TPoint screen{thing.point.x - view, thing.point.y};
        EXPECT_TRUE(screen.x >= kEdgeKeepOut && screen.x < width - kEdgeKeepOut)
            << thing.name << " lies beyond the view";
        return screen;
    }

    // Pages the pockets with their arrow buttons until they show the item; its slot on the
    // screen.
    TPoint ShowInThePockets(const TThing& item)
    {
        const auto found = std::find(m_held.begin(), m_held.end(), &item);
        EXPECT_NE(found, m_held.end()) << "the keeper does not hold the " << item.name;
        const auto index = static_cast<int32_t>(found - m_held.begin());
        const auto slots = static_cast<int32_t>(std::size(kSlotRects));
        while (index >= m_pocketsOffset + slots) {
            Click(RectCentre(kScrollDownRect, kPocketsPosition));
            m_pocketsOffset += slots;
        }
        while (index < m_pocketsOffset) {
            Click(RectCentre(kScrollUpRect, kPocketsPosition));
            m_pocketsOffset -= slots;
        }
        return RectCentre(kSlotRects[std::clamp(index - m_pocketsOffset, 0, slots - 1)],
                          kPocketsPosition);
    }

    // The command, with the item, on the thing: the view and the pockets, the clicks, and what
    // the answer changes of what the run follows.
    void PlayRow(const TCommandButton& command, const TThing* item, const TThing& thing, bool story)
    {
        TRow row{m_scene, &command, item, &thing, m_demo.Answer(command, item, thing), story};
        m_played.insert(Key(command, item, thing));
        const TPoint at = thing.item ? ShowInThePockets(thing) : ShowOnScreen(thing);
        const TPoint slot = item != nullptr ? ShowInThePockets(*item) : TPoint{};
        row.firstClick = m_clicks.size();
        Click(command.centre);
        if (item != nullptr) {
            Click(slot);
        }
        row.thingClick = m_clicks.size();
        Click(at);
        m_frame += kAnswerFrames - kClickGap;
        Follow(row);
        row.endClick = m_clicks.size();
        m_rows.push_back(row);
    }

    // What the row's answer changes: where the keeper stands, a talk that the test leaves again,
    // the items he holds, the conditions that show things, and the scene.
    void Follow(const TRow& row)
    {
        const bool walkedOnto =
            row.thing->walkOnly && row.command == m_demo.StandardCommand() && row.item == nullptr;
        const bool immediate = !row.answer.IsNull() && row.answer.GetInt(kActionExecutionType) ==
                                                           eExecutionTypeActionCommandIm;
        if (walkedOnto) {
            m_keeperAt.reset();
        } else if (!row.thing->item && !immediate) {
            m_keeperAt = row.thing->stand;
        }
        for (const TOrvaneObject& part : LinkedRecords(row.answer, kActionParts)) {
            switch (part.GetInt(kPartCommand)) {
            case START_DIALOG: {
                const std::vector<TOrvaneObject> lines =
                    LinkedRecords(part.GetLink(kPartLinkA), kDialogParts);
                const auto end = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
                    return line.GetInt(kDialogPartReturn) == eDialogReturnToEnd;
                });
                Click(demo_playthrough::DialogLine(static_cast<int32_t>(end - lines.begin())));
                m_frame += kAnswerFrames - kClickGap;
                break;
            }
            case ADD_REMOVE_ITEM:
                TakeOrLoseItem(part);
                break;
            case SET_CONDITION:
                m_conditions[part.GetLink(kPartLinkA).GetObjectLink().objectId] =
                    part.GetInt(kPartIntegerA) == 0;
                break;
            case CHANGE_SCENE: {
                const TOrvaneObject target = part.GetLink(kPartLinkA);
                m_scene = NameOf(target.GetParent());
                m_keeperAt = target.GetPoint(kObjectStandPosition);
                m_view = -1;
                for (int32_t frame = m_frame - kAnswerFrames + 1;
                     frame < m_frame + kSceneChangeFrames; frame += kClickGap) {
                    m_script.Tap("Escape", frame);
                }
                m_frame += kSceneChangeFrames;
                break;
            }
            default:
                break;
            }
        }
    }

    // An item given goes to the end of the keeper's items, and the pockets page on until they show
    // it when the part asks for that; an item taken leaves its place, and the pockets page back
    // when they would show nothing.
    void TakeOrLoseItem(const TOrvaneObject& part)
    {
        const TThing* item = m_demo.FindItem(NameOf(part.GetLink(kPartLinkA)));
        const auto slots = static_cast<int32_t>(std::size(kSlotRects));
        if (item == nullptr) {
            return;
        }
        if (part.GetInt(kPartIntegerA) == 0) {
            m_held.push_back(item);
            const auto count = static_cast<int32_t>(m_held.size());
            if (part.GetInt(kPartIntegerB) != 0 && m_pocketsOffset + slots < count) {
                m_pocketsOffset += (count - m_pocketsOffset - 1) / slots * slots;
            }
            return;
        }
        std::erase(m_held, item);
        if (m_pocketsOffset >= static_cast<int32_t>(m_held.size())) {
            m_pocketsOffset = std::max(0, m_pocketsOffset - slots);
        }
    }

    const TDemoAnswers& m_demo;
    demo_playthrough::TScript m_script;
    int32_t m_frame = kFirstFrame;
    std::vector<TPoint> m_clicks;
    std::vector<TRow> m_rows;
    std::set<std::string> m_played;
    std::string m_scene;
    // The view's left edge in the scene; -1 once a scene change has put it anywhere.
    int32_t m_view = 0;
    std::optional<TPoint> m_keeperAt;
    std::vector<const TThing*> m_held;
    int32_t m_pocketsOffset = 0;
    std::map<int32_t, bool> m_conditions;
};

// What the log says of a click, and what followed it up to the next click: the keeper's lines,
// and the parts that actions ran (the action's data id and the part's command).
struct TClickRecord
{
    TPoint at;
    std::string pointed;
    TPoint keeper;
    std::string scene;
    std::vector<std::string> lines{};
    std::vector<std::pair<int32_t, std::string>> parts{};
};

std::vector<TClickRecord> ReadClicks(const std::string& log)
{
    const std::regex click("Answer test click at (-?\\d+),(-?\\d+) on (.*): keeper at "
                           "(-?\\d+),(-?\\d+) in (.*), view at");
    const std::regex line("Answer test line of Keeper: (.*)$");
    const std::regex part("Action \".*\" \\(active id: -?\\d+, data id: (-?\\d+)\\) runs part "
                          "\\d+ \\(([^)]*)\\)");
    std::vector<TClickRecord> clicks;
    std::istringstream lines(log);
    std::string text;
    std::smatch match;
    while (std::getline(lines, text)) {
        if (std::regex_search(text, match, click)) {
            clicks.push_back({{std::stoi(match[1]), std::stoi(match[2])},
                              match[3],
                              {std::stoi(match[4]), std::stoi(match[5])},
                              match[6]});
        } else if (!clicks.empty() && std::regex_search(text, match, line)) {
            clicks.back().lines.push_back(match[1]);
        } else if (!clicks.empty() && std::regex_search(text, match, part)) {
            clicks.back().parts.emplace_back(std::stoi(match[1]), match[2]);
        }
    }
    return clicks;
}

// What followed a row, as the table shows it, and what is wrong with it; empty when the row is
// answered.
struct TFollowed
{
    std::string text;
    std::string fault;
};

TFollowed WhatFollowed(const TDemoAnswers& demo, const TRow& row,
                       const std::vector<TClickRecord>& clicks)
{
    const TClickRecord& on = clicks[row.thingClick];
    const TClickRecord& after = clicks[row.endClick];
    std::vector<std::string> said;
    // The actions of the thing or of the used item that ran, in the order they began, with the
    // commands of their parts.
    std::vector<int32_t> began;
    std::map<int32_t, std::string> parts;
    for (size_t k = row.firstClick; k < row.endClick; ++k) {
        said.insert(said.end(), clicks[k].lines.begin(), clicks[k].lines.end());
        for (const auto& [id, command] : clicks[k].parts) {
            const TOrvaneObject owner = demo.ActionOfId(id).GetParent();
            if (!owner.Equals(row.thing->record) &&
                (row.item == nullptr || !owner.Equals(row.item->record))) {
                continue;
            }
            if (parts.count(id) == 0) {
                began.push_back(id);
            }
            parts[id] += (parts[id].empty() ? "" : ", ") + command;
        }
    }
    std::vector<std::string> followed;
    for (const std::string& line : said) {
        followed.push_back("\"" + line + "\"");
    }
    bool answered = false;
    for (const int32_t id : began) {
        const TOrvaneObject action = demo.ActionOfId(id);
        answered = answered || action.Equals(row.answer);
        followed.push_back(NameOf(action) + " (" + parts[id] + ")");
    }
    const bool sceneChanged = after.scene != on.scene;
    const bool walked = after.keeper != on.keeper;
    if (sceneChanged) {
        followed.push_back("to the " + after.scene);
    } else if (walked) {
        followed.push_back("walk to " + PointItem(after.keeper));
    }
    std::string text;
    for (const std::string& what : followed) {
        text += (text.empty() ? "" : "; ") + what;
    }
    std::string fault;
    if (on.pointed != row.thing->name) {
        fault = "the pointer named " + on.pointed + ", not the " + row.thing->name;
    } else if (!row.answer.IsNull() && !answered) {
        fault = "its answer \"" + NameOf(row.answer) + "\" did not run";
    } else if (row.command->name == kWalk && row.answer.IsNull() && !walked && !sceneChanged) {
        fault = "the keeper did not walk";
    } else if (row.command->name != kWalk && said.empty() && began.empty()) {
        fault = "no line of the keeper's and no action of the thing";
    }
    return {text.empty() ? "nothing" : text, fault};
}

class PlayerAnswersTest : public PlayerRunTest
{
protected:
    const TDemoAnswers m_answers;
};

TEST_F(PlayerAnswersTest, EveryCommandOnEverythingThePointerNamesIsAnswered)
{
    TAnswerRun run(m_answers);
    run.PlayEverything();
    run.ExpectEveryRow();
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {AnswerScript(run.HidingConditions())}, SpeedUpTheDemo);
    const int status = m_user.Run({"-w", "-nv", "-ll", "info", game + "/demo.orv"}, run.Items());
    ASSERT_TRUE(ExitedWith(status, 0)) << m_user.Output();
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    const std::vector<TClickRecord> clicks = ReadClicks(log);
    // The log tells of each click the run made, in its order.
    std::vector<std::string> made;
    for (const TPoint& point : run.Clicks()) {
        made.push_back(PointItem(point));
    }
    std::vector<std::string> logged;
    for (const TClickRecord& click : clicks) {
        logged.push_back(PointItem(click.at));
    }
    ASSERT_EQ(logged, made);

    // The table: scene, command, item, thing, and what followed.
    std::vector<std::vector<std::string>> table;
    std::vector<std::string> faults;
    for (const TRow& row : run.Rows()) {
        const TFollowed followed = WhatFollowed(m_answers, row, clicks);
        const std::string thing = row.thing->words + (row.thing->item ? " in the pockets" : "");
        table.push_back(
            {row.scene, row.command->words, row.item ? row.item->words : "",
             thing + (row.story ? " (story)" : ""),
             "-> " + followed.text + (followed.fault.empty() ? "" : "   <-- " + followed.fault)});
        if (!followed.fault.empty()) {
            faults.push_back(row.scene + ", " + row.command->words + " " +
                             (row.item ? row.item->words + " with " : "") + thing + ": " +
                             followed.fault);
        }
    }
    ASSERT_FALSE(table.empty());
    std::vector<size_t> widths(table.front().size(), 0);
    for (const std::vector<std::string>& cells : table) {
        for (size_t column = 0; column < cells.size(); ++column) {
            widths[column] = std::max(widths[column], cells[column].size());
        }
    }
    std::cout << "What answered each command, in " << run.Rows().size() << " rows and "
              << run.Frames() << " frames:\n";
    for (const std::vector<std::string>& cells : table) {
        std::string line;
        for (size_t column = 0; column < cells.size(); ++column) {
            line += cells[column] + std::string(widths[column] + 2 - cells[column].size(), ' ');
        }
        std::cout << line.substr(0, line.find_last_not_of(' ') + 1) << "\n";
    }
    for (const std::string& fault : faults) {
        ADD_FAILURE() << fault;
    }
}

} // namespace answers
} // namespace

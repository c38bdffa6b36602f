// Everything a player can point at in the demo as the builder makes it, on every scene that is no
// menu, every character and every item, has a name in both languages and an answer to every
// command of the command bar and to every item used with it: an action of its own, or what the
// player does without one (the walk of "Walk to", the walk onto a walk-only object with the
// standard command, an item taken along by "Use"). A thing that answers nothing leaves a player
// watching the keeper walk there and stand.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "DemoTextEntry.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/GameProjectFixture.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTButton.h"
#include "data/TableIds.h"
#include "data/ValueTypes.h"
#include "demo/DemoProject.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace answers {

// What points at the thing: an object of a scene, a character, or an item in the pockets.
enum class TKind
{
    eSceneObject,
    eCharacter,
    eItem
};

struct TThing
{
    std::string label;
    TOrvaneObject record;
    TKind kind;
};

class DemoAnswersTest : public TGameProjectFixture
{
protected:
    DemoAnswersTest()
    {
        BuildDemoProject(m_project);
        m_project.GetGameObject(m_game);
    }

    // The objects of the scenes that are no menus and that have an area to point at, the
    // characters and the items.
    std::vector<TThing> Things() const
    {
        std::vector<TThing> things;
        TObjectVector scenes;
        m_game.GetSortedLinkList(kGameScenes, scenes);
        for (const TOrvaneObject* scene : scenes) {
            if (scene->GetBool(kSceneIsMenu)) {
                continue;
            }
            TObjectVector objects;
            scene->GetSortedLinkList(kSceneObjects, objects);
            for (const TOrvaneObject* object : objects) {
                TPointList area;
                if (object->GetPointList(kObjectPolygons, area) > 0) {
                    things.push_back({(scene->GetName() + " / " + object->GetName()).utf8_string(),
                                      *object, TKind::eSceneObject});
                }
            }
            OwnedPointerVectorClear(objects);
        }
        OwnedPointerVectorClear(scenes);
        const auto add = [&](int32_t field, TKind kind, const char* prefix) {
            TObjectVector records;
            m_game.GetSortedLinkList(field, records);
            for (const TOrvaneObject* record : records) {
                things.push_back({prefix + record->GetName().utf8_string(), *record, kind});
            }
            OwnedPointerVectorClear(records);
        };
        add(kGameCharacters, TKind::eCharacter, "Character ");
        add(kGameItems, TKind::eItem, "Item ");
        return things;
    }

    // Whether the thing has an action for the command with parts, for the item when one is given
    // (an action for any item serves every item) or else for none.
    static bool HasAction(const TThing& thing, const TOrvaneObject& command,
                          const TOrvaneObject& item = TOrvaneObject())
    {
        TObjectVector actions;
        thing.record.GetSortedLinkList(
            thing.kind == TKind::eCharacter ? kCharacterActions : kObjectActions, actions);
        bool found = false;
        for (const TOrvaneObject* action : actions) {
            const TOrvaneObject actionItem = action->GetLink(kActionItem);
            const bool itemFits = item.IsNull() ? actionItem.IsNull() && !actionItem.IsAny()
                                                : actionItem.IsAny() || actionItem.Equals(item);
            found = found || (action->GetLink(kActionCommand).Equals(command) && itemFits &&
                              action->GetListSize(kActionParts) > 0);
        }
        OwnedPointerVectorClear(actions);
        return found;
    }

    TOrvaneGame m_project;
    TOrvaneObject m_game;
};

TEST_F(DemoAnswersTest, EverythingAPlayerPointsAtHasANameAndAnAnswerToEveryCommand)
{
    TOrvaneObject bar;
    ASSERT_TRUE(m_project.FindObjectByName("Command bar", eInterfaces, bar));
    const TOrvaneObject standard = bar.GetLink(kInterfaceStandardCommand);
    const TOrvaneObject current = m_game.GetLink(kGameStartCharacter);
    TObjectVector commands;
    bar.GetSortedLinkList(kInterfaceButtons, commands);
    std::erase_if(commands, [](TOrvaneObject* button) {
        const bool command = button->GetInt(kButtonType) == eButtonCommand;
        if (!command) {
            delete button;
        }
        return !command;
    });
    ASSERT_EQ(commands.size(), 4u) << "Look, Use, Talk and Walk";
    TOrvaneObject walk;
    ASSERT_TRUE(bar.FindInLinkList("Walk", kInterfaceButtons, walk));
    // The items that "Use" takes along into "Use ... with ...": those without a use of their own.
    std::vector<TOrvaneObject> takenAlong;

    const std::vector<TThing> things = Things();
    ASSERT_GT(things.size(), 10u);
    for (const TThing& thing : things) {
        if (thing.kind != TKind::eItem) {
            continue;
        }
        for (const TOrvaneObject* command : commands) {
            if (command->GetInt(kButtonKind) == eButtonCombined && !HasAction(thing, *command)) {
                takenAlong.push_back(thing.record);
            }
        }
    }
    ASSERT_FALSE(takenAlong.empty()) << "no item is used with another";

    std::vector<std::string> unanswered;
    for (const TThing& thing : things) {
        SCOPED_TRACE(thing.label);
        const TOrvaneObject name = thing.record.GetLink(
            thing.kind == TKind::eCharacter ? kCharacterNameText : kObjectNameText);
        if (DemoTextEntry(name, "English").empty() || DemoTextEntry(name, "Deutsch").empty()) {
            unanswered.push_back(thing.label + ": no name in both languages");
        }
        for (const TOrvaneObject* command : commands) {
            const std::string verb = thing.label + " / " + command->GetName().utf8_string();
            if (thing.kind == TKind::eCharacter) {
                // A command that lets the pointer pass over a character leaves him nameless. The
                // current one may be passed over, and then needs no answer: he stands in front of
                // what he has walked to and would take the clicks meant for it.
                const int32_t hits = command->GetInt(kButtonHitMode);
                if (thing.record.Equals(current) &&
                    !command->GetBool(kButtonHitsCurrentCharacter)) {
                    continue;
                }
                if (hits != eUseOnAll && hits != eUseOnCharacters) {
                    unanswered.push_back(verb + ": the pointer passes over him");
                }
            }
            const bool walksThere = command->Equals(walk) && thing.kind != TKind::eItem &&
                                    !thing.record.Equals(current);
            const bool walksOnto = command->Equals(standard) && thing.kind == TKind::eSceneObject &&
                                   thing.record.GetBool(kObjectWalkOnly);
            const bool takesAlong =
                command->GetInt(kButtonKind) == eButtonCombined && thing.kind == TKind::eItem;
            if (!HasAction(thing, *command) && !walksThere && !walksOnto && !takesAlong) {
                unanswered.push_back(verb);
            }
            if (command->GetInt(kButtonKind) != eButtonCombined) {
                continue;
            }
            for (const TOrvaneObject& item : takenAlong) {
                if (!item.Equals(thing.record) && !HasAction(thing, *command, item)) {
                    unanswered.push_back(verb + " with " + item.GetName().utf8_string());
                }
            }
        }
    }
    OwnedPointerVectorClear(commands);
    std::string list;
    for (const std::string& entry : unanswered) {
        list += "\n  " + entry;
    }
    EXPECT_TRUE(unanswered.empty()) << unanswered.size() << " unanswered:" << list;
}

// What the beach's picture paints is something to point at: the lighthouse tower and the pier
// lie inside the area of a named object (its polygons' bounding box), not on the bare picture.
TEST_F(DemoAnswersTest, ThePaintedLighthouseAndPierAreNamedObjects)
{
    TOrvaneObject beach;
    ASSERT_TRUE(m_game.FindInLinkList("Beach", kGameScenes, beach));
    struct TPainted
    {
        const char* what;
        TPoint at;
        const char* name;
    };
    const TPainted painted[] = {
        {"the tower above its door", {928, 300}, "lighthouse"},
        {"the pier", {1344, 464}, "pier"},
    };
    TObjectVector objects;
    beach.GetSortedLinkList(kSceneObjects, objects);
    for (const TPainted& thing : painted) {
        SCOPED_TRACE(thing.what);
        std::vector<std::string> names;
        for (const TOrvaneObject* object : objects) {
            TPointList area;
            object->GetPointList(kObjectPolygons, area);
            std::erase(area, kPolygonSeparator);
            bool left = false;
            bool right = false;
            bool above = false;
            bool below = false;
            for (const TPoint& corner : area) {
                left = left || corner.x <= thing.at.x;
                right = right || corner.x >= thing.at.x;
                above = above || corner.y <= thing.at.y;
                below = below || corner.y >= thing.at.y;
            }
            if (left && right && above && below) {
                names.push_back(DemoTextEntry(object->GetLink(kObjectNameText), "English"));
            }
        }
        EXPECT_EQ(names, std::vector<std::string>{thing.name});
    }
    OwnedPointerVectorClear(objects);
}

} // namespace answers
} // namespace

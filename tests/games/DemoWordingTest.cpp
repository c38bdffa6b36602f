// The demo's wording as the builder makes it: every text speaks both languages, German where the
// English is translatable, each of the keeper's items has a spoken line for looking at it and
// for using it, and each command has one word per language, the same on its button's label and
// in the status line.
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "DemoTextEntry.h"
#include "data/FieldsActions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/GameProjectFixture.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoProject.h"
#include "demo/DemoTexts.h"

namespace {

constexpr int32_t kDisplayText = 23;

class DemoWordingTest : public TGameProjectFixture
{
protected:
    DemoWordingTest() { BuildDemoProject(m_project); }

    TOrvaneGame m_project;
};

TEST_F(DemoWordingTest, EveryTextSpeaksBothLanguages)
{
    // Names that are the same in German.
    const std::set<std::string> international{"Rover"};
    TObjectVector texts;
    ASSERT_TRUE(m_project.GetTableObjects(eTexts, texts, false));
    ASSERT_GT(texts.size(), 50u);
    for (const TOrvaneObject* text : texts) {
        const std::string english = DemoTextEntry(*text, "English");
        const std::string german = DemoTextEntry(*text, "Deutsch");
        SCOPED_TRACE(text->GetParent().GetName().utf8_string() + " / " +
                     text->GetName().utf8_string() + ": '" + english + "'");
        EXPECT_EQ(english.empty(), german.empty()) << "'" << german << "'";
        if (!english.empty() && international.count(english) == 0) {
            EXPECT_NE(german, english) << "the German is the English";
        }
    }
    OwnedPointerVectorClear(texts);
}

TEST_F(DemoWordingTest, EveryItemHasALineForLookingAndForUsingItWithItself)
{
    TOrvaneObject keeper;
    ASSERT_TRUE(m_project.FindObjectByName("Keeper", eCharacters, keeper));
    TOrvaneObject game;
    m_project.GetGameObject(game);
    for (const char* itemName : kItemNames) {
        // The game's item, not the scene object of the same name that is picked up.
        TOrvaneObject item;
        ASSERT_TRUE(game.FindInLinkList(itemName, kGameItems, item)) << itemName;
        for (const char* command : {"Look", "Use"}) {
            SCOPED_TRACE(std::string(itemName) + " / " + command);
            TObjectVector actions;
            item.GetSortedLinkList(kObjectActions, actions);
            int32_t lines = 0;
            for (const TOrvaneObject* action : actions) {
                // Its own look, and its use with itself: a use of its own without an item would
                // keep it from being chosen for "Use ... with ...".
                const TOrvaneObject with = action->GetLink(kActionItem);
                const bool own = std::string(command) == "Use" ? !with.IsAny() && with.Equals(item)
                                                               : with.IsNull() && !with.IsAny();
                if (action->GetLink(kActionCommand).GetName() != command || !own) {
                    continue;
                }
                TObjectVector parts;
                action->GetSortedLinkList(kActionParts, parts);
                for (const TOrvaneObject* part : parts) {
                    const TOrvaneObject text = part->GetLink(kPartLinkA);
                    if (part->GetInt(kPartCommand) == kDisplayText &&
                        part->GetLink(kPartLinkB).Equals(keeper) &&
                        !DemoTextEntry(text, "English").empty() &&
                        !DemoTextEntry(text, "Deutsch").empty()) {
                        ++lines;
                    }
                }
                OwnedPointerVectorClear(parts);
            }
            OwnedPointerVectorClear(actions);
            // The item used with the lamp has no use with itself.
            const bool usedWithOthers = std::string(itemName) == kItemUsedWithOthers;
            EXPECT_EQ(lines, usedWithOthers && std::string(command) == "Use" ? 0 : 1);
        }
    }
}

// The status line names a command by its button's name text, while the button shows a label
// painted from the command's wording: a player reads the same word in both places.
TEST_F(DemoWordingTest, EveryCommandHasOneWordOnItsLabelAndInTheStatusLine)
{
    TOrvaneObject bar;
    ASSERT_TRUE(m_project.FindObjectByName("Command bar", eInterfaces, bar));
    const char* const commands[] = {"Look", "Use", "Talk", "Walk"};
    for (size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(commands[i]);
        TOrvaneObject button;
        ASSERT_TRUE(bar.FindInLinkList(commands[i], kInterfaceButtons, button));
        const TOrvaneObject name = button.GetLink(kButtonNameText);
        EXPECT_EQ(DemoTextEntry(name, "English"), kCommandLabels[i].english);
        EXPECT_EQ(DemoTextEntry(name, "Deutsch"), kCommandLabels[i].german);
    }
}

// What the pointer names reads alike: the German commands are all in the same form, every item's
// English name is in lower case as the beach's things are ("Use oil can with lighthouse", not "Use
// Oil can with lighthouse"), and the sign is named as a sign, not by the words on it.
TEST_F(DemoWordingTest, CommandsAndNamesReadAlike)
{
    EXPECT_EQ(std::vector<std::string>({kCommandLabels[0].german, kCommandLabels[1].german,
                                        kCommandLabels[2].german, kCommandLabels[3].german}),
              (std::vector<std::string>{"Schau an", "Benutze", "Rede mit", "Gehe zu"}));
    TOrvaneObject game;
    m_project.GetGameObject(game);
    for (const char* itemName : kItemNames) {
        TOrvaneObject item;
        ASSERT_TRUE(game.FindInLinkList(itemName, kGameItems, item)) << itemName;
        const wxString english = DemoTextEntry(item.GetLink(kObjectNameText), "English");
        EXPECT_FALSE(english.empty()) << itemName;
        EXPECT_EQ(english, english.Lower()) << itemName;
    }
    TOrvaneObject sign;
    ASSERT_TRUE(m_project.FindObjectByName("Signpost", eObjects, sign));
    EXPECT_EQ(DemoTextEntry(sign.GetLink(kObjectNameText), "English"), "sign");
    EXPECT_EQ(DemoTextEntry(sign.GetLink(kObjectNameText), "Deutsch"), "Schild");
}

} // namespace

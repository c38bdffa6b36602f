// The defaults and after-read values of buttons and interfaces, and the button and interface
// views: command tests, conditions, the standard command and the choice of the next command.

#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

#include "SchemaDocumentReading.h"
#include "SchemaProject.h"
#include "data/CurrentLanguage.h"
#include "data/EventHandler.h"
#include "data/StaticTypeGroups.h"
#include "data/TTButton.h"
#include "data/TTCondition.h"
#include "data/TTInterface.h"
#include "data/TableIds.h"

namespace {

class InterfaceSchemaTest : public TSchemaProjectTest
{
protected:
    TOrvaneObject NewInterface() { return NewRecord(eInterfaces, Game(), 662); }

    TOrvaneObject NewButton(const TOrvaneObject& interface, int32_t type)
    {
        TOrvaneObject button = NewRecord(eButtons, interface, 140);
        button.SetInt(297, type, kWriteSilently);
        return button;
    }

    // A plain condition with the value.
    TOrvaneObject NewCondition(bool value)
    {
        TOrvaneObject condition = NewRecord(eConditions);
        TTCondition(condition).SetValue(value);
        return condition;
    }
};

class ButtonTest : public InterfaceSchemaTest
{
};

class InterfaceTest : public InterfaceSchemaTest
{
};

} // namespace

// A new button holds its name text and its two pictures as children, created in that order,
// and starts as a placeholder of the normal kind that hits objects only.
TEST_F(ButtonTest, NewButtonHasItsTextsPicturesAndStartingValues)
{
    const TOrvaneObject button = NewButton(NewInterface(), eButtonPlaceholder);
    struct TChild
    {
        int32_t fieldId;
        int32_t tableId;
    };
    int32_t previousSpriteId = -1;
    for (const TChild child : {TChild{295, eTexts}, TChild{342, eSprites}, TChild{343, eSprites}}) {
        SCOPED_TRACE(child.fieldId);
        const TOrvaneObject record = button.GetLink(child.fieldId);
        ASSERT_FALSE(record.IsNull());
        EXPECT_EQ(record.GetObjectLink().tableId, child.tableId);
        EXPECT_TRUE(record.GetParent().Equals(button));
        EXPECT_EQ(record.GetParentField(), child.fieldId);
        if (child.tableId == eSprites) {
            EXPECT_GT(record.GetObjectLink().objectId, previousSpriteId);
            previousSpriteId = record.GetObjectLink().objectId;
        }
    }
    EXPECT_EQ(button.GetInt(297), eButtonPlaceholder);
    EXPECT_EQ(button.GetInt(612), eButtonNormal);
    EXPECT_EQ(button.GetInt(336), eUseOnObjects);
    EXPECT_FALSE(button.GetBool(567));
    EXPECT_TRUE(button.GetLink(296).IsNull());
}

TEST_F(ButtonTest, OnlyCommandsAndCommandsInGroupsAreCommands)
{
    const TOrvaneObject interface = NewInterface();
    for (int32_t type = eButtonPlaceholder; type <= eButtonCommandInGroup; ++type) {
        SCOPED_TRACE(type);
        const TTButton button(NewButton(interface, type));
        EXPECT_EQ(button.IsCommand(), type == eButtonCommand || type == eButtonCommandInGroup);
    }
    EXPECT_FALSE(TTButton().IsCommand());
}

// No condition counts as met; field 544 inverts whatever the condition gave.
TEST_F(ButtonTest, ConditionIsEvaluatedAndInvertedByTheNegationFlag)
{
    enum TConditionKind
    {
        kNone,
        kTrue,
        kFalse
    };
    struct TCase
    {
        TConditionKind condition;
        bool negate;
        bool met;
    };
    const TOrvaneObject interface = NewInterface();
    for (const TCase& test :
         {TCase{kNone, false, true}, TCase{kNone, true, false}, TCase{kTrue, false, true},
          TCase{kTrue, true, false}, TCase{kFalse, false, false}, TCase{kFalse, true, true}}) {
        SCOPED_TRACE(testing::Message() << test.condition << " " << test.negate);
        TTButton button(NewButton(interface, eButtonCommand));
        if (test.condition != kNone) {
            button.SetLink(543, NewCondition(test.condition == kTrue), false);
        }
        button.SetBool(544, test.negate, kWriteSilently);
        EXPECT_EQ(button.IsConditionMet(), test.met);
    }
}

TEST_F(ButtonTest, StandardCommandIsTheButtonTheInterfaceNames)
{
    const TOrvaneObject interface = NewInterface();
    const TTButton standard(NewButton(interface, eButtonCommand));
    const TTButton other(NewButton(interface, eButtonCommand));
    EXPECT_FALSE(standard.IsStandardCommand());

    TOrvaneObject(interface).SetLink(298, standard, false);
    EXPECT_TRUE(standard.IsStandardCommand());
    EXPECT_FALSE(other.IsStandardCommand());
    // Neither a null button nor a button outside any interface matches an empty field 298.
    const TOrvaneObject emptyInterface = NewInterface();
    EXPECT_FALSE(TTButton().IsStandardCommand());
    EXPECT_FALSE(TTButton(NewRecord(eButtons)).IsStandardCommand());
    EXPECT_FALSE(TTButton(NewButton(emptyInterface, eButtonCommand)).IsStandardCommand());
}

// The name and the connector are the texts of the current language.
TEST_F(ButtonTest, CommandTextsAreInTheCurrentLanguage)
{
    m_project->InitGameObject();
    const TOrvaneObject language = NewRecord(eLanguages, Game(), 259);
    SetCurrentLanguage(language);
    TTButton button(NewButton(NewInterface(), eButtonCommand));
    const TOrvaneObject connector = NewRecord(eTexts);
    button.SetLink(296, connector, false);
    struct TCase
    {
        TOrvaneObject text;
        const char* entries[2];
    };
    for (const TCase& text :
         {TCase{button.GetLink(295), {"Look at", "Ansehen"}}, TCase{connector, {"with", "mit"}}}) {
        TObjectVector entries;
        ASSERT_TRUE(text.text.GetLinkList(253, 1, entries));
        ASSERT_EQ(entries.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            entries[i]->SetString(256, text.entries[i], kWriteSilently);
        }
        OwnedPointerVectorClear(entries);
    }
    EXPECT_EQ(button.GetCommandName(), "Ansehen");
    EXPECT_EQ(button.GetCommandConnector(), "mit");
}

TEST_F(ButtonTest, NullButtonHasNoCommandTexts)
{
    EXPECT_TRUE(TTButton().GetCommandName().empty());
    EXPECT_TRUE(TTButton().GetCommandConnector().empty());
    EXPECT_TRUE(TTButton().IsConditionMet());
}

// A new interface sits at the bottom, scrolls by one slot, is shown and belongs to the first of
// the game's interface classes by sort index, not by list order.
TEST_F(InterfaceTest, NewInterfaceTakesTheFirstInterfaceClassBySortIndex)
{
    m_project->InitGameObject();
    TObjectVector classes;
    ASSERT_TRUE(Game().GetLinkList(661, 0, classes));
    ASSERT_EQ(classes.size(), 5u);
    classes[0]->SetSortIndex(10);
    classes[2]->SetSortIndex(-5);
    const TOrvaneObject expected(*classes[2]);
    OwnedPointerVectorClear(classes);

    const TOrvaneObject interface = NewInterface();
    EXPECT_EQ(interface.GetInt(314), eInterfaceDisplacementBottom);
    EXPECT_EQ(interface.GetInt(138), 1);
    EXPECT_TRUE(interface.GetBool(606));
    EXPECT_TRUE(interface.GetLink(659).Equals(expected));
}

TEST_F(InterfaceTest, NewInterfaceOfAGameWithoutInterfaceClassesHasNoClass)
{
    const TOrvaneObject interface = NewInterface();
    EXPECT_TRUE(interface.GetLink(659).IsNull());
    EXPECT_FALSE(interface.GetLink(659).IsAny());
    EXPECT_EQ(interface.GetInt(314), eInterfaceDisplacementBottom);
}

TEST_F(InterfaceTest, AfterReadShowsTheInterfaceOpaqueAtItsFirstItem)
{
    TOrvaneObject interface = NewInterface();
    interface.SetBool(606, false, kWriteSilently);
    interface.SetInt(603, 20, kWriteSilently);
    interface.SetInt(604, 40, kWriteSilently);
    interface.SetInt(605, 500, kWriteSilently);
    interface.SetInt(609, 6, kWriteSilently);
    interface.SetInt(314, eInterfaceDisplacementLeft, kWriteSilently);
    TFieldRecorder recorder;
    interface.AddListener(&recorder, kChangeFieldValue);

    EXPECT_EQ(GetInterfacesTypeGroup().CallAfterRead(interface), 0);
    EXPECT_TRUE(interface.GetBool(606));
    EXPECT_EQ(interface.GetInt(603), 100);
    EXPECT_EQ(interface.GetInt(604), 100);
    EXPECT_EQ(interface.GetInt(605), 0);
    EXPECT_EQ(interface.GetInt(609), 0);
    EXPECT_EQ(interface.GetInt(314), eInterfaceDisplacementLeft);
    EXPECT_TRUE(recorder.fieldIds.empty());
    interface.RemoveListener(&recorder);
}

// Restoring a savegame keeps the interface's saved state; only project files reset it.
TEST_F(InterfaceTest, SavegameRestoreKeepsTheSavedInterfaceState)
{
    const TOrvaneObject interface = NewInterface();
    ASSERT_EQ(interface.GetObjectLink().objectId, 0);
    ASSERT_TRUE(ReadSchemaDocument(*m_project,
                                   "<T102 T19=\"1\"><T137 T13=\"0\" T606=\"F\" T603=\"30\" "
                                   "T609=\"4\"/></T102>",
                                   true));
    EXPECT_FALSE(interface.GetBool(606));
    EXPECT_EQ(interface.GetInt(603), 30);
    EXPECT_EQ(interface.GetInt(609), 4);
}

// Each case lists the buttons of an interface in sort order; '*' marks the active command. The
// letters: 'c' command, 'g' command in group, 'f' command whose condition fails, 'p', 'u', 'd',
// 'a', 'G' the other button types. expected is the index of the button made active.
TEST_F(InterfaceTest, SelectNextCommandTakesTheNextUsableCommandWrappingAround)
{
    struct TCase
    {
        const char* buttons;
        size_t active;
        size_t expected;
    };
    const TCase cases[] = {
        {"ccc", 0, 1},     // the next one
        {"cpc", 2, 0},     // the last wraps to the first usable command
        {"pcpc", 3, 1},    // wrapping skips what is not a command
        {"cfc", 0, 2},     // a failed condition is skipped
        {"cff", 0, 0},     // no other usable command: unchanged
        {"cpudaG", 0, 0},  // no other type is ever chosen
        {"cpudaGg", 0, 6}, // a command in a group is
        {"c", 0, 0},       // alone
    };
    const TOrvaneObject failing = NewCondition(false);
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.buttons);
        TTInterface interface(NewInterface());
        std::vector<TOrvaneObject> buttons;
        for (const char* letter = test.buttons; *letter != '\0'; ++letter) {
            int32_t type = eButtonCommand;
            switch (*letter) {
            case 'g':
                type = eButtonCommandInGroup;
                break;
            case 'p':
                type = eButtonPlaceholder;
                break;
            case 'u':
                type = eButtonScrollUp;
                break;
            case 'd':
                type = eButtonScrollDown;
                break;
            case 'a':
                type = eButtonActionArea;
                break;
            case 'G':
                type = eButtonCommandGroup;
                break;
            default:
                break;
            }
            buttons.push_back(NewButton(interface, type));
            if (*letter == 'f') {
                buttons.back().SetLink(543, failing, false);
            }
        }
        interface.SetLink(607, buttons[test.active], false);
        interface.SelectNextCommand();
        EXPECT_TRUE(interface.GetLink(607).Equals(buttons[test.expected]));
    }
}

// The buttons are taken in sort-index order, not in the order of the list.
TEST_F(InterfaceTest, SelectNextCommandFollowsTheSortIndex)
{
    TTInterface interface(NewInterface());
    TOrvaneObject first = NewButton(interface, eButtonCommand);
    TOrvaneObject second = NewButton(interface, eButtonCommand);
    TOrvaneObject third = NewButton(interface, eButtonCommand);
    first.SetSortIndex(0);
    second.SetSortIndex(2);
    third.SetSortIndex(1);
    interface.SetLink(607, first, false);
    interface.SelectNextCommand();
    EXPECT_TRUE(interface.GetLink(607).Equals(third));
}

// A change is announced once; an active command that is not one of the interface's buttons, or
// none at all, stays as it is without a word.
TEST_F(InterfaceTest, SelectNextCommandChangesOnlyAnActiveCommandOfItsOwnList)
{
    TTInterface interface(NewInterface());
    const TOrvaneObject own = NewButton(interface, eButtonCommand);
    NewButton(interface, eButtonCommand);
    const TOrvaneObject foreign = NewButton(NewInterface(), eButtonCommand);
    TFieldRecorder recorder;
    interface.AddListener(&recorder, kChangeFieldValue);

    interface.SelectNextCommand();
    EXPECT_TRUE(interface.GetLink(607).IsNull());

    interface.SetLink(607, foreign, false);
    interface.SelectNextCommand();
    EXPECT_TRUE(interface.GetLink(607).Equals(foreign));
    EXPECT_TRUE(recorder.fieldIds.empty());

    interface.SetLink(607, own, false);
    interface.SelectNextCommand();
    EXPECT_FALSE(interface.GetLink(607).Equals(own));
    EXPECT_EQ(recorder.fieldIds, std::vector<int32_t>{607});
    interface.RemoveListener(&recorder);
}

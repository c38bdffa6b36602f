// The interaction with placed objects on a small game made through the data model: which action a
// trigger starts or leaves pending, the fallback of double clicks and holds, the item's own actions
// for an object without one, menus, entering and leaving, the default reaction with its command
// reset and used item, the item's own reaction, the interaction state's operations and the action
// text in both languages.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "control/InterfaceItem.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "game/RunningActions.h"

namespace {

// A placed object that keeps the result of every default reaction it is asked for.
template <typename Base> class TObserved : public Base
{
public:
    using Base::Base;
    // Copies the result before the base reaction runs, since that receives it by reference and
    // could change it. The number of copies also tells how often a reaction was asked for.
    void DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result) override
    {
        results.push_back(result);
        Base::DefaultReaction(trigger, result);
    }
    // The flag belongs to a base that depends on the template parameter, so it is found only
    // through this->.
    void SetNoWalk(bool noWalk) { this->m_noWalk = noWalk; }

    std::vector<InteractionResult> results;
};

// Items and commands are given by name because the table of cases is written before the crate and
// rope of a case exist; Link turns the names into records.
struct TActionSpec
{
    const char* name;
    int32_t type;
    // "" none, "any" the any link, "Rope" the case's item, "Crate" the clicked object.
    std::string item;
    // "" none, or a command's name.
    std::string command;
};

class InteractionTest : public TInteractionFixture
{
protected:
    // Walk is the command the fixture has already made active, so it is looked up and not created
    // again. Handle starts as an ordinary command and is then turned into a group.
    InteractionTest()
    {
        m_commands["Walk"] = Game().GetLink(kGameActiveCommand);
        m_commands["Push"] = AddCommand("Push");
        m_commands["Combine"] = AddCommand("Combine", eButtonCombined);
        m_commands["Give"] = AddCommand("Give", eButtonGive);
        // A group that holds Push.
        TOrvaneObject group = AddCommand("Handle");
        group.SetInt(kButtonType, eButtonCommandGroup, kWriteSilently);
        group.SetLink(kButtonGroupedCommands, m_commands["Push"], false);
        m_commands["Handle"] = group;
        m_menu = AddScene("Options", true);
    }

    // Rope and Crate are checked before the commands, so no command may use these names. An
    // unknown name makes at() throw, which fails the test instead of quietly giving a null link.
    TOrvaneObject Link(const std::string& name, const TOrvaneObject& rope,
                       const TOrvaneObject& crate)
    {
        if (name == "Rope") {
            return rope;
        }
        if (name == "Crate") {
            return crate;
        }
        // The any link is set by AddAction itself.
        return name.empty() || name == "any" ? TOrvaneObject() : m_commands.at(name);
    }

    // Keeps the order of the specs, on which the cases with two actions depend.
    void AddActions(const TOrvaneObject& owner, const std::vector<TActionSpec>& actions,
                    const TOrvaneObject& rope, const TOrvaneObject& crate)
    {
        for (const TActionSpec& spec : actions) {
            AddAction(owner, spec.name, spec.type, Link(spec.item, rope, crate),
                      Link(spec.command, rope, crate), spec.item == "any");
        }
    }

    std::map<std::string, TOrvaneObject> m_commands;
    TOrvaneObject m_menu;
};

// Each case makes its own crate and rope, selects a command, sends one trigger straight to an
// object over the crate's record and then checks the started actions, the reported result and the
// fields written. The cursor and the areas play no part in it.
TEST_F(InteractionTest, TriggersStartOrLeavePendingTheFirstTakenActionAndReactByDefault)
{
    struct TCase
    {
        const char* what;
        // Actions are tried in list order, and the trigger's fallback types within each action.
        // With type 6 for Push before type 7, a Push click leaves the first pending although the
        // second could start at once.
        std::vector<TActionSpec> actions;
        // The actions of the item used.
        std::vector<TActionSpec> itemActions;
        // The trigger: 1 a click, 2 a right click, 3 a double click, 4 a hold, 5 entering and 6
        // leaving. An empty command goes with the last two.
        int32_t type;
        const char* command;
        // 0 no used item, 1 the rope not held, 2 the rope held as the cursor.
        int32_t item;
        // True stands for being at the object already. The same type 6 action for Push is left
        // pending with false and starts with true.
        bool noWalk;
        // After a Push click at the object, mode 0 goes back to Walk whether or not an action
        // started, mode 1 keeps Push, and mode 2 keeps Push when nothing started.
        int32_t resetMode;
        bool onMenu;
        // Expected.
        std::vector<std::string> started;
        // A matching action was found but needs the walk first, so the list of started actions is
        // empty in these cases.
        bool pending;
        // Says that a comment is due if the reaction fails, not that it failed: a type 6 action
        // started at the object has this flag set too.
        bool comment;
        // Set only where an any-item action was really taken. The type 3 ones that are passed over
        // for needing a walk leave it false.
        bool anyItem;
        // The interface's active command afterwards.
        const char* activeCommand;
        // A rope used with Combine without being held is cleared even in mode 1, while a held rope
        // stays in mode 1 and goes with the reset of mode 0.
        bool itemCleared;
    };
    // Columns: the object's actions | the used item's actions | trigger type, command, used item
    // (0 none, 1 not held, 2 held), no-walk, reset mode (244), on a menu || started, pending,
    // comment, any item matched, the interface's active command after, used item cleared.
    // clang-format off
    const TCase cases[] = {
        {"a click runs type 7 at once",
         {{"A", 7, "", ""}}, {}, 1, "Walk", 0, false, 0, false,
         {"A"}, false, false, false, "Walk", false},
        {"a command action waits for the walk",
         {{"A", 6, "", "Push"}}, {}, 1, "Push", 0, false, 0, false,
         {}, true, false, false, "Push", false},
        {"at the object it starts and resets the command",
         {{"A", 6, "", "Push"}}, {}, 1, "Push", 0, true, 0, false,
         {"A"}, false, true, false, "Walk", false},
        {"mode 1 never resets",
         {{"A", 6, "", "Push"}}, {}, 1, "Push", 0, true, 1, false,
         {"A"}, false, true, false, "Push", false},
        {"without a match at the object a comment and the reset of mode 0",
         {{"A", 6, "", "Give"}}, {}, 1, "Push", 0, true, 0, false,
         {}, false, true, false, "Walk", false},
        {"mode 2 resets only on success",
         {{"A", 6, "", "Give"}}, {}, 1, "Push", 0, true, 2, false,
         {}, false, true, false, "Push", false},
        {"the standard command asks no comment",
         {}, {}, 1, "Walk", 0, true, 0, false,
         {}, false, false, false, "Walk", false},
        {"type 17 is immediate for a command click",
         {{"A", 17, "", "Push"}}, {}, 1, "Push", 0, false, 1, false,
         {"A"}, false, false, false, "Push", false},
        {"a group's member fits",
         {{"A", 17, "", "Handle"}}, {}, 1, "Push", 0, false, 1, false,
         {"A"}, false, false, false, "Push", false},
        {"actions come first, then types",
         {{"A", 6, "", "Push"}, {"B", 7, "", ""}}, {}, 1, "Push", 0, false, 1, false,
         {}, true, false, false, "Push", false},
        {"a dropped item waits for the walk",
         {{"A", 3, "Rope", ""}}, {}, 1, "Walk", 2, false, 1, false,
         {}, true, false, false, "Walk", false},
        {"type 20 drops at once",
         {{"A", 20, "Rope", ""}}, {}, 1, "Walk", 2, false, 1, false,
         {"A"}, false, false, false, "Walk", false},
        {"an any-item action needing a walk is passed over",
         {{"A", 3, "any", ""}, {"B", 20, "Rope", ""}}, {}, 1, "Walk", 2, false, 1, false,
         {"B"}, false, false, false, "Walk", false},
        {"an any-item action alone is never pending",
         {{"A", 3, "any", ""}}, {}, 1, "Walk", 2, false, 1, false,
         {}, false, false, false, "Walk", false},
        {"an any-item drop at the object matches any item and drops the held item",
         {{"A", 25, "any", ""}}, {}, 1, "Walk", 2, true, 0, false,
         {"A"}, false, true, true, "Walk", true},
        {"an item used with a command",
         {{"A", 6, "Rope", "Combine"}}, {}, 1, "Combine", 1, true, 1, false,
         {"A"}, false, true, false, "Combine", true},
        {"a double click without its action falls back to the click",
         {{"A", 7, "", ""}}, {}, 3, "Walk", 0, false, 1, false,
         {"A"}, false, false, false, "Walk", false},
        {"a double-click action is not passed over",
         {{"A", 12, "", ""}, {"B", 7, "", ""}}, {}, 3, "Walk", 0, false, 1, false,
         {}, true, false, false, "Walk", false},
        {"a hold falls back to the click",
         {{"A", 7, "", ""}}, {}, 4, "Walk", 0, false, 1, false,
         {"A"}, false, false, false, "Walk", false},
        {"a right click looks for type 0",
         {{"A", 7, "", ""}, {"B", 0, "", ""}}, {}, 2, "Walk", 0, true, 1, false,
         {"B"}, false, false, false, "Walk", false},
        {"the item's own action of type 27 for this object",
         {}, {{"R", 27, "Crate", ""}}, 1, "Walk", 2, false, 1, false,
         {}, true, false, false, "Walk", false},
        {"the item's own action of type 25 at the object",
         {}, {{"R", 25, "Crate", ""}}, 1, "Walk", 2, true, 1, false,
         {"R"}, false, true, false, "Walk", false},
        {"a dropped item's type 20 turns into 28",
         {}, {{"R", 28, "Crate", ""}}, 1, "Walk", 2, false, 1, false,
         {"R"}, false, false, false, "Walk", false},
        {"an item used with a command turns into 23",
         {}, {{"R", 23, "Crate", "Combine"}}, 1, "Combine", 1, true, 1, false,
         {"R"}, false, true, false, "Combine", true},
        {"a hold with an item falls back and turns round",
         {}, {{"R", 27, "Crate", ""}}, 4, "Walk", 2, true, 1, false,
         {"R"}, false, true, false, "Walk", false},
        {"on a menu only type 7 is looked for",
         {{"A", 6, "", "Push"}, {"B", 7, "", ""}}, {}, 1, "Push", 0, false, 0, true,
         {"B"}, false, false, false, "Push", false},
        {"entering runs type 1 and never resets",
         {{"A", 1, "", ""}}, {}, 5, "", 0, true, 0, false,
         {"A"}, false, false, false, "Push", false},
        {"leaving runs type 2",
         {{"A", 2, "", ""}, {"B", 1, "", ""}}, {}, 6, "", 0, true, 0, false,
         {"A"}, false, false, false, "Push", false},
        {"entering without an action does nothing",
         {{"A", 6, "", "Push"}}, {}, 5, "", 0, true, 0, false,
         {}, false, false, false, "Push", false},
    };
    // clang-format on
    int32_t index = 0;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Actions started by the case before would otherwise still be in the list that Started
        // reads.
        ClearStarted();
        // The crates and ropes of earlier cases stay in the project, so the number keeps their
        // names apart.
        const std::string suffix = std::to_string(index++);
        const TOrvaneObject scene = test.onMenu ? m_menu : m_pier;
        const TOrvaneObject crate = AddObject(scene, ("Crate " + suffix).c_str(), Box(0, 0, 10));
        const TOrvaneObject rope = AddItem(("Rope " + suffix).c_str());
        AddActions(crate, test.actions, rope, crate);
        // The rope's own actions name the crate as their item and answer when the crate has no
        // matching action. The types differ from those on the crate: a held rope dropped on it
        // starts type 28 here where the crate would have type 20, and Combine with the rope starts
        // type 23 where the crate would have type 6.
        AddActions(rope, test.itemActions, rope, crate);
        Show(scene);
        // Enter and leave the case's own way; the command selected before is Push.
        const std::string active = test.command[0] == '\0' ? "Push" : test.command;
        // Selected anew for each case, as a reset in an earlier one may have left the interface on
        // Walk.
        SelectCommand(m_commands.at(active));
        TOrvaneObject game = Game();
        game.SetInt(kGameCommandResetMode, test.resetMode, kWriteSilently);
        // The game record and the trigger below must tell the same story about the used item: the
        // trigger decides which action fits, and the record is what a reset clears.
        if (test.item != 0) {
            game.SetLink(kGameUsedItem, rope, false);
        } else {
            game.ClearLink(kGameUsedItem, false);
        }
        game.SetBool(kGameItemInUse, test.item == 2, kWriteSilently);
        // Cleared again right before the trigger, so that what the listener holds afterwards comes
        // from the dispatch.
        m_gameListener.fields.clear();

        // A second object over the crate's record, apart from the one the scene made, because only
        // this type exposes the result and the no-walk flag. It goes at the end of each round.
        TObserved<THObject> object(crate);
        object.SetNoWalk(test.noWalk);
        // Entering and leaving carry a null command although Push is still selected, so an
        // unwanted reset would show as Walk.
        const TOrvaneObject command =
            test.command[0] == '\0' ? TOrvaneObject() : m_commands.at(test.command);
        object.DispatchInteraction(InteractionTrigger(
            test.type, command, test.item != 0 ? rope : TOrvaneObject(), test.item == 2, nullptr));

        // A pending action must not appear here, only one that has really started.
        EXPECT_EQ(Started(), test.started);
        if (test.onMenu) {
            EXPECT_TRUE(object.results.empty()) << "a menu gives no default reaction";
        } else {
            // One dispatch gives one reaction, even when a double click falls back to a click or
            // the search turns to the item's own actions. The check has to stop the test, since
            // front() on an empty list is undefined.
            ASSERT_EQ(object.results.size(), 1U);
            const InteractionResult& result = object.results.front();
            EXPECT_EQ(result.actionStarted, !test.started.empty());
            EXPECT_EQ(result.actionPending, test.pending);
            EXPECT_EQ(result.commentOnFailure, test.comment);
            EXPECT_EQ(result.anyItemMatched, test.anyItem);
            EXPECT_EQ(result.enterOrLeave, test.type >= 5);
            // Being dropped describes the trigger and not its success: a click with the held rope
            // counts as a drop even when no action was taken, and a rope that is not held never
            // does.
            EXPECT_EQ(result.itemDropped, test.item == 2 && test.type != 2);
        }
        // The reset shows in the interface's link. In the third case this is Walk afterwards while
        // the game's link, checked last, still names Push.
        EXPECT_EQ(m_interface.GetLink(kInterfaceActiveCommand).GetName(),
                  wxString(test.activeCommand));
        // The link is null either because the case never set it or because the reaction cleared
        // it.
        EXPECT_EQ(game.GetLink(kGameUsedItem).IsNull(), test.item == 0 || test.itemCleared);
        // The used item is cleared with notification; nothing else of the game record is told.
        EXPECT_EQ(m_gameListener.Saw(kGameUsedItem), test.itemCleared);
        EXPECT_EQ(game.GetLink(kGameActiveCommand).GetName(), wxString(active));
    }
}

// Adds what the table leaves open: the held flag goes together with the item, and both writes are
// notified. The crate has no action, so this is also the reset after a failed attempt.
TEST_F(InteractionTest, ResetDropsAHeldItemWithNotification)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 10));
    const TOrvaneObject rope = AddItem("Rope");
    Show(m_pier);
    SelectCommand(m_commands["Push"]);
    TOrvaneObject game = Game();
    // Mode 0 resets without a started action; in mode 2 the rope would stay, as nothing starts
    // here.
    game.SetInt(kGameCommandResetMode, 0, kWriteSilently);
    game.SetLink(kGameUsedItem, rope, false);
    game.SetBool(kGameItemInUse, true, kWriteSilently);
    m_gameListener.fields.clear();

    TObserved<THObject> object(crate);
    object.SetNoWalk(true);
    object.DispatchInteraction(InteractionTrigger(1, m_commands["Push"], rope, true, nullptr));

    EXPECT_TRUE(game.GetLink(kGameUsedItem).IsNull());
    EXPECT_FALSE(game.GetBool(kGameItemInUse));
    EXPECT_TRUE(m_gameListener.Saw(kGameUsedItem));
    EXPECT_TRUE(m_gameListener.Saw(kGameItemInUse));
    EXPECT_EQ(m_interface.GetLink(kInterfaceActiveCommand).GetName(), "Walk");
}

// An item's own default reaction has two ways to take it. A combining or giving command makes it
// the used item without holding it; another command needs both the game's and its own permission,
// and then the item is held as well. Otherwise the base reaction runs.
TEST_F(InteractionTest, AClickedItemBecomesTheUsedItemForItsCommandsOrAsTheCursor)
{
    struct TCase
    {
        const char* what;
        const char* command;
        bool itemMayBeCursor;
        bool commandKeepsItem;
        // Expected.
        bool used;
        // Never true without the field before it, since a held item is also the used one.
        bool held;
        // The base reaction resets the command to Walk after its comment.
        const char* activeCommand;
    };
    const TCase cases[] = {
        {"a combining command takes the item", "Combine", false, false, true, false, "Combine"},
        {"a giving command takes the item", "Give", false, false, true, false, "Give"},
        {"held as the cursor when game and command allow it", "Push", true, true, true, true,
         "Push"},
        {"the command alone does not allow it", "Push", false, true, false, false, "Walk"},
        {"otherwise the base reaction comments and resets", "Push", true, false, false, false,
         "Walk"},
    };
    const TOrvaneObject key = AddItem("Key");
    Show(m_pier);
    // With mode 0 the command left at the end tells which way was taken: the base reaction resets
    // to Walk, while taking the item returns without a reset.
    Game().SetInt(kGameCommandResetMode, 0, kWriteSilently);
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TOrvaneObject game = Game();
        // All cases share one key, so what an earlier case took has to be put back silently.
        game.ClearLink(kGameUsedItem, false);
        game.SetBool(kGameItemInUse, false, kWriteSilently);
        game.SetBool(kGameItemMayBeCursor, test.itemMayBeCursor, kWriteSilently);
        TOrvaneObject command = m_commands.at(test.command);
        // Written in every case because three of them share Push, and the last needs the
        // permission gone that the two before it had set.
        command.SetBool(kButtonKeepsItem, test.commandKeepsItem, kWriteSilently);
        SelectCommand(command);
        m_gameListener.fields.clear();

        TGItem item(key, true);
        item.DispatchInteraction(InteractionTrigger(1, command, TOrvaneObject(), false, nullptr));

        EXPECT_EQ(game.GetLink(kGameUsedItem).Equals(key), test.used);
        // The same expectation as for the link: taking the item is notified, and a case that does
        // not take it must not write the field with notification either.
        EXPECT_EQ(m_gameListener.Saw(kGameUsedItem), test.used);
        EXPECT_EQ(game.GetBool(kGameItemInUse), test.held);
        EXPECT_EQ(m_gameListener.Saw(kGameItemInUse), test.held);
        EXPECT_EQ(m_interface.GetLink(kInterfaceActiveCommand).GetName(),
                  wxString(test.activeCommand));
    }
}

// Follows the cursor from nothing to the crate and on to the barrel. Each real change runs the
// leave action of the old object before the enter action of the new one.
TEST_F(InteractionTest, PointingEntersAndLeavesWithoutCommentWalkOrReset)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    const TOrvaneObject barrel = AddObject(m_pier, "Barrel", Box(100, 0, 50));
    AddAction(crate, "Enter crate", 1);
    AddAction(crate, "Leave crate", 2);
    AddAction(barrel, "Enter barrel", 1);
    Show(m_pier);
    // Push is selected instead of the standard Walk so that a reset would be noticed.
    SelectCommand(m_commands["Push"]);
    m_gameListener.fields.clear();

    Interaction().SetObjectUnderCursor(Runtime(crate));
    // Pointing at the same object again changes nothing: it adds no second Enter crate and no
    // third notification to the lists below.
    Interaction().SetObjectUnderCursor(Runtime(crate));
    Interaction().SetObjectUnderCursor(Runtime(barrel));

    EXPECT_EQ(Started(), (std::vector<std::string>{"Enter crate", "Leave crate", "Enter barrel"}));
    EXPECT_TRUE(Interaction().GetObjectUnderCursor().Equals(barrel));
    EXPECT_TRUE(Game().GetLink(kGameObjectUnderCursor).Equals(barrel));
    // Only the object under the cursor was told.
    EXPECT_EQ(m_gameListener.fields,
              (std::vector<int32_t>{kGameObjectUnderCursor, kGameObjectUnderCursor}));
    EXPECT_EQ(m_interface.GetLink(kInterfaceActiveCommand).GetName(), "Push");
    // A walk of the hero would be expected to show in this record, so an empty list stands for
    // none.
    EXPECT_TRUE(m_heroListener.fields.empty());
}

// Covers the life of the saved pointer: set from the object under the cursor, dropped when a scene
// change deletes the object, and set again from the record's link.
TEST_F(InteractionTest, SavedObjectIsForgottenWhenItGoesAndFoundAgainFromItsField)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    // A playable scene, not a menu, so the action text stays in use after the change.
    const TOrvaneObject dock = AddScene("Dock");
    SetWording(crate.GetLink(kObjectNameText), "crate", "Kiste");
    // The notified write near the end reaches the interaction through this registration.
    Control().RegisterOnGame();
    // Frames paint the action text at the cursor.
    Game().SetInt(kGameActionTextMode, 1, kWriteSilently);
    Show(m_pier);
    Interaction().SetObjectUnderCursor(Runtime(crate));
    Interaction().SaveObjectUnderCursor();
    EXPECT_TRUE(Game().GetLink(kGameSavedObjectUnderCursor).Equals(crate));
    EXPECT_FALSE(m_gameListener.Saw(kGameSavedObjectUnderCursor)) << "saved silently";
    EXPECT_EQ(Interaction().BuildActionText(), "Walk crate");

    // The scene change deletes the crate's runtime object and resets the interaction.
    Show(dock);
    EXPECT_EQ(Interaction().GetSavedObject(), nullptr);
    EXPECT_EQ(Interaction().GetObjectUnderCursorObject(), nullptr);
    // The command and its trailing space remain, only the object's name is gone. In menu mode the
    // text would be wholly empty.
    EXPECT_EQ(Interaction().BuildActionText(), "Walk ");
    // Painting builds the action text once more, now that the crate's runtime object is deleted,
    // so a pointer kept to it would be used here.
    Control().PaintFrame(false);

    // A notified write of the field finds the object again on its scene.
    Show(m_pier);
    // The last argument asks for notification. A silent write would change the field without the
    // interaction hearing of it.
    Game().SetLink(kGameSavedObjectUnderCursor, crate, true);
    // Must hold before the comparison, because two null pointers would compare as equal.
    ASSERT_NE(Interaction().GetSavedObject(), nullptr);
    EXPECT_EQ(Interaction().GetSavedObject(), Runtime(crate));
}

// The object is destroyed without a scene change, which separates what its end clears from what a
// scene change resets.
TEST_F(InteractionTest, ForgettingAnObjectKeepsTheSavedField)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    Show(m_pier);
    {
        // Lives only in this block; its destruction is what makes the interaction forget both
        // pointers.
        TObserved<THObject> object(crate);
        Interaction().SetObjectUnderCursor(&object);
        Interaction().SaveObjectUnderCursor();
    }
    EXPECT_EQ(Interaction().GetSavedObject(), nullptr);
    EXPECT_EQ(Interaction().GetObjectUnderCursorObject(), nullptr);
    // The two links part ways here: the one for the object under the cursor is cleared with the
    // object, while the saved one keeps naming the crate's record.
    EXPECT_TRUE(Game().GetLink(kGameObjectUnderCursor).IsNull());
    EXPECT_TRUE(Game().GetLink(kGameSavedObjectUnderCursor).Equals(crate));
}

// The crate has an enter action as well, so its absence from the started names shows that
// switching back clicks the saved object without entering it.
TEST_F(InteractionTest, SwitchingToTheSavedObjectLeavesTheOtherAndClicksIt)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    const TOrvaneObject barrel = AddObject(m_pier, "Barrel", Box(100, 0, 50));
    AddAction(crate, "Enter crate", 1);
    AddAction(crate, "Click crate", 7);
    AddAction(barrel, "Leave barrel", 2);
    Show(m_pier);
    // Saving takes whatever is under the cursor at that moment, so it has to come between pointing
    // at the crate and pointing at the barrel.
    Interaction().SetObjectUnderCursor(Runtime(crate));
    Interaction().SaveObjectUnderCursor();
    Interaction().SetObjectUnderCursor(Runtime(barrel));
    // Removes the Enter crate action that the first pointing started.
    ClearStarted();

    Interaction().SwitchToSavedObject();

    EXPECT_EQ(Started(), (std::vector<std::string>{"Leave barrel", "Click crate"}));
    EXPECT_TRUE(Game().GetLink(kGameObjectUnderCursor).Equals(crate));
}

TEST_F(InteractionTest, PendingInteractionIsRecordedAndRunsOnTheTarget)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    const TOrvaneObject rope = AddItem("Rope");
    // Type 20 takes a held item at once, so the stored interaction can start without the hero
    // being at the crate.
    AddAction(crate, "Tie rope", 20, rope);
    Show(m_pier);
    TOrvaneObject game = Game();
    game.SetLink(kGameUsedItem, rope, false);
    game.SetBool(kGameItemInUse, true, kWriteSilently);
    m_gameListener.fields.clear();

    // Stores the active command, the used item, whether it is held, and the given type 1. The two
    // links are written with notification, the flag and the type silently, which is why the
    // listener has exactly two ids.
    Interaction().RecordInteraction(1);
    EXPECT_TRUE(game.GetLink(kGamePendingCommand).Equals(m_commands["Walk"]));
    EXPECT_TRUE(game.GetLink(kGamePendingItem).Equals(rope));
    EXPECT_TRUE(game.GetBool(kGamePendingItemHeld));
    EXPECT_EQ(game.GetInt(kGamePendingType), 1);
    EXPECT_EQ(m_gameListener.fields, (std::vector<int32_t>{kGamePendingCommand, kGamePendingItem}));

    // With the live item gone, the action can match only through the stored one.
    game.ClearLink(kGameUsedItem, false);
    // A null target starts nothing and leaves the stored interaction in place, so the next call
    // can still run it.
    Interaction().ExecutePendingInteraction(nullptr);
    EXPECT_TRUE(Started().empty());
    Interaction().ExecutePendingInteraction(Runtime(crate));
    EXPECT_EQ(Started(), (std::vector<std::string>{"Tie rope"}));
}

// The filter says what the cursor may hit. The current character is excluded only when characters
// are hit at all and the command does not allow it, so the case for objects names no excluded one.
TEST_F(InteractionTest, HitFilterFollowsTheActiveCommand)
{
    struct TCase
    {
        const char* what;
        bool command;
        int32_t mode;
        bool hitsCurrent;
        // Expected.
        bool objects;
        bool characters;
        bool excludesHero;
    };
    const TCase cases[] = {
        {"no command: objects", false, 0, false, true, false, false},
        {"on all, without the current character", true, eUseOnAll, false, true, true, true},
        {"on all, the current character too", true, eUseOnAll, true, true, true, false},
        {"on characters", true, eUseOnCharacters, false, false, true, true},
        {"on objects", true, eUseOnObjects, false, true, false, false},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        TOrvaneObject push = m_commands["Push"];
        // The cases share one Push record, so both fields are written every time.
        push.SetInt(kButtonHitMode, test.mode, kWriteSilently);
        push.SetBool(kButtonHitsCurrentCharacter, test.hitsCurrent, kWriteSilently);
        if (test.command) {
            SelectCommand(push);
        } else {
            // Only the game's link is cleared; the interface still names Walk from the fixture at
            // this point.
            Game().ClearLink(kGameActiveCommand, false);
        }
        const HitFilter filter = Interaction().GetHitFilter();
        EXPECT_EQ(filter.objects, test.objects);
        EXPECT_EQ(filter.characters, test.characters);
        // Checks that the hero is the excluded character; when nobody is excluded the comparison
        // is simply false.
        EXPECT_EQ(filter.excludedCharacter.Equals(m_hero), test.excludesHero);
    }
}

// The text is put together from the command, the used item, the connector and the object, as in
// Use, rope, with, crate. Without an item the connector is left out too, and a held item leaves
// only the object's name.
TEST_F(InteractionTest, ActionTextJoinsCommandItemConnectorAndObjectInEachLanguage)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    const TOrvaneObject barrel = AddObject(m_pier, "Barrel", Box(100, 0, 50));
    const TOrvaneObject rope = AddItem("Rope");
    SetWording(crate.GetLink(kObjectNameText), "crate", "Kiste");
    SetWording(rope.GetLink(kObjectNameText), "rope", "Seil");
    SetWording(barrel.GetLink(kObjectNameText), "barrel", "Fass");
    TOrvaneObject combine = m_commands["Combine"];
    SetWording(combine.GetLink(kButtonNameText), "Use", "Benutze");
    SetWording(combine.GetLink(kButtonConnectorText), "with", "mit");
    Show(m_pier);
    // The crate stays under the cursor for all cases; only the last one lets another object take
    // its place in the text.
    Interaction().SetObjectUnderCursor(Runtime(crate));
    SelectCommand(combine);
    TOrvaneObject game = Game();

    struct TCase
    {
        const char* what;
        bool item;
        bool held;
        bool unnamedCommand;
        bool savedBarrel;
        const char* english;
        const char* german;
    };
    const TCase cases[] = {
        {"command and object", false, false, false, false, "Use crate", "Benutze Kiste"},
        {"command, item, connector, object", true, false, false, false, "Use rope with crate",
         "Benutze Seil mit Kiste"},
        {"a held item leaves the object alone", true, true, false, false, "crate", "Kiste"},
        {"without a command name the item leads", true, false, true, false, "rope with crate",
         "Seil mit Kiste"},
        {"the saved object wins", false, false, false, true, "Use barrel", "Benutze Fass"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.item) {
            game.SetLink(kGameUsedItem, rope, false);
        } else {
            game.ClearLink(kGameUsedItem, false);
        }
        game.SetBool(kGameItemInUse, test.held, kWriteSilently);
        SelectCommand(test.unnamedCommand ? m_commands["Give"] : combine);
        // Give gets empty names and a connector of its own, so Combine keeps the wording the last
        // case needs.
        if (test.unnamedCommand) {
            SetWording(m_commands["Give"].GetLink(kButtonNameText), "", "");
            SetWording(m_commands["Give"].GetLink(kButtonConnectorText), "with", "mit");
        }
        // Saves the barrel and points at the crate again, so the two differ and the text shows
        // which one wins. Nothing in the loop drops the saved object, so a case added after this
        // one would also name the barrel.
        if (test.savedBarrel) {
            Interaction().SetObjectUnderCursor(Runtime(barrel));
            Interaction().SaveObjectUnderCursor();
            Interaction().SetObjectUnderCursor(Runtime(crate));
        }
        // The language is read when the text is built, so switching it is enough and nothing has
        // to be pointed at again.
        SetCurrentLanguage(m_english);
        const wxString english = Interaction().BuildActionText();
        SetCurrentLanguage(m_german);
        const wxString german = Interaction().BuildActionText();
        // Back to English before the checks, so each case starts in the same language.
        SetCurrentLanguage(m_english);
        EXPECT_EQ(english, wxString::FromUTF8(test.english));
        EXPECT_EQ(german, wxString::FromUTF8(test.german));
    }
}

// Checks the menu mode on both sides of a playable scene: before the first one is shown, and after
// going from it to a menu.
TEST_F(InteractionTest, ActionTextIsEmptyInMenuMode)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    SetWording(crate.GetLink(kObjectNameText), "crate", "Kiste");
    // No playable scene was shown yet: the scene is in menu mode.
    EXPECT_EQ(Interaction().BuildActionText(), "");
    Show(m_pier);
    Interaction().SetObjectUnderCursor(Runtime(crate));
    EXPECT_EQ(Interaction().BuildActionText(), "Walk crate");
    Show(m_menu);
    // The scene change also drops the crate, but that alone would leave the command's name, so the
    // empty text comes from the menu.
    EXPECT_EQ(Interaction().BuildActionText(), "");
}

// Three states are checked in turn: nothing under the cursor, a placed object, and a button of the
// placeholder type, which is under the cursor but does not count as active.
TEST_F(InteractionTest, ActiveObjectIsAnythingButAnEmptyItemSlot)
{
    const TOrvaneObject crate = AddObject(m_pier, "Crate", Box(0, 0, 50));
    Show(m_pier);
    EXPECT_FALSE(Interaction().IsOverActiveObject());
    Interaction().SetObjectUnderCursor(Runtime(crate));
    EXPECT_TRUE(Interaction().IsOverActiveObject());

    TOrvaneObject slot = AddCommand("Slot");
    // AddCommand makes an ordinary command button, and this type turns it into the empty slot.
    slot.SetInt(kButtonType, eButtonPlaceholder, kWriteSilently);
    TManagedObject emptySlot(slot);
    Interaction().SetObjectUnderCursor(&emptySlot);
    EXPECT_FALSE(Interaction().IsOverActiveObject());
    // The interaction outlives this local object, so its pointer is dropped before emptySlot goes
    // out of scope.
    Interaction().ForgetObjectUnderCursor();
}

} // namespace

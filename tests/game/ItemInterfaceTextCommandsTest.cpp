// The item, interface, text, dialog and cursor commands of action parts over the command table's
// game: a table of rows with the notified writes each part makes, then the parts that wait,
// replace lists, end dialogs or log.
#include <algorithm>
#include <functional>

#include "CommandTableFixture.h"
#include "control/Interface.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsTexts.h"
#include "data/TTCharacter.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "graphics/TextAlignment.h"

namespace {

// Runs action parts on a small prepared game and checks what they leave in its records and runtime
// objects. RunRow and RunParts build an action and step it once; the TRowRun they return tells
// whether it waits, at which part it stands, and which notified writes and log lines it made.
// StepAgain carries the same action on. Parts with a plain effect on fields are rows of a static
// table, which one parameterised test runs in normal and skip mode. The tests after it cover
// waits, runtime controls and messages, and change the game between steps where the order matters.
std::vector<std::string> Names(const TOrvaneObject& record, int32_t fieldId)
{
    TObjectVector records;
    record.GetLinkList(fieldId, 0, records);
    std::vector<std::string> names;
    for (const TOrvaneObject* entry : records) {
        names.push_back(entry->GetName().ToStdString());
    }
    // The loop reads through the record pointers, so the clear has to come after it. The returned
    // names are string copies and do not depend on the records.
    OwnedPointerVectorClear(records);
    return names;
}

// The game control's list of all interfaces, which only loading a game fills.
struct TAllInterfaces : TMasterControl
{
    static std::vector<TPaintControl*>& Of(TMasterControl& control)
    {
        // The member is named through the derived struct, which C++ requires for access to a
        // protected member, but the resulting pointer to member still belongs to the base. It
        // therefore works on a plain TMasterControl, and no TAllInterfaces object is ever made.
        // The reference gives callers the control's own list, so a push_back on it changes the
        // game.
        return control.*(&TAllInterfaces::m_allInterfaces);
    }
};

class ItemInterfaceTextCommandsTest : public TCommandTableFixture
{
public:
    using TSetUp = std::function<void(ItemInterfaceTextCommandsTest&)>;
    using TCheck = std::function<void(ItemInterfaceTextCommandsTest&)>;

    // A part that writes fields: what the game looks like before it, the part, the notified
    // writes it makes and what it leaves.
    struct TFieldRow
    {
        const char* what;
        // Null when the fixture's starting state will do. Writes made here are not expected in
        // `notified`, so a row that sets the used item first still lists "game 686" once, for the
        // part's own write.
        TSetUp before;
        // A function rather than a finished row: the table is built once, while the records a part
        // links to belong to the fixture of the test that is running.
        std::function<TPartRow(ItemInterfaceTextCommandsTest&)> part;
        // Watched name, blank and field number, as in "Bar 606". The list is compared whole, so
        // order and repeats count, and an empty list demands that the part notifies nothing.
        std::vector<std::string> notified;
        // Runs after the part and reads the fields back. This is the only place where a silent
        // write, or a value that must stay as it was, can be seen.
        TCheck check;
    };
    // Static because the suite instantiation asks for the table's size without having a fixture.
    static const std::vector<TFieldRow>& FieldRows();

protected:
    InteractionState& Interaction() { return Control().GetInteraction(); }
    std::vector<std::string> Items(const TOrvaneObject& character) const
    {
        return Names(character, kCharacterItems);
    }
    // A new interface of the class (or none) that the game control owns among all its
    // interfaces, as if the game had been loaded with it; in no character's list yet.
    THInterface* NewInterface(const char* name, const TOrvaneObject& interfaceClass)
    {
        TOrvaneObject record;
        Project().CreateObject(record, eInterfaces, Game(), kGameInterfaces);
        record.SetName(name);
        // A new interface takes the game's first class; this one keeps the test's.
        if (interfaceClass.IsNull()) {
            record.ClearLink(kInterfaceClass, false);
        } else {
            record.SetLink(kInterfaceClass, interfaceClass, false);
        }
        // Name, class and shown flag are all in the record before the control is built on it and
        // before the watch starts, so none of this set-up counts as a write of the part under
        // test.
        record.SetBool(kInterfaceShown, true, kWriteSilently);
        auto* interface = new THInterface(record);
        TAllInterfaces::Of(Control()).push_back(interface);
        Watch(record, name);
        return interface;
    }
};

const std::vector<ItemInterfaceTextCommandsTest::TFieldRow>&
ItemInterfaceTextCommandsTest::FieldRows()
{
    using F = ItemInterfaceTextCommandsTest;
    // Built on the first call and shared by all later tests. The lambdas capture nothing and get
    // the current fixture as their argument; a captured record would outlive the game it came
    // from.
    static const std::vector<TFieldRow> rows = {
        {"an item goes to the current character",
         nullptr,
         [](F& f) { return TPartRow(ADD_REMOVE_ITEM).LinkA(f.m_coin); },
         {"Keeper 663"},
         [](F& f) {
             // With link B empty the current character, the keeper, is the receiver. He starts
             // with the key alone, and the coin goes behind it.
             EXPECT_EQ(f.Items(f.m_keeper), (std::vector<std::string>{"Key", "Coin"}));
         }},
        {"an item goes to character B",
         nullptr,
         [](F& f) { return TPartRow(ADD_REMOVE_ITEM).LinkA(f.m_coin).LinkB(f.m_gull); },
         {"Gull 663"},
         [](F& f) {
             EXPECT_EQ(f.Items(f.m_gull), std::vector<std::string>{"Coin"});
             // A character at link B takes the place of the current one: the keeper gets no coin
             // as well.
             EXPECT_EQ(f.Items(f.m_keeper), std::vector<std::string>{"Key"});
         }},
        {"an item held already is not added twice",
         nullptr,
         [](F& f) { return TPartRow(ADD_REMOVE_ITEM).LinkA(f.m_key); },
         {},
         [](F& f) { EXPECT_EQ(f.Items(f.m_keeper), std::vector<std::string>{"Key"}); }},
        {"removing the item in use leaves the hand empty too",
         [](F& f) { f.Interaction().SetUsedItem(f.m_key, false); },
         [](F& f) { return TPartRow(ADD_REMOVE_ITEM).LinkA(f.m_key).Ints(1); },
         {"game 686", "Keeper 663"},
         [](F& f) {
             EXPECT_TRUE(f.Items(f.m_keeper).empty());
             // The key was both held and in hand, so two fields change: the game's used item (686)
             // first, then the keeper's item list (663).
             EXPECT_TRUE(f.Game().GetLink(kGameUsedItem).IsNull());
         }},
        {"removing from no character only empties the hand",
         [](F& f) { f.Interaction().SetUsedItem(f.m_key, false); },
         [](F& f) { return TPartRow(ADD_REMOVE_ITEM).LinkA(f.m_key).LinkB(f.m_rock).Ints(1); },
         {"game 686"},
         [](F& f) {
             // Link B is the rock, which is no character. The part does not fall back to the
             // current character in that case, so the keeper's key stays and his list is not
             // written; only the hand is emptied.
             EXPECT_EQ(f.Items(f.m_keeper), std::vector<std::string>{"Key"});
             EXPECT_TRUE(f.Game().GetLink(kGameUsedItem).IsNull());
         }},
        {"all items go, and the hand is emptied",
         [](F& f) { f.Interaction().SetUsedItem(f.m_coin, false); },
         [](F&) { return TPartRow(REMOVE_ALL_ITEMS); },
         {"game 686", "Keeper 663"},
         [](F& f) {
             EXPECT_TRUE(f.Items(f.m_keeper).empty());
             // The coin in hand was never among the keeper's items, which held just the key. The
             // hand is emptied all the same, whether or not the used item was one of those
             // removed.
             EXPECT_TRUE(f.Game().GetLink(kGameUsedItem).IsNull());
         }},
        {"the keeper gives the gull all his items",
         nullptr,
         [](F& f) { return TPartRow(GIVE_ALL_ITEMS).LinkA(f.m_keeper).LinkB(f.m_gull); },
         {"Gull 663", "Keeper 663"},
         [](F& f) {
             EXPECT_TRUE(f.Items(f.m_keeper).empty());
             // Link A gives and link B receives. The expected writes put the receiver's list
             // before the giver's.
             EXPECT_EQ(f.Items(f.m_gull), std::vector<std::string>{"Key"});
         }},
        {"giving all items to oneself keeps them",
         nullptr,
         [](F& f) { return TPartRow(GIVE_ALL_ITEMS).LinkB(f.m_keeper); },
         {},
         [](F& f) { EXPECT_EQ(f.Items(f.m_keeper), std::vector<std::string>{"Key"}); }},
        {"the item in use is held as the cursor",
         nullptr,
         [](F& f) { return TPartRow(SET_USED_ITEM).LinkA(f.m_coin).Ints(1); },
         {"game 686", "game 730"},
         [](F& f) {
             // The keeper does not hold the coin, so an item can be put in use without being in a
             // character's list. Integer A 1 also sets the in-use flag, which is the second write,
             // 730.
             EXPECT_TRUE(f.Game().GetLink(kGameUsedItem).Equals(f.m_coin));
             EXPECT_TRUE(f.Game().GetBool(kGameItemInUse));
         }},
        {"the command becomes active",
         [](F& f) { f.Game().ClearLink(kGameActiveCommand, false); },
         [](F& f) { return TPartRow(SET_COMMAND).LinkA(f.m_look); },
         {"game 610"},
         [](F& f) { EXPECT_TRUE(f.Game().GetLink(kGameActiveCommand).Equals(f.m_look)); }},
        {"an empty command clears the active one",
         [](F& f) { f.Game().SetLink(kGameActiveCommand, f.m_look, false); },
         [](F&) { return TPartRow(SET_COMMAND); },
         {"game 610"},
         [](F& f) { EXPECT_TRUE(f.Game().GetLink(kGameActiveCommand).IsNull()); }},
        {"1 hides the cursor",
         nullptr,
         [](F&) { return TPartRow(HIDE_CURSOR).Ints(1); },
         {"game 480"},
         [](F& f) { EXPECT_TRUE(f.Game().GetBool(kGameCursorHidden)); }},
        {"2 shows the cursor",
         [](F& f) { f.Game().SetBool(kGameCursorHidden, true, kWriteSilently); },
         [](F&) { return TPartRow(HIDE_CURSOR).Ints(2); },
         {"game 480"},
         [](F& f) { EXPECT_FALSE(f.Game().GetBool(kGameCursorHidden)); }},
        {"1 hides the interfaces",
         nullptr,
         [](F&) { return TPartRow(HIDE_INTERFACES).Ints(1); },
         {"game 479"},
         [](F& f) { EXPECT_TRUE(f.Game().GetBool(kGameInterfacesHidden)); }},
        {"2 shows the interfaces",
         [](F& f) { f.Game().SetBool(kGameInterfacesHidden, true, kWriteSilently); },
         [](F&) { return TPartRow(HIDE_INTERFACES).Ints(2); },
         {"game 479"},
         [](F& f) { EXPECT_FALSE(f.Game().GetBool(kGameInterfacesHidden)); }},
        {"output only text",
         nullptr,
         [](F&) { return TPartRow(SET_TEXT_OUTPUT).Ints(2); },
         {"game 583"},
         [](F& f) { EXPECT_EQ(f.Game().GetInt(kGameTextOutputMode), 2); }},
        {"output mode 3 is no mode",
         [](F& f) { f.Game().SetInt(kGameTextOutputMode, 1, kWriteSilently); },
         [](F&) { return TPartRow(SET_TEXT_OUTPUT).Ints(3); },
         {},
         [](F& f) { EXPECT_EQ(f.Game().GetInt(kGameTextOutputMode), 1); }},
        {"the text speed of a value",
         nullptr,
         [](F& f) { return TPartRow(SET_TEXT_SPEED).LinkA(f.m_score).Ints(70); },
         {"game 646"},
         [](F& f) { EXPECT_EQ(f.Game().GetInt(kGameTextSpeed), 5); }},
        {"the text speed of integer A",
         nullptr,
         [](F&) { return TPartRow(SET_TEXT_SPEED).Ints(70); },
         {"game 646"},
         [](F& f) { EXPECT_EQ(f.Game().GetInt(kGameTextSpeed), 70); }},
        {"the language changes",
         nullptr,
         [](F& f) { return TPartRow(SET_LANGUAGE).LinkA(f.m_german); },
         {"game 306"},
         [](F& f) { EXPECT_EQ(GetCurrentLanguageId(), f.m_german.GetObjectLink().objectId); }},
        {"an empty language changes nothing",
         nullptr,
         [](F&) { return TPartRow(SET_LANGUAGE); },
         {},
         [](F& f) { EXPECT_EQ(GetCurrentLanguageId(), f.m_english.GetObjectLink().objectId); }},
        {"the saved object is cleared",
         [](F& f) { f.Game().SetLink(kGameSavedObjectUnderCursor, f.m_rock, false); },
         [](F&) { return TPartRow(CLEAR_SAVED_OBJECT); },
         {"game 486"},
         [](F& f) {
             EXPECT_TRUE(f.Game().GetLink(kGameSavedObjectUnderCursor).IsNull());
             // The saved object can be read as a link in the game record and as a runtime object
             // from the interaction state; both must come out empty.
             EXPECT_EQ(f.Interaction().GetSavedObject(), nullptr);
         }},
        {"the bar hides",
         nullptr,
         [](F& f) { return TPartRow(SHOW_HIDE_INTERFACE).LinkA(f.m_barClass).Ints(1); },
         {"Bar 606"},
         [](F& f) { EXPECT_FALSE(f.m_bar.GetBool(kInterfaceShown)); }},
        {"the bar toggles",
         [](F& f) { f.m_bar.SetBool(kInterfaceShown, false, kWriteSilently); },
         [](F& f) { return TPartRow(SHOW_HIDE_INTERFACE).LinkA(f.m_barClass).Ints(2); },
         {"Bar 606"},
         [](F& f) { EXPECT_TRUE(f.m_bar.GetBool(kInterfaceShown)); }},
        {"3 neither shows nor hides",
         nullptr,
         [](F& f) { return TPartRow(SHOW_HIDE_INTERFACE).LinkA(f.m_barClass).Ints(3); },
         {},
         [](F& f) { EXPECT_TRUE(f.m_bar.GetBool(kInterfaceShown)); }},
        {"the bar fades: the duration silently, then the target",
         nullptr,
         [](F& f) { return TPartRow(FADE_INTERFACE).LinkA(f.m_barClass).Ints(40, 800); },
         {"Bar 604"},
         [](F& f) {
             // Integer A is the target (40) and integer B the duration (800). Only the target's
             // write, 604, is notified, so the duration has to be read back here to be checked at
             // all.
             EXPECT_EQ(f.m_bar.GetInt(kInterfaceFadeTime), 800);
             EXPECT_EQ(f.m_bar.GetInt(kInterfaceFadeTarget), 40);
         }},
    };
    return rows;
}

// The parameter is the row's index and whether the run is in skip mode. It is added in a subclass
// so that the plain tests further down can use the base fixture without a parameter.
class ItemInterfaceTextCommandRows : public ItemInterfaceTextCommandsTest,
                                     public testing::WithParamInterface<std::tuple<size_t, bool>>
{
};

// Skip mode does the same as normal mode for these commands.
TEST_P(ItemInterfaceTextCommandRows, WritesItsFieldsWithNotificationsAndEndsInItsStep)
{
    const auto [index, skip] = GetParam();
    const TFieldRow& row = FieldRows()[index];
    SCOPED_TRACE(row.what);
    if (row.before) {
        row.before(*this);
    }
    // The part is built only now, after the row's set-up, and from this test's own records.
    const TRowRun run = RunRow(row.part(*this), skip);
    EXPECT_FALSE(run.waits);
    EXPECT_EQ(run.notified, row.notified);
    EXPECT_EQ(run.logged, std::vector<std::string>());
    row.check(*this);
    // Holds for the skip runs too: none of these parts may leave a scene or a character behind in
    // the skip state.
    EXPECT_TRUE(run.skipState.scene.IsNull());
    EXPECT_TRUE(run.skipState.character.IsNull());
}

// The range follows the table's size, so a new row needs no change here. The skip flag varies
// fastest: row i runs as test 2i in normal mode and 2i + 1 in skip mode, so a failure in test 7 is
// row 3 while skipping.
INSTANTIATE_TEST_SUITE_P(
    Table, ItemInterfaceTextCommandRows,
    testing::Combine(testing::Range<size_t>(0, ItemInterfaceTextCommandsTest::FieldRows().size()),
                     testing::Bool()));

TEST_F(ItemInterfaceTextCommandsTest, ABlockingTextWaitsUntilItEndsOrIsReplaced)
{
    // The keeper says the greeting: the part waits while the text runs.
    TRowRun run = RunRow(TPartRow(DISPLAY_TEXT).LinkA(m_greeting));
    EXPECT_TRUE(run.waits);
    EXPECT_EQ(run.index, 0);
    EXPECT_TRUE(run.action->GetBool(kActiveWaiting));
    ASSERT_NE(Control().GetBlockingText(), nullptr);
    // Neither link B nor a position was given, so the current character is the speaker.
    EXPECT_EQ(Control().GetBlockingText()->GetOwnerCharacter(), Keeper());
    EXPECT_TRUE(Control().IsBlockingTextOf(m_greeting));
    // Kept to compare identity: a step that showed the greeting afresh would put a different
    // object in its place.
    const THText* shown = Control().GetBlockingText();
    run = StepAgain(run.action);
    EXPECT_TRUE(run.waits);
    // The same text is not shown twice.
    EXPECT_EQ(Control().GetBlockingText(), shown);

    // Another text takes its place: the wait ends in the next step, and the action with it.
    Control().ShowText(NewText("Other"), nullptr, 0, TOrvaneObject(), TPoint{});
    // The blocking text is now "Other", yet the part goes on. It waits for its own text, not for
    // just any blocking text to end.
    run = StepAgain(run.action);
    EXPECT_FALSE(run.waits);
    EXPECT_FALSE(run.action->GetBool(kActiveWaiting));

    // Skipped to its end, the gull's text lets the next part run.
    run = RunParts(
        {TPartRow(DISPLAY_TEXT).LinkA(m_greeting).LinkB(m_gull), TPartRow(HIDE_CURSOR).Ints(1)});
    ASSERT_TRUE(run.waits);
    EXPECT_EQ(Control().GetBlockingText()->GetOwnerCharacter(), Gull());
    // Takes the text away without any time passing, as the end of the wait is what matters here.
    Control().ClearCurrentText();
    run = StepAgain(run.action);
    EXPECT_FALSE(run.waits);
    // A single step both ended the wait and ran the part behind it; no extra step is needed in
    // between.
    EXPECT_TRUE(Game().GetBool(kGameCursorHidden));
}

TEST_F(ItemInterfaceTextCommandsTest, ATextAtAPositionHasNoSpeakerAndTheGamesAlignment)
{
    // The part has no integer for the alignment: its three are x, y and the background flag.
    // Setting the game's alignment to the right makes it visible where the value comes from.
    Game().SetInt(kGamePositionTextAlignment, eAlignRight, kWriteSilently);
    TRowRun run =
        RunRow(TPartRow(DISPLAY_TEXT_AT_POSITION).LinkA(m_greeting).LinkB(m_font).Ints(120, 80, 0));
    EXPECT_TRUE(run.waits);
    const THText* text = Control().GetBlockingText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetOwnerCharacter(), nullptr);
    // For this command link B is the font, not a speaker as in DISPLAY_TEXT.
    EXPECT_TRUE(text->GetLink(kActiveTextFont).Equals(m_font));
    EXPECT_EQ(text->GetInt(kActiveTextAlignment), eAlignRight);

    // In the background it does not wait, and a second background text goes beside it.
    run = RunRow(TPartRow(DISPLAY_TEXT_AT_POSITION).LinkA(m_greeting).Ints(10, 10, 1));
    EXPECT_FALSE(run.waits);
    EXPECT_EQ(Control().GetBackgroundTexts().size(), 1u);
    // The first text still blocks, and it is the same object: a background text is kept in its own
    // list and does not replace the blocking one.
    EXPECT_EQ(Control().GetBlockingText(), text);
}

TEST_F(ItemInterfaceTextCommandsTest, ASkippedCutsceneRemovesItsBlockingTextAndShowsNone)
{
    // Shown before the skip: the skip removes it and goes on.
    TRowRun run =
        RunParts({TPartRow(DISPLAY_TEXT).LinkA(m_greeting), TPartRow(HIDE_CURSOR).Ints(1)});
    ASSERT_TRUE(run.waits);
    // The same waiting action is stepped again, this time in skip mode.
    run = StepAgain(run.action, true);
    EXPECT_FALSE(run.waits);
    EXPECT_FALSE(Control().IsBlockingTextOf(m_greeting));
    EXPECT_FALSE(run.action->GetBool(kActiveWaiting));
    // The part behind the text ran in that same skipping step, so the wait was dropped and not
    // merely shortened.
    EXPECT_TRUE(Game().GetBool(kGameCursorHidden));

    // Reached while skipping, blocking and background texts show nothing.
    run = RunParts({TPartRow(DISPLAY_TEXT).LinkA(m_greeting),
                    TPartRow(DISPLAY_TEXT).LinkA(m_greeting).Ints(1),
                    TPartRow(DISPLAY_TEXT_AT_POSITION).LinkA(m_greeting).Ints(5, 5, 0)},
                   true);
    // DISPLAY_TEXT takes its background flag from integer A, DISPLAY_TEXT_AT_POSITION from integer
    // C. The three parts are thus a blocking, a background and another blocking text, and all are
    // passed in one step.
    EXPECT_FALSE(run.waits);
    EXPECT_EQ(Control().GetBlockingText(), nullptr);
    EXPECT_TRUE(Control().GetBackgroundTexts().empty());
    EXPECT_FALSE(run.action->GetBool(kActiveWaiting));
}

TEST_F(ItemInterfaceTextCommandsTest, ADialogEndedInAStepStaysClosedUntilTheNextStep)
{
    Control().StartDialog(m_chat);
    ASSERT_TRUE(Control().GetDialog().Equals(m_chat));

    // END_DIALOG then START_DIALOG in one step: no dialog is open after it.
    TRowRun run = RunParts({TPartRow(END_DIALOG), TPartRow(START_DIALOG).LinkA(m_chat)});
    EXPECT_FALSE(run.waits);
    EXPECT_TRUE(Control().GetDialog().IsNull());

    // The same two parts in two steps: the second step opens it again.
    run = RunParts(
        {TPartRow(END_DIALOG), TPartRow(PAUSE).Ints(0), TPartRow(START_DIALOG).LinkA(m_chat)});
    // A pause of 0 still waits until a later step, which is what makes it usable as the border
    // between the two steps here.
    ASSERT_TRUE(run.waits);
    EXPECT_TRUE(Control().GetDialog().IsNull());
    // The fixture's clock stands still unless moved, so the pause needs this push to be over in
    // the next step.
    m_clock.Advance(10);
    run = StepAgain(run.action);
    EXPECT_FALSE(run.waits);
    EXPECT_TRUE(Control().GetDialog().Equals(m_chat));
}

TEST_F(ItemInterfaceTextCommandsTest, ReplacingAnInterfaceWritesTheListOnceAndKeepsTheScroll)
{
    THInterface* pocket = NewInterface("Pocket", TOrvaneObject());
    THInterface* wideBar = NewInterface("Wide bar", m_barClass);
    m_keeper.SetLink(kCharacterInterfaces, *pocket, false);
    // The link above changes only the keeper's record. The runtime character has a list of its
    // own, which must be rebuilt before the part runs or it would lack the pocket.
    Keeper()->RebuildInterfaceList();
    m_bar.SetInt(kInterfaceScrollOffset, 0, kWriteSilently);
    TTCharacter(m_keeper).AddItem(m_coin, false);
    // With the coin added the keeper holds two items, so an offset of 1 has one to start from. It
    // differs from the 0 written before, so that a lost scroll position would show.
    m_bar.SetInt(kInterfaceScrollOffset, 1, kWriteSilently);

    // Link A is the interface itself, not its class. The bar is the one to go because it has the
    // same class as the wide bar.
    TRowRun run = RunRow(TPartRow(REPLACE_INTERFACE).LinkA(*wideBar));
    EXPECT_FALSE(run.waits);
    // One notified write of the list (the new interface's scroll position before it).
    EXPECT_EQ(std::count(run.notified.begin(), run.notified.end(), "Keeper 585"), 1);
    // The new interface is appended, not put in the old one's place: Bar, Pocket becomes Pocket,
    // Wide bar.
    EXPECT_EQ(Names(m_keeper, kCharacterInterfaces),
              (std::vector<std::string>{"Pocket", "Wide bar"}));
    // The new interface shows the keeper's items from where the old one had scrolled.
    EXPECT_EQ(wideBar->GetInt(kInterfaceScrollOffset), 1);
    EXPECT_EQ(wideBar->GetItems().size(), 2u);
    ASSERT_EQ(Keeper()->GetInterfaceList().size(), 2u);
    // The runtime list has followed the record, and it holds the very control made above, not a
    // second one for the same record.
    EXPECT_EQ(Keeper()->GetInterfaceList()[1], wideBar);

    // An empty link takes away the interfaces without a class and appends nothing.
    run = RunRow(TPartRow(REPLACE_INTERFACE));
    EXPECT_EQ(Names(m_keeper, kCharacterInterfaces), std::vector<std::string>{"Wide bar"});
}

TEST_F(ItemInterfaceTextCommandsTest, AnInterfaceNotFoundIsReportedOnlyWhileTracing)
{
    // The message names the class (or "Empty") and the action; the first also the current
    // character, the second ends in a blank.
    const auto showHide = [this](const TRowRun& run) {
        // The action is created by the run, so its name and id can be read only from the result.
        const TOrvaneObject& action = run.action->GetDataAction();
        return "warning Could not find interface with class 'Remarks' for action part "
               "SHOW_HIDE_INTERFACE in action '" +
               action.GetName().ToStdString() +
               "' (data id: " + std::to_string(action.GetObjectLink().objectId) +
               "). Current character is 'Keeper' (id: " +
               std::to_string(m_keeper.GetObjectLink().objectId) + ").";
    };
    const auto fade = [](const TRowRun& run) {
        const TOrvaneObject& action = run.action->GetDataAction();
        return "warning Could not find interface with class 'Empty' for action part "
               "FADE_INTERFACE in action '" +
               action.GetName().ToStdString() +
               "' (data id: " + std::to_string(action.GetObjectLink().objectId) + "). ";
    };
    struct TCase
    {
        TPartRow part;
        // Called with the finished run, since the expected text contains the id of an action that
        // does not exist while this table is built.
        std::function<std::string(const TRowRun&)> message;
    };
    const std::vector<TCase> cases = {
        {TPartRow(SHOW_HIDE_INTERFACE).LinkA(m_remarks), showHide},
        // The bar has a class, and a hidden interface is not among the shown ones.
        {TPartRow(FADE_INTERFACE).Ints(50, 100), fade},
    };
    for (const TCase& test : cases) {
        const TRowRun traced = RunRow(test.part, false, TTracing::On);
        EXPECT_EQ(traced.logged, std::vector<std::string>{test.message(traced)});
        EXPECT_TRUE(traced.notified.empty());
        // The same part once more without tracing: the interface is still not found, but nothing
        // is logged.
        EXPECT_TRUE(RunRow(test.part).logged.empty());
    }
}

TEST_F(ItemInterfaceTextCommandsTest, AnObjectTextTakesTheRemappedAlignmentAndTheGamesFont)
{
    // Link B names the object the text belongs to, which leaves no link for a font, so it has to
    // come from the game.
    Game().SetLink(kGameObjectTextFont, m_font, false);
    struct TCase
    {
        // Goes into integer C, behind the position.
        int32_t code;
        int32_t alignment;
    };
    // The part's codes 1 and 2 are the font's 2 and 1; any other code draws left-aligned.
    for (const TCase& test : {TCase{0, eAlignLeft}, TCase{1, eAlignCentered}, TCase{2, eAlignRight},
                              TCase{7, eAlignLeft}}) {
        SCOPED_TRACE(test.code);
        const TRowRun run = RunRow(
            TPartRow(DISPLAY_OBJECT_TEXT).LinkA(m_greeting).LinkB(m_boat).Ints(40, 50, test.code));
        EXPECT_FALSE(run.waits);
        // Exactly one, because each round removes its text at the end; without that the texts of
        // earlier rounds could still be in the list.
        ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
        const THText& text = *Control().GetObjectTexts()[0];
        EXPECT_EQ(text.GetInt(kActiveTextAlignment), test.alignment);
        EXPECT_TRUE(text.GetLink(kActiveTextFont).Equals(m_font));
        if (test.code == 7) {
            // Written whatever the trace flags say.
            EXPECT_EQ(
                run.logged,
                std::vector<std::string>{
                    "warning Invalid alignment for text in 'Display object text' action "
                    "part of action '" +
                    run.action->GetDataAction().GetQualifiedName(3).ToStdString() + "' (data id: " +
                    std::to_string(run.action->GetDataAction().GetObjectLink().objectId) + ")."});
        } else {
            EXPECT_TRUE(run.logged.empty());
        }
        // The text is removed by the object it belongs to, not by the text record that was shown.
        const TRowRun removed = RunRow(TPartRow(REMOVE_OBJECT_TEXT).LinkA(m_boat));
        EXPECT_TRUE(Control().GetObjectTexts().empty());
    }

    // Without the game's object font the text still goes to its object, with a warning.
    Game().ClearLink(kGameObjectTextFont, false);
    const TRowRun run = RunRow(TPartRow(DISPLAY_OBJECT_TEXT).LinkA(m_greeting).LinkB(m_boat));
    // The loop left the list empty, so this one is the text just shown without a font.
    EXPECT_EQ(Control().GetObjectTexts().size(), 1u);
    EXPECT_EQ(run.logged,
              std::vector<std::string>{
                  "warning No object font set. The text in 'Display object text' action part of "
                  "action '" +
                  run.action->GetDataAction().GetQualifiedName(3).ToStdString() + "' (data id: " +
                  std::to_string(run.action->GetDataAction().GetObjectLink().objectId) +
                  ") will not be visible."});
}

TEST_F(ItemInterfaceTextCommandsTest, TheActiveCommandKeepsItsHighlight)
{
    auto* look = dynamic_cast<TMButton*>(Control().FindRuntimeObject(m_look));
    ASSERT_NE(look, nullptr);
    // Makes look the bar's active command, which is what protects its highlight below.
    m_bar.SetLink(kInterfaceActiveCommand, m_look, false);
    RunRow(TPartRow(HIGHLIGHT_BUTTON).LinkA(m_look).Ints(1));
    EXPECT_TRUE(look->IsHighlighted());
    RunRow(TPartRow(HIGHLIGHT_BUTTON).LinkA(m_look).Ints(0));
    // Integer A 0 asks for the highlight to go, but the button is the active command's, so the
    // request is passed over.
    EXPECT_TRUE(look->IsHighlighted());
    m_bar.ClearLink(kInterfaceActiveCommand, false);
    RunRow(TPartRow(HIGHLIGHT_BUTTON).LinkA(m_look).Ints(0));
    // The same request is obeyed as soon as the bar has no active command: the link decides, not
    // the button.
    EXPECT_FALSE(look->IsHighlighted());
    // A record without a runtime object is passed over.
    EXPECT_FALSE(RunRow(TPartRow(HIGHLIGHT_BUTTON).LinkA(m_coin).Ints(1)).waits);
}

TEST_F(ItemInterfaceTextCommandsTest, TheCursorIsTheLinkedOneOrTheActiveCommands)
{
    TCursorControl* cursor = Control().GetCursorControl();
    ASSERT_NE(cursor, nullptr);
    // A second cursor is the look command's.
    TOrvaneObject lookCursor;
    Project().CreateObject(lookCursor, eCursors, Game(), kGameCursors);
    cursor->AddCursor(m_pointer);
    cursor->AddCursor(lookCursor);
    cursor->AddCursorCommand(lookCursor.GetObjectLink().objectId, m_look.GetObjectLink().objectId);
    // The -1 stands for no current cursor, so that case fails as an unequal id instead of reading
    // through a null entry.
    const auto currentId = [cursor] {
        return cursor->GetCurrentEntry() != nullptr ? cursor->GetCurrentEntry()->cursorId : -1;
    };

    RunRow(TPartRow(SET_CURSOR).LinkA(m_pointer));
    EXPECT_EQ(currentId(), m_pointer.GetObjectLink().objectId);
    // Without a link: the active command's cursor.
    Game().SetLink(kGameActiveCommand, m_look, false);
    RunRow(TPartRow(SET_CURSOR));
    // The look command was tied to this cursor by AddCursorCommand above. The pointer was current
    // just before, so the part has really switched.
    EXPECT_EQ(currentId(), lookCursor.GetObjectLink().objectId);
    // Without an active command nothing changes.
    RunRow(TPartRow(SET_CURSOR).LinkA(m_pointer));
    Game().ClearLink(kGameActiveCommand, false);
    RunRow(TPartRow(SET_CURSOR));
    // The pointer was chosen again first; otherwise the look cursor left over from the last step
    // could not be told from a fresh choice.
    EXPECT_EQ(currentId(), m_pointer.GetObjectLink().objectId);
}

TEST_F(ItemInterfaceTextCommandsTest, TheObjectUnderTheCursorIsSavedAndSwitchedTo)
{
    TManagedObject* rock = Scene().FindObject(m_rock);
    ASSERT_NE(rock, nullptr);
    Interaction().SetObjectUnderCursor(rock);
    RunRow(TPartRow(SAVE_OBJECT_UNDER_CURSOR));
    EXPECT_EQ(Interaction().GetSavedObject(), rock);
    // Saving sets the runtime object and the link in the game record together, and the two must
    // name the same object.
    EXPECT_TRUE(Game().GetLink(kGameSavedObjectUnderCursor).Equals(m_rock));
    // Moves the cursor to another object first. With the rock still under it, a switch that did
    // nothing would pass the check below.
    Interaction().SetObjectUnderCursor(Scene().FindObject(m_boat));
    RunRow(TPartRow(SWITCH_TO_SAVED_OBJECT));
    EXPECT_EQ(Interaction().GetObjectUnderCursorObject(), rock);
}

} // namespace

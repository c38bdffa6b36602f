// Interfaces and their buttons without a window: which buttons show by their conditions, how
// items page through the shown slots, the scroll and command clicks, fades, hit tests and the
// layout of docked and floating interfaces around the scene.
#include <gtest/gtest.h>

#include "InterfaceFixture.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/TTButton.h"
#include "data/TTCondition.h"

namespace {

class InterfaceTest : public TInterfaceFixture
{
protected:
    // An inventory: scroll-up, slot A, a hidden slot, slot B, slot C, scroll-down, 30 pixels
    // apart on one row.
    void MakeInventory(int32_t step)
    {
        m_record = AddInterfaceRecord("Pockets");
        m_record.SetInt(kInterfaceScrollStep, step, kWriteSilently);
        AddButton(m_record, "Up", eButtonScrollUp, Square(0, 0, 20));
        m_slotA = AddButton(m_record, "A", eButtonPlaceholder, Square(30, 0, 20));
        TOrvaneObject hidden = AddButton(m_record, "Hidden", eButtonPlaceholder, Square(60, 0, 20));
        // A button without a condition shows, and the negation turns that round, so this slot
        // stays hidden. It sits between A and B so that paging has to skip it.
        hidden.SetBool(kButtonNegateCondition, true, kWriteSilently);
        m_slotB = AddButton(m_record, "B", eButtonPlaceholder, Square(90, 0, 20));
        m_slotC = AddButton(m_record, "C", eButtonPlaceholder, Square(120, 0, 20));
        AddButton(m_record, "Down", eButtonScrollDown, Square(150, 0, 20));
        for (int i = 0; i < 7; ++i) {
            m_items.push_back(AddItem(("Item " + std::to_string(i)).c_str()));
        }
        // Built last, so that the runtime interface is made from a record that already has its
        // buttons, step and slots.
        m_interface = Build(m_record);
    }

    // The count must not exceed the seven items of MakeInventory. The list owns the copies
    // appended to it, so the caller has to release them with OwnedPointerVectorClear.
    TObjectVector FirstItems(size_t count)
    {
        TObjectVector list;
        for (size_t i = 0; i < count; ++i) {
            ObjectVectorAppendCopy(list, m_items[i]);
        }
        return list;
    }

    // The name of the slot that shows the item, or "-" when it is not shown.
    std::string SlotOf(size_t item) const
    {
        // The index counts the items of the last UpdateItems, not those of m_items, and has to lie
        // below that count, as nothing here checks it.
        const TGItem* runtime = m_interface->GetItems()[item];
        const TMButton* slot = m_interface->FindItemSlot(runtime);
        return slot == nullptr ? "-" : slot->GetName().utf8_string();
    }

    TOrvaneObject m_record;
    TOrvaneObject m_slotA;
    TOrvaneObject m_slotB;
    TOrvaneObject m_slotC;
    std::vector<TOrvaneObject> m_items;
    // Owned by the fixture's m_interfaces. It stays null in the tests that do not call
    // MakeInventory.
    THInterface* m_interface = nullptr;
};

TEST_F(InterfaceTest, ItemsPageThroughTheShownSlotsOnly)
{
    struct TCase
    {
        size_t items;
        int32_t offset;
        int32_t step;
        // The offset the record holds after UpdateItems. From 9 with a step of 2 and three items
        // it goes 7, 5, 3, 1, since 3 is not yet below the count; with no items it ends at 0.
        int32_t correctedOffset;
        std::vector<std::string> slots;
        // Expected wherever the corrected offset is above 0, even when no item shows at that
        // offset.
        bool up;
        // Expected while the last shown slot lies before the last item: from 0 the three slots end
        // at item 2, below 6, but from 4 they end at item 6 and there is nothing further to reach.
        bool down;
    };
    const TCase cases[] = {
        // 5 + 3 - 1 = 7 is not below 6: no scrolling down, the third slot stays empty.
        {7, 5, 1, 5, {"-", "-", "-", "-", "-", "A", "B"}, true, false},
        {7, 0, 1, 0, {"A", "B", "C", "-", "-", "-", "-"}, false, true},
        {7, 4, 1, 4, {"-", "-", "-", "-", "A", "B", "C"}, true, false},
        // The step is taken until the offset lies below the count: 4 - 3 = 1.
        {3, 4, 3, 1, {"-", "A", "B"}, true, false},
        {3, 9, 2, 1, {"-", "A", "B"}, true, false},
        // Without a step an offset beyond the items stays.
        {3, 9, 0, 9, {"-", "-", "-"}, true, false},
        {0, 3, 1, 0, {}, false, false},
    };
    // One interface serves all the rows, so each UpdateItems also has to replace the items and
    // slots the row before left behind.
    MakeInventory(1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items from " + std::to_string(c.offset));
        m_record.SetInt(kInterfaceScrollStep, c.step, kWriteSilently);
        // Written silently to keep the offset handler out of it. With three items left from the
        // row before, the handler would turn a 9 into 2, and UpdateItems would never see the 9 it
        // has to step back from.
        m_record.SetInt(kInterfaceScrollOffset, c.offset, kWriteSilently);
        TObjectVector list = FirstItems(c.items);
        m_interface->UpdateItems(list);
        // The handles can go at once, because the checks below read the interface's own runtime
        // items.
        OwnedPointerVectorClear(list);
        EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), c.correctedOffset);
        // Counts the slots that show, filled or not: 3 even without items, and never 4, as the
        // hidden slot is left out.
        EXPECT_EQ(m_interface->GetShownSlotCount(), 3);
        std::vector<std::string> slots;
        for (size_t i = 0; i < c.items; ++i) {
            slots.push_back(SlotOf(i));
            // An item's own shown flag has to agree with its having a slot; an item on another
            // page has neither.
            EXPECT_EQ(m_interface->GetItems()[i]->IsShown(), slots.back() != "-") << i;
        }
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(m_interface->GetScrollUpButton()->IsShown(), c.up);
        EXPECT_EQ(m_interface->GetScrollDownButton()->IsShown(), c.down);
    }
}

TEST_F(InterfaceTest, AWrittenOffsetIsClampedToTheLastItemAndNotBelowZero)
{
    // The step of 3 makes the two corrections differ for an offset of 4, so a handler that stepped
    // back instead of clamping would be noticed.
    MakeInventory(3);
    TObjectVector list = FirstItems(3);
    m_interface->UpdateItems(list);
    OwnedPointerVectorClear(list);
    // The handler clamps where UpdateItems would step back: 4 becomes 2, not 1.
    for (const auto& [written, expected] :
         std::vector<std::pair<int32_t, int32_t>>{{4, 2}, {-1, 0}, {INT32_MAX, 2}, {1, 1}}) {
        // This write runs the handler, which needs a changed value. Each value written differs
        // from the one the row before left: 4 over 0, -1 over 2, INT32_MAX over 0 and 1 over 2.
        m_record.SetInt(kInterfaceScrollOffset, written, kWriteIfChanged);
        EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), expected) << written;
    }
}

TEST_F(InterfaceTest, ScrollClicksMoveByTheStepWithinTheItems)
{
    // With a step of 2 and seven items the offsets reached are 0, 2, 4 and 6; 8 would lie past the
    // last item.
    MakeInventory(2);
    TObjectVector list = FirstItems(7);
    m_interface->UpdateItems(list);
    OwnedPointerVectorClear(list);
    TMButton* up = m_interface->GetScrollUpButton();
    TMButton* down = m_interface->GetScrollDownButton();
    const InteractionTrigger click(1, TOrvaneObject(), TOrvaneObject(), false, nullptr);
    const InteractionTrigger right(2, TOrvaneObject(), TOrvaneObject(), false, nullptr);
    down->DispatchInteraction(click);
    EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), 2);
    // A trigger of type 2 must leave the offset alone, unlike the type 1 before it.
    down->DispatchInteraction(right);
    EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), 2);
    // More clicks than there are pages: the first two go from 2 to 4 and 6, and the other three
    // must change nothing.
    for (int i = 0; i < 5; ++i) {
        down->DispatchInteraction(click);
    }
    EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), 6);
    // Three clicks lead back from 6 over 4 and 2 to 0, so the fourth one below starts on the first
    // page.
    up->DispatchInteraction(click);
    up->DispatchInteraction(click);
    up->DispatchInteraction(click);
    // 0 - 2 on the first page comes back as 0.
    up->DispatchInteraction(click);
    EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), 0);
    // An offset at the end of the range neither wraps nor overflows: it stays, and the next
    // click the other way brings it back.
    m_record.SetInt(kInterfaceScrollOffset, INT32_MIN, kWriteSilently);
    // The silent write above keeps INT32_MIN from being clamped to 0 before the click. Taking the
    // step of 2 off it would overflow, so the value has to be left as it is.
    up->DispatchInteraction(click);
    EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), INT32_MIN);
    down->SetShown(true);
    down->DispatchInteraction(click);
    // INT32_MIN + 2 is still far below zero, so the 0 comes from the lower limit and not from the
    // step itself.
    EXPECT_EQ(m_record.GetInt(kInterfaceScrollOffset), 0);
}

TEST_F(InterfaceTest, ObjectAtGivesTheShownItemTheEmptySlotOrTheButton)
{
    MakeInventory(1);
    // From offset 5 the items 5 and 6 fill slots A and B, C stays empty and the scroll-down button
    // is hidden, which gives one interface with all the cases to hit.
    m_record.SetInt(kInterfaceScrollOffset, 5, kWriteSilently);
    TObjectVector list = FirstItems(7);
    m_interface->UpdateItems(list);
    OwnedPointerVectorClear(list);
    // Points given to ObjectAt are not relative to the interface: with its corner at (100, 200),
    // slot A, which starts at x 30, begins at x 130, and (135, 205) lies 5 pixels inside it.
    m_interface->SetPosition(TPoint{100, 200});
    EXPECT_EQ(m_interface->ObjectAt(TPoint{135, 205}), m_interface->GetItems()[5]);
    EXPECT_EQ(m_interface->ObjectAt(TPoint{195, 205}), m_interface->GetItems()[6]);
    EXPECT_EQ(m_interface->ObjectAt(TPoint{225, 205})->GetName(), "C");
    EXPECT_EQ(m_interface->ObjectAt(TPoint{105, 205})->GetName(), "Up");
    // The hidden slot and the hidden scroll-down button are not hit.
    EXPECT_EQ(m_interface->ObjectAt(TPoint{165, 205}), nullptr);
    EXPECT_EQ(m_interface->ObjectAt(TPoint{255, 205}), nullptr);
    // This would be inside slot A if the interface's position were not taken into account.
    EXPECT_EQ(m_interface->ObjectAt(TPoint{35, 5}), nullptr);
    // Written with notification, since the interface has to react by hiding its items too, as the
    // last check expects.
    m_record.SetBool(kInterfaceShown, false, kWriteIfChanged);
    EXPECT_EQ(m_interface->ObjectAt(TPoint{135, 205}), nullptr);
    EXPECT_FALSE(m_interface->GetItems()[5]->IsShown());
}

TEST_F(InterfaceTest, ButtonsShowByTheirConditionXorNegate)
{
    const TOrvaneObject scene = AddScene("Conditions");
    TOrvaneObject leaf = AddCondition(scene, "Leaf", false);
    TOrvaneObject other = AddCondition(scene, "Other", true);
    // False at first because of Leaf. Other is already true, so changing Leaf alone is enough to
    // turn the combination.
    TOrvaneObject both = AddCombined(scene, "Both", 0, leaf, other);
    TOrvaneObject record = AddInterfaceRecord("Bar");
    TOrvaneObject plain = AddButton(record, "Plain", eButtonActionArea, Square(0, 0, 5));
    TOrvaneObject negated = AddButton(record, "Negated", eButtonActionArea, Square(0, 0, 5));
    negated.SetBool(kButtonNegateCondition, true, kWriteSilently);
    TOrvaneObject watched = AddButton(record, "Watched", eButtonActionArea, Square(0, 0, 5));
    watched.SetLink(kButtonCondition, both, false);
    TOrvaneObject inverted = AddButton(record, "Inverted", eButtonActionArea, Square(0, 0, 5));
    inverted.SetLink(kButtonCondition, leaf, false);
    inverted.SetBool(kButtonNegateCondition, true, kWriteSilently);
    THInterface* interface = Build(record);
    // Gives the flags in the order of the button list: Plain, Negated, Watched, Inverted. It reads
    // them anew at each call, so it can follow the changes below.
    const auto shown = [interface]() {
        std::vector<bool> flags;
        for (const TMButton* button : interface->GetButtons()) {
            flags.push_back(button->IsShown());
        }
        return flags;
    };
    // Plain has no condition and shows, and Negated is the reverse of that. Watched follows the
    // combination, which is false, and Inverted turns the false Leaf into true.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, true}));
    // A leaf the combined condition depends on changes: the interface updates.
    TTCondition(leaf).SetValue(true);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
    auto* button = dynamic_cast<THButton*>(interface->GetButtons()[2]);
    ASSERT_NE(button, nullptr);
    // The two leaves are watched, not the combination itself: it is their values that change, and
    // its result follows from them.
    EXPECT_EQ(button->GetWatchedConditions().size(), 2U);
    // A new condition is watched instead of the old one's leaves.
    watched.SetLink(kButtonCondition, other, true);
    // Asserted and not just expected, because front() on an empty list in the next check would be
    // undefined.
    ASSERT_EQ(button->GetWatchedConditions().size(), 1U);
    EXPECT_TRUE(button->GetWatchedConditions().front()->Equals(other));
    TTCondition(leaf).SetValue(false);
    // Leaf now moves Inverted alone. Watched stays shown although the old combination has become
    // false, as its condition is now Other.
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, true}));
    TTCondition(other).SetValue(false);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(InterfaceTest, ACyclicConditionIsWarnedAboutOnceAndStillEvaluated)
{
    const TOrvaneObject scene = AddScene("Conditions");
    TOrvaneObject leaf = AddCondition(scene, "Leaf", true);
    // Outer does not exist yet, so the second operand is left empty here and filled in once Outer
    // is made.
    TOrvaneObject loop = AddCombined(scene, "Loop", 1, leaf, TOrvaneObject());
    TOrvaneObject outer = AddCombined(scene, "Outer", 1, loop, TOrvaneObject());
    // Closes the cycle from Outer to Loop and back to Outer. The field after kConditionOperand1
    // holds the second operand.
    loop.SetLink(kConditionOperand1 + 1, outer, false);
    TOrvaneObject record = AddInterfaceRecord("Bar");
    TOrvaneObject button = AddButton(record, "Looped", eButtonActionArea, Square(0, 0, 5));
    button.SetLink(kButtonCondition, outer, false);
    // Drops what making the records may have logged, so that the count covers the building of the
    // interface.
    m_logCapture.Clear();
    THInterface* interface = Build(record);
    size_t warnings = 0;
    for (const TLoggedMessage& message : m_logCapture.Messages()) {
        // Matches the start of the text, so a warning that names Outer further on, as part of
        // another condition's cycle, is not counted.
        if (message.text.rfind("Condition 'Outer' (id: ", 0) == 0) {
            ++warnings;
            EXPECT_NE(message.text.find("has a cyclic reference: 'Outer' (id: "),
                      std::string::npos);
            EXPECT_NE(message.text.find(" - 'Loop' (id: "), std::string::npos);
        }
    }
    EXPECT_EQ(warnings, 1U);
    auto* runtime = dynamic_cast<THButton*>(interface->GetButtons()[0]);
    // Leaf is the one leaf that can be reached, and going round the cycle must neither lose it nor
    // add it a second time.
    ASSERT_EQ(runtime->GetWatchedConditions().size(), 1U);
    // Compared with a direct evaluation instead of a fixed value: the test asks that the button
    // follows the condition, whatever the cycle makes of its result.
    EXPECT_EQ(runtime->IsShown(), TTCondition(outer).Evaluate());
}

TEST_F(InterfaceTest, CommandClicksMakeTheActiveCommandButRightClicksDoNot)
{
    TOrvaneObject record = AddInterfaceRecord("Bar");
    TOrvaneObject look = AddButton(record, "Look", eButtonCommand, Square(0, 0, 10));
    TOrvaneObject use = AddButton(record, "Use", eButtonCommandInGroup, Square(20, 0, 10));
    THInterface* interface = Build(record);
    // Without a standard command the first command is active.
    EXPECT_TRUE(record.GetLink(kInterfaceActiveCommand).Equals(look));
    EXPECT_TRUE(interface->GetButtons()[0]->IsHighlighted());
    EXPECT_FALSE(interface->GetButtons()[1]->IsHighlighted());
    struct TCase
    {
        int32_t type;
        bool activates;
    };
    for (const TCase& c : {TCase{2, false}, TCase{1, true}, TCase{3, true}, TCase{4, true}}) {
        SCOPED_TRACE(c.type);
        // Puts Look back before each click, so that a Use found active afterwards was made so by
        // this click and not by the row before.
        record.SetLink(kInterfaceActiveCommand, look, true);
        interface->GetButtons()[1]->DispatchInteraction(
            InteractionTrigger(c.type, use, TOrvaneObject(), false, nullptr));
        EXPECT_EQ(record.GetLink(kInterfaceActiveCommand).Equals(use), c.activates);
        EXPECT_EQ(interface->GetButtons()[1]->IsHighlighted(), c.activates);
        // The interface's link, the button's highlight and the game's own active command have to
        // change together, or all stay as they were.
        EXPECT_EQ(Game().GetLink(kGameActiveCommand).Equals(use), c.activates);
    }
}

// A command whose record a command group holds (the group's members, on the interface's list of
// buttons as well) becomes the active command of the interface the group is on when clicked, as
// a command of the interface's own does: the click once wrote the group's record instead, and
// the game's active command then left the interface's alone.
TEST_F(InterfaceTest, ACommandHeldByAGroupBecomesItsInterfacesActiveCommand)
{
    TOrvaneObject record = AddInterfaceRecord("Bar");
    TOrvaneObject look = AddButton(record, "Look", eButtonCommand, Square(0, 0, 10));
    TOrvaneObject group = AddButton(record, "Handle", eButtonCommandGroup, Square(20, 0, 10));
    // Created in the group's field, so the group and not the interface is the parent of Push. That
    // is what sets this command apart from an ordinary one.
    TOrvaneObject push =
        AddButton(group, "Push", eButtonCommandInGroup, Square(40, 0, 10), kButtonGroupedCommands);
    // Adds Push to the interface's list without changing its parent, as the assertion below
    // confirms before the test relies on it.
    record.SetLink(kInterfaceButtons, push, false);
    ASSERT_TRUE(push.GetParent().Equals(group));

    THInterface* interface = Build(record);
    // The list holds three records but two buttons are made, which puts Push at index 1 and not 2.
    ASSERT_EQ(interface->GetButtons().size(), 2u);
    TMButton* pushButton = interface->GetButtons()[1];
    ASSERT_TRUE(pushButton->Equals(push));
    pushButton->DispatchInteraction(InteractionTrigger(1, push, TOrvaneObject(), false, nullptr));
    EXPECT_TRUE(record.GetLink(kInterfaceActiveCommand).Equals(push));
    EXPECT_TRUE(pushButton->IsHighlighted());
    EXPECT_FALSE(interface->GetButtons()[0]->IsHighlighted());
    EXPECT_TRUE(Game().GetLink(kGameActiveCommand).Equals(push));
    EXPECT_TRUE(group.GetLink(kInterfaceActiveCommand).IsNull());

    // Made the game's active command another way (a script, a savegame), it moves the
    // interface's as well.
    Control().RegisterOnGame();
    // The control has to be registered on the game before this write, and the write has to notify,
    // for the change to reach the interface's record.
    Game().SetLink(kGameActiveCommand, look, true);
    EXPECT_TRUE(record.GetLink(kInterfaceActiveCommand).Equals(look));
    // Back to Push, so that the way from the game to the interface is also tried with the command
    // that has the group as its parent.
    Game().SetLink(kGameActiveCommand, push, true);
    EXPECT_TRUE(record.GetLink(kInterfaceActiveCommand).Equals(push));
    EXPECT_TRUE(pushButton->IsHighlighted());
}

TEST_F(InterfaceTest, TheActiveCommandMovesOnWhenItsButtonIsHidden)
{
    const TOrvaneObject scene = AddScene("Conditions");
    TOrvaneObject allowed = AddCondition(scene, "Allowed", true);
    TOrvaneObject record = AddInterfaceRecord("Bar");
    TOrvaneObject look = AddButton(record, "Look", eButtonCommand, Square(0, 0, 10));
    // Linked before Build without notification, as there is no runtime button yet that would have
    // to hear of it.
    look.SetLink(kButtonCondition, allowed, false);
    TOrvaneObject use = AddButton(record, "Use", eButtonCommand, Square(20, 0, 10));
    Build(record);
    EXPECT_TRUE(record.GetLink(kInterfaceActiveCommand).Equals(look));
    // Look is the active command at this point. Hiding it must hand the role to Use, the command
    // still shown, without a click.
    TTCondition(allowed).SetValue(false);
    EXPECT_TRUE(record.GetLink(kInterfaceActiveCommand).Equals(use));
}

TEST_F(InterfaceTest, FadesReachTheirTargetOnTheGameClock)
{
    TOrvaneObject record = AddInterfaceRecord("Bar");
    AddButton(record, "Area", eButtonActionArea, Square(0, 0, 10));
    THInterface* interface = Build(record);
    // The 1000 has to be in the record before the 50 is written, because that second write
    // notifies and starts the fade, which then runs for the 1000.
    record.SetInt(605, 1000, kWriteSilently);
    record.SetInt(604, 50, kWriteIfChanged);
    m_clock.Advance(500);
    interface->UpdateFade();
    // Half of the time has passed, so the opacity is half way from the 100 percent the record
    // starts with to 50: 75 percent. The button has to carry the same value.
    EXPECT_FLOAT_EQ(interface->GetOpacity(), 0.75f);
    EXPECT_FLOAT_EQ(interface->GetButtons()[0]->GetOpacity(), 0.75f);
    // Makes 1100 in all, past the end of the fade. Carried on in a straight line it would come to
    // 45 percent, so the 0.5 shows that it stops at the target.
    m_clock.Advance(600);
    interface->UpdateFade();
    EXPECT_FLOAT_EQ(interface->GetOpacity(), 0.5f);
    // No time, or a negative one, reaches the target at once; percents stay within 0..100.
    interface->FadeTo(20, -5);
    // Neither the clock nor UpdateFade is used in between, so FadeTo itself must have set the
    // value.
    EXPECT_FLOAT_EQ(interface->GetOpacity(), 0.2f);
    // This write takes effect without a fade, and the 250 is limited to 100 percent.
    record.SetInt(603, 250, kWriteIfChanged);
    EXPECT_FLOAT_EQ(interface->GetOpacity(), 1.0f);
}

TEST_F(InterfaceTest, ContainsPointUsesThePolygonsOrTheWholePicture)
{
    THInterface* whole = Build(AddInterfaceRecord("Whole", 100, 50));
    TOrvaneObject record = AddInterfaceRecord("Shaped", 100, 50);
    // A triangle over the upper left corner, in the interface's own coordinates. Once there are
    // polygons they decide, and the rest of the picture no longer counts.
    record.SetPointList(325, {{0, 0}, {50, 0}, {0, 50}}, kWriteSilently);
    THInterface* shaped = Build(record);
    for (THInterface* interface : {whole, shaped}) {
        interface->SetPosition(TPoint{10, 20});
    }
    // Less the position this is (90, 40), inside the picture of 100 x 50 but well outside the
    // triangle, which is why the same point must miss the shaped interface below.
    EXPECT_TRUE(whole->ContainsPoint(TPoint{100, 60}));
    // Exactly 100 from the left edge, one past the last column at 99: the right edge is not part
    // of the interface.
    EXPECT_FALSE(whole->ContainsPoint(TPoint{110, 60}));
    EXPECT_TRUE(shaped->ContainsPoint(TPoint{15, 25}));
    EXPECT_FALSE(shaped->ContainsPoint(TPoint{100, 60}));
}

// Interfaces laid out by the game control on a game of the size, in list order.
class InterfaceLayoutTest : public TInterfaceFixture
{
protected:
    // Until a playable scene shows, the scene counts as a menu, where nothing is laid out.
    InterfaceLayoutTest() { Show(AddScene("Room")); }

    struct TPlaced
    {
        // As the cases use it: 0 docks at the top, 1 at the bottom, 2 at the left, 3 at the right,
        // 4 is absolute and 5 follows the mouse.
        int32_t mode;
        int32_t width;
        int32_t height;
        // How much of the scene's room a docked interface takes. With 0 it is the picture's own
        // thickness; a bar 100 high that reserves 80 lets the scene begin at 80, under its last 20
        // rows.
        int32_t reserved;
    };

    // The order of the entries matters, as interfaces docked at the same edge stack in it. The
    // pointers returned are owned by m_interfaces and end when that is cleared.
    std::vector<THInterface*> Place(const std::vector<TPlaced>& placed)
    {
        std::vector<THInterface*> built;
        std::vector<TPaintControl*> shown;
        int index = 0;
        for (const TPlaced& entry : placed) {
            const std::string name = "Panel " + std::to_string(index++);
            TOrvaneObject record = AddInterfaceRecord(name.c_str(), entry.width, entry.height);
            record.SetInt(kInterfacePlacementMode, entry.mode, kWriteSilently);
            record.SetInt(kInterfaceReservedSize, entry.reserved, kWriteSilently);
            built.push_back(Build(record));
            shown.push_back(built.back());
        }
        Control().SetShownInterfaces(shown);
        return built;
    }
};

TEST_F(InterfaceLayoutTest, DockedInterfacesStackInwardAndTheSceneGetsTheRest)
{
    struct TCase
    {
        const char* what;
        int32_t gameWidth;
        int32_t gameHeight;
        std::vector<TPlaced> interfaces;
        // Bars at the same edge move inward: on a height of 600 the bottom bar of 50 stands at 550
        // and the next one of 40 at 510. Bars at different edges do not push each other, so left
        // and top both start at (0, 0).
        std::vector<TPoint> positions;
        // What the docked bars leave over: 100 at the left and 60 at the top of 800 x 600 give 700
        // x 540 from (100, 60). The absolute interface takes nothing.
        TRect scene;
    };
    const TCase cases[] = {
        {"a top bar of 100 reserving 80",
         800,
         600,
         {{0, 800, 100, 80}},
         {{0, 0}},
         {0, 80, 800, 520}},
        {"two bottom bars",
         800,
         600,
         {{1, 800, 50, 0}, {1, 800, 40, 0}},
         {{0, 550}, {0, 510}},
         {0, 0, 800, 510}},
        {"a right bar", 800, 600, {{3, 120, 600, 0}}, {{680, 0}}, {0, 0, 680, 600}},
        {"left and top",
         800,
         600,
         {{2, 100, 600, 0}, {0, 800, 60, 0}},
         {{0, 0}, {0, 0}},
         {100, 60, 700, 540}},
        {"an absolute one", 800, 600, {{4, 50, 50, 0}}, {{0, 0}}, {0, 0, 800, 600}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Control().SetGameSizeForTest(c.gameWidth, c.gameHeight);
        const std::vector<THInterface*> interfaces = Place(c.interfaces);
        Control().LayoutInterfaces(false, nullptr);
        for (size_t i = 0; i < interfaces.size(); ++i) {
            EXPECT_EQ(interfaces[i]->GetPosition(), c.positions[i]) << i;
            // The layout also writes the place into the record, which has to match the runtime
            // position.
            EXPECT_EQ(interfaces[i]->GetPoint(kInterfaceCurrentPosition), c.positions[i]) << i;
        }
        EXPECT_EQ(Scene().GetPosition(), (TPoint{c.scene.x, c.scene.y}));
        EXPECT_EQ(Scene().GetViewSize(), (TSize{c.scene.width, c.scene.height}));
        // The shown list goes first, as it points at the interfaces deleted next. Without both
        // steps the bars of this row would still take room in the next one.
        Control().SetShownInterfaces({});
        m_interfaces.clear();
    }
}

TEST_F(InterfaceLayoutTest, AMovableInterfaceFollowsTheMouseAndStopsAtTheEdges)
{
    Control().SetGameSizeForTest(800, 600);
    const std::vector<THInterface*> interfaces = Place({{5, 100, 80, 0}});
    // Another handle to the same record, so what is written through it is seen by the interface.
    TOrvaneObject record(*interfaces[0]);
    // In this mode the point is the distance kept from the mouse: with the mouse at (300, 200) the
    // interface is placed at (290, 190).
    record.SetPoint(kInterfacePlacementPosition, TPoint{10, 10}, kWriteSilently);
    Control().DispatchMouseEvent(1, TPoint{300, 200});
    Control().LayoutInterfaces(true, interfaces[0]);
    EXPECT_EQ(interfaces[0]->GetPosition(), (TPoint{290, 190}));
    Control().DispatchMouseEvent(1, TPoint{790, 590});
    Control().LayoutInterfaces(true, interfaces[0]);
    // The mouse less the distance would give (780, 580). The interface of 100 x 80 has to stay
    // whole within 800 x 600, so it stops at (700, 520).
    EXPECT_EQ(interfaces[0]->GetPosition(), (TPoint{700, 520}));
    // Without following it keeps its place.
    Control().DispatchMouseEvent(1, TPoint{5, 5});
    Control().LayoutInterfaces(false, nullptr);
    EXPECT_EQ(interfaces[0]->GetPosition(), (TPoint{700, 520}));
    // A layout for an interface that is not shown changes nothing.
    THInterface* other = Build(AddInterfaceRecord("Other", 10, 10));
    other->SetPosition(TPoint{3, 4});
    Control().LayoutInterfaces(true, other);
    // It was built but never put among the shown interfaces, so even a layout that names it has to
    // leave it where it is.
    EXPECT_EQ(other->GetPosition(), (TPoint{3, 4}));
}

TEST_F(InterfaceLayoutTest, HiddenInterfacesOrAMenuGiveTheSceneEverything)
{
    Control().SetGameSizeForTest(800, 600);
    const std::vector<THInterface*> interfaces = Place({{1, 800, 100, 0}});
    Control().LayoutInterfaces(false, nullptr);
    EXPECT_EQ(Scene().GetViewSize(), (TSize{800, 500}));
    // Silent, so the change takes effect through the layout called next and not through a handler.
    Game().SetBool(kGameInterfacesHidden, true, kWriteSilently);
    Control().LayoutInterfaces(false, nullptr);
    EXPECT_EQ(Scene().GetViewSize(), (TSize{800, 600}));
    // The bar gives up its room but keeps its place, 600 - 100 = 500, while the interfaces are
    // hidden.
    EXPECT_EQ(interfaces[0]->GetPosition(), (TPoint{0, 500}));
    Game().SetBool(kGameInterfacesHidden, false, kWriteSilently);
    TOrvaneObject(*interfaces[0]).SetBool(kInterfaceShown, false, kWriteIfChanged);
    EXPECT_EQ(Scene().GetViewSize(), (TSize{800, 600}));
}

} // namespace

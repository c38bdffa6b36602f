// A click that sends the keeper walking to an object or up to a character, saved while he is on
// his way and loaded again, on the command table's game: the load resumes the walk, and on his
// arrival the click's recorded interaction (its type, command, used item and whether the item is
// held) reaches the target as it would have without the savegame. Each target has an action for
// every interaction the cases make, so that an interaction that lost a part of itself on the way
// starts another action, or none.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include <cstdlib>

#include "CommandTableFixture.h"
#include "control/GameControl.h"
#include "control/InteractionTypes.h"
#include "control/Savegame.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/TTAction.h"
#include "game/Character.h"
#include "support/TestFiles.h"

namespace pending_interaction_savegame {
namespace {

constexpr int32_t kBookmark = 6;

enum class TTarget
{
    // The boat, 300 pixels right of the keeper's rock.
    eBoat,
    // The gull, brought down to the beach 320 pixels right of the keeper, met at the point left
    // of it.
    eGullAtMeetingPoint,
    // The same gull without a meeting point, met once the keeper comes within reach.
    eGullWithinReach,
};

enum class TItem
{
    eNone,
    // The keeper's key is the used item for the command.
    eUsed,
    // The key is held as the cursor.
    eHeld,
};

struct TCase
{
    const char* name;
    TTarget target;
    int32_t interactionType;
    TItem item;
    // The action of the target that the interaction starts on arrival.
    const char* action;
};

void PrintTo(const TCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

const TCase kCases[] = {
    {"LookAtTheBoat", TTarget::eBoat, kInteractionClick, TItem::eNone, "Look at boat"},
    {"UseTheKeyWithTheBoat", TTarget::eBoat, kInteractionClick, TItem::eUsed, "Key with boat"},
    {"DropTheHeldKeyOnTheBoat", TTarget::eBoat, kInteractionClick, TItem::eHeld,
     "Key dropped on boat"},
    {"DoubleClickTheBoat", TTarget::eBoat, kInteractionDoubleClick, TItem::eNone,
     "Double click on boat"},
    {"RightClickTheBoat", TTarget::eBoat, kInteractionRightClick, TItem::eNone,
     "Right click on boat"},
    {"LookAtTheGullAtItsMeetingPoint", TTarget::eGullAtMeetingPoint, kInteractionClick,
     TItem::eNone, "Look at gull"},
    {"UseTheKeyWithTheGullAtItsMeetingPoint", TTarget::eGullAtMeetingPoint, kInteractionClick,
     TItem::eUsed, "Key with gull"},
    {"LookAtTheGullWithinReach", TTarget::eGullWithinReach, kInteractionClick, TItem::eNone,
     "Look at gull"},
};

class PendingInteractionSavegameTest : public TCommandTableFixture,
                                       public testing::WithParamInterface<TCase>
{
protected:
    PendingInteractionSavegameTest()
    {
        g_savegameDirectory = wxString::FromUTF8(m_savegames.Path());
    }
    ~PendingInteractionSavegameTest() override { g_savegameDirectory.clear(); }

    // An action of the target's list (an object's 172, a character's 280) that pauses for a
    // minute, so that it is still running when the test looks.
    void AddTargetAction(const TOrvaneObject& target, int32_t listField, const char* name,
                         int32_t executionType, const TOrvaneObject& item,
                         const TOrvaneObject& command)
    {
        TOrvaneObject action;
        Project().CreateObject(action, eActions, target, listField);
        action.SetName(name);
        action.SetInt(kActionExecutionType, executionType, kWriteSilently);
        if (!item.IsNull()) {
            action.SetLink(kActionItem, item, false);
        }
        if (!command.IsNull()) {
            action.SetLink(kActionCommand, command, false);
        }
        AddPart(action, PAUSE, 60, 1);
    }

    // The target's runtime object, with its actions for each interaction of the cases.
    TManagedObject* PrepareTarget(TTarget target)
    {
        if (target == TTarget::eBoat) {
            AddTargetAction(m_boat, kObjectActions, "Look at boat", eExecutionTypeActionCommand,
                            TOrvaneObject(), m_look);
            AddTargetAction(m_boat, kObjectActions, "Key with boat", eExecutionTypeActionCommand,
                            m_key, m_look);
            AddTargetAction(m_boat, kObjectActions, "Key dropped on boat",
                            eExecutionTypeFixtureDropped, m_key, TOrvaneObject());
            AddTargetAction(m_boat, kObjectActions, "Double click on boat",
                            eExecutionTypeLeftMouseDblClick, TOrvaneObject(), TOrvaneObject());
            AddTargetAction(m_boat, kObjectActions, "Right click on boat",
                            eExecutionTypeRightMouseClick, TOrvaneObject(), TOrvaneObject());
            return Scene().FindObject(m_boat);
        }
        AddTargetAction(m_gull, kCharacterActions, "Look at gull", eExecutionTypeActionCommand,
                        TOrvaneObject(), m_look);
        AddTargetAction(m_gull, kCharacterActions, "Key with gull", eExecutionTypeActionCommand,
                        m_key, m_look);
        TGCharacter* gull = Gull();
        if (target == TTarget::eGullAtMeetingPoint) {
            m_gull.SetPoint(kCharacterMeetingPoint, TPoint{480, 400}, kWriteSilently);
        }
        gull->SetPosition(m_beach, TPoint{520, 400}, 270);
        return gull;
    }

    TScratchDirectory m_savegames;
};

TEST_P(PendingInteractionSavegameTest, TheInteractionRunsWhenTheKeeperArrivesAfterTheLoad)
{
    const TCase& c = GetParam();
    TManagedObject* target = PrepareTarget(c.target);
    ASSERT_NE(target, nullptr);
    TOrvaneObject game = Game();
    game.SetLink(kGameActiveCommand, m_look, false);
    if (c.item != TItem::eNone) {
        game.SetLink(kGameUsedItem, m_key, false);
        game.SetBool(kGameItemInUse, c.item == TItem::eHeld, kWriteSilently);
    }
    InteractionState& interaction = Control().GetInteraction();
    ASSERT_EQ(interaction.GetActiveCharacter(), Keeper());
    interaction.SetObjectUnderCursor(target);
    interaction.InteractWithObjectUnderCursor(c.interactionType);
    ASSERT_TRUE(Keeper()->IsWalking());

    // A second of the walk, a third of the way or less, is saved and loaded again.
    for (int32_t frame = 0; frame < 10; ++frame) {
        m_clock.Advance(100);
        Frame();
    }
    ASSERT_TRUE(Keeper()->IsWalking());
    ASSERT_TRUE(RunningNames().empty()) << testing::PrintToString(RunningNames());
    Control().SaveGame(kBookmark);
    Control().LoadSavegameFromAction(kBookmark);
    EXPECT_TRUE(Keeper()->IsWalking());

    FramesUntilStanding(*Keeper());
    EXPECT_FALSE(Keeper()->IsWalking());
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{c.action}));
    // Standing there later starts nothing more.
    for (int32_t frame = 0; frame < 5; ++frame) {
        m_clock.Advance(100);
        Frame();
    }
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{c.action}));
}

INSTANTIATE_TEST_SUITE_P(EachInteraction, PendingInteractionSavegameTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) {
                             return std::string(info.param.name);
                         });

// A walk whose path ends where the character already stands (a click on a blocked spot whose
// nearest way point is his own) is a walk until the next frame sees it arrive, which ends it and
// runs what waits for the arrival. A savegame made in between holds a walk at its end; the load
// keeps it a walk for that frame instead of counting it as over. The savegame is made so by
// ending the keeper's walk where he stands, a few steps before the boat.
TEST_F(PendingInteractionSavegameTest, AWalkSavedAtItsEndIsAWalkUntilTheNextFrame)
{
    TGCharacter* keeper = Keeper();
    keeper->WalkToPoint(TPoint{500, 400}, false);
    for (int32_t frame = 0; frame < 5; ++frame) {
        m_clock.Advance(100);
        Frame();
    }
    ASSERT_TRUE(keeper->IsWalking());
    TOrvaneObject record = *keeper;
    const TPoint stop = record.GetPoint(kCharacterPosition);
    record.SetPoint(kCharacterWalkDestination, stop, kWriteSilently);
    Control().SaveGame(kBookmark);
    Control().LoadSavegameFromAction(kBookmark);

    keeper = Keeper();
    EXPECT_TRUE(keeper->IsWalking());
    record = *keeper;
    EXPECT_EQ(record.GetInt(kCharacterWalkState), eWalkStateWalking);
    m_clock.Advance(100);
    Frame();
    EXPECT_FALSE(keeper->IsWalking());
    EXPECT_EQ(record.GetPoint(kCharacterPosition), stop);
}

// A walk over the way points can run along the edge of a blocking polygon, where every line from
// the character to a way point counts as crossing it. The load plans the walk again from where
// the character stands; from such a point the plan sees no way point, and a load that stopped him
// there left him standing on the edge where the saved game walked on. The restored walk starts
// from the nearest way point instead and ends where it was going. Here a block lies on the beach
// way's line between the keeper's rock and the boat's end of the way: a walk to that end goes
// round by the way's far point and back along the block's lower edge.
TEST_F(PendingInteractionSavegameTest, AWalkSavedOnTheEdgeOfABlockGoesOnToItsEndAfterTheLoad)
{
    m_beachWays.SetPointList(kWaySystemPolygons,
                             TPointList{{300, 380}, {400, 380}, {400, 400}, {300, 400}},
                             kWriteSilently);
    TGCharacter* keeper = Keeper();
    keeper->SetPosition(m_beach, TPoint{200, 400}, 90);
    const TPoint end{620, 400};
    keeper->WalkToPoint(end, false);
    ASSERT_TRUE(keeper->IsWalking());
    TOrvaneObject record = *keeper;
    int32_t frames = 0;
    const auto onTheBlocksEdge = [&record] {
        const TPoint at = record.GetPoint(kCharacterPosition);
        return at.x > 340 && at.x < 360;
    };
    while (frames < 100 && !onTheBlocksEdge()) {
        m_clock.Advance(100);
        Frame();
        ++frames;
    }
    ASSERT_TRUE(onTheBlocksEdge());
    ASSERT_EQ(record.GetPoint(kCharacterPosition).y, 400);
    ASSERT_TRUE(keeper->IsWalking());
    Control().SaveGame(kBookmark);
    Control().LoadSavegameFromAction(kBookmark);

    keeper = Keeper();
    record = *keeper;
    EXPECT_TRUE(keeper->IsWalking());
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), end);
    FramesUntilStanding(*keeper);
    EXPECT_EQ(record.GetPoint(kCharacterPosition), end);
}

} // namespace
} // namespace pending_interaction_savegame

// The demo's character tour as the builder makes it: started by the storm tour's last part, a
// part for each of its commands outside every conditional block and linked to a record of the
// kind the command works on, and the records it plays with (a second coat, comment sets in both
// languages, Rover's meeting point, the lighthouse's end action, the beach's other paths).
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTAction.h"
#include "data/TableIds.h"
#include "demo/DemoCharacterTour.h"
#include "demo/DemoProject.h"
#include "support/LinkedRecords.h"

// A namespace of its own: the test programs build their files as one, and other files keep
// field ids of the same names.
namespace character_tour_test {

// The commands the tour must run, with the table of the record its link A (and link B) must
// name for the command to do its work; -1 where the command takes no link there.
struct TCommandUse
{
    int32_t command;
    int32_t linkA;
    int32_t linkB;
};

const TCommandUse kTourCommands[] = {
    {CHANGE_CHARACTER, eCharacters, -1},
    {WALK_TO_OBJECT, eCharacters, eObjects},
    {WAIT_FOR_CHARACTER, eCharacters, -1},
    {WALK_TO_POSITION, eCharacters, -1},
    {SCROLL_TO_OBJECT, eObjects, -1},
    {SCROLL_TO_POSITION, -1, -1},
    {CHARACTER_TO_OBJECT, eCharacters, eObjects},
    {SET_OUTFIT, eOutfits, -1},
    {SET_COMMENT_SET, eCommentSets, eCharacters},
    {SCROLL_FOLLOW_CHARACTER, eCharacters, -1},
    {IF_CURRENT_CHARACTER, eCharacters, -1},
    {SET_OUTFIT_SPEED, eCharacters, -1},
    {FOLLOW_CHARACTER, eCharacters, -1},
    {STOP_FOLLOWING, eCharacters, -1},
    {STOP_WALKING, eCharacters, -1},
    {SET_WALK_SOUND, eCharacters, -1},
    {SET_CHARACTER_FONT, eFonts, eCharacters},
    {WALK_TO_POSITION_2, eCharacters, -1},
    {WALK_TO_OBJECT_2, eCharacters, eObjects},
    {SHOW_HIDE_CHARACTER, eCharacters, -1},
    {SET_SCENE_CHANGE_FADE, -1, -1},
    {FADE_OBJECT, eObjects, -1},
    {SET_LIGHT_MAP, eScenes, -1},
    {FADE_CHARACTER, eCharacters, -1},
    {SET_ANIMATION_VARIANT, eCharacters, -1},
    {SET_SCROLL_RANGE_X, eScenes, -1},
    {SET_SCROLL_RANGE_Y, eScenes, -1},
    {SET_OBJECT_COUNTDOWNS, -1, -1},
    {CHARACTER_TO_POSITION, eCharacters, eScenes},
    {SET_WAY_SYSTEM, eWaySystems, -1},
    {FADE_OVERLAYS, -1, -1},
    {PRELOAD_UNLOAD_CHARACTER, eCharacters, -1},
};

class DemoCharacterTourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildDemoProject(m_project);
        m_project.GetGameObject(m_game);
        ASSERT_TRUE(m_game.FindInLinkList("Storm tour", kGameKeyActions, m_storm));
        ASSERT_TRUE(m_game.FindInLinkList("Lighthouse", kGameScenes, m_lighthouse));
        ASSERT_TRUE(m_game.FindInLinkList("Keeper", kGameCharacters, m_keeper));
        ASSERT_TRUE(m_game.FindInLinkList("Rover", kGameCharacters, m_rover));
        ASSERT_TRUE(m_lighthouse.FindInLinkList("Character tour", kSceneActions, m_tour));
    }

    // The action's parts in their order.
    static std::vector<TOrvaneObject> PartsOf(const TOrvaneObject& action)
    {
        return LinkedRecords(action, kActionParts);
    }

    TOrvaneGame m_project;
    TOrvaneObject m_game;
    TOrvaneObject m_storm;
    TOrvaneObject m_lighthouse;
    TOrvaneObject m_keeper;
    TOrvaneObject m_rover;
    TOrvaneObject m_tour;
};

// The storm tour's last part starts the character tour, an action of the kind another action
// starts, whose last part starts the media tour.
TEST_F(DemoCharacterTourTest, TheStormTourStartsTheCharacterTourWhichStartsTheMediaTour)
{
    const std::vector<TOrvaneObject> storm = PartsOf(m_storm);
    ASSERT_FALSE(storm.empty());
    EXPECT_EQ(storm.back().GetName(), "End the tour");
    EXPECT_EQ(storm.back().GetInt(kPartCommand), START_STOP_ACTION);
    EXPECT_EQ(storm.back().GetInt(kPartIntegerA), 0);
    EXPECT_TRUE(storm.back().GetLink(kPartLinkA).Equals(m_tour));
    EXPECT_EQ(m_tour.GetInt(kActionExecutionType), eExecutionTypeCalledByOtherAction);
    const std::vector<TOrvaneObject> tour = PartsOf(m_tour);
    ASSERT_FALSE(tour.empty());
    EXPECT_EQ(tour.back().GetInt(kPartCommand), START_STOP_ACTION);
    EXPECT_EQ(tour.back().GetInt(kPartIntegerA), 0);
    EXPECT_EQ(tour.back().GetLink(kPartLinkA).GetName(), "Media tour");
}

// Each of the tour's commands has a part outside every conditional block, so that it runs when
// the tour runs, and that part links records of the kinds the command works on.
TEST_F(DemoCharacterTourTest, EveryCommandOfTheTourRunsOutsideConditionsOnRecordsOfItsKind)
{
    std::map<int32_t, std::vector<TOrvaneObject>> unconditional;
    int32_t depth = 0;
    for (const TOrvaneObject& part : PartsOf(m_tour)) {
        const int32_t command = part.GetInt(kPartCommand);
        if (depth == 0) {
            unconditional[command].push_back(part);
        }
        if (IsIfActionPartCommand(command)) {
            ++depth;
        } else if (command == END_IF && depth > 0) {
            --depth;
        }
    }
    EXPECT_EQ(depth, 0);
    for (const TCommandUse& use : kTourCommands) {
        SCOPED_TRACE("command " + std::to_string(use.command));
        const auto found = unconditional.find(use.command);
        ASSERT_NE(found, unconditional.end());
        for (const TOrvaneObject& part : found->second) {
            SCOPED_TRACE(part.GetName().utf8_string());
            const std::pair<int32_t, int32_t> links[] = {{kPartLinkA, use.linkA},
                                                         {kPartLinkB, use.linkB}};
            for (const auto& [field, table] : links) {
                if (table >= 0) {
                    const TOrvaneObject linked = part.GetLink(field);
                    ASSERT_FALSE(linked.IsNull()) << "field " << field;
                    EXPECT_EQ(linked.GetObjectLink().tableId, table) << "field " << field;
                }
            }
        }
    }
    // The step sounds name files: the storm's click and, put back, the keeper's own steps.
    std::set<std::string> sounds;
    for (const TOrvaneObject& part : unconditional[SET_WALK_SOUND]) {
        sounds.insert(part.GetPath(kPartPath).GetFullPath(wxPATH_UNIX).utf8_string());
    }
    EXPECT_EQ(sounds, (std::set<std::string>{"sounds/click.wav", "sounds/steps.wav"}));
}

// The keeper's comment sets: the storm's says one comment for anything in both languages, the
// other says nothing, which the keeper is left with.
TEST_F(DemoCharacterTourTest, TheStormCommentIsWordedInBothLanguages)
{
    TOrvaneObject storm;
    ASSERT_TRUE(m_keeper.FindInLinkList("Storm comments", kCharacterCommentSets, storm));
    TObjectVector entries;
    storm.GetLinkList(kCommentSetEntries, 1, entries);
    ASSERT_EQ(entries.size(), 1u);
    const TOrvaneObject text = entries.front()->GetLink(kCommentEntryText);
    OwnedPointerVectorClear(entries);
    TObjectVector wordings;
    text.GetLinkList(kTextEntries, 1, wordings);
    std::map<std::string, std::string> words;
    for (const TOrvaneObject* entry : wordings) {
        words[entry->GetLink(kEntryLanguage).GetName().utf8_string()] =
            entry->GetString(kEntryText).utf8_string();
    }
    OwnedPointerVectorClear(wordings);
    EXPECT_EQ(words,
              (std::map<std::string, std::string>{{"English", "The wind turns north."},
                                                  {"Deutsch", "Der Wind dreht nach Norden."}}));

    TOrvaneObject none;
    ASSERT_TRUE(m_keeper.FindInLinkList("No comments", kCharacterCommentSets, none));
    TObjectVector noEntries;
    none.GetLinkList(kCommentSetEntries, 1, noEntries);
    EXPECT_TRUE(noEntries.empty());
    OwnedPointerVectorClear(noEntries);
}

// Rover is met at his meeting point; leaving the lighthouse counts up its departures, which the
// tour's check reads.
TEST_F(DemoCharacterTourTest, RoverHasAMeetingPointAndTheLighthouseCountsItsDepartures)
{
    EXPECT_EQ(m_rover.GetPoint(kCharacterMeetingPoint), kRoverMeetingPoint);
    EXPECT_EQ(m_keeper.GetPoint(kCharacterMeetingPoint), (TPoint{-1, -1}));

    TOrvaneObject departures;
    ASSERT_TRUE(m_lighthouse.FindInLinkList(kLighthouseDepartures, kSceneValues, departures));
    TOrvaneObject leave;
    ASSERT_TRUE(m_lighthouse.FindInLinkList("Leave lighthouse", kSceneActions, leave));
    EXPECT_EQ(leave.GetInt(kActionExecutionType), eAtEndOfScene);
    const std::vector<TOrvaneObject> parts = PartsOf(leave);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts.front().GetInt(kPartCommand), SET_VALUE);
    EXPECT_TRUE(parts.front().GetLink(kPartLinkA).Equals(departures));

    bool checked = false;
    for (const TOrvaneObject& part : PartsOf(m_tour)) {
        checked = checked || (part.GetInt(kPartCommand) == IF_VALUE &&
                              part.GetLink(kPartLinkA).Equals(departures));
    }
    EXPECT_TRUE(checked);
}

} // namespace character_tour_test

// The demo's keeper walks round the boat over the beach's way system, drawn by the game control
// on the OpenGL renderer, with Rover following him; wherever the player clicks, his walk ends on
// the painted sand, and he walks from any place of the sand to any other and back.
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoGameWindow.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/ObjectVector.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoPictures.h"
#include "game/Animation.h"
#include "game/Character.h"

namespace {

std::string PointText(const TPoint& point)
{
    return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

bool IsSandAt(const TPoint& point)
{
    return GetBeachGroundColor(point) == kBeachSand;
}

// Sand all round the point within the margin, as far as the beach reaches: ground on which the
// keeper must be able to stand wherever the way system's polygons run round the painted edges.
bool IsOpenSandAround(const TPoint& point, int32_t margin)
{
    for (int32_t y = point.y - margin; y <= point.y + margin; ++y) {
        for (int32_t x = point.x - margin; x <= point.x + margin; ++x) {
            const bool onBeach = x >= 0 && y >= 0 && x < kBeachWidth && y < 768;
            if (onBeach && !IsSandAt({x, y})) {
                return false;
            }
        }
    }
    return true;
}

class DemoWalkingTest : public TDemoGameWindowTest
{
protected:
    // Shows the beach and takes the keeper's runtime character.
    void ShowBeach()
    {
        ShowStartScene();
        m_keeper = Find(eCharacters, "Keeper");
        m_walker = Control().FindCharacter(m_keeper);
        ASSERT_NE(m_walker, nullptr);
    }

    // Where a walk to the point ends, as the game walks the keeper there from where he stands
    // when the player clicks it; the walk is completed at once.
    TPoint WalkTo(const TPoint& point)
    {
        m_walker->WalkToPoint(point, false);
        m_walker->FinishWalking();
        return m_keeper.GetPoint(kCharacterPosition);
    }

    // The positions of the records of the link list field.
    std::vector<TPoint> PositionsOf(const TOrvaneObject& owner, int32_t listField,
                                    int32_t positionField) const
    {
        TObjectVector records;
        owner.GetLinkList(listField, 1, records);
        std::vector<TPoint> positions;
        for (const TOrvaneObject* record : records) {
            positions.push_back(record->GetPoint(positionField));
        }
        OwnedPointerVectorClear(records);
        return positions;
    }

    TOrvaneObject m_keeper;
    TGCharacter* m_walker = nullptr;
};

// Clicks off the sand and on it, each from where the keeper starts: every walk ends on the
// sand, a click on the sand right where it was.
TEST_F(DemoWalkingTest, EveryClickOnTheBeachEndsTheKeepersWalkOnTheSand)
{
    ShowBeach();
    struct TClick
    {
        const char* what;
        TPoint at;
    };
    const TClick clicks[] = {
        {"the sea by the shore", {300, 500}},
        {"the sea far out", {700, 380}},
        {"the sky", {600, 200}},
        {"the top of the lighthouse", {928, 80}},
        {"the lighthouse wall above the sand", {928, 560}},
        {"the lighthouse wall's foot", {870, 607}},
        {"the door", {936, 480}},
        {"the jetty", {1300, 460}},
        {"the boat's hull", {336, 640}},
        {"the hull's left end", {194, 609}},
        {"the hull's keel", {336, 671}},
        {"the sea behind the mast", {333, 500}},
        {"the far left", {4, 700}},
        {"the far right", {1530, 700}},
        {"behind the boat", {300, 560}},
        {"in front of the boat", {300, 720}},
        {"behind the lighthouse on the right", {1010, 560}},
        {"the water's edge", {760, 512}},
        {"the front edge", {1100, 767}},
    };
    for (const TClick& click : clicks) {
        SCOPED_TRACE(click.what);
        ASSERT_EQ(WalkTo(kKeeperStart), kKeeperStart);
        const TPoint end = WalkTo(click.at);
        EXPECT_TRUE(IsSandAt(end)) << "He stands on something else than sand at " << PointText(end);
        if (IsSandAt(click.at)) {
            EXPECT_EQ(end, click.at) << PointText(end);
        }
    }
    // Every point of the beach, each clicked from where the walk to the one before ended.
    TPoint from = WalkTo(kKeeperStart);
    for (int32_t y = 4; y < 768; y += 32) {
        for (int32_t x = 4; x < kBeachWidth; x += 32) {
            const TPoint end = WalkTo({x, y});
            EXPECT_TRUE(IsSandAt(end)) << "From " << PointText(from) << " a click on "
                                       << PointText({x, y}) << " ends at " << PointText(end);
            from = end;
        }
    }
}

// Every place of open sand can be reached, each from the one before, and between any two of
// the way points, the places the beach's objects are walked to and a spread of places over the
// sand the keeper walks both ways: there is no one-way path and no corner he cannot leave.
TEST_F(DemoWalkingTest, TheKeeperWalksBetweenAnyTwoPlacesOfTheSandBothWays)
{
    ShowBeach();
    ASSERT_EQ(WalkTo(kKeeperStart), kKeeperStart);
    std::vector<TPoint> places;
    for (int32_t y = 516; y < 768; y += 16) {
        for (int32_t x = 8 + (y / 16) % 2 * 16; x < kBeachWidth; x += 32) {
            if (IsOpenSandAround({x, y}, 12)) {
                const TPoint from = m_keeper.GetPoint(kCharacterPosition);
                EXPECT_EQ(WalkTo({x, y}), (TPoint{x, y}))
                    << "From " << PointText(from) << " to the open sand at " << PointText({x, y});
                if (x % 192 == 8 && y % 96 == 516 % 96) {
                    places.push_back({x, y});
                }
            }
        }
    }
    const TOrvaneObject beach = Find(eScenes, "Beach");
    const std::vector<TPoint> wayPoints =
        PositionsOf(beach.GetLink(kSceneWaySystem), kWaySystemPoints, kPointPosition);
    const std::vector<TPoint> objectPlaces =
        PositionsOf(beach, kSceneObjects, kObjectStandPosition);
    for (const std::vector<TPoint>* list : {&wayPoints, &objectPlaces}) {
        for (const TPoint& place : *list) {
            EXPECT_TRUE(IsSandAt(place)) << PointText(place);
            places.push_back(place);
        }
    }
    // The boat, the gull, the door, the signpost and the keeper's and Rover's places at least.
    EXPECT_GE(objectPlaces.size(), 6u);
    for (size_t i = 0; i < places.size(); ++i) {
        for (size_t k = i + 1; k < places.size(); ++k) {
            ASSERT_EQ(WalkTo(places[i]), places[i]) << "The walk to " << PointText(places[i]);
            EXPECT_EQ(WalkTo(places[k]), places[k])
                << "From " << PointText(places[i]) << " to " << PointText(places[k]);
            EXPECT_EQ(WalkTo(places[i]), places[i])
                << "From " << PointText(places[k]) << " back to " << PointText(places[i]);
        }
    }
}

TEST_F(DemoWalkingTest, TheKeeperWalksRoundTheBoatWithRoverFollowing)
{
    ShowStartScene();
    TOrvaneObject keeper = Find(eCharacters, "Keeper");
    TOrvaneObject rover = Find(eCharacters, "Rover");
    EXPECT_EQ(keeper.GetInt(kCharacterScale), 100);
    // Until the start action's follow part runs, the test sets Rover on the keeper's heels.
    rover.SetLink(kCharacterFollowed, keeper, true);
    keeper.SetPoint(kCharacterWalkDestination, kBeachWalkTarget, kWriteIfChanged);
    TGCharacter& walker = *Control().FindCharacter(keeper);
    ASSERT_TRUE(walker.IsWalking());
    // Round the boat: first to the way point by his place, then behind the boat.
    EXPECT_EQ(walker.GetWalkSystem().GetPathPositions().front(), kBeachWayPoints[0]);
    bool passedBehind = false;
    std::vector<std::string> walks;
    for (int32_t i = 0; i < 200 && walker.IsWalking(); ++i) {
        m_clock.Advance(50);
        Control().UpdateFrame();
        passedBehind = passedBehind || keeper.GetPoint(kCharacterPosition) == kBeachWayPoints[1];
        const TGAnimation* playing = walker.GetCurrentRunningAnimation();
        if (walker.IsWalking() && playing != nullptr &&
            (walks.empty() || walks.back() != playing->GetName())) {
            walks.push_back(playing->GetName().ToStdString());
        }
    }
    // Left to the way point by his place, down and to the right behind the boat on the
    // diagonal walk, then right to the target, which he sees from there.
    EXPECT_EQ(walks, (std::vector<std::string>{"left", "Walk 315", "right"}));
    PaintGameFrame();
    EXPECT_TRUE(passedBehind);
    EXPECT_EQ(keeper.GetPoint(kCharacterPosition), kBeachWalkTarget);
    // Rover stops within his follow distance of 80 pixels at full size.
    for (int32_t i = 0; i < 100; ++i) {
        m_clock.Advance(50);
        Control().UpdateFrame();
    }
    const TPoint dog = rover.GetPoint(kCharacterPosition);
    EXPECT_LE(std::abs(dog.x - kBeachWalkTarget.x) + std::abs(dog.y - kBeachWalkTarget.y), 80)
        << dog.x << ", " << dog.y;
    EXPECT_FALSE(Control().FindCharacter(rover)->IsWalking());
}

} // namespace

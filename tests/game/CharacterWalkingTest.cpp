// Characters walking on a way system: the step, its legs, arrivals, the action areas on the way,
// the end of a walk by a turn or at once, and the character behaviour the field handler drives
// (following, walking up to characters, comments, items, the walk sound, savegames).
#include <cmath>

#include "AnimationFixture.h"
#include "control/SceneActionArea.h"
#include "control/TGText.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/TTCharacter.h"
#include "game/PolygonGeometry.h"

namespace {

// An action that runs at once on a click with any command, and one that runs at the object
// on a click with its command.
constexpr int32_t kClickAction = 7;
constexpr int32_t kCommandAction = 6;
constexpr int32_t kCommandButton = 3;

// The fixture holds a ready way system on the beach, and the tests drive time by hand: they
// advance the clock and then call the walker's update, so a position follows from speed, scale and
// elapsed time alone. Walks start from a record write with notification or from a call such as
// WalkToCharacter.
class CharacterWalkingTest : public TAnimationFixture
{
protected:
    CharacterWalkingTest()
    {
        // A wall from the top of the beach down to y 420 at x 300..320; two way points below it
        // linked both ways.
        m_waySystem = NewWaySystem({{250, 450, -1}, {370, 450, -1}},
                                   {{300, 0}, {320, 0}, {320, 420}, {300, 420}});
        // Indexes the points NewWaySystem has just put in m_points, so it has to come after that
        // call.
        LinkBothWays(0, 1);
        // Linked before a test makes its walkers, so that NewWalker places them on a scene that
        // already has its way system.
        m_beach.SetLink(kSceneWaySystem, m_waySystem, false);
    }
    // The action areas are reached through free functions and are not members here, so they have
    // to be removed by hand or they would last into the next test. The body runs before the base
    // fixture is torn down.
    ~CharacterWalkingTest() override { DestroySceneActionAreas(); }

    // Tests that do not look at the scale pass -1 for it; the scale table test gives percentages.
    struct TWayPoint
    {
        int32_t x;
        int32_t y;
        int32_t scale;
    };
    // Makes a way system without a parent, its points in the order given. The points start without
    // neighbours, so a test that needs a path between them has to link them itself.
    TOrvaneObject NewWaySystem(const std::vector<TWayPoint>& points, const TPointList& polygons)
    {
        TOrvaneObject waySystem;
        Project().CreateObject(waySystem, eWaySystems, TOrvaneObject(), -1);
        // m_points describes the latest way system alone. After a second call the indexes no
        // longer reach the points of the first.
        m_points.clear();
        for (const TWayPoint& at : points) {
            TOrvaneObject point;
            Project().CreateObject(point, ePoints, waySystem, kWaySystemPoints);
            point.SetPoint(kPointPosition, TPoint{at.x, at.y}, kWriteSilently);
            point.SetInt(kPointScale, at.scale, kWriteSilently);
            m_points.push_back(point);
        }
        waySystem.SetPointList(kWaySystemPolygons, polygons, kWriteSilently);
        return waySystem;
    }
    // Neighbours are kept on the point itself, so a path that can be walked in both directions
    // needs a link at either end.
    void LinkBothWays(size_t a, size_t b)
    {
        m_points[a].SetLink(kPointNeighbours, m_points[b], false);
        m_points[b].SetLink(kPointNeighbours, m_points[a], false);
    }
    // A keeper with walk and standing animations for 45, 135, 225 and 315 degrees, walking 100
    // pixels a second, placed on the beach at the point.
    THCharacter* NewWalker(const char* name, const TPoint& at)
    {
        const TOrvaneObject record = NewCharacter(name, m_beach);
        TOrvaneObject outfit = Outfit(record);
        for (const int32_t angle : {45, 135, 225, 315}) {
            const std::string suffix = " " + std::to_string(angle);
            AddOutfitAnimation(outfit, kOutfitWalkAnimations, angle, ("Walk" + suffix).c_str());
            AddOutfitAnimation(outfit, kOutfitStandingAnimations, angle,
                               ("Stand" + suffix).c_str());
        }
        outfit.SetInt(kOutfitWalkSpeed, 100, kWriteSilently);
        // The game control owns the character from the next line on; a test keeps a bare pointer
        // and must not delete it.
        auto* character = new THCharacter(record, m_beach);
        Control().AddCharacterForTest(character);
        // Takes the animation lists from the outfit, so the outfit has to be filled before this
        // call.
        character->ReloadAppearance();
        // Placing comes last because it can already start the enter actions of an area at this
        // point, as the area test expects.
        character->SetPosition(m_beach, at, 315);
        return character;
    }
    // Gives "none" when no animation runs, so that a comparison fails with a readable text rather
    // than on a null pointer.
    static std::string Playing(const TGCharacter& character)
    {
        const TGAnimation* animation = character.GetCurrentRunningAnimation();
        return animation != nullptr ? animation->GetName().ToStdString() : std::string("none");
    }
    // Frames of the given length until the character stands (at most 200).
    void WalkToTheEnd(TGCharacter& character, int32_t frameMs = 100)
    {
        // The limit makes a walk that never ends fail at the caller's next check instead of
        // hanging. At 100 ms a frame it allows 20 seconds, or 2000 pixels at full size and the
        // walker's usual speed. Following is not updated here, so a test that needs it runs its
        // own loop.
        for (int32_t i = 0; i < 200 && character.IsWalking(); ++i) {
            m_clock.Advance(frameMs);
            character.UpdateWalking();
        }
    }
    // Makes the records and nothing more; BuildSceneActionAreas has to run once they are all
    // there. The actions become entries in the order given, which lets a test show that the order
    // does not decide which one runs.
    TOrvaneObject NewArea(const char* name, const TPointList& polygon,
                          const std::vector<TOrvaneObject>& actions)
    {
        TOrvaneObject area;
        Project().CreateObject(area, eActionAreas, m_beach, kSceneActionAreas);
        area.SetName(name);
        area.SetPointList(kActionAreaPolygon, polygon, kWriteSilently);
        for (const TOrvaneObject& action : actions) {
            TOrvaneObject entry;
            Project().CreateObject(entry, eAreaActions, area, kActionAreaActions);
            entry.SetLinkAny(kAreaActionCharacter, false);
            entry.SetLink(kAreaActionAction, action, false);
        }
        return area;
    }

    // The way system with the wall, kept so that a test can give it back to a walker after taking
    // it away.
    TOrvaneObject m_waySystem;
    // The points of the latest NewWaySystem call, in creation order, as LinkBothWays indexes them.
    std::vector<TOrvaneObject> m_points;
};

TEST_F(CharacterWalkingTest, AStallWalksOnlyHalfASecond)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    TOrvaneObject record(*keeper);
    Outfit(record).SetInt(kOutfitWalkSpeed, 200, kWriteSilently);
    record.SetInt(kCharacterScale, 50, kWriteSilently);
    // The notification of this write starts the walk. The same write made silently changes the
    // record and leaves the character standing, which the savegame test relies on.
    record.SetPoint(kCharacterWalkDestination, TPoint{100, 100}, kWriteIfChanged);
    ASSERT_TRUE(keeper->IsWalking());
    EXPECT_EQ(record.GetInt(kCharacterWalkState), eWalkStateWalking);
    // A speed of 200 at 50 percent gives 100 pixels a second. Of the 1200 ms just 500 count, so
    // the keeper moves 50 pixels up, from y 300 to 250; the whole time would have taken him to
    // 180.
    m_clock.Advance(1200);
    keeper->UpdateWalking();
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{100, 250}));
}

// The straight line is blocked by the wall, so the way leads from (200, 300) over the points (250,
// 450) and (370, 450) to (400, 300). That is about 431 pixels, or some 44 frames of 100 ms, well
// below the loop's limit.
TEST_F(CharacterWalkingTest, WalksRoundTheWallLegByLeg)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{200, 300});
    TOrvaneObject record(*keeper);
    record.SetPoint(kCharacterWalkDestination, TPoint{400, 300}, kWriteIfChanged);
    ASSERT_TRUE(keeper->IsWalking());
    // The walk first faces its end, and its destination is the clicked point.
    EXPECT_EQ(record.GetInt(kCharacterDirection), 360);
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), (TPoint{400, 300}));
    // Begins with the direction faced at the start, for which no animation is noted; the list of
    // animations is therefore one shorter than that of the directions.
    std::vector<int32_t> directions{record.GetInt(kCharacterDirection)};
    std::vector<std::string> animations;
    for (int32_t i = 0; i < 200 && keeper->IsWalking(); ++i) {
        m_clock.Advance(100);
        keeper->UpdateWalking();
        // A direction counts once, when it changes. The frame that ends the walk is left out, so
        // what the keeper does on arrival does not enter the list of legs.
        if (keeper->IsWalking() && record.GetInt(kCharacterDirection) != directions.back()) {
            directions.push_back(record.GetInt(kCharacterDirection));
            animations.push_back(Playing(*keeper));
        }
    }
    // The differences between neighbouring points of the way: 50 right and 150 down, 120 right,
    // then 30 right and 150 up. Positive y points down the screen.
    const std::vector<int32_t> legs{360, DirectionAngle(50.0f, 150.0f),
                                    DirectionAngle(120.0f, 0.0f), DirectionAngle(30.0f, -150.0f)};
    EXPECT_EQ(directions, legs);
    // The first leg lies near 288 degrees, closest to 315. The level leg is as far from 45 as from
    // 315, and the tie goes to the first entry, 45. The last leg lies near 79 degrees, again
    // closest to 45.
    EXPECT_EQ(animations, (std::vector<std::string>{"Walk 315", "Walk 45", "Walk 45"}));
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{400, 300}));
    EXPECT_EQ(record.GetInt(kCharacterWalkState), eWalkStateStanding);
    // Standing keeps the direction of the last leg, and the standing animations have the same four
    // angles as the walk animations.
    EXPECT_EQ(Playing(*keeper), "Stand 45");
}

TEST_F(CharacterWalkingTest, FailedAndSnappedWalks)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{200, 300});
    TOrvaneObject record(*keeper);
    // Nothing reaches the far side of a closed box: the keeper stands where he is.
    const TOrvaneObject boxed =
        NewWaySystem({{500, 100, -1}}, {{450, 50}, {550, 50}, {550, 150}, {450, 150}});
    // The box's single way point has no neighbours and lies inside the polygon, so there is no way
    // in from the keeper's place outside.
    keeper->SetWaySystem(boxed, false);
    record.SetPoint(kCharacterWalkDestination, TPoint{500, 100}, kWriteIfChanged);
    EXPECT_FALSE(keeper->IsWalking());
    // A walk that cannot start puts the destination back to the present position, so the record
    // does not go on naming a place the keeper is not heading for.
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), (TPoint{200, 300}));
    // Without polygons a click snaps to the nearest way point.
    const TOrvaneObject open = NewWaySystem({{10, 10, -1}, {250, 310, -1}}, {});
    keeper->SetWaySystem(open, false);
    record.SetPoint(kCharacterWalkDestination, TPoint{600, 400}, kWriteIfChanged);
    // The clicked point is 350 across and 90 down from (250, 310), but 590 across and 390 down
    // from (10, 10).
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), (TPoint{250, 310}));
    WalkToTheEnd(*keeper);
    // The two points are not linked, yet the snapped one is reached, since with no polygons
    // nothing stands between it and the keeper.
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{250, 310}));
    // Without way points (no way system at all) a click does not start a walk, rather than
    // walking to the scene's corner.
    keeper->SetWaySystem(TOrvaneObject(), false);
    record.SetPoint(kCharacterWalkDestination, TPoint{600, 400}, kWriteIfChanged);
    EXPECT_FALSE(keeper->IsWalking());
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{250, 310}));
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), (TPoint{250, 310}));
}

TEST_F(CharacterWalkingTest, ArrivesAtAnObjectAndTurns)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    TOrvaneObject record(*keeper);
    TOrvaneObject chest = NewObject(m_beach, "Chest");
    chest.SetPoint(kObjectStandPosition, TPoint{150, 300}, kWriteSilently);
    chest.SetInt(kObjectArrivalDirection, 135, kWriteSilently);
    // Linking the object with notification starts the walk and takes the object's stand position
    // as the destination. Both object fields therefore have to be written before this line.
    record.SetLink(kCharacterObjectWalkedTo, chest, true);
    ASSERT_TRUE(keeper->IsWalking());
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), (TPoint{150, 300}));
    WalkToTheEnd(*keeper);
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{150, 300}));
    // The keeper walks to the right, so the 135 can come only from the object's arrival direction,
    // applied once he is there.
    EXPECT_EQ(record.GetInt(kCharacterDirection), 135);
    // The arrival clears the link, so the same object is not arrived at a second time on later
    // updates.
    EXPECT_TRUE(record.GetLink(kCharacterObjectWalkedTo).IsNull());
    EXPECT_EQ(Playing(*keeper), "Stand 135");
}

TEST_F(CharacterWalkingTest, AClickedObjectRunsItsActionOnceTheKeeperArrives)
{
    TOrvaneObject chest = NewObject(m_beach, "Chest");
    chest.SetPoint(kObjectStandPosition, TPoint{200, 300}, kWriteSilently);
    // "Open" is the active command, and the chest's action for it is run at the chest.
    TOrvaneObject command;
    Project().CreateObject(command, eButtons, TOrvaneObject(), -1);
    command.SetInt(kButtonType, kCommandButton, kWriteSilently);
    Game().SetLink(kGameActiveCommand, command, false);
    TOrvaneObject open;
    Project().CreateObject(open, eActions, chest, kObjectActions);
    open.SetName("Open chest");
    open.SetInt(kActionExecutionType, kCommandAction, kWriteSilently);
    open.SetLink(kActionCommand, command, false);
    // The scene is changed to after the chest and its action exist, so that the runtime object
    // looked up below is built from the finished records.
    Change(m_beach, false);
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    // The click is carried out by the game's current character, so the keeper has to be that
    // before the interaction.
    Game().SetLink(kGameCurrentCharacter, *keeper, false);
    TManagedObject* runtime = Scene().FindObject(chest);
    ASSERT_NE(runtime, nullptr);
    // The interaction works on the object noted here, so this has to come before the call that
    // interacts.
    Control().GetInteraction().SetObjectUnderCursor(runtime);
    Control().GetInteraction().InteractWithObjectUnderCursor(1);
    // Away from the chest the click only sends the keeper there.
    EXPECT_TRUE(keeper->IsWalking());
    EXPECT_TRUE(RunningNames().empty());
    WalkToTheEnd(*keeper);
    EXPECT_EQ(TOrvaneObject(*keeper).GetPoint(kCharacterPosition), (TPoint{200, 300}));
    // The walk was driven by UpdateWalking alone, so the arrival itself starts the action, with no
    // further click or update.
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Open chest"}));
    // Standing there later starts nothing more.
    for (int32_t i = 0; i < 5; ++i) {
        m_clock.Advance(100);
        keeper->UpdateWalking();
        keeper->UpdateFollowing();
    }
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Open chest"}));
}

TEST_F(CharacterWalkingTest, ACharacterWithAMeetingPointIsMetThere)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    THCharacter* rover = NewWalker("Rover", TPoint{260, 300});
    TOrvaneObject dog(*rover);
    // The point is the rover's own field, though it is the keeper who walks to it. It has to be
    // set before WalkToCharacter, which picks the destination from it.
    dog.SetPoint(kCharacterMeetingPoint, TPoint{200, 310}, kWriteSilently);
    TOrvaneObject pat;
    Project().CreateObject(pat, eActions, dog, kCharacterActions);
    pat.SetName("Pat");
    pat.SetInt(kActionExecutionType, kClickAction, kWriteSilently);
    keeper->WalkToCharacter(*rover, 1);
    EXPECT_EQ(TOrvaneObject(*keeper).GetPoint(kCharacterWalkDestination), (TPoint{200, 310}));
    // Within reach of Rover on the way is not enough: only the meeting point counts.
    for (int32_t i = 0; i < 200 && keeper->IsWalking(); ++i) {
        m_clock.Advance(100);
        keeper->UpdateWalking();
        keeper->UpdateFollowing();
        // The frame in which the keeper arrives may already start the action, so the list has to
        // be empty just while he still walks.
        if (keeper->IsWalking()) {
            ASSERT_TRUE(RunningNames().empty());
        }
    }
    EXPECT_EQ(TOrvaneObject(*keeper).GetPoint(kCharacterPosition), (TPoint{200, 310}));
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Pat"}));
}

TEST_F(CharacterWalkingTest, LeavesAreasBeforeEnteringOthers)
{
    const TOrvaneObject leftIn = NewAction(m_beach, "Left in", 29);
    const TOrvaneObject leftOut = NewAction(m_beach, "Left out", 30);
    const TOrvaneObject rightIn = NewAction(m_beach, "Right in", 29);
    const TOrvaneObject rightOut = NewAction(m_beach, "Right out", 30);
    // The areas end at x 149 and begin at x 151, which leaves x 150 in neither. One step can thus
    // stop between them and show the leaving on its own.
    NewArea("Left", {{0, 250}, {149, 250}, {149, 350}, {0, 350}}, {leftIn, leftOut});
    // The leave action is listed first here. Entering still has to start "Right in", so the choice
    // goes by the action's kind and not by its place in the list.
    NewArea("Right", {{151, 250}, {290, 250}, {290, 350}, {151, 350}}, {rightOut, rightIn});
    // The areas are built from the records before the scene is changed to and before the walker is
    // placed, so that the placing already finds them.
    BuildSceneActionAreas(Project());
    Change(m_beach, false);
    ASSERT_TRUE(RunningNames().empty());
    // Placing runs only enter actions.
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Left in"}));
    EXPECT_EQ(keeper->GetActionAreas().size(), 1u);
    TOrvaneObject(*keeper).SetPoint(kCharacterWalkDestination, TPoint{200, 300}, kWriteIfChanged);
    // A second is cut to half a second, so the keeper moves 50 pixels, from x 100 to the gap at
    // 150. The next such step brings him to 200, inside the right area.
    m_clock.Advance(1000);
    keeper->UpdateWalking();
    EXPECT_EQ(TOrvaneObject(*keeper).GetPoint(kCharacterPosition), (TPoint{150, 300}));
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Left in", "Left out"}));
    m_clock.Advance(1000);
    keeper->UpdateWalking();
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Left in", "Left out", "Right in"}));
    // Placing elsewhere runs no leave action ("Left in" is still listed and not started again).
    keeper->SetPosition(m_beach, TPoint{100, 300}, -1);
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Left in", "Left out", "Right in"}));
    EXPECT_EQ(keeper->GetActionAreas().size(), 1u);
}

TEST_F(CharacterWalkingTest, ATurnOrAFinishEndsTheWalk)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{200, 300});
    TOrvaneObject record(*keeper);
    record.SetPoint(kCharacterWalkDestination, TPoint{400, 300}, kWriteIfChanged);
    // One frame brings the keeper onto the first leg, heading down and to the right with the
    // animation for 315. The turn to 180 below then really changes the animation.
    m_clock.Advance(100);
    keeper->UpdateWalking();
    ASSERT_TRUE(keeper->IsWalking());
    // A turn to a direction of another walk animation ends the walk where it is.
    record.SetInt(kCharacterDirection, 180, kWriteIfChanged);
    EXPECT_FALSE(keeper->IsWalking());
    // Ending the walk pulls the destination back to where the keeper stands, so the record names
    // no unfinished walk.
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), record.GetPoint(kCharacterPosition));

    // Finishing puts the character at the walk's end at once.
    record.SetPoint(kCharacterWalkDestination, TPoint{400, 300}, kWriteIfChanged);
    ASSERT_TRUE(keeper->IsWalking());
    // Acts through the game control on the walks under way, without the clock moving, so the end
    // is reached with no frames between.
    Control().CompleteAllWalks();
    EXPECT_FALSE(keeper->IsWalking());
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{400, 300}));
}

TEST_F(CharacterWalkingTest, ScalesWithTheScaleTable)
{
    const TOrvaneObject scaled =
        NewWaySystem({{0, 0, 50}, {0, 99, 99}}, {{300, 0}, {320, 0}, {320, 420}, {300, 420}});
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 50});
    TOrvaneObject record(*keeper);
    record.SetBool(kCharacterScalesWithWaySystem, true, kWriteSilently);
    keeper->SetWaySystem(scaled, false);
    keeper->ResizeScaleTable(400);
    // Between scale 50 at y 0 and 99 at y 99 the value at y 50 is 50 + 50 x 49 / 99, a little
    // under 75, and is rounded to 75.
    EXPECT_EQ(record.GetInt(kCharacterScale), 75);
    record.SetInt(566, 200, kWriteIfChanged);
    // Field 566 works as a percentage on the table's value: 75 x 200 / 100 = 150.
    EXPECT_EQ(record.GetInt(kCharacterScale), 150);
    record.SetBool(kCharacterScalesWithWaySystem, false, kWriteIfChanged);
    // With the scaling off neither the table nor field 566 counts, although the latter still holds
    // 200.
    EXPECT_EQ(record.GetInt(kCharacterScale), 100);
}

TEST_F(CharacterWalkingTest, TheHandlerDrivesTheCharacter)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    TOrvaneObject record(*keeper);
    // 512 places the character; 511 = 2 stops it; 513 starts a walk.
    record.SetPoint(kCharacterPosition, TPoint{120, 310}, kWriteIfChanged);
    EXPECT_EQ(keeper->GetPoint(kCharacterPosition), (TPoint{120, 310}));
    record.SetPoint(kCharacterWalkDestination, TPoint{200, 310}, kWriteIfChanged);
    EXPECT_TRUE(keeper->IsWalking());
    // The state is already walking, so kWriteIfChanged would not notify. Writing it regardless
    // shows that this value leaves a running walk alone, while the standing value below stops it.
    record.SetInt(kCharacterWalkState, eWalkStateWalking, kWriteAlways);
    EXPECT_TRUE(keeper->IsWalking());
    record.SetInt(kCharacterWalkState, eWalkStateStanding, kWriteAlways);
    EXPECT_FALSE(keeper->IsWalking());
    // The stop leaves the keeper where he was placed, since no time has passed, and the
    // destination follows him there.
    EXPECT_EQ(record.GetPoint(kCharacterWalkDestination), (TPoint{120, 310}));
    // 517 makes the character's command the game's active one.
    const TOrvaneObject look = NewAction("Look");
    record.SetLink(kCharacterCommand, look, true);
    EXPECT_TRUE(Game().GetLink(kGameActiveCommand).Equals(look));

    // 503 of a character that is not the current one moves it to the first object of the new
    // scene, and the shown scene stays.
    TOrvaneObject rock = NewObject(m_cliff, "Rock");
    rock.SetPoint(kObjectStandPosition, TPoint{33, 44}, kWriteSilently);
    THCharacter* rover = NewWalker("Rover", TPoint{10, 300});
    TOrvaneObject dog(*rover);
    dog.SetLink(kCharacterScene, m_cliff, true);
    EXPECT_TRUE(dog.GetLink(kCharacterScene).Equals(m_cliff));
    EXPECT_EQ(dog.GetPoint(kCharacterPosition), (TPoint{33, 44}));
    EXPECT_TRUE(Game().GetLink(kGameCurrentScene).Equals(m_beach));
    // 503 of the current character shows the new scene with him at its first object.
    ASSERT_EQ(Control().GetCurrentCharacter(), keeper);
    record.SetLink(kCharacterScene, m_cliff, true);
    EXPECT_TRUE(Game().GetLink(kGameCurrentScene).Equals(m_cliff));
    EXPECT_TRUE(record.GetLink(kCharacterScene).Equals(m_cliff));
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{33, 44}));
}

TEST_F(CharacterWalkingTest, IsCloseByReachOrMeetingPoint)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    THCharacter* rover = NewWalker("Rover", TPoint{130, 320});
    TOrvaneObject record(*keeper);
    TOrvaneObject dog(*rover);
    // Each row moves the rover and sets the keeper's fields. The meeting point is the keeper's own
    // and is compared with the rover's position; (-1, -1) stands for none.
    struct TCase
    {
        TPoint rover;
        int32_t scale;
        int32_t followDistance;
        TPoint meeting;
        bool follow;
        bool expected;
    };
    // The distance is the sum of both axes: (130, 320) lies 30 + 20 = 50 from the keeper at (100,
    // 300). A distance equal to the reach still counts as close. In the last row the rover is 31
    // away, within a reach of 50, but one pixel off the meeting point, and that decides.
    const TCase cases[] = {
        {{130, 320}, 50, 100, {-1, -1}, true, true},  // reach (50 + 50) x 100 / 200 = 50
        {{131, 320}, 50, 100, {-1, -1}, true, false}, // 51 apart
        {{100, 400}, 100, 100, {-1, -1}, true, true}, // reach 100
        {{151, 300}, 100, 0, {-1, -1}, false, false}, // no frame shown: reach 50
        {{150, 300}, 100, 0, {-1, -1}, false, true},
        {{130, 300}, 100, 0, {130, 300}, false, true}, // on the meeting point exactly
        {{131, 300}, 100, 0, {130, 300}, false, false},
    };
    for (const TCase& c : cases) {
        // Written with notification, so that the runtime character is really moved; the scales and
        // the meeting point are just read by the check and can be written silently.
        dog.SetPoint(kCharacterPosition, c.rover, kWriteIfChanged);
        record.SetInt(kCharacterScale, c.scale, kWriteSilently);
        dog.SetInt(kCharacterScale, c.scale, kWriteSilently);
        keeper->SetFollowDistance(c.followDistance);
        record.SetPoint(kCharacterMeetingPoint, c.meeting, kWriteSilently);
        EXPECT_EQ(keeper->IsCloseTo(*rover, c.follow), c.expected)
            << c.rover.x << "," << c.rover.y << " follow " << c.follow;
    }
    // Another scene is never close.
    dog.SetLink(kCharacterScene, m_cliff, false);
    EXPECT_FALSE(keeper->IsCloseTo(*rover, true));
}

TEST_F(CharacterWalkingTest, AFollowerReAimsOnceASecondAndStopsWithinReach)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    THCharacter* rover = NewWalker("Rover", TPoint{260, 300});
    TOrvaneObject dog(*rover);
    const TOrvaneObject wag = NewAction(m_beach, "Wag", 5);
    dog.SetLink(kCharacterFollowAction, wag, false);
    // Set before the link to the followed character, so that following starts with the right
    // reach. The rover begins 160 pixels away, outside the 80, and therefore sets off.
    dog.SetInt(kCharacterFollowDistance, 80, kWriteIfChanged);
    dog.SetLink(kCharacterFollowed, *keeper, true);
    EXPECT_EQ(rover->GetFollowedCharacter(), keeper);
    EXPECT_EQ(dog.GetPoint(kCharacterWalkDestination), (TPoint{100, 300}));
    ASSERT_TRUE(rover->IsWalking());
    // The keeper moves; the follower keeps its aim until a second has passed.
    TOrvaneObject(*keeper).SetPoint(kCharacterPosition, TPoint{100, 250}, kWriteIfChanged);
    // Two steps of 500 ms stay within the longest step a walk takes, so no time is lost and the
    // rover comes to x 160.
    m_clock.Advance(500);
    rover->UpdateWalking();
    rover->UpdateFollowing();
    EXPECT_EQ(dog.GetPoint(kCharacterWalkDestination), (TPoint{100, 300}));
    m_clock.Advance(500);
    rover->UpdateWalking();
    rover->UpdateFollowing();
    // Exactly 1000 ms is enough to aim anew. The rover is then 60 + 50 = 110 from the keeper,
    // still outside the 80, so it walks on.
    EXPECT_EQ(dog.GetPoint(kCharacterWalkDestination), (TPoint{100, 250}));
    // Within reach (80 at full size) it stops and offers its action.
    for (int32_t i = 0; i < 50 && RunningNames().empty(); ++i) {
        m_clock.Advance(100);
        rover->UpdateWalking();
        rover->UpdateFollowing();
    }
    EXPECT_FALSE(rover->IsWalking());
    EXPECT_EQ(RunningNames(), (std::vector<std::string>{"Wag"}));
    const TPoint at = dog.GetPoint(kCharacterPosition);
    EXPECT_LE(std::abs(at.x - 100) + std::abs(at.y - 250), 80);
    // A null follow target ends the following.
    dog.ClearLink(kCharacterFollowed, true);
    EXPECT_EQ(rover->GetFollowedCharacter(), nullptr);
}

TEST_F(CharacterWalkingTest, ChoosesTheCommentOfTheCommand)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{100, 300});
    TOrvaneObject record(*keeper);
    TOrvaneObject set;
    Project().CreateObject(set, eCommentSets, TOrvaneObject(), -1);
    TOrvaneObject look;
    Project().CreateObject(look, eButtons, TOrvaneObject(), -1);
    TOrvaneObject take;
    Project().CreateObject(take, eButtons, TOrvaneObject(), -1);
    TOrvaneObject group;
    Project().CreateObject(group, eButtons, TOrvaneObject(), -1);
    // The group's type and its list of commands let one comment entry serve several commands;
    // "take" has no entry of its own and is reached through the group.
    group.SetInt(kButtonType, 5, kWriteSilently);
    group.SetLink(kButtonGroupedCommands, take, false);
    std::vector<TOrvaneObject> texts;
    // Adds one entry with its text. The texts are collected in the same order, so index 0 is the
    // general one, 1 belongs to "look" and 2 to the group.
    const auto addEntry = [&](const TOrvaneObject& subject) {
        TOrvaneObject entry;
        Project().CreateObject(entry, eCommentSetEntries, set, kCommentSetEntries);
        if (!subject.IsNull()) {
            entry.SetLink(kCommentEntrySubject, subject, false);
        }
        TOrvaneObject text;
        Project().CreateObject(text, eTexts, entry, kCommentEntryText);
        TObjectVector wordings;
        text.GetLinkList(kTextEntries, 0, wordings);
        for (TOrvaneObject* wording : wordings) {
            // Fills the wordings in the list alike, so the test does not depend on which of them
            // the current language picks.
            wording->SetString(kEntryText, "Hmm.", kWriteSilently);
        }
        // The list owns the objects it was filled with, so they have to be freed here.
        OwnedPointerVectorClear(wordings);
        texts.push_back(text);
    };
    addEntry(TOrvaneObject()); // general
    addEntry(look);
    addEntry(group);
    record.SetLink(kCharacterCommentSet, set, true);
    SetCurrentLanguage(Game().GetLink(kGameCurrentLanguage));
    ASSERT_EQ(keeper->GetCommentEntries().size(), 3u);
    // One entry names this command, so the random choice has a single candidate and the result is
    // certain.
    EXPECT_EQ(keeper->SayRandomComment(look), texts[1].GetObjectLink());
    // The keeper says it as the blocking text.
    EXPECT_TRUE(Control().IsBlockingTextOf(texts[1]));
    ASSERT_NE(Control().GetBlockingText(), nullptr);
    EXPECT_EQ(Control().GetBlockingText()->GetOwnerCharacter(), keeper);
    // The group's entry goes before the general one, and the new comment takes the place of the
    // blocking text still shown.
    EXPECT_EQ(keeper->SayRandomComment(take), texts[2].GetObjectLink());
    EXPECT_TRUE(Control().IsBlockingTextOf(texts[2]));
    TOrvaneObject other;
    Project().CreateObject(other, eButtons, TOrvaneObject(), -1);
    // This command has no entry and is in no group, so the entry without a subject is used.
    EXPECT_EQ(keeper->SayRandomComment(other), texts[0].GetObjectLink());
}

TEST_F(CharacterWalkingTest, TheWalkSoundFollowsTheWalk)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{0, 300});
    TOrvaneObject record(*keeper);
    const wxFileName steps("steps.wav");
    record.SetPath(kCharacterWalkSound, steps, kWriteIfChanged);
    EXPECT_FALSE(keeper->IsWalkSoundPlaying());
    record.SetInt(kCharacterScale, 80, kWriteSilently);
    record.SetPoint(kCharacterWalkDestination, TPoint{160, 300}, kWriteIfChanged);
    ASSERT_TRUE(keeper->IsWalkSoundPlaying());
    const int32_t id = Sound().GetSoundId(steps);
    ASSERT_GE(id, 0);
    // The keeper stands at x 0, the left edge, so the sound is fully on the left.
    EXPECT_EQ(Sound().Item(id)->GetBalance(), -100);
    // The volume follows the character's scale of 80 percent.
    EXPECT_EQ(Sound().Item(id)->volume, 80);
    EXPECT_TRUE(Sound().Item(id)->loop);
    WalkToTheEnd(*keeper);
    EXPECT_FALSE(keeper->IsWalkSoundPlaying());
    EXPECT_LT(Sound().GetSoundId(steps), 0);
    // The balance across the 640-pixel view, and none for a width of 0.
    EXPECT_EQ(TGCharacter::WalkSoundBalance(-5, 640), -100);
    EXPECT_EQ(TGCharacter::WalkSoundBalance(320, 640), 0);
    // 480 is 160 right of the middle at 320, and 160 x 100 / 320 = 50. Positions outside the view,
    // such as -5 and 9000, are held at -100 and 100.
    EXPECT_EQ(TGCharacter::WalkSoundBalance(480, 640), 50);
    EXPECT_EQ(TGCharacter::WalkSoundBalance(9000, 640), 100);
    EXPECT_EQ(TGCharacter::WalkSoundBalance(10, 0), 0);
    // Off the shown scene no walk sound starts.
    record.SetLink(kCharacterScene, m_cliff, false);
    keeper->SetWaySystem(TOrvaneObject(), false);
    keeper->SetWaySystem(m_waySystem, false);
    record.SetPoint(kCharacterWalkDestination, TPoint{10, 300}, kWriteIfChanged);
    EXPECT_TRUE(keeper->IsWalking());
    EXPECT_FALSE(keeper->IsWalkSoundPlaying());
}

TEST_F(CharacterWalkingTest, ASavedWalkResumes)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{200, 300});
    THCharacter* rover = NewWalker("Rover", TPoint{100, 300});
    TOrvaneObject record(*keeper);
    TOrvaneObject(*rover).SetLink(kCharacterFollowed, *keeper, true);
    record.SetPoint(kCharacterWalkDestination, TPoint{400, 300}, kWriteIfChanged);
    m_clock.Advance(100);
    keeper->UpdateWalking();
    const TPoint at = record.GetPoint(kCharacterPosition);
    // Storing comes while the walk and the following are under way, so the records hold what the
    // restoring below needs.
    keeper->StoreState();
    rover->StoreState();
    EXPECT_TRUE(TOrvaneObject(*rover).GetLink(kCharacterFollowed).Equals(*keeper));
    // As after loading: the runtime state comes back from the records.
    keeper->StopWalking(false);
    // The stop has put the walk's record fields back to standing, so they are written again as a
    // savegame would hold them. The silent writes start nothing, which leaves the resuming to
    // RestoreState.
    record.SetInt(kCharacterWalkState, eWalkStateWalking, kWriteSilently);
    record.SetPoint(kCharacterPosition, at, kWriteSilently);
    record.SetPoint(kCharacterWalkDestination, TPoint{400, 300}, kWriteSilently);
    rover->SetFollowedCharacter(nullptr);
    keeper->RestoreState();
    rover->RestoreState();
    EXPECT_EQ(rover->GetFollowedCharacter(), keeper);
    EXPECT_TRUE(keeper->IsWalking());
    // The wall has to be known again after restoring, or the rest of the walk could lead straight
    // through it.
    EXPECT_TRUE(keeper->HasBlockingPolygons());
    WalkToTheEnd(*keeper);
    EXPECT_EQ(record.GetPoint(kCharacterPosition), (TPoint{400, 300}));
}

TEST_F(CharacterWalkingTest, GivingAllItemsToOneselfKeepsThem)
{
    THCharacter* keeper = NewWalker("Keeper", TPoint{200, 300});
    THCharacter* rover = NewWalker("Rover", TPoint{100, 300});
    const TOrvaneObject bone = NewObject(m_cliff, "Bone");
    TTCharacter(*keeper).AddItem(bone, false);
    // Giver and receiver are the same list here; moving the items one by one must neither lose nor
    // double them.
    keeper->GiveAllItems(*keeper);
    EXPECT_EQ(keeper->GetListSize(kCharacterItems), 1);
    keeper->GiveAllItems(*rover);
    EXPECT_EQ(keeper->GetListSize(kCharacterItems), 0);
    EXPECT_EQ(rover->GetListSize(kCharacterItems), 1);
    EXPECT_EQ(OppositeDirection(90), 270);
    // 200 + 180 = 380 passes the full circle and wraps to 20.
    EXPECT_EQ(OppositeDirection(200), 20);
}

} // namespace

// The scene, character and walking commands of action parts, row by row over the command table's
// game: the fields each writes with their notifications, whether it waits, what a skipped
// cutscene does instead, and the stories of a waiting walk, of a walk that cannot move, of the
// walk sound while the mouse scrolls the view and of a change of outfit.
#include <algorithm>
#include <functional>
#include <iterator>

#include "CommandTableFixture.h"
#include "control/MouseCodes.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"

namespace {

// Both Text overloads turn geometry into one string, so table rows can hold expected values as
// plain text and a failure prints readable numbers.
std::string Text(const TPoint& point)
{
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// The corner goes through the point overload, then width x height. Signs are kept, so a reversed
// range reads "100,20 -50x480" and can be told from an empty one.
std::string Text(const TRect& rect)
{
    return Text(TPoint{rect.x, rect.y}) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// A null record reads "none" instead of being asked for a name. The STOP_FOLLOWING row relies on
// this to show that its link was cleared.
std::string NameOf(const TOrvaneObject& record)
{
    return record.IsNull() ? std::string("none") : record.GetName().utf8_string();
}

// Shares the row types and the table runner among the tests below. Each test gets a fresh game
// from the fixture, but the rows within one test run on the same game, so a row starts from
// whatever the rows before it left.
class SceneCharacterCommandsTest : public TCommandTableFixture
{
protected:
    // A row of the table: the part, the notified writes it makes (in order) and what its fields
    // read afterwards.
    struct TRow
    {
        // Goes into the failure trace. The rows share one loop, so without it a failed check would
        // not tell which command it belongs to.
        const char* name;
        TPartRow part;
        // Each entry is the record's name and the id of the written field, such as "Keeper 599",
        // or "game" and the id for the game record. Silent writes are missing here and show only
        // through read.
        std::vector<std::string> notified;
        // Called after the part has run. It has to be a function: a value taken while the table is
        // built would be the one from before every row.
        std::function<std::string()> read;
        std::string expected;
    };

    // Runs the rows in their order and holds each to the same rules: the part does not wait, logs
    // nothing, makes exactly the listed notified writes and leaves the skip state empty. Adding,
    // removing or moving a row can change what later rows read.
    void RunTable(const std::vector<TRow>& rows, bool skip, TTracing tracing)
    {
        for (const TRow& row : rows) {
            SCOPED_TRACE(row.name);
            const TRowRun run = RunRow(row.part, skip, tracing);
            EXPECT_FALSE(run.waits);
            // Compares the whole list, so an additional notification or a different order fails as
            // well as a missing one.
            EXPECT_EQ(run.notified, row.notified);
            EXPECT_EQ(row.read(), row.expected);
            // The front element is only reached when the check fails, because googletest evaluates
            // the streamed part in the failing branch alone. On an empty log it is never touched.
            EXPECT_TRUE(run.logged.empty()) << run.logged.front();
            // The commands of this table change neither the scene nor the current character, so
            // even a skipped run has nothing to record for the end of the cutscene.
            EXPECT_TRUE(run.skipState.scene.IsNull());
            EXPECT_TRUE(run.skipState.character.IsNull());
        }
    }
};

// Pins down the starting state the other tests take for granted: who is the current character,
// which scene is shown and where both characters stand. If this one fails, look at the fixture
// before the commands.
TEST_F(SceneCharacterCommandsTest, TheGameStartsWithTheKeeperOnTheShownBeach)
{
    ASSERT_NE(Keeper(), nullptr);
    ASSERT_NE(Gull(), nullptr);
    EXPECT_EQ(Control().GetCurrentCharacter(), Keeper());
    // The shown scene is wrapped as a record to compare it with the beach's record, because the
    // check is about which data it shows.
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));
    EXPECT_EQ(Keeper()->GetPoint(kCharacterPosition), (TPoint{200, 400}));
    EXPECT_EQ(Gull()->GetPoint(kCharacterPosition), (TPoint{300, 420}));
    // A part that does nothing runs and the action ends in the same step.
    const TRowRun run = RunRow(TPartRow(7));
    EXPECT_FALSE(run.waits);
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(run.notified.empty());
}

// The commands that only write fields do the same in a skipped cutscene and log nothing, traced
// or not; the table runs played, played with action tracing and skipped, each on a fresh game.
enum class TTableMode
{
    Played,
    Traced,
    Skipped
};

// Supplies the last part of each test's name. Googletest accepts only letters, digits and
// underscores there and needs the names to differ; the default branch serves Skipped and gives the
// function a return value on every path.
std::string ModeName(const testing::TestParamInfo<TTableMode>& info)
{
    switch (info.param) {
    case TTableMode::Played:
        return "Played";
    case TTableMode::Traced:
        return "Traced";
    default:
        return "Skipped";
    }
}

// Adds the mode parameter to the command fixture. TEST_P needs a fixture that carries the
// parameter, while the plain TEST_F tests keep using the base class without one.
class FieldWriteTable : public SceneCharacterCommandsTest,
                        public testing::WithParamInterface<TTableMode>
{
};

// One long table on one game. Several rows lean on an earlier one: the quake that strength 0 must
// not stop was started by the row before, and the scroll area of the cliff is built up over four
// rows.
TEST_P(FieldWriteTable, EachCommandWritesItsFieldsWithTheirNotifications)
{
    // Belongs to the cliff although the beach is shown. SET_WAY_SYSTEM therefore has to notify on
    // "Cliff", which shows that it writes to the way system's own scene and not to the shown one.
    TOrvaneObject keeperWays;
    Project().CreateObject(keeperWays, eWaySystems, m_cliff, kSceneWaySystems);
    TOrvaneObject followAction = NewAction("Caught up");
    TOrvaneObject small;
    // Created without a parent. The name given next is what the font row reads back through
    // NameOf, so it must be set before the table runs.
    Project().CreateObject(small, eFonts, TOrvaneObject(), -1);
    small.SetName("Small");
    // The returned function holds its own copy of the record and the field id, as the parameters
    // are gone when the row calls it. The field is read at that call, not here.
    const auto integer = [](const TOrvaneObject& record, int32_t field) {
        return [record, field] { return std::to_string(record.GetInt(field)); };
    };
    // Like integer, but reads the name of the linked record, or "none" when the link is empty.
    const auto link = [](const TOrvaneObject& record, int32_t field) {
        return [record, field] { return NameOf(record.GetLink(field)); };
    };
    // The scroll range rows show how the ends become a size: last - first + 1. 0 to 639 gives 640,
    // 20 to 499 gives 480, and 100 to 49 gives -50. From INT32_MIN to INT32_MAX the size does not
    // fit in 32 bits and stays at 2147483647. Each of these rows changes one axis and must keep
    // the other from the row before.
    const std::vector<TRow> rows = {
        {"TURN_CHARACTER turns a standing character",
         TPartRow(TURN_CHARACTER).LinkA(m_keeper).Ints(135),
         {"Keeper 599"},
         integer(m_keeper, kCharacterDirection),
         "135"},
        {"SCROLL_FOLLOW_CHARACTER 0 follows the gull",
         TPartRow(SCROLL_FOLLOW_CHARACTER).LinkA(m_gull).Ints(0),
         {"game 611"},
         [this] {
             // Reads the flag and the link together, since following needs both: the flag on and
             // the gull as the one followed.
             return std::to_string(Game().GetBool(kGameScrollFollowsCharacter)) + " " +
                    NameOf(Game().GetLink(kGameFollowedCharacter));
         },
         "1 Gull"},
        {"SCROLL_FOLLOW_CHARACTER 1 stops following, the current character stands in",
         TPartRow(SCROLL_FOLLOW_CHARACTER).Ints(1),
         {"game 561", "game 611"},
         [this] {
             // The flag goes off, and the link does not read "none": the part names no character,
             // so the current one, the keeper, takes the gull's place.
             return std::to_string(Game().GetBool(kGameScrollFollowsCharacter)) + " " +
                    NameOf(Game().GetLink(kGameFollowedCharacter));
         },
         "0 Keeper"},
        {"SET_OUTFIT_SPEED writes the current outfit's speed",
         TPartRow(SET_OUTFIT_SPEED).LinkA(m_keeper).Ints(250),
         {"Coat 270"},
         integer(m_coat, kOutfitWalkSpeed),
         "250"},
        {"SET_WALK_SOUND writes the path",
         TPartRow(SET_WALK_SOUND).LinkA(m_gull).Path("sounds/flap.wav"),
         {"Gull 272"},
         [this] { return m_gull.GetPath(kCharacterWalkSound).GetFullPath().utf8_string(); },
         "sounds/flap.wav"},
        {"SET_CHARACTER_FONT writes character B's font",
         TPartRow(SET_CHARACTER_FONT).LinkA(small).LinkB(m_gull),
         {"Gull 275"},
         link(m_gull, kCharacterFont),
         "Small"},
        {"SHOW_HIDE_CHARACTER 1 hides",
         TPartRow(SHOW_HIDE_CHARACTER).LinkA(m_gull).Ints(1),
         {"Gull 502"},
         [this] { return std::to_string(m_gull.GetBool(kCharacterVisible)); },
         "0"},
        {"SHOW_HIDE_CHARACTER 2 shows",
         TPartRow(SHOW_HIDE_CHARACTER).LinkA(m_gull).Ints(2),
         {"Gull 502"},
         [this] { return std::to_string(m_gull.GetBool(kCharacterVisible)); },
         "1"},
        {"SET_COMMENT_SET writes character B's set, the current character standing in",
         TPartRow(SET_COMMENT_SET).LinkA(m_remarks),
         {"Keeper 277"},
         link(m_keeper, kCharacterCommentSet),
         "Remarks"},
        {"SET_COMMENT_SET without a set writes nothing",
         TPartRow(SET_COMMENT_SET).LinkB(m_keeper),
         {},
         link(m_keeper, kCharacterCommentSet),
         "Remarks"},
        {"SET_ANIMATION_VARIANT",
         TPartRow(SET_ANIMATION_VARIANT).LinkA(m_gull).Ints(2),
         {"Gull 564"},
         integer(m_gull, kCharacterVariant),
         "2"},
        {"FADE_CHARACTER takes the value at link B; the duration is written silently first",
         TPartRow(FADE_CHARACTER).LinkA(m_gull).LinkB(m_score).Ints(80, 700),
         {"Gull 596"},
         [this] {
             // Integer A is 80, but the value linked at B is used in its place and gives 5. The
             // duration 700 comes from integer B, and as its write is silent, reading it here is
             // the only check that it happened.
             return std::to_string(m_gull.GetInt(kCharacterFadeTarget)) + " " +
                    std::to_string(m_gull.GetInt(kCharacterFadeDuration));
         },
         "5 700"},
        {"FADE_OBJECT takes integer A without a value",
         TPartRow(FADE_OBJECT).LinkA(m_boat).Ints(40, 300),
         {"Boat 601"},
         [this] {
             // With no value at link B the target is integer A, 40. The duration 300 is again
             // written without a notification.
             return std::to_string(m_boat.GetInt(kObjectFadeTarget)) + " " +
                    std::to_string(m_boat.GetInt(kObjectFadeDuration));
         },
         "40 300"},
        {"FADE_OBJECT without an object writes nothing",
         TPartRow(FADE_OBJECT).Ints(10, 300),
         {},
         integer(m_boat, kObjectFadeTarget),
         "40"},
        {"SET_SCENE_CHANGE_FADE",
         TPartRow(SET_SCENE_CHANGE_FADE).Ints(1, 1500),
         {"game 547", "game 234"},
         [this] {
             // Unlike the fades of characters and objects, this command notifies for both of its
             // fields, so two entries are listed above.
             return std::to_string(Game().GetInt(kGameSceneChangeEffect)) + " " +
                    std::to_string(Game().GetInt(kGameFadeDuration));
         },
         "1 1500"},
        {"SET_LIGHT_MAP of the cliff",
         TPartRow(SET_LIGHT_MAP).LinkA(m_cliff).Path("light.png"),
         {"Cliff 550"},
         [this] { return m_cliff.GetPath(kSceneLightMap).GetFullPath().utf8_string(); },
         "light.png"},
        {"SET_BRIGHTNESS of the shown scene",
         TPartRow(SET_BRIGHTNESS).Ints(50),
         {"Beach 594"},
         integer(m_beach, kSceneBrightness),
         "50"},
        {"SET_SCROLL_RANGE_X 0 to 639 is 640 wide",
         TPartRow(SET_SCROLL_RANGE_X).LinkA(m_cliff).Ints(0, 639),
         {"Cliff 568"},
         [this] { return Text(m_cliff.GetRect(kSceneScrollArea)); },
         "0,0 640x0"},
        {"SET_SCROLL_RANGE_Y keeps x and width",
         TPartRow(SET_SCROLL_RANGE_Y).LinkA(m_cliff).Ints(20, 499),
         {"Cliff 568"},
         [this] { return Text(m_cliff.GetRect(kSceneScrollArea)); },
         "0,20 640x480"},
        {"SET_SCROLL_RANGE_X reversed keeps the negative width",
         TPartRow(SET_SCROLL_RANGE_X).LinkA(m_cliff).Ints(100, 49),
         {"Cliff 568"},
         [this] { return Text(m_cliff.GetRect(kSceneScrollArea)); },
         "100,20 -50x480"},
        {"SET_SCROLL_RANGE_Y over the whole range saturates",
         TPartRow(SET_SCROLL_RANGE_Y).LinkA(m_cliff).Ints(INT32_MIN, INT32_MAX),
         {"Cliff 568"},
         [this] { return Text(m_cliff.GetRect(kSceneScrollArea)); },
         "100,-2147483648 -50x2147483647"},
        {"SCROLL_TO_POSITION always notifies",
         TPartRow(SCROLL_TO_POSITION).Ints(0, 0),
         {"game 471"},
         [this] { return Text(Game().GetPoint(kGameScrollTarget)); },
         "0,0"},
        {"SCROLL_TO_OBJECT centres the object's point in the view",
         TPartRow(SCROLL_TO_OBJECT).LinkA(m_boat),
         {"game 471"},
         [this] { return Text(Game().GetPoint(kGameScrollTarget)); },
         "180,180"},
        {"QUAKE with strength 0 does nothing",
         TPartRow(QUAKE).Ints(0, 0, 100),
         {},
         [this] { return std::to_string(Game().GetBool(kGameQuakeOn)); },
         "0"},
        {"QUAKE starts with strength and interval written silently",
         TPartRow(QUAKE).Ints(0, 6, 80),
         {"game 629"},
         [this] {
             // Integer A 0 starts the quake, B is the strength 6 and C the interval 80. Only the
             // switch notifies, so strength and interval have to be in place before it for a
             // listener to find them.
             return std::to_string(Game().GetBool(kGameQuakeOn)) + " " +
                    std::to_string(Game().GetInt(kGameQuakeStrength)) + " " +
                    std::to_string(Game().GetInt(kGameQuakeInterval));
         },
         "1 6 80"},
        {"QUAKE with strength 0 does not stop a running one",
         TPartRow(QUAKE).Ints(0, 0),
         {},
         [this] { return std::to_string(Game().GetBool(kGameQuakeOn)); },
         "1"},
        {"QUAKE stops, notifying even when it stands already",
         TPartRow(QUAKE).Ints(1),
         {"game 629"},
         [this] { return std::to_string(Game().GetBool(kGameQuakeOn)); },
         "0"},
        {"SET_WAY_SYSTEM makes the way system active on its scene",
         TPartRow(SET_WAY_SYSTEM).LinkA(keeperWays),
         {"Cliff 641"},
         [this, keeperWays] {
             // The way system was given no name in this test, so the records are compared instead
             // of their names.
             return std::to_string(m_cliff.GetLink(kSceneWaySystem).Equals(keeperWays));
         },
         "1"},
        {"FOLLOW_CHARACTER 1: the current character follows the gull",
         TPartRow(FOLLOW_CHARACTER).LinkA(m_gull).LinkB(followAction).Ints(1, 40),
         {"Keeper 507", "Keeper 506", "Keeper 504"},
         [this] {
             // Field 504, the followed character, is notified last. A listener that starts
             // following on it already finds the distance 40 and the action to run on catching up.
             return std::to_string(m_keeper.GetInt(kCharacterFollowDistance)) + " " +
                    NameOf(m_keeper.GetLink(kCharacterFollowAction)) + " " +
                    NameOf(m_keeper.GetLink(kCharacterFollowed));
         },
         "40 Caught up Gull"},
        {"FOLLOW_CHARACTER 0: the gull follows the current character",
         TPartRow(FOLLOW_CHARACTER).LinkA(m_gull).LinkB(followAction).Ints(0, 25),
         {"Gull 507", "Gull 506", "Gull 504"},
         [this] {
             // Integer A 0 swaps the roles: the character at link A becomes the follower and the
             // current character the followed one, so the same three fields are written on the
             // gull.
             return std::to_string(m_gull.GetInt(kCharacterFollowDistance)) + " " +
                    NameOf(m_gull.GetLink(kCharacterFollowAction)) + " " +
                    NameOf(m_gull.GetLink(kCharacterFollowed));
         },
         "25 Caught up Keeper"},
        {"STOP_FOLLOWING clears the followed character",
         TPartRow(STOP_FOLLOWING),
         {"Keeper 504"},
         link(m_keeper, kCharacterFollowed),
         "none"},
    };
    // Traced is a played run with tracing on. Only the Skipped mode passes true for the skip, and
    // it runs without tracing.
    RunTable(rows, GetParam() == TTableMode::Skipped,
             GetParam() == TTableMode::Traced ? TTracing::On : TTracing::Off);
}

// Makes three tests of the one body. Each has its own fixture, so the order-dependent table starts
// from the same state in every mode.
INSTANTIATE_TEST_SUITE_P(EveryMode, FieldWriteTable,
                         testing::Values(TTableMode::Played, TTableMode::Traced,
                                         TTableMode::Skipped),
                         ModeName);

// Looks for the whole name, not a part of it.
bool Holds(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The rows follow one keeper through the scene, so every expected position is also the start of
// the next row. He stands at 120,410 for five rows because a walk that has just begun moves nobody
// yet; the skipped WALK_TO_POSITION_2 then puts him at 300,405.
TEST_F(SceneCharacterCommandsTest, PlacingAndWalkingDifferOnlyWhereACutsceneIsSkipped)
{
    struct TWalkRow
    {
        const char* name;
        TPartRow part;
        // Whether the row runs as part of a skipped cutscene, in which a walk becomes a placement.
        bool skip;
        // Whether the action still stands at this part after its step, instead of going on to the
        // next one.
        bool waits;
        // The keeper's position after the step, its position (512) and destination (513) writes,
        // and whether it walks.
        std::string position;
        // Empty where no movement may be started, as when the keeper already stands at the object
        // or is only waited for.
        std::vector<std::string> moves;
        bool walking;
    };
    // Neighbouring rows depend on each other: STOP_WALKING ends the walk of the row above it, and
    // both WAIT_FOR_CHARACTER rows wait for the walk that WALK_TO_OBJECT_2 began. The skipped one
    // goes on although that walk is still under way.
    const std::vector<TWalkRow> rows = {
        {"CHARACTER_TO_OBJECT -1 takes the object's direction",
         TPartRow(CHARACTER_TO_OBJECT).LinkA(m_keeper).LinkB(m_boat).Ints(-1),
         false,
         false,
         "500,420",
         {"Keeper 512"},
         false},
        {"CHARACTER_TO_POSITION on the shown scene, skipped as played",
         TPartRow(CHARACTER_TO_POSITION).Ints(120, 410),
         true,
         false,
         "120,410",
         {"Keeper 512"},
         false},
        {"WALK_TO_POSITION without a wait goes on at once",
         TPartRow(WALK_TO_POSITION).Ints(400, 400, 0),
         false,
         false,
         "120,410",
         {"Keeper 513"},
         true},
        {"STOP_WALKING ends the walk",
         TPartRow(STOP_WALKING).LinkA(m_keeper),
         false,
         false,
         "120,410",
         {},
         false},
        {"WALK_TO_OBJECT_2 with a wait waits",
         TPartRow(WALK_TO_OBJECT_2).LinkB(m_rock).Ints(1),
         false,
         true,
         "120,410",
         {"Keeper 513"},
         true},
        {"WAIT_FOR_CHARACTER waits for the walking keeper",
         TPartRow(WAIT_FOR_CHARACTER),
         false,
         true,
         "120,410",
         {},
         true},
        {"WAIT_FOR_CHARACTER in a skipped cutscene goes on",
         TPartRow(WAIT_FOR_CHARACTER),
         true,
         false,
         "120,410",
         {},
         true},
        {"WALK_TO_POSITION_2 skipped places the keeper and does not wait",
         TPartRow(WALK_TO_POSITION_2).LinkA(m_keeper).Ints(300, 405, 1),
         true,
         false,
         "300,405",
         {"Keeper 512"},
         false},
        {"WALK_TO_OBJECT_AND_WAIT skipped places the keeper at the object",
         TPartRow(WALK_TO_OBJECT_AND_WAIT).LinkB(m_boat),
         true,
         false,
         "500,420",
         {"Keeper 512"},
         false},
        {"WALK_TO_OBJECT_AND_WAIT where the keeper stands goes on at once",
         TPartRow(WALK_TO_OBJECT_AND_WAIT).LinkA(m_keeper).LinkB(m_boat),
         false,
         false,
         "500,420",
         {},
         false},
        {"WALK_TO_OBJECT_AND_WAIT waits",
         TPartRow(WALK_TO_OBJECT_AND_WAIT).LinkA(m_keeper).LinkB(m_rock),
         false,
         true,
         "500,420",
         {"Keeper 513"},
         true},
        {"WALK_TO_OBJECT without a wait starts the walk",
         TPartRow(WALK_TO_OBJECT).LinkA(m_keeper).LinkB(m_ledge),
         false,
         false,
         "500,420",
         {"Keeper 513"},
         true},
    };
    for (const TWalkRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TRowRun run = RunRow(row.part, row.skip);
        EXPECT_EQ(run.waits, row.waits);
        EXPECT_EQ(Text(Keeper()->GetPoint(kCharacterPosition)), row.position);
        std::vector<std::string> moves;
        // Keeps only the position and destination writes. A step may notify other fields of the
        // keeper too, and those are not the subject here.
        std::copy_if(run.notified.begin(), run.notified.end(), std::back_inserter(moves),
                     [](const std::string& write) {
                         return write == "Keeper 512" || write == "Keeper 513";
                     });
        EXPECT_EQ(moves, row.moves);
        EXPECT_EQ(Keeper()->IsWalking(), row.walking);
        EXPECT_TRUE(run.skipState.scene.IsNull());
        // A waiting walk keeps its state in the action's record; nothing else does.
        EXPECT_EQ(run.action->GetBool(kActiveWaiting), row.waits && row.part.command != 32);
    }
    // A walking character keeps the direction of its walk.
    const int32_t direction = m_keeper.GetInt(kCharacterDirection);
    // The last row left the keeper walking to the ledge. The direction asked for is chosen to
    // differ from his present one, so a turn that did go through could not pass unnoticed.
    RunRow(TPartRow(TURN_CHARACTER).Ints(direction == 90 ? 180 : 90));
    EXPECT_EQ(m_keeper.GetInt(kCharacterDirection), direction);
}

// Follows a single waiting walk frame by frame, where the table above looks at one step only. The
// part is run again in every frame until the keeper arrives, and this must neither restart the
// walk nor delay the part after it.
TEST_F(SceneCharacterCommandsTest, AWaitingWalkWritesItsDestinationOnceAndGoesOnTheFrameItArrives)
{
    // The pause after the walk waits for a minute, so the action stays to be looked at.
    const TOrvaneObject walk = NewPartsAction(
        {TPartRow(WALK_TO_POSITION).LinkA(m_keeper).Ints(400, 400, 1), TPartRow(PAUSE).Ints(1, 2)});
    THAction* action = AddAction(walk);
    ASSERT_NE(action, nullptr);
    // Throws away what was notified so far, so that only writes made during the frames are
    // counted.
    TakeNotified();
    int32_t destinationWrites = 0;
    // The limit of 100 frames ends the loop even if the walk never does; the check on the part
    // index then fails instead of the test hanging.
    int32_t frames = 0;
    // Each frame runs the walk and then the actions' step, as the player's frame does.
    while (frames < 100 && action->GetInt(kActivePartIndex) <= 0) {
        // The first frame counts as walking, since the walk only begins in that frame's step and
        // IsWalking is still false before it.
        const bool walkingBefore = frames == 0 || Keeper()->IsWalking();
        m_clock.Advance(100);
        Frame();
        ++frames;
        for (const std::string& write : TakeNotified()) {
            // Counted over all frames. A part that wrote its destination again on each step would
            // reach about twenty here instead of one.
            destinationWrites += write == "Keeper 513" ? 1 : 0;
        }
        // The index stays at 0 or below while the walk is the current part. As long as it does,
        // the keeper must be on his way and the action marked as waiting.
        if (action->GetInt(kActivePartIndex) <= 0) {
            ASSERT_TRUE(Keeper()->IsWalking()) << "frame " << frames;
            EXPECT_TRUE(action->GetBool(kActiveWaiting));
        } else {
            // The step that goes on is the one of the frame in which the walk ended.
            EXPECT_TRUE(walkingBefore);
            EXPECT_FALSE(Keeper()->IsWalking());
        }
    }
    // Index 1 is the pause, the second part, so the action has gone on by exactly one part.
    EXPECT_EQ(action->GetInt(kActivePartIndex), 1);
    EXPECT_EQ(destinationWrites, 1);
    EXPECT_EQ(Keeper()->GetPoint(kCharacterPosition), (TPoint{400, 400}));
    // 200 pixels at 100 a second take twenty frames of 100 ms at least.
    EXPECT_GE(frames, 20);
    // The waiting mark belongs to the walk and has to be gone before the next part uses the
    // action's record; the pause then sets a mark of its own.
    EXPECT_FALSE(action->GetBool(kActiveWaiting));
    EXPECT_TRUE(action->GetBool(kActivePausing));
}

// Spoils the walking speed in a different way per row and expects the same end each time: the
// keeper stands at the target, the action goes on, and the log has a warning only where he could
// not move at all. A waiting action would otherwise never get past such a walk.
TEST_F(SceneCharacterCommandsTest, AWalkWithoutForwardSpeedEndsAtItsTargetWithOneWarning)
{
    TObjectVector points;
    m_beachWays.GetLinkList(kWaySystemPoints, 0, points);
    // An assertion, because front() below must not be called on an empty list.
    ASSERT_EQ(points.size(), 2u);
    // The record is copied out of the list first. The next line frees the pointers the list owns,
    // and the copy is used until the end of the test.
    TOrvaneObject point = *points.front();
    OwnedPointerVectorClear(points);
    // The scale of one way point gives every row of the beach its scale.
    const auto scalePoint = [this, &point](int32_t scale) {
        // Mutable because SetInt changes the captured copy of the point, which a plain lambda
        // would hold as const.
        return [this, point, scale]() mutable {
            point.SetInt(kPointScale, scale, kWriteSilently);
            m_keeper.SetBool(kCharacterScalesWithWaySystem, true, kWriteIfChanged);
            // The scale is written silently, so nobody is told of it. Building the table of 480
            // rows anew is what brings the new scale into effect, and it must come after the
            // write.
            Keeper()->ResizeScaleTable(480);
        };
    };
    const auto scaleFactor = [this](int32_t factor) {
        // Leaves the way point alone and changes the character's own factor, the other number that
        // goes into his scale.
        return [this, factor] {
            m_keeper.SetBool(kCharacterScalesWithWaySystem, true, kWriteIfChanged);
            m_keeper.SetInt(kCharacterScaleFactor, factor, kWriteIfChanged);
        };
    };
    const auto outfitSpeed = [this](int32_t speed) {
        // Uses the command and not a direct write, so the row also shows that the command passes
        // on speeds of 0 and below.
        return [this, speed] { RunRow(TPartRow(SET_OUTFIT_SPEED).LinkA(m_keeper).Ints(speed)); };
    };
    struct TBadWalk
    {
        const char* name;
        // Brings the game into the bad state just before the walk begins. All that it changes must
        // be undone at the end of the loop.
        std::function<void()> spoil;
        // A walk that cannot move is warned about; one that moves very fast is not.
        int32_t warnings;
    };
    // The two rows without a warning are about overflow. 40000 forced into a signed 16-bit number
    // would be 40000 - 65536 = -25536, and the walk would count as one that cannot move. The
    // expected 0 warnings show that both large scales are taken as very fast instead.
    const std::vector<TBadWalk> rows = {
        {"no outfit: speed -1", [this] { m_keeper.ClearLink(kCharacterOutfit, true); }, 1},
        {"SET_OUTFIT_SPEED 0", outfitSpeed(0), 1},
        {"SET_OUTFIT_SPEED -100", outfitSpeed(-100), 1},
        {"scale point 0", scalePoint(0), 1},
        {"scale point -5", scalePoint(-5), 1},
        {"scale point 40000, past the 16-bit scale", scalePoint(40000), 0},
        {"scale factor 0", scaleFactor(0), 1},
        {"scale factor -100", scaleFactor(-100), 1},
        {"scale 200 times factor INT32_MAX, past 32 bits",
         [&] {
             // Needs both settings at once: 200 times 2147483647 is 429496729400, far past 32
             // bits, while neither number alone is too large.
             scalePoint(200)();
             scaleFactor(INT32_MAX)();
         },
         0},
    };
    for (const TBadWalk& row : rows) {
        SCOPED_TRACE(row.name);
        row.spoil();
        // Cleared after the spoiling, which may itself run an action, so that only lines of the
        // walk are counted.
        m_log.Clear();
        THAction* action =
            AddAction(NewPartsAction({TPartRow(WALK_TO_POSITION).LinkA(m_keeper).Ints(400, 400, 1),
                                      TPartRow(PAUSE).Ints(1, 2)}));
        ASSERT_NE(action, nullptr);
        int32_t frames = 0;
        // Stops after 50 frames, so a walk that hangs fails the checks below and the other rows
        // still run.
        while (frames < 50 && action->GetInt(kActivePartIndex) <= 0) {
            m_clock.Advance(100);
            Frame();
            ++frames;
        }
        // A normal walk over these 200 pixels takes at least twenty frames. Two or fewer mean that
        // the walk was cut short or made in one leap.
        EXPECT_LE(frames, 2);
        EXPECT_EQ(action->GetInt(kActivePartIndex), 1);
        EXPECT_FALSE(Keeper()->IsWalking());
        // Even a keeper who cannot move ends at the target, so the parts that follow find him
        // where the action expects him.
        EXPECT_EQ(Text(Keeper()->GetPoint(kCharacterPosition)), "400,400");
        const std::vector<std::string> logged = Logged();
        // Counts just the warnings that name the keeper. One is expected for the whole walk, not
        // one for each frame.
        EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                                [](const std::string& line) {
                                    return line.rfind("warning ", 0) == 0 &&
                                           line.find("Keeper") != std::string::npos;
                                }),
                  row.warnings)
            << testing::PrintToString(logged);

        // Back to the keeper in his coat at the rock, 100 pixels a second at full size.
        action->SetStopped();
        // The action is still in its long pause. Removing it keeps it from running along in the
        // next row's frames.
        RemoveStoppedActions();
        m_keeper.SetLink(kCharacterOutfit, m_coat, true);
        m_coat.SetInt(kOutfitWalkSpeed, 100, kWriteSilently);
        // Written silently like the spoiled scale, so it too takes effect only with the table
        // built anew below.
        point.SetInt(kPointScale, -1, kWriteSilently);
        m_keeper.SetInt(kCharacterScaleFactor, 100, kWriteIfChanged);
        m_keeper.SetBool(kCharacterScalesWithWaySystem, false, kWriteIfChanged);
        Keeper()->ResizeScaleTable(480);
        // Back to 200,400. The walk has left him at 400,400, and from there the next row would
        // have no way to go.
        m_keeper.SetPoint(kCharacterPosition, TPoint{200, 400}, kWriteIfChanged);
        // An assertion, because a scale that was not restored would make every following row test
        // something else.
        ASSERT_EQ(m_keeper.GetInt(kCharacterScale), 100);
    }
}

// The keeper hardly moves while the view runs past him, so nearly all of the change in balance
// comes from scrolling. A sound that followed only his position in the scene would stay on the
// right.
TEST_F(SceneCharacterCommandsTest, TheWalkSoundPansWithTheViewTheMouseScrolls)
{
    // A beach twice as wide as the 640-pixel view, scrolled 300 pixels a second by the mouse at
    // an edge of the screen; the keeper crawls 10 pixels a second.
    Scene().SetSize(1280, 480);
    Scene().SetViewSize(TSize{640, 480});
    Scene().SetEdgeScrolling(true);
    Game().SetInt(kGameScrollSpeed, 300, kWriteAlways);
    // With a margin of 5 pixels, the mouse at x 639 of the 640 wide view is at the right edge and
    // keeps the view scrolling.
    Game().SetInt(kGameEdgeMarginX, 5, kWriteSilently);
    Game().SetInt(kGameEdgeMarginY, 5, kWriteSilently);
    m_coat.SetInt(kOutfitWalkSpeed, 10, kWriteSilently);
    // At x 500 the keeper is 180 pixels right of the view's centre at 320, and 180 / 320 = 0.5625
    // gives the balance of 56 expected below.
    m_keeper.SetPoint(kCharacterPosition, TPoint{500, 400}, kWriteIfChanged);
    const wxFileName steps("steps.wav");
    // The sound has to be set before the walk begins, as the next check wants it playing right
    // away.
    RunRow(TPartRow(SET_WALK_SOUND).LinkA(m_keeper).Path("steps.wav"));
    RunRow(TPartRow(WALK_TO_POSITION).LinkA(m_keeper).Ints(620, 400, 0));
    ASSERT_TRUE(Keeper()->IsWalkSoundPlaying());
    const int32_t id = Sound().GetSoundId(steps);
    ASSERT_GE(id, 0);
    // 500 of 640 pixels across the view.
    EXPECT_EQ(Sound().Item(id)->GetBalance(), 56);

    // The walk sounds are adjusted twice a second, each time to where the view shows the keeper.
    Control().DispatchMouseEvent(eEvtMouseMove, TPoint{639, 240});
    // The balances actually set and the ones expected for the same frames, kept side by side and
    // compared after the loop.
    std::vector<int32_t> heard;
    std::vector<int32_t> seen;
    // Twelve frames of 100 ms are 1.2 seconds: time for two adjustments, and for the view to
    // scroll by more than 300 pixels at 300 a second.
    for (int32_t frame = 0; frame < 12; ++frame) {
        const int32_t before = Sound().Item(id)->GetBalance();
        // Worked out before the frame runs: the balance set within a frame is expected to match
        // the position and the scroll that the frame started with.
        const int32_t atView = TGCharacter::WalkSoundBalance(
            Keeper()->GetPosition().x - Scene().GetScrollPosition().x, 640);
        m_clock.Advance(100);
        Frame();
        // Only frames that change the balance are recorded. In the others the sound is rightly
        // behind the view, as it is not adjusted every frame.
        if (Sound().Item(id)->GetBalance() != before) {
            heard.push_back(Sound().Item(id)->GetBalance());
            seen.push_back(atView);
        }
        // Following the view must not end the footsteps at the end of their file.
        ASSERT_TRUE(Sound().Item(id)->GetLoop()) << "frame " << frame;
    }
    EXPECT_GE(Scene().GetScrollPosition().x, 300);
    // Without this the comparison below would also pass with two empty lists.
    EXPECT_GE(heard.size(), 2u);
    EXPECT_EQ(heard, seen);
    // After 300 pixels of scrolling the keeper, still near 510, is seen at about 210, left of the
    // centre at 320, so the sign has turned.
    EXPECT_LT(Sound().Item(id)->GetBalance(), 0);
}

// First the skipped commands, which leave the shown scene and the current character alone and note
// in the skip state what the end of the cutscene has to show. Then the same commands played, which
// change them at once.
TEST_F(SceneCharacterCommandsTest, ScenesAndCharactersChangeOrAreRecordedWhenACutsceneIsSkipped)
{
    // Skipped: nothing changes but the skip state and the placed character.
    TRowRun run = RunRow(TPartRow(CHANGE_SCENE).LinkA(m_ledge).LinkB(m_keeper).Ints(1, 90), true);
    // The part links the ledge, an object, and not a scene. The cliff recorded here is the scene
    // the ledge belongs to.
    EXPECT_TRUE(run.skipState.scene.Equals(m_cliff));
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));
    // The character at link B is moved even though the scene change is put off: his scene,
    // position and direction are written now.
    EXPECT_TRUE(m_keeper.GetLink(kCharacterScene).Equals(m_cliff));
    EXPECT_EQ(Keeper()->GetPoint(kCharacterPosition), (TPoint{300, 420}));
    EXPECT_EQ(m_keeper.GetInt(kCharacterDirection), 90);
    run = RunRow(TPartRow(SHOW_SCENE).LinkA(m_cliff), true);
    EXPECT_TRUE(run.skipState.scene.Equals(m_cliff));
    run = RunRow(TPartRow(SHOW_CHARACTER).LinkA(m_gull), true);
    // Recorded from the gull's scene, as the part names only a character.
    EXPECT_TRUE(run.skipState.scene.Equals(m_cliff));
    run = RunRow(TPartRow(CHANGE_CHARACTER).LinkA(m_gull), true);
    EXPECT_TRUE(run.skipState.character.Equals(m_gull));
    // Changing the character records a scene as well, because the new current character may stand
    // on another one than is shown.
    EXPECT_TRUE(run.skipState.scene.Equals(m_cliff));
    EXPECT_EQ(Control().GetCurrentCharacter(), Keeper());
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));

    // Played: the scene is shown, and a suspended action steps on.
    m_keeper.SetLink(kCharacterScene, m_beach, false);
    run = RunRow(TPartRow(SHOW_SCENE).LinkA(m_cliff));
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_cliff));
    EXPECT_TRUE(run.skipState.scene.IsNull());
    // The keeper's scene was set back to the beach above, so showing him has to leave the cliff
    // again.
    run = RunRow(TPartRow(SHOW_CHARACTER).LinkA(m_keeper));
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));
    // Without a character at link B the current one goes along, and he ends at the same place
    // beside the ledge as in the skipped run.
    run = RunRow(TPartRow(CHANGE_SCENE).LinkA(m_ledge).Ints(0, 180));
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_cliff));
    EXPECT_TRUE(m_keeper.GetLink(kCharacterScene).Equals(m_cliff));
    EXPECT_EQ(Keeper()->GetPoint(kCharacterPosition), (TPoint{300, 420}));

    // A blocking text or a dialog keeps the current character.
    Control().StartDialog(m_chat);
    // Makes sure that a dialog is really open. Otherwise the next check could pass for another
    // reason.
    ASSERT_FALSE(Control().GetDialog().IsNull());
    RunRow(TPartRow(CHANGE_CHARACTER).LinkA(m_gull));
    EXPECT_EQ(Control().GetCurrentCharacter(), Keeper());
    Control().EndDialog();
    // The same part as before, now with the dialog ended, so the dialog alone made the difference.
    RunRow(TPartRow(CHANGE_CHARACTER).LinkA(m_gull));
    EXPECT_EQ(Control().GetCurrentCharacter(), Gull());
    // The game's record has to agree with the running control about who the current character is.
    EXPECT_TRUE(Game().GetLink(kGameCurrentCharacter).Equals(m_gull));
}

// Watches the list of running animations, where an outfit's animations appear when loaded and
// vanish when unloaded.
TEST_F(SceneCharacterCommandsTest, ChangingTheOutfitKeepsTheOldAnimationsOnlyWhenAsked)
{
    const std::string coat = "Walk Coat 45";
    const std::string oilskin = "Walk Oilskin 45";
    ASSERT_TRUE(Holds(RunningAnimationNames(), coat));
    // Integer A 1 asks to keep the old outfit's animations, so afterwards both sets are loaded.
    RunRow(TPartRow(SET_OUTFIT).LinkA(m_oilskin).Ints(1));
    EXPECT_TRUE(m_keeper.GetLink(kCharacterOutfit).Equals(m_oilskin));
    EXPECT_TRUE(Holds(RunningAnimationNames(), coat));
    EXPECT_TRUE(Holds(RunningAnimationNames(), oilskin));
    // The flag is set again after the write: the next change unloads the outfit it leaves.
    RunRow(TPartRow(SET_OUTFIT).LinkA(m_coat).Ints(0));
    EXPECT_TRUE(m_keeper.GetLink(kCharacterOutfit).Equals(m_coat));
    // Had the request to keep them outlasted its own change, the oilskin's animations would still
    // be here.
    EXPECT_FALSE(Holds(RunningAnimationNames(), oilskin));
    EXPECT_TRUE(Holds(RunningAnimationNames(), coat));
}

// Integer A 0 loads the animations of a character and 1 unloads them. The gull stands on another
// scene than the shown one, so both are allowed for her.
TEST_F(SceneCharacterCommandsTest, CharactersOffTheShownScenePreloadAndUnload)
{
    const std::string feathers = "Walk Feathers 45";
    ASSERT_FALSE(Holds(RunningAnimationNames(), feathers));
    // Skipped, the gull's preloading does nothing.
    RunRow(TPartRow(PRELOAD_UNLOAD_CHARACTER).LinkA(m_gull).Ints(0), true);
    EXPECT_FALSE(Holds(RunningAnimationNames(), feathers));
    RunRow(TPartRow(PRELOAD_UNLOAD_CHARACTER).LinkA(m_gull).Ints(0));
    EXPECT_TRUE(Holds(RunningAnimationNames(), feathers));
    // Unloading works in a skipped cutscene too, unlike the loading above.
    RunRow(TPartRow(PRELOAD_UNLOAD_CHARACTER).LinkA(m_gull).Ints(1), true);
    EXPECT_FALSE(Holds(RunningAnimationNames(), feathers));

    // On the shown scene nothing happens, with a warning only while actions are traced.
    const std::string coat = "Walk Coat 45";
    // The keeper is on the shown scene and his animations are in use, so the request to unload
    // them is refused. Untraced, this leaves no line in the log.
    const TRowRun quiet = RunRow(TPartRow(PRELOAD_UNLOAD_CHARACTER).LinkA(m_keeper).Ints(1));
    EXPECT_TRUE(quiet.logged.empty());
    const TRowRun traced =
        RunRow(TPartRow(PRELOAD_UNLOAD_CHARACTER).LinkA(m_keeper).Ints(1), false, TTracing::On);
    EXPECT_TRUE(Holds(RunningAnimationNames(), coat));
    // Put together from the action that ran and the keeper's record, because the ids are given out
    // at run time and cannot be written down here.
    const std::string warning =
        "warning 'Preload/Unload character' action part of action '" +
        traced.action->GetDataAction().GetName().utf8_string() +
        "' (data id: " + std::to_string(traced.action->GetDataAction().GetObjectLink().objectId) +
        ") was not executed because character 'Keeper' (id: " +
        std::to_string(m_keeper.GetObjectLink().objectId) + ") is on current scene.";
    EXPECT_EQ(traced.logged, (std::vector<std::string>{warning}));
}

TEST_F(SceneCharacterCommandsTest, CountdownsKeepTheSceneObjectsAndOverlaysFade)
{
    RunRow(TPartRow(SET_OBJECT_COUNTDOWNS).Ints(1, 2));
    // With no objects the loop below would check nothing and still pass.
    ASSERT_FALSE(Scene().GetRuntimeObjects().empty());
    for (const THObject* object : Scene().GetRuntimeObjects()) {
        // Integer B is 2, yet each object has 3: the command sets one more than the number it is
        // given.
        EXPECT_EQ(object->GetCountdown(), 3);
    }
    // Objects with a countdown are kept, so every runtime object has to be among the retained
    // ones.
    EXPECT_EQ(Scene().GetRetainedObjects().size(), Scene().GetRuntimeObjects().size());
    // Integer A 1 is for the objects only; the characters stay at 0 until the command is given 2.
    EXPECT_EQ(Keeper()->GetCountdown(), 0);
    RunRow(TPartRow(SET_OBJECT_COUNTDOWNS).Ints(2, INT32_MAX));
    // One more than INT32_MAX does not fit, so the countdown stays at the largest number instead
    // of turning negative.
    EXPECT_EQ(Keeper()->GetCountdown(), INT32_MAX);

    // Showing in a skipped cutscene starts no fade; hiding fades in both modes.
    RunRow(TPartRow(FADE_OVERLAYS).Ints(0, 1000), true);
    EXPECT_EQ(Scene().GetOverlayFadeState(), eOverlayNone);
    RunRow(TPartRow(FADE_OVERLAYS).Ints(0, 1000));
    EXPECT_EQ(Scene().GetOverlayFadeState(), eOverlayFadingIn);
    // Lets the fade in of 1000 ms run its full length before the hiding begins.
    m_clock.Advance(1000);
    // With a duration of 0 no fade is left over after the step.
    RunRow(TPartRow(FADE_OVERLAYS).Ints(1, 0), true);
    EXPECT_EQ(Scene().GetOverlayFadeState(), eOverlayNone);
}

// Gives every listed command a text record at both links and integers from the ends of their
// range, played and skipped. No row may crash, write to the text record or leave the shown scene.
TEST_F(SceneCharacterCommandsTest, LinksToOtherKindsOfRecordsAndExtremeIntegersAreHarmless)
{
    // A damaged game may link any record from any part; the text stands for all of them.
    const int32_t commands[] = {CHANGE_SCENE,
                                CHANGE_CHARACTER,
                                WALK_TO_OBJECT,
                                WAIT_FOR_CHARACTER,
                                SHOW_SCENE,
                                WALK_TO_POSITION,
                                SCROLL_TO_OBJECT,
                                SCROLL_TO_POSITION,
                                CHARACTER_TO_OBJECT,
                                SET_OUTFIT,
                                SET_COMMENT_SET,
                                SHOW_CHARACTER,
                                TURN_CHARACTER,
                                SCROLL_FOLLOW_CHARACTER,
                                SET_OUTFIT_SPEED,
                                FOLLOW_CHARACTER,
                                STOP_FOLLOWING,
                                STOP_WALKING,
                                SET_WALK_SOUND,
                                SET_CHARACTER_FONT,
                                WALK_TO_POSITION_2,
                                WALK_TO_OBJECT_2,
                                SHOW_HIDE_CHARACTER,
                                SET_SCENE_CHANGE_FADE,
                                FADE_OBJECT,
                                SET_LIGHT_MAP,
                                SET_BRIGHTNESS,
                                FADE_CHARACTER,
                                WALK_TO_OBJECT_AND_WAIT,
                                SET_ANIMATION_VARIANT,
                                SET_SCROLL_RANGE_X,
                                SET_SCROLL_RANGE_Y,
                                SET_OBJECT_COUNTDOWNS,
                                CHARACTER_TO_POSITION,
                                SET_WAY_SYSTEM,
                                QUAKE,
                                FADE_OVERLAYS,
                                PRELOAD_UNLOAD_CHARACTER};
    for (const bool skip : {false, true}) {
        for (const int32_t command : commands) {
            SCOPED_TRACE(command);
            const TRowRun run = RunRow(TPartRow(command)
                                           .LinkA(m_greeting)
                                           .LinkB(m_greeting)
                                           .Ints(INT32_MIN, INT32_MAX, -1),
                                       skip, TTracing::On);
            // The current character stands in for the character that is not there: at most the
            // traced warning of the keeper on the shown scene, and its scene in the skip state.
            // A fade's target and duration outside their ranges are clamped with a warning.
            const bool warns = command == PRELOAD_UNLOAD_CHARACTER || command == FADE_CHARACTER;
            // For FADE_CHARACTER both the target INT32_MIN and the duration INT32_MAX are out of
            // range, and still a single line is expected.
            EXPECT_EQ(run.logged.size(), warns ? 1u : 0u) << testing::PrintToString(run.logged);
            // An action has to end or wait. One that did neither would be stuck at a part it can
            // never finish.
            EXPECT_TRUE(run.stopped || run.waits);
            EXPECT_TRUE(run.skipState.scene.IsNull() || run.skipState.scene.Equals(m_beach));
            // Some of the commands start the keeper walking. He is stopped so that each command
            // meets him standing, whatever ran before it.
            Keeper()->StopWalking(false);
        }
    }
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_beach));
    // SET_OUTFIT and its like were given the text as outfit and as character; no character field
    // may have been written on it.
    EXPECT_TRUE(m_greeting.GetLink(kCharacterOutfit).IsNull());
}

} // namespace

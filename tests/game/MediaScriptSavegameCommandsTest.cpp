// The action parts of animations, values and conditions, sounds, music and videos, Lua scripts
// and savegames, run one row at a time on the command table's game: the value arithmetic at the
// ends of the 32-bit range, the volumes and their clamps, the sounds a part starts, keeps, stops
// and waits for (on the recording sound object, and one story on the real one), the scene music
// in normal and skip mode, the resume of paused sounds after a video, the animations a part
// plays, waits for (and stops waiting for when its cutscene is skipped), preloads and moves, the
// scripts with "currentAction", and saving, loading and deleting bookmarks in a scratch directory.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sndfile.h>
#include <thread>

#include "CommandTableFixture.h"
#include "control/Savegame.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsConditions.h"
#include "data/FieldsScenes.h"
#include "game/Character.h"
#include "game/RunningAnimations.h"
#include "game/TraceFlags.h"
#include "media/SoundFixtures.h"
#include "media/SoundSFML.h"
#include "script/LuaHost.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kSetValueAssign = 0;
constexpr int32_t kSetValueAdd = 1;
constexpr int32_t kSetValueSubtract = 2;
constexpr int32_t kSetValueMultiply = 3;
constexpr int32_t kSetValueDivide = 4;

// The expected result of SET_VALUE as a 32-bit machine computes it: the sum, difference and
// product in unsigned arithmetic, which wraps as two's complement does; INT_MIN / -1 is INT_MIN;
// nothing for a division by 0 or an unknown operator.
std::optional<int32_t> ExpectedValue(int32_t op, int32_t a, int32_t b)
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    switch (op) {
    case kSetValueAssign:
        return b;
    case kSetValueAdd:
        return static_cast<int32_t>(ua + ub);
    case kSetValueSubtract:
        return static_cast<int32_t>(ua - ub);
    case kSetValueMultiply:
        return static_cast<int32_t>(ua * ub);
    case kSetValueDivide:
        if (b == 0) {
            return std::nullopt;
        }
        if (a == INT_MIN && b == -1) {
            return INT_MIN;
        }
        return a / b;
    default:
        return std::nullopt;
    }
}

class MediaScriptSavegameCommandsTest : public TCommandTableFixture
{
protected:
    MediaScriptSavegameCommandsTest()
    {
        g_savegameDirectory = wxString::FromUTF8(m_savegames.Path());
        Watch(m_score, "Score");
        Watch(m_zero, "Zero");
    }
    ~MediaScriptSavegameCommandsTest() override
    {
        CloseLua();
        g_savegameDirectory.clear();
    }

    static int32_t ValueOf(const TOrvaneObject& value) { return value.GetInt(kValueInteger); }
    static void SetValue(TOrvaneObject value, int32_t integer)
    {
        value.SetInt(kValueInteger, integer, kWriteSilently);
    }
    // The Lua global's value as a string ("nil" when it is not set).
    static std::string LuaGlobal(const char* name)
    {
        lua_getglobal(g_luaState, name);
        std::string value = "?";
        if (lua_isnil(g_luaState, -1)) {
            value = "nil";
        } else if (lua_isboolean(g_luaState, -1)) {
            value = lua_toboolean(g_luaState, -1) != 0 ? "true" : "false";
        } else if (const char* text = lua_tostring(g_luaState, -1)) {
            value = text;
        }
        lua_pop(g_luaState, 1);
        return value;
    }
    bool BookmarkExists(int32_t number) const
    {
        return std::filesystem::exists(
            TMSavegame(true, number, 0, 0).savegameFilePath().utf8_string());
    }

    TScratchDirectory m_savegames;
};

TEST_F(MediaScriptSavegameCommandsTest, SetValueWrapsAtTheEndsOfTheRangeAndRefusesToDivideBy0)
{
    const int32_t operands[] = {INT_MIN, INT_MAX, -1, 0, 7};
    for (int32_t op = kSetValueAssign; op <= kSetValueDivide + 1; ++op) {
        for (const int32_t a : operands) {
            for (const int32_t b : operands) {
                // b comes from integer B, and once more from the value record at link B.
                for (const bool fromLink : {false, true}) {
                    SetValue(m_score, a);
                    SetValue(m_zero, b);
                    TPartRow row = TPartRow(SET_VALUE).LinkA(m_score).Ints(op, fromLink ? 0 : b);
                    if (fromLink) {
                        row.LinkB(m_zero);
                    }
                    const TRowRun run = RunRow(row);
                    const std::optional<int32_t> expected = ExpectedValue(op, a, b);
                    const std::string what = std::to_string(a) + " op" + std::to_string(op) + " " +
                                             std::to_string(b) + (fromLink ? " link" : "");
                    EXPECT_EQ(ValueOf(m_score), expected.value_or(a)) << what;
                    const bool changed = expected.has_value() && *expected != a;
                    EXPECT_EQ(run.notified, changed ? std::vector<std::string>{"Score 328"}
                                                    : std::vector<std::string>{})
                        << what;
                    EXPECT_FALSE(run.waits) << what;
                    const bool byZero = op == kSetValueDivide && b == 0;
                    EXPECT_EQ(run.logged.size(), byZero ? 1U : 0U) << what;
                }
            }
        }
    }
    // The warnings name the value and the action, whatever the trace flags.
    SetValue(m_score, 7);
    TRowRun run = RunRow(TPartRow(SET_VALUE).LinkA(m_score).Ints(kSetValueDivide, 0));
    const std::string action = run.action->GetDataAction().GetName().utf8_string();
    const std::string dataId = std::to_string(run.action->GetDataAction().GetObjectLink().objectId);
    EXPECT_EQ(run.logged, std::vector<std::string>{"warning Value 'Score' in 'Set value' action "
                                                   "part of action '" +
                                                   action + "' (data id: " + dataId +
                                                   ") cannot be divided by 0"});
    EXPECT_EQ(
        RunRow(TPartRow(SET_VALUE).LinkA(m_score).Ints(kSetValueDivide, 0), false, TTracing::On)
            .logged.size(),
        1U);
    run = RunRow(TPartRow(SET_VALUE).Ints(kSetValueAssign, 3));
    const std::string emptyAction = run.action->GetDataAction().GetName().utf8_string();
    const std::string emptyId =
        std::to_string(run.action->GetDataAction().GetObjectLink().objectId);
    EXPECT_EQ(run.logged, std::vector<std::string>{"warning Value '' in 'Set value' action part "
                                                   "of action '" +
                                                   emptyAction + "' (data id: " + emptyId +
                                                   ") cannot be set because it is empty"});
    // A link to another kind of record is no value either.
    run = RunRow(TPartRow(SET_VALUE).LinkA(m_sunny).Ints(kSetValueAssign, 3));
    EXPECT_EQ(run.logged.size(), 1U);
    EXPECT_TRUE(run.notified.empty());
}

TEST_F(MediaScriptSavegameCommandsTest, RandomValuesAndConditions)
{
    struct TCase
    {
        TPartRow row;
        TOrvaneObject record;
        int32_t field;
        int32_t expected;
        std::vector<std::string> notified;
    };
    Watch(m_sunny, "Sunny");
    Watch(m_stormy, "Stormy");
    const TCase cases[] = {
        // One value to draw from, either way round.
        {TPartRow(SET_RANDOM_VALUE).LinkA(m_score).Ints(9, 9),
         m_score,
         kValueInteger,
         9,
         {"Score 328"}},
        {TPartRow(SET_RANDOM_VALUE).LinkA(m_score).Ints(INT_MAX, INT_MAX),
         m_score,
         kValueInteger,
         INT_MAX,
         {"Score 328"}},
        // Integer A 0 sets the condition, any other clears it.
        {TPartRow(SET_CONDITION).LinkA(m_stormy).Ints(0), m_stormy, 194, 1, {"Stormy 194"}},
        {TPartRow(SET_CONDITION).LinkA(m_stormy).Ints(0), m_stormy, 194, 1, {}},
        {TPartRow(SET_CONDITION).LinkA(m_sunny).Ints(1), m_sunny, 194, 0, {"Sunny 194"}},
    };
    for (const TCase& c : cases) {
        const TRowRun run = RunRow(c.row);
        const int32_t value = c.field == 194 ? int32_t{c.record.GetBool(194)} : ValueOf(c.record);
        EXPECT_EQ(value, c.expected) << c.row.command;
        EXPECT_EQ(run.notified, c.notified) << c.row.command;
        EXPECT_TRUE(run.logged.empty()) << c.row.command;
    }
    // Bounds the wrong way round are drawn from the right way round, across the whole range.
    for (int32_t i = 0; i < 20; ++i) {
        RunRow(TPartRow(SET_RANDOM_VALUE).LinkA(m_score).Ints(3, 1));
        EXPECT_GE(ValueOf(m_score), 1);
        EXPECT_LE(ValueOf(m_score), 3);
        RunRow(TPartRow(SET_RANDOM_VALUE).LinkA(m_score).Ints(INT_MIN, INT_MAX));
    }
}

TEST_F(MediaScriptSavegameCommandsTest, SetVolumeClampsEachKindInItsOwnPlace)
{
    struct TCase
    {
        int32_t kind;
        int32_t change;
        int32_t amount;
        // Music, sound, speech, movie, global after the part, from 50, 20, 80, 60, 70.
        std::vector<int32_t> volumes;
    };
    const TCase cases[] = {
        {0, 2, 30, {50, 0, 80, 60, 70}},        {0, 1, 50, {50, 70, 80, 60, 70}},
        {1, 0, 35, {35, 20, 80, 60, 70}},       {1, 1, 50, {100, 20, 80, 60, 70}},
        {2, 1, INT_MAX, {50, 20, 100, 60, 70}}, {3, 2, INT_MIN, {50, 20, 80, 100, 70}},
        {4, 0, -5, {50, 20, 80, 60, 0}},        {4, 7, 10, {50, 20, 80, 60, 70}},
        {5, 0, 10, {50, 20, 80, 60, 70}},       {-1, 0, 10, {50, 20, 80, 60, 70}},
    };
    for (const TCase& c : cases) {
        Sound().SetVolumes(50, 20, 80, 60, 70);
        RunRow(TPartRow(SET_VOLUME).Ints(c.kind, c.change, c.amount));
        const std::vector<int32_t> volumes = {Sound().GetMusicVolume(), Sound().GetSoundVolume(),
                                              Sound().GetSpeechVolume(), Sound().GetMovieVolume(),
                                              Sound().GetGlobalVolume()};
        EXPECT_EQ(volumes, c.volumes) << c.kind << " " << c.change << " " << c.amount;
    }
}

TEST_F(MediaScriptSavegameCommandsTest, SoundsStartKeepStopAndAreWaitedFor)
{
    const wxFileName click("click.wav");
    // Integer C 0 keeps the sound through scene changes; the looped part loops.
    struct TCase
    {
        TPartRow row;
        bool skip;
        bool plays;
        bool loop;
        bool kept;
    };
    const TCase cases[] = {
        {TPartRow(PLAY_SOUND).Path("click.wav").Ints(80, -20, 0), false, true, false, true},
        {TPartRow(PLAY_SOUND).Path("click.wav").Ints(80, -20, 1), false, true, false, false},
        {TPartRow(PLAY_SOUND_LOOPED).Path("click.wav").Ints(80, -20, 0), false, true, true, true},
        {TPartRow(PLAY_SOUND).Path("click.wav").Ints(80, -20, 0), true, false, false, false},
        {TPartRow(PLAY_SOUND_LOOPED).Path("click.wav").Ints(80, -20, 0), true, false, false, false},
        // A sound that cannot be read is not kept, and nothing else is.
        {TPartRow(PLAY_SOUND).Path("missing.wav").Ints(80, -20, 0), false, false, false, false},
    };
    for (const TCase& c : cases) {
        Sound().StopAll();
        const TRowRun run = RunRow(c.row, c.skip);
        EXPECT_FALSE(run.waits);
        const int32_t id = Sound().GetSoundId(c.row.path);
        ASSERT_EQ(id != -1, c.plays) << c.row.command << " " << c.skip;
        if (!c.plays) {
            continue;
        }
        const TRecordingSoundItem* item = Sound().Item(id);
        EXPECT_EQ(item->volume, 80);
        EXPECT_EQ(item->GetBalance(), -20);
        EXPECT_EQ(item->category, TSoundInterface::kCategorySound);
        EXPECT_EQ(item->loop, c.loop);
        EXPECT_EQ(item->fadeState == TSoundInterface::kFadeKeep, c.kept) << c.row.integerC;
    }

    // WAIT_FOR_SOUND waits while the sound plays, not in a skip, and STOP_SOUND ends it.
    Sound().StopAll();
    const TRowRun started = RunParts({TPartRow(PLAY_SOUND).Path("click.wav").Ints(100, 0, 1),
                                      TPartRow(WAIT_FOR_SOUND).Path("click.wav")});
    EXPECT_TRUE(started.waits);
    EXPECT_EQ(started.index, 1);
    EXPECT_TRUE(StepAgain(started.action).waits);
    EXPECT_FALSE(StepAgain(started.action, true).waits);
    const TRowRun stopped = RunParts(
        {TPartRow(STOP_SOUND).Path("click.wav"), TPartRow(WAIT_FOR_SOUND).Path("click.wav")});
    EXPECT_FALSE(stopped.waits);
    EXPECT_FALSE(Sound().IsPlayingByName(click));

    // Without a sound object the parts do nothing and do not wait.
    Control().SetSound(nullptr);
    m_sound = nullptr;
    m_messages = nullptr;
    for (const int32_t command : {PLAY_SOUND, PLAY_SOUND_LOOPED, WAIT_FOR_SOUND, STOP_SOUND,
                                  SET_SOUND_VOLUME, SET_VOLUME}) {
        EXPECT_FALSE(RunRow(TPartRow(command).Path("click.wav").Ints(1, 1, 1)).waits) << command;
    }
}

TEST_F(MediaScriptSavegameCommandsTest, SoundVolumeScalesTheSceneMusicOrTheSound)
{
    Sound().SetVolumes(50, 80, 100, 100, 100);
    TOrvaneObject beach = m_beach;
    beach.SetPath(kSceneMusic, wxFileName("sea.ogg"), kWriteSilently);
    const int32_t sea = Sound().StartSound(wxFileName("sea.ogg"), 100, 0, true,
                                           TSoundInterface::kCategoryMusic, false, 0);
    const int32_t click = Sound().StartSound(wxFileName("click.wav"), 100, 0, false,
                                             TSoundInterface::kCategorySound, false, 0);
    RunRow(TPartRow(SET_SOUND_VOLUME).Path("sea.ogg").Ints(50, 30));
    RunRow(TPartRow(SET_SOUND_VOLUME).Path("click.wav").Ints(33, -40));
    // The music volume (50) and the sound volume (80), scaled by the percent and truncated.
    EXPECT_EQ(Sound().Item(sea)->volume, 25);
    EXPECT_EQ(Sound().Item(sea)->GetBalance(), 30);
    EXPECT_EQ(Sound().Item(sea)->category, TSoundInterface::kCategoryMusic);
    EXPECT_EQ(Sound().Item(click)->volume, 26);
    EXPECT_EQ(Sound().Item(click)->GetBalance(), -40);
    EXPECT_EQ(Sound().Item(click)->category, TSoundInterface::kCategorySound);
    // A percent far out of range cannot overflow the product.
    RunRow(TPartRow(SET_SOUND_VOLUME).Path("click.wav").Ints(INT_MAX, 0));
    EXPECT_EQ(Sound().Item(click)->volume, 100);
}

TEST_F(MediaScriptSavegameCommandsTest, SceneMusicIsNotifiedInPlayAndRecordedOnceInASkip)
{
    TOrvaneObject beach = m_beach;
    TOrvaneObject cliff = m_cliff;
    beach.SetPath(kSceneMusic, wxFileName("sea.ogg"), kWriteSilently);
    // Normal mode, the shown scene when link A is empty: volume and balance silently, the path
    // with notification.
    TRowRun run = RunRow(TPartRow(SET_SCENE_MUSIC).Path("storm.ogg").Ints(40, -10));
    EXPECT_EQ(run.notified, std::vector<std::string>{"Beach 132"});
    EXPECT_EQ(beach.GetPath(kSceneMusic).GetFullName(), "storm.ogg");
    EXPECT_EQ(beach.GetInt(kSceneMusicVolume), 40);
    EXPECT_EQ(beach.GetInt(kSceneMusicBalance), -10);
    EXPECT_TRUE(run.skipState.changedMusic.empty());

    // Skip mode: all silently; a changed scene is listed once, an unchanged one not at all.
    run = RunParts({TPartRow(SET_SCENE_MUSIC).LinkA(m_cliff).Path("gulls.ogg").Ints(60, 5),
                    TPartRow(SET_SCENE_MUSIC).LinkA(m_cliff).Path("wind.ogg").Ints(70, 5),
                    TPartRow(SET_SCENE_MUSIC).Path("storm.ogg").Ints(30, 0)},
                   true);
    EXPECT_TRUE(run.notified.empty());
    ASSERT_EQ(run.skipState.changedMusic.size(), 1U);
    EXPECT_TRUE(run.skipState.changedMusic[0].Equals(m_cliff));
    EXPECT_EQ(cliff.GetPath(kSceneMusic).GetFullName(), "wind.ogg");
    EXPECT_EQ(cliff.GetInt(kSceneMusicVolume), 70);
    EXPECT_EQ(beach.GetInt(kSceneMusicVolume), 30);
}

TEST_F(MediaScriptSavegameCommandsTest, AVideoWithSoundHandling0ResumesThePausedSoundsAfterTheStep)
{
    // Videos are off here: what is left to see is the resume at the end of the step.
    Control().SetVideosEnabled(false);
    struct TCase
    {
        int32_t handling;
        bool skip;
        bool resumed;
    };
    const TCase cases[] = {
        {0, false, true}, {1, false, false}, {3, false, false}, {0, true, false}};
    for (const TCase& c : cases) {
        Sound().StopAll();
        const int32_t id = Sound().StartSound(wxFileName("click.wav"), 100, 0, false,
                                              TSoundInterface::kCategorySound, false, 0);
        Sound().PauseAll();
        const TRowRun run =
            RunRow(TPartRow(PLAY_VIDEO).Path("intro.ogv").Ints(1, c.handling), c.skip);
        EXPECT_FALSE(run.waits);
        EXPECT_EQ(Sound().IsPlayingById(id), c.resumed) << c.handling << " " << c.skip;
    }
}

TEST_F(MediaScriptSavegameCommandsTest, AnimationsPlayWaitHidePreloadAndMove)
{
    // Played and waited for: the part waits while the animation runs, and goes on once hidden.
    TRowRun run = RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter).Ints(0, 0, 1));
    EXPECT_TRUE(IsDataAnimationActive(m_flutter));
    EXPECT_TRUE(run.waits);
    EXPECT_TRUE(run.action->GetBool(kActiveWaiting));
    // A skip neither waits nor plays.
    const TRowRun other = RunRow(TPartRow(WAIT_FOR_ANIMATION).LinkA(m_flutter));
    EXPECT_TRUE(other.waits);
    EXPECT_FALSE(StepAgain(other.action, true).waits);

    // The frame limits and the position go to the active record.
    TOrvaneObject active = FindRunningAnimationById(m_flutter.GetObjectLink().objectId);
    ASSERT_FALSE(active.IsNull());
    RunRow(TPartRow(SET_FIRST_FRAME).LinkA(m_flutter).Ints(1));
    RunRow(TPartRow(SET_LAST_FRAME).LinkA(m_flutter).Ints(2));
    EXPECT_EQ(active.GetInt(kActiveFirstFrame), 1);
    EXPECT_EQ(active.GetInt(kActiveLastFrame), 2);
    struct TMove
    {
        int32_t x;
        int32_t y;
        int32_t how;
        TPoint expected;
    };
    const TMove moves[] = {
        {INT_MAX, 10, 0, {INT_MAX, 10}}, {1, 5, 1, {INT_MIN, 15}}, {2, 20, 2, {INT_MAX - 1, -5}},
        {7, 7, 3, {INT_MAX - 1, -5}},    {-3, 4, 0, {-3, 4}},
    };
    for (const TMove& move : moves) {
        RunRow(TPartRow(SET_ANIMATION_POSITION).LinkA(m_flutter).Ints(move.x, move.y, move.how));
        EXPECT_EQ(active.GetPoint(kActivePosition), move.expected) << move.how;
    }

    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter).Ints(1));
    EXPECT_FALSE(IsDataAnimationActive(m_flutter));
    run = StepAgain(run.action);
    EXPECT_FALSE(run.waits);
    EXPECT_FALSE(run.action->GetBool(kActiveWaiting));
    EXPECT_FALSE(StepAgain(other.action).waits);
    // Without an active record the frame and position parts do nothing.
    RunRow(TPartRow(SET_ANIMATION_POSITION).LinkA(m_flutter).Ints(1, 1, 0));
    RunRow(TPartRow(SET_FIRST_FRAME).LinkA(m_flutter).Ints(1));

    // A character's animation started by a part is hidden through the character, which stands
    // again; hiding a character that plays none does nothing.
    const TOrvaneObject wave = FindCharacterAnimation(m_keeper, "Stand Coat 45");
    ASSERT_FALSE(wave.IsNull());
    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(wave));
    ASSERT_TRUE(Keeper()->IsActionAnimationPlaying());
    const TRowRun keeperWait = RunRow(TPartRow(WAIT_FOR_ANIMATION).LinkA(m_keeper));
    EXPECT_TRUE(keeperWait.waits);
    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_gull).Ints(1));
    EXPECT_TRUE(Keeper()->IsActionAnimationPlaying());
    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_keeper).Ints(1));
    EXPECT_FALSE(Keeper()->IsActionAnimationPlaying());
    EXPECT_FALSE(StepAgain(keeperWait.action).waits);

    // Skipping plays nothing; preloading waits for the skip to end, unloading does not.
    RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter).Ints(0, 0, 1), true);
    EXPECT_FALSE(IsDataAnimationActive(m_flutter));
    RunRow(TPartRow(PRELOAD_UNLOAD_ANIMATION).LinkA(m_flutter).Ints(0), true);
    EXPECT_EQ(FindRunningAnimation(m_flutter), nullptr);
    RunRow(TPartRow(PRELOAD_UNLOAD_ANIMATION).LinkA(m_flutter).Ints(0));
    ASSERT_NE(FindRunningAnimation(m_flutter), nullptr);
    RunRow(TPartRow(PRELOAD_UNLOAD_ANIMATION).LinkA(m_flutter).Ints(1), true);
    EXPECT_EQ(FindRunningAnimation(m_flutter), nullptr);
}

TEST_F(MediaScriptSavegameCommandsTest, ACutsceneSkippedWhileWaitingOnAnAnimationLeavesNoWaitBehind)
{
    // Each waiting part after the cutscene must begin its own wait in the first step after the
    // skip, not take the skipped animation's wait for its own and go on.
    const TOrvaneObject sway = NewObjectAnimation(m_rock, "Sway");
    struct TCase
    {
        const char* name;
        TPartRow after;
        std::function<bool()> begun;
        std::function<void()> end;
    };
    const TCase cases[] = {
        {"a blocking text", TPartRow(DISPLAY_TEXT).LinkA(m_greeting).LinkB(m_keeper),
         [&] { return Control().IsBlockingTextOf(m_greeting); },
         [&] { Control().RemoveTextsOf(m_greeting); }},
        {"a waiting walk", TPartRow(WALK_TO_POSITION).LinkA(m_keeper).Ints(400, 400, 1),
         [&] { return Keeper()->IsWalking(); }, [&] { Control().CompleteAllWalks(); }},
        {"a waiting animation", TPartRow(PLAY_HIDE_ANIMATION).LinkA(sway).Ints(0, 0, 1),
         [&] { return IsDataAnimationActive(sway); },
         [&] { RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(sway).Ints(1)); }},
    };
    for (const TCase& c : cases) {
        const TRowRun run = RunParts({TPartRow(CUTSCENE).Ints(0),
                                      TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter).Ints(0, 0, 1),
                                      TPartRow(CUTSCENE).Ints(1), c.after});
        ASSERT_TRUE(run.waits) << c.name;
        ASSERT_EQ(run.index, 1) << c.name;
        SkipCutscene();
        EXPECT_EQ(run.action->GetInt(kActivePartIndex), 3) << c.name;
        EXPECT_FALSE(run.action->GetBool(kActiveWaiting)) << c.name;
        // The skipped part's animation plays on; it is not what the next part waits for.
        RunRow(TPartRow(PLAY_HIDE_ANIMATION).LinkA(m_flutter).Ints(1));

        const TRowRun next = StepAgain(run.action);
        EXPECT_TRUE(next.waits) << c.name;
        EXPECT_EQ(next.index, 3) << c.name;
        EXPECT_TRUE(c.begun()) << c.name;
        c.end();
        EXPECT_FALSE(StepAgain(run.action).waits) << c.name;
    }
}

TEST_F(MediaScriptSavegameCommandsTest, ScriptsRunWithTheirLineBreaksAndTheCurrentAction)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    // "<br/>" ends the comment: the second line runs.
    RunRow(TPartRow(RUN_LUA_CODE).Lua("x = 1 -- n<br/>y = 2"));
    EXPECT_EQ(LuaGlobal("x"), "1");
    EXPECT_EQ(LuaGlobal("y"), "2");

    // During the run "currentAction" is the action's active record; afterwards it is empty, even
    // when the script failed.
    const TRowRun run = RunRow(TPartRow(RUN_LUA_CODE)
                                   .Lua("kind = type(currentAction)<br/>activeId = "
                                        "currentAction:getId().id<br/>error('broken')"));
    EXPECT_EQ(LuaGlobal("kind"), "userdata");
    EXPECT_EQ(LuaGlobal("activeId"), std::to_string(run.action->GetObjectLink().objectId));
    EXPECT_FALSE(run.logged.empty());
    EXPECT_FALSE(run.waits);
    RunLuaString("emptyAfter = currentAction:isEmpty()");
    EXPECT_EQ(LuaGlobal("emptyAfter"), "true");

    // A script record's text; an empty link runs nothing.
    RunRow(TPartRow(RUN_SCRIPT).LinkA(m_script));
    EXPECT_EQ(LuaGlobal("fixtureScript"), "1");
    const TRowRun empty = RunRow(TPartRow(RUN_SCRIPT));
    EXPECT_TRUE(empty.logged.empty());
}

TEST_F(MediaScriptSavegameCommandsTest, AGameSavedWithContinueGoesOnAfterTheSavingPart)
{
    constexpr int32_t kLoad = 0;
    constexpr int32_t kSave = 1;
    // Score := 1, save bookmark 7 with continue, score += 10, then a long pause.
    SetValue(m_score, 0);
    const TRowRun saved = RunParts({TPartRow(SET_VALUE).LinkA(m_score).Ints(kSetValueAssign, 1),
                                    TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, 7, 1),
                                    TPartRow(SET_VALUE).LinkA(m_score).Ints(kSetValueAdd, 10),
                                    TPartRow(PAUSE).Ints(60, 1)});
    EXPECT_TRUE(saved.waits);
    EXPECT_EQ(saved.index, 3);
    EXPECT_EQ(ValueOf(m_score), 11);
    ASSERT_TRUE(BookmarkExists(7));
    const TRowRun exists =
        RunParts({TPartRow(IF_SAVEGAME_EXISTS).Ints(3, 7),
                  TPartRow(SET_VALUE).LinkA(m_zero).Ints(kSetValueAssign, 1), TPartRow(END_IF),
                  TPartRow(IF_SAVEGAME_EXISTS).Ints(3, 8),
                  TPartRow(SET_VALUE).LinkA(m_zero).Ints(kSetValueAssign, 2), TPartRow(END_IF)});
    EXPECT_EQ(ValueOf(m_zero), 1);

    // Bookmark 100 ends the loading action and loads nothing, even when its file exists.
    std::filesystem::copy_file(TMSavegame(true, 7, 0, 0).savegameFilePath().utf8_string(),
                               TMSavegame(true, 100, 0, 0).savegameFilePath().utf8_string());
    SetValue(m_score, 50);
    TRowRun load = RunParts({TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kLoad, 100),
                             TPartRow(SET_VALUE).LinkA(m_zero).Ints(kSetValueAssign, 3)});
    EXPECT_TRUE(load.stopped);
    EXPECT_EQ(load.index, 0);
    EXPECT_EQ(ValueOf(m_score), 50);
    EXPECT_EQ(ValueOf(m_zero), 1);

    // The load runs after the loading action's step: the game is the saved one, whose action
    // goes on with the part after the saving one.
    load = RunParts({TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kLoad, 7),
                     TPartRow(SET_VALUE).LinkA(m_zero).Ints(kSetValueAssign, 3)});
    EXPECT_EQ(ValueOf(m_score), 1);
    EXPECT_EQ(ValueOf(m_zero), 0);
    RemoveStoppedActions();
    ASSERT_EQ(RunningActions.size(), 1U);
    EXPECT_EQ(RunningActions.front()->GetInt(kActivePartIndex), 2);
    StepRunningActions();
    EXPECT_EQ(ValueOf(m_score), 11);
    EXPECT_EQ(RunningActions.front()->GetInt(kActivePartIndex), 3);
    (void)exists;
}

// A game saved with continue just before its own load part restores an action that loads again
// at once. A load ends the frame's walk of the running actions, so the restored actions step from
// the next frame: one load a frame, never a walk full of them.
TEST_F(MediaScriptSavegameCommandsTest, AnActionRestoredAtItsLoadLoadsOnceAFrame)
{
    constexpr int32_t kLoad = 0;
    constexpr int32_t kSave = 1;
    const TRowRun first = RunParts({TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, 7, 1),
                                    TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kLoad, 7)});
    ASSERT_TRUE(BookmarkExists(7));
    for (int32_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        RemoveStoppedActions();
        ASSERT_EQ(RunningActions.size(), 1U);
        EXPECT_EQ(RunningActions.front()->GetInt(kActivePartIndex), 1);
        m_log.Clear();
        TraceFlags = kTraceActions;
        StepRunningActions();
        TraceFlags = 0;
        const auto loaded = std::count_if(m_log.Messages().begin(), m_log.Messages().end(),
                                          [](const TLoggedMessage& message) {
                                              return message.text.rfind("Action loaded: ", 0) == 0;
                                          });
        EXPECT_EQ(loaded, 1);
    }
    (void)first;
}

TEST_F(MediaScriptSavegameCommandsTest, SavingMarksTheActionStoppedAsEachCommandAsks)
{
    constexpr int32_t kSave = 1;
    struct TCase
    {
        std::vector<TPartRow> rows;
        bool stopped;
        bool written;
        int32_t bookmark;
    };
    const TPartRow after = TPartRow(SET_VALUE).LinkA(m_score).Ints(kSetValueAdd, 1);
    const TPartRow pause = TPartRow(PAUSE).Ints(60, 1);
    const TCase cases[] = {
        // A game save without continue leaves the action stopped; the parts after it still run.
        {{TPartRow(LOAD_SAVE_GAME).Ints(kSave, 0), after, pause}, true, false, -1},
        {{TPartRow(LOAD_SAVE_GAME).Ints(kSave, 1), after, pause}, false, false, -1},
        // A bookmark save clears the mark after the save either way.
        {{TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, 3, 0), after, pause}, false, true, 3},
        {{TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, 4, 1), after, pause}, false, true, 4},
        // Bookmarks outside 0 to 99 are neither saved nor loaded.
        {{TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, 100, 1), after, pause}, false, false, 100},
        {{TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, -1, 1), after, pause}, false, false, -1},
    };
    for (const TCase& c : cases) {
        SetValue(m_score, 0);
        const TRowRun run = RunParts(c.rows);
        const std::string what =
            std::to_string(c.rows[0].command) + " " + std::to_string(c.rows[0].integerB);
        EXPECT_EQ(run.stopped, c.stopped) << what;
        EXPECT_EQ(ValueOf(m_score), 1) << what;
        if (c.bookmark >= 0) {
            EXPECT_EQ(BookmarkExists(c.bookmark), c.written) << what;
        }
    }
    // Saved at its last part, a continuing action is not stored and ends.
    const TRowRun last = RunRow(TPartRow(LOAD_SAVE_AUTOSAVE).Ints(kSave, 5, 1));
    EXPECT_TRUE(last.stopped);
    EXPECT_TRUE(BookmarkExists(5));
}

TEST_F(MediaScriptSavegameCommandsTest, DeletingABookmarkNeverReachesTheSelectedSavegame)
{
    RunRow(TPartRow(LOAD_SAVE_AUTOSAVE).Ints(1, 2, 1));
    RunRow(TPartRow(LOAD_SAVE_AUTOSAVE).Ints(1, 3, 1));
    ASSERT_TRUE(BookmarkExists(2) && BookmarkExists(3));
    RunRow(TPartRow(DELETE_SAVEGAME).Ints(1, -1));
    RunRow(TPartRow(DELETE_SAVEGAME).Ints(1, INT_MIN));
    EXPECT_TRUE(BookmarkExists(2) && BookmarkExists(3));
    RunRow(TPartRow(DELETE_SAVEGAME).Ints(1, 3));
    EXPECT_TRUE(BookmarkExists(2));
    EXPECT_FALSE(BookmarkExists(3));
    // Integer A 0 names the selected savegame: there is none outside a menu.
    RunRow(TPartRow(DELETE_SAVEGAME).Ints(0, 2));
    EXPECT_TRUE(BookmarkExists(2));
}

TEST_F(MediaScriptSavegameCommandsTest, TheSelectedSavegameOfAMenuIsScrolledTestedAndDeleted)
{
    // Three savegames on a menu with one slot that scrolls by one: the last one shows.
    RunRow(TPartRow(LOAD_SAVE_AUTOSAVE).Ints(1, 1, 1));
    const auto savegame = [](int32_t number) {
        return TMSavegame(false, number, 0, 0).savegameFilePath().utf8_string();
    };
    for (int32_t number = 0; number < 3; ++number) {
        std::filesystem::copy_file(TMSavegame(true, 1, 0, 0).savegameFilePath().utf8_string(),
                                   savegame(number));
    }
    TOrvaneObject menu = NewScene("Logbook", true);
    menu.SetRectList(kSceneSavegameAreas, TRectList{TRect{10, 10, 40, 30}}, kWriteSilently);
    menu.SetInt(kSceneSavegameStep, 1, kWriteSilently);
    Change(menu, false);
    ASSERT_EQ(Scene().GetFirstShownSavegame(), 2);

    RunRow(TPartRow(SCROLL_SAVEGAMES).Ints(1));
    EXPECT_EQ(Scene().GetFirstShownSavegame(), 1);
    RunRow(TPartRow(SCROLL_SAVEGAMES).Ints(0));
    EXPECT_EQ(Scene().GetFirstShownSavegame(), 2);

    // Nothing is selected yet: the selected savegame does not exist.
    const auto exists = [&](int32_t question, int32_t bookmark) {
        SetValue(m_zero, 0);
        RunParts({TPartRow(IF_SAVEGAME_EXISTS).Ints(question, bookmark),
                  TPartRow(SET_VALUE).LinkA(m_zero).Ints(kSetValueAssign, 1), TPartRow(END_IF)});
        return ValueOf(m_zero) == 1;
    };
    EXPECT_FALSE(exists(0, 0));
    Scene().SelectSavegameAt(TPoint{20, 20});
    // The selected one, the one under the mouse (none was seen), any, bookmark 1 and 2, and a
    // question that always holds.
    EXPECT_TRUE(exists(0, 0));
    EXPECT_FALSE(exists(1, 0));
    EXPECT_TRUE(exists(2, 0));
    EXPECT_TRUE(exists(3, 1));
    EXPECT_FALSE(exists(3, 2));
    EXPECT_TRUE(exists(4, 2));
    // A negative bookmark is no way to reach the selected savegame.
    RunRow(TPartRow(DELETE_SAVEGAME).Ints(1, -1));
    EXPECT_TRUE(std::filesystem::exists(savegame(2)));
    RunRow(TPartRow(DELETE_SAVEGAME).Ints(0, 1));
    EXPECT_FALSE(std::filesystem::exists(savegame(2)));
    EXPECT_TRUE(std::filesystem::exists(savegame(1)));
    EXPECT_TRUE(BookmarkExists(1));
}

// The real sound object on OpenAL Soft's null device: the wait ends in the first step after the
// sound has played.
TEST_F(MediaScriptSavegameCommandsTest, WaitForSoundGoesOnInTheFirstStepAfterTheRealSoundEnds)
{
    TScratchDirectory files;
    const std::string tone = files.File("tone.wav");
    ASSERT_TRUE(WriteToneFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 200));
    Control().SetSound(std::make_unique<TSoundSFML>());
    m_sound = nullptr;
    m_messages = nullptr;
    TSoundInterface& sound = *Control().GetSound();
    const wxFileName path(wxString::FromUTF8(tone));

    const auto start = std::chrono::steady_clock::now();
    TRowRun run = RunParts({TPartRow(PLAY_SOUND).Path(wxString::FromUTF8(tone)).Ints(100, 0, 1),
                            TPartRow(WAIT_FOR_SOUND).Path(wxString::FromUTF8(tone)),
                            TPartRow(SET_VALUE).LinkA(m_score).Ints(kSetValueAssign, 42)});
    ASSERT_TRUE(run.waits);
    EXPECT_EQ(run.index, 1);
    // A step after the sound was seen ended must go on; one that waits saw it playing.
    while (run.waits && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool endedBefore = !sound.IsPlayingByName(path);
        run = StepAgain(run.action);
        if (endedBefore) {
            EXPECT_FALSE(run.waits);
        }
    }
    EXPECT_FALSE(run.waits);
    EXPECT_FALSE(sound.IsPlayingByName(path));
    EXPECT_EQ(ValueOf(m_score), 42);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

} // namespace

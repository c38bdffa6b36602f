// The playback of one animation: loops, replay modes, the frame window, delays and random
// pauses, seen in the frame index of the active record after each update on a manual clock, and
// loops, frames, pauses and times that scripts or savegames wrote out of their ranges.
#include <climits>
#include <set>
#include <string>

#include "AnimationFixture.h"
#include "data/FieldsAnimations.h"
#include "graphics/PictureIO.h"

namespace {

// One row of the playback table: how the animation is made, how it is started and stepped, and the
// frames it must show.
struct TPlaybackCase
{
    const char* name;
    TAnimationSpec spec;
    // Passed to Start, and combined with the replay mode: reversing an animation whose mode is
    // already reverse plays it forwards.
    bool reverse = false;
    // The frame window written after the start (0: left as the start sets it).
    int32_t first = 0;
    // Window bounds count from 1 while the shown frame index counts from 0, so a window of 2 to 3
    // shows frames 1 and 2. That leaves 0 free to mean that nothing is written.
    int32_t last = 0;
    int32_t stepMs = 100;
    // The frame shown after each update ("-" once inactive).
    const char* expected = "";
};

class AnimationPlaybackTest : public TAnimationFixture
{
protected:
    // Starts the animation and updates it as the case says, one clock step before every update
    // after the first.
    std::string Play(const TPlaybackCase& c, int32_t updates)
    {
        const TOrvaneObject object = NewObject(m_beach, "Gull");
        auto playback = NewPlayback(NewObjectAnimation(object, c.name, c.spec));
        playback->Start(c.reverse, 100);
        // The window is written after Start, since Start sets one of its own that would replace
        // it.
        if (c.first != 0) {
            playback->SetInt(kActiveFirstFrame, c.first, kWriteSilently);
        }
        if (c.last != 0) {
            playback->SetInt(kActiveLastFrame, c.last, kWriteSilently);
        }
        std::string shown;
        for (int32_t i = 0; i < updates; ++i) {
            // The first update runs at the moment of the start, so entry i of the result is the
            // state after i steps of the clock.
            if (i > 0) {
                m_clock.Advance(c.stepMs);
            }
            playback->Update();
            if (!shown.empty()) {
                shown += ' ';
            }
            // Being inactive is tested first, so an ended playback gives "-" whatever its picture.
            // A dot means that it is active but shows nothing, as in a random pause.
            if (!playback->IsActive()) {
                shown += '-';
            } else if (playback->GetCurrentPicture() == nullptr) {
                shown += '.';
            } else {
                shown += std::to_string(playback->GetInt(kActiveFrame));
            }
        }
        return shown;
    }
};

TEST_F(AnimationPlaybackTest, PlaysLoopsModesWindowsAndDelays)
{
    TAnimationSpec three;
    TAnimationSpec threeLoops = three;
    // Three loops of three frames fill nine updates, so the last two of the eleven show that the
    // playback stays stopped.
    threeLoops.loops = 3;
    TAnimationSpec reverse = three;
    reverse.mode = eReplayReverse;
    TAnimationSpec reverseOnce = reverse;
    // One loop, so the reversed start gives 0 1 2 once and then stops.
    reverseOnce.loops = 1;
    TAnimationSpec four = three;
    four.frames = 4;
    // With two loops, a first frame of 3 above a last of 2 narrows the window to frame 2 alone:
    // index 1 is shown once per loop, then the playback ends.
    four.loops = 2;
    TAnimationSpec holds = three;
    // A delay of -1 never runs out, so the first frame stays however far the clock moves.
    holds.delay = -1;
    TAnimationSpec everyUpdate = three;
    // Its row steps the clock by 0 ms, which shows that a delay of 0 moves on by one frame per
    // update and not by time.
    everyUpdate.delay = 0;
    TAnimationSpec ownPauses = three;
    // Updates come every 50 ms in this row, so the pauses last 2, 6 and 1 updates: 0 0, then six
    // times 1, then 2, and frame 0 again.
    ownPauses.pauses = {100, 300, 50};
    const TPlaybackCase cases[] = {
        {"loops 3", threeLoops, false, 0, 0, 100, "0 1 2 0 1 2 0 1 2 - -"},
        {"endless", three, false, 0, 0, 100, "0 1 2 0 1 2 0 1 2 0 1"},
        {"reverse mode", reverse, false, 0, 0, 100, "2 1 0 2 1 0 2 1 0 2 1"},
        {"reverse mode reversed", reverseOnce, true, 0, 0, 100, "0 1 2 - - - - - - - -"},
        {"reversed", three, true, 0, 0, 100, "2 1 0 2 1 0 2 1 0 2 1"},
        {"first above last", four, false, 3, 2, 100, "1 1 - - - - - - - - -"},
        {"window", four, false, 2, 3, 100, "1 2 1 2 - - - - - - -"},
        {"holds for ever", holds, false, 0, 0, 100, "0 0 0 0 0 0 0 0 0 0 0"},
        {"every update", everyUpdate, false, 0, 0, 0, "0 1 2 0 1 2 0 1 2 0 1"},
        {"own pauses", ownPauses, false, 0, 0, 50, "0 0 1 1 1 1 1 1 2 0 0"},
    };
    for (const TPlaybackCase& c : cases) {
        EXPECT_EQ(Play(c, 11), c.expected) << c.name;
    }
}

TEST_F(AnimationPlaybackTest, NegativeLoopCountPlaysEndlesslyWithAWarning)
{
    TAnimationSpec spec;
    // A negative count plays like 0, without end: the seventh update already begins a third loop.
    spec.loops = -2;
    const TPlaybackCase c{"Wave", spec};
    EXPECT_EQ(Play(c, 7), "0 1 2 0 1 2 0");
    // The data id in the middle of the message is not fixed, so its two ends are counted
    // separately. One of each means that the warning is not repeated at every loop.
    EXPECT_EQ(CountLogged(wxLOG_Warning, "Animation \"Wave\" (data id: "), 1);
    EXPECT_EQ(CountLogged(wxLOG_Warning, ") has an invalid number of loops (-2)."), 1);
}

TEST_F(AnimationPlaybackTest, LoopsFramesAndPausesWrittenOutOfRangeAreClampedWithOneWarning)
{
    // Written into the active record after the start, as a started handler's script or a
    // savegame may; a preloaded animation has no listener to hear the write.
    TAnimationSpec threeLoops;
    threeLoops.loops = 3;
    TAnimationSpec paused;
    paused.randomPauses = true;
    // The value goes into the field after the start; kept is the value that the warning must name
    // as used in its place.
    struct TCase
    {
        const char* name;
        TAnimationSpec spec;
        int32_t field;
        int32_t value;
        int32_t kept;
        const char* expected;
    };
    // Loops left clamped to 0 mean endless play, so those rows run on past the third loop. A frame
    // clamped to -1 is the state before the first frame, so all three loops follow. In the last
    // row, the eight updates after the first loop cover less than a second, well inside the new
    // pause.
    const TCase cases[] = {
        {"least loops left", threeLoops, kActiveLoopsLeft, INT32_MIN, 0, "0 1 2 0 1 2 0 1 2 0 1"},
        {"loops left -1", threeLoops, kActiveLoopsLeft, -1, 0, "0 1 2 0 1 2 0 1 2 0 1"},
        // The frame clamped to the last holds for its delay and ends the first loop.
        {"largest frame", threeLoops, kActiveFrame, INT32_MAX, 2, ". 0 1 2 0 1 2 - - - -"},
        {"least frame", threeLoops, kActiveFrame, INT32_MIN, -1, "0 1 2 0 1 2 0 1 2 - -"},
        // The first random pause ends at once; the next is a new one of 5 to 20 seconds.
        {"negative pause", paused, kActivePauseLength, INT32_MIN, 0, "0 1 2 . . . . . . . ."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so that the counts of one below are not raised by
        // earlier cases.
        m_log.Clear();
        const TOrvaneObject object = NewObject(m_beach, "Gull");
        auto playback = NewPlayback(NewObjectAnimation(object, c.name, c.spec));
        playback->Start(false, 100);
        playback->SetInt(c.field, c.value, kWriteSilently);
        std::string shown;
        for (int32_t i = 0; i < 11; ++i) {
            if (i > 0) {
                m_clock.Advance(100);
            }
            playback->Update();
            // The marks are those of Play: "-" once inactive, a dot while nothing is shown,
            // otherwise the frame index.
            shown += std::string(i > 0 ? " " : "") +
                     (!playback->IsActive() ? "-"
                      : playback->GetCurrentPicture() == nullptr
                          ? "."
                          : std::to_string(playback->GetInt(kActiveFrame)));
        }
        EXPECT_EQ(shown, c.expected);
        // The message is checked in three pieces, because the wording that names the field differs
        // from case to case. Eleven updates must still give one warning.
        EXPECT_EQ(CountLogged(wxLOG_Warning, "The running animation " +
                                                 playback->Describe().utf8_string() + " holds " +
                                                 std::to_string(c.value) + " in its "),
                  1);
        EXPECT_EQ(CountLogged(wxLOG_Warning, "(field " + std::to_string(c.field) + ")"), 1);
        EXPECT_EQ(CountLogged(wxLOG_Warning, "; " + std::to_string(c.kept) + " is used."), 1);
    }
}

TEST_F(AnimationPlaybackTest, ASavegamesNegativeFrameTimeIsNoTime)
{
    const TOrvaneObject object = NewObject(m_beach, "Gull");
    auto playback = NewPlayback(NewObjectAnimation(object, "Glide"));
    playback->Start(false, 100);
    // The clock stands still throughout the test, so no real frame time can hide what
    // RestoreAfterLoad makes of the field.
    playback->Update();
    playback->SetInt(kActiveElapsed, INT32_MIN, kWriteSilently);
    playback->RestoreAfterLoad();
    EXPECT_EQ(playback->GetInt(kActiveElapsed), 0);
    // The restored time has to be right in both places, the record and the stopwatch that measures
    // the frame.
    EXPECT_EQ(playback->GetFrameStopwatch().Elapsed(), 0);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "holds -2147483648 in its elapsed frame time (field 497), "
                                         "which lies outside 0 to 2147483647; 0 is used."),
              1);
}

TEST_F(AnimationPlaybackTest, RandomReplayShowsEveryLoopsFramesWithoutRepeats)
{
    TAnimationSpec spec;
    spec.mode = eReplayRandom;
    std::set<int32_t> firsts;
    // Forty seeds give both possible first frames the chance to turn up, which the check on the
    // set after the loop requires.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        const TOrvaneObject object = NewObject(m_beach, "Crab");
        auto playback = NewPlayback(NewObjectAnimation(object, "Scuttle", spec));
        playback->Start(false, 100);
        std::vector<int32_t> shown;
        // Nine updates, one frame delay apart, are three loops of three frames; frame k of a loop
        // is at loop * 3 + k.
        for (int32_t i = 0; i < 9; ++i) {
            playback->Update();
            shown.push_back(playback->GetInt(kActiveFrame));
            m_clock.Advance(100);
        }
        for (size_t loop = 0; loop < 3; ++loop) {
            const int32_t first = shown[loop * 3];
            // The first of a loop is drawn from all frames but the last.
            EXPECT_TRUE(first == 0 || first == 1) << "seed " << seed;
            firsts.insert(first);
            // Starting at 1 compares neighbours within one loop only. A sequence such as 0 1 0
            // passes, and so does a loop that begins with the frame the previous one ended on.
            for (size_t i = 1; i < 3; ++i) {
                EXPECT_NE(shown[loop * 3 + i], shown[loop * 3 + i - 1]) << "seed " << seed;
                EXPECT_GE(shown[loop * 3 + i], 0);
                EXPECT_LE(shown[loop * 3 + i], 2);
            }
        }
    }
    EXPECT_EQ(firsts, (std::set<int32_t>{0, 1}));
}

TEST_F(AnimationPlaybackTest, RandomPausesHideTheAnimationAtStartAndBetweenLoops)
{
    std::srand(7);
    // Repeats the draw that Start is expected to make: the remainders give 0 to 14999 and the sum
    // 5000 to 19999 ms. A draw of 40000, for example, becomes 7232 and then 12232.
    const int32_t expectedPause = std::rand() % 32768 % 15000 + 5000;
    // Seeding again rewinds the sequence, so that Start gets the draw just taken. Any other draw
    // between here and Start would break the comparison.
    std::srand(7);
    TAnimationSpec spec;
    spec.frames = 2;
    spec.randomPauses = true;
    const TOrvaneObject object = NewObject(m_beach, "Gull");
    auto playback = NewPlayback(NewObjectAnimation(object, "Preen", spec));
    playback->Start(false, 100);
    EXPECT_EQ(playback->GetInt(kActivePauseLength), expectedPause);
    playback->Update();
    EXPECT_EQ(playback->GetCurrentPicture(), nullptr);
    // One millisecond short of the pause nothing may show; the next one brings its length to the
    // full and the first frame appears.
    m_clock.Advance(expectedPause - 1);
    playback->Update();
    EXPECT_EQ(playback->GetCurrentPicture(), nullptr);
    m_clock.Advance(1);
    playback->Update();
    ASSERT_NE(playback->GetCurrentPicture(), nullptr);
    EXPECT_EQ(playback->GetInt(kActiveFrame), 0);
    m_clock.Advance(100);
    playback->Update();
    EXPECT_EQ(playback->GetInt(kActiveFrame), 1);
    // The loop ends: a new pause of 5 to 20 seconds before the first frame again.
    m_clock.Advance(100);
    playback->Update();
    EXPECT_EQ(playback->GetCurrentPicture(), nullptr);
    EXPECT_EQ(playback->GetInt(kActiveFrame), -1);
    EXPECT_TRUE(playback->GetBool(kActivePauseRunning));
    // The second pause is checked by its range alone, as its draw is not computed beforehand. The
    // upper bound is exclusive because the longest pause is 19999 ms.
    EXPECT_GE(playback->GetInt(kActivePauseLength), 5000);
    EXPECT_LT(playback->GetInt(kActivePauseLength), 20000);
}

TEST_F(AnimationPlaybackTest, FrameDrawPositionScalesMirrorsAndRounds)
{
    struct TCase
    {
        bool mirrored;
        int32_t size;
        // The frame's offset from the origin, scaled, added to the animation's position.
        // Unmirrored at 100 that is 100 + 21 = 121 and 200 + 21 = 221; mirrored at 50 it is 100 -
        // 21 = 79 and 200 + 11 = 211. Mirroring changes x only.
        TPoint expected;
    };
    // Origin (10, 10), frame at (31, 31) of 20 x 40 pixels, animation at (100, 200).
    const TCase cases[] = {
        {false, 100, {121, 221}},
        // 21 x 0.5 = 10.5 rounds away from zero.
        {false, 50, {111, 211}},
        // Mirrored: 10 - 31 - 20 = -41 and 31 - 10 = 21; -20.5 rounds to -21.
        {true, 100, {59, 221}},
        {true, 50, {79, 211}},
    };
    for (const TCase& c : cases) {
        const TOrvaneObject object = NewObject(m_beach, "Flag");
        TAnimationSpec spec;
        spec.frames = 1;
        TOrvaneObject data = NewObjectAnimation(object, "Flutter", spec);
        TSpriteList frames;
        data.GetSpriteList(kAnimationFrames, frames);
        frames[0].SetPosition(TPoint{31, 31}, 100);
        // The picture has the 20 x 40 pixels that the frame was made with. Its width enters the
        // mirrored position, so another width would shift the expected x.
        frames[0].SetPath(WriteFramePicture("flag.png", 20, 40));
        frames[0].SetMirrored(c.mirrored);
        data.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
        data.SetPoint(kAnimationOrigin, TPoint{10, 10}, kWriteSilently);
        auto playback = NewPlayback(data);
        // Without a current picture the position is (0, 0), not one worked out from the frame.
        EXPECT_EQ(playback->GetFrameDrawPosition(), (TPoint{0, 0})) << "nothing shown yet";
        playback->Start(false, c.size);
        // A size of -1 keeps the one given to Start; the rows at 50 still expect halved offsets.
        playback->SetPositionAndSize(TPoint{100, 200}, -1);
        playback->Update();
        EXPECT_EQ(playback->GetFrameDrawPosition(), c.expected)
            << "mirrored " << c.mirrored << " size " << c.size;
    }
}

} // namespace

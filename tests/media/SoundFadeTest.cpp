// The sound fades over recording sounds and a clock that moves only when the test says: every
// fade mode from its start through a quarter, half and all of its time, and forced to its end,
// with an old sound fading out, a new one waiting to fade in and a kept one left alone; muting
// during a fade; and FinishFade.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingSound.h"
#include "support/ManualClock.h"

namespace {

constexpr float kGone = -1.0f;

// What the sounds hold after one step of a fade.
struct TFadeStep
{
    // Milliseconds since the fade started; UpdateFade runs at each step but the first.
    int32_t atMs;
    bool force;
    // The old sound's output, or kGone once deleted.
    float oldOutput;
    float newOutput;
    int32_t newState;
    int32_t keptState;
    int32_t mode;
};

struct TFadeCase
{
    const char* name;
    int32_t mode;
    std::vector<TFadeStep> steps;
};

class SoundFadeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_old = m_sound.Play(wxFileName("old.ogg"), 80, 0, true, false, false, 1, 0);
        m_kept = m_sound.Play(wxFileName("kept.ogg"), 50, 0, true, false, false, 1, 0);
        m_sound.KeepSound(wxFileName("kept.ogg"));
        m_new = m_sound.Play(wxFileName("new.ogg"), 60, 0, true, false, true, 1, 0);
    }

    float Output(int32_t id) const
    {
        const TRecordingSoundItem* item = m_sound.Item(id);
        return item != nullptr ? item->output : kGone;
    }

    std::string Describe() const
    {
        const TRecordingSoundItem* added = m_sound.Item(m_new);
        const TRecordingSoundItem* kept = m_sound.Item(m_kept);
        return "old " + std::to_string(Output(m_old)) + ", new " + std::to_string(Output(m_new)) +
               " state " + std::to_string(added->fadeState) +
               (added->IsPlaying() ? " playing" : " not playing") + ", kept " +
               std::to_string(Output(m_kept)) + " state " + std::to_string(kept->fadeState) +
               ", mode " + std::to_string(m_sound.GetFadeMode());
    }

    static std::string Expected(const TFadeStep& step)
    {
        return "old " + std::to_string(step.oldOutput) + ", new " + std::to_string(step.newOutput) +
               " state " + std::to_string(step.newState) + " playing, kept 50.000000 state " +
               std::to_string(step.keptState) + ", mode " + std::to_string(step.mode);
    }

    TManualClock m_clock;
    TRecordingSound m_sound;
    int32_t m_old = -1;
    int32_t m_kept = -1;
    int32_t m_new = -1;
};

TEST_F(SoundFadeTest, EachModeMovesTheOldAndNewSoundsOverItsTime)
{
    // The old sound has gain 80, the new one 60, the kept one 50; the fade lasts 1000 ms.
    const TFadeCase cases[] = {
        {"no fade", 0, {{0, false, kGone, 60, 0, 0, 0}}},
        {"fade in",
         1,
         {{0, false, kGone, 0, 1, 10, 1},
          {250, false, kGone, 15, 1, 10, 1},
          {500, false, kGone, 30, 1, 10, 1},
          {1000, false, kGone, 60, 0, 0, 0}}},
        {"fade out",
         2,
         {{0, false, 80, 0, 1, 10, 2},
          {250, false, 60, 0, 1, 10, 2},
          {500, false, 40, 0, 1, 10, 2},
          {1000, false, kGone, 60, 0, 0, 0}}},
        // Each half lasts 500 ms; the second half is a fade in.
        {"fade out and in",
         3,
         {{0, false, 80, 0, 1, 10, 3},
          {250, false, 40, 0, 1, 10, 3},
          {500, false, kGone, 0, 1, 10, 1},
          {750, false, kGone, 30, 1, 10, 1},
          {1000, false, kGone, 60, 0, 0, 0}}},
        {"fade to new",
         4,
         {{0, false, 80, 0, 1, 10, 4},
          {250, false, 60, 15, 1, 10, 4},
          {500, false, 40, 30, 1, 10, 4},
          {1000, false, kGone, 60, 0, 0, 0}}},
        {"fade in forced", 1, {{0, false, kGone, 0, 1, 10, 1}, {0, true, kGone, 60, 0, 0, 0}}},
        {"fade out forced", 2, {{0, false, 80, 0, 1, 10, 2}, {100, true, kGone, 60, 0, 0, 0}}},
        {"fade out and in forced",
         3,
         {{0, false, 80, 0, 1, 10, 3},
          {100, true, kGone, 0, 1, 10, 1},
          {100, true, kGone, 60, 0, 0, 0}}},
        {"fade to new forced", 4, {{0, false, 80, 0, 1, 10, 4}, {0, true, kGone, 60, 0, 0, 0}}},
    };
    for (const TFadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_sound.StopAll();
        SetUp();
        m_sound.StartFade(c.mode, 1000, true);
        int32_t at = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const TFadeStep& step = c.steps[i];
            if (i > 0) {
                m_clock.Advance(step.atMs - at);
                at = step.atMs;
                m_sound.UpdateFade(step.force);
            }
            EXPECT_EQ(Describe(), Expected(step)) << "at " << step.atMs;
        }
        // The fade is over; further steps change nothing.
        m_clock.Advance(1000);
        m_sound.UpdateFade(true);
        EXPECT_EQ(Describe(), Expected(c.steps.back()));
    }
}

TEST_F(SoundFadeTest, WithoutFadingOutPlayingSoundsTheOldSoundIsLeftAlone)
{
    m_sound.StartFade(4, 1000, false);
    m_clock.Advance(500);
    m_sound.UpdateFade(false);
    EXPECT_EQ(Output(m_old), 80);
    EXPECT_EQ(Output(m_new), 30);
    m_clock.Advance(500);
    m_sound.UpdateFade(false);
    EXPECT_EQ(Output(m_old), 80);
    EXPECT_EQ(Output(m_new), 60);
}

TEST_F(SoundFadeTest, MutedFadeKeepsTheGainsButEndsOnTime)
{
    m_sound.StartFade(4, 1000, true);
    m_clock.Advance(250);
    m_sound.UpdateFade(false);
    m_sound.SetMuted(true);
    EXPECT_EQ(Output(m_old), 0);
    EXPECT_EQ(Output(m_new), 0);
    m_clock.Advance(250);
    m_sound.UpdateFade(false);
    EXPECT_EQ(Output(m_old), 0);
    EXPECT_EQ(Output(m_new), 0);
    // Unmuted during the fade, every sound gets its full gain at once; the next step lowers again
    // the sounds the fade moves, and not the kept one.
    m_sound.SetMuted(false);
    EXPECT_EQ(Output(m_old), 80);
    EXPECT_EQ(Output(m_new), 60);
    EXPECT_EQ(Output(m_kept), 50);
    m_sound.UpdateFade(false);
    EXPECT_EQ(Output(m_old), 40);
    EXPECT_EQ(Output(m_new), 30);
    EXPECT_EQ(Output(m_kept), 50);
    // Muted again, the fade still ends after its time: the old sound goes, and the new one stays
    // silent until unmuted.
    m_sound.SetMuted(true);
    m_clock.Advance(500);
    m_sound.UpdateFade(false);
    EXPECT_EQ(Output(m_old), kGone);
    EXPECT_EQ(m_sound.GetFadeMode(), 0);
    EXPECT_EQ(m_sound.Item(m_new)->fadeState, 0);
    EXPECT_EQ(Output(m_new), 0);
    m_sound.SetMuted(false);
    EXPECT_EQ(Output(m_new), 60);
}

TEST_F(SoundFadeTest, FinishFadeEndsTheRunningFadeAtOnce)
{
    struct TCase
    {
        int32_t mode;
        float newOutput;
    };
    // A fade out or crossfade starts the waiting sounds; a fade in has started them already.
    for (const TCase& c : {TCase{1, 60}, TCase{2, 60}, TCase{3, 60}, TCase{4, 60}}) {
        SCOPED_TRACE(c.mode);
        m_sound.StopAll();
        SetUp();
        m_sound.StartFade(c.mode, 1000, true);
        m_sound.FinishFade();
        EXPECT_EQ(Output(m_old), kGone);
        EXPECT_EQ(Output(m_new), c.newOutput);
        EXPECT_EQ(m_sound.Item(m_new)->fadeState, 0);
        EXPECT_EQ(m_sound.Item(m_kept)->fadeState, 0);
        EXPECT_EQ(m_sound.GetFadeMode(), 0);
    }
    // Without a running fade nothing happens: the waiting sound keeps waiting.
    m_sound.StopAll();
    SetUp();
    m_sound.FadeOutSound(wxFileName("old.ogg"));
    m_sound.FinishFade();
    EXPECT_EQ(Output(m_old), 80);
    EXPECT_EQ(m_sound.Item(m_new)->fadeState, 1);
    EXPECT_EQ(Output(m_new), 0);
}

TEST_F(SoundFadeTest, OnlyAnIdleSoundIsMarkedToFadeOut)
{
    m_sound.FadeOutSound(wxFileName("OLD.OGG"));
    m_sound.FadeOutSound(wxFileName("kept.ogg"));
    m_sound.FadeOutSound(wxFileName("new.ogg"));
    EXPECT_EQ(m_sound.Item(m_old)->fadeState, 2);
    EXPECT_EQ(m_sound.Item(m_kept)->fadeState, 10);
    EXPECT_EQ(m_sound.Item(m_new)->fadeState, 1);
}

} // namespace

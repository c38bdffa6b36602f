// The sound object's backend-independent part over recording sounds: the music rules, stopping
// reusable and other sounds, pausing, resuming and the queries with their defaults, the
// volumes, every sound message with its answer, and the console's listing line for line.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingSound.h"
#include "support/ManualClock.h"

namespace {

// Turns the listing into plain UTF-8 strings, so a test can compare the whole of it, order and
// blank lines included, with one vector.
std::vector<std::string> DebugText(TSoundInterface& sound)
{
    TStringList lines;
    sound.GetDebugText(lines);
    std::vector<std::string> text;
    for (const wxString& line : lines) {
        text.push_back(line.utf8_string());
    }
    return text;
}

// Google Test builds a new fixture for each test, so ids start again at 0 and no volume, mute or
// fade carries over. Time moves only when a test advances the clock.
class SoundBaseTest : public testing::Test
{
protected:
    TManualClock m_clock;
    TRecordingSound m_sound;
};

// One long run on a single sound object: each step relies on the music and fade states left by the
// step before, so steps cannot be moved or dropped on their own.
TEST_F(SoundBaseTest, MusicIsStartedOnceLoopsAndFadesOverOnlyWhenIdle)
{
    const wxFileName theme("music/theme.ogg");
    // The arguments are file, volume, balance, loop, category, fade and start offset. Category 0
    // is music, and loop is passed as false here to show that music overrides it.
    const int32_t first = m_sound.StartSound(theme, 70, 0, false, 0, true, 0);
    ASSERT_EQ(first, 0);
    // Music always loops; with fade it waits silently for the next fade.
    EXPECT_TRUE(m_sound.GetLoop(first));
    EXPECT_EQ(m_sound.Item(first)->fadeState, 1);
    EXPECT_EQ(m_sound.Item(first)->output, 0);
    EXPECT_EQ(m_sound.GetCurrentMusic().GetFullPath(), "music/theme.ogg");
    // Mode 0 with no duration finishes inside the call, so the waiting music reaches its volume of
    // 70 without UpdateFade or a clock step.
    m_sound.StartFade(0, 0, false);
    EXPECT_EQ(m_sound.Item(first)->output, 70);

    // The same music, also as a reference into a container, is not started again; with fade it
    // is kept through the coming fade.
    EXPECT_EQ(
        m_sound.StartSound(wxFileName("music/theme.ogg#v#-01#00003#"), 70, 0, true, 0, false, 0),
        -1);
    // The refused start still has an effect: without fade it leaves the music idle in state 0, and
    // with fade it marks it as kept, state 10.
    EXPECT_EQ(m_sound.Item(first)->fadeState, 0);
    EXPECT_EQ(m_sound.StartSound(theme, 70, 0, true, 0, true, 0), -1);
    EXPECT_EQ(m_sound.Item(first)->fadeState, 10);
    // The last argument lets the fade take sounds that are playing idly. Only the kept state saves
    // the theme here, and it lasts for one fade: afterwards the state is 0 again.
    m_sound.StartFade(2, 100, true);
    m_clock.Advance(100);
    m_sound.UpdateFade(false);
    ASSERT_NE(m_sound.Item(first), nullptr);
    EXPECT_EQ(m_sound.Item(first)->fadeState, 0);
    EXPECT_EQ(m_sound.Count(), 1u);

    // Without fade the old music plays on beside the new one.
    const int32_t sea = m_sound.StartSound(wxFileName("music/sea.ogg"), 50, 0, false, 0, false, 0);
    // The two refused starts used up no id, so the second music gets 1.
    ASSERT_EQ(sea, 1);
    EXPECT_EQ(m_sound.Item(first)->fadeState, 0);
    EXPECT_TRUE(m_sound.Item(first)->IsPlaying());
    EXPECT_EQ(m_sound.Item(sea)->output, 50);

    // With fade the idle old music fades out with the next fade while the new one waits.
    const int32_t storm =
        m_sound.StartSound(wxFileName("music/storm.ogg"), 60, 0, false, 0, true, 0);
    // Only the current music is marked, which is why the fade below can pass false for playing
    // sounds and still remove this one.
    EXPECT_EQ(m_sound.Item(sea)->fadeState, 2);
    EXPECT_EQ(m_sound.Item(storm)->fadeState, 1);
    m_sound.StartFade(2, 100, false);
    m_clock.Advance(100);
    // At 100 of 100 ms the fade ends by time alone, without force. The old music is deleted and
    // the waiting one rises to its full 60.
    m_sound.UpdateFade(false);
    EXPECT_EQ(m_sound.Item(sea), nullptr);
    EXPECT_EQ(m_sound.Item(storm)->output, 60);

    // Kept music does not fade out for new music.
    m_sound.KeepMusic();
    // The kept state set just before must survive this start. If the start overwrote 10 with 2,
    // the next fade would delete the storm.
    const int32_t wave = m_sound.StartSound(wxFileName("music/wave.ogg"), 40, 0, false, 0, true, 0);
    EXPECT_EQ(m_sound.Item(storm)->fadeState, 10);
    m_sound.StartFade(0, 0, false);
    EXPECT_EQ(m_sound.Item(storm)->fadeState, 0);
    EXPECT_EQ(m_sound.Item(wave)->output, 40);

    // Keeping and starting the current music compare its name exactly, case included.
    m_sound.KeepMusicIfCurrent(wxFileName("music/Wave.ogg"));
    EXPECT_EQ(m_sound.Item(wave)->fadeState, 0);
    // A reference into a container matches by the file in front of its suffix, so only the
    // spelling of that part decides.
    m_sound.KeepMusicIfCurrent(wxFileName("music/wave.ogg#v#-01#00002#"));
    EXPECT_EQ(m_sound.Item(wave)->fadeState, 10);
    // Other case means other music, so it really starts and takes the next id after 0 to 3.
    // Stopping or finding a sound by name, in contrast, ignores case.
    EXPECT_EQ(m_sound.StartSound(wxFileName("music/WAVE.ogg"), 40, 0, false, 0, false, 0), 4);
    EXPECT_EQ(m_sound.GetCurrentMusic().GetFullPath(), "music/WAVE.ogg");
}

TEST_F(SoundBaseTest, StoppedMusicGoesAndFadedMusicWaitsForTheFade)
{
    const int32_t id = m_sound.StartSound(wxFileName("theme.ogg"), 70, 0, true, 0, false, 0);
    // With true the music is only marked with state 2 and stays loaded until a fade runs; with
    // false it is deleted within the call.
    m_sound.StopMusic(true);
    EXPECT_EQ(m_sound.Item(id)->fadeState, 2);
    const int32_t next = m_sound.StartSound(wxFileName("sea.ogg"), 70, 0, true, 0, false, 0);
    m_sound.StopMusic(false);
    EXPECT_EQ(m_sound.Item(next), nullptr);
}

TEST_F(SoundBaseTest, DisabledSoundStartsNothing)
{
    m_sound.SetDisabled(true);
    // The loop covers music (0) and reusable sounds (3) as well, since both have start rules of
    // their own that could slip past the disabled check.
    for (int32_t category = 0; category <= 5; ++category) {
        EXPECT_EQ(m_sound.StartSound(wxFileName("click.wav"), 100, 0, false, category, false, 0),
                  -1);
    }
    EXPECT_EQ(m_sound.Count(), 0u);
    // A refused start must not become the current music. Otherwise a later start of the same file
    // could be taken for a repeat and refused.
    EXPECT_TRUE(m_sound.GetCurrentMusic().GetFullPath().empty());
    EXPECT_EQ(DebugText(m_sound), std::vector<std::string>{"No Loaded Sounds"});
}

TEST_F(SoundBaseTest, ReusableSoundsStayLoadedWhenStoppedAndOthersGo)
{
    // Category 3 is the reusable one and category 1 an ordinary sound; this alone decides which of
    // the two outlives its stop.
    const int32_t reused = m_sound.StartSound(wxFileName("click.wav"), 100, 0, false, 3, false, 0);
    const int32_t plain = m_sound.StartSound(wxFileName("door.wav"), 100, 0, false, 1, false, 0);
    m_sound.StopByName(wxFileName("CLICK.WAV"));
    ASSERT_NE(m_sound.Item(reused), nullptr);
    EXPECT_TRUE(m_sound.Item(reused)->stopped);
    EXPECT_EQ(m_sound.Item(reused)->status, TRecordedStatus::Stopped);
    // A stopped sound is found by neither id nor name.
    EXPECT_EQ(m_sound.GetSoundId(wxFileName("click.wav")), -1);
    // The sound is still loaded, yet a second stop reports false: the answer tells whether a sound
    // was stopped by this call, not whether the id exists.
    EXPECT_FALSE(m_sound.StopById(reused));
    EXPECT_TRUE(m_sound.StopById(plain));
    EXPECT_EQ(m_sound.Item(plain), nullptr);
    EXPECT_FALSE(m_sound.StopById(plain));

    // Started again with reuse, it is the same sound with the same id.
    EXPECT_EQ(m_sound.StartSound(wxFileName("click.wav"), 100, 0, false, 3, false, 0), reused);
    EXPECT_FALSE(m_sound.Item(reused)->stopped);
    EXPECT_TRUE(m_sound.IsPlayingById(reused));
    EXPECT_TRUE(m_sound.StopById(reused));
    EXPECT_EQ(m_sound.Count(), 1u);
    // Unlike the single stops, this one deletes reusable sounds too.
    m_sound.StopAll();
    EXPECT_EQ(m_sound.Count(), 0u);
}

TEST_F(SoundBaseTest, TogglePauseContinuesWherePauseAllStartsAgain)
{
    const int32_t id = m_sound.StartSound(wxFileName("sounds/wind.ogg"), 90, 50, true, 1, false, 0);
    // The pointer stays good through pausing and resuming, but RemoveFinished deletes the sound,
    // so the last check asks for the count instead.
    TRecordingSoundItem* item = m_sound.Item(id);
    // Stands for 400 ms already played. The two ways of pausing differ in whether this position
    // survives.
    item->position = 400;
    ASSERT_TRUE(m_sound.TogglePause(id));
    EXPECT_TRUE(m_sound.IsPaused(id));
    EXPECT_FALSE(m_sound.IsPlayingById(id));
    EXPECT_FALSE(m_sound.IsPlayingByName(wxFileName("sounds/wind.ogg")));
    EXPECT_EQ(m_sound.GetSoundId(wxFileName("sounds/wind.ogg")), -1);
    // Looking up by id still reaches a paused sound, while the lookup by name above passes over
    // it.
    EXPECT_EQ(m_sound.GetSoundFile(id), "sounds/wind.ogg");
    ASSERT_TRUE(m_sound.TogglePause(id));
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    EXPECT_EQ(m_sound.GetOffset(id), 400);
    EXPECT_EQ(m_sound.GetSoundId(wxFileName("SOUNDS/WIND.OGG")), id);

    // PauseAll stops: resumed, the sound starts from its beginning, silenced while muted.
    m_sound.PauseAll();
    EXPECT_TRUE(m_sound.IsPaused(id));
    // The recorded backend status is Stopped although IsPaused is true, so the pause has to be
    // remembered apart from the backend's status.
    EXPECT_EQ(item->status, TRecordedStatus::Stopped);
    // Muting while nothing plays must still count on resuming. The sound keeps its volume of 90
    // behind the silent output, and unmuting brings it back.
    m_sound.SetMuted(true);
    m_sound.ResumeAll();
    EXPECT_FALSE(m_sound.IsPaused(id));
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    EXPECT_EQ(m_sound.GetOffset(id), 0);
    EXPECT_EQ(item->output, 0);
    m_sound.SetMuted(false);
    EXPECT_EQ(item->output, 90);

    // A paused sound that is not resumed before the next clean-up is taken for ended.
    m_sound.PauseAll();
    m_sound.RemoveFinished();
    EXPECT_EQ(m_sound.Count(), 0u);
}

TEST_F(SoundBaseTest, QueriesAnswerFromTheSoundOrTheirDefaults)
{
    const int32_t id = m_sound.StartSound(wxFileName("sounds/bell.ogg#s#001#00004#"), 75, -50, true,
                                          2, false, 300);
    // The order is music, sound, speech, movie, global. New volumes do not rescale a sound that is
    // already loaded, so its properties are set again: category 2 uses speech, and 75 * 40 / 100
    // gives 30.
    m_sound.SetVolumes(100, 100, 40, 100, 100);
    m_sound.SetPropertiesById(id, 75, -50, 2, true, 0);
    EXPECT_TRUE(m_sound.IsPlayingById(id));
    EXPECT_TRUE(m_sound.IsPlayingByName(wxFileName("SOUNDS/bell.ogg")));
    EXPECT_EQ(m_sound.GetSoundId(wxFileName("sounds/bell.ogg")), id);
    EXPECT_EQ(m_sound.GetSoundFile(id), "sounds/bell.ogg");
    EXPECT_EQ(m_sound.GetVolume(id), 30);
    EXPECT_EQ(m_sound.GetBalance(id), -50);
    // Setting the properties with a last argument of 0 did not move the sound from its start
    // offset of 300.
    EXPECT_EQ(m_sound.GetOffset(id), 300);
    EXPECT_EQ(m_sound.GetDuration(id), 1000);
    EXPECT_TRUE(m_sound.GetLoop(id));
    EXPECT_FALSE(m_sound.IsPaused(id));
    // The answer is false for a loaded file and for an unknown one below, so it cannot tell
    // whether a sound exists.
    EXPECT_FALSE(m_sound.QueryFlagByName(wxFileName("sounds/bell.ogg")));
    m_sound.SetValueByName(wxFileName("sounds/BELL.ogg"), 7);
    EXPECT_EQ(m_sound.Item(id)->lastValue, 7);
    // The category passed here picks the volume for scaling: 20 at the sound volume of 100 stays
    // 20, where the sound's own speech category would give 20 * 40 / 100 = 8.
    EXPECT_TRUE(m_sound.SetPropertiesByName(wxFileName("sounds/bell.ogg"), 20, 100, 1, false, 0));
    EXPECT_EQ(m_sound.GetVolume(id), 20);
    EXPECT_EQ(m_sound.GetBalance(id), 100);
    EXPECT_FALSE(m_sound.GetLoop(id));
    // The sound keeps the category it was started with.
    EXPECT_EQ(m_sound.Item(id)->category, 2);

    // Only one sound was started, so the next id has not been given out yet.
    const int32_t unknown = id + 1;
    const wxFileName other("sounds/none.ogg");
    EXPECT_FALSE(m_sound.IsPlayingById(unknown));
    EXPECT_FALSE(m_sound.IsPlayingByName(other));
    EXPECT_FALSE(m_sound.IsPaused(unknown));
    EXPECT_EQ(m_sound.GetSoundId(other), -1);
    EXPECT_EQ(m_sound.GetSoundFile(unknown), "");
    EXPECT_EQ(m_sound.GetVolume(unknown), -1);
    // The default equals the balance of a centred sound, so a caller cannot recognise an unknown
    // id by it as it can by the -1 of volume, offset and duration.
    EXPECT_EQ(m_sound.GetBalance(unknown), 0);
    EXPECT_EQ(m_sound.GetOffset(unknown), -1);
    EXPECT_EQ(m_sound.GetDuration(unknown), -1);
    EXPECT_FALSE(m_sound.GetLoop(unknown));
    EXPECT_FALSE(m_sound.QueryFlagByName(other));
    EXPECT_FALSE(m_sound.StopById(unknown));
    EXPECT_FALSE(m_sound.TogglePause(unknown));
    EXPECT_FALSE(m_sound.SetPropertiesById(unknown, 50, 0, 1, false, 0));
    EXPECT_FALSE(m_sound.SetPropertiesByName(other, 50, 0, 1, false, 0));
    // These calls give no answer to check. The count shows that an unknown name neither adds a
    // sound nor removes the loaded one.
    m_sound.StopByName(other);
    m_sound.KeepSound(other);
    m_sound.FadeOutSound(other);
    m_sound.SetValueByName(other, 1);
    EXPECT_EQ(m_sound.Count(), 1u);

    // A finished sound is found by nothing.
    m_sound.Item(id)->finished = true;
    EXPECT_EQ(m_sound.GetVolume(id), -1);
    EXPECT_EQ(m_sound.GetSoundId(wxFileName("sounds/bell.ogg")), -1);
}

TEST_F(SoundBaseTest, VolumesAreStoredFromZeroToHundredAndOnlyThoseApplied)
{
    // A value outside 0 to 100 leaves the stored volume alone and reaches the backend as -1. Movie
    // goes 40, 0, 65, so 0 is a real volume, while music stays 10 because -1 and INT32_MIN are
    // both refused.
    m_sound.SetVolumes(10, 20, 30, 40, 50);
    m_sound.SetVolumes(-1, 150, 101, 0, 100);
    m_sound.SetVolumes(INT32_MIN, 100, -5, 65, INT32_MAX);
    EXPECT_EQ(m_sound.appliedVolumes,
              (std::vector<std::vector<int32_t>>{
                  {10, 20, 30, 40, 50}, {-1, -1, -1, 0, 100}, {-1, 100, -1, 65, -1}}));
    EXPECT_EQ(m_sound.GetMusicVolume(), 10);
    EXPECT_EQ(m_sound.GetSoundVolume(), 100);
    EXPECT_EQ(m_sound.GetSpeechVolume(), 30);
    EXPECT_EQ(m_sound.GetMovieVolume(), 65);
    EXPECT_EQ(m_sound.GetGlobalVolume(), 100);

    struct TCase
    {
        int32_t volume;
        int32_t category;
        int32_t scaled;
    };
    // The scaled value is volume * percent / 100, cut towards zero: 99 at speech 30 is 29.7, so
    // 29. INT32_MAX at movie 65 needs a product of 139586437055, beyond 32 bits, before the
    // division. Categories outside 0 to 5 give 0.
    const TCase cases[] = {
        {50, 0, 5},
        {99, 1, 99},
        {99, 3, 99},
        {99, 2, 29},
        {99, 4, 64},
        {99, 5, 99},
        {99, 6, 0},
        {99, -1, 0},
        {INT32_MAX, 4, 1395864370},
        {-100, 2, -30},
        {INT32_MIN, 5, INT32_MIN},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(m_sound.ScaleVolume(c.volume, c.category), c.scaled)
            << c.volume << " " << c.category;
    }
}

// One message and the answer it must leave in the second record. Parameters a message does not use
// are -1, and an unused path is empty.
struct TMessageCase
{
    const char* name;
    int32_t code;
    int32_t params[4];
    const char* path;
    // The message's own code for a query, or 0 for a command, which then leaves the answer's value
    // untouched.
    int32_t answerCode;
    int32_t answerValue;
};

TEST_F(SoundBaseTest, EveryMessageAnswersThroughTheSecondRecord)
{
    // Five different volumes, so a query that answers with the wrong one is noticed.
    m_sound.SetVolumes(11, 22, 33, 44, 55);
    m_sound.StartSound(wxFileName("speech/line1.ogg"), 100, 0, false, 2, false, 0);
    // The rows share one sound object and run in order: the second mute query depends on the row
    // before it, and the first line must be asked for before it is stopped. For the rows named by
    // a bare number only the answer is checked.
    const TMessageCase cases[] = {
        {"is playing", 4096, {-1, -1, -1, -1}, "speech/LINE1.ogg", 4096, 1},
        {"is playing, other file", 4096, {-1, -1, -1, -1}, "speech/line2.ogg", 4096, 0},
        {"get muted", 4097, {-1, -1, -1, -1}, "", 4097, 0},
        {"set muted", 4098, {5, -1, -1, -1}, "", 0, 77},
        {"get muted again", 4097, {-1, -1, -1, -1}, "", 4097, 1},
        {"unmute", 4098, {0, -1, -1, -1}, "", 0, 77},
        {"get disabled", 4099, {-1, -1, -1, -1}, "", 4099, 0},
        {"music volume", 4100, {-1, -1, -1, -1}, "", 4100, 11},
        {"speech volume", 4101, {-1, -1, -1, -1}, "", 4101, 33},
        {"movie volume", 4102, {-1, -1, -1, -1}, "", 4102, 44},
        {"global volume", 4103, {-1, -1, -1, -1}, "", 4103, 55},
        {"start sound", 4104, {80, -100, 1, 2}, "speech/line2.ogg", 0, 77},
        {"4105", 4105, {1, 1, 1, 1}, "speech/line1.ogg", 0, 77},
        {"4106", 4106, {1, 1, 1, 1}, "speech/line1.ogg", 0, 77},
        {"4107", 4107, {1, 1, 1, 1}, "speech/line1.ogg", 0, 77},
        {"4108", 4108, {1, 1, 1, 1}, "speech/line1.ogg", 0, 77},
        {"4109", 4109, {1, 1, 1, 1}, "speech/line1.ogg", 0, 77},
        {"4110", 4110, {1, 1, 1, 1}, "speech/line1.ogg", 0, 77},
        {"stop by name", 4111, {-1, -1, -1, -1}, "SPEECH/line1.ogg", 0, 77},
        {"fade update", 4112, {1, -1, -1, -1}, "", 0, 77},
        {"load progress", 256, {1, 1, -1, -1}, "", 0, 77},
    };
    for (const TMessageCase& c : cases) {
        TSignalMessage message;
        message.code = c.code;
        message.param1 = c.params[0];
        message.param2 = c.params[1];
        message.param3 = c.params[2];
        message.param4 = c.params[3];
        message.path = wxFileName(c.path);
        TSignalMessage answer;
        // No row expects 99, so the code must be written each time; a 77 still there afterwards
        // shows that the value was left alone.
        answer.code = 99;
        answer.param1 = 77;
        m_sound.ReceiveSignal(message, answer);
        EXPECT_EQ(answer.code, c.answerCode) << c.name;
        EXPECT_EQ(answer.param1, c.answerValue) << c.name;
    }
    // 4104 started the second line at the speech volume (its fade flag matters to music only);
    // 4111 stopped the first; 4112 with force ran no fade, as none was started.
    ASSERT_EQ(m_sound.Count(), 1u);
    const TRecordingSoundItem* line = m_sound.Item(1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name, "speech/line2.ogg");
    EXPECT_EQ(line->category, 2);
    // The 80 from the message is scaled by the speech volume: 80 * 33 / 100 is 26.4, cut to 26.
    EXPECT_EQ(line->GetVolume(), 26);
    EXPECT_EQ(line->GetBalance(), -100);
    EXPECT_TRUE(line->loop);
    EXPECT_EQ(line->fadeState, 0);
    EXPECT_FALSE(m_sound.IsMuted());
}

TEST_F(SoundBaseTest, MessagesNameTheFileByPathOrElseByText)
{
    m_sound.StartSound(wxFileName("speech/line1.ogg"), 100, 0, false, 2, false, 0);
    TSignalMessage message;
    message.code = 4096;
    // The text stays set when the path is filled in below, so the changed answer shows that the
    // path wins whenever it is not empty.
    message.text = "speech/line1.ogg";
    TSignalMessage answer;
    m_sound.ReceiveSignal(message, answer);
    EXPECT_EQ(answer.param1, 1);
    message.path = wxFileName("speech/line2.ogg");
    m_sound.ReceiveSignal(message, answer);
    EXPECT_EQ(answer.param1, 0);

    // The fade update ends a running fade when forced.
    m_sound.SetDisabled(true);
    // The clock never moves in this test, so only force can end this fade. Disabling the sound
    // beforehand does not stop fades from running.
    m_sound.StartFade(2, 1000, true);
    message.code = 4112;
    message.param1 = 0;
    m_sound.ReceiveSignal(message, answer);
    EXPECT_EQ(m_sound.GetFadeMode(), 2);
    message.code = 4099;
    m_sound.ReceiveSignal(message, answer);
    EXPECT_EQ(answer.code, 4099);
    EXPECT_EQ(answer.param1, 1);
    message.code = 4112;
    // Any value but 0 forces, negative ones included. The fade then ends at once and deletes the
    // playing line, hence the count of 0.
    message.param1 = -3;
    m_sound.ReceiveSignal(message, answer);
    // The previous query left 4099 here, so the 0 was written by this message.
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(m_sound.GetFadeMode(), 0);
    EXPECT_EQ(m_sound.Count(), 0u);
}

TEST_F(SoundBaseTest, DebugTextListsEverySoundLineByLine)
{
    EXPECT_EQ(DebugText(m_sound), std::vector<std::string>{"No Loaded Sounds"});

    const int32_t wind =
        m_sound.StartSound(wxFileName("sounds/wind.ogg"), 90, 50, true, 1, false, 0);
    // With no fade running, the listing starts straight at its title, without the line for the
    // current fade. Each sound closes with an empty line.
    EXPECT_EQ(DebugText(m_sound), (std::vector<std::string>{
                                      "Loaded Sounds:",
                                      "Sound File: sounds/wind.ogg",
                                      "Volume: 90, Balance: 50",
                                      "Paused: False, Streamed: True, Stopped: False",
                                      "Sound Fade: No Fade",
                                      "",
                                  }));

    // The wind is already loaded and keeps its 90; the click started next gets 100 * 50 / 100 =
    // 50.
    m_sound.SetVolumes(100, 50, 100, 100, 100);
    const int32_t click =
        m_sound.StartSound(wxFileName("sounds/click.wav"), 100, -100, false, 3, false, 0);
    // Its category is reusable, so the click stays in the listing as stopped instead of
    // disappearing.
    m_sound.StopById(click);
    const int32_t theme =
        m_sound.StartSound(wxFileName("music/theme.ogg"), 40, 0, false, 0, true, 0);
    const int32_t gone =
        m_sound.StartSound(wxFileName("sounds/gone.ogg"), 10, 0, false, 1, false, 0);
    // A finished sound is left out of the listing even before a clean-up deletes it.
    m_sound.Item(gone)->finished = true;
    m_sound.TogglePause(wind);
    // The wind is paused by now, and keeping it by name still finds it, unlike GetSoundId.
    m_sound.KeepSound(wxFileName("sounds/wind.ogg"));
    // The clock stands still, so the fade remains in its first half. Past the half, mode 3 turns
    // into mode 1 and the first line would differ.
    m_sound.StartFade(3, 1000, false);
    // Sounds appear in the order they were started. The theme shows its volume of 40 although it
    // is silent while waiting, since the listing gives the volume and not the current output.
    EXPECT_EQ(DebugText(m_sound), (std::vector<std::string>{
                                      "Current Sound Fade: Fade InAndOut",
                                      "",
                                      "Loaded Sounds:",
                                      "Sound File: sounds/wind.ogg",
                                      "Volume: 90, Balance: 50",
                                      "Paused: True, Streamed: True, Stopped: False",
                                      "Sound Fade: Keep",
                                      "",
                                      "Sound File: sounds/click.wav",
                                      "Volume: 50, Balance: -100",
                                      "Paused: False, Streamed: False, Stopped: True",
                                      "Sound Fade: No Fade",
                                      "",
                                      "Sound File: music/theme.ogg",
                                      "Volume: 40, Balance: 0",
                                      "Paused: False, Streamed: True, Stopped: False",
                                      "Sound Fade: Fade In",
                                      "",
                                  }));
    EXPECT_NE(theme, -1);
    // The names run from 0 to 4; a number on either side of that range gives an empty text.
    EXPECT_EQ(TSoundInterface::GetFadeName(4), "Fade To New");
    EXPECT_EQ(TSoundInterface::GetFadeName(2), "Fade Out");
    EXPECT_EQ(TSoundInterface::GetFadeName(5), "");
    EXPECT_EQ(TSoundInterface::GetFadeName(-1), "");
}

} // namespace

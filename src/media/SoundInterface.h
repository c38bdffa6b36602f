// The contract of the player's one sound object: starting, stopping, pausing, muting and fading
// sounds, music and speech by sound id or by file name, the five category volumes and the
// numeric sound messages other components send through the signal slot. TSoundBase implements
// it and TSoundSFML plays through SFML; the game control owns the one object for the whole run.
// Main thread only, except message 4097 (get muted), which the video's audio thread may send.
#pragma once

#include <atomic>
#include <cstdint>
#include <wx/filename.h>
#include <wx/string.h>

#include "data/SignalMessage.h"
#include "data/Stopwatch.h"
#include "data/ValueTypes.h"

class TSoundInterface : public TSignalSlot
{
public:
    // The sound messages. Queries answer with their own code and the value as first integer.
    // Is playing: path = file name.
    static constexpr int32_t kSignalIsPlaying = 4096;
    static constexpr int32_t kSignalGetMuted = 4097;
    // Set muted: first integer != 0.
    static constexpr int32_t kSignalSetMuted = 4098;
    static constexpr int32_t kSignalGetDisabled = 4099;
    static constexpr int32_t kSignalGetMusicVolume = 4100;
    static constexpr int32_t kSignalGetSpeechVolume = 4101;
    static constexpr int32_t kSignalGetMovieVolume = 4102;
    static constexpr int32_t kSignalGetGlobalVolume = 4103;
    // Start sound: path = file; integers = volume, balance, loop (!= 0), category. Starts with
    // fade set and answers no sound id.
    static constexpr int32_t kSignalStartSound = 4104;
    // Stop by name: path = file name.
    static constexpr int32_t kSignalStopByName = 4111;
    // Advances the running fade; the first integer, when not 0, ends the current phase at once.
    static constexpr int32_t kSignalUpdateFade = 4112;

    // Sound categories: each scales a sound by one of the five volumes.
    static constexpr int32_t kCategoryMusic = 0;
    static constexpr int32_t kCategorySound = 1;
    static constexpr int32_t kCategorySpeech = 2;
    // A sound that stays loaded when stopped, so that starting it again reuses it.
    static constexpr int32_t kCategoryReusedSound = 3;
    static constexpr int32_t kCategoryMovie = 4;
    static constexpr int32_t kCategoryGlobal = 5;

    // Fade modes of the object (the scene-change effects eFadeNo to eFadeToNew) and the fade
    // states of its sounds: 0 idle, 1 waiting to fade in, 2 fading out, 10 kept through the
    // next fade.
    static constexpr int32_t kFadeNone = 0;
    static constexpr int32_t kFadeIn = 1;
    static constexpr int32_t kFadeOut = 2;
    static constexpr int32_t kFadeInAndOut = 3;
    static constexpr int32_t kFadeToNew = 4;
    static constexpr int32_t kFadeKeep = 10;

    TSoundInterface() = default;
    ~TSoundInterface() override;
    TSoundInterface(const TSoundInterface&) = delete;
    TSoundInterface& operator=(const TSoundInterface&) = delete;

    // The sound messages above; every other code is ignored. The answer's code is 0 unless a
    // query answers. A file name is taken from the message's path, or from its text when the
    // path is empty. Takes no lock of its own: 4097 reads only the muted flag, so any thread
    // may send it.
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override;

    // Silences every sound (true) or gives each its gain back (false).
    virtual void SetMuted(bool muted) = 0;
    // The found sound's flag; false without one.
    virtual bool QueryFlagByName(const wxFileName& name) = 0;
    // Plays every paused sound again; one that PauseAll stopped starts from its beginning.
    virtual void ResumeAll() = 0;
    // Stops every sound that is not paused and marks it paused (its position is lost).
    virtual void PauseAll() = 0;
    // Stops and deletes every sound.
    virtual void StopAll() = 0;
    // Loads (or, with reuse, takes up a stopped reusable sound of) the file and starts it; with
    // fadeIn it waits silently for the next fade. The new sound id, or -1 (logged; of a burst of
    // sounds that find no free voice on the device, only the first).
    virtual int32_t Play(const wxFileName& name, int32_t volume, int32_t balance, bool loop,
                         bool reuse, bool fadeIn, int32_t category, int32_t offsetMs) = 0;
    // A reusable sound is stopped and kept, any other deleted. False when none has the id.
    virtual bool StopById(int32_t id) = 0;
    virtual void StopByName(const wxFileName& name) = 0;
    // Pauses a playing sound, or plays a paused one on from where it was. False without one.
    virtual bool TogglePause(int32_t id) = 0;
    // The id of the playing sound of the file; -1 when none plays.
    virtual int32_t GetSoundId(const wxFileName& name) = 0;
    // The sound's name while it plays or is paused; empty otherwise.
    virtual wxString GetSoundFile(int32_t id) = 0;
    virtual bool SetPropertiesById(int32_t id, int32_t volume, int32_t balance, int32_t category,
                                   bool loop, int32_t offsetMs) = 0;
    virtual bool SetPropertiesByName(const wxFileName& name, int32_t volume, int32_t balance,
                                     int32_t category, bool loop, int32_t offsetMs) = 0;
    virtual void SetValueByName(const wxFileName& name, int32_t value) = 0;
    // The queries answer false, -1 or 0 when no sound has the id or name.
    virtual bool IsPlayingById(int32_t id) = 0;
    virtual bool IsPlayingByName(const wxFileName& name) = 0;
    virtual bool IsPaused(int32_t id) = 0;
    // The gain, a whole number from 0 to 100.
    virtual int32_t GetVolume(int32_t id) = 0;
    // The balance as set, -100 (left) to 100 (right).
    virtual int32_t GetBalance(int32_t id) = 0;
    // Milliseconds.
    virtual int32_t GetOffset(int32_t id) = 0;
    virtual int32_t GetDuration(int32_t id) = 0;
    virtual bool GetLoop(int32_t id) = 0;
    // Ends the running fade at once, as if its time had run out.
    virtual void FinishFade() = 0;
    // Starts a fade of the mode (kFadeNone to kFadeToNew); with fadeOutPlaying every idle sound
    // fades out.
    virtual void StartFade(int32_t mode, int32_t durationMs, bool fadeOutPlaying) = 0;
    // Moves the gains on by the time the fade has run; with force the current phase ends.
    virtual void UpdateFade(bool force) = 0;
    // Appends the developer console's listing of the sounds.
    virtual void GetDebugText(TStringList& lines) = 0;
    // The found sound survives the next fade untouched.
    virtual void KeepSound(const wxFileName& name) = 0;
    // Deletes the sounds that ended a frame ago and marks those that ended since.
    virtual void RemoveFinished() = 0;
    // The found sound, when idle, fades out with the next fade.
    virtual void FadeOutSound(const wxFileName& name) = 0;
    // Rescales the sounds of each category by the new volume; -1 leaves a category alone.
    virtual void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie,
                              int32_t global) = 0;

    // Starts opening the audio device without waiting for it, so that the first sound does not
    // wait for the device; the backend waits for it where it first needs it. Nothing by default.
    virtual void PrepareDevice() {}

    // The no-sound switch: while set, StartSound starts nothing.
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    // Whether the switch is set; a backend sets it itself when it has no device to play on, and
    // may wait here until it knows.
    virtual bool IsDisabled() { return m_disabled; }
    bool IsMuted() const { return m_muted.load(); }
    // Starts a sound of the category; music (category 0) follows the music rules: the current
    // music is not started again, and with fade the old music fades out with the next fade
    // while the new one waits for it. The sound id, or -1.
    int32_t StartSound(const wxFileName& name, int32_t volume, int32_t balance, bool loop,
                       int32_t category, bool fade, int32_t offsetMs);
    // Fades out (fade) or stops the current music; afterwards there is none.
    void StopMusic(bool fade);
    // The current music survives the next fade.
    void KeepMusic();
    // KeepMusic when the file is the current music (case counts).
    void KeepMusicIfCurrent(const wxFileName& name);
    // Stores each volume from 0 to 100 and applies those stored; the others stay.
    void SetVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global);
    // volume × the category's volume / 100, truncated; 0 for an unknown category.
    int32_t ScaleVolume(int32_t volume, int32_t category) const;
    int32_t GetSoundVolume() const { return m_soundVolume; }
    int32_t GetMusicVolume() const { return m_musicVolume; }
    int32_t GetSpeechVolume() const { return m_speechVolume; }
    int32_t GetMovieVolume() const { return m_movieVolume; }
    int32_t GetGlobalVolume() const { return m_globalVolume; }
    const wxFileName& GetCurrentMusic() const { return m_currentMusic; }

    // The name a file's sound goes by: its full path cut before the first '#', so that a file
    // reference into a container is addressed by its plain file name.
    static wxString GetSoundName(const wxFileName& name);
    // "No Fade", "Fade In", "Fade Out", "Fade InAndOut", "Fade To New", "Keep"; empty for any
    // other value.
    static wxString GetFadeName(int32_t fade);

protected:
    bool m_disabled = false;
    // Read without the lock by the video's audio thread.
    std::atomic<bool> m_muted{false};
    int32_t m_fadeMode = kFadeNone;
    // Restarted when a fade (or its second half) starts.
    TStopwatch m_fadeStopwatch;
    // Milliseconds.
    float m_fadeDuration = 0.0f;
    // The background music started last; empty when none.
    wxFileName m_currentMusic;
    int32_t m_soundVolume = 100;
    int32_t m_musicVolume = 100;
    int32_t m_speechVolume = 100;
    int32_t m_movieVolume = 100;
    int32_t m_globalVolume = 100;
};

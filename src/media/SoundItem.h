// One playing sound of the sound object: its name and sound id, its state flags and fade state,
// its category, and the volume, gain and balance it was given. The stream behind it belongs to
// the backend's subclass (TSFMLSoundItem); every operation does nothing, or answers the value
// named, when the sound has no stream. The sound object owns its items and calls them with its
// lock held, on the main thread.
#pragma once

#include <cstdint>
#include <wx/string.h>

class TSoundItem
{
public:
    TSoundItem() = default;
    virtual ~TSoundItem();
    TSoundItem(const TSoundItem&) = delete;
    TSoundItem& operator=(const TSoundItem&) = delete;

    // Plays: a paused sound continues, a running one goes on, a stopped one starts from its
    // beginning.
    virtual void Play() = 0;
    // Stops; the position is lost.
    virtual void Stop() = 0;
    // Meaning left to the backend; the SFML backend ignores it.
    virtual void SetValue(int32_t value) = 0;
    // The output volume becomes the gain.
    virtual void ApplyGain() = 0;
    // The output volume becomes 0.
    virtual void Silence() = 0;
    // The output volume becomes gain × factor.
    virtual void ApplyGainFactor(float factor) = 0;
    // The gain, truncated to a whole number (-1 without a stream).
    virtual int32_t GetVolume() const = 0;
    // The balance as set, -100 to 100 (0 without a stream).
    virtual int32_t GetBalance() const = 0;
    virtual bool IsPlaying() const = 0;
    // Meaning left to the backend; the SFML backend answers false.
    virtual bool QueryFlag() const = 0;
    // Milliseconds (-1 without a stream).
    virtual int32_t GetOffset() const = 0;
    virtual int32_t GetDuration() const = 0;
    virtual bool GetLoop() const = 0;
    // Pauses; a later Play continues.
    virtual void Pause() = 0;

    // The file's sound name (TSoundInterface::GetSoundName).
    wxString name;
    int32_t id = -1;
    // Set by PauseAll and TogglePause.
    bool paused = false;
    // A reusable sound that was stopped and waits to be taken up again.
    bool stopped = false;
    // Started with reuse (category 3); never removed as finished.
    bool reusable = false;
    // Its stream ended; no lookup finds it, and the next RemoveFinished deletes it.
    bool finished = false;
    // TSoundInterface::kFadeNone, kFadeIn, kFadeOut or kFadeKeep.
    int32_t fadeState = 0;
    int32_t category = 0;
    // 0 to 100, as asked for.
    int32_t volume = 0;
    // The volume scaled by its category's volume: the output volume when not silenced.
    float gain = 0.0f;
    // balance / 100: -1 left to 1 right.
    float pan = 0.0f;
};

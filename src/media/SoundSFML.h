// The sound object's backend: every sound, piece of music and speech line is an SFML music
// stream over a memory copy of its file (TSFMLSoundItem), scaled by its category's volume and
// panned by its balance; the global volume is the SFML listener's. OpenAL is reached only
// through SFML, but for asking whether SFML's device opened and has a voice free for a new sound
// (SoundDevice.h): without an audio device the object behaves as with the no-sound switch, after
// one warning. The game control creates the one object and owns it for the whole run. Main thread
// only (see TSoundInterface for message 4097); SFML's streaming threads never call into it.
#pragma once

#include <SFML/Audio/Music.hpp>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>
#include <wx/filename.h>

#include "media/SFMLSoundItem.h"
#include "media/SoundBase.h"
#include "media/SoundDevice.h"

class TSoundSFML : public TSoundBase
{
public:
    // Sets SFML up for the player's sounds (SoundLibrary.h); the listener is left alone until
    // the first ApplyVolumes.
    TSoundSFML();
    // Stops and deletes every sound.
    ~TSoundSFML() override;

    // Sound ids count up from 0 for every file that could be read; a file that could not be
    // read takes none, one that was read but not decoded has taken one. A waiting fade-in runs
    // silently from here on, so that RemoveFinished does not take it for ended. Opens the device
    // first unless PrepareDevice did; without one, -1 and nothing is loaded. A new sound that
    // finds none of the device's voices free is not loaded either: -1, no id, and a warning for
    // the first of such a burst only.
    int32_t Play(const wxFileName& name, int32_t volume, int32_t balance, bool loop, bool reuse,
                 bool fadeIn, int32_t category, int32_t offsetMs) override;
    // Deletes the sounds marked finished a frame ago, then marks those whose streams have
    // stopped since (reusable sounds stay).
    void RemoveFinished() override;
    // Categories 4 and 5 are never rescaled; the global volume goes to the listener unless
    // muted.
    void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie,
                      int32_t global) override;
    // Unmuting also gives the listener its volume back.
    void SetMuted(bool muted) override;
    // Opens SFML's audio device on a thread of its own; opening it (OpenAL's context and mixer)
    // takes about as long as the game window does, which it overlaps. Nothing when the device is
    // open or opening.
    void PrepareDevice() override;
    // Waits for a device that is opening: one that did not open sets the switch.
    bool IsDisabled() override;

    // The volume last given to the SFML listener (0 to 100).
    float GetListenerVolume() const { return m_listenerVolume; }

protected:
    bool SetItemProperties(TSoundItem* item, int32_t volume, int32_t balance, int32_t category,
                           bool loop, int32_t offsetMs) override;
    // A stream's stop waits for its streaming thread, which looks for the request only between
    // naps of 10 ms: hundreds of sounds stopped one after the other would hold the main thread
    // for seconds, at the game's end too. Beyond a few they are stopped side by side on helper
    // threads, each stream's own lock ordering its stop with its streaming thread.
    void StopItems(const std::vector<TSoundItem*>& items) override;

private:
    // The first stopped, unfinished sound whose name equals the sound name exactly; null for
    // none.
    TSFMLSoundItem* FindReusable(const wxString& soundName) const;
    // Whether the device has a voice free for a new sound. The first sound refused after a voice
    // was last found free is warned of; the others of its burst are not, since a game that starts
    // a sound every frame would otherwise log a line each frame. The caller holds the lock.
    bool HasVoiceFor(const wxString& soundName);
    // Deletes the items whose streams are on the ended list.
    void PurgeEnded();
    // Marks every stopped, non-reusable item finished and puts its stream on the ended list.
    void CollectEnded();
    // Waits until the device opened by PrepareDevice is open; every call that reaches SFML makes
    // it first, so SFML's device is never made on two threads at once. A device that did not
    // open is then taken in (CheckDevice). The caller holds the lock.
    void WaitForDevice();
    // The first time a device was tried and did not open, logs the one warning and sets the
    // no-sound switch: no SFML resource is made from then on, each of which would have SFML
    // report every failed OpenAL call. The caller holds the lock; main thread.
    void CheckDevice();
    // True once a device was tried and did not open.
    bool HasNoDevice() const { return m_device.has_value() && !m_device->IsOpen(); }

    // The global volume at construction (100).
    int32_t m_globalBase = 100;
    float m_listenerVolume = 100.0f;
    // The streams of the items marked finished and not yet deleted.
    std::vector<const sf::Music*> m_endedStreams;
    int32_t m_nextId = 0;
    // Holds SFML's audio device open from the first sound on. SFML closes the device with its
    // last resource and then still sends listener changes to the context it destroyed, which
    // OpenAL refuses with an error; the holder keeps one resource alive.
    std::optional<TSoundDevice> m_device;
    // Whether CheckDevice has seen the device.
    bool m_deviceChecked = false;
    // Whether a sound was refused for want of a voice, and warned of, since one was last free.
    bool m_voiceShortageWarned = false;
    // The thread that opens the device ahead; it touches only the holder.
    std::thread m_deviceOpener;
};

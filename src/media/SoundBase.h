// The backend-independent part of the sound object: the list of playing sounds in start order,
// the one recursive lock, the lookups by sound id and by name, stopping, pausing, muting, the
// fades, the queries and the console's listing. The backend (TSoundSFML) adds Play,
// SetItemProperties, ApplyVolumes and RemoveFinished. The object owns its items. Every public
// operation takes the lock for its whole run; called on the main thread (see TSoundInterface for
// message 4097).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "media/SoundInterface.h"
#include "media/SoundItem.h"

class TSoundBase : public TSoundInterface
{
public:
    TSoundBase() = default;
    // Stops and deletes every sound.
    ~TSoundBase() override;

    void SetMuted(bool muted) override;
    bool QueryFlagByName(const wxFileName& name) override;
    void ResumeAll() override;
    void PauseAll() override;
    void StopAll() override;
    bool StopById(int32_t id) override;
    void StopByName(const wxFileName& name) override;
    bool TogglePause(int32_t id) override;
    int32_t GetSoundId(const wxFileName& name) override;
    wxString GetSoundFile(int32_t id) override;
    bool SetPropertiesById(int32_t id, int32_t volume, int32_t balance, int32_t category, bool loop,
                           int32_t offsetMs) override;
    bool SetPropertiesByName(const wxFileName& name, int32_t volume, int32_t balance,
                             int32_t category, bool loop, int32_t offsetMs) override;
    void SetValueByName(const wxFileName& name, int32_t value) override;
    bool IsPlayingById(int32_t id) override;
    bool IsPlayingByName(const wxFileName& name) override;
    bool IsPaused(int32_t id) override;
    int32_t GetVolume(int32_t id) override;
    int32_t GetBalance(int32_t id) override;
    int32_t GetOffset(int32_t id) override;
    int32_t GetDuration(int32_t id) override;
    bool GetLoop(int32_t id) override;
    void FinishFade() override;
    void StartFade(int32_t mode, int32_t durationMs, bool fadeOutPlaying) override;
    void UpdateFade(bool force) override;
    void GetDebugText(TStringList& lines) override;
    void KeepSound(const wxFileName& name) override;
    void FadeOutSound(const wxFileName& name) override;

protected:
    using TItemList = std::vector<std::unique_ptr<TSoundItem>>;

    // Gives the item the volume (clamped to 0..100), balance (-100..100) and loop flag, its gain
    // scaled by the category's volume, and moves it to the offset when that is not 0. False for
    // a null item. Called with the lock held.
    virtual bool SetItemProperties(TSoundItem* item, int32_t volume, int32_t balance,
                                   int32_t category, bool loop, int32_t offsetMs) = 0;

    // The first sound, neither stopped nor finished, whose name equals the sound name of the
    // file, ignoring case; null for none. With the lock held, as the three steps below.
    TSoundItem* FindByName(const wxFileName& name) const;
    // The first sound, neither stopped nor finished, with the id; null for none.
    TSoundItem* FindById(int32_t id) const;
    // Stops the item, takes it out of the list and deletes it.
    void RemoveItem(TSoundItem* item);
    // A reusable item is stopped and kept for a later Play with reuse; any other is removed.
    void StopItem(TSoundItem* item);
    // Stops each item of the list, by default one after the other in its order. A backend whose
    // stop waits (for a streaming thread) may stop them side by side. Called with the lock held.
    virtual void StopItems(const std::vector<TSoundItem*>& items);
    // Asks the sound with the id under the lock; the fallback when there is none.
    template <typename TValue, typename TQuery>
    TValue QueryById(int32_t id, TValue fallback, TQuery query) const
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        const TSoundItem* item = FindById(id);
        return item != nullptr ? query(*item) : fallback;
    }
    // Every sound waiting to fade in is played (silenced first while muted).
    void StartFadeIns();
    // The waiting sounds get their gain (unless muted) and become idle, as do the kept ones;
    // the fade mode becomes 0.
    void EndFade();
    // Every sound fading out is stopped and deleted.
    void RemoveFadedOut();

    TItemList m_items;
    mutable std::recursive_mutex m_lock;
};

/*
 * Finds, stops, pauses, mutes and fades the sounds of one shared list, m_items. Public calls take
 * the lock, look an item up by id or name and act on it through its own methods, while the helpers
 * without a lock rely on the caller's. Fades run as a small state machine: sounds are first marked
 * with a fade state, StartFade sets mode and duration, and repeated UpdateFade calls move the
 * gains until the time is up; FinishFade cuts this short. Muting changes only gains, so code that
 * starts a sound checks the flag and silences it first.
 */
#include "media/SoundBase.h"

#include <algorithm>

namespace {

using TLock = std::lock_guard<std::recursive_mutex>;

const char* TrueOrFalse(bool value)
{
    return value ? "True" : "False";
}

} // namespace

TSoundBase::~TSoundBase()
{
    // Virtual calls no longer reach a derived class here, so StopAll uses this class's StopItems,
    // which stops the sounds one after the other.
    StopAll();
}

TSoundItem* TSoundBase::FindByName(const wxFileName& name) const
{
    const wxString soundName = GetSoundName(name);
    for (const auto& item : m_items) {
        // A reusable item that was stopped stays in the list but is passed over, so a later live
        // sound of the same name can still be found.
        if (!item->stopped && !item->finished && item->name.IsSameAs(soundName, false)) {
            return item.get();
        }
    }
    return nullptr;
}

TSoundItem* TSoundBase::FindById(int32_t id) const
{
    for (const auto& item : m_items) {
        if (!item->stopped && !item->finished && item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

void TSoundBase::RemoveItem(TSoundItem* item)
{
    // The search compares addresses only; an item that is not in the list is neither stopped nor
    // deleted. After the erase the caller's pointer is dangling.
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [item](const auto& listed) { return listed.get() == item; });
    if (found == m_items.end()) {
        return;
    }
    item->Stop();
    m_items.erase(found);
}

void TSoundBase::SetMuted(bool muted)
{
    const TLock lock(m_lock);
    m_muted.store(muted);
    for (const auto& item : m_items) {
        if (muted) {
            item->Silence();
        } else {
            // Gives back the full gain even in the middle of a fade; the next UpdateFade that
            // moves the gains scales the fading sounds again.
            item->ApplyGain();
        }
    }
}

bool TSoundBase::QueryFlagByName(const wxFileName& name)
{
    const TLock lock(m_lock);
    const TSoundItem* item = FindByName(name);
    return item != nullptr && item->QueryFlag();
}

void TSoundBase::ResumeAll()
{
    const TLock lock(m_lock);
    for (const auto& item : m_items) {
        // The flag does not tell who set it, so sounds paused one by one with TogglePause are
        // resumed here as well.
        if (!item->paused) {
            continue;
        }
        item->paused = false;
        // A reusable item stopped while paused loses its paused flag but stays silent, since only
        // a new start may bring it back.
        if (!item->stopped) {
            if (m_muted.load()) {
                item->Silence();
            }
            item->Play();
        }
    }
}

void TSoundBase::StopItems(const std::vector<TSoundItem*>& items)
{
    for (TSoundItem* item : items) {
        item->Stop();
    }
}

void TSoundBase::PauseAll()
{
    const TLock lock(m_lock);
    // Sounds that are already paused are left out, so one paused by TogglePause is not stopped
    // here and keeps its position.
    std::vector<TSoundItem*> pausing;
    for (const auto& item : m_items) {
        if (!item->paused) {
            item->paused = true;
            pausing.push_back(item.get());
        }
    }
    // Stopped, not paused: the sound starts from its beginning when resumed, and the next
    // RemoveFinished takes it for ended unless ResumeAll came first.
    StopItems(pausing);
}

void TSoundBase::StopAll()
{
    const TLock lock(m_lock);
    std::vector<TSoundItem*> all;
    for (const auto& item : m_items) {
        all.push_back(item.get());
    }
    // The pointers are borrowed from the list, so the stopping has to end before the list is
    // cleared. Clearing deletes reusable items too, unlike StopItem.
    StopItems(all);
    m_items.clear();
}

void TSoundBase::StopItem(TSoundItem* item)
{
    if (item->reusable) {
        item->Stop();
        item->stopped = true;
    } else {
        RemoveItem(item);
    }
}

bool TSoundBase::StopById(int32_t id)
{
    const TLock lock(m_lock);
    TSoundItem* item = FindById(id);
    if (item != nullptr) {
        StopItem(item);
    }
    // StopItem may have deleted the item, so the pointer now only tells whether one was found. A
    // second call for a stopped reusable item answers false, because FindById passes over it.
    return item != nullptr;
}

void TSoundBase::StopByName(const wxFileName& name)
{
    const TLock lock(m_lock);
    if (TSoundItem* item = FindByName(name)) {
        StopItem(item);
    }
}

bool TSoundBase::TogglePause(int32_t id)
{
    const TLock lock(m_lock);
    TSoundItem* item = FindById(id);
    if (item == nullptr) {
        return false;
    }
    if (item->paused) {
        item->paused = false;
        if (m_muted.load()) {
            item->Silence();
        }
        item->Play();
    } else {
        item->paused = true;
        // Pause instead of Stop, unlike PauseAll, so that the Play of the next toggle can go on
        // from the same position.
        item->Pause();
    }
    return true;
}

int32_t TSoundBase::GetSoundId(const wxFileName& name)
{
    const TLock lock(m_lock);
    const TSoundItem* item = FindByName(name);
    // A paused sound is not playing and gives -1 here, whereas GetSoundFile still names it.
    return item != nullptr && item->IsPlaying() ? item->id : -1;
}

wxString TSoundBase::GetSoundFile(int32_t id)
{
    return QueryById(id, wxString(), [](const TSoundItem& item) {
        return item.IsPlaying() || item.paused ? item.name : wxString();
    });
}

bool TSoundBase::SetPropertiesById(int32_t id, int32_t volume, int32_t balance, int32_t category,
                                   bool loop, int32_t offsetMs)
{
    const TLock lock(m_lock);
    // An unknown id reaches SetItemProperties as null, which it answers with false.
    return SetItemProperties(FindById(id), volume, balance, category, loop, offsetMs);
}

bool TSoundBase::SetPropertiesByName(const wxFileName& name, int32_t volume, int32_t balance,
                                     int32_t category, bool loop, int32_t offsetMs)
{
    const TLock lock(m_lock);
    return SetItemProperties(FindByName(name), volume, balance, category, loop, offsetMs);
}

void TSoundBase::SetValueByName(const wxFileName& name, int32_t value)
{
    const TLock lock(m_lock);
    if (TSoundItem* item = FindByName(name)) {
        item->SetValue(value);
    }
}

bool TSoundBase::IsPlayingById(int32_t id)
{
    return QueryById(id, false,
                     [](const TSoundItem& item) { return !item.paused && item.IsPlaying(); });
}

bool TSoundBase::IsPlayingByName(const wxFileName& name)
{
    const TLock lock(m_lock);
    const TSoundItem* item = FindByName(name);
    return item != nullptr && !item->paused && item->IsPlaying();
}

bool TSoundBase::IsPaused(int32_t id)
{
    return QueryById(id, false, [](const TSoundItem& item) { return item.paused; });
}

int32_t TSoundBase::GetVolume(int32_t id)
{
    return QueryById(id, -1, [](const TSoundItem& item) { return item.GetVolume(); });
}

int32_t TSoundBase::GetBalance(int32_t id)
{
    // -1 is itself a valid balance, so a missing sound gives 0, the same answer as a centred one.
    return QueryById(id, 0, [](const TSoundItem& item) { return item.GetBalance(); });
}

int32_t TSoundBase::GetOffset(int32_t id)
{
    return QueryById(id, -1, [](const TSoundItem& item) { return item.GetOffset(); });
}

int32_t TSoundBase::GetDuration(int32_t id)
{
    return QueryById(id, -1, [](const TSoundItem& item) { return item.GetDuration(); });
}

bool TSoundBase::GetLoop(int32_t id)
{
    return QueryById(id, false, [](const TSoundItem& item) { return item.GetLoop(); });
}

void TSoundBase::StartFadeIns()
{
    for (const auto& item : m_items) {
        if (item->fadeState == kFadeIn) {
            if (m_muted.load()) {
                item->Silence();
            }
            item->Play();
        }
    }
}

void TSoundBase::EndFade()
{
    for (const auto& item : m_items) {
        if (item->fadeState == kFadeIn) {
            // While muted the sound stays silent; SetMuted(false) applies the gain later.
            if (!m_muted.load()) {
                item->ApplyGain();
            }
            // Sounds still marked kFadeOut are not reset here, so callers run RemoveFadedOut
            // before this.
            item->fadeState = kFadeNone;
        } else if (item->fadeState == kFadeKeep) {
            item->fadeState = kFadeNone;
        }
    }
    m_fadeMode = kFadeNone;
}

void TSoundBase::RemoveFadedOut()
{
    std::vector<TSoundItem*> fadedOut;
    for (const auto& item : m_items) {
        if (item->fadeState == kFadeOut) {
            fadedOut.push_back(item.get());
        }
    }
    // Stops the whole group while the list still owns the items; the erase below then deletes
    // exactly those, by the same test.
    StopItems(fadedOut);
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [](const auto& item) { return item->fadeState == kFadeOut; }),
                  m_items.end());
}

void TSoundBase::FinishFade()
{
    const TLock lock(m_lock);
    if (m_fadeMode == kFadeNone) {
        return;
    }
    RemoveFadedOut();
    // With kFadeIn the new sounds were started earlier, by StartFade or by UpdateFade at the
    // half-way point, so only their gain is left to settle in EndFade.
    if (m_fadeMode == kFadeOut || m_fadeMode == kFadeInAndOut || m_fadeMode == kFadeToNew) {
        StartFadeIns();
    }
    EndFade();
}

void TSoundBase::StartFade(int32_t mode, int32_t durationMs, bool fadeOutPlaying)
{
    const TLock lock(m_lock);
    m_fadeMode = mode;
    // Fading out and then in gives each half the duration.
    m_fadeDuration = static_cast<float>(mode == kFadeInAndOut ? durationMs >> 1 : durationMs);
    if (fadeOutPlaying) {
        for (const auto& item : m_items) {
            // Only idle sounds are marked: those waiting to fade in and those marked by KeepSound
            // keep their state and go on.
            if (item->fadeState == kFadeNone) {
                item->fadeState = kFadeOut;
            }
        }
    }
    // These modes have no fading-out phase, so the old sounds are cut at once.
    if (mode == kFadeNone || mode == kFadeIn) {
        RemoveFadedOut();
    }
    // With kFadeOut and kFadeInAndOut the new sounds stay unplayed until the old ones are gone;
    // UpdateFade or FinishFade starts them.
    if (mode == kFadeNone || mode == kFadeIn || mode == kFadeToNew) {
        StartFadeIns();
    }
    if (mode == kFadeNone) {
        EndFade();
    }
    // Restarted last, so the time spent stopping and starting sounds does not count towards the
    // fade.
    m_fadeStopwatch.Restart();
}

void TSoundBase::UpdateFade(bool force)
{
    const TLock lock(m_lock);
    if (m_fadeMode == kFadeNone) {
        return;
    }
    const float elapsed = static_cast<float>(m_fadeStopwatch.Elapsed());
    // Forcing ends only the current phase: with kFadeInAndOut it jumps to the fading-in half, and
    // a further forced call ends that.
    if (elapsed >= m_fadeDuration || force) {
        RemoveFadedOut();
        if (m_fadeMode == kFadeInAndOut) {
            // The second half fades the new sounds in over the same time.
            StartFadeIns();
            m_fadeMode = kFadeIn;
            m_fadeStopwatch.Restart();
        } else if (m_fadeMode == kFadeOut) {
            StartFadeIns();
            EndFade();
        } else {
            EndFade();
        }
        return;
    }
    // While muted the gains stay untouched, but the fade still ends on time.
    if (m_muted.load()) {
        return;
    }
    // Reached only while elapsed is below the duration, so a duration of 0 has already ended above
    // and never divides. At 250 of 1000 ms progress is 0.25: old sounds get 0.75 of their gain,
    // new ones 0.25.
    const float progress = elapsed / m_fadeDuration;
    const bool outMoves =
        m_fadeMode == kFadeOut || m_fadeMode == kFadeInAndOut || m_fadeMode == kFadeToNew;
    // In the first half of kFadeInAndOut the new sounds are not moved; the switch to kFadeIn makes
    // this true for the second half.
    const bool inMoves = m_fadeMode == kFadeIn || m_fadeMode == kFadeToNew;
    for (const auto& item : m_items) {
        if (item->fadeState == kFadeOut && outMoves) {
            item->ApplyGainFactor(1.0f - progress);
        } else if (item->fadeState == kFadeIn && inMoves) {
            item->ApplyGainFactor(progress);
        }
    }
}

void TSoundBase::GetDebugText(TStringList& lines)
{
    const TLock lock(m_lock);
    if (m_items.empty()) {
        lines.push_back("No Loaded Sounds");
        return;
    }
    if (m_fadeMode != kFadeNone) {
        lines.push_back("Current Sound Fade: " + GetFadeName(m_fadeMode));
        lines.push_back(wxString());
    }
    lines.push_back("Loaded Sounds:");
    for (const auto& item : m_items) {
        // Stopped reusable items are listed although the lookups pass over them; only finished
        // ones are left out.
        if (item->finished) {
            continue;
        }
        lines.push_back("Sound File: " + item->name);
        lines.push_back(
            wxString::Format("Volume: %d, Balance: %d", item->GetVolume(), item->GetBalance()));
        lines.push_back(wxString::Format("Paused: %s, Streamed: %s, Stopped: %s",
                                         TrueOrFalse(item->paused), TrueOrFalse(!item->reusable),
                                         TrueOrFalse(item->stopped)));
        lines.push_back("Sound Fade: " + GetFadeName(item->fadeState));
        lines.push_back(wxString());
    }
}

void TSoundBase::KeepSound(const wxFileName& name)
{
    const TLock lock(m_lock);
    if (TSoundItem* item = FindByName(name)) {
        // Replaces whatever state the sound had, even kFadeOut. It must come before a StartFade
        // that marks the playing sounds, and lasts until EndFade makes the sound idle again.
        item->fadeState = kFadeKeep;
    }
}

void TSoundBase::FadeOutSound(const wxFileName& name)
{
    const TLock lock(m_lock);
    TSoundItem* item = FindByName(name);
    if (item != nullptr && item->fadeState == kFadeNone) {
        // Only a mark: the gain does not move until a fade mode is running, and a kept sound or
        // one waiting to fade in is left as it is.
        item->fadeState = kFadeOut;
    }
}

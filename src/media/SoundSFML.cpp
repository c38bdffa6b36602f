#include "media/SoundSFML.h"

#include <SFML/Audio/Listener.hpp>
#include <algorithm>
#include <system_error>
#include <wx/log.h>

#include "media/SoundLibrary.h"

namespace {

using TLock = std::lock_guard<std::recursive_mutex>;

// Every item of the backend's list was made by its Play.
TSFMLSoundItem* AsSFMLItem(TSoundItem* item)
{
    return static_cast<TSFMLSoundItem*>(item);
}

int32_t ScaleByVolume(int32_t volume, int32_t categoryVolume)
{
    return static_cast<int32_t>(int64_t{volume} * categoryVolume / 100);
}

} // namespace

TSoundSFML::TSoundSFML()
{
    PrepareSoundLibrary();
    m_globalBase = m_globalVolume;
    m_listenerVolume = static_cast<float>(ScaleVolume(m_globalVolume, kCategoryGlobal));
}

TSoundSFML::~TSoundSFML()
{
    {
        // Only joined: a device that did not open needs no warning any more.
        const TLock lock(m_lock);
        if (m_deviceOpener.joinable()) {
            m_deviceOpener.join();
        }
    }
    StopAll();
    m_endedStreams.clear();
}

TSFMLSoundItem* TSoundSFML::FindReusable(const wxString& soundName) const
{
    for (const auto& item : m_items) {
        if (item->stopped && !item->finished && item->name == soundName) {
            return AsSFMLItem(item.get());
        }
    }
    return nullptr;
}

int32_t TSoundSFML::Play(const wxFileName& name, int32_t volume, int32_t balance, bool loop,
                         bool reuse, bool fadeIn, int32_t category, int32_t offsetMs)
{
    const TLock lock(m_lock);
    WaitForDevice();
    if (!m_device.has_value()) {
        m_device.emplace();
        CheckDevice();
    }
    if (!m_device->IsOpen()) {
        return -1;
    }
    const wxString soundName = GetSoundName(name);
    TSFMLSoundItem* item = reuse ? FindReusable(soundName) : nullptr;
    std::unique_ptr<TSFMLSoundItem> created;
    if (item == nullptr) {
        // A reused sound's stream keeps the voice it holds; a new one needs a voice of its own.
        if (!HasVoiceFor(soundName)) {
            return -1;
        }
        created = std::make_unique<TSFMLSoundItem>();
        item = created.get();
    }
    item->paused = false;
    item->stopped = false;
    item->finished = false;
    item->reusable = reuse;
    item->name = soundName;
    // Clamped before the first scaling, so that no negative or amplified gain reaches SFML.
    item->volume = std::clamp(volume, 0, 100);
    item->gain = static_cast<float>(ScaleVolume(item->volume, category));
    item->category = category;
    item->pan = static_cast<float>(std::clamp(balance, -100, 100)) / 100.0f;
    item->startOffset = sf::milliseconds(offsetMs);

    if (created != nullptr && created->LoadFile(name)) {
        item->id = m_nextId++;
        created->OpenStream();
    }
    sf::Music* stream = item->GetStream();
    if (stream == nullptr) {
        // The name is an argument, never part of the format.
        wxLogError("Failed to open soundfile '%s'. Audio format is probably not supported or "
                   "file is corrupt.",
                   soundName);
        return -1;
    }
    stream->setPosition(0.0f, 0.0f, 0.0f);
    stream->setPlayingOffset(sf::Time::Zero);
    SetItemProperties(item, volume, balance, category, loop, offsetMs);
    if (fadeIn) {
        item->fadeState = kFadeIn;
        item->Silence();
    } else {
        item->fadeState = kFadeNone;
        if (m_muted.load()) {
            item->Silence();
        } else {
            item->ApplyGain();
        }
    }
    // Seeking leaves a stopped stream stopped, so the stream is started here; a waiting fade-in
    // runs at volume 0 until the fade raises it.
    item->Play();
    if (created != nullptr) {
        m_items.push_back(std::move(created));
    }
    return item->id;
}

bool TSoundSFML::HasVoiceFor(const wxString& soundName)
{
    // Each stream holds its voice until it is deleted, a finished one too.
    const auto held = std::count_if(m_items.begin(), m_items.end(), [](const auto& item) {
        return AsSFMLItem(item.get())->GetStream() != nullptr;
    });
    if (m_device->HasFreeVoice(static_cast<int32_t>(held))) {
        m_voiceShortageWarned = false;
        return true;
    }
    if (!m_voiceShortageWarned) {
        m_voiceShortageWarned = true;
        // The name is an argument, never part of the format.
        wxLogWarning("No free sound voice for '%s': the sound is not played, nor is any that "
                     "follows until a voice is free again.",
                     soundName);
    }
    return false;
}

bool TSoundSFML::SetItemProperties(TSoundItem* item, int32_t volume, int32_t balance,
                                   int32_t category, bool loop, int32_t offsetMs)
{
    if (item == nullptr) {
        return false;
    }
    volume = std::clamp(volume, 0, 100);
    balance = std::clamp(balance, -100, 100);
    // The item keeps its own category; the argument only scales this gain.
    item->volume = volume;
    item->gain = static_cast<float>(ScaleVolume(volume, category));
    item->pan = static_cast<float>(balance) / 100.0f;
    TSFMLSoundItem* sfmlItem = AsSFMLItem(item);
    sf::Music* stream = sfmlItem->GetStream();
    if (stream != nullptr) {
        stream->setVolume(m_muted.load() ? 0.0f : item->gain);
        // OpenAL pans mono sources only; a stereo stream keeps its own channels.
        stream->setPosition(item->pan, 0.0f, 0.0f);
        if (stream->getLoop() != loop) {
            stream->setLoop(loop);
        }
        if (offsetMs != 0) {
            sfmlItem->startOffset = sf::milliseconds(offsetMs);
            stream->setPlayingOffset(sfmlItem->startOffset);
        }
    }
    return true;
}

void TSoundSFML::StopItems(const std::vector<TSoundItem*>& items)
{
    // Each helper stops this many streams one after the other, and a few helpers suffice: they
    // only wait.
    constexpr size_t kStreamsPerHelper = 16;
    constexpr size_t kMaxHelpers = 16;
    const size_t helperCount =
        std::min(kMaxHelpers, (items.size() + kStreamsPerHelper - 1) / kStreamsPerHelper);
    if (helperCount <= 1) {
        TSoundBase::StopItems(items);
        return;
    }
    // Helper h stops every helperCount-th item from the h-th on.
    const auto stopShare = [&items, helperCount](size_t helper) {
        for (size_t i = helper; i < items.size(); i += helperCount) {
            items[i]->Stop();
        }
    };
    std::vector<std::thread> helpers;
    size_t started = 0;
    try {
        for (; started < helperCount; ++started) {
            helpers.emplace_back(stopShare, started);
        }
    } catch (const std::system_error&) {
        // The shares no thread could be started for are stopped here.
    }
    for (size_t helper = started; helper < helperCount; ++helper) {
        stopShare(helper);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void TSoundSFML::ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie,
                              int32_t global)
{
    const TLock lock(m_lock);
    WaitForDevice();
    for (const auto& item : m_items) {
        int32_t gain = 0;
        if (music != -1 && item->category == kCategoryMusic) {
            gain = ScaleByVolume(item->volume, music);
        } else if (sound != -1 &&
                   (item->category == kCategorySound || item->category == kCategoryReusedSound)) {
            gain = ScaleByVolume(item->volume, sound);
        } else if (speech != -1 && item->category == kCategorySpeech) {
            gain = ScaleByVolume(item->volume, speech);
        } else {
            // Movie and global sounds keep the gain they started with.
            continue;
        }
        item->gain = static_cast<float>(gain);
        if (!m_muted.load()) {
            item->ApplyGain();
        }
    }
    if (global != -1) {
        m_listenerVolume = static_cast<float>(ScaleByVolume(m_globalBase, global));
    }
    if (!m_muted.load() && !HasNoDevice()) {
        sf::Listener::setGlobalVolume(m_listenerVolume);
    }
}

void TSoundSFML::SetMuted(bool muted)
{
    const TLock lock(m_lock);
    WaitForDevice();
    TSoundBase::SetMuted(muted);
    if (!muted && !HasNoDevice()) {
        sf::Listener::setGlobalVolume(m_listenerVolume);
    }
}

void TSoundSFML::PrepareDevice()
{
    const TLock lock(m_lock);
    // The holder is the opener's until it is joined, so the opener is asked first.
    if (m_deviceOpener.joinable() || m_device.has_value()) {
        return;
    }
    m_deviceOpener = std::thread([this] { m_device.emplace(); });
}

bool TSoundSFML::IsDisabled()
{
    const TLock lock(m_lock);
    WaitForDevice();
    return m_disabled;
}

void TSoundSFML::WaitForDevice()
{
    if (m_deviceOpener.joinable()) {
        m_deviceOpener.join();
    }
    CheckDevice();
}

void TSoundSFML::CheckDevice()
{
    if (m_deviceChecked || !m_device.has_value()) {
        return;
    }
    m_deviceChecked = true;
    if (m_device->IsOpen()) {
        return;
    }
    m_disabled = true;
    const std::string& cause = m_device->GetFailureText();
    if (cause.empty()) {
        TellPlayingWithoutSound("No audio device could be opened; the game plays without sound.");
    } else {
        TellPlayingWithoutSound(wxString::Format("No audio device could be opened (the audio "
                                                 "library says: %s); the game plays without sound.",
                                                 wxString::FromUTF8(cause)));
    }
}

void TSoundSFML::RemoveFinished()
{
    const TLock lock(m_lock);
    PurgeEnded();
    CollectEnded();
}

void TSoundSFML::PurgeEnded()
{
    const TLock lock(m_lock);
    // An item deleted in between (by a fade or StopAll) may have left its stream's address to
    // a new item; only an item still marked finished is the one that ended.
    for (size_t i = 0; i < m_items.size();) {
        const TSFMLSoundItem* item = AsSFMLItem(m_items[i].get());
        const bool ended = item->finished && std::find(m_endedStreams.begin(), m_endedStreams.end(),
                                                       item->GetStream()) != m_endedStreams.end();
        if (ended) {
            RemoveItem(m_items[i].get());
        } else {
            ++i;
        }
    }
    m_endedStreams.clear();
}

void TSoundSFML::CollectEnded()
{
    const TLock lock(m_lock);
    for (const auto& item : m_items) {
        const sf::Music* stream = AsSFMLItem(item.get())->GetStream();
        if (stream != nullptr && !item->reusable && !item->finished &&
            stream->getStatus() == sf::SoundSource::Stopped) {
            item->finished = true;
            m_endedStreams.push_back(stream);
        }
    }
}

// The sound object's backend-independent part over sounds without audio: a recording item that
// keeps its output volume, status and position in plain members, and a backend whose Play makes
// such items in the way the SFML backend does (ids from 0, a missing file -1, a fade-in waiting
// silently while it runs). Test code only; main thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/SoundBase.h"

enum class TRecordedStatus
{
    Stopped,
    Playing,
    Paused
};

class TRecordingSoundItem : public TSoundItem
{
public:
    // A stopped sound was moved to its beginning (or an offset) when it stopped.
    void Play() override { status = TRecordedStatus::Playing; }
    void Stop() override
    {
        status = TRecordedStatus::Stopped;
        position = 0;
    }
    void SetValue(int32_t value) override { lastValue = value; }
    void ApplyGain() override { output = gain; }
    void Silence() override { output = 0.0f; }
    void ApplyGainFactor(float factor) override { output = gain * factor; }
    int32_t GetVolume() const override { return static_cast<int32_t>(gain); }
    int32_t GetBalance() const override { return static_cast<int32_t>(std::lround(pan * 100.0f)); }
    bool IsPlaying() const override { return status == TRecordedStatus::Playing; }
    bool QueryFlag() const override { return false; }
    int32_t GetOffset() const override { return position; }
    int32_t GetDuration() const override { return 1000; }
    bool GetLoop() const override { return loop; }
    void Pause() override
    {
        if (status == TRecordedStatus::Playing) {
            status = TRecordedStatus::Paused;
        }
    }

    TRecordedStatus status = TRecordedStatus::Stopped;
    // What the listener would hear of it, 0 to 100.
    float output = 0.0f;
    // Milliseconds into the sound; the test moves it.
    int32_t position = 0;
    bool loop = false;
    int32_t lastValue = 0;
};

class TRecordingSound : public TSoundBase
{
public:
    // Files whose name starts with "missing" cannot be read.
    int32_t Play(const wxFileName& name, int32_t volume, int32_t balance, bool loop, bool reuse,
                 bool fadeIn, int32_t category, int32_t offsetMs) override
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        const wxString soundName = GetSoundName(name);
        if (name.GetName().StartsWith("missing")) {
            return -1;
        }
        TRecordingSoundItem* item = nullptr;
        for (const auto& listed : m_items) {
            if (reuse && listed->stopped && !listed->finished && listed->name == soundName) {
                item = static_cast<TRecordingSoundItem*>(listed.get());
                break;
            }
        }
        if (item == nullptr) {
            auto created = std::make_unique<TRecordingSoundItem>();
            item = created.get();
            item->id = m_nextId++;
            m_items.push_back(std::move(created));
        }
        item->stopped = false;
        item->paused = false;
        item->finished = false;
        item->reusable = reuse;
        item->name = soundName;
        item->category = category;
        SetItemProperties(item, volume, balance, category, loop, offsetMs);
        item->fadeState = fadeIn ? kFadeIn : kFadeNone;
        if (fadeIn || m_muted.load()) {
            item->Silence();
        }
        item->Play();
        return item->id;
    }

    // Records its arguments.
    void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie,
                      int32_t global) override
    {
        appliedVolumes.push_back({music, sound, speech, movie, global});
    }

    // Takes every stopped, non-reusable sound out at once.
    void RemoveFinished() override
    {
        const std::lock_guard<std::recursive_mutex> lock(m_lock);
        std::erase_if(m_items, [](const auto& item) {
            return !item->reusable && !item->IsPlaying() &&
                   static_cast<TRecordingSoundItem*>(item.get())->status ==
                       TRecordedStatus::Stopped;
        });
    }

    // The listed item with the id, whatever its state; null when it is not listed.
    TRecordingSoundItem* Item(int32_t id) const
    {
        for (const auto& item : m_items) {
            if (item->id == id) {
                return static_cast<TRecordingSoundItem*>(item.get());
            }
        }
        return nullptr;
    }
    size_t Count() const { return m_items.size(); }
    int32_t GetFadeMode() const { return m_fadeMode; }

    std::vector<std::vector<int32_t>> appliedVolumes;

protected:
    bool SetItemProperties(TSoundItem* item, int32_t volume, int32_t balance, int32_t category,
                           bool loop, int32_t offsetMs) override
    {
        if (item == nullptr) {
            return false;
        }
        auto* recording = static_cast<TRecordingSoundItem*>(item);
        recording->volume = std::clamp(volume, 0, 100);
        recording->gain = static_cast<float>(ScaleVolume(recording->volume, category));
        recording->pan = static_cast<float>(std::clamp(balance, -100, 100)) / 100.0f;
        recording->output = m_muted.load() ? 0.0f : recording->gain;
        recording->loop = loop;
        if (offsetMs != 0) {
            recording->position = offsetMs;
        }
        return true;
    }

private:
    int32_t m_nextId = 0;
};

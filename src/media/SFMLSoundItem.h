// A sound played by SFML: an sf::Music stream opened over a copy of the whole file in memory, so
// that files inside the game's containers play without being extracted. SFML decodes and
// streams it on a thread of its own while it plays. The item owns the stream and the bytes; the
// bytes outlive the stream. Created and called by TSoundSFML with its lock held, main thread;
// Stop also on the helper threads that stop many sounds at once while the main thread waits.
#pragma once

#include <SFML/Audio/Music.hpp>
#include <SFML/System/Time.hpp>
#include <memory>
#include <wx/filename.h>

#include "media/SoundItem.h"
#include "storage/MemoryFile.h"

class TSFMLSoundItem : public TSoundItem
{
public:
    TSFMLSoundItem() = default;
    // Stops and deletes the stream, then frees the bytes.
    ~TSFMLSoundItem() override;

    void Play() override;
    void Stop() override;
    void SetValue(int32_t value) override;
    void ApplyGain() override;
    void Silence() override;
    void ApplyGainFactor(float factor) override;
    int32_t GetVolume() const override;
    int32_t GetBalance() const override;
    bool IsPlaying() const override;
    bool QueryFlag() const override;
    int32_t GetOffset() const override;
    int32_t GetDuration() const override;
    bool GetLoop() const override;
    void Pause() override;

    // Reads the whole file (a file reference into a container or a plain path) into the item's
    // bytes; true when at least one byte was read. A read failure is logged by the storage layer.
    bool LoadFile(const wxFileName& file);
    // Opens a stream over the bytes; false, with no stream, when SFML cannot decode them or the
    // file has no channels or sample rate that OpenAL can play.
    bool OpenStream();
    // The stream; null when the file could not be opened.
    sf::Music* GetStream() const { return m_stream.get(); }

    sf::Time startOffset;

private:
    TMemoryFile m_bytes;
    std::unique_ptr<sf::Music> m_stream;
};

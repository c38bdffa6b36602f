#include "media/SFMLSoundItem.h"

#include <SFML/Audio/InputSoundFile.hpp>
#include <cmath>

#include "storage/ContainerRegistry.h"

TSFMLSoundItem::~TSFMLSoundItem()
{
    // Stopping waits for the streaming thread, which reads the bytes.
    if (m_stream != nullptr) {
        m_stream->stop();
    }
    m_stream.reset();
    m_bytes.Free();
}

void TSFMLSoundItem::Play()
{
    // SFML restarts a playing stream on play(); a running sound goes on where it is.
    if (m_stream != nullptr && m_stream->getStatus() != sf::SoundSource::Playing) {
        m_stream->play();
    }
}

void TSFMLSoundItem::Stop()
{
    if (m_stream != nullptr) {
        m_stream->stop();
    }
}

void TSFMLSoundItem::SetValue(int32_t value) {}

void TSFMLSoundItem::ApplyGain()
{
    if (m_stream != nullptr) {
        m_stream->setVolume(gain);
    }
}

void TSFMLSoundItem::Silence()
{
    if (m_stream != nullptr) {
        m_stream->setVolume(0.0f);
    }
}

void TSFMLSoundItem::ApplyGainFactor(float factor)
{
    if (m_stream != nullptr) {
        m_stream->setVolume(gain * factor);
    }
}

int32_t TSFMLSoundItem::GetVolume() const
{
    return m_stream != nullptr ? static_cast<int32_t>(gain) : -1;
}

int32_t TSFMLSoundItem::GetBalance() const
{
    // The balance as it was set: a script that writes back what it read keeps the sound where
    // it was.
    return m_stream != nullptr ? static_cast<int32_t>(std::lround(pan * 100.0f)) : 0;
}

bool TSFMLSoundItem::IsPlaying() const
{
    return m_stream != nullptr && m_stream->getStatus() == sf::SoundSource::Playing;
}

bool TSFMLSoundItem::QueryFlag() const
{
    return false;
}

int32_t TSFMLSoundItem::GetOffset() const
{
    return m_stream != nullptr ? m_stream->getPlayingOffset().asMilliseconds() : -1;
}

int32_t TSFMLSoundItem::GetDuration() const
{
    return m_stream != nullptr ? m_stream->getDuration().asMilliseconds() : -1;
}

bool TSFMLSoundItem::GetLoop() const
{
    return m_stream != nullptr && m_stream->getLoop();
}

void TSFMLSoundItem::Pause()
{
    if (m_stream != nullptr) {
        m_stream->pause();
    }
}

bool TSFMLSoundItem::LoadFile(const wxFileName& file)
{
    return LoadFileToMemory(m_bytes, file) && m_bytes.GetLength() > 0;
}

bool TSFMLSoundItem::OpenStream()
{
    if (m_bytes.GetLength() <= 0) {
        return false;
    }
    const void* bytes = m_bytes.GetBuffer();
    const size_t length = static_cast<size_t>(m_bytes.GetLength());
    // SFML opens a file that declares no channels or no sample rate (a FLAC file without its
    // stream information, say), and then divides by the channel count whenever the stream is
    // moved, its destructor included: such a file is looked at first and never reaches a stream.
    {
        sf::InputSoundFile file;
        if (!file.openFromMemory(bytes, length) || file.getChannelCount() == 0 ||
            file.getSampleRate() == 0) {
            return false;
        }
    }
    // A stream whose channel count OpenAL cannot play has none.
    m_stream = std::make_unique<sf::Music>();
    if (!m_stream->openFromMemory(bytes, length) || m_stream->getChannelCount() == 0) {
        m_stream.reset();
        return false;
    }
    return true;
}

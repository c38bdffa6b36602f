#include "media/SoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SFML/Audio/AlResource.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>

#include "media/SoundLibrary.h"

// The smallest SFML resource: an empty buffer would also ask OpenAL for a buffer, which without
// a device is one more failed call for SFML to report.
struct TSoundDevice::TResource : private sf::AlResource
{
};

TSoundDevice::TSoundDevice()
{
    PrepareSoundLibrary();
    std::string written = CaptureSoundLibraryMessages([this] {
        m_resource = std::make_unique<TResource>();
        // SFML makes its context the current one of the process as soon as it has one.
        m_open = alcGetCurrentContext() != nullptr;
    });
    if (m_open) {
        // OpenAL Soft plays as many sources as it keeps for mono and stereo sounds together.
        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        ALCint mono = 0;
        ALCint stereo = 0;
        alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
        alcGetIntegerv(device, ALC_STEREO_SOURCES, 1, &stereo);
        m_voiceCount = std::max(0, mono) + std::max(0, stereo);
        if (!written.empty()) {
            sf::err() << written << std::flush;
        }
        return;
    }
    while (!written.empty() && (written.back() == '\n' || written.back() == ' ')) {
        written.pop_back();
    }
    for (size_t at = written.find('\n'); at != std::string::npos; at = written.find('\n', at)) {
        written.replace(at, 1, "; ");
    }
    m_failureText = written;
}

TSoundDevice::~TSoundDevice() = default;

bool TSoundDevice::HasFreeVoice(int32_t voicesHeld) const
{
    if (!m_open || (m_voiceCount > 0 && voicesHeld >= m_voiceCount)) {
        return false;
    }
    // OpenAL leaves the name untouched when it has no source to give, and 0 names none.
    ALuint source = 0;
    alGenSources(1, &source);
    if (source == 0 || alIsSource(source) == AL_FALSE) {
        // Taken from the context at once, though a streaming thread may ask for it first.
        alGetError();
        return false;
    }
    alDeleteSources(1, &source);
    return true;
}

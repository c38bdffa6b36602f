#include "media/SoundDevice.h"

#include <AL/alc.h>
#include <SFML/Audio/AlResource.hpp>
#include <SFML/System/Err.hpp>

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

// SFML's audio device, held open while the object lives: SFML opens its one device with its
// first resource and closes it with its last, and the object is such a resource without an
// OpenAL object of its own. SFML only writes to its error stream when the device cannot be
// opened, so whether it opened is asked of OpenAL, and what SFML wrote meanwhile is kept for the
// sound object's one warning instead of being logged; OpenAL is also asked whether a voice is
// free for one more sound. Made and deleted on one thread at a time (SFML counts its resources
// under a lock of its own).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TSoundDevice
{
public:
    // Opens the device, or takes part in holding it when another SFML resource opened it.
    TSoundDevice();
    ~TSoundDevice();
    TSoundDevice(const TSoundDevice&) = delete;
    TSoundDevice& operator=(const TSoundDevice&) = delete;

    // Whether SFML has a device to play on.
    bool IsOpen() const { return m_open; }
    // What SFML wrote while the device did not open, its lines joined by "; "; empty when the
    // device opened (what SFML wrote then was logged as usual).
    const std::string& GetFailureText() const { return m_failureText; }
    // The voices (OpenAL sources) the device plays at once, as it said when it opened; 0 without
    // a device or when it did not say.
    int32_t GetVoiceCount() const { return m_voiceCount; }
    // Whether a voice is free for one more sound, the caller holding the given number; false
    // without a device. Asked before an SFML stream is made: SFML makes the stream's source in
    // its constructor, reports a failure only to its error stream, and leaves the source's name
    // unset, so that a stream without a voice cannot be told apart afterwards and each call on
    // it fails again. While the caller's own voices leave some free, OpenAL is asked for one,
    // which it gets back at once, and so voices held by others count too; when they fill the
    // device OpenAL is not asked, since its refusal would leave an error on the context, which
    // SFML's streaming threads ask for after their calls and report as theirs. The voice is
    // still free when the stream takes it: the sound object makes every source, on the main
    // thread under its lock.
    bool HasFreeVoice(int32_t voicesHeld) const;

private:
    struct TResource;
    std::unique_ptr<TResource> m_resource;
    bool m_open = false;
    int32_t m_voiceCount = 0;
    std::string m_failureText;
};

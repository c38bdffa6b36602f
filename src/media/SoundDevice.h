// SFML's audio device, held open while the object lives: SFML opens its one device with its
// first resource and closes it with its last, and the object is such a resource without an
// OpenAL object of its own. SFML only writes to its error stream when the device cannot be
// opened, so whether it opened is asked of OpenAL, and what SFML wrote meanwhile is kept for the
// sound object's one warning instead of being logged. Made and deleted on one thread at a time
// (SFML counts its resources under a lock of its own).
#pragma once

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

private:
    struct TResource;
    std::unique_ptr<TResource> m_resource;
    bool m_open = false;
    std::string m_failureText;
};

// One clock of a video playback (audio, video or external), in seconds: the time it was last set
// to, kept as a drift against the monotonic clock so that it runs on by itself, at a speed of its
// own (only the external clock's changes), and frozen while paused. Each clock has a small lock
// of its own: the audio clock is set on SDL's audio thread and read by the main thread's refresh.
// Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <mutex>

// The monotonic clock in seconds.
double GetVideoTimeNow();

class TVideoClock
{
public:
    // Unset (NaN) until first set.
    TVideoClock() = default;

    // The stored time while paused, else the time it was set to plus the time since, scaled by
    // the speed. NaN while unset.
    double Get() const;
    // Sets the time as of now (or as of the given moment) and the serial of the packets it
    // follows.
    void Set(double time, int32_t serial);
    void SetAt(double time, int32_t serial, double now);
    // Re-bases the clock at its current time, then runs it at the new speed.
    void SetSpeed(double speed);
    double GetSpeed() const;
    void SetPaused(bool paused);
    int32_t GetSerial() const;
    // When the clock is unset or lies more than `threshold` seconds from the time, it is set to
    // it.
    void SyncTo(double time, int32_t serial, double threshold);
    // The time since the clock was last set, as of now (the frame timer's shift on resume).
    double GetTimeSinceUpdate(double now) const;

private:
    double GetLocked(double now) const;

    mutable std::mutex m_lock;
    double m_time = NAN;
    double m_drift = NAN;
    double m_lastUpdated = 0.0;
    double m_speed = 1.0;
    int32_t m_serial = -1;
    bool m_paused = false;
};

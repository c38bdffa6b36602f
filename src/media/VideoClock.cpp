/*
 * Computes a clock's time on demand instead of ticking: the setters store a time and the moment it
 * held, and GetLocked works out the present value from them. The public methods take m_lock
 * themselves, so none may be called while it is held.
 */
#include "media/VideoClock.h"

#include "media/FFmpeg.h"

double GetVideoTimeNow()
{
    return static_cast<double>(av_gettime_relative()) / 1000000.0;
}

// The caller holds the lock. Set to 10 s and read 4 s later at speed 0.5, it gives 14 - 2 = 12.
// While paused the last stored time is returned.
double TVideoClock::GetLocked(double now) const
{
    if (m_paused) {
        return m_time;
    }
    return m_drift + now - (now - m_lastUpdated) * (1.0 - m_speed);
}

double TVideoClock::Get() const
{
    const double now = GetVideoTimeNow();
    const std::lock_guard<std::mutex> lock(m_lock);
    return GetLocked(now);
}

void TVideoClock::Set(double time, int32_t serial)
{
    SetAt(time, serial, GetVideoTimeNow());
}

void TVideoClock::SetAt(double time, int32_t serial, double now)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_time = time;
    m_lastUpdated = now;
    m_drift = time - now;
    m_serial = serial;
}

void TVideoClock::SetSpeed(double speed)
{
    const double now = GetVideoTimeNow();
    const std::lock_guard<std::mutex> lock(m_lock);
    // Read at the old speed, or the stretch already run would be rescaled by the new one.
    const double time = GetLocked(now);
    m_time = time;
    m_lastUpdated = now;
    m_drift = time - now;
    m_speed = speed;
}

double TVideoClock::GetSpeed() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_speed;
}

void TVideoClock::SetPaused(bool paused)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_paused = paused;
}

int32_t TVideoClock::GetSerial() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_serial;
}

void TVideoClock::SyncTo(double time, int32_t serial, double threshold)
{
    if (std::isnan(time)) {
        return;
    }
    const double now = GetVideoTimeNow();
    const std::lock_guard<std::mutex> lock(m_lock);
    const double current = GetLocked(now);
    // Comparisons with NaN are false, so an unset clock needs its own test.
    if (std::isnan(current) || std::fabs(current - time) > threshold) {
        m_time = time;
        m_lastUpdated = now;
        m_drift = time - now;
        m_serial = serial;
    }
}

double TVideoClock::GetTimeSinceUpdate(double now) const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return now - m_lastUpdated;
}

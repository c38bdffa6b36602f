#include "data/Stopwatch.h"

#include "platform/Clock.h"

TStopwatch::TStopwatch()
{
    m_ticksPerMillisecond = ReadPerformanceFrequency() / 1000;
    // A clock slower than one tick per millisecond would make every reading divide by zero.
    if (m_ticksPerMillisecond <= 0) {
        m_ticksPerMillisecond = 1;
    }
    m_start = Now();
}

int64_t TStopwatch::Now() const
{
    return ReadPerformanceCounter() / m_ticksPerMillisecond;
}

int64_t TStopwatch::Restart()
{
    m_start = Now();
    return m_start;
}

void TStopwatch::Shift(int32_t milliseconds)
{
    // Unsigned arithmetic wraps instead of overflowing, whatever shifts pile up.
    m_start = static_cast<int64_t>(static_cast<uint64_t>(m_start) +
                                   static_cast<uint64_t>(static_cast<int64_t>(milliseconds)));
}

int32_t TStopwatch::Elapsed() const
{
    const uint64_t difference = static_cast<uint64_t>(Now()) - static_cast<uint64_t>(m_start);
    return static_cast<int32_t>(static_cast<uint32_t>(difference));
}

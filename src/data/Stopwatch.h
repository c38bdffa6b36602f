// A millisecond stopwatch on the high-resolution monotonic clock. Timers all over the player use
// it; a menu shifts them by the time it was open. Each stopwatch belongs to its user; one thread
// at a time per object.
#pragma once

#include <cstdint>

class TStopwatch
{
public:
    // Starts at once.
    TStopwatch();

    // Starts again from now; returns the new start in milliseconds on the clock's time base.
    int64_t Restart();
    // Moves the start by a signed number of milliseconds: a positive shift makes the elapsed
    // time smaller (it discounts time spent elsewhere), a negative one larger.
    void Shift(int32_t milliseconds);
    // Milliseconds since the start, as the low 32 bits of the difference.
    int32_t Elapsed() const;

private:
    int64_t Now() const;

    int64_t m_start = 0;
    int64_t m_ticksPerMillisecond = 0;
};

/*
 * Judges from the last noted collection whether another is due; the pace holds only when
 * NoteCollection follows each collection, since the question itself changes nothing.
 */
#include "script/LuaCollectionPacer.h"

#include <algorithm>

#include "platform/Clock.h"

bool TLuaCollectionPacer::IsCollectionDue(const void* state, size_t inUse, size_t ceiling,
                                          int64_t now) const
{
    if (state != m_state) {
        return true;
    }
    // The first comparison keeps the unsigned subtraction from wrapping when the state has shrunk.
    if (inUse >= m_inUseAfter && inUse - m_inUseAfter >= ceiling / 8) {
        return true;
    }
    const int64_t since = now - m_end;
    // A clock that went back (a test's clock replaced the system's) says nothing of the gap.
    if (since < 0) {
        return true;
    }
    const int64_t shortest = int64_t{kShortestGapMs} * (ReadPerformanceFrequency() / 1000);
    // After a collection of 200 ms the gap is 1800 ms; after one of 50 ms, 450 ms would be too
    // short and the 1000 ms hold.
    return since >= std::max(shortest, kGapPerDuration * m_duration);
}

void TLuaCollectionPacer::NoteCollection(const void* state, size_t inUse, int64_t start,
                                         int64_t end)
{
    m_state = state;
    m_inUseAfter = inUse;
    m_end = end;
    m_duration = std::max<int64_t>(0, end - start);
}

// When the garbage is collected after an outermost entry that met the scripts' memory ceiling
// (LuaCall.h). Lua 5.1 collects nothing when an allocation fails, and near the ceiling its own
// collector waits for more than the ceiling lets the state take, so without that collection the
// next scripts would meet the ceiling again. But a script that keeps the state at its ceiling
// meets it in every entry, and a full collection of a full state each time would take most of
// every frame. So the first collection runs at once; a later one when the state has taken an
// eighth of the ceiling or more since the last one ended (garbage worth collecting), or when at
// least a second and nine times the last one's duration have passed since it ended: then at most a
// tenth of the time goes to these collections, and garbage that a script let go of is collected
// in the end even when the state does not grow. Times are ticks of the performance counter
// (Clock.h). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class TLuaCollectionPacer
{
public:
    // The least time between two collections, in milliseconds.
    static constexpr int32_t kShortestGapMs = 1000;
    // The gap after a collection as a multiple of its duration.
    static constexpr int64_t kGapPerDuration = 9;

    // Whether the state (compared, never read), holding inUse bytes under the ceiling, is to be
    // collected now. A state other than the last one collected always is.
    bool IsCollectionDue(const void* state, size_t inUse, size_t ceiling, int64_t now) const;
    // Notes a collection of the state that ran from start to end and left inUse bytes.
    void NoteCollection(const void* state, size_t inUse, int64_t start, int64_t end);

private:
    const void* m_state = nullptr;
    size_t m_inUseAfter = 0;
    int64_t m_end = 0;
    int64_t m_duration = 0;
};

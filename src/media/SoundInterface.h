// The contract of the player's one sound object as the other subsystems reach it: its signal
// entry and the state of the running sound fade (mode, stopwatch, duration). The sound backend
// derives from it and implements the fade; the game control owns the object for the whole run.
// Main thread only.
#pragma once

#include <cstdint>

#include "data/SignalMessage.h"
#include "data/Stopwatch.h"

class TSoundInterface : public TSignalSlot
{
public:
    // The message that advances the running fade; its first integer, when not 0, ends the
    // current fade phase at once.
    static constexpr int32_t kSignalUpdateFade = 4112;

    TSoundInterface() = default;
    ~TSoundInterface() override = default;
    TSoundInterface(const TSoundInterface&) = delete;
    TSoundInterface& operator=(const TSoundInterface&) = delete;

    // Answers 0 to every message. 4112 advances the fade (UpdateFade with the first integer
    // != 0); other codes are ignored.
    void ReceiveSignal(const TSignalMessage& message, int32_t& reply) override;
    // Advances the running fade by the time its stopwatch shows; with force the current phase
    // ends at once.
    virtual void UpdateFade(bool force) = 0;

protected:
    // 0 no fade, 1 fade in, 2 fade out, 3 fade out then in, 4 crossfade to the new sounds.
    int32_t m_fadeMode = 0;
    // Restarted when a fade starts.
    TStopwatch m_fadeStopwatch;
    // Milliseconds.
    float m_fadeDuration = 0.0f;
};

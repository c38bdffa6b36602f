// The game layer's particle emitter: a TParticleEmitter whose parameters come from an emitter
// record of the project (table Particles). Loading reads every parameter, allocates, steps once
// and runs the pre-warm that the record's container asks for. The emitter keeps no handle on
// the record. Main thread only.
#pragma once

#include <cstdint>

#include "graphics/ParticleEmitter.h"

class TOrvaneObject;

class TGParticleEmitter : public TParticleEmitter
{
public:
    // Pre-warm times above this many seconds are cut to it, so that a stored value cannot keep
    // a load stepping for hours (24,000 steps already fill any sensible effect many times).
    static constexpr int32_t kMaxPrewarmSeconds = 600;

    TGParticleEmitter() = default;
    ~TGParticleEmitter() override = default;

    // Reads the record's parameters (angles in degrees, curves only of exactly 100 samples),
    // allocates, steps once and then pre-warms for the container's time at 40 steps a second.
    // The projection scale the emitter has before the call is the one its first particles use,
    // so the owner gives it first. False for a null handle, which leaves the emitter as it was.
    bool Load(const TOrvaneObject& record);
};

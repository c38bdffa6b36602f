// The game layer's particle system: a TParticleSystem filled from a particle container record of
// the project (table ParticleContainers) with one loaded emitter and one texture picture for each
// of the container's emitter records. The owner gives the view size before loading, so that the
// emitters' first steps and pre-warm emit where the view puts them. Main thread only.
#pragma once

#include "graphics/ParticleSystem.h"

class TOrvaneObject;

class TGParticleSystem : public TParticleSystem
{
public:
    TGParticleSystem() = default;
    ~TGParticleSystem() override = default;

    // Clears the system, takes the container's camera factors and loads its emitter records in
    // their sort order (links that no longer resolve are skipped), each with its texture loaded
    // synchronously without tile border. The view size stays, and every emitter has its
    // projection scale before its first step. False for a null handle, which leaves the system
    // empty.
    bool Load(const TOrvaneObject& container);
};

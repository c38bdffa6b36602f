// One cloud of particles: emission from a point or a box, motion under a force, ageing along
// colour, size and frame curves, and the back-to-front order for drawing. The owner sets the
// parameters (the game layer loads them from a particle record), allocates, and steps the
// emitter once per 25 ms; the renderer reads the particle block and the ranks. The emitter owns
// its arrays; pointers it returns stay valid until the next Allocate. All emitters share one
// random generator. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/ParticleMath.h"
#include "graphics/RadixSorter.h"

// The samples of each colour, size and frame curve over a particle's life.
inline constexpr int32_t kCurveSteps = 100;

// A particle's integer slots (its colour, its remaining and total life) hold their bits in a
// float; a float conversion would change them.
inline int32_t ReadSlotInt(const float* slot)
{
    int32_t value;
    std::memcpy(&value, slot, sizeof(value));
    return value;
}

inline void WriteSlotInt(float* slot, int32_t value)
{
    std::memcpy(slot, &value, sizeof(value));
}

// The parameters the owner sets between construction and stepping, with the constructor's
// values. Rates, speeds and lifetimes are per step; positions of the shapes are in game pixels,
// everything else in world units (y upward).
struct TParticleParameters
{
    // The texture is a sheet of columns x rows equal frames; 0 or less counts as 1.
    int32_t frameColumns = 1;
    int32_t frameRows = 1;
    // The highest frame index used; -1 (or any value outside the sheet) means all frames.
    int32_t lastFrame = -1;
    // 0 directional, 1 directional falling off with the distance to the attractor, 2 a force
    // away from (positive strength) or towards (negative) the attractor point; distances below
    // 0.1 count as 0.1. Any other mode leaves the velocities alone.
    int32_t forceMode = 0;
    // 0 normal alpha (the only mode that sorts), 1 additive, 2 screen.
    int32_t blendMode = 0;
    float emissionRate = 10.0f;
    TVector3 attractor{0.0f, 0.0f, 0.0f};
    TVector3 force{0.0f, -1.0f, 0.0f};
    float forceStrength = 0.0f;
    float damping = 0.999f;
    float sizeMinimum = 0.03f;
    float sizeMaximum = 0.3f;
    float speedMinimum = 1.0f;
    float speedMaximum = 1.0f;
    // A particle lives min + floor(r x (max - min) / 65536) steps for a raw draw r, at least one.
    int32_t lifeMinimum = 10000;
    int32_t lifeMaximum = 10000;
    // Colours are 0x00BBGGRR.
    int32_t colorStart = 0xFFFFFF;
    int32_t colorEnd = 0xFFFFFF;
    // How many of the four colour curves apply; values outside 0..4 are taken as the nearest.
    int32_t colorCurveCount = 1;
    int32_t curveColors[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    // Indexed by age step 0..99: the weight of each curve colour, the factor on the base size,
    // the frame position (0 first, 1 last frame; kind 3 only).
    float colorCurves[4][kCurveSteps] = {};
    float sizeCurve[kCurveSteps];
    float frameCurve[kCurveSteps] = {};

    TParticleParameters();
};

class TParticleEmitter
{
public:
    // Slots of the state array, 7 per particle: velocity x, y, z (floats), remaining and total
    // life in steps, base colour (ints, stored as bits), base size (float).
    static constexpr int32_t kStateFloats = 7;
    // Colour slots, the kind-3 blend factor and the life slots hold integer bits, not floats.
    static constexpr int32_t kColorSlot = 4;

    TParticleEmitter();
    virtual ~TParticleEmitter();
    TParticleEmitter(const TParticleEmitter&) = delete;
    TParticleEmitter& operator=(const TParticleEmitter&) = delete;

    TParticleParameters& Parameters() { return m_parameters; }
    const TParticleParameters& Parameters() const { return m_parameters; }

    // Frees both arrays and makes room for capacity particles of the kind (5, 7, 8 or 10 floats
    // for kinds 0 to 3; another kind keeps the previous layout). A negative capacity counts as
    // 0. The emitter is empty afterwards and the shared random generator is reseeded from the
    // millisecond clock. Arrays that cannot be had leave the emitter with capacity 0 (logged).
    void Allocate(int32_t capacity, int32_t kind);
    // A point emitter at the position (pixels) emitting along the direction, with the full
    // widths of the two random angles (radians).
    void SetPointShape(const TVector3& position, const TVector3& direction, float spreadA,
                       float spreadB);
    // A box emitter between the corners (pixels): minimum and maximum per axis, and the extent
    // corner 2 - corner 1 as given.
    void SetBoxShape(const TVector3& corner1, const TVector3& corner2, const TVector3& direction,
                     float spreadA, float spreadB);
    // Builds the emission frame, a rotation whose third column is the normalised direction. A
    // zero direction means straight up, (0, 1, 0).
    void SetDirection(const TVector3& direction);
    // One simulation step: advances, ages and removes particles, emits, and sorts in blend mode
    // 0. Always true.
    bool Step();
    // The drawing order, smallest z first, as word offsets into the particle block; sorted again
    // when the count or the layout changed since the last sort. Null while nothing was ever
    // sorted.
    const uint32_t* GetSortedRanks();

    // World units per pixel, given by the particle system from its view size.
    void SetProjectionScale(float scale) { m_projectionScale = scale; }
    float GetProjectionScale() const { return m_projectionScale; }
    // Frame width / frame height, written by the drawing. A value that is not a positive number
    // (a texture without tiles) keeps the previous aspect.
    void SetFrameAspect(float aspect);
    float GetFrameAspect() const { return m_frameAspect; }

    int32_t GetKind() const { return m_kind; }
    int32_t GetShape() const { return m_shape; }
    int32_t GetCapacity() const { return m_capacity; }
    int32_t GetLiveCount() const { return m_liveCount; }
    int32_t GetFloatsPerParticle() const { return m_floatsPerParticle; }
    float GetEmissionRemainder() const { return m_emissionRemainder; }
    // Live-count x floats-per-particle floats (null when nothing is allocated).
    const float* GetParticles() const { return m_particles.get(); }
    // Live-count x kStateFloats floats.
    const float* GetStates() const { return m_states.get(); }
    const TVector3& GetBoxMinimum() const { return m_boxMinimum; }
    const TVector3& GetBoxMaximum() const { return m_boxMaximum; }
    const TVector3& GetBoxExtent() const { return m_boxExtent; }
    const TMatrix3& GetEmissionFrame() const { return m_emissionFrame; }

private:
    struct TStepValues;

    void Emit(const TStepValues& values);

    TParticleParameters m_parameters;
    std::unique_ptr<float[]> m_particles;
    std::unique_ptr<float[]> m_states;
    TRadixSorter m_sorter;
    TMatrix3 m_emissionFrame;
    TVector3 m_pointPosition{99999.9f, 0.0f, 0.0f};
    TVector3 m_boxMinimum;
    TVector3 m_boxMaximum;
    TVector3 m_boxExtent;
    TVector3 m_direction{0.0f, 1.0f, 0.0f};
    float m_spreadA = 0.0f;
    float m_spreadB = 0.0f;
    float m_emissionRemainder = 0.0f;
    float m_frameAspect = 1.0f;
    float m_projectionScale = 0.0f;
    int32_t m_shape = 0;
    int32_t m_kind = 0;
    int32_t m_floatsPerParticle = 5;
    int32_t m_capacity = 0;
    int32_t m_liveCount = 0;
};

// The random generator all emitters share (seed x 214013 + 2531011, 16 bits from bit 10 on).
// Allocate reseeds it from the clock; tests set the seed after allocating to make a run
// repeatable.
void SetParticleRandomSeed(uint32_t seed);
uint32_t GetParticleRandomSeed();

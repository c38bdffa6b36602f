#include "graphics/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <wx/log.h>

#include "platform/Clock.h"

namespace {

// Shared by all emitters; each step's emission keeps it in a local and stores it back.
uint32_t g_particleSeed = 0x12345678u;

constexpr int32_t kFloatsPerKind[4] = {5, 7, 8, 10};
// Lifetimes up to this many steps compute the age step in 32 bits without overflow.
constexpr int32_t kShortLife = INT32_MAX / 99;

// Slots of the state array.
constexpr int32_t kRemainingSlot = 3;
constexpr int32_t kTotalSlot = 4;
constexpr int32_t kBaseColorSlot = 5;
constexpr int32_t kBaseSizeSlot = 6;

// Distances to the attractor below this are taken as this, so that a particle at the point does
// not get an infinite velocity.
constexpr float kMinimumForceDistance = 0.1f;

uint32_t MillisecondClock()
{
    const int64_t ticksPerMillisecond = std::max<int64_t>(ReadPerformanceFrequency() / 1000, 1);
    return static_cast<uint32_t>(static_cast<uint64_t>(ReadPerformanceCounter()) /
                                 static_cast<uint64_t>(ticksPerMillisecond));
}

class TRandom
{
public:
    explicit TRandom(uint32_t seed) : m_seed(seed) {}

    // 0 .. 65535.
    uint32_t Draw()
    {
        m_seed = m_seed * 214013u + 2531011u;
        return (m_seed >> 10) & 0xFFFFu;
    }
    float Uniform() { return static_cast<float>(Draw()) / 65536.0f; }
    uint32_t Seed() const { return m_seed; }

private:
    uint32_t m_seed;
};

// trunc for the emission count, with values outside the int range (from a rate that is not a
// sensible number) taken as the nearest int and a value that is not a number as 0.
int32_t TruncateCount(float value)
{
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0f) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// Frame selection of kind 3 for a frame position: frames u = trunc(f) and the next one (the
// same at the last frame), mixed by the fraction, as column and row of a sheet of the columns.
void SelectFrames(float* particle, float position, float lastFrame, int64_t columns)
{
    // Frame positions come from game data: keep them on the sheet.
    float f = position;
    if (!(f > 0.0f)) {
        f = 0.0f;
    } else if (f > lastFrame) {
        f = lastFrame;
    }
    const int64_t frame = static_cast<int64_t>(f);
    const float fraction = f - static_cast<float>(frame);
    const uint32_t blend = static_cast<uint32_t>(fraction * 255.0f);
    WriteSlotInt(particle + 5, static_cast<int32_t>(blend * 0x01010101u));
    const int64_t next = static_cast<float>(frame) < lastFrame ? frame + 1 : frame;
    particle[6] = static_cast<float>(frame - columns * (frame / columns));
    particle[7] = static_cast<float>(frame / columns);
    particle[8] = static_cast<float>(next - columns * (next / columns));
    particle[9] = static_cast<float>(next / columns);
}

// The age step 0..99 of a particle: (total - remaining) x 99 / total.
int32_t AgeStep(int32_t remaining, int32_t total)
{
    if (total > 0 && total <= kShortLife && remaining >= 0) {
        // The common case in 32 bits, which divides much faster.
        return std::min((total - remaining) * 99 / total, kCurveSteps - 1);
    }
    if (total > 0) {
        const int64_t step = (static_cast<int64_t>(total) - remaining) * 99 / total;
        return static_cast<int32_t>(std::clamp<int64_t>(step, 0, kCurveSteps - 1));
    }
    return kCurveSteps - 1;
}

} // namespace

void SetParticleRandomSeed(uint32_t seed)
{
    g_particleSeed = seed;
}

uint32_t GetParticleRandomSeed()
{
    return g_particleSeed;
}

TParticleParameters::TParticleParameters()
{
    std::fill(std::begin(sizeCurve), std::end(sizeCurve), 1.0f);
}

// The values every particle of one step shares, with the sheet guarded against sizes of 0 or
// less (they would divide by zero).
struct TParticleEmitter::TStepValues
{
    int32_t columns;
    int32_t curveCount;
    // The highest frame index, L, and the number of frames kind 1 chooses from, trunc(L + 1).
    float lastFrame;
    int64_t frameChoices;
};

TParticleEmitter::TParticleEmitter() = default;

TParticleEmitter::~TParticleEmitter() = default;

void TParticleEmitter::Allocate(int32_t capacity, int32_t kind)
{
    m_particles.reset();
    m_states.reset();
    m_kind = kind;
    if (kind >= 0 && kind < 4) {
        m_floatsPerParticle = kFloatsPerKind[kind];
    }
    m_capacity = 0;
    m_liveCount = 0;
    m_emissionRemainder = 0.0f;
    g_particleSeed = MillisecondClock();

    const uint64_t count = static_cast<uint64_t>(std::max(capacity, 0));
    const uint64_t particleFloats = count * static_cast<uint64_t>(m_floatsPerParticle);
    const uint64_t stateFloats = count * kStateFloats;
    // The drawing order addresses particles by 32-bit word offsets into the particle block.
    if (particleFloats > UINT32_MAX) {
        wxLogError("A particle emitter cannot hold %d particles; it stays empty.", capacity);
        return;
    }
    m_particles.reset(new (std::nothrow) float[particleFloats]());
    m_states.reset(new (std::nothrow) float[stateFloats]());
    if (!m_particles || !m_states) {
        m_particles.reset();
        m_states.reset();
        wxLogError("Could not reserve memory for %d particles; the emitter stays empty.", capacity);
        return;
    }
    m_capacity = static_cast<int32_t>(count);
}

void TParticleEmitter::SetPointShape(const TVector3& position, const TVector3& direction,
                                     float spreadA, float spreadB)
{
    m_pointPosition = position;
    m_direction = direction;
    m_spreadA = spreadA;
    m_spreadB = spreadB;
    SetDirection(direction);
    m_shape = 1;
}

void TParticleEmitter::SetBoxShape(const TVector3& corner1, const TVector3& corner2,
                                   const TVector3& direction, float spreadA, float spreadB)
{
    m_boxMinimum = TVector3(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                            std::min(corner1.z, corner2.z));
    m_boxMaximum = TVector3(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y),
                            std::max(corner1.z, corner2.z));
    m_boxExtent = TVector3(corner2.x - corner1.x, corner2.y - corner1.y, corner2.z - corner1.z);
    m_direction = direction;
    m_spreadA = spreadA;
    m_spreadB = spreadB;
    SetDirection(direction);
    m_shape = 2;
}

void TParticleEmitter::SetDirection(const TVector3& direction)
{
    TVector3 d = direction;
    // A zero direction has no frame (every angle below would be 0 / 0).
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) {
        d = TVector3(0.0f, 1.0f, 0.0f);
    }
    TMatrix3 s;
    TVector3 v = d;
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    if (h != 0.0f) {
        float g = std::acos(d.z / h);
        if (!(d.x > 0.0f)) {
            g = -g;
        }
        s.SetRotationY(g);
        v.Transform(s);
    }
    const float n = std::sqrt(v.y * v.y + v.z * v.z);
    float l = std::acos(v.z / n);
    if (v.y > 0.0f) {
        l = -l;
    }
    TMatrix3 r;
    r.SetRotationX(l);
    r.Multiply(s);
    r.Transpose();
    m_emissionFrame = r;
}

void TParticleEmitter::SetFrameAspect(float aspect)
{
    if (aspect > 0.0f && std::isfinite(aspect)) {
        m_frameAspect = aspect;
    }
}

bool TParticleEmitter::Step()
{
    const TParticleParameters& p = m_parameters;
    TStepValues values{};
    values.columns = std::max(p.frameColumns, 1);
    values.curveCount = std::clamp(p.colorCurveCount, 0, 4);
    const int64_t frames = static_cast<int64_t>(values.columns) * std::max(p.frameRows, 1);
    const int64_t lastFrame =
        (p.lastFrame >= 0 && p.lastFrame <= frames - 1) ? p.lastFrame : frames - 1;
    values.lastFrame = static_cast<float>(lastFrame);
    values.frameChoices = static_cast<int64_t>(values.lastFrame + 1.0f);

    // Locals, because the integer slots are written through memcpy, which could alias any
    // member as far as the compiler knows.
    const int32_t stride = m_floatsPerParticle;
    const int32_t kind = m_kind;
    const int32_t forceMode = p.forceMode;
    const float d = p.damping;
    const float keep = 1.0f - d;
    const TVector3 force = p.force;
    const TVector3 attractor = p.attractor;
    const float strength = p.forceStrength;
    const int32_t curveCount = values.curveCount;
    const int64_t columns = values.columns;
    float* const particles = m_particles.get();
    float* const states = m_states.get();
    int32_t live = m_liveCount;
    int32_t i = 0;
    while (i < live) {
        float* particle = particles + static_cast<int64_t>(i) * stride;
        float* state = states + static_cast<int64_t>(i) * kStateFloats;
        if (kind == 2) {
            particle[5] = particle[0];
            particle[6] = particle[1];
            particle[7] = particle[2];
        }
        particle[0] += state[0];
        particle[1] += state[1];
        particle[2] += state[2];
        if (forceMode == 0) {
            state[0] = d * state[0] + keep * force.x;
            state[1] = d * state[1] + keep * force.y;
            state[2] = d * state[2] + keep * force.z;
        } else if (forceMode == 1 || forceMode == 2) {
            const float dx = particle[0] - attractor.x;
            const float dy = particle[1] - attractor.y;
            const float dz = particle[2] - attractor.z;
            float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (distance < kMinimumForceDistance) {
                distance = kMinimumForceDistance;
            }
            if (forceMode == 1) {
                state[0] = d * state[0] + keep * force.x / distance;
                state[1] = d * state[1] + keep * force.y / distance;
                state[2] = d * state[2] + keep * force.z / distance;
            } else {
                const float factor = keep * strength / (distance * distance);
                state[0] = d * state[0] + factor * dx;
                state[1] = d * state[1] + factor * dy;
                state[2] = d * state[2] + factor * dz;
            }
        }
        const int32_t remaining = ReadSlotInt(state + kRemainingSlot) - 1;
        WriteSlotInt(state + kRemainingSlot, remaining);
        if (remaining > 0) {
            const int32_t step = AgeStep(remaining, ReadSlotInt(state + kTotalSlot));
            int32_t color = ReadSlotInt(state + kBaseColorSlot);
            for (int32_t j = 0; j < curveCount; ++j) {
                color = LerpColor(p.curveColors[j], color, p.colorCurves[j][step]);
            }
            WriteSlotInt(particle + kColorSlot, color);
            particle[3] = p.sizeCurve[step] * state[kBaseSizeSlot];
            if (kind == 3) {
                SelectFrames(particle, p.frameCurve[step] * values.lastFrame, values.lastFrame,
                             columns);
            }
            ++i;
            continue;
        }
        // The last live particle takes the slot and is advanced in this same step.
        --live;
        if (i >= live) {
            break;
        }
        std::memcpy(particle, particles + static_cast<int64_t>(live) * stride,
                    sizeof(float) * static_cast<size_t>(stride));
        std::memcpy(state, states + static_cast<int64_t>(live) * kStateFloats,
                    sizeof(float) * kStateFloats);
    }
    m_liveCount = live;

    Emit(values);

    if (p.blendMode == 0 && m_capacity > 0) {
        m_sorter.Resize(static_cast<uint32_t>(m_capacity), static_cast<uint32_t>(m_liveCount),
                        static_cast<uint32_t>(stride));
        m_sorter.Sort(m_particles.get() + 2, static_cast<uint32_t>(m_liveCount));
    }
    return true;
}

void TParticleEmitter::Emit(const TStepValues& values)
{
    const TParticleParameters& p = m_parameters;
    m_emissionRemainder += p.emissionRate;
    const int32_t count = TruncateCount(m_emissionRemainder);
    m_emissionRemainder -= static_cast<float>(count);

    TRandom random(g_particleSeed);
    const int32_t stride = m_floatsPerParticle;
    const float scale = m_projectionScale;
    for (int32_t n = 0; n < count && m_liveCount < m_capacity; ++n) {
        float* particle = m_particles.get() + static_cast<int64_t>(m_liveCount) * stride;
        float* state = m_states.get() + static_cast<int64_t>(m_liveCount) * kStateFloats;

        const float a = random.Uniform() * m_spreadA - m_spreadA / 2.0f;
        const float b = random.Uniform() * m_spreadB - m_spreadB / 2.0f;
        const float mix = random.Uniform();
        const float speed = p.speedMinimum + (p.speedMaximum - p.speedMinimum) * random.Uniform();
        TVector3 velocity(-speed * std::cos(a) * std::sin(b), speed * std::sin(a),
                          speed * std::cos(a) * std::cos(b));
        velocity.Transform(m_emissionFrame);
        state[0] = velocity.x;
        state[1] = velocity.y;
        state[2] = velocity.z;

        if (m_shape == 1) {
            particle[0] = m_pointPosition.x * scale;
            particle[1] = -m_pointPosition.y * scale;
            particle[2] = m_pointPosition.z * scale;
        } else if (m_shape == 2) {
            const float uz = random.Uniform();
            const float uy = random.Uniform();
            const float ux = random.Uniform();
            particle[0] = scale * (m_boxMinimum.x + ux * m_boxExtent.x);
            particle[1] = -scale * (m_boxMinimum.y + uy * m_boxExtent.y);
            particle[2] = scale * (m_boxMinimum.z + uz * m_boxExtent.z);
        } else {
            // Without a shape the particles start at the origin rather than wherever the slot's
            // last particle ended.
            particle[0] = 0.0f;
            particle[1] = 0.0f;
            particle[2] = 0.0f;
        }

        const float baseSize = p.sizeMinimum + (p.sizeMaximum - p.sizeMinimum) * random.Uniform();
        state[kBaseSizeSlot] = baseSize;
        particle[3] = baseSize * p.sizeCurve[0];
        const int32_t baseColor = LerpColor(p.colorStart, p.colorEnd, mix);
        WriteSlotInt(state + kBaseColorSlot, baseColor);
        int32_t color = baseColor;
        for (int32_t j = 0; j < values.curveCount; ++j) {
            color = LerpColor(p.curveColors[j], color, p.colorCurves[j][0]);
        }
        WriteSlotInt(particle + kColorSlot, color);

        if (m_kind == 1) {
            // (r x c) >> 16 in two halves, so that no sheet size can overflow the product.
            const int64_t r = random.Draw();
            const int64_t c = values.frameChoices;
            const int64_t frame = (c >> 16) * r + (((c & 0xFFFF) * r) >> 16);
            particle[5] = static_cast<float>(frame % values.columns);
            particle[6] = static_cast<float>(frame / values.columns);
        } else if (m_kind == 2) {
            particle[5] = particle[0];
            particle[6] = particle[1];
            particle[7] = particle[2];
        } else if (m_kind == 3) {
            SelectFrames(particle, p.frameCurve[0] * values.lastFrame, values.lastFrame,
                         values.columns);
        }

        // floor(r x (max - min) / 65536) in 64 bits; a lifetime below one step would make the
        // age step divide by zero, so it lasts one step.
        const int64_t spread = static_cast<int64_t>(p.lifeMaximum) - p.lifeMinimum;
        const int64_t drawn = static_cast<int64_t>(random.Draw()) * spread;
        const int64_t lifetime = p.lifeMinimum + (drawn >> 16);
        const int32_t life = static_cast<int32_t>(std::clamp<int64_t>(lifetime, 1, INT32_MAX));
        WriteSlotInt(state + kRemainingSlot, life);
        WriteSlotInt(state + kTotalSlot, life);
        ++m_liveCount;
    }
    g_particleSeed = random.Seed();
}

const uint32_t* TParticleEmitter::GetSortedRanks()
{
    if (m_capacity > 0 &&
        m_sorter.Resize(static_cast<uint32_t>(m_capacity), static_cast<uint32_t>(m_liveCount),
                        static_cast<uint32_t>(m_floatsPerParticle))) {
        m_sorter.Sort(m_particles.get() + 2, static_cast<uint32_t>(m_liveCount));
    }
    return m_sorter.GetRanks();
}

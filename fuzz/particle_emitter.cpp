// A particle emitter configured from arbitrary parameter values, as loading a particle record
// sets them (angles in whole degrees, capacity, sheet, lifetimes and modes as stored integers,
// curves from two floats each), then stepped 200 times with the drawing order asked for on the
// way. The bytes are read little-endian in a fixed order; missing bytes read as 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <wx/log.h>

#include "graphics/ParticleEmitter.h"

namespace {

class TFieldReader
{
public:
    TFieldReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    int32_t Int()
    {
        uint32_t value = 0;
        for (int32_t i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return static_cast<int32_t>(value);
    }
    float Float()
    {
        const uint32_t bits = static_cast<uint32_t>(Int());
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // Whole degrees as the records store them, in radians.
    float Angle() { return static_cast<float>(Int()) * 3.1415927f / 180.0f; }

private:
    uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// (0, 1, 0) or (0, -1, 0) turned about x and then about z.
TVector3 Turned(float y, float angleX, float angleZ)
{
    TVector3 direction(0.0f, y, 0.0f);
    direction.RotateX(angleX);
    direction.RotateZ(angleZ);
    return direction;
}

void FillCurve(float* curve, float start, float slope)
{
    for (int32_t k = 0; k < 100; ++k) {
        curve[k] = start + slope * static_cast<float>(k) / 99.0f;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    TFieldReader in(data, size);
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();

    p.blendMode = in.Int();
    p.frameColumns = in.Int();
    p.frameRows = in.Int();
    const int32_t kind = in.Int();
    const float directionX = in.Angle();
    const float directionZ = in.Angle();
    const TVector3 direction = Turned(1.0f, directionX, directionZ);
    const float x = static_cast<float>(in.Int());
    const float y = static_cast<float>(in.Int());
    const int32_t shape = in.Int();
    const float halfWidth = static_cast<float>(in.Int()) * 0.5f;
    const float halfHeight = static_cast<float>(in.Int()) * 0.5f;
    const float halfDepth = static_cast<float>(in.Int()) * 0.5f;
    const float spreadA = in.Angle();
    const float spreadB = in.Angle();
    if (shape == 1) {
        emitter.SetPointShape({x, y, 0.0f}, direction, spreadA, spreadB);
    } else if (shape == 2) {
        emitter.SetBoxShape({x - halfWidth, y - halfHeight, -halfDepth},
                            {x + halfWidth, y + halfHeight, halfDepth}, direction, spreadA,
                            spreadB);
    }
    // Capacities stay small enough for 200 quick steps; negative ones are kept.
    emitter.Allocate(in.Int() % 2048, kind);
    emitter.SetProjectionScale(in.Float());
    SetParticleRandomSeed(static_cast<uint32_t>(in.Int()));

    p.emissionRate = in.Float();
    p.sizeMinimum = in.Float();
    p.sizeMaximum = in.Float();
    p.speedMinimum = in.Float();
    p.speedMaximum = in.Float();
    p.lifeMinimum = in.Int();
    p.lifeMaximum = in.Int();
    p.colorStart = in.Int();
    p.colorEnd = in.Int();
    p.colorCurveCount = in.Int();
    for (int32_t& color : p.curveColors) {
        color = in.Int();
    }
    for (float* curve : p.colorCurves) {
        const float start = in.Float();
        FillCurve(curve, start, in.Float());
    }
    p.forceMode = in.Int();
    p.forceStrength = in.Float();
    const float forceX = in.Angle();
    const float forceZ = in.Angle();
    p.force = Turned(-1.0f, forceX, forceZ);
    p.force.Scale(p.forceStrength);
    p.attractor.x = in.Float();
    p.attractor.y = in.Float();
    p.attractor.z = in.Float();
    p.damping = in.Float();
    const float sizeStart = in.Float();
    FillCurve(p.sizeCurve, sizeStart, in.Float());
    const float frameStart = in.Float();
    FillCurve(p.frameCurve, frameStart, in.Float());
    p.lastFrame = in.Int();
    emitter.SetFrameAspect(in.Float());

    for (int32_t step = 0; step < 200; ++step) {
        emitter.Step();
        if (step % 50 == 0) {
            const uint32_t* ranks = emitter.GetSortedRanks();
            const float* particles = emitter.GetParticles();
            if (ranks != nullptr && particles != nullptr) {
                float sum = 0.0f;
                for (int32_t i = 0; i < emitter.GetLiveCount(); ++i) {
                    sum += particles[ranks[i]];
                }
                volatile float sink = sum;
                (void)sink;
            }
        }
    }
    return 0;
}

#include "graphics/GParticleEmitter.h"

#include <algorithm>
#include <wx/log.h>

#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

namespace {

// The simulation runs one step per 25 ms.
constexpr int64_t kStepMilliseconds = 25;

// Whole degrees as the records store them, in radians.
float Radians(int32_t degrees)
{
    return static_cast<float>(degrees) * 3.1415927f / 180.0f;
}

// (0, y, 0) turned about x by the first angle and then about z by the second (degrees).
TVector3 Turned(float y, int32_t angleX, int32_t angleZ)
{
    TVector3 direction(0.0f, y, 0.0f);
    direction.RotateX(Radians(angleX));
    direction.RotateZ(Radians(angleZ));
    return direction;
}

// A curve of exactly 100 samples is copied; a list of any other length gives the fallback in
// every sample.
void ReadCurve(const TOrvaneObject& record, int32_t fieldId, float* curve, float fallback)
{
    TFloatList samples;
    if (record.GetFloatList(fieldId, samples) == kCurveSteps &&
        samples.size() == static_cast<size_t>(kCurveSteps)) {
        std::copy(samples.begin(), samples.end(), curve);
    } else {
        std::fill(curve, curve + kCurveSteps, fallback);
    }
}

} // namespace

bool TGParticleEmitter::Load(const TOrvaneObject& record)
{
    if (record.IsNull()) {
        return false;
    }
    TParticleParameters& p = Parameters();

    // Modes outside their ranges leave the previous value. A sheet needs at least one column and
    // one row, else the frame arithmetic divides by zero.
    const int32_t blendMode = record.GetInt(393);
    if (blendMode >= 0 && blendMode <= 2) {
        p.blendMode = blendMode;
    }
    p.frameColumns = std::max(record.GetInt(394), 1);
    p.frameRows = std::max(record.GetInt(395), 1);
    const int32_t storedKind = record.GetInt(396);
    const int32_t kind = storedKind >= 0 && storedKind <= 3 ? storedKind : GetKind();

    const TVector3 direction = Turned(1.0f, record.GetInt(415), record.GetInt(416));
    const float x = static_cast<float>(record.GetInt(741));
    const float y = static_cast<float>(record.GetInt(742));
    const float spreadA = Radians(record.GetInt(405));
    const float spreadB = Radians(record.GetInt(406));
    const int32_t shape = record.GetInt(399);
    if (shape == 1) {
        SetPointShape(TVector3(x, y, 0.0f), direction, spreadA, spreadB);
    } else if (shape == 2) {
        const float halfWidth = static_cast<float>(record.GetInt(746)) * 0.5f;
        const float halfHeight = static_cast<float>(record.GetInt(747)) * 0.5f;
        const float halfDepth = static_cast<float>(record.GetInt(748)) * 0.5f;
        SetBoxShape(TVector3(x - halfWidth, y - halfHeight, -halfDepth),
                    TVector3(x + halfWidth, y + halfHeight, halfDepth), direction, spreadA,
                    spreadB);
    }

    // A negative capacity holds nothing; a capacity the memory cannot hold leaves the emitter
    // empty, which Allocate logs.
    Allocate(std::max(record.GetInt(403), 0), kind);

    p.emissionRate = record.GetFloat(404);
    p.sizeMinimum = record.GetFloat(407);
    p.sizeMaximum = record.GetFloat(408);
    p.speedMinimum = record.GetFloat(409);
    p.speedMaximum = record.GetFloat(410);
    // A lifetime below one step would make the age step divide by zero.
    p.lifeMinimum = std::max(record.GetInt(411), 1);
    p.lifeMaximum = std::max(record.GetInt(412), 1);
    p.colorStart = record.GetInt(413);
    p.colorEnd = record.GetInt(414);
    p.colorCurveCount = record.GetInt(417);
    for (int32_t j = 0; j < 4; ++j) {
        p.curveColors[j] = record.GetInt(418 + j);
    }
    for (int32_t j = 0; j < 4; ++j) {
        ReadCurve(record, 422 + j, p.colorCurves[j], 0.0f);
    }

    const int32_t forceMode = record.GetInt(430);
    if (forceMode >= 0 && forceMode <= 2) {
        p.forceMode = forceMode;
    }
    p.forceStrength = record.GetFloat(431);
    p.force = Turned(-1.0f, record.GetInt(432), record.GetInt(433));
    p.force.Scale(p.forceStrength);
    p.attractor = TVector3(record.GetFloat(434), record.GetFloat(435), record.GetFloat(436));
    p.damping = record.GetFloat(437);

    ReadCurve(record, 438, p.sizeCurve, 1.0f);
    ReadCurve(record, 444, p.frameCurve, 1.0f);
    p.lastFrame = record.GetInt(443);

    Step();

    // The container (the record's parent) says how many seconds the effect has been running
    // when it appears.
    const TOrvaneObject container = record.GetParent();
    int32_t seconds = container.IsNull() ? 0 : container.GetInt(442);
    if (seconds > kMaxPrewarmSeconds) {
        wxLogWarning("The particle container \"%s\" (id: %d) asks for %d seconds of pre-warm; "
                     "%d seconds are used.",
                     container.GetName(), container.GetObjectLink().objectId, seconds,
                     kMaxPrewarmSeconds);
        seconds = kMaxPrewarmSeconds;
    }
    const int64_t steps = std::max<int64_t>(seconds, 0) * 1000 / kStepMilliseconds;
    for (int64_t i = 0; i < steps; ++i) {
        Step();
    }
    return true;
}

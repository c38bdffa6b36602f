// A particle emitter loaded from an emitter record whose fields hold arbitrary values (angles in
// whole degrees, capacity, sheet, lifetimes, modes and colours as stored integers, curves of any
// length made from two floats each, the container's pre-warm), then stepped 200 times with the
// drawing order asked for on the way. The bytes are read little-endian in a fixed order; missing
// bytes read as 0, which gives curves their full 100 samples and no pre-warm.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "graphics/GParticleEmitter.h"
#include "platform/Clock.h"

namespace {

// The clock the emitter's Allocate seeds the generator from, so that every run of an input
// emits the same particles.
int64_t g_clockTicks = 0;

int64_t FixedClock()
{
    return g_clockTicks;
}

// A curve from a start and a slope, of the length the byte gives: below 128 the 100 samples of
// a real curve, else 0 to 127 samples, which the loader must refuse.
TFloatList Curve(float start, float slope, uint8_t lengthByte)
{
    const size_t length = lengthByte < 128 ? 100 : static_cast<size_t>(lengthByte - 128);
    TFloatList curve(length);
    for (size_t k = 0; k < length; ++k) {
        curve[k] = start + slope * static_cast<float>(k) / 99.0f;
    }
    return curve;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    SetPerformanceCounterSource(&FixedClock);
    TFuzzFieldReader in(data, size);
    // A project of its own for each input: a project left alive would keep record values
    // behind unaligned pointers, which the leak checker cannot follow.
    TOrvaneGame project;
    TOrvaneObject container;
    project.CreateObject(container, eParticleContainers, TOrvaneObject(), -1);
    TOrvaneObject record;
    project.CreateObject(record, eParticles, container, 451);

    const auto setInt = [&](int32_t fieldId) { record.SetInt(fieldId, in.Int(), kWriteAlways); };
    const auto setFloat = [&](int32_t fieldId) {
        record.SetFloat(fieldId, in.Float(), kWriteAlways);
    };
    for (int32_t fieldId : {393, 394, 395, 396, 415, 416, 741, 742, 399, 746, 747, 748, 405, 406}) {
        setInt(fieldId);
    }
    // Capacities stay small enough for 200 quick steps; negative ones are kept.
    record.SetInt(403, in.Int() % 2048, kWriteAlways);
    const float projectionScale = in.Float();
    g_clockTicks = static_cast<int64_t>(static_cast<uint32_t>(in.Int())) * 1'000'000;
    for (int32_t fieldId : {404, 407, 408, 409, 410}) {
        setFloat(fieldId);
    }
    for (int32_t fieldId : {411, 412, 413, 414, 417, 418, 419, 420, 421}) {
        setInt(fieldId);
    }
    float curveValues[6][2];
    for (int32_t j = 0; j < 4; ++j) {
        curveValues[j][0] = in.Float();
        curveValues[j][1] = in.Float();
    }
    setInt(430);
    setFloat(431);
    setInt(432);
    setInt(433);
    for (int32_t fieldId : {434, 435, 436, 437}) {
        setFloat(fieldId);
    }
    for (int32_t j = 4; j < 6; ++j) {
        curveValues[j][0] = in.Float();
        curveValues[j][1] = in.Float();
    }
    setInt(443);
    const float frameAspect = in.Float();
    const int32_t curveFields[6] = {422, 423, 424, 425, 438, 444};
    for (int32_t j = 0; j < 6; ++j) {
        record.SetFloatList(curveFields[j], Curve(curveValues[j][0], curveValues[j][1], in.Byte()),
                            kWriteAlways);
    }
    // Up to two seconds of pre-warm (80 steps), and negative times.
    container.SetInt(442, in.Int() % 3, kWriteAlways);

    TGParticleEmitter emitter;
    emitter.SetProjectionScale(projectionScale);
    emitter.Load(record);
    emitter.SetFrameAspect(frameAspect);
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
    SetPerformanceCounterSource(nullptr);
    return 0;
}

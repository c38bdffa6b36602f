// The particle simulation: one Step of a full 100,000-particle emitter of kind 1 in additive
// blending (no sorting), against a loop that streams the same particle and state arrays doing
// the least a step does (move, damp, age, write colour and size); and the radix sorter against
// std::sort of the same 100,000 keys, for random keys, keys already in order (the sorter keeps
// its previous order and only checks it) and keys that moved slightly since the last sort.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "BenchRatio.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/RadixSorter.h"

namespace {

constexpr int32_t kParticles = 100'000;

// A smoke-like emitter filled to its capacity; particles live longer than any run.
void FillEmitter(TParticleEmitter& emitter)
{
    TParticleParameters& p = emitter.Parameters();
    p.blendMode = 1;
    p.frameColumns = 4;
    p.frameRows = 2;
    p.emissionRate = static_cast<float>(kParticles);
    p.lifeMinimum = 10'000'000;
    p.lifeMaximum = 20'000'000;
    p.colorStart = 0xC0C0C0;
    p.colorEnd = 0x808080;
    p.colorCurveCount = 1;
    p.curveColors[0] = 0x202020;
    for (int32_t k = 0; k < 100; ++k) {
        p.colorCurves[0][k] = static_cast<float>(k) / 99.0f;
        p.sizeCurve[k] = 1.0f + static_cast<float>(k) / 50.0f;
    }
    p.speedMinimum = 0.01f;
    p.speedMaximum = 0.03f;
    p.damping = 0.99f;
    p.force = TVector3(0.0f, 0.01f, 0.0f);
    emitter.SetBoxShape({0, 0, -50}, {1024, 768, 50}, {0, 1, 0}, 0.5f, 0.5f);
    emitter.Allocate(kParticles, 1);
    emitter.SetProjectionScale(4.0f / 768.0f);
    emitter.Step();
    p.emissionRate = 0.0f;
}

void BM_ParticleStep(benchmark::State& state)
{
    TParticleEmitter emitter;
    FillEmitter(emitter);
    if (emitter.GetLiveCount() != kParticles) {
        state.SkipWithError("the emitter was not filled");
        return;
    }
    for (auto _ : state) {
        emitter.Step();
        benchmark::DoNotOptimize(emitter.GetParticles());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}

void BM_RawParticleStream(benchmark::State& state)
{
    TParticleEmitter emitter;
    FillEmitter(emitter);
    const int32_t stride = emitter.GetFloatsPerParticle();
    std::vector<float> particles(emitter.GetParticles(),
                                 emitter.GetParticles() + int64_t{kParticles} * stride);
    std::vector<float> states(emitter.GetStates(),
                              emitter.GetStates() +
                                  int64_t{kParticles} * TParticleEmitter::kStateFloats);
    const float d = 0.99f;
    const float g = 0.01f * (1.0f - d);
    for (auto _ : state) {
        float* p = particles.data();
        float* s = states.data();
        for (int32_t i = 0; i < kParticles; ++i) {
            p[0] += s[0];
            p[1] += s[1];
            p[2] += s[2];
            s[0] = d * s[0];
            s[1] = d * s[1] + g;
            s[2] = d * s[2];
            int32_t remaining;
            std::memcpy(&remaining, s + 3, sizeof(remaining));
            --remaining;
            std::memcpy(s + 3, &remaining, sizeof(remaining));
            std::memcpy(p + 4, s + 5, sizeof(float));
            p[3] = s[6];
            p += stride;
            s += TParticleEmitter::kStateFloats;
        }
        benchmark::DoNotOptimize(particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}

enum TKeyKind : int64_t
{
    eRandomKeys = 0,
    eOrderedKeys = 1,
    eMovedKeys = 2
};

// Keys as particle depths. Moved keys are the ordered ones after one step: each moves by up to
// a few of its neighbours' distances, so the order is mostly, not wholly, kept.
std::vector<float> MakeKeys(int64_t kind)
{
    std::mt19937 generator(17);
    std::uniform_real_distribution<float> depth(-2.0f, 2.0f);
    std::vector<float> keys(kParticles);
    for (float& key : keys) {
        key = depth(generator);
    }
    if (kind != eRandomKeys) {
        std::sort(keys.begin(), keys.end());
    }
    if (kind == eMovedKeys) {
        std::uniform_real_distribution<float> move(-1e-4f, 1e-4f);
        for (float& key : keys) {
            key += move(generator);
        }
    }
    return keys;
}

void BM_RadixSort(benchmark::State& state)
{
    const std::vector<float> keys = MakeKeys(state.range(0));
    TRadixSorter sorter;
    sorter.Resize(kParticles, kParticles, 1);
    for (auto _ : state) {
        // The previous order of random and moved keys is storage order, as after a step in
        // which the particles were (re)placed in that order; ordered keys keep their ranks.
        if (state.range(0) != eOrderedKeys) {
            sorter.ResetRanks(kParticles);
        }
        benchmark::DoNotOptimize(sorter.Sort(keys.data(), kParticles));
        benchmark::DoNotOptimize(sorter.GetRanks());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}

void BM_StdSort(benchmark::State& state)
{
    const std::vector<float> keys = MakeKeys(state.range(0));
    std::vector<float> work(keys.size());
    for (auto _ : state) {
        std::copy(keys.begin(), keys.end(), work.begin());
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}

} // namespace

BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawParticleStream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RadixSort)->Arg(eRandomKeys)->Arg(eOrderedKeys)->Arg(eMovedKeys);
BENCHMARK(BM_StdSort)->Arg(eRandomKeys)->Arg(eOrderedKeys)->Arg(eMovedKeys);

int main(int argc, char** argv)
{
    AddBenchmarkRatio("BM_ParticleStep", "BM_RawParticleStream", 0.2);
    AddBenchmarkRatio("BM_RadixSort/0", "BM_StdSort/0", 2.0);
    AddBenchmarkRatio("BM_RadixSort/1", "BM_StdSort/1", 5.0);
    // Slightly moved keys: reported, no goal.
    AddBenchmarkRatio("BM_RadixSort/2", "BM_StdSort/2", 0.0);
    return RunBenchmarksWithRatios(argc, argv);
}

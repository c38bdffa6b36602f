// The particle emitter on seeded runs whose values are worked out by hand from the shared
// generator (seed 0 gives the raw draws 2471, 35299, 48534, 24904, 42451, 34133, 11109, 34671,
// 13472, 58656, ...): the order of the draws, emission counts, ageing along the curves, removal,
// frame selection, the forces, and parameters from game data that would divide by zero.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "graphics/ParticleEmitter.h"
#include "platform/Clock.h"
#include "support/LogCapture.h"

namespace {

constexpr float kScale = 0.25f;

// The seed after n draws from seed 0.
uint32_t SeedAfterDraws(int32_t n)
{
    uint32_t seed = 0;
    for (int32_t i = 0; i < n; ++i) {
        seed = seed * 214013u + 2531011u;
    }
    return seed;
}

float Slot(const TParticleEmitter& emitter, int32_t particle, int32_t slot)
{
    return emitter.GetParticles()[particle * emitter.GetFloatsPerParticle() + slot];
}

int32_t IntSlot(const TParticleEmitter& emitter, int32_t particle, int32_t slot)
{
    int32_t value;
    std::memcpy(&value, emitter.GetParticles() + particle * emitter.GetFloatsPerParticle() + slot,
                sizeof(value));
    return value;
}

float StateSlot(const TParticleEmitter& emitter, int32_t particle, int32_t slot)
{
    return emitter.GetStates()[particle * TParticleEmitter::kStateFloats + slot];
}

int32_t IntStateSlot(const TParticleEmitter& emitter, int32_t particle, int32_t slot)
{
    int32_t value;
    std::memcpy(&value, emitter.GetStates() + particle * TParticleEmitter::kStateFloats + slot,
                sizeof(value));
    return value;
}

// An emitter allocated for the kind, with the generator at seed 0 and the test's scale.
void Prepare(TParticleEmitter& emitter, int32_t capacity, int32_t kind)
{
    emitter.Allocate(capacity, kind);
    emitter.SetProjectionScale(kScale);
    SetParticleRandomSeed(0);
}

TEST(ParticleEmitterTest, PointParticleTakesItsDrawsInOrder)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.speedMinimum = 1.0f;
    p.speedMaximum = 3.0f;
    p.sizeMinimum = 0.1f;
    p.sizeMaximum = 0.3f;
    p.lifeMinimum = 10;
    p.lifeMaximum = 20;
    p.colorStart = 0x0000FF;
    p.colorEnd = 0x00FF00;
    p.colorCurveCount = 0;
    emitter.SetPointShape({100, 50, 0}, {0, 1, 0}, 0.0f, 0.0f);
    Prepare(emitter, 4, 0);

    ASSERT_TRUE(emitter.Step());
    ASSERT_EQ(emitter.GetLiveCount(), 1);
    // Draws: a, b, colour mix 48534, speed 24904, size 42451, lifetime 34133.
    EXPECT_EQ(GetParticleRandomSeed(), SeedAfterDraws(6));
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 0), 25.0f);
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 1), -12.5f);
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 2), 0.0f);
    // Speed 1 + 2 x 24904 / 65536 along the direction (0, 1, 0).
    EXPECT_NEAR(StateSlot(emitter, 0, 0), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(StateSlot(emitter, 0, 1), 1.760009765625f);
    EXPECT_NEAR(StateSlot(emitter, 0, 2), 0.0f, 1e-6);
    // Size 0.1 + 0.2 x 42451 / 65536, curve factor 1.
    EXPECT_NEAR(Slot(emitter, 0, 3), 0.2295502f, 1e-6);
    EXPECT_NEAR(StateSlot(emitter, 0, 6), 0.2295502f, 1e-6);
    // Mix m = 48534 / 65536: red trunc(255 m) = 188, green trunc(255 (1 - m)) = 66.
    EXPECT_EQ(IntSlot(emitter, 0, 4), 66 * 256 + 188);
    EXPECT_EQ(IntStateSlot(emitter, 0, 5), 66 * 256 + 188);
    // Lifetime 10 + floor(34133 x 10 / 65536) = 15.
    EXPECT_EQ(IntStateSlot(emitter, 0, 3), 15);
    EXPECT_EQ(IntStateSlot(emitter, 0, 4), 15);
}

TEST(ParticleEmitterTest, SpreadAnglesTurnTheVelocity)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.speedMinimum = 2.0f;
    p.speedMaximum = 2.0f;
    // Along +z the emission frame is the identity.
    emitter.SetPointShape({0, 0, 0}, {0, 0, 1}, 1.0f, 2.0f);
    Prepare(emitter, 1, 0);
    emitter.Step();
    // a = 2471 / 65536 - 0.5, b = 2 x 35299 / 65536 - 1; velocity
    // (-2 cos a sin b, 2 sin a, 2 cos a cos b).
    EXPECT_NEAR(StateSlot(emitter, 0, 0), -0.13812694f, 1e-5);
    EXPECT_NEAR(StateSlot(emitter, 0, 1), -0.89200771f, 1e-5);
    EXPECT_NEAR(StateSlot(emitter, 0, 2), 1.78472497f, 1e-5);
}

TEST(ParticleEmitterTest, BoxParticleOfKindOneDrawsItsFrameBeforeItsLifetime)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.speedMinimum = 2.0f;
    p.speedMaximum = 2.0f;
    p.sizeMinimum = 1.0f;
    p.sizeMaximum = 3.0f;
    p.lifeMinimum = 10;
    p.lifeMaximum = 20;
    p.frameColumns = 4;
    p.frameRows = 2;
    emitter.SetBoxShape({0, 0, 0}, {100, 40, 8}, {1, 0, 0}, 0.0f, 0.0f);
    Prepare(emitter, 2, 1);
    emitter.Step();

    ASSERT_EQ(emitter.GetLiveCount(), 1);
    // Draws: a, b, mix, speed, then z 42451, y 34133, x 11109, size 34671, frame 13472 and
    // lifetime 58656.
    EXPECT_EQ(GetParticleRandomSeed(), SeedAfterDraws(10));
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 0), 0.25f * 100 * 11109 / 65536);
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 1), -0.25f * 40 * 34133 / 65536);
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 2), 0.25f * 8 * 42451 / 65536);
    EXPECT_FLOAT_EQ(Slot(emitter, 0, 3), 1.0f + 2.0f * 34671 / 65536);
    // Frame (13472 x 8) >> 16 = 1 of the 4 x 2 sheet: column 1, row 0.
    EXPECT_EQ(Slot(emitter, 0, 5), 1.0f);
    EXPECT_EQ(Slot(emitter, 0, 6), 0.0f);
    // Lifetime 10 + floor(58656 x 10 / 65536) = 18.
    EXPECT_EQ(IntStateSlot(emitter, 0, 4), 18);
    // Along +x.
    EXPECT_NEAR(StateSlot(emitter, 0, 0), 2.0f, 1e-6);
    EXPECT_NEAR(StateSlot(emitter, 0, 1), 0.0f, 1e-6);
    EXPECT_NEAR(StateSlot(emitter, 0, 2), 0.0f, 1e-6);
}

TEST(ParticleEmitterTest, BoxKeepsTheExtentAsGiven)
{
    TParticleEmitter emitter;
    emitter.SetBoxShape({10, 20, 5}, {0, 0, -5}, {0, 1, 0}, 0.0f, 0.0f);
    EXPECT_EQ(emitter.GetShape(), 2);
    const TVector3& minimum = emitter.GetBoxMinimum();
    const TVector3& maximum = emitter.GetBoxMaximum();
    const TVector3& extent = emitter.GetBoxExtent();
    EXPECT_EQ(minimum.x, 0.0f);
    EXPECT_EQ(minimum.y, 0.0f);
    EXPECT_EQ(minimum.z, -5.0f);
    EXPECT_EQ(maximum.x, 10.0f);
    EXPECT_EQ(maximum.y, 20.0f);
    EXPECT_EQ(maximum.z, 5.0f);
    EXPECT_EQ(extent.x, -10.0f);
    EXPECT_EQ(extent.y, -20.0f);
    EXPECT_EQ(extent.z, -10.0f);
}

TEST(ParticleEmitterTest, EmissionFrameTurnsTheThirdAxisOntoTheDirection)
{
    struct TCase
    {
        TVector3 direction;
        TVector3 axis;
    };
    const TCase cases[] = {
        {{0, 1, 0}, {0, 1, 0}},
        {{0, -2, 0}, {0, -1, 0}},
        {{3, 0, 0}, {1, 0, 0}},
        {{-1, 0, 0}, {-1, 0, 0}},
        {{0, 0, 1}, {0, 0, 1}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{1, 1, 1}, {0.57735f, 0.57735f, 0.57735f}},
        // A zero direction means straight up instead of a frame of 0 / 0.
        {{0, 0, 0}, {0, 1, 0}},
    };
    for (const TCase& c : cases) {
        TParticleEmitter emitter;
        emitter.SetDirection(c.direction);
        const TMatrix3& frame = emitter.GetEmissionFrame();
        EXPECT_NEAR(frame.At(0, 2), c.axis.x, 1e-5) << c.direction.x << c.direction.y;
        EXPECT_NEAR(frame.At(1, 2), c.axis.y, 1e-5) << c.direction.x << c.direction.y;
        EXPECT_NEAR(frame.At(2, 2), c.axis.z, 1e-5) << c.direction.x << c.direction.y;
    }
}

TEST(ParticleEmitterTest, RateCarriesItsRemainderAndAFullEmitterLosesParticles)
{
    TParticleEmitter emitter;
    emitter.Parameters().emissionRate = 2.5f;
    emitter.SetPointShape({0, 0, 0}, {0, 1, 0}, 0.0f, 0.0f);
    Prepare(emitter, 100, 0);
    const int32_t expected[] = {2, 5, 7, 10, 12};
    for (int32_t live : expected) {
        emitter.Step();
        EXPECT_EQ(emitter.GetLiveCount(), live);
    }

    TParticleEmitter full;
    full.Parameters().emissionRate = 2.5f;
    Prepare(full, 3, 0);
    full.Step();
    EXPECT_EQ(full.GetLiveCount(), 2);
    EXPECT_EQ(full.GetEmissionRemainder(), 0.5f);
    // Three are due but one fits; the remainder is not given back.
    full.Step();
    EXPECT_EQ(full.GetLiveCount(), 3);
    EXPECT_EQ(full.GetEmissionRemainder(), 0.0f);
    const uint32_t seed = GetParticleRandomSeed();
    full.Step();
    EXPECT_EQ(full.GetLiveCount(), 3);
    EXPECT_EQ(full.GetEmissionRemainder(), 0.5f);
    EXPECT_EQ(GetParticleRandomSeed(), seed);
}

TEST(ParticleEmitterTest, ParticlesAgeAlongTheCurves)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.sizeMinimum = 2.0f;
    p.sizeMaximum = 2.0f;
    p.lifeMinimum = 10;
    p.lifeMaximum = 10;
    p.colorCurveCount = 2;
    p.curveColors[0] = 0xFF0000;
    p.curveColors[1] = 0x000000;
    for (int32_t k = 0; k < 100; ++k) {
        p.sizeCurve[k] = static_cast<float>(k);
        p.colorCurves[0][k] = 0.5f;
        p.colorCurves[1][k] = k == 9 ? 1.0f : 0.0f;
    }
    emitter.SetPointShape({0, 0, 0}, {0, 1, 0}, 0.0f, 0.0f);
    Prepare(emitter, 1, 0);

    emitter.Step();
    // At curve step 0: size 2 x 0; white pulled half-way to blue.
    EXPECT_EQ(Slot(emitter, 0, 3), 0.0f);
    EXPECT_EQ(IntSlot(emitter, 0, 4), 0xFF7F7F);
    emitter.Step();
    // Remaining 9 of 10: age step (10 - 9) x 99 / 10 = 9; the second curve turns it black.
    EXPECT_EQ(Slot(emitter, 0, 3), 18.0f);
    EXPECT_EQ(IntSlot(emitter, 0, 4), 0x000000);
    emitter.Step();
    // Age step 2 x 99 / 10 = 19.
    EXPECT_EQ(Slot(emitter, 0, 3), 38.0f);
    EXPECT_EQ(IntSlot(emitter, 0, 4), 0xFF7F7F);
    // The base values stay.
    EXPECT_EQ(IntStateSlot(emitter, 0, 5), 0xFFFFFF);
    EXPECT_EQ(StateSlot(emitter, 0, 6), 2.0f);
}

TEST(ParticleEmitterTest, OneStepLifetimeIsSeenOnce)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.lifeMinimum = 1;
    p.lifeMaximum = 1;
    Prepare(emitter, 4, 0);
    emitter.Step();
    EXPECT_EQ(emitter.GetLiveCount(), 1);
    p.emissionRate = 0.0f;
    emitter.Step();
    EXPECT_EQ(emitter.GetLiveCount(), 0);
}

TEST(ParticleEmitterTest, RemovedParticleIsReplacedByTheLastWhichStillMoves)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.damping = 1.0f;
    emitter.SetPointShape({0, 0, 0}, {0, 1, 0}, 0.0f, 0.0f);
    Prepare(emitter, 10, 0);
    // Particle j is emitted in step j + 1 with speed j + 1; particle 3 lives 7 steps, so it ends
    // in step 11, the others live on.
    for (int32_t j = 0; j < 10; ++j) {
        p.speedMinimum = p.speedMaximum = static_cast<float>(j + 1);
        p.lifeMinimum = p.lifeMaximum = j == 3 ? 7 : 100;
        emitter.Step();
    }
    ASSERT_EQ(emitter.GetLiveCount(), 10);
    const float lastY = Slot(emitter, 9, 1);
    const int32_t lastRemaining = IntStateSlot(emitter, 9, 3);
    EXPECT_EQ(StateSlot(emitter, 9, 1), 10.0f);

    p.emissionRate = 0.0f;
    emitter.Step();
    ASSERT_EQ(emitter.GetLiveCount(), 9);
    EXPECT_EQ(StateSlot(emitter, 3, 1), 10.0f);
    EXPECT_EQ(Slot(emitter, 3, 1), lastY + 10.0f);
    EXPECT_EQ(IntStateSlot(emitter, 3, 3), lastRemaining - 1);
    // The others are where they were, one step further.
    EXPECT_EQ(StateSlot(emitter, 2, 1), 3.0f);
    EXPECT_EQ(StateSlot(emitter, 8, 1), 9.0f);
}

TEST(ParticleEmitterTest, FrameSelectionOfKindThree)
{
    struct TCase
    {
        int32_t columns;
        int32_t rows;
        int32_t lastFrame;
        float position;
        float columnA, rowA, columnB, rowB;
        uint32_t blend;
    };
    const TCase cases[] = {
        {4, 2, -1, 1.0f, 3, 1, 3, 1, 0},
        {4, 2, 20, 1.0f, 3, 1, 3, 1, 0},
        {4, 2, 5, 1.0f, 1, 1, 1, 1, 0},
        // 0.5 x 5 = 2.5: frames 2 and 3, mixed by trunc(0.5 x 255) = 127.
        {4, 2, 5, 0.5f, 2, 0, 3, 0, 0x7F7F7F7F},
        {4, 2, -1, 0.0f, 0, 0, 1, 0, 0},
        // Positions outside the sheet stay on it; a negative last frame means all frames.
        {4, 2, -1, 2.0f, 3, 1, 3, 1, 0},
        {4, 2, -1, -1.0f, 0, 0, 1, 0, 0},
        {4, 2, -5, 1.0f, 3, 1, 3, 1, 0},
        {4, 2, -1, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0},
        // A sheet of 0 or fewer columns or rows is one frame rather than a division by zero.
        {0, 0, -1, 1.0f, 0, 0, 0, 0, 0},
        {-3, 2, -1, 1.0f, 0, 1, 0, 1, 0},
    };
    for (const TCase& c : cases) {
        TParticleEmitter emitter;
        TParticleParameters& p = emitter.Parameters();
        p.emissionRate = 1.0f;
        p.frameColumns = c.columns;
        p.frameRows = c.rows;
        p.lastFrame = c.lastFrame;
        std::fill(std::begin(p.frameCurve), std::end(p.frameCurve), c.position);
        Prepare(emitter, 1, 3);
        emitter.Step();
        emitter.Step();
        const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                                  " last " + std::to_string(c.lastFrame) + " at " +
                                  std::to_string(c.position);
        EXPECT_EQ(static_cast<uint32_t>(IntSlot(emitter, 0, 5)), c.blend) << label;
        EXPECT_EQ(Slot(emitter, 0, 6), c.columnA) << label;
        EXPECT_EQ(Slot(emitter, 0, 7), c.rowA) << label;
        EXPECT_EQ(Slot(emitter, 0, 8), c.columnB) << label;
        EXPECT_EQ(Slot(emitter, 0, 9), c.rowB) << label;
    }
}

TEST(ParticleEmitterTest, KindTwoKeepsThePreviousPosition)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.damping = 1.0f;
    p.speedMinimum = p.speedMaximum = 2.0f;
    emitter.SetPointShape({4, 8, 0}, {0, 1, 0}, 0.0f, 0.0f);
    Prepare(emitter, 1, 2);
    emitter.Step();
    EXPECT_EQ(emitter.GetFloatsPerParticle(), 8);
    EXPECT_EQ(Slot(emitter, 0, 5), 1.0f);
    EXPECT_EQ(Slot(emitter, 0, 6), -2.0f);
    emitter.Step();
    EXPECT_EQ(Slot(emitter, 0, 6), -2.0f);
    EXPECT_NEAR(Slot(emitter, 0, 1), 0.0f, 1e-6);
    emitter.Step();
    EXPECT_NEAR(Slot(emitter, 0, 6), 0.0f, 1e-6);
    EXPECT_NEAR(Slot(emitter, 0, 1), 2.0f, 1e-6);
}

TEST(ParticleEmitterTest, ForcesNearTheAttractorStayFinite)
{
    struct TCase
    {
        int32_t mode;
        float attractorX;
        float expectedVelocityX;
    };
    const TCase cases[] = {
        // Mode 0: v = d v + (1 - d) g.
        {0, 0.0f, 1.0f},
        // Mode 2, 0.05 from the point: the distance counts as 0.1, so
        // v = 0.5 x 1 x (-0.05) / 0.01 instead of -10.
        {2, 0.05f, -2.5f},
        // Mode 1 exactly at the point: g / 0.1 instead of an infinite velocity.
        {1, 0.0f, 10.0f},
        // Mode 1 at distance 2: g / 2.
        {1, -2.0f, 0.5f},
        // Unknown modes leave the velocity alone.
        {7, 0.0f, 0.0f},
    };
    for (const TCase& c : cases) {
        TParticleEmitter emitter;
        TParticleParameters& p = emitter.Parameters();
        p.emissionRate = 1.0f;
        p.speedMinimum = p.speedMaximum = 0.0f;
        p.damping = 0.5f;
        p.forceMode = c.mode;
        p.forceStrength = 1.0f;
        p.force = TVector3(2.0f, 0.0f, 0.0f);
        p.attractor = TVector3(c.attractorX, 0.0f, 0.0f);
        emitter.SetPointShape({0, 0, 0}, {0, 1, 0}, 0.0f, 0.0f);
        Prepare(emitter, 1, 0);
        emitter.Step();
        emitter.Step();
        EXPECT_NEAR(StateSlot(emitter, 0, 0), c.expectedVelocityX, 1e-5) << "mode " << c.mode;
        EXPECT_TRUE(std::isfinite(StateSlot(emitter, 0, 1)));
    }
}

TEST(ParticleEmitterTest, ZeroDirectionEmitsStraightUp)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 1.0f;
    p.speedMinimum = p.speedMaximum = 3.0f;
    emitter.SetPointShape({0, 0, 0}, {0, 0, 0}, 0.5f, 0.5f);
    Prepare(emitter, 1, 0);
    emitter.Step();
    for (int32_t axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(StateSlot(emitter, 0, axis)));
    }
    EXPECT_GT(StateSlot(emitter, 0, 1), 2.0f);
}

TEST(ParticleEmitterTest, DataThatWouldDivideByZeroOrOverreadIsKeptInRange)
{
    TParticleEmitter emitter;
    TParticleParameters& p = emitter.Parameters();
    p.emissionRate = 3.0f;
    // Lifetimes below one step last one step.
    p.lifeMinimum = 0;
    p.lifeMaximum = -50;
    // More curves than exist apply the four there are.
    p.colorCurveCount = 9;
    p.frameColumns = 0;
    p.frameRows = -2;
    Prepare(emitter, 8, 1);
    emitter.Step();
    ASSERT_EQ(emitter.GetLiveCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(IntStateSlot(emitter, i, 4), 1);
        EXPECT_EQ(Slot(emitter, i, 5), 0.0f);
        EXPECT_EQ(Slot(emitter, i, 6), 0.0f);
        // Without a shape a particle starts at the origin.
        EXPECT_EQ(Slot(emitter, i, 0), 0.0f);
        EXPECT_EQ(Slot(emitter, i, 1), 0.0f);
        EXPECT_EQ(Slot(emitter, i, 2), 0.0f);
    }
    p.emissionRate = 0.0f;
    emitter.Step();
    EXPECT_EQ(emitter.GetLiveCount(), 0);

    // A rate that is not a number emits nothing; an infinite one fills the emitter.
    p.emissionRate = std::numeric_limits<float>::infinity();
    emitter.Step();
    EXPECT_EQ(emitter.GetLiveCount(), 8);
    // Slot 0 last held a particle that had moved to z = 1 before it ended.
    EXPECT_EQ(Slot(emitter, 0, 2), 0.0f);
    TParticleEmitter other;
    other.Parameters().emissionRate = std::numeric_limits<float>::quiet_NaN();
    Prepare(other, 8, 0);
    other.Step();
    EXPECT_EQ(other.GetLiveCount(), 0);
}

TEST(ParticleEmitterTest, AlphaBlendingSortsBackToFront)
{
    for (int32_t blendMode : {0, 1}) {
        TParticleEmitter emitter;
        TParticleParameters& p = emitter.Parameters();
        p.emissionRate = 7.0f;
        p.blendMode = blendMode;
        emitter.SetBoxShape({0, 0, -100}, {10, 10, 100}, {0, 1, 0}, 0.0f, 0.0f);
        Prepare(emitter, 50, 1);
        for (int32_t step = 0; step < 5; ++step) {
            emitter.Step();
        }
        // Blend mode 1 keeps storage order and sorts only when the drawing asks.
        const uint32_t* ranks = emitter.GetSortedRanks();
        ASSERT_NE(ranks, nullptr);
        ASSERT_EQ(emitter.GetLiveCount(), 35);
        std::vector<bool> seen(35, false);
        for (int32_t i = 0; i < 35; ++i) {
            ASSERT_EQ(ranks[i] % 7, 0u);
            seen.at(ranks[i] / 7) = true;
            if (i > 0) {
                EXPECT_LE(emitter.GetParticles()[ranks[i - 1] + 2],
                          emitter.GetParticles()[ranks[i] + 2]);
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 35);
    }
    TParticleEmitter never;
    EXPECT_EQ(never.GetSortedRanks(), nullptr);
}

TEST(ParticleEmitterTest, AllocateReseedsFromTheClockAndEmpties)
{
    TParticleEmitter emitter;
    emitter.Parameters().emissionRate = 2.0f;
    Prepare(emitter, 4, 3);
    emitter.Step();
    EXPECT_EQ(emitter.GetFloatsPerParticle(), 10);

    const auto clock = [] { return static_cast<uint32_t>(ReadPerformanceCounter() / 1'000'000); };
    const uint32_t before = clock();
    // An unknown kind keeps the previous layout.
    emitter.Allocate(6, 9);
    const uint32_t after = clock();
    EXPECT_LE(GetParticleRandomSeed() - before, after - before);
    EXPECT_EQ(emitter.GetKind(), 9);
    EXPECT_EQ(emitter.GetFloatsPerParticle(), 10);
    EXPECT_EQ(emitter.GetCapacity(), 6);
    EXPECT_EQ(emitter.GetLiveCount(), 0);
    EXPECT_EQ(emitter.GetEmissionRemainder(), 0.0f);
}

TEST(ParticleEmitterTest, CapacityBeyondTheDrawingOrderLeavesTheEmitterEmpty)
{
    TLogCapture log;
    TParticleEmitter emitter;
    emitter.Parameters().emissionRate = 5.0f;
    emitter.Allocate(500'000'000, 3);
    EXPECT_EQ(emitter.GetCapacity(), 0);
    EXPECT_EQ(emitter.GetParticles(), nullptr);
    EXPECT_TRUE(log.Contains(
        wxLOG_Error, "A particle emitter cannot hold 500000000 particles; it stays empty."));
    EXPECT_TRUE(emitter.Step());
    EXPECT_EQ(emitter.GetLiveCount(), 0);
    EXPECT_EQ(emitter.GetSortedRanks(), nullptr);

    log.Clear();
    emitter.Allocate(-4, 0);
    EXPECT_EQ(emitter.GetCapacity(), 0);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(emitter.Step());
}

TEST(ParticleEmitterTest, FrameAspectKeepsItsValueWithoutATile)
{
    TParticleEmitter emitter;
    EXPECT_EQ(emitter.GetFrameAspect(), 1.0f);
    emitter.SetFrameAspect(0.0f);
    emitter.SetFrameAspect(-2.0f);
    emitter.SetFrameAspect(std::numeric_limits<float>::quiet_NaN());
    emitter.SetFrameAspect(std::numeric_limits<float>::infinity());
    EXPECT_EQ(emitter.GetFrameAspect(), 1.0f);
    emitter.SetFrameAspect(2.0f);
    EXPECT_EQ(emitter.GetFrameAspect(), 2.0f);
}

} // namespace

// Particle systems and emitters loaded from container and emitter records made in code: every
// field reaches its parameter, curves need exactly 100 samples, values out of range keep the
// previous ones or are clamped, the pre-warm runs 40 steps a second at the view's scale, and the
// system takes the container's camera factors and its emitters in sort order. Textures and
// drawing are tested on the real renderer (tests/graphics_gl).
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "graphics/GParticleEmitter.h"
#include "graphics/GParticleSystem.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

int32_t LoadedIntStateSlot(const TParticleEmitter& emitter, int32_t particle, int32_t slot)
{
    int32_t value;
    std::memcpy(&value, emitter.GetStates() + particle * TParticleEmitter::kStateFloats + slot,
                sizeof(value));
    return value;
}

class ParticleLoadTest : public testing::Test
{
protected:
    ParticleLoadTest() : m_project(std::make_unique<TOrvaneGame>()) {}

    TOrvaneObject NewContainer(int32_t prewarmSeconds = 0)
    {
        TOrvaneObject container;
        m_project->CreateObject(container, eParticleContainers, TOrvaneObject(), -1);
        container.SetInt(442, prewarmSeconds, kWriteAlways);
        return container;
    }

    // An emitter record of the container whose particles stand still where they are emitted:
    // one a step from a point, of one size and colour, living long.
    TOrvaneObject NewEmitter(const TOrvaneObject& container)
    {
        TOrvaneObject emitter;
        m_project->CreateObject(emitter, eParticles, container, 451);
        emitter.SetInt(393, 0, kWriteAlways);
        emitter.SetInt(396, 1, kWriteAlways);
        emitter.SetInt(399, 1, kWriteAlways);
        emitter.SetInt(403, 1000, kWriteAlways);
        emitter.SetFloat(404, 1.0f, kWriteAlways);
        emitter.SetFloat(409, 0.0f, kWriteAlways);
        emitter.SetFloat(410, 0.0f, kWriteAlways);
        emitter.SetInt(411, 100000, kWriteAlways);
        emitter.SetInt(412, 100000, kWriteAlways);
        emitter.SetFloat(431, 0.0f, kWriteAlways);
        return emitter;
    }

    TManualClock m_clock;
    std::unique_ptr<TOrvaneGame> m_project;
};

TEST_F(ParticleLoadTest, EveryFieldReachesItsParameter)
{
    TOrvaneObject record = NewEmitter(NewContainer());
    struct TIntCase
    {
        int32_t fieldId;
        int32_t value;
    };
    const TIntCase ints[] = {
        {393, 1},  {394, 4},        {395, 2},        {396, 3},        {741, 120},
        {742, 80}, {399, 2},        {746, 40},       {747, 20},       {748, 10},
        {403, 64}, {411, 7},        {412, 9},        {413, 0x0A0B0C}, {414, 0x0D0E0F},
        {417, 3},  {418, 0x112233}, {419, 0x445566}, {420, 0x778899}, {421, 0xAABBCC},
        {430, 2},  {443, 5},
    };
    for (const TIntCase& c : ints) {
        record.SetInt(c.fieldId, c.value, kWriteAlways);
    }
    struct TFloatCase
    {
        int32_t fieldId;
        float value;
    };
    const TFloatCase floats[] = {{404, 0.5f}, {407, 0.125f}, {408, 0.25f}, {409, 0.375f},
                                 {410, 0.5f}, {431, 2.0f},   {434, 1.5f},  {435, -2.5f},
                                 {436, 3.5f}, {437, 0.75f}};
    for (const TFloatCase& c : floats) {
        record.SetFloat(c.fieldId, c.value, kWriteAlways);
    }
    TFloatList ramp(100);
    for (int32_t k = 0; k < 100; ++k) {
        ramp[k] = static_cast<float>(k) / 100.0f;
    }
    for (int32_t fieldId : {422, 423, 424, 425, 438, 444}) {
        TFloatList curve = ramp;
        curve[0] = static_cast<float>(fieldId);
        record.SetFloatList(fieldId, curve, kWriteAlways);
    }

    TGParticleEmitter emitter;
    ASSERT_TRUE(emitter.Load(record));
    const TParticleParameters& p = emitter.Parameters();
    EXPECT_EQ(p.blendMode, 1);
    EXPECT_EQ(p.frameColumns, 4);
    EXPECT_EQ(p.frameRows, 2);
    EXPECT_EQ(emitter.GetKind(), 3);
    EXPECT_EQ(emitter.GetFloatsPerParticle(), 10);
    EXPECT_EQ(emitter.GetCapacity(), 64);
    // The box is centred on the position in x and y and on 0 in z.
    EXPECT_EQ(emitter.GetShape(), 2);
    EXPECT_EQ(emitter.GetBoxMinimum().x, 100.0f);
    EXPECT_EQ(emitter.GetBoxMinimum().y, 70.0f);
    EXPECT_EQ(emitter.GetBoxMinimum().z, -5.0f);
    EXPECT_EQ(emitter.GetBoxMaximum().x, 140.0f);
    EXPECT_EQ(emitter.GetBoxMaximum().y, 90.0f);
    EXPECT_EQ(emitter.GetBoxMaximum().z, 5.0f);
    EXPECT_EQ(emitter.GetBoxExtent().x, 40.0f);
    EXPECT_EQ(p.emissionRate, 0.5f);
    EXPECT_EQ(p.sizeMinimum, 0.125f);
    EXPECT_EQ(p.sizeMaximum, 0.25f);
    EXPECT_EQ(p.speedMinimum, 0.375f);
    EXPECT_EQ(p.speedMaximum, 0.5f);
    EXPECT_EQ(p.lifeMinimum, 7);
    EXPECT_EQ(p.lifeMaximum, 9);
    EXPECT_EQ(p.colorStart, 0x0A0B0C);
    EXPECT_EQ(p.colorEnd, 0x0D0E0F);
    EXPECT_EQ(p.colorCurveCount, 3);
    EXPECT_EQ(p.curveColors[0], 0x112233);
    EXPECT_EQ(p.curveColors[1], 0x445566);
    EXPECT_EQ(p.curveColors[2], 0x778899);
    EXPECT_EQ(p.curveColors[3], 0xAABBCC);
    EXPECT_EQ(p.forceMode, 2);
    EXPECT_EQ(p.forceStrength, 2.0f);
    EXPECT_EQ(p.attractor.x, 1.5f);
    EXPECT_EQ(p.attractor.y, -2.5f);
    EXPECT_EQ(p.attractor.z, 3.5f);
    EXPECT_EQ(p.damping, 0.75f);
    EXPECT_EQ(p.lastFrame, 5);
    for (int32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(p.colorCurves[j][0], static_cast<float>(422 + j)) << j;
        EXPECT_EQ(p.colorCurves[j][99], 0.99f) << j;
    }
    EXPECT_EQ(p.sizeCurve[0], 438.0f);
    EXPECT_EQ(p.sizeCurve[50], 0.5f);
    EXPECT_EQ(p.frameCurve[0], 444.0f);
    EXPECT_EQ(p.frameCurve[99], 0.99f);
    // Loading steps once: a rate of 0.5 has emitted nothing yet and carries half a particle.
    EXPECT_EQ(emitter.GetLiveCount(), 0);
    EXPECT_EQ(emitter.GetEmissionRemainder(), 0.5f);
}

// The direction (0, 1, 0) and the force (0, -1, 0) are turned about x and then about z by the
// stored degrees; the force is then scaled by the strength.
TEST_F(ParticleLoadTest, AnglesTurnTheDirectionAndTheForce)
{
    struct TCase
    {
        int32_t angleX;
        int32_t angleZ;
        TVector3 direction;
        TVector3 force;
    };
    const TCase cases[] = {
        {0, 0, {0, 1, 0}, {0, -2, 0}},
        {90, 0, {0, 0, -1}, {0, 0, 2}},
        {0, 90, {-1, 0, 0}, {2, 0, 0}},
        {180, 0, {0, -1, 0}, {0, 2, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angleX << " " << c.angleZ);
        TOrvaneObject record = NewEmitter(NewContainer());
        record.SetInt(415, c.angleX, kWriteAlways);
        record.SetInt(416, c.angleZ, kWriteAlways);
        record.SetInt(432, c.angleX, kWriteAlways);
        record.SetInt(433, c.angleZ, kWriteAlways);
        record.SetFloat(431, 2.0f, kWriteAlways);
        TGParticleEmitter emitter;
        ASSERT_TRUE(emitter.Load(record));
        // The emission frame's third column is the direction.
        const TMatrix3& frame = emitter.GetEmissionFrame();
        EXPECT_NEAR(frame.At(0, 2), c.direction.x, 1e-6f);
        EXPECT_NEAR(frame.At(1, 2), c.direction.y, 1e-6f);
        EXPECT_NEAR(frame.At(2, 2), c.direction.z, 1e-6f);
        const TVector3& force = emitter.Parameters().force;
        EXPECT_NEAR(force.x, c.force.x, 1e-6f);
        EXPECT_NEAR(force.y, c.force.y, 1e-6f);
        EXPECT_NEAR(force.z, c.force.z, 1e-6f);
    }
}

// The spreads are degrees: the loaded emitter emits exactly as one given the same point and
// spreads in radians, from the same seed.
TEST_F(ParticleLoadTest, SpreadsAreDegrees)
{
    TOrvaneObject record = NewEmitter(NewContainer());
    record.SetInt(405, 30, kWriteAlways);
    record.SetInt(406, 60, kWriteAlways);
    record.SetFloat(409, 1.0f, kWriteAlways);
    record.SetFloat(410, 1.0f, kWriteAlways);
    record.SetFloat(404, 3.0f, kWriteAlways);
    TGParticleEmitter loaded;
    ASSERT_TRUE(loaded.Load(record));

    TParticleEmitter direct;
    direct.Parameters() = loaded.Parameters();
    direct.SetPointShape({200, 200, 0}, {0, 1, 0}, 30 * kRadiansPerDegree, 60 * kRadiansPerDegree);
    direct.Allocate(1000, 1);
    direct.Step();
    ASSERT_EQ(loaded.GetLiveCount(), 3);
    ASSERT_EQ(direct.GetLiveCount(), 3);
    for (int32_t i = 0; i < 3 * TParticleEmitter::kStateFloats; ++i) {
        EXPECT_EQ(loaded.GetStates()[i], direct.GetStates()[i]) << i;
    }
}

// Only lists of exactly 100 samples are curves; any other length gives zeros for the colour
// curves and ones for the size and frame curves.
TEST_F(ParticleLoadTest, CurvesNeedExactlyOneHundredSamples)
{
    for (size_t length : {size_t{0}, size_t{1}, size_t{99}, size_t{100}, size_t{101}}) {
        SCOPED_TRACE(length);
        TOrvaneObject record = NewEmitter(NewContainer());
        for (int32_t fieldId : {422, 423, 424, 425, 438, 444}) {
            record.SetFloatList(fieldId, TFloatList(length, 0.5f), kWriteAlways);
        }
        TGParticleEmitter emitter;
        ASSERT_TRUE(emitter.Load(record));
        const TParticleParameters& p = emitter.Parameters();
        const bool copied = length == 100;
        for (int32_t k : {0, 99}) {
            for (int32_t j = 0; j < 4; ++j) {
                EXPECT_EQ(p.colorCurves[j][k], copied ? 0.5f : 0.0f) << j;
            }
            EXPECT_EQ(p.sizeCurve[k], copied ? 0.5f : 1.0f);
            EXPECT_EQ(p.frameCurve[k], copied ? 0.5f : 1.0f);
        }
    }
}

// Modes out of range keep what the emitter had; sizes that would divide by zero or allocate a
// negative count are clamped.
TEST_F(ParticleLoadTest, ValuesOutOfRangeKeepThePreviousOrAreClamped)
{
    const TOrvaneObject container = NewContainer();
    TOrvaneObject valid = NewEmitter(container);
    valid.SetInt(393, 2, kWriteAlways);
    valid.SetInt(396, 3, kWriteAlways);
    valid.SetInt(430, 1, kWriteAlways);
    TOrvaneObject invalid = NewEmitter(container);
    invalid.SetInt(393, 3, kWriteAlways);
    invalid.SetInt(396, -1, kWriteAlways);
    invalid.SetInt(430, 7, kWriteAlways);
    invalid.SetInt(399, 5, kWriteAlways);
    invalid.SetInt(403, -5, kWriteAlways);
    invalid.SetInt(394, 0, kWriteAlways);
    invalid.SetInt(395, -3, kWriteAlways);
    invalid.SetInt(411, 0, kWriteAlways);
    invalid.SetInt(412, -7, kWriteAlways);

    TGParticleEmitter emitter;
    ASSERT_TRUE(emitter.Load(valid));
    ASSERT_TRUE(emitter.Load(invalid));
    const TParticleParameters& p = emitter.Parameters();
    EXPECT_EQ(p.blendMode, 2);
    EXPECT_EQ(emitter.GetKind(), 3);
    EXPECT_EQ(emitter.GetFloatsPerParticle(), 10);
    EXPECT_EQ(p.forceMode, 1);
    // The shape of the first load stays.
    EXPECT_EQ(emitter.GetShape(), 1);
    EXPECT_EQ(emitter.GetCapacity(), 0);
    EXPECT_EQ(emitter.GetLiveCount(), 0);
    EXPECT_EQ(p.frameColumns, 1);
    EXPECT_EQ(p.frameRows, 1);
    EXPECT_EQ(p.lifeMinimum, 1);
    EXPECT_EQ(p.lifeMaximum, 1);

    // A fresh emitter given an unknown shape has none.
    TGParticleEmitter fresh;
    ASSERT_TRUE(fresh.Load(invalid));
    EXPECT_EQ(fresh.GetShape(), 0);
    EXPECT_EQ(fresh.GetKind(), 0);
}

TEST_F(ParticleLoadTest, NullHandlesAreRefused)
{
    TGParticleEmitter emitter;
    emitter.Parameters().emissionRate = 3.0f;
    EXPECT_FALSE(emitter.Load(TOrvaneObject()));
    EXPECT_EQ(emitter.Parameters().emissionRate, 3.0f);
    EXPECT_EQ(emitter.GetCapacity(), 0);

    const TOrvaneObject container = NewContainer();
    NewEmitter(container);
    TGParticleSystem system;
    ASSERT_TRUE(system.Load(container));
    ASSERT_EQ(system.GetEmitterCount(), 1u);
    EXPECT_FALSE(system.Load(TOrvaneObject()));
    EXPECT_EQ(system.GetEmitterCount(), 0u);
}

// The container's pre-warm runs 40 steps a second after the load's own step: the one particle
// of a capacity-1 emitter, emitted by that step, has lived through the pre-warm.
TEST_F(ParticleLoadTest, PrewarmRunsFortyStepsASecond)
{
    struct TCase
    {
        int32_t seconds;
        int32_t steps;
        bool warned;
    };
    const TCase cases[] = {
        {0, 0, false},
        {2, 80, false},
        {-3, 0, false},
        {TGParticleEmitter::kMaxPrewarmSeconds, TGParticleEmitter::kMaxPrewarmSeconds * 40, false},
        {TGParticleEmitter::kMaxPrewarmSeconds + 1, TGParticleEmitter::kMaxPrewarmSeconds * 40,
         true},
        {INT32_MAX, TGParticleEmitter::kMaxPrewarmSeconds * 40, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        TOrvaneObject container = NewContainer(c.seconds);
        container.SetName("Smoke");
        TOrvaneObject record = NewEmitter(container);
        record.SetInt(403, 1, kWriteAlways);
        record.SetInt(411, 1000000, kWriteAlways);
        record.SetInt(412, 1000000, kWriteAlways);
        TLogCapture log;
        TGParticleEmitter emitter;
        ASSERT_TRUE(emitter.Load(record));
        ASSERT_EQ(emitter.GetLiveCount(), 1);
        EXPECT_EQ(LoadedIntStateSlot(emitter, 0, 3), 1000000 - c.steps);
        EXPECT_EQ(log.Count(), c.warned ? 1u : 0u);
        if (c.warned) {
            const std::string text = "The particle container \"Smoke\" (id: " +
                                     std::to_string(container.GetObjectLink().objectId) +
                                     ") asks for " + std::to_string(c.seconds) +
                                     " seconds of pre-warm; 600 seconds are used.";
            EXPECT_TRUE(log.Contains(wxLOG_Warning, text));
        }
    }

    // An emitter record outside any container has no pre-warm.
    TOrvaneObject orphan;
    m_project->CreateObject(orphan, eParticles, TOrvaneObject(), -1);
    orphan.SetInt(403, 1, kWriteAlways);
    orphan.SetInt(411, 1000000, kWriteAlways);
    orphan.SetInt(412, 1000000, kWriteAlways);
    TGParticleEmitter emitter;
    ASSERT_TRUE(emitter.Load(orphan));
    ASSERT_EQ(emitter.GetLiveCount(), 1);
    EXPECT_EQ(LoadedIntStateSlot(emitter, 0, 3), 1000000);
}

// The view size given before the load is the scale of every particle the load emits, its
// pre-warm included: they start at the emitter's place, not at the origin.
TEST_F(ParticleLoadTest, PrewarmEmitsAtTheViewScale)
{
    const TOrvaneObject container = NewContainer(1);
    TOrvaneObject record = NewEmitter(container);
    record.SetInt(741, 320, kWriteAlways);
    record.SetInt(742, 90, kWriteAlways);

    TGParticleSystem system;
    system.SetViewSize(640, 360);
    ASSERT_TRUE(system.Load(container));
    ASSERT_EQ(system.GetEmitterCount(), 1u);
    const TParticleEmitter& emitter = *system.GetEmitter(0);
    const float scale = 4.0f / 360.0f;
    EXPECT_FLOAT_EQ(emitter.GetProjectionScale(), scale);
    ASSERT_EQ(emitter.GetLiveCount(), 41);
    for (int32_t i = 0; i < emitter.GetLiveCount(); ++i) {
        const float* particle = emitter.GetParticles() + i * emitter.GetFloatsPerParticle();
        EXPECT_FLOAT_EQ(particle[0], 320.0f * scale) << i;
        EXPECT_FLOAT_EQ(particle[1], -90.0f * scale) << i;
        EXPECT_EQ(particle[2], 0.0f) << i;
    }
}

// The system takes the container's camera factors, loads one emitter and one picture per
// record in sort order, and keeps its view size across loads.
TEST_F(ParticleLoadTest, SystemTakesTheContainerInSortOrder)
{
    TOrvaneObject container = NewContainer();
    container.SetFloat(446, -1.5f, kWriteAlways);
    container.SetFloat(447, 1.0f, kWriteAlways);
    for (int32_t capacity : {10, 20, 30}) {
        NewEmitter(container).SetInt(403, capacity, kWriteAlways);
    }
    TObjectVector records;
    ASSERT_TRUE(container.GetSortedLinkList(451, records));
    ASSERT_EQ(records.size(), 3u);
    ASSERT_TRUE(records[2]->Move(kMoveFirst));
    OwnedPointerVectorClear(records);

    TGParticleSystem system;
    system.SetViewSize(800, 600);
    for (int32_t load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(system.Load(container));
        EXPECT_EQ(system.GetCameraFactorA(), -1.5f);
        EXPECT_EQ(system.GetCameraFactorB(), 1.0f);
        // -1.5 x (-2) x 1 / 600.
        EXPECT_FLOAT_EQ(system.GetProjectionScale(), 0.005f);
        ASSERT_EQ(system.GetEmitterCount(), 3u);
        const int32_t expected[] = {30, 10, 20};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(system.GetEmitter(i)->GetCapacity(), expected[i]) << i;
            EXPECT_FLOAT_EQ(system.GetEmitter(i)->GetProjectionScale(), 0.005f) << i;
            // Without a texture path the picture stays without texture.
            ASSERT_NE(system.GetPicture(i), nullptr);
            EXPECT_EQ(system.GetPicture(i)->GetTexture(), nullptr);
        }
        float width = 0.0f;
        float height = 0.0f;
        system.GetViewSize(width, height);
        EXPECT_EQ(width, 800.0f);
        EXPECT_EQ(height, 600.0f);
    }
}

} // namespace

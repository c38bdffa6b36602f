// The particle system: the projection scale from the view size and camera factors, handed to
// every emitter (also to emitters added later, so a refilled system's first steps emit in view),
// stepping in order, and Clear, which deletes emitters and pictures but keeps the view.
#include <gtest/gtest.h>
#include <memory>

#include "graphics/ParticleSystem.h"

namespace {

std::unique_ptr<TParticleEmitter> MakeEmitter(float rate)
{
    auto emitter = std::make_unique<TParticleEmitter>();
    emitter->Parameters().emissionRate = rate;
    emitter->Allocate(16, 0);
    return emitter;
}

TEST(ParticleSystemTest, ViewSizeGivesEveryEmitterTheScale)
{
    struct TCase
    {
        int32_t height;
        float scale;
    };
    // -3 x -2 x (2 / 3) / height = 4 / height; no view, no scale.
    const TCase cases[] = {{600, 4.0f / 600}, {1, 4.0f}, {0, 0.0f}, {-480, 0.0f}};
    for (const TCase& c : cases) {
        TParticleSystem system;
        system.AddEmitter(MakeEmitter(1.0f), nullptr);
        system.SetViewSize(800, c.height);
        float width = 0.0f;
        float height = 0.0f;
        system.GetViewSize(width, height);
        EXPECT_EQ(width, 800.0f);
        EXPECT_EQ(height, static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(system.GetProjectionScale(), c.scale) << c.height;
        EXPECT_FLOAT_EQ(system.GetEmitter(0)->GetProjectionScale(), c.scale) << c.height;
    }
}

TEST(ParticleSystemTest, CameraFactorsChangeTheScale)
{
    TParticleSystem system;
    EXPECT_EQ(system.GetCameraFactorA(), -3.0f);
    EXPECT_FLOAT_EQ(system.GetCameraFactorB(), 2.0f / 3.0f);
    system.SetViewSize(640, 400);
    system.AddEmitter(MakeEmitter(1.0f), nullptr);
    system.SetCameraFactors(-1.0f, 1.0f);
    EXPECT_FLOAT_EQ(system.GetEmitter(0)->GetProjectionScale(), 2.0f / 400);
}

TEST(ParticleSystemTest, ClearKeepsTheViewForTheNextFill)
{
    TParticleSystem system;
    system.SetViewSize(1024, 768);
    system.SetViewOffset(30.0f, -12.0f);
    system.AddEmitter(MakeEmitter(1.0f), std::make_unique<TPictureIO>());
    system.AddEmitter(MakeEmitter(2.0f), nullptr);
    ASSERT_EQ(system.GetEmitterCount(), 2u);
    EXPECT_NE(system.GetPicture(0), nullptr);
    EXPECT_EQ(system.GetPicture(1), nullptr);

    system.Clear();
    EXPECT_EQ(system.GetEmitterCount(), 0u);
    float width = 0.0f;
    float height = 0.0f;
    system.GetViewSize(width, height);
    EXPECT_EQ(width, 1024.0f);
    EXPECT_EQ(height, 768.0f);
    EXPECT_EQ(system.GetViewOffsetX(), 30.0f);
    EXPECT_EQ(system.GetViewOffsetY(), -12.0f);

    // An emitter added after the clear has the scale before its first step, so a particle
    // from (384, 0) starts at x = 384 x 4 / 768 = 2 rather than at the origin.
    auto emitter = MakeEmitter(1.0f);
    emitter->SetPointShape({384, 0, 0}, {0, 1, 0}, 0.0f, 0.0f);
    system.AddEmitter(std::move(emitter), nullptr);
    EXPECT_FLOAT_EQ(system.GetEmitter(0)->GetProjectionScale(), 4.0f / 768);
    system.GetEmitter(0)->Step();
    EXPECT_FLOAT_EQ(system.GetEmitter(0)->GetParticles()[0], 2.0f);
}

TEST(ParticleSystemTest, UpdateStepsEveryEmitter)
{
    TParticleSystem system;
    system.AddEmitter(MakeEmitter(1.0f), nullptr);
    system.AddEmitter(MakeEmitter(3.0f), nullptr);
    EXPECT_TRUE(system.Update());
    EXPECT_TRUE(system.Update());
    EXPECT_EQ(system.GetEmitter(0)->GetLiveCount(), 2);
    EXPECT_EQ(system.GetEmitter(1)->GetLiveCount(), 6);
    TParticleSystem empty;
    EXPECT_TRUE(empty.Update());
}

} // namespace

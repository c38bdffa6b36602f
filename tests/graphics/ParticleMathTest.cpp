// The particle helpers: rotations and products of the vector and matrix types, the camera's
// perspective, and the colour mix with weights from game data.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "graphics/ParticleMath.h"

namespace {

constexpr float kQuarterTurn = 1.5707963f;

TEST(ParticleMathTest, VectorRotations)
{
    // The loader turns (0, 1, 0) about x and then about z to get a direction.
    TVector3 v(0.0f, 1.0f, 0.0f);
    v.RotateX(kQuarterTurn);
    EXPECT_NEAR(v.x, 0.0f, 1e-6);
    EXPECT_NEAR(v.y, 0.0f, 1e-6);
    EXPECT_NEAR(v.z, -1.0f, 1e-6);
    TVector3 w(0.0f, 1.0f, 0.0f);
    w.RotateZ(kQuarterTurn);
    EXPECT_NEAR(w.x, -1.0f, 1e-6);
    EXPECT_NEAR(w.y, 0.0f, 1e-6);
    w.Scale(-3.0f);
    EXPECT_NEAR(w.x, 3.0f, 1e-6);

    TMatrix3 rotation;
    rotation.SetRotationY(kQuarterTurn);
    TVector3 u(1.0f, 2.0f, 0.0f);
    u.Transform(rotation);
    EXPECT_NEAR(u.x, 0.0f, 1e-6);
    EXPECT_NEAR(u.y, 2.0f, 1e-6);
    EXPECT_NEAR(u.z, 1.0f, 1e-6);
}

TEST(ParticleMathTest, MatrixProducts)
{
    TMatrix3 x;
    x.SetRotationX(0.3f);
    TMatrix3 back;
    back.SetRotationX(-0.3f);
    x.Multiply(back);
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(x.m[i], (i % 4 == 0) ? 1.0f : 0.0f, 1e-6) << i;
    }

    TMatrix4 a;
    for (int32_t i = 0; i < 16; ++i) {
        a.m[i] = static_cast<float>(i);
    }
    TMatrix4 b;
    b.Scale(2.0f);
    a.Multiply(b);
    EXPECT_EQ(a.At(1, 2), 12.0f);
    EXPECT_EQ(a.At(3, 0), 24.0f);
    a.SetIdentity();
    EXPECT_EQ(a.At(2, 2), 1.0f);
    EXPECT_EQ(a.At(2, 3), 0.0f);
}

TEST(ParticleMathTest, PerspectiveOfTheParticleCamera)
{
    TMatrix4 m;
    m.SetPerspective(1.0f, 1000.0f, 2.0f / 3.0f);
    const float k = 1000.0f / 999.0f;
    const float expected[16] = {1.5f, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, k, 1, 0, 0, -k, 0};
    for (int32_t i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(m.m[i], expected[i]) << i;
    }
}

TEST(ParticleMathTest, LerpColorMixesAndClampsEachChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct TCase
    {
        int32_t a;
        int32_t b;
        float t;
        int32_t expected;
    };
    const TCase cases[] = {
        {0x0000FF, 0x00FF00, 1.0f, 0x0000FF},
        {0x0000FF, 0x00FF00, 0.0f, 0x00FF00},
        {0xFF0000, 0xFFFFFF, 0.5f, 0xFF7F7F},
        {0x102030, 0x302010, 0.25f, 0x282018},
        // Bits above the colour are not a channel.
        {0x7F000000, 0x000000, 1.0f, 0x000000},
        // Weights outside 0..1 from data would spill into the next channel or go negative.
        {0x0000FF, 0x000000, 2.0f, 0x0000FF},
        {0x0000FF, 0x0000FF, -1.0f, 0x0000FF},
        {0x000080, 0x0000FF, 3.0f, 0x000000},
        {0xFFFFFF, 0x000000, nan, 0x000000},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(LerpColor(c.a, c.b, c.t), c.expected)
            << std::hex << c.a << " " << c.b << " " << c.t;
    }
}

} // namespace

/*
 * Rotates and scales vectors in place and builds, multiplies and transposes matrices stored row by
 * row. Operations overwrite their own object, so values still needed go through temporaries first.
 * The 3x3 matrices act on column vectors, so the right factor of a product takes effect first; the
 * perspective matrix is laid out for row vectors, where the left factor does.
 */
#include "graphics/ParticleMath.h"

#include <cmath>

// Positive angles turn z towards y, as SetRotationX does: a quarter turn takes (0, 0, 1) to (0, 1,
// 0).
void TVector3::RotateX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float newY = y * c + z * s;
    const float newZ = z * c - y * s;
    y = newY;
    z = newZ;
}

void TVector3::RotateZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float newX = x * c - y * s;
    const float newY = x * s + y * c;
    x = newX;
    y = newY;
}

void TVector3::Scale(float factor)
{
    x *= factor;
    y *= factor;
    z *= factor;
}

void TVector3::Transform(const TMatrix3& matrix)
{
    const float* m = matrix.m;
    const float newX = m[0] * x + m[1] * y + m[2] * z;
    const float newY = m[3] * x + m[4] * y + m[5] * z;
    const float newZ = m[6] * x + m[7] * y + m[8] * z;
    x = newX;
    y = newY;
    z = newZ;
}

TMatrix3::TMatrix3() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

void TMatrix3::SetRotationX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float values[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    for (int32_t i = 0; i < 9; ++i) {
        m[i] = values[i];
    }
}

void TMatrix3::SetRotationY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A quarter turn takes (1, 0, 0) to (0, 0, 1).
    const float values[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    for (int32_t i = 0; i < 9; ++i) {
        m[i] = values[i];
    }
}

void TMatrix3::Multiply(const TMatrix3& other)
{
    // The separate buffer also lets a matrix be multiplied by itself.
    float result[9];
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            result[row * 3 + column] = m[row * 3] * other.m[column] +
                                       m[row * 3 + 1] * other.m[3 + column] +
                                       m[row * 3 + 2] * other.m[6 + column];
        }
    }
    for (int32_t i = 0; i < 9; ++i) {
        m[i] = result[i];
    }
}

// For a pure rotation this is the inverse, which is how the emitter turns its direction-to-z
// rotation into z-to-direction.
void TMatrix3::Transpose()
{
    const float values[9] = {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
    for (int32_t i = 0; i < 9; ++i) {
        m[i] = values[i];
    }
}

TMatrix4::TMatrix4()
{
    SetIdentity();
}

void TMatrix4::SetIdentity()
{
    for (int32_t i = 0; i < 16; ++i) {
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

void TMatrix4::Multiply(const TMatrix4& other)
{
    float result[16];
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k) {
                sum += m[row * 4 + k] * other.m[k * 4 + column];
            }
            result[row * 4 + column] = sum;
        }
    }
    for (int32_t i = 0; i < 16; ++i) {
        m[i] = result[i];
    }
}

// Scales the w terms too, so a point divided by its w stays put.
void TMatrix4::Scale(float factor)
{
    for (float& value : m) {
        value *= factor;
    }
}

void TMatrix4::SetPerspective(float nearPlane, float farPlane, float tangent)
{
    for (float& value : m) {
        value = 0.0f;
    }
    const float focal = nearPlane / tangent;
    // Maps depth to 0..1 after division by w = z: planes 1 and 101 give 1.01, so z = 101 yields
    // (102.01 - 1.01) / 101 = 1. The planes must differ and tangent must not be zero.
    const float depth = farPlane / (farPlane - nearPlane);
    m[0] = focal;
    m[5] = focal;
    m[10] = depth;
    m[11] = 1.0f;
    m[14] = -nearPlane * depth;
}

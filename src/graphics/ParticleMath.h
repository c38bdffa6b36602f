// The small vector and matrix helpers of the particle simulation and its camera, and the colour
// mix the particles' colour curves use. Plain values with row-major matrices of 32-bit floats, so
// every emitter computes exactly the same numbers on every host. No shared state; any thread.
#pragma once

#include <algorithm>
#include <cstdint>

class TMatrix3;

class TVector3
{
public:
    TVector3() = default;
    TVector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    // Turns the vector about the x axis: y' = y cos a + z sin a, z' = z cos a - y sin a.
    void RotateX(float angle);
    // Turns the vector about the z axis: x' = x cos a - y sin a, y' = x sin a + y cos a.
    void RotateZ(float angle);
    // Multiplies all three components by the factor.
    void Scale(float factor);
    // Replaces the vector by matrix x vector.
    void Transform(const TMatrix3& matrix);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class TMatrix3
{
public:
    // The identity.
    TMatrix3();

    // Rows (1, 0, 0), (0, c, s), (0, -s, c) with c and s the cosine and sine of the angle.
    void SetRotationX(float angle);
    // Rows (c, 0, -s), (0, 1, 0), (s, 0, c).
    void SetRotationY(float angle);
    // This = this x other.
    void Multiply(const TMatrix3& other);
    // This = the transpose of this.
    void Transpose();

    float At(int32_t row, int32_t column) const { return m[row * 3 + column]; }

    float m[9];
};

class TMatrix4
{
public:
    // The identity.
    TMatrix4();

    void SetIdentity();
    // This = this x other.
    void Multiply(const TMatrix4& other);
    // Multiplies all sixteen elements by the factor.
    void Scale(float factor);
    // Rows (n / t, 0, 0, 0), (0, n / t, 0, 0), (0, 0, f / (f - n), 1), (0, 0, -n f / (f - n), 0)
    // for near n, far f and tangent t: the particle camera's perspective.
    void SetPerspective(float nearPlane, float farPlane, float tangent);

    float At(int32_t row, int32_t column) const { return m[row * 4 + column]; }

    float m[16];
};

// Mixes two 0x00BBGGRR colours channel by channel: each channel is trunc(t a + (1 - t) b). The
// weight comes from game data, so a weight outside 0..1 (or not a number) is not trusted to keep
// a channel in its byte: each channel is then clamped to 0..255 before the channels are put
// together. Inline because every particle mixes its colour with each colour curve on every step.
inline int32_t LerpColor(int32_t a, int32_t b, float t)
{
    const float u = 1.0f - t;
    float red = t * static_cast<float>(a & 0xFF) + u * static_cast<float>(b & 0xFF);
    float green = t * static_cast<float>((a >> 8) & 0xFF) + u * static_cast<float>((b >> 8) & 0xFF);
    float blue =
        t * static_cast<float>((a >> 16) & 0xFF) + u * static_cast<float>((b >> 16) & 0xFF);
    // A weight in 0..1 mixes two bytes into 0..255 already; only other weights need the clamp
    // (max(0, x) is 0 for a mix that is not a number).
    if (!(t >= 0.0f && t <= 1.0f)) {
        red = std::min(std::max(0.0f, red), 255.0f);
        green = std::min(std::max(0.0f, green), 255.0f);
        blue = std::min(std::max(0.0f, blue), 255.0f);
    }
    return static_cast<int32_t>(blue) * 65536 + static_cast<int32_t>(green) * 256 +
           static_cast<int32_t>(red);
}

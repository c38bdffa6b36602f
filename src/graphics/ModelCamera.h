// The orbit camera of a 3D model: it looks at a point on the model's vertical axis from a fixed
// distance of 2 at an elevation angle, through a 45-degree perspective of aspect 1 (the model's
// square render target). Plain values; main thread only.
#pragma once

#include <glm/glm.hpp>

class TModelCamera
{
public:
    static constexpr float kDistance = 2.0f;

    // Eye at the origin until UpdateOrbit; up (0, 1, 0); near 0.01, far 100.
    TModelCamera(float targetHeight, float elevation);

    // Store the value; a value other than the stored one sets that change flag.
    void SetTargetHeight(float targetHeight);
    void SetElevation(float elevation);
    float GetTargetHeight() const { return m_targetHeight; }
    float GetElevation() const { return m_elevation; }
    // Puts the eye on the orbit: the elevation, limited to -89..89 degrees, raises it above
    // the target point (0, target height, 0) at the fixed distance, in front of the model (+z).
    void UpdateOrbit();
    // Whether either value changed since the last call; both flags are cleared.
    bool ConsumeChanged();

    const glm::mat4& GetProjection() const { return m_projection; }
    // Looks from the eye at (0, target height, 0).
    glm::mat4 GetView() const;
    const glm::vec3& GetEye() const { return m_eye; }

private:
    glm::vec3 m_eye{0.0f, 0.0f, 0.0f};
    glm::vec3 m_up{0.0f, 1.0f, 0.0f};
    glm::mat4 m_projection;
    float m_targetHeight;
    float m_elevation;
    bool m_targetHeightChanged = false;
    bool m_elevationChanged = false;
};

/*
 * Places a camera on a vertical arc around a point at the target height on the y axis. The setters
 * only store values and note changes; UpdateOrbit must follow them before GetView, or the view
 * combines the new target with the old eye.
 */
#include "graphics/ModelCamera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

TModelCamera::TModelCamera(float targetHeight, float elevation)
    : m_projection(glm::perspective(glm::radians(45.0f), 1.0f, 0.01f, 100.0f)),
      m_targetHeight(targetHeight), m_elevation(elevation)
{}

void TModelCamera::SetTargetHeight(float targetHeight)
{
    if (targetHeight != m_targetHeight) {
        m_targetHeightChanged = true;
    }
    m_targetHeight = targetHeight;
}

void TModelCamera::SetElevation(float elevation)
{
    if (elevation != m_elevation) {
        m_elevationChanged = true;
    }
    m_elevation = elevation;
}

void TModelCamera::UpdateOrbit()
{
    // Straight above or below, the view's up vector would be parallel to the line of sight.
    float elevation = m_elevation;
    if (elevation >= 90.0f) {
        elevation = 89.0f;
    } else if (elevation <= -90.0f) {
        elevation = -89.0f;
    }
    // The sign is flipped, so a negative elevation raises the eye: -30 puts it half of kDistance
    // above the target.
    const float angle = glm::radians(-elevation);
    m_eye =
        glm::vec3(0.0f, kDistance * std::sin(angle) + m_targetHeight, kDistance * std::cos(angle));
}

bool TModelCamera::ConsumeChanged()
{
    // Read before clearing, so a change is reported once, to the first caller.
    const bool changed = m_targetHeightChanged || m_elevationChanged;
    m_targetHeightChanged = false;
    m_elevationChanged = false;
    return changed;
}

glm::mat4 TModelCamera::GetView() const
{
    return glm::lookAt(m_eye, glm::vec3(0.0f, m_targetHeight, 0.0f), m_up);
}

/*
 * Stores the light's values, negating y in constructor and setter alike: 2 comes back as -2.
 */
#include "graphics/ModelLight.h"

TModelLight::TModelLight(float x, float y, float z, const glm::vec4& ambient,
                         const glm::vec4& diffuse)
    : m_position(x, -y, z), m_ambient(ambient), m_diffuse(diffuse)
{}

void TModelLight::SetPosition(float x, float y, float z)
{
    m_position = glm::vec3(x, -y, z);
}

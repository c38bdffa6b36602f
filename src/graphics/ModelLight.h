// The one directional light of a 3D model: a position taken as a direction from the origin,
// with its y negated (the model is drawn flipped vertically), and ambient and diffuse colours
// as RGBA floats. Plain values; main thread only.
#pragma once

#include <glm/glm.hpp>

class TModelLight
{
public:
    TModelLight(float x, float y, float z, const glm::vec4& ambient, const glm::vec4& diffuse);

    // Stores (x, -y, z).
    void SetPosition(float x, float y, float z);
    const glm::vec3& GetPosition() const { return m_position; }
    void SetAmbient(const glm::vec4& ambient) { m_ambient = ambient; }
    const glm::vec4& GetAmbient() const { return m_ambient; }
    void SetDiffuse(const glm::vec4& diffuse) { m_diffuse = diffuse; }
    const glm::vec4& GetDiffuse() const { return m_diffuse; }

private:
    glm::vec3 m_position;
    glm::vec4 m_ambient;
    glm::vec4 m_diffuse;
};

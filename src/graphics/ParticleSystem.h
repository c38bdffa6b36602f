// An ordered set of particle emitters with one texture picture each, and the view values that
// map the emitters' pixel positions into the particle camera. The system owns its emitters and
// pictures until Clear or its destruction; the view size and the camera factors stay across
// Clear, so a system refilled on a scene change emits at the right place from its first step.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/ParticleEmitter.h"
#include "graphics/PictureIO.h"

class TParticleSystem
{
public:
    static constexpr float kDefaultCameraFactorA = -3.0f;
    static constexpr float kDefaultCameraFactorB = 2.0f / 3.0f;

    TParticleSystem() = default;
    virtual ~TParticleSystem();
    TParticleSystem(const TParticleSystem&) = delete;
    TParticleSystem& operator=(const TParticleSystem&) = delete;

    // Appends an emitter and the picture that is its texture (may be null); both become the
    // system's. The emitter gets the system's projection scale at once, so that even the steps
    // its loading runs emit where the view puts them.
    void AddEmitter(std::unique_ptr<TParticleEmitter> emitter, std::unique_ptr<TPictureIO> picture);
    // Steps every emitter in order, stopping at the first that fails; true.
    bool Update();
    // Stores the view size and gives every emitter the projection scale
    // factor A x (-2) x factor B / height (4 / height with the default factors); a height of 0
    // or less gives the scale 0.
    void SetViewSize(int32_t width, int32_t height);
    void GetViewSize(float& width, float& height) const;
    // Stores the camera factors and gives the emitters the scale they make with the view size.
    void SetCameraFactors(float factorA, float factorB);
    float GetCameraFactorA() const { return m_cameraFactorA; }
    float GetCameraFactorB() const { return m_cameraFactorB; }
    float GetProjectionScale() const { return m_projectionScale; }
    // The owner's scroll position: x, and y negated.
    void SetViewOffset(float x, float y);
    float GetViewOffsetX() const { return m_viewOffsetX; }
    float GetViewOffsetY() const { return m_viewOffsetY; }
    // Deletes every emitter and its picture; the view values stay.
    void Clear();

    size_t GetEmitterCount() const { return m_emitters.size(); }
    // Emitter and picture i (the picture may be null); they belong to the system.
    TParticleEmitter* GetEmitter(size_t index) const { return m_emitters[index].get(); }
    TPictureIO* GetPicture(size_t index) const { return m_pictures[index].get(); }

private:
    void UpdateProjectionScale();

    std::vector<std::unique_ptr<TParticleEmitter>> m_emitters;
    std::vector<std::unique_ptr<TPictureIO>> m_pictures;
    float m_viewOffsetX = 0.0f;
    float m_viewOffsetY = 0.0f;
    float m_cameraFactorA = kDefaultCameraFactorA;
    float m_cameraFactorB = kDefaultCameraFactorB;
    float m_viewWidth = 0.0f;
    float m_viewHeight = 0.0f;
    float m_projectionScale = 0.0f;
};

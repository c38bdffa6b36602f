/*
 * Steps a list of emitters in the order they were added and hands them one projection scale, made
 * from the view height and the camera factors. Emitters and pictures lie in two lists where equal
 * indexes belong together. A new view size or new factors recompute the scale for the emitters
 * already held; later ones get it as they are added.
 */
#include "graphics/ParticleSystem.h"

TParticleSystem::~TParticleSystem()
{
    Clear();
}

void TParticleSystem::AddEmitter(std::unique_ptr<TParticleEmitter> emitter,
                                 std::unique_ptr<TPictureIO> picture)
{
    // Dropping the picture as well keeps both lists the same length, which Clear relies on.
    if (!emitter) {
        return;
    }
    emitter->SetProjectionScale(m_projectionScale);
    m_emitters.push_back(std::move(emitter));
    m_pictures.push_back(std::move(picture));
}

bool TParticleSystem::Update()
{
    for (const std::unique_ptr<TParticleEmitter>& emitter : m_emitters) {
        if (!emitter->Step()) {
            break;
        }
    }
    return true;
}

void TParticleSystem::SetViewSize(int32_t width, int32_t height)
{
    m_viewWidth = static_cast<float>(width);
    m_viewHeight = static_cast<float>(height);
    UpdateProjectionScale();
}

void TParticleSystem::GetViewSize(float& width, float& height) const
{
    width = m_viewWidth;
    height = m_viewHeight;
}

void TParticleSystem::SetCameraFactors(float factorA, float factorB)
{
    m_cameraFactorA = factorA;
    m_cameraFactorB = factorB;
    UpdateProjectionScale();
}

void TParticleSystem::SetViewOffset(float x, float y)
{
    m_viewOffsetX = x;
    m_viewOffsetY = y;
}

// With the default factors a height of 600 gives -3 x -2 x 2/3 / 600, about 0.0067.
void TParticleSystem::UpdateProjectionScale()
{
    // Before the owner gives a view (or with an empty one) there is no scale to divide by.
    m_projectionScale =
        m_viewHeight > 0.0f ? m_cameraFactorA * -2.0f * m_cameraFactorB / m_viewHeight : 0.0f;
    for (const std::unique_ptr<TParticleEmitter>& emitter : m_emitters) {
        emitter->SetProjectionScale(m_projectionScale);
    }
}

void TParticleSystem::Clear()
{
    for (size_t i = 0; i < m_emitters.size(); ++i) {
        m_emitters[i].reset();
        m_pictures[i].reset();
    }
    m_emitters.clear();
    m_pictures.clear();
}

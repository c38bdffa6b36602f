// A scene of the project drawn the way the game's scene will draw it, straight from its records:
// the background picture (scene field 236), the picture record of each object (object field 170,
// sprite field 237) in the objects' order, the shown frame of each object's animation (object
// field 171, frames in field 235), then the scene's particle container (scene field 441). The
// scene owns its pictures, its paint control and its particle system; their textures belong to
// the renderer in g_graphics, which must outlive the scene. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/OrvaneObject.h"
#include "graphics/GParticleSystem.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"

class TSceneFromRecords
{
public:
    // The scene's pictures, not loaded yet, and its particle system loaded for a view of the
    // game's size.
    TSceneFromRecords(const TOrvaneObject& scene, int32_t gameWidth, int32_t gameHeight);
    ~TSceneFromRecords();
    TSceneFromRecords(const TSceneFromRecords&) = delete;
    TSceneFromRecords& operator=(const TSceneFromRecords&) = delete;

    // Queues every animation frame in the renderer's picture load queue and uploads what the
    // workers have decoded, as the game's frame update does, until every frame has its texture;
    // false when that takes longer than the time given.
    bool PreloadAnimations(std::chrono::milliseconds limit);
    // The frames of every animation, animation by animation.
    std::vector<TPictureIO*> GetAnimationFrames() const;

    // Makes the scene's paint control current and paints into the frame begun: the background,
    // the objects, frame number frame (wrapped) of each animation and, when asked for, the
    // particles.
    void Paint(int32_t frame, bool particles);

    TGParticleSystem& GetParticles() { return m_particles; }

private:
    TPaintControl m_control;
    std::unique_ptr<TPictureIO> m_background;
    std::vector<std::unique_ptr<TPictureIO>> m_objects;
    std::vector<std::vector<std::unique_ptr<TPictureIO>>> m_animations;
    TGParticleSystem m_particles;
};

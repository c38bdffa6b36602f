/*
 * Turns a scene's records into pictures once, in the constructor, and then draws them on request.
 * PreloadAnimations covers the animation frames alone and is called before Paint by a caller that
 * needs them to have their textures; the background and the object pictures are not part of it.
 * Paint goes from back to front, so whatever is drawn later covers what came before.
 */
#include "SceneFromRecords.h"

#include <thread>

#include "data/ObjectVector.h"
#include "data/Sprite.h"
#include "graphics/GraphicsInterface.h"

namespace {

constexpr int32_t kSceneObjects = 136;
constexpr int32_t kSceneBackground = 236;
constexpr int32_t kSceneParticles = 441;
constexpr int32_t kObjectPicture = 170;
constexpr int32_t kObjectAnimation = 171;
constexpr int32_t kPictureSprite = 237;
constexpr int32_t kAnimationFrames = 235;
// Drawn untinted.
constexpr int32_t kWhiteTint = -1;

} // namespace

TSceneFromRecords::TSceneFromRecords(const TOrvaneObject& scene, int32_t gameWidth,
                                     int32_t gameHeight)
{
    m_control.Reset(gameWidth, gameHeight);
    m_control.SetViewSize({gameWidth, gameHeight});
    m_background = std::make_unique<TPictureIO>(scene.GetSprite(kSceneBackground), false);

    TObjectVector objects;
    scene.GetSortedLinkList(kSceneObjects, objects);
    for (const TOrvaneObject* object : objects) {
        const TOrvaneObject picture = object->GetLink(kObjectPicture);
        // An object without a picture adds nothing, so positions in m_objects need not match
        // positions in the scene's object list.
        if (!picture.IsNull()) {
            m_objects.push_back(
                std::make_unique<TPictureIO>(picture.GetSprite(kPictureSprite), true));
        }
        const TOrvaneObject animation = object->GetLink(kObjectAnimation);
        if (!animation.IsNull()) {
            TSpriteList sprites;
            animation.GetSpriteList(kAnimationFrames, sprites);
            // An animation whose sprite list is empty still gets its entry here; Paint has to skip
            // it.
            auto& frames = m_animations.emplace_back();
            for (const TSprite& sprite : sprites) {
                frames.push_back(std::make_unique<TPictureIO>(sprite, false));
            }
        }
    }
    // The vector owns the records it was filled with, so they are released here, after the last
    // use of the object pointers.
    OwnedPointerVectorClear(objects);

    // The owner gives the view size before loading, so that the pre-warm emits in the view.
    m_particles.SetViewSize(gameWidth, gameHeight);
    m_particles.Load(scene.GetLink(kSceneParticles));
}

TSceneFromRecords::~TSceneFromRecords() = default;

bool TSceneFromRecords::PreloadAnimations(std::chrono::milliseconds limit)
{
    // These pointers are borrowed from m_animations, which keeps the frames alive as long as the
    // scene exists.
    const std::vector<TPictureIO*> frames = GetAnimationFrames();
    TPictureLoadQueue& queue = g_graphics->GetPictureLoadQueue();
    queue.Enqueue(frames);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (TPictureIO* picture : queue.TakeLoaded()) {
            picture->Upload(false);
        }
        // Stays true when there are no frames at all, so such a scene succeeds on the first pass.
        // The check also comes before the time limit, so even a limit of zero gets one round of
        // uploads.
        bool uploaded = true;
        for (const TPictureIO* frame : frames) {
            uploaded = uploaded && frame->GetTexture() != nullptr;
        }
        if (uploaded) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        // Leaves the processor to the decoding workers between two looks at the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<TPictureIO*> TSceneFromRecords::GetAnimationFrames() const
{
    std::vector<TPictureIO*> frames;
    for (const auto& animation : m_animations) {
        for (const auto& frame : animation) {
            frames.push_back(frame.get());
        }
    }
    return frames;
}

void TSceneFromRecords::Paint(int32_t frame, bool particles)
{
    m_control.MakeCurrent();
    m_background->Draw(1.0f, kWhiteTint);
    for (const auto& object : m_objects) {
        object->Draw(1.0f, kWhiteTint);
    }
    for (const auto& animation : m_animations) {
        // The remainder below would divide by zero for an animation without frames.
        if (!animation.empty()) {
            // Each animation wraps by its own length: frame 6 shows index 2 of a four-frame
            // animation and index 0 of a three-frame one.
            animation[static_cast<size_t>(frame) % animation.size()]->Draw(1.0f, kWhiteTint);
        }
    }
    if (particles) {
        // The particles follow the scroll position: x, and y negated.
        const TPoint& scroll = m_control.GetScrollPosition();
        m_particles.SetViewOffset(static_cast<float>(scroll.x), -static_cast<float>(scroll.y));
        g_graphics->DrawParticleSystem(&m_particles, nullptr);
    }
}

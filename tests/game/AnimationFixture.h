// Animations and characters made through the data model in the running actions' game: a shown
// scene "Beach" and a scene "Cliff" that is not shown, objects with animations of bare frames
// (sprites without files, so nothing loads and the playback is seen in the records), and
// characters with outfits of direction animations. The clock is manual and the draws seeded; the
// running animations and the handlers are cleared after each test. Test code only; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "data/FieldsAnimations.h"
#include "data/TableIds.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/RunningAnimations.h"
#include "game/TraceFlags.h"
#include "support/TestFiles.h"

// How an animation is made: its frames (each with a position and pause), loops, delay and
// replay mode.
struct TAnimationSpec
{
    int32_t frames = 3;
    int32_t loops = 0;
    int32_t delay = 100;
    int32_t mode = eReplayNormal;
    bool randomPauses = false;
    // Per-frame pauses used as delays when not empty.
    std::vector<int32_t> pauses;
    // The direction the animation shows (field 285).
    int32_t direction = -1;
};

class TAnimationFixture : public TActionFixture
{
protected:
    TAnimationFixture();
    ~TAnimationFixture() override;

    // An Animations record under the parent's link-list field.
    TOrvaneObject NewAnimation(const TOrvaneObject& parent, int32_t field, const char* name,
                               const TAnimationSpec& spec = {});
    // An object of the scene (its field 136) with one animation (field 176).
    TOrvaneObject NewObject(const TOrvaneObject& scene, const char* name);
    TOrvaneObject NewObjectAnimation(const TOrvaneObject& object, const char* name,
                                     const TAnimationSpec& spec = {});
    // A PNG of w x h pixels in the scratch directory: opaque red on the left half, transparent on
    // the right. Its path.
    wxFileName WriteFramePicture(const char* name, int32_t width, int32_t height);
    // An outfit of the character without the default direction animations.
    TOrvaneObject NewOutfit(const TOrvaneObject& character);
    // A character standing on the scene with an empty outfit (its field 276).
    TOrvaneObject NewCharacter(const char* name, const TOrvaneObject& scene);
    TOrvaneObject Outfit(const TOrvaneObject& character) const;
    // A direction animation of the outfit's list for the angle.
    TOrvaneObject AddOutfitAnimation(const TOrvaneObject& outfit, int32_t list, int32_t angle,
                                     const char* name, int32_t frames = 2);
    // A playback of its own (not on the running list) on a new active record.
    std::unique_ptr<TGAnimation> NewPlayback(const TOrvaneObject& animation);
    // The names of the running animations in list order.
    std::vector<std::string> RunningAnimationNames() const;

    TScratchDirectory m_files;
    TOrvaneObject m_beach;
    TOrvaneObject m_cliff;
};

// An owner that records what it was told.
class TRecordingOwner : public TAnimationOwner
{
public:
    void OnAnimationRemoved(TGAnimation* animation) override { removed.push_back(animation); }
    wxString GetOwnerName() const override { return "recorder"; }
    TObjectLink GetOwnerLink() const override { return TObjectLink(); }

    std::vector<TGAnimation*> removed;
};

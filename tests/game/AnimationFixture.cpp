/*
 * Builds the records that animation tests play. The constructor makes two scenes and shows the
 * first, and the helpers then create objects, characters, outfits and animations under a parent's
 * link-list field and fill in their values. NewObjectAnimation and AddOutfitAnimation both go
 * through NewAnimation, while NewCharacter gets its outfit from NewOutfit. NewPlayback joins a
 * finished animation to a save-game record, and the destructor resets the global state that the
 * next test would otherwise inherit.
 */
#include "AnimationFixture.h"

#include <cstdlib>
#include <fstream>

#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "pictures/PictureEncoders.h"

TAnimationFixture::TAnimationFixture()
{
    // The generator is global to the process, so seeding it here makes a test's draws independent
    // of the tests run before it. A test that needs another sequence seeds again.
    std::srand(1);
    m_beach = NewScene("Beach");
    m_cliff = NewScene("Cliff");
    Game().SetLink(kGameCurrentScene, m_beach, false);
}

TAnimationFixture::~TAnimationFixture()
{
    // The handlers are reset before the animations are deleted, so a handler set by a test is gone
    // by the time its animations go.
    SetAnimationStartedHandler(wxString());
    SetAnimationStoppedHandler(wxString());
    DeleteAllAnimations();
    TraceFlags = 0;
}

TOrvaneObject TAnimationFixture::NewAnimation(const TOrvaneObject& parent, int32_t field,
                                              const char* name, const TAnimationSpec& spec)
{
    TOrvaneObject animation;
    Project().CreateObject(animation, eAnimations, parent, field);
    animation.SetName(name);
    TSpriteList frames;
    for (int32_t i = 0; i < spec.frames; ++i) {
        TSprite sprite;
        // Frame i lies at x = i, which gives the frames of one animation different positions.
        sprite.SetPosition(TPoint{i, 0}, 100);
        sprite.SetImageSize(20, 40);
        // The pause list may be shorter than the frame list: three frames with pauses {100, 300}
        // leave the third with the pause of a new sprite.
        if (static_cast<size_t>(i) < spec.pauses.size()) {
            sprite.SetPause(spec.pauses[static_cast<size_t>(i)]);
        }
        frames.push_back(sprite);
    }
    animation.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
    animation.SetInt(kAnimationLoops, spec.loops, kWriteSilently);
    animation.SetInt(kAnimationDelay, spec.delay, kWriteSilently);
    animation.SetInt(kAnimationReplayMode, spec.mode, kWriteSilently);
    animation.SetBool(kAnimationRandomPauses, spec.randomPauses, kWriteSilently);
    // A non-empty pause list is what switches the animation from its common delay to the pauses of
    // its frames.
    animation.SetBool(kAnimationOwnPauses, !spec.pauses.empty(), kWriteSilently);
    animation.SetInt(kAnimationDirection, spec.direction, kWriteSilently);
    return animation;
}

TOrvaneObject TAnimationFixture::NewObject(const TOrvaneObject& scene, const char* name)
{
    TOrvaneObject object;
    Project().CreateObject(object, eObjects, scene, kSceneObjects);
    object.SetName(name);
    return object;
}

TOrvaneObject TAnimationFixture::NewObjectAnimation(const TOrvaneObject& object, const char* name,
                                                    const TAnimationSpec& spec)
{
    return NewAnimation(object, kObjectAnimations, name, spec);
}

wxFileName TAnimationFixture::WriteFramePicture(const char* name, int32_t width, int32_t height)
{
    TPngSource png;
    png.width = static_cast<uint32_t>(width);
    png.height = static_cast<uint32_t>(height);
    // In PNG, colour type 6 is red, green, blue and alpha, hence the four bytes per pixel below.
    png.colorType = 6;
    for (int32_t y = 0; y < height; ++y) {
        TBytes row;
        for (int32_t x = 0; x < width; ++x) {
            // The division rounds down: a width of 20 makes columns 0 to 9 opaque, a width of 5
            // only columns 0 and 1.
            const bool opaque = x < width / 2;
            row.insert(row.end(), {0xFF, 0x00, 0x00, static_cast<uint8_t>(opaque ? 0xFF : 0x00)});
        }
        png.rows.push_back(row);
    }
    const TBytes bytes = EncodePng(png);
    const std::string path = m_files.File(name);
    // The temporary stream closes at the end of this statement, so the file is written out before
    // its path is returned. Binary mode keeps line-end translation away from the picture's bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return wxFileName(path);
}

TOrvaneObject TAnimationFixture::NewOutfit(const TOrvaneObject& character)
{
    TOrvaneObject outfit;
    Project().CreateObject(outfit, eOutfits, character, kCharacterOutfits);
    // Both lists are emptied, so the outfit holds just the direction animations that a test adds
    // itself.
    for (const int32_t list : {kOutfitWalkAnimations, kOutfitStandingAnimations}) {
        outfit.SetLinkList(list, TObjectVector(), false);
    }
    return outfit;
}

TOrvaneObject TAnimationFixture::NewCharacter(const char* name, const TOrvaneObject& scene)
{
    TOrvaneObject character;
    Project().CreateObject(character, eCharacters, Game(), kGameCharacters);
    character.SetName(name);
    // The character has to exist first, because the outfit is created in its outfit list. This
    // link then makes that outfit the one Outfit() returns.
    character.SetLink(kCharacterOutfit, NewOutfit(character), false);
    character.SetLink(kCharacterScene, scene, false);
    character.SetInt(kCharacterScale, 100, kWriteSilently);
    character.SetInt(kCharacterTint, -1, kWriteSilently);
    return character;
}

TOrvaneObject TAnimationFixture::Outfit(const TOrvaneObject& character) const
{
    return character.GetLink(kCharacterOutfit);
}

TOrvaneObject TAnimationFixture::AddOutfitAnimation(const TOrvaneObject& outfit, int32_t list,
                                                    int32_t angle, const char* name, int32_t frames)
{
    TAnimationSpec spec;
    spec.frames = frames;
    spec.direction = angle;
    return NewAnimation(outfit, list, name, spec);
}

std::unique_ptr<TGAnimation> TAnimationFixture::NewPlayback(const TOrvaneObject& animation)
{
    TOrvaneObject record;
    // The caller owns the playback and has to start and update it.
    Project().CreateSaveGameObject(record, eActiveAnimations, animation);
    return std::make_unique<TGAnimation>(record, animation);
}

std::vector<std::string> TAnimationFixture::RunningAnimationNames() const
{
    std::vector<std::string> names;
    for (const TGAnimation* animation : RunningAnimations) {
        names.push_back(animation->GetName().ToStdString());
    }
    return names;
}

// The playback of an animation made from bytes, as a damaged or crafted game would make it: up
// to 40 frames at any positions, with any pauses and mirroring, any delay, loop count, replay
// mode, random pauses, reverse flag, size, origin and frame window, updated 1,000 times on clock
// steps the bytes choose, with the frame's draw position asked after each update; then the
// direction choice of a character over angles and variants from the bytes. No renderer: the
// frames have no files. Every input gets a new project.
// Layout, little-endian, missing bytes read as 0: the frame count byte (modulo 41); per frame x,
// y and pause as 32-bit integers and a mirrored byte; the delay, loops and replay mode as 32-bit
// integers, a flags byte (bit 0 random pauses, bit 1 own pauses, bit 2 reverse), the size, the
// origin's x and y, the first and last frame as 32-bit integers; 1,000 clock steps of one byte
// each (times 7 ms); then an angle count byte (modulo 9), the angles, the variant and 16
// directions as 32-bit integers, and a kind byte.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <wx/log.h>

#include "FuzzFieldReader.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "platform/Clock.h"

namespace {

constexpr int32_t kMaxFrames = 40;
constexpr int32_t kUpdates = 1000;
constexpr int32_t kMaxAngles = 8;
constexpr int32_t kDirections = 16;

int64_t s_now = 0;

int64_t FuzzClock()
{
    return s_now;
}

TOrvaneObject Create(TOrvaneGame& project, int32_t table, const TOrvaneObject& parent,
                     int32_t field)
{
    TOrvaneObject record;
    project.CreateObject(record, table, parent, field);
    return record;
}

void PlayAnimation(TOrvaneGame& project, const TOrvaneObject& scene, TFuzzFieldReader& input)
{
    TOrvaneObject object = Create(project, eObjects, scene, kSceneObjects);
    TOrvaneObject data = Create(project, eAnimations, object, kObjectAnimations);
    const int32_t frameCount = input.Byte() % (kMaxFrames + 1);
    TSpriteList frames;
    for (int32_t i = 0; i < frameCount; ++i) {
        TSprite sprite;
        const int32_t x = input.Int();
        const int32_t y = input.Int();
        sprite.SetPosition(TPoint{x, y}, 100);
        sprite.SetPause(input.Int());
        sprite.SetMirrored((input.Byte() & 1) != 0);
        frames.push_back(sprite);
    }
    data.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
    data.SetInt(kAnimationDelay, input.Int(), kWriteSilently);
    data.SetInt(kAnimationLoops, input.Int(), kWriteSilently);
    data.SetInt(kAnimationReplayMode, input.Int(), kWriteSilently);
    const uint8_t flags = input.Byte();
    data.SetBool(kAnimationRandomPauses, (flags & 1) != 0, kWriteSilently);
    data.SetBool(kAnimationOwnPauses, (flags & 2) != 0, kWriteSilently);
    const int32_t size = input.Int();
    const int32_t originX = input.Int();
    const int32_t originY = input.Int();
    data.SetPoint(kAnimationOrigin, TPoint{originX, originY}, kWriteSilently);
    const int32_t first = input.Int();
    const int32_t last = input.Int();

    TOrvaneObject record;
    project.CreateSaveGameObject(record, eActiveAnimations, data);
    TGAnimation playback(record, data);
    playback.Start((flags & 4) != 0, size);
    playback.SetInt(kActiveFirstFrame, first, kWriteSilently);
    playback.SetInt(kActiveLastFrame, last, kWriteSilently);
    for (int32_t i = 0; i < kUpdates; ++i) {
        s_now += int64_t{input.Byte()} * 7 * 1'000'000;
        playback.Update();
        (void)playback.GetFrameDrawPosition();
        (void)playback.HasValidFrame();
    }
}

void ChooseDirections(TOrvaneGame& project, const TOrvaneObject& scene, TFuzzFieldReader& input)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TOrvaneObject character = Create(project, eCharacters, game, kGameCharacters);
    TOrvaneObject outfit = Create(project, eOutfits, character, kCharacterOutfits);
    for (const int32_t list : {kOutfitWalkAnimations, kOutfitStandingAnimations}) {
        outfit.SetLinkList(list, TObjectVector(), false);
    }
    const int32_t count = input.Byte() % (kMaxAngles + 1);
    for (int32_t i = 0; i < count; ++i) {
        TOrvaneObject animation = Create(project, eAnimations, outfit, kOutfitWalkAnimations);
        animation.SetInt(kAnimationDirection, input.Int(), kWriteSilently);
    }
    character.SetInt(kCharacterVariant, input.Int(), kWriteSilently);
    TGCharacter runtime(character, scene);
    runtime.SetOutfit(outfit);
    for (int32_t i = 0; i < kDirections; ++i) {
        const int32_t direction = input.Int();
        const int32_t index = runtime.AnimationIndexForDirection(direction, input.Byte() % 6);
        if (index < -1 || index >= count) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull s_quiet;
    SetPerformanceCounterSource(&FuzzClock);
    TFuzzFieldReader input(data, size);
    auto project = std::make_unique<TOrvaneGame>();
    TOrvaneObject game;
    project->GetGameObject(game);
    // The scene is not the shown one: nothing the character does plays an animation.
    const TOrvaneObject scene = Create(*project, eScenes, game, kGameScenes);
    PlayAnimation(*project, scene, input);
    ChooseDirections(*project, scene, input);
    return 0;
}

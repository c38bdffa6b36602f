/*
 * Builds the looks of the demo's two characters: the keeper from painted PNG frames, Rover from a
 * generated glTF model. For the keeper, painting and outfit records are separate paths that meet
 * only in the frame's file name, so both must count kinds, direction indices and frames alike.
 * Filling an outfit reworks the standing and walk animations it already holds, then creates those
 * it lacks. Sort indices are written along the way, because the order of a list matters as much as
 * its angles.
 */
#include "demo/DemoCharacters.h"

#include <algorithm>

#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/ObjectVector.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "models/ColumnModel.h"

namespace {

constexpr TDemoColor kCoat{60, 50, 120};
constexpr TDemoColor kBoots{30, 25, 20};

// The four directions every kind but the idles has.
constexpr int32_t kDirections[] = {0, 90, 180, 270};
// Indexed by the kind's value, so the order here must match that of the kind constants.
constexpr const char* kKindNames[] = {"Stand", "Talk", "Walk", "Idle"};

// The marker square is the only part that differs between frames; its colour tells which kind,
// direction and frame is on show. Boots fill the bottom 12 rows, where the animation's origin puts
// the keeper's position.
TDemoCanvas PaintKeeper(int32_t kind, int32_t directionIndex, int32_t frame)
{
    TDemoCanvas canvas(kKeeperWidth, kKeeperHeight, kCoat);
    canvas.Fill(0, 0, kKeeperClearCorner, kKeeperClearCorner, kClear);
    canvas.Fill(8, kKeeperHeight - 12, 32, 12, kBoots);
    canvas.Fill(kKeeperMarkerX, kKeeperMarkerY, kKeeperMarkerSize, kKeeperMarkerSize,
                KeeperMarkerColor(kind, directionIndex, frame));
    return canvas;
}

// Gives the animation the keeper's frames of the kind and direction.
void SetKeeperFrames(TOrvaneObject& animation, int32_t kind, int32_t directionIndex,
                     int32_t direction, int32_t loops)
{
    TSpriteList frames;
    for (int32_t frame = 0; frame < kKeeperFrameCount; ++frame) {
        TSprite sprite(wxFileName(GetKeeperFramePath(kind, directionIndex, frame), wxPATH_UNIX));
        sprite.SetPosition(TPoint{0, 0}, 100);
        frames.push_back(sprite);
    }
    animation.SetSpriteList(kAnimationFrames, frames, kWriteSilently);
    animation.SetInt(kAnimationDirection, direction, kWriteSilently);
    animation.SetInt(kAnimationDelay, kKeeperFrameDelay, kWriteSilently);
    animation.SetInt(kAnimationLoops, loops, kWriteSilently);
    // The keeper's feet stand on his position.
    animation.SetPoint(kAnimationOrigin, TPoint{kKeeperWidth / 2, kKeeperHeight}, kWriteSilently);
}

// directionIndex picks the pictures, while direction is the angle stored in the record and shown
// in its name. They are passed separately because an idle's angle doesn't follow from its index.
void AddAnimation(TOrvane& project, const TOrvaneObject& outfit, int32_t list, int32_t kind,
                  int32_t directionIndex, int32_t direction, int32_t loops)
{
    TOrvaneObject animation;
    project.CreateObject(animation, eAnimations, outfit, list);
    animation.SetName(wxString::Format("%s %d", kKindNames[kind], direction));
    SetKeeperFrames(animation, kind, directionIndex, direction, loops);
}

// The new outfit's own animations of the list ("front", "back", "left", "right") get the
// keeper's frames and are put in ascending angles, as the direction choice expects.
void FillOwnAnimations(const TOrvaneObject& outfit, int32_t list, int32_t kind)
{
    TObjectVector animations;
    outfit.GetLinkList(list, 0, animations);
    int32_t sortIndex = 1;
    // Going by angle first makes the numbering independent of the list's order: with 270 listed
    // before 0, the animation at 0 gets 1 and the one at 270 gets 2. Animations at other angles
    // keep their frames and sort index.
    for (int32_t index = 0; index < 4; ++index) {
        for (TOrvaneObject* animation : animations) {
            if (animation->GetInt(kAnimationDirection) == kDirections[index]) {
                SetKeeperFrames(*animation, kind, index, kDirections[index], 0);
                animation->SetSortIndex(sortIndex++);
            }
        }
    }
    OwnedPointerVectorClear(animations);
}

// Puts the list's animations in ascending angles, as the direction choice expects.
void SortByDirection(const TOrvaneObject& outfit, int32_t list)
{
    TObjectVector animations;
    outfit.GetLinkList(list, 0, animations);
    // The sort is stable, so animations with equal angles keep their order in the list.
    std::stable_sort(animations.begin(), animations.end(),
                     [](const TOrvaneObject* a, const TOrvaneObject* b) {
                         return a->GetInt(kAnimationDirection) < b->GetInt(kAnimationDirection);
                     });
    int32_t sortIndex = 1;
    for (TOrvaneObject* animation : animations) {
        animation->SetSortIndex(sortIndex++);
    }
    OwnedPointerVectorClear(animations);
}

} // namespace

// Painting and outfit filling both rely on these counts; a higher count here needs pictures,
// angles and marker colours for the added indices.
int32_t KeeperDirectionCount(int32_t kind)
{
    return kind == eKeeperIdle ? 2 : kind == eKeeperWalk ? 8 : 4;
}

// Kind 2, direction index 5 and frame 1 give red 70 + 60 = 130, green 30 + 140 = 170 and blue 60 +
// 150 = 210. Each channel must fit in a byte: a frame of 2 would make blue 360, which wraps to 104
// and no longer follows the formula.
TDemoColor KeeperMarkerColor(int32_t kind, int32_t directionIndex, int32_t frame)
{
    // The diagonals' reds lie between those of the four main directions.
    const int32_t red =
        directionIndex < 4 ? 40 + 60 * directionIndex : 70 + 60 * (directionIndex - 4);
    return TDemoColor{static_cast<uint8_t>(red), static_cast<uint8_t>(30 + 70 * kind),
                      static_cast<uint8_t>(60 + 150 * frame), 255};
}

// The name holds the direction's index, not its angle: kind 2, index 5, frame 1 is
// pictures/keeper-2-5-1.png.
wxString GetKeeperFramePath(int32_t kind, int32_t directionIndex, int32_t frame)
{
    return wxString::Format("pictures/keeper-%d-%d-%d.png", static_cast<int>(kind),
                            static_cast<int>(directionIndex), static_cast<int>(frame));
}

std::vector<TDemoPictureFile> MakeKeeperPictures()
{
    std::vector<TDemoPictureFile> pictures;
    // Stepping through the kinds needs their values to be consecutive, from standing to idle.
    for (int32_t kind = eKeeperStanding; kind <= eKeeperIdle; ++kind) {
        for (int32_t direction = 0; direction < KeeperDirectionCount(kind); ++direction) {
            for (int32_t frame = 0; frame < kKeeperFrameCount; ++frame) {
                pictures.push_back(TDemoPictureFile{
                    GetKeeperFramePath(kind, direction, frame),
                    EncodePng(PaintKeeper(kind, direction, frame).ToPng(true)), 0});
            }
        }
    }
    return pictures;
}

TDemoPictureFile MakeRoverModel()
{
    // A default column model is enough here; the glTF text is stored byte for byte as the file's
    // content.
    const std::string text = MakeColumnGltf(TColumnModel{});
    return TDemoPictureFile{kRoverModel, TBytes(text.begin(), text.end()), 0};
}

void FillRoverOutfit(const TOrvaneObject& outfit)
{
    // The setters need a non-const object, so they go through a copy that stands for the same
    // record.
    TOrvaneObject model(outfit);
    model.SetPath(kOutfitModelPath, wxFileName(kRoverModel, wxPATH_UNIX), kWriteSilently);
    model.SetInt(kOutfitModelScale, kRoverModelScale, kWriteSilently);
    model.SetBool(kOutfitShadowOn, false, kWriteSilently);
    model.SetBool(kOutfitContourOn, false, kWriteSilently);
    model.SetInt(kOutfitLightDiffuse, kRoverDiffuse, kWriteSilently);
    model.SetInt(kOutfitLightAmbient, kRoverAmbient, kWriteSilently);
    // Rover needs no pictures: his standing and walk animations at the four main angles all play
    // animation 0 of the model. The sort index starts at 1 again for each list.
    for (const int32_t list : {kOutfitStandingAnimations, kOutfitWalkAnimations}) {
        TObjectVector animations;
        outfit.GetLinkList(list, 0, animations);
        int32_t sortIndex = 1;
        for (int32_t index = 0; index < 4; ++index) {
            for (TOrvaneObject* animation : animations) {
                if (animation->GetInt(kAnimationDirection) == kDirections[index]) {
                    animation->SetInt(kAnimationModelIndex, 0, kWriteSilently);
                    animation->SetInt(kAnimationModelTicks, kRoverTicksPerSecond, kWriteSilently);
                    animation->SetSortIndex(sortIndex++);
                }
            }
        }
        OwnedPointerVectorClear(animations);
    }
}

// Expects a new outfit that already has its standing and walk animations for the four main
// directions, since those are only refilled. A second call on the same outfit would add the
// diagonal, talk and idle animations again.
void FillKeeperOutfit(TOrvane& project, const TOrvaneObject& outfit)
{
    FillOwnAnimations(outfit, kOutfitStandingAnimations, eKeeperStanding);
    FillOwnAnimations(outfit, kOutfitWalkAnimations, eKeeperWalk);
    for (int32_t index = 4; index < KeeperDirectionCount(eKeeperWalk); ++index) {
        AddAnimation(project, outfit, kOutfitWalkAnimations, eKeeperWalk, index,
                     kKeeperDirections[index], 0);
    }
    // The diagonals were created after the main directions, so the walk list is numbered anew to
    // put them between their neighbours.
    SortByDirection(outfit, kOutfitWalkAnimations);
    for (int32_t index = 0; index < 4; ++index) {
        AddAnimation(project, outfit, kOutfitTalkAnimations, eKeeperTalk, index, kDirections[index],
                     0);
    }
    // Unlike the others, the idles are given a loop count of 1. The first has -1 instead of an
    // angle, the second 270, though their pictures use indices 0 and 1.
    AddAnimation(project, outfit, kOutfitRandomAnimations, eKeeperIdle, 0, -1, 1);
    AddAnimation(project, outfit, kOutfitRandomAnimations, eKeeperIdle, 1, 270, 1);
}

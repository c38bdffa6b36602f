// The step below version 111 for outfits and animations: walk animations that carried a still
// picture get standing animations of their own, empty walk animations go, and the position that
// older projects stored in the last frame of object and button animations becomes an action
// part (command 152) run at that frame.

#include <cstdint>
#include <vector>

#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/ObjectLink.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"
#include "data/ProjectUpgrade.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "data/UpgradeRecordList.h"
#include "data/ValueTypes.h"

namespace {

// The command that moves the animation's owner to a position (x in 242, y in 291; 591 = 1 for
// a position relative to the owner).
constexpr int32_t kMoveOwnerCommand = 152;

bool HasStillPicture(const TOrvaneObject& animation)
{
    return !animation.GetSprite(kAnimationStillPicture).HasNoPath();
}

bool MirrorsNothing(const TOrvaneObject& animation)
{
    return animation.GetLink(kAnimationMirrorSource).IsNull();
}

// The last standing animation of the outfit, in list order, for the direction; null when none.
TOrvaneObject FindStandingAnimation(const TOrvaneObject& outfit, int32_t direction)
{
    TOrvaneObject found;
    for (const TOrvaneObject* standing :
         TUpgradeRecordList::OfLinkList(outfit, kOutfitStandingAnimations, false)) {
        if (standing->GetInt(kAnimationDirection) == direction) {
            found = *standing;
        }
    }
    return found;
}

// A new standing animation of the outfit for the direction, named like the walk animation it
// stands for and placed among its siblings by its direction.
TOrvaneObject CreateStandingAnimation(TOrvane& project, const TOrvaneObject& outfit,
                                      const TOrvaneObject& walk)
{
    const int32_t direction = walk.GetInt(kAnimationDirection);
    TOrvaneObject standing;
    project.CreateObject(standing, eAnimations, outfit, kOutfitStandingAnimations);
    standing.SetName(walk.GetName());
    standing.SetInt(kAnimationDirection, direction, kWriteSilently);
    standing.SetSortIndex(direction);
    return standing;
}

} // namespace

void TProjectUpgrade::AddStandingAnimationsForStillPictures(TOrvaneObject& outfit)
{
    for (const TOrvaneObject* walk :
         TUpgradeRecordList::OfLinkList(outfit, kOutfitWalkAnimations, false)) {
        if (walk->IsNull() || !HasStillPicture(*walk) || !MirrorsNothing(*walk) ||
            !FindStandingAnimation(outfit, walk->GetInt(kAnimationDirection)).IsNull()) {
            continue;
        }
        TOrvaneObject standing = CreateStandingAnimation(m_project, outfit, *walk);
        standing.SetSpriteList(
            kAnimationFrames, TSpriteList{walk->GetSprite(kAnimationStillPicture)}, kWriteSilently);
        standing.SetPoint(kAnimationOrigin, walk->GetPoint(kAnimationOrigin), kWriteSilently);
        standing.SetInt(kAnimationLoops, 0, kWriteSilently);
    }
}

void TProjectUpgrade::AddStandingAnimationsForMirrors(TOrvaneObject& outfit)
{
    for (const TOrvaneObject* walk :
         TUpgradeRecordList::OfLinkList(outfit, kOutfitWalkAnimations, false)) {
        if (walk->IsNull()) {
            continue;
        }
        const TOrvaneObject mirrored = walk->GetLink(kAnimationMirrorSource);
        if (mirrored.IsNull() || !HasStillPicture(mirrored) ||
            !FindStandingAnimation(outfit, walk->GetInt(kAnimationDirection)).IsNull()) {
            continue;
        }
        const TOrvaneObject source =
            FindStandingAnimation(outfit, mirrored.GetInt(kAnimationDirection));
        if (source.IsNull()) {
            continue;
        }
        TOrvaneObject standing = CreateStandingAnimation(m_project, outfit, *walk);
        standing.SetLink(kAnimationMirrorSource, source, true);
    }
}

void TProjectUpgrade::DeleteEmptyWalkAnimations(TOrvaneObject& outfit)
{
    std::vector<TObjectLink> doomed;
    for (const TOrvaneObject* walk :
         TUpgradeRecordList::OfLinkList(outfit, kOutfitWalkAnimations, false)) {
        if (walk->GetListSize(kAnimationFrames) == 0 && MirrorsNothing(*walk)) {
            doomed.push_back(walk->GetObjectLink());
        }
    }
    for (const TObjectLink& link : doomed) {
        TOrvaneObject walk;
        if (m_project.ResolveLink(link, walk, false)) {
            m_project.DeleteObject(walk);
        }
    }
}

void TProjectUpgrade::TurnLastFramePositionsIntoFrameEvents()
{
    for (TOrvaneObject* animation : TUpgradeRecordList::OfTable(m_project, eAnimations)) {
        if (animation->IsNull()) {
            continue;
        }
        const TOrvaneObject owner = animation->GetParent();
        const int32_t ownerTable = owner.IsNull() ? -2 : owner.GetObjectLink().tableId;
        const bool sceneObject = ownerTable == eObjects &&
                                 owner.GetParentLink().tableId == eScenes &&
                                 !owner.GetParent().IsNull();
        if ((!sceneObject && ownerTable != eButtons) || animation->GetBool(kAnimationLegacyFlag) ||
            animation->GetInt(kAnimationLoops) == 1) {
            continue;
        }
        TSpriteList frames;
        animation->GetSpriteList(kAnimationFrames, frames);
        if (frames.empty()) {
            continue;
        }
        const TPoint position = frames.back().GetPosition();
        if (position == TPoint{0, 0}) {
            continue;
        }
        const int32_t lastIndex = static_cast<int32_t>(frames.size() - 1);

        TOrvaneObject event;
        for (const TOrvaneObject* candidate :
             TUpgradeRecordList::OfLinkList(*animation, kAnimationFrameEvents, false)) {
            if (candidate->GetObjectLink().tableId == eAnimationFrames &&
                candidate->GetInt(kFrameEventFrame) == lastIndex) {
                event = *candidate;
                break;
            }
        }
        if (event.IsNull()) {
            m_project.CreateObject(event, eAnimationFrames, *animation, kAnimationFrameEvents);
            event.SetInt(kFrameEventFrame, lastIndex, kWriteSilently);
        }
        TOrvaneObject action = event.GetLink(kFrameEventAction);
        if (action.IsNull()) {
            m_project.CreateObject(action, eActions, event, kFrameEventAction);
        } else if (action.GetObjectLink().tableId != eActions) {
            // Only a damaged file names another kind of record as the frame's action.
            continue;
        }
        TOrvaneObject part;
        m_project.CreateObject(part, eActionParts, action, kActionParts);
        part.SetInt(kPartCommand, kMoveOwnerCommand, kWriteSilently);
        part.SetInt(kPartIntegerA, position.x, kWriteSilently);
        part.SetInt(kPartIntegerB, position.y, kWriteSilently);
        part.SetInt(kPartIntegerC, 1, kWriteSilently);
        // Moving first rotates the sort indices exactly as moving up one place at a time would.
        part.Move(kMoveFirst);
    }
}

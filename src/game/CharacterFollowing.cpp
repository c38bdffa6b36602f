// The runtime character's behaviour beyond walking: following and walking up to characters, the
// interaction slots of characters, items, comments and the state around savegames.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/InteractionState.h"
#include "control/InteractionTypes.h"
#include "control/Interface.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsScenes.h"
#include "data/Orvane.h"
#include "data/TTCharacter.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/PolygonGeometry.h"
#include "game/RandomDraw.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "graphics/PictureIO.h"

namespace {

constexpr int32_t eButtonTypeGroup = 5;
constexpr int32_t eButtonTypeInGroup = 6;
// The least time between two new aims of a follower.
constexpr int64_t kFollowAimIntervalMs = 1000;

bool OnSameScene(const TOrvaneObject& a, const TOrvaneObject& b)
{
    return a.GetLink(kCharacterScene).Equals(b.GetLink(kCharacterScene));
}

} // namespace

int32_t OppositeDirection(int32_t direction)
{
    return direction + 180 < 360 ? direction + 180 : direction - 180;
}

bool GiveItemToCharacter(const TOrvaneObject& giver, const TOrvaneObject& receiver,
                         const TOrvaneObject& item)
{
    if (receiver.IsNull() || item.IsNull()) {
        return false;
    }
    TTCharacter(giver).RemoveItem(item);
    TTCharacter(receiver).AddItem(item, false);
    return true;
}

bool TGCharacter::IsCloseTo(const TGCharacter& other, bool followMode) const
{
    if (!OnSameScene(*this, other)) {
        return false;
    }
    const int64_t distance = std::llabs(int64_t{m_position.y} - other.m_position.y) +
                             std::llabs(int64_t{m_position.x} - other.m_position.x);
    int64_t reach = 50;
    if (followMode) {
        // Scripts and savegames write the scales and the distance: the one product that 64
        // bits do not hold, of two scales and a distance at their least, saturates.
        const int64_t scales = int64_t{other.GetInt(kCharacterScale)} + GetInt(kCharacterScale);
        if (__builtin_mul_overflow(scales, int64_t{m_followDistance}, &reach)) {
            reach = INT64_MAX;
        }
        reach /= 200;
    } else {
        const TPoint meeting = GetPoint(kCharacterMeetingPoint);
        if (meeting != kNoPoint) {
            return other.GetPoint(kCharacterPosition) == meeting;
        }
        const TSprite* picture = m_picture;
        if (picture == nullptr && m_currentAnimation != nullptr &&
            m_currentAnimation->HasValidFrame()) {
            picture = m_currentAnimation->GetCurrentPicture();
        }
        // A picture whose size is not known yet (not loaded) leaves the least reach.
        if (picture != nullptr && picture->GetScaledWidth() > 0) {
            reach = static_cast<int64_t>(1.5 * picture->GetScaledWidth());
        }
    }
    return distance <= reach;
}

void TGCharacter::UpdateFollowing()
{
    const TOrvaneObject met = GetLink(kCharacterCharacterWalkedTo);
    if (!met.IsNull() && met.GetPoint(kCharacterMeetingPoint) == kNoPoint &&
        g_gameControl != nullptr) {
        TGCharacter* runtime = g_gameControl->FindCharacter(met);
        if (runtime != nullptr && runtime->IsCloseTo(*this, false)) {
            g_gameControl->GetInteraction().ExecutePendingInteraction(runtime);
            StopWalking(true);
        }
    }
    if (m_followedCharacter == nullptr || !OnSameScene(*this, *m_followedCharacter)) {
        return;
    }
    if (IsCloseTo(*m_followedCharacter, true)) {
        StopWalking(true);
        const TOrvaneObject action = GetLink(kCharacterFollowAction);
        if (!action.IsNull()) {
            AddAction(action);
        }
        m_followStopwatch.Restart();
    } else if (m_followStopwatch.Elapsed() >= kFollowAimIntervalMs) {
        SetPoint(kCharacterWalkDestination, m_followedCharacter->m_position, kWriteIfChanged);
        m_followStopwatch.Restart();
    }
}

void TGCharacter::WalkToCharacter(const TGCharacter& target, int32_t interactionType)
{
    SetLink(kCharacterCharacterWalkedTo, target, false);
    m_followedCharacter = nullptr;
    if (OnSameScene(*this, target)) {
        TPoint point = target.GetPoint(kCharacterMeetingPoint);
        if (point == kNoPoint) {
            point = target.m_position;
        }
        SetPoint(kCharacterWalkDestination, point, kWriteIfChanged);
        if (g_gameControl != nullptr) {
            g_gameControl->GetInteraction().RecordInteraction(interactionType);
        }
    }
    m_followStopwatch.Restart();
}

bool TGCharacter::IsAt(const TManagedObject& other) const
{
    const auto* character = dynamic_cast<const TGCharacter*>(&other);
    return character != nullptr && IsCloseTo(*character, false);
}

void TGCharacter::TurnArrivingCharacter(TGCharacter* character)
{
    if (character == nullptr || character == this) {
        return;
    }
    const int32_t direction =
        DirectionAngle(static_cast<float>(int64_t{m_position.x} - character->m_position.x),
                       static_cast<float>(int64_t{m_position.y} - character->m_position.y));
    character->SetInt(kCharacterDirection, direction, kWriteIfChanged);
}

void TGCharacter::SendCharacterHere(TGCharacter* character, int32_t interactionType)
{
    if (character != nullptr) {
        character->WalkToCharacter(*this, interactionType);
    }
}

bool TGCharacter::CanReceiveItem(const InteractionTrigger& trigger) const
{
    if (trigger.character == this || GetListSize(kCharacterInterfaces) == 0) {
        return false;
    }
    const TOrvaneObject giver =
        trigger.character != nullptr ? TOrvaneObject(*trigger.character) : TOrvaneObject();
    return GiveItemToCharacter(giver, *this, trigger.otherParty);
}

void TGCharacter::RebuildInterfaceList()
{
    m_interfaces.clear();
    if (g_gameControl == nullptr) {
        return;
    }
    const std::vector<TPaintControl*> all = g_gameControl->GetAllInterfaces();
    TObjectVector records;
    GetSortedLinkList(kCharacterInterfaces, records);
    for (const TOrvaneObject* record : records) {
        for (TPaintControl* control : all) {
            auto* interface = dynamic_cast<TGInterface*>(control);
            if (interface != nullptr && interface->Equals(*record)) {
                m_interfaces.push_back(interface);
                break;
            }
        }
    }
    OwnedPointerVectorClear(records);
}

void TGCharacter::ShowItemsInInterfaces() const
{
    TObjectVector items;
    GetLinkList(kCharacterItems, 0, items);
    // A copy: the items' handlers may give the character other interfaces meanwhile.
    const std::vector<TGInterface*> interfaces = m_interfaces;
    for (TGInterface* interface : interfaces) {
        interface->UpdateItems(items);
    }
    OwnedPointerVectorClear(items);
}

void THCharacter::OnInterfacesWritten()
{
    RebuildInterfaceList();
    if (g_gameControl == nullptr) {
        return;
    }
    g_gameControl->UpdateShownInterfaces();
    const TOrvaneObject command = GetLink(kCharacterCommand);
    if (!command.IsNull()) {
        const TOrvaneObject holder = InterfaceOfCommand(command);
        for (const TGInterface* interface : m_interfaces) {
            if (interface->Equals(holder)) {
                g_gameControl->LayoutInterfaces(false, nullptr);
                return;
            }
        }
    }
    for (TGInterface* interface : m_interfaces) {
        const TOrvaneObject active = interface->GetLink(kInterfaceActiveCommand);
        if (!active.IsNull()) {
            interface->ClearLink(kInterfaceActiveCommand, false);
            interface->SetLink(kInterfaceActiveCommand, active, true);
            break;
        }
    }
    g_gameControl->LayoutInterfaces(false, nullptr);
}

void TGCharacter::GiveAllItems(const TOrvaneObject& receiver)
{
    // Giving to oneself would add nothing and then empty the inventory.
    if (receiver.IsNull() || receiver.Equals(*this)) {
        return;
    }
    TObjectVector items;
    GetSortedLinkList(kCharacterItems, items);
    TTCharacter(receiver).AddItems(items);
    OwnedPointerVectorClear(items);
    SetLinkList(kCharacterItems, items, true);
}

void TGCharacter::SetCommentSet(const TOrvaneObject& commentSet)
{
    m_comments.clear();
    m_comments.push_back(CommentEntry{});
    TObjectVector entries;
    commentSet.GetLinkList(kCommentSetEntries, 0, entries);
    for (const TOrvaneObject* entry : entries) {
        const TOrvaneObject subject = entry->GetLink(kCommentEntrySubject);
        const TObjectLink key = subject.IsNull() ? kNullObjectLink : subject.GetObjectLink();
        const TOrvaneObject text = entry->GetLink(kCommentEntryText);
        const TObjectLink textLink = text.IsNull() ? kNullObjectLink : text.GetObjectLink();
        const auto found = std::find_if(m_comments.begin(), m_comments.end(),
                                        [&](const CommentEntry& c) { return c.subject == key; });
        if (found != m_comments.end()) {
            found->texts.push_back(textLink);
        } else {
            m_comments.push_back(CommentEntry{key, {textLink}});
        }
    }
    OwnedPointerVectorClear(entries);
}

TObjectLink TGCharacter::SayRandomComment(const TOrvaneObject& subject)
{
    if (m_comments.empty()) {
        return kNullObjectLink;
    }
    const TObjectLink key = subject.IsNull() ? kNullObjectLink : subject.GetObjectLink();
    const CommentEntry* chosen = nullptr;
    for (const CommentEntry& entry : m_comments) {
        if (entry.subject == key) {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr && GetProject() != nullptr) {
        for (const CommentEntry& entry : m_comments) {
            TOrvaneObject button;
            if (entry.subject == kNullObjectLink ||
                !GetProject()->ResolveLink(entry.subject, button, false)) {
                continue;
            }
            const int32_t type = button.GetInt(kButtonType);
            if (type != eButtonTypeGroup && type != eButtonTypeInGroup) {
                continue;
            }
            TObjectVector members;
            button.GetLinkList(kButtonGroupedCommands, 0, members);
            const bool lists =
                std::any_of(members.begin(), members.end(), [&](const TOrvaneObject* member) {
                    return member->GetObjectLink() == key;
                });
            OwnedPointerVectorClear(members);
            if (lists) {
                chosen = &entry;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        chosen = &m_comments.front();
    }
    if (chosen->texts.empty()) {
        return kNullObjectLink;
    }
    const TObjectLink text =
        chosen->texts[static_cast<size_t>(RandomDraw()) % chosen->texts.size()];
    TOrvaneObject record;
    if (g_gameControl != nullptr && GetProject() != nullptr &&
        GetProject()->ResolveLink(text, record, false)) {
        const int32_t alignment = g_gameControl->GetGameRecord().GetInt(kGameSpokenTextAlignment);
        g_gameControl->ShowText(record, this, alignment, TOrvaneObject(), TPoint{});
    }
    return text;
}

void TGCharacter::StoreState()
{
    if (m_followedCharacter != nullptr) {
        SetLink(kCharacterFollowed, *m_followedCharacter, false);
    } else {
        ClearLink(kCharacterFollowed, false);
    }
    SetInt(kCharacterFollowDistance, m_followDistance, kWriteSilently);
    SetPoint(kCharacterPosition, m_position, kWriteSilently);
}

void TGCharacter::RestoreState()
{
    SetCountdown(0);
    const TOrvaneObject outfit = GetLink(kCharacterOutfit);
    if (outfit.Equals(m_currentOutfit) && !outfit.IsNull()) {
        m_walkAnimationIndex = AnimationIndexForDirection(GetInt(kCharacterDirection), 0);
        AttachRunningAnimations(this);
        // The running entry of an animation that was not preloaded is left out of a savegame:
        // without it the saved kind names no animation, and the character's idle animation
        // starts again as the scene shows him.
        if (m_currentAnimation == nullptr) {
            SetInt(kCharacterAnimationKind, eCharacterAnimationNone, kWriteSilently);
        }
    } else {
        SetOutfit(outfit);
    }
    SetCommentSet(GetLink(kCharacterCommentSet));
    m_shown = GetBool(kCharacterVisible);
    m_position = GetPoint(kCharacterPosition);
    m_exactX = m_position.x;
    m_exactY = m_position.y;
    const TOrvaneObject scene = GetLink(kCharacterScene);
    m_hasBlockingPolygons = m_walkSystem.SetWaySystem(scene.GetLink(kSceneWaySystem));
    m_walkSystem.GetScaleTable().Rebuild(
        scene.IsNull() ? 0 : scene.GetSprite(kSceneBackground).GetScaledHeight(),
        m_walkSystem.GetWayPoints());
    m_followedCharacter = g_gameControl != nullptr
                              ? g_gameControl->FindCharacter(GetLink(kCharacterFollowed))
                              : nullptr;
    m_followDistance = GetInt(kCharacterFollowDistance);
    m_walkState = GetInt(kCharacterWalkState);
    if (m_walkState != eWalkStateWalking && m_walkState != eWalkStateStanding) {
        // Any other state would count as walking, or as unloading, for good.
        wxLogWarning("Character \"%s\" was saved in the walk state %d, which is neither standing "
                     "nor walking; it stands.",
                     GetName(), m_walkState);
        m_walkState = eWalkStateStanding;
        SetInt(kCharacterWalkState, eWalkStateStanding, kWriteSilently);
    }
    m_walkSound = GetPath(kCharacterWalkSound);
    m_hasWalkSound = !m_walkSound.GetFullPath().empty();
    m_walkSoundPlaying = false;
    if (m_walkState == eWalkStateWalking) {
        // The walk is searched again from the stored position to the stored end. The object it
        // goes to (field 515) is kept: on arrival it decides whether the recorded interaction
        // runs, so a walk to an object saved on its way runs the interaction as an unsaved one.
        // The saved walk may pass where the character sees no way point (along a blocking
        // polygon's edge, or a truncated pixel inside its corner), where a new walk could not
        // start: the restored one goes to the nearest way point first and on to its end.
        const TPoint destination = GetPoint(kCharacterWalkDestination);
        if (destination == m_position) {
            // Saved before the frame that sees a walk arrive where it already stands (a path
            // that ends at his own way point): that frame comes after the load as it would
            // have, and what waits for the arrival runs then, instead of the walk just ending.
            m_walkSystem.SetDirectTarget(destination);
            m_walkStepStopwatch.Restart();
        } else {
            WalkToPoint(destination, true, TUnseenStart::eNearestWayPoint);
            if (m_walkState != eWalkStateWalking) {
                wxLogWarning("Character \"%s\" was saved walking to (%d, %d), but no walk there "
                             "is found from (%d, %d); it stands.",
                             GetName(), destination.x, destination.y, m_position.x, m_position.y);
            }
        }
    }
    m_opacity = static_cast<float>(KeepWithin(kCharacterOpacity, "opacity", 0, 100)) / 100.0f;
    m_fadeStopwatch.Restart();
    FadeTo(KeepWithin(kCharacterFadeTarget, "fade target", 0, 100),
           KeepWithin(kCharacterFadeDuration, "fade duration", 0, INT32_MAX));
    ShowItemsInInterfaces();
    m_randomAnimationDelay = RandomDraw() % 20000 + 10000;
    m_randomAnimationStopwatch.Restart();
}

// The runtime character's drawing, hit test, life, placing and field-change handler. The choice
// and switching of its animations are in CharacterAnimations.cpp.
#include "game/Character.h"

#include <cmath>

#include "control/GameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TTText.h"
#include "game/Animation.h"
#include "game/RandomDraw.h"
#include "game/RunningAnimations.h"
#include "game/RunningValues.h"
#include "graphics/ModelAnimation.h"
#include "graphics/PictureIO.h"

namespace {

// Tints above this (such as -1) mean none of the character's own.
constexpr uint32_t kLargestTint = 0xFFFFFF;

} // namespace

TMCharacter::TMCharacter(const TOrvaneObject& record) : TManagedObject(record)
{
    m_noWalk = false;
    m_noDefaultReaction = false;
}

bool TMCharacter::HitTest(const TPoint& point, const HitFilter& filter) const
{
    // A null excluded character excludes nobody, so the comparison is made only when one is given.
    if (!filter.characters ||
        (!filter.excludedCharacter.IsNull() && filter.excludedCharacter.Equals(*this))) {
        return false;
    }
    return ContainsPoint(point);
}

TRect TMCharacter::GetFrameRect() const
{
    // The running animation's picture comes first and m_picture is only the fallback. With
    // neither, the default rectangle is returned instead of an error, so callers need no null
    // check.
    if (m_currentAnimation != nullptr && m_currentAnimation->GetCurrentPicture() != nullptr) {
        const TRect& rect = m_currentAnimation->GetCurrentPicture()->GetScreenRect();
        if (const TModelAnimation* model = m_currentAnimation->GetModelAnimation()) {
            return model->GetScreenRect(rect.x, rect.y, rect.width, rect.height);
        }
        return rect;
    }
    if (m_picture != nullptr) {
        return m_picture->GetScreenRect();
    }
    return TRect{};
}

bool TMCharacter::ContainsPoint(const TPoint& point) const
{
    if (!m_shown) {
        return false;
    }
    const TRect rect = GetFrameRect();
    // The right and bottom edges are exclusive: x 100 with width 50 covers 100 to 149. The sums
    // are made in 64 bits so that a rectangle near the int32_t limit cannot wrap round.
    if (point.x < rect.x || point.y < rect.y || point.x >= int64_t{rect.x} + rect.width ||
        point.y >= int64_t{rect.y} + rect.height) {
        return false;
    }
    // The picture whose mask is asked is chosen apart from the rectangle: the animation's picture
    // counts only while its frame is valid, otherwise m_picture does.
    const TPictureIO* picture = m_picture;
    if (m_currentAnimation != nullptr && m_currentAnimation->HasValidFrame()) {
        picture = m_currentAnimation->GetCurrentPicture();
    }
    // Without a picture, or with one that has no path, no mask is asked and the whole rectangle
    // counts as the character.
    if (picture == nullptr || picture->HasNoPath()) {
        return true;
    }
    // A scale of 0 or less has no pixels to hit (and would divide by zero).
    const float scale = static_cast<float>(picture->GetScale()) / 100.0f;
    if (!(scale > 0.0f)) {
        return false;
    }
    // Inside the rectangle both differences are small and positive.
    const TPoint local{static_cast<int32_t>(static_cast<float>(int64_t{point.x} - rect.x) / scale),
                       static_cast<int32_t>(static_cast<float>(int64_t{point.y} - rect.y) / scale)};
    // The mask is in unscaled pixels. At scale 50, a point 30 pixels right of the rectangle's edge
    // asks for mask column 30 / 0.5 = 60.
    return !picture->IsTransparentAt(local);
}

int32_t TMCharacter::GetDrawOrder() const
{
    return m_position.y;
}

wxString TMCharacter::GetDisplayName() const
{
    return TTText(GetLink(kCharacterNameText)).GetText();
}

void TMCharacter::AttachAnimation(TGAnimation* animation)
{
    // Attaching the animation already held must change nothing, or the code below would hide the
    // one just kept.
    if (animation == m_currentAnimation) {
        return;
    }
    // The new pointer is stored before the old animation is hidden. Should hiding it lead to
    // OnAnimationRemoved, the old one no longer matches m_currentAnimation and no standing
    // animation is started over the new one.
    TGAnimation* previous = m_currentAnimation;
    m_currentAnimation = animation;
    HideAnimationForOwner(previous, this);
}

int32_t TMCharacter::GetDirection() const
{
    return GetInt(kCharacterDirection);
}

void TMCharacter::GetActions(TObjectVector& actions) const
{
    // The handles are appended after whatever the caller's list already holds. They are not freed
    // here, so they pass to the caller along with the list.
    TObjectVector sorted;
    GetSortedLinkList(kCharacterActions, sorted);
    actions.insert(actions.end(), sorted.begin(), sorted.end());
}

TGCharacter::TGCharacter(const TOrvaneObject& record, const TOrvaneObject& startScene)
    : TMCharacter(record)
{
    // Until a notified write or a savegame gives it, the follow distance is the record's.
    m_followDistance = GetInt(kCharacterFollowDistance);
    // The record may carry a walk state, scene and animation kind from elsewhere. They are
    // overwritten to match a character that stands and has no animation running yet.
    SetInt(kCharacterWalkState, m_walkState, kWriteSilently);
    if (startScene.IsNull()) {
        ClearLink(kCharacterScene, false);
    } else {
        SetLink(kCharacterScene, startScene, false);
    }
    SetInt(kCharacterAnimationKind, eCharacterAnimationNone, kWriteSilently);
}

TGCharacter::~TGCharacter()
{
    ClearOutfitAnimations();
    m_interfaces.clear();
    m_areas.clear();
}

bool TGCharacter::IsOnShownScene() const
{
    if (GetProject() == nullptr) {
        return false;
    }
    TOrvaneObject game;
    GetProject()->GetGameObject(game);
    const TOrvaneObject shown = game.GetLink(kGameCurrentScene);
    // A null shown scene gives false even when the character's own scene is null too, so two
    // missing scenes never count as a match.
    return !shown.IsNull() && GetLink(kCharacterScene).Equals(shown);
}

void TGCharacter::SyncAnimationToPosition()
{
    // Once the fallback picture is dropped, GetFrameRect and ContainsPoint depend on the animation
    // alone.
    m_picture = nullptr;
    // An animation with neither a valid frame nor a model has nothing to place and is left as it
    // is.
    if (m_currentAnimation != nullptr &&
        (m_currentAnimation->HasValidFrame() || m_currentAnimation->HasModel())) {
        m_currentAnimation->SetPositionAndSize(m_position, GetInt(kCharacterScale));
    }
}

void TGCharacter::PlaceCurrentAnimation()
{
    // Off the shown scene nothing is moved and the paint control is not switched. Draw
    // synchronises again before it paints.
    if (!IsOnShownScene()) {
        return;
    }
    if (g_gameControl != nullptr) {
        g_gameControl->GetScene().MakeCurrent();
    }
    SyncAnimationToPosition();
}

void TGCharacter::Draw()
{
    SyncAnimationToPosition();
    const int32_t tint = GetInt(kCharacterTint);
    // The cast makes one comparison reject both ends: -1 becomes 0xFFFFFFFF, which is above
    // 0xFFFFFF. The tint then comes from the scene at the character's position, while 0 to
    // 0xFFFFFF is used as written.
    if (static_cast<uint32_t>(tint) > kLargestTint && g_gameControl != nullptr) {
        m_tint = g_gameControl->GetScene().GetCharacterTint(m_position);
    } else {
        m_tint = tint;
    }
    TManagedObject::Draw();
}

int32_t TGCharacter::KeepWithin(int32_t fieldId, const char* fieldName, int32_t lowest,
                                int32_t highest)
{
    return KeepRunningIntWithin(*this, fieldId, fieldName, lowest, highest,
                                [this] { return DescribeRecord(*this); });
}

void TGCharacter::StoreOpacity()
{
    // The fraction is cut off, not rounded: 0.5 gives 50 and 0.999 gives 99. The write is silent
    // because a notified one would reach the opacity case of OnFieldChanged and start a fade.
    SetInt(kCharacterOpacity, static_cast<int32_t>(m_opacity * 100.0f), kWriteSilently);
}

TOrvaneObject TGCharacter::GetCurrentAnimation() const
{
    return m_currentAnimation != nullptr ? TOrvaneObject(*m_currentAnimation) : TOrvaneObject();
}

void TGCharacter::ReloadAppearance()
{
    // SetOutfit returns early when the outfit is already worn, so a reload with an unchanged
    // outfit keeps the running animation.
    SetOutfit(GetLink(kCharacterOutfit));
    SetCommentSet(GetLink(kCharacterCommentSet));
    m_walkSound = GetPath(kCharacterWalkSound);
    m_hasWalkSound = !m_walkSound.GetFullPath().empty();
    // For a draw of 0 or more this gives 10000 to 29999 milliseconds: a draw of 45000 leaves 5000,
    // which makes 15000.
    m_randomAnimationDelay = RandomDraw() % 20000 + 10000;
    m_randomAnimationStopwatch.Restart();
    m_walkStepStopwatch.Restart();
}

void TGCharacter::ContinueAfterMenu()
{
    for (TStopwatch* stopwatch : {&m_walkStepStopwatch, &m_fadeStopwatch}) {
        // Shifting takes the pause out of the elapsed time: 5000 ms with 3000 ms of menu becomes
        // 2000.
        stopwatch->Shift(g_pauseStopwatch.Elapsed());
        // A stopwatch started during the pause would come out negative: 1000 ms less a pause of
        // 3000 gives -2000. It starts afresh instead.
        if (stopwatch->Elapsed() < 0) {
            stopwatch->Restart();
        }
    }
}

void TGCharacter::StopWalking(bool restartIdle)
{
    // The state must be standing before the walk animation is stopped below, because
    // StopSpecialAnimation returns to the standing animation only in that state.
    m_walkState = eWalkStateStanding;
    // Both writes are silent. Notified ones would come back through OnFieldChanged, the state into
    // this method again and the destination into WalkToPoint.
    SetInt(kCharacterWalkState, eWalkStateStanding, kWriteSilently);
    SetPoint(kCharacterWalkDestination, GetPoint(kCharacterPosition), kWriteSilently);
    ClearLink(kCharacterObjectWalkedTo, false);
    // Only a walk animation is stopped, so a talk or action animation survives the end of a walk.
    // The standing animation may start here even when restartIdle is false.
    if (GetInt(kCharacterAnimationKind) == eCharacterAnimationWalk) {
        StopSpecialAnimation(true);
    }
    StopWalkSound();
    ClearLink(kCharacterCharacterWalkedTo, false);
    if (restartIdle) {
        // Harmless after the standing animation has started above, since PlayStandingAnimation
        // returns when that kind is already playing. A character who is speaking gets the talk
        // animation instead.
        RestartIdleAnimation();
    }
}

THCharacter::THCharacter(const TOrvaneObject& record, const TOrvaneObject& startScene)
    : TGCharacter(record, startScene)
{
    // The listener is added after the base constructor has made its first writes, so those do not
    // reach OnFieldChanged.
    AddListener(this, kChangeFieldValue);
    m_listenedOutfit = GetLink(kCharacterOutfit);
    if (!m_listenedOutfit.IsNull()) {
        m_listenedOutfit.AddListener(this, kChangeFieldValue);
    }
}

THCharacter::~THCharacter()
{
    RemoveListener(this);
    // The outfit listened to, which a silent write of field 276 may have left behind.
    if (!m_listenedOutfit.IsNull()) {
        m_listenedOutfit.RemoveListener(this);
    }
}

// The record and the outfit both report here, and the field number alone selects the case. For
// link fields the handle is the link's value before the write, which the outfit and scene cases
// need.
void THCharacter::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    switch (fieldId) {
    case kCharacterOutfit: {
        if (handle != nullptr && !handle->IsNull()) {
            TOrvaneObject previous(*handle);
            previous.RemoveListener(this);
        }
        // The handle names the outfit before this write, m_listenedOutfit the one registered on.
        // After a silent write they can differ, so the listener is taken off both.
        if (!m_listenedOutfit.IsNull()) {
            m_listenedOutfit.RemoveListener(this);
        }
        m_listenedOutfit = GetLink(kCharacterOutfit);
        if (!m_listenedOutfit.IsNull()) {
            m_listenedOutfit.AddListener(this, kChangeFieldValue);
        }
        SetOutfit(m_listenedOutfit);
        break;
    }
    case kCharacterDirection:
        OnDirectionChanged(GetInt(kCharacterDirection));
        break;
    case kCharacterWalkSound:
        SetWalkSound(GetPath(kCharacterWalkSound));
        break;
    case kCharacterCommentSet:
        SetCommentSet(GetLink(kCharacterCommentSet));
        break;
    case kCharacterScalesWithWaySystem:
    case kCharacterScaleFactor:
        UpdateScale();
        break;
    case kCharacterVisible:
        SetShown(GetBool(kCharacterVisible));
        break;
    case kCharacterScene:
        if (handle != nullptr) {
            OnSceneWritten(*handle);
        }
        break;
    case kCharacterFollowed: {
        const TOrvaneObject followed = GetLink(kCharacterFollowed);
        if (followed.IsNull()) {
            StopWalking(true);
            m_followedCharacter = nullptr;
            break;
        }
        // Following replaces a walk up to a character, so the two do not steer at once.
        ClearLink(kCharacterCharacterWalkedTo, false);
        m_followedCharacter =
            g_gameControl != nullptr ? g_gameControl->FindCharacterOrCurrent(followed) : nullptr;
        // Across scenes the followed character's position means nothing here, so no destination is
        // set. The pointer is kept all the same.
        if (m_followedCharacter != nullptr &&
            GetLink(kCharacterScene).Equals(m_followedCharacter->GetLink(kCharacterScene))) {
            SetPoint(kCharacterWalkDestination, m_followedCharacter->GetPoint(kCharacterPosition),
                     kWriteIfChanged);
        }
        m_followStopwatch.Restart();
        break;
    }
    case kCharacterFollowDistance:
        m_followDistance = GetInt(kCharacterFollowDistance);
        break;
    case kCharacterWalkState:
        // Only a write of standing acts. Any other value leaves m_walkState as it was, since walks
        // start through the destination or the object walked to.
        if (GetInt(kCharacterWalkState) == eWalkStateStanding) {
            StopWalking(true);
        }
        break;
    case kCharacterPosition:
        // The members must hold the new point before the animations restart below, because
        // PlayCharacterAnimation places the new one at m_position.
        m_position = GetPoint(kCharacterPosition);
        m_exactX = m_position.x;
        m_exactY = m_position.y;
        // The standing animation is ended first so that StopWalking can start it again at the new
        // position. StopWalking also sets the destination to this position, which ends any walk
        // under way.
        StopStandingAnimation();
        StopWalking(true);
        UpdateScale();
        if (g_gameControl != nullptr) {
            g_gameControl->CheckScrollBorders(*this);
        }
        break;
    case kCharacterWalkDestination:
        WalkToPoint(GetPoint(kCharacterWalkDestination), false);
        break;
    case kCharacterObjectWalkedTo: {
        const TOrvaneObject object = GetLink(kCharacterObjectWalkedTo);
        if (!object.IsNull()) {
            const TPoint point = object.GetPoint(kObjectStandPosition);
            // Silent, because the destination case would call WalkToPoint with keepObject false
            // and so lose the object this walk is for.
            SetPoint(kCharacterWalkDestination, point, kWriteSilently);
            WalkToPoint(point, true);
        }
        break;
    }
    case kCharacterCommand:
        if (GetProject() != nullptr) {
            TOrvaneObject game;
            GetProject()->GetGameObject(game);
            const TOrvaneObject command = GetLink(kCharacterCommand);
            if (command.IsNull()) {
                game.ClearLink(kGameActiveCommand, true);
            } else {
                game.SetLink(kGameActiveCommand, command, true);
            }
        }
        break;
    case kCharacterInterfaces:
        OnInterfacesWritten();
        break;
    // Percentages outside 0 to 100 and a negative duration (a fade at once) are clamped.
    case kCharacterOpacity:
        FadeTo(KeepWithin(kCharacterOpacity, "opacity", 0, 100), 0);
        break;
    case kCharacterFadeTarget:
        FadeTo(KeepWithin(kCharacterFadeTarget, "fade target", 0, 100),
               KeepWithin(kCharacterFadeDuration, "fade duration", 0, INT32_MAX));
        break;
    case kCharacterItems:
        // The interfaces show the inventory of the current character, so a change in another's
        // items must not replace it.
        if (g_gameControl != nullptr && g_gameControl->GetCurrentCharacter() == this) {
            ShowItemsInInterfaces();
        }
        break;
    default:
        break;
    }
}

void THCharacter::OnSceneWritten(const TOrvaneObject& previous)
{
    // The new scene is read before the field is put back, as the next step overwrites it.
    const TOrvaneObject scene = GetLink(kCharacterScene);
    // The scene code below thus finds the character still on the scene he leaves. The write back
    // is not notified, or it would enter this method again.
    if (previous.IsNull()) {
        ClearLink(kCharacterScene, false);
    } else {
        SetLink(kCharacterScene, previous, false);
    }
    TPoint point = m_position;
    TObjectVector objects;
    scene.GetSortedLinkList(kSceneObjects, objects);
    // The point is copied out of the first object before the handles are freed. A scene without
    // objects keeps the character's present position.
    if (!objects.empty() && !objects.front()->IsNull()) {
        point = objects.front()->GetPoint(kObjectStandPosition);
    }
    OwnedPointerVectorClear(objects);
    // Without a game control nobody can carry out the move, and the character stays on the
    // previous scene.
    if (g_gameControl == nullptr) {
        return;
    }
    const int32_t direction = GetInt(kCharacterDirection);
    if (g_gameControl->GetCurrentCharacter() == this) {
        g_gameControl->GetScene().ShowSceneWithCharacter(this, scene, true, point, direction);
        return;
    }
    g_gameControl->GetScene().PlaceCharacterAtPosition(this, scene, point);
}

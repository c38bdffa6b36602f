// The runtime character's animations: the outfit's walk, talk and standing lists, the choice of
// the animation for a direction, the animation kinds and their changes, random idle animations
// and preloading.
#include <algorithm>

#include "control/GameControl.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/RandomDraw.h"
#include "game/RunningAnimations.h"

namespace {

// The variant v of a run of equal angles from first to last (inclusive), counted up from the
// first, or the first when the run is shorter.
int32_t VariantUp(int32_t first, int32_t last, int32_t variant)
{
    // With a run at indexes 2 to 4, variant 1 gives 3, while variant 3 is past the run's three
    // entries and gives 2. The variant must not be negative.
    return variant < last - first + 1 ? first + variant : first;
}

// The run of equal angles that ends at index last: its lowest index.
int32_t RunStartEndingAt(const std::vector<int32_t>& angles, int32_t last)
{
    // The index must be valid. With angles 0, 90, 90, 180 and last 2, the walk down stops at 1.
    int32_t first = last;
    while (first > 0 &&
           angles[static_cast<size_t>(first - 1)] == angles[static_cast<size_t>(last)]) {
        --first;
    }
    return first;
}

// The run of equal angles that starts at index first: its highest index.
int32_t RunEndStartingAt(const std::vector<int32_t>& angles, int32_t first)
{
    // With angles 0, 90, 90, 180 and first 1, the walk up stops at 2. The bound check comes first
    // so that the entry past the end is never read.
    int32_t last = first;
    const int32_t n = static_cast<int32_t>(angles.size());
    while (last + 1 < n &&
           angles[static_cast<size_t>(last + 1)] == angles[static_cast<size_t>(first)]) {
        ++last;
    }
    return last;
}

// Appends handles on the list's animations in sort-index order and their direction angles, and
// marks each depth-sorted and endless.
void TakeOutfitList(const TOrvaneObject& outfit, int32_t fieldId, TObjectVector& animations,
                    std::vector<int32_t>& angles)
{
    TObjectVector sorted;
    outfit.GetSortedLinkList(fieldId, sorted);
    for (TOrvaneObject* animation : sorted) {
        // Angle and handle are appended in the same pass, so an index found in the angle list is
        // valid for the animation list too.
        angles.push_back(animation->GetInt(kAnimationDirection));
        animation->SetBool(kAnimationDepthSorted, true, kWriteIfChanged);
        animation->SetInt(kAnimationLoops, 0, kWriteIfChanged);
        // The handle itself is moved over, not copied. The receiving list owns it from here, and
        // ClearOutfitAnimations frees it.
        animations.push_back(animation);
    }
}

} // namespace

bool TGCharacter::IsActionAnimationPlaying() const
{
    return GetInt(kCharacterAnimationKind) == eCharacterAnimationAction;
}

const TObjectVector& TGCharacter::AnimationsOfKind(int32_t kind) const
{
    switch (kind) {
    case eCharacterAnimationTalk:
        return m_talkAnimations;
    case eCharacterAnimationStanding:
        return m_standingAnimations;
    default:
        return m_walkAnimations;
    }
}

const std::vector<int32_t>& TGCharacter::AnglesOfKind(int32_t kind) const
{
    switch (kind) {
    case eCharacterAnimationTalk:
        return m_talkAngles;
    case eCharacterAnimationStanding:
        return m_standingAngles;
    default:
        return m_walkAngles;
    }
}

void TGCharacter::ReleaseCurrentAnimation()
{
    // The member is cleared before hiding, so that a removal reported back to OnAnimationRemoved
    // does not match and start a standing animation in the middle of the release.
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimationForOwner(current, this);
}

void TGCharacter::ClearOutfitAnimations()
{
    ReleaseCurrentAnimation();
    // The kind has to follow the release: if it still said standing or talk, the matching play
    // method would take the animation as running and do nothing.
    SetInt(kCharacterAnimationKind, eCharacterAnimationNone, kWriteSilently);
    m_randomAnimationStopwatch.Restart();
    OwnedPointerVectorClear(m_walkAnimations);
    OwnedPointerVectorClear(m_talkAnimations);
    OwnedPointerVectorClear(m_standingAnimations);
    m_walkAngles.clear();
    m_talkAngles.clear();
    m_standingAngles.clear();
    m_picture = nullptr;
}

void TGCharacter::SetOutfit(const TOrvaneObject& outfit)
{
    if (outfit.Equals(m_currentOutfit)) {
        return;
    }
    // No return to standing here, since that would start an animation of the outfit being taken
    // off.
    StopSpecialAnimation(false);
    if (m_preloadAnimations) {
        // Unloading reads the direction lists, so it must come before ClearOutfitAnimations
        // empties them.
        UnloadAnimations();
    }
    m_currentOutfit = outfit;
    ClearOutfitAnimations();
    if (!outfit.IsNull()) {
        TakeOutfitList(outfit, kOutfitTalkAnimations, m_talkAnimations, m_talkAngles);
        TakeOutfitList(outfit, kOutfitStandingAnimations, m_standingAnimations, m_standingAngles);
        TakeOutfitList(outfit, kOutfitWalkAnimations, m_walkAnimations, m_walkAngles);
    }
    const bool onShownScene = IsOnShownScene();
    if (onShownScene) {
        PreloadAnimations();
    }
    // The kind is none by now, so kind 0 selects the walk list and the index is that of a walk
    // animation.
    m_walkAnimationIndex = AnimationIndexForDirection(GetInt(kCharacterDirection), 0);
    // Off the shown scene the lists and the index are ready, but nothing is started.
    if (!onShownScene) {
        return;
    }
    if (m_walkState == eWalkStateStanding) {
        const bool speaking = g_gameControl != nullptr && g_gameControl->IsSpeaking(*this);
        if (speaking) {
            PlayTalkAnimation();
        } else {
            PlayStandingAnimation();
        }
    } else if (m_walkState == eWalkStateWalking) {
        PlayWalkAnimation();
    }
}

int32_t TGCharacter::AnimationIndexForDirection(int32_t direction, int32_t kind) const
{
    // Kind 0 stands for the kind now playing. None, random and action have no direction list of
    // their own, so they fall through to the walk angles.
    if (kind == 0) {
        kind = GetInt(kCharacterAnimationKind);
    }
    const std::vector<int32_t>& angles = AnglesOfKind(kind);
    const int32_t n = static_cast<int32_t>(angles.size());
    // Callers must expect -1 for an empty list; PlayDirectionAnimation then plays nothing.
    if (n == 0) {
        return -1;
    }
    const int32_t variant = std::max(GetInt(kCharacterVariant), 0);
    // The differences are taken in 64 bits, because the direction and the angles may be any
    // integers and an int32_t difference could overflow.
    const int64_t a = direction;
    int32_t i = 0;
    // Afterwards i is the first angle above the direction. This relies on the outfit's sort-index
    // order giving ascending angles, as nothing here sorts them.
    while (i < n && angles[static_cast<size_t>(i)] <= direction) {
        ++i;
    }
    // Between two angles the nearer wins and a tie goes to the lower. With 0, 90, 180, 270 and
    // direction 100, i is 2, the distances are 10 and 80, and index 1 results; 135 is a tie and
    // gives 1 as well.
    if (i < n && i > 0) {
        const int64_t lower = a - angles[static_cast<size_t>(i - 1)];
        const int64_t upper = angles[static_cast<size_t>(i)] - a;
        if (upper < lower) {
            return VariantUp(i, RunEndStartingAt(angles, i), variant);
        }
        return VariantUp(RunStartEndingAt(angles, i - 1), i - 1, variant);
    }
    // Below every angle the lower neighbour is the last one, reached across 360. With angles 45
    // and 315 and direction 10, the distances are 10 - 315 + 360 = 55 and 35, so index 0 is taken.
    if (i == 0) {
        const int64_t lower = a - angles[static_cast<size_t>(n - 1)] + 360;
        const int64_t upper = angles[0] - a;
        if (upper < lower) {
            return VariantUp(0, RunEndStartingAt(angles, 0), variant);
        }
        return VariantUp(RunStartEndingAt(angles, n - 1), n - 1, variant);
    }
    // At or above every angle.
    const int64_t lower = a - angles[static_cast<size_t>(n - 1)];
    // The upper neighbour is the first angle, one turn on. With angles 0 and 270 and direction
    // 350, the distances are 80 and 10, so index 0 is taken. Unlike the other two cases, a tie
    // goes to the upper neighbour: 315 gives index 0.
    const int64_t upper = angles[0] - a + 360;
    if (lower < upper) {
        // Here the variants of the last run count downwards from its end.
        const int32_t first = RunStartEndingAt(angles, n - 1);
        // With six angles and a last run at indexes 3 to 5, variant 1 gives 4, and variant 3,
        // beyond the run, gives 5.
        return variant < n - first ? n - 1 - variant : n - 1;
    }
    return VariantUp(0, RunEndStartingAt(angles, 0), variant);
}

TGAnimation* TGCharacter::PlayCharacterAnimation(const TOrvaneObject& animation, int32_t kind,
                                                 bool reverse)
{
    // Off the shown scene only an action animation may start; for the other kinds the caller gets
    // null.
    if (!IsOnShownScene() && kind != eCharacterAnimationAction) {
        return nullptr;
    }
    if (GetInt(kCharacterAnimationKind) != eCharacterAnimationNone) {
        StopSpecialAnimation(false);
    }
    // Needed even after the stop above: an animation given through AttachAnimation can be current
    // while the kind is none.
    ReleaseCurrentAnimation();
    TOrvaneObject data(animation);
    data.SetPoint(kAnimationOffset, m_position, kWriteIfChanged);
    TGAnimation* started = AddAnimation(data, this, reverse, GetInt(kCharacterScale));
    if (m_currentAnimation != nullptr) {
        // The started handler made another animation the character's own while this one
        // started (a script that plays one of his as this one begins): the later wish stands,
        // and the one started here goes, so that he never owns an animation that he does not
        // show, which would run on unseen and come back from a savegame as the one he shows.
        if (started != nullptr && started != m_currentAnimation) {
            HideAnimationForOwner(started, this);
        }
        return nullptr;
    }
    m_currentAnimation = started;
    PlaceCurrentAnimation();
    // A state other than standing or walking ends as standing. The new kind is not written until
    // after this, so StopWalking does not see a walk kind and release the animation just started.
    if (m_walkState != eWalkStateStanding && m_walkState != eWalkStateWalking) {
        StopWalking(false);
    }
    // If nothing started, the kind stays none, so the play methods do not mistake it for a running
    // animation and can try again.
    if (m_currentAnimation != nullptr) {
        SetInt(kCharacterAnimationKind, kind, kWriteSilently);
    }
    return m_currentAnimation;
}

void TGCharacter::PlayDirectionAnimation(int32_t kind)
{
    const int32_t index = AnimationIndexForDirection(GetInt(kCharacterDirection), kind);
    const TObjectVector& animations = AnimationsOfKind(kind);
    // An outfit without animations of this kind gives -1, and the character then keeps whatever he
    // is playing.
    if (index < 0 || index >= static_cast<int32_t>(animations.size())) {
        return;
    }
    // A copy: the lists change when the outfit does, which starting may cause.
    const TOrvaneObject animation(*animations[static_cast<size_t>(index)]);
    PlayCharacterAnimation(animation, kind, false);
}

void TGCharacter::PlayWalkAnimation()
{
    // Repeated calls during a walk leave the running animation alone instead of starting it over
    // from its first frame.
    if (GetInt(kCharacterAnimationKind) != eCharacterAnimationWalk) {
        PlayDirectionAnimation(eCharacterAnimationWalk);
    }
}

void TGCharacter::PlayTalkAnimation()
{
    if (GetInt(kCharacterAnimationKind) != eCharacterAnimationTalk) {
        PlayDirectionAnimation(eCharacterAnimationTalk);
    }
}

void TGCharacter::PlayStandingAnimation()
{
    if (GetInt(kCharacterAnimationKind) == eCharacterAnimationStanding) {
        return;
    }
    // Talk has no such condition: the standing animation needs the standing state, so it cannot
    // start during a walk or while animations are unloaded.
    if (m_walkState == eWalkStateStanding && IsOnShownScene()) {
        PlayDirectionAnimation(eCharacterAnimationStanding);
    }
}

void TGCharacter::RestartIdleAnimation()
{
    if (m_walkState == eWalkStateStanding) {
        if (g_gameControl != nullptr && g_gameControl->IsSpeaking(*this)) {
            PlayTalkAnimation();
        } else {
            PlayStandingAnimation();
        }
    } else if (m_walkState == eWalkStateWalking) {
        PlayWalkAnimation();
    }
}

void TGCharacter::StopSpecialAnimation(bool returnToStanding)
{
    // The old kind is read before it is reset, as the decision below depends on it. The reset in
    // turn must come before PlayStandingAnimation, which returns at once if the kind still says
    // standing.
    const int32_t previousKind = GetInt(kCharacterAnimationKind);
    ReleaseCurrentAnimation();
    SetInt(kCharacterAnimationKind, eCharacterAnimationNone, kWriteSilently);
    m_randomAnimationStopwatch.Restart();
    // A standing animation that is stopped is not started again here. A caller that wants it back
    // must ask for it, as OnDirectionChanged does.
    if (returnToStanding && previousKind != eCharacterAnimationStanding &&
        m_walkState == eWalkStateStanding) {
        PlayStandingAnimation();
    }
}

void TGCharacter::StopTalkAnimation()
{
    if (GetInt(kCharacterAnimationKind) == eCharacterAnimationTalk) {
        StopSpecialAnimation(true);
    }
}

void TGCharacter::StopStandingAnimation()
{
    if (GetInt(kCharacterAnimationKind) == eCharacterAnimationStanding) {
        // Although true is passed, nothing replaces the animation, because the kind stopped is
        // standing itself.
        StopSpecialAnimation(true);
    }
}

void TGCharacter::OnAnimationRemoved(TGAnimation* animation)
{
    if (animation != nullptr && animation == m_currentAnimation) {
        // Forgotten first, so that the release inside StopSpecialAnimation does not try to hide an
        // animation that is already on its way out.
        m_currentAnimation = nullptr;
        // While the game control is taken down or a savegame loads, the list is being emptied:
        // nothing new may start.
        const bool loading = g_gameControl == nullptr || g_gameControl->IsLoadingSavegame() ||
                             g_gameControl->IsLoadingSavegameFromAction();
        if (!loading) {
            // This is how a character goes back to standing when a talk, action or random
            // animation ends by itself.
            StopSpecialAnimation(true);
        }
        return;
    }
    TManagedObject::OnAnimationRemoved(animation);
}

void TGCharacter::OnDirectionChanged(int32_t direction)
{
    const int32_t index = AnimationIndexForDirection(direction, 0);
    // A turn that keeps the same nearest animation does not restart it. With angles 0 and 90,
    // going from 10 to 20 changes nothing.
    if (index == m_walkAnimationIndex) {
        return;
    }
    m_walkAnimationIndex = index;
    switch (GetInt(kCharacterAnimationKind)) {
    case eCharacterAnimationWalk:
        StopWalking(true);
        break;
    case eCharacterAnimationTalk:
        // The kind must be reset before the play call, or PlayTalkAnimation would see talk still
        // running and keep the old direction.
        StopSpecialAnimation(false);
        PlayTalkAnimation();
        break;
    case eCharacterAnimationStanding:
        StopSpecialAnimation(false);
        PlayStandingAnimation();
        break;
    case eCharacterAnimationRandom:
        // A random animation is broken off by the turn, and the standing animation for the new
        // direction follows.
        StopSpecialAnimation(true);
        break;
    // An action animation plays on through a turn.
    default:
        break;
    }
}

int32_t TGCharacter::CurrentWalkDirectionAngle() const
{
    if (m_walkAnimationIndex < 0 ||
        m_walkAnimationIndex >= static_cast<int32_t>(m_walkAngles.size())) {
        // The -1 also serves PlayRandomAnimation, where it leaves only the animations made for no
        // particular direction.
        return -1;
    }
    return m_walkAngles[static_cast<size_t>(m_walkAnimationIndex)];
}

void TGCharacter::RestartRandomAnimationTimer()
{
    m_randomAnimationDelay = RandomDraw() % 20000 + 10000;
    m_randomAnimationStopwatch.Restart();
}

void TGCharacter::UpdateRandomAnimation()
{
    const int32_t kind = GetInt(kCharacterAnimationKind);
    if (kind == eCharacterAnimationRandom) {
        return;
    }
    const bool quiet = g_gameControl == nullptr || g_gameControl->NoBlockingTextOrDialog();
    // Restarting on every update holds the elapsed time near 0, so the delay counts only unbroken
    // quiet spent standing or without an animation.
    if (IsWalking() || !quiet ||
        (kind != eCharacterAnimationNone && kind != eCharacterAnimationStanding)) {
        m_randomAnimationStopwatch.Restart();
    }
    if (m_randomAnimationStopwatch.Elapsed() > m_randomAnimationDelay) {
        PlayRandomAnimation();
        // A new delay is drawn even when nothing could be played, so an outfit without a fitting
        // animation waits the full time again rather than being searched on every update.
        m_randomAnimationDelay = RandomDraw() % 20000 + 10000;
        m_randomAnimationStopwatch.Restart();
    }
}

void TGCharacter::PlayRandomAnimation()
{
    if (m_currentOutfit.IsNull()) {
        return;
    }
    TObjectVector animations;
    m_currentOutfit.GetSortedLinkList(kOutfitRandomAnimations, animations);
    const int32_t angle = CurrentWalkDirectionAngle();
    std::vector<const TOrvaneObject*> candidates;
    for (const TOrvaneObject* animation : animations) {
        const int32_t direction = animation->GetInt(kAnimationDirection);
        // An animation with direction -1 fits whichever way the character faces; others must match
        // the walk angle exactly, not just be nearest to it.
        if (direction == -1 || direction == angle) {
            candidates.push_back(animation);
        }
    }
    // The check also keeps the remainder below from dividing by zero.
    if (!candidates.empty()) {
        const int32_t r = RandomDraw() % static_cast<int32_t>(candidates.size());
        const TOrvaneObject chosen(*candidates[static_cast<size_t>(r)]);
        PlayCharacterAnimation(chosen, eCharacterAnimationRandom, false);
    }
    // The random animations are fetched anew for each play and belong to this method, so their
    // handles are freed here.
    OwnedPointerVectorClear(animations);
}

void TGCharacter::PreloadAnimations()
{
    // Only the three direction lists are covered; random animations are not held in them and so
    // are not preloaded here.
    for (const TObjectVector* list :
         {&m_walkAnimations, &m_talkAnimations, &m_standingAnimations}) {
        for (const TOrvaneObject* animation : *list) {
            PreloadAnimation(*animation);
        }
    }
}

void TGCharacter::UnloadAnimations()
{
    const int32_t state = m_walkState;
    // While this state is set, StopSpecialAnimation and RestartIdleAnimation find the character
    // neither standing nor walking. A removal reported during the loop therefore cannot start an
    // animation that is about to be unloaded.
    m_walkState = eWalkStateUnloading;
    // Copies: an unloaded animation's owners are told and may change the lists.
    TObjectVector copies;
    for (const TObjectVector* list :
         {&m_walkAnimations, &m_talkAnimations, &m_standingAnimations}) {
        for (const TOrvaneObject* animation : *list) {
            copies.push_back(new TOrvaneObject(*animation));
        }
    }
    for (const TOrvaneObject* animation : copies) {
        UnloadAnimation(*animation);
    }
    OwnedPointerVectorClear(copies);
    // The state is put back last, once no further unloading can report a removal. Nothing is
    // restarted here; SetOutfit chooses the next animation itself.
    m_walkState = state;
}

/*
 * Keeps a scene object's picture, animation, particles and overlay in step with its record.
 * TMObject handles the shown state and the main animation, TGObject adds polygons, parallax,
 * particles and the overlay, and THObject listens for field changes and turns them into calls on
 * the other two. A visibility condition decides SetShown, which starts or hides the animation, and
 * Draw then reads the resulting state along with the scene's scroll, brightness and overlay
 * opacity. The scroll offsets are shared by drawing and hit testing, so both must use the same
 * values.
 */
#include "control/SceneObject.h"

#include <algorithm>
#include <wx/log.h>

#include "control/ConditionWatch.h"
#include "control/GameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsObjects.h"
#include "data/TTCondition.h"
#include "data/TTText.h"
#include "game/Animation.h"
#include "game/Character.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsInterface.h"

namespace {

constexpr int32_t kParticleStepMs = 25;

// A scroll factor in percent as the picture and the hit test take it: minus 100, within 32 bits.
int32_t ScrollOffset(int32_t percent)
{
    return static_cast<int32_t>(std::max<int64_t>(int64_t{percent} - 100, INT32_MIN));
}

// The coordinate moved by offset percent of the scroll, in 64 bits and kept within 32.
int32_t ShiftByScroll(int32_t coordinate, int64_t offset, int32_t scroll)
{
    // The product of two 32-bit values fits in 64 bits, so only the result needs clamping.
    // Coordinate 200 with offset -50 and scroll 300 gives 200 - 150 = 50.
    const int64_t shifted = int64_t{coordinate} + offset * scroll / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(shifted, INT32_MIN, INT32_MAX));
}

// The scene the game shows; null before there is a game control.
const TGScene* ShownGameScene()
{
    return g_gameControl != nullptr ? &g_gameControl->GetScene() : nullptr;
}

} // namespace

// Advances the particles in fixed steps of 25 ms and returns how many were made. With 80 ms
// elapsed it makes three steps and has 5 ms left, which go to Shift after the restart. Below 25 ms
// the stopwatch is left running, so short frames add up until a step is due.
int32_t StepParticles(TParticleSystem& system, TStopwatch& stopwatch)
{
    int32_t rest = stopwatch.Elapsed();
    if (rest < kParticleStepMs) {
        return 0;
    }
    int32_t steps = 1;
    system.Update();
    rest -= kParticleStepMs;
    // The comparison is strict, unlike the first one: exactly 50 ms make one step and leave 25 as
    // the rest.
    while (rest > kParticleStepMs) {
        system.Update();
        ++steps;
        rest -= kParticleStepMs;
    }
    stopwatch.Restart();
    stopwatch.Shift(-rest);
    return steps;
}

TMObject::TMObject(const TOrvaneObject& record, bool animated)
    : TManagedObject(record),
      m_ownPicture(record.GetLink(kObjectPicture).GetSprite(kSpritePicture), false)
{
    m_picture = &m_ownPicture;
    // Hidden at first, so that a derived constructor's SetShown(true) counts as a change and
    // starts the animation.
    m_shown = false;
    m_currentAnimation = nullptr;
    // An object without a picture counts as animated whatever the caller passed.
    m_animated = animated || record.GetLink(kObjectPicture).IsNull();
    // The field holds percent and the member a fraction: 40 becomes 0.4, and 130 is held at 1.0.
    m_opacity = static_cast<float>(std::clamp(GetInt(kObjectOpacity), 0, 100)) / 100.0f;
    FadeTo(GetInt(kObjectFadeTarget), GetInt(kObjectFadeDuration));
}

TMObject::~TMObject() = default;

void TMObject::SetShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    if (shown) {
        TGAnimation* previous = m_currentAnimation;
        // The member is cleared before the hide call, so that code run from that call no longer
        // finds the old animation as the current one.
        m_currentAnimation = nullptr;
        HideAnimationForOwner(previous, this);
        const TOrvaneObject animation = GetLink(kObjectShownAnimation);
        TOrvaneObject listed;
        // The search goes by name, so the record found is compared as well; a different animation
        // of the same name is not started.
        if (m_animated && !animation.IsNull() &&
            FindInLinkList(animation.GetName(), kObjectAnimations, listed) &&
            listed.Equals(animation)) {
            m_currentAnimation = AddAnimation(animation, this, false, 100);
        }
    } else {
        m_ownPicture.ReleaseTexture();
        TGAnimation* previous = m_currentAnimation;
        m_currentAnimation = nullptr;
        HideAnimationForOwner(previous, this);
    }
    // Set last: during the calls above m_shown still holds the former state.
    m_shown = shown;
}

wxString TMObject::GetDisplayName() const
{
    return TTText(GetLink(kObjectNameText)).GetText();
}

void TMObject::StoreOpacity()
{
    // The fraction is cut, not rounded: 0.456 is stored as 45.
    SetInt(kObjectOpacity, static_cast<int32_t>(m_opacity * 100.0f), kWriteSilently);
}

void TMObject::GetActions(TObjectVector& actions) const
{
    GetSortedLinkList(kObjectActions, actions);
}

void TMObject::RestartAnimation()
{
    if (m_shown && !GetLink(kObjectShownAnimation).IsNull() && m_currentAnimation == nullptr) {
        // SetShown ignores a call that repeats the present state, so the object has to be hidden
        // before showing it can add the animation again.
        SetShown(false);
        SetShown(true);
    }
}

TGObject::TGObject(const TOrvaneObject& record) : TMObject(record, true)
{
    TPointList points;
    GetPointList(kObjectPolygons, points);
    SetPolygon(points);
    m_noWalk = false;
    m_noDefaultReaction = false;
    m_position = GetPoint(kObjectStandPosition);
    m_drawOrder = GetInt(kObjectDrawOrder);
    // A negative factor is taken as it is read here; only a later change makes it 0.
    SetScrollFactors(GetInt(kObjectScrollFactorX), GetInt(kObjectScrollFactorY));
    m_hasParticles = !GetLink(kObjectParticles).IsNull();
    m_overlayAnimation = nullptr;
    // Must stay last: SetShown reads the particle flag and the scroll offsets set above.
    SetShown(EvaluateVisibility());
}

TGObject::~TGObject()
{
    TGAnimation* overlay = m_overlayAnimation;
    m_overlayAnimation = nullptr;
    HideAnimationForOwner(overlay, this);
}

void TGObject::SetScrollFactors(int32_t x, int32_t y)
{
    // A factor of 100 on both axes means moving with the scene, which needs no shift. Factors 150
    // and 100 give the offsets 50 and 0 and switch the shift on.
    m_scrollFactorActive = x != 100 || y != 100;
    m_scrollOffsetX = ScrollOffset(x);
    m_scrollOffsetY = ScrollOffset(y);
    m_ownPicture.SetScrollFactor(m_scrollOffsetX, m_scrollOffsetY);
}

bool TGObject::EvaluateVisibility() const
{
    const bool condition = TTCondition(GetLink(kObjectVisibilityCondition)).Evaluate();
    // The flag turns the result round: a true condition shows the object when the flag is off and
    // hides it when it is on.
    return GetBool(kObjectInvertCondition) != condition;
}

bool TGObject::HitTest(const TPoint& point, const HitFilter& filter) const
{
    if (!filter.objects) {
        return false;
    }
    // The polygons stay where they are and the point is moved instead. With offset 50 and scroll
    // 200, a point at x 300 is tested at 400.
    TPoint shifted = point;
    const TGScene* scene = ShownGameScene();
    if (m_scrollFactorActive && scene != nullptr) {
        const TPoint& scroll = scene->GetScrollPosition();
        shifted.x = ShiftByScroll(point.x, m_scrollOffsetX, scroll.x);
        shifted.y = ShiftByScroll(point.y, m_scrollOffsetY, scroll.y);
    }
    return ContainsPoint(shifted);
}

bool TGObject::IsWalkOnlyObject() const
{
    return GetBool(kObjectWalkOnly);
}

void TGObject::TurnArrivingCharacter(TGCharacter* character)
{
    const int32_t direction = GetInt(kObjectArrivalDirection);
    if (character != nullptr && direction != -1) {
        character->SetInt(kCharacterDirection, direction, kWriteIfChanged);
    }
}

void TGObject::SetShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    if (m_hasParticles && shown) {
        // The emitters' first steps and their pre-warm emit where the view puts them.
        int32_t width = 0;
        int32_t height = 0;
        if (g_gameControl != nullptr) {
            g_gameControl->GetGameSize(width, height);
        }
        m_particles.SetViewSize(width, height);
        m_particles.Load(GetLink(kObjectParticles));
    }
    TMObject::SetShown(shown);
    // An animation just added does not have the object's offsets yet; SetScrollFactors gave them
    // only to the object's own picture.
    if (m_currentAnimation != nullptr && m_scrollFactorActive) {
        m_currentAnimation->SetFrameScrollFactor(m_scrollOffsetX, m_scrollOffsetY);
    }
}

void TGObject::Draw()
{
    const TGScene* scene = ShownGameScene();
    m_tint = BrightnessTint(scene != nullptr ? scene->GetBrightness() : 1.0f);
    // The order of the calls sets the layers: the object first, then its particles, then the
    // overlay on top.
    TMObject::Draw();
    if (m_shown && m_hasParticles) {
        StepParticles(m_particles, m_particleStopwatch);
        const TPoint scroll = scene != nullptr ? scene->GetScrollPosition() : TPoint{};
        m_particles.SetViewOffset(static_cast<float>(scroll.x), -static_cast<float>(scroll.y));
        if (g_graphics != nullptr) {
            g_graphics->DrawParticleSystem(&m_particles, nullptr);
        }
    }
    if (m_shown && m_overlayAnimation != nullptr && m_overlayAnimation->HasValidFrame()) {
        TPoint place = GetPoint(kObjectOverlayPosition);
        if (m_scrollFactorActive && scene != nullptr) {
            // The overlay stays with the scene while the object moves with its parallax.
            const TPoint& scroll = scene->GetScrollPosition();
            // The offset is widened before its sign is turned, as the lowest 32-bit value has no
            // positive counterpart. This is the reverse of the shift in HitTest: offset 50 and
            // scroll 200 move x 300 to 200.
            place.x = ShiftByScroll(place.x, -int64_t{m_scrollOffsetX}, scroll.x);
            place.y = ShiftByScroll(place.y, -int64_t{m_scrollOffsetY}, scroll.y);
        }
        m_overlayAnimation->SetPositionAndSize(place, -1);
        m_overlayAnimation->DrawCurrentFrame(scene != nullptr ? scene->GetOverlayOpacity() : 1.0f,
                                             m_tint, -1);
    }
}

void TGObject::ShowOverlayAnimation(bool show)
{
    if (show) {
        const TOrvaneObject overlay = GetLink(kObjectOverlayAnimation);
        // Showing twice keeps the overlay already running instead of adding a second one.
        if (!overlay.IsNull() && m_overlayAnimation == nullptr) {
            m_overlayAnimation = AddAnimation(overlay, this, false, 100);
        }
        return;
    }
    TGAnimation* previous = m_overlayAnimation;
    m_overlayAnimation = nullptr;
    HideAnimationForOwner(previous, this);
}

void TGObject::OnAnimationRemoved(TGAnimation* animation)
{
    // An overlay that ends by itself is forgotten here, so Draw does not use its pointer again and
    // a later show can add a new one.
    if (animation != nullptr && animation == m_overlayAnimation) {
        m_overlayAnimation = nullptr;
        return;
    }
    TMObject::OnAnimationRemoved(animation);
}

THObject::THObject(const TOrvaneObject& record) : TGObject(record)
{
    // The base constructor has already set the first visibility; from here on, changes arrive
    // through OnFieldChanged.
    AddListener(this, kChangeFieldValue);
    const TOrvaneObject condition = GetLink(kObjectVisibilityCondition);
    if (!condition.IsNull()) {
        TConditionStack stack;
        WatchCondition(condition, stack);
    }
}

THObject::~THObject()
{
    RemoveListener(this);
    UnwatchConditions();
}

void THObject::WatchCondition(const TOrvaneObject& condition, TConditionStack& stack)
{
    WatchConditionLeaves(condition, stack, this, m_watchedConditions, *this);
}

void THObject::UnwatchConditions()
{
    UnwatchConditionLeaves(this, m_watchedConditions);
}

// Goes by the field id alone and ignores which record changed, so a new value in one watched
// condition has the object's whole visibility condition evaluated again.
void THObject::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)handle;
    switch (fieldId) {
    case kObjectVisibilityCondition: {
        // The old leaves are released before the new condition is read, so m_watchedConditions
        // does not mix the two.
        UnwatchConditions();
        const TOrvaneObject condition = GetLink(kObjectVisibilityCondition);
        if (!condition.IsNull()) {
            TConditionStack stack;
            WatchCondition(condition, stack);
        }
        break;
    }
    case kConditionValue:
        SetShown(EvaluateVisibility());
        // What lies under the pointer may have changed.
        if (g_gameControl != nullptr) {
            g_gameControl->RefreshMouseOver();
        }
        break;
    case kObjectScrollFactorX:
    case kObjectScrollFactorY: {
        int32_t x = GetInt(kObjectScrollFactorX);
        int32_t y = GetInt(kObjectScrollFactorY);
        if (x < 0) {
            x = 0;
            // Written back from within the handler of this same field, hence the silent write.
            SetInt(kObjectScrollFactorX, x, kWriteSilently);
        }
        if (y < 0) {
            y = 0;
            SetInt(kObjectScrollFactorY, y, kWriteSilently);
        }
        SetScrollFactors(x, y);
        // A running animation needs the new offsets handed to it; the overlay does not, since Draw
        // reads them each time.
        if (m_currentAnimation != nullptr) {
            m_currentAnimation->SetFrameScrollFactor(m_scrollOffsetX, m_scrollOffsetY);
        }
        break;
    }
    case kObjectOpacity:
        FadeTo(GetInt(kObjectOpacity), 0);
        break;
    case kObjectFadeTarget:
        // The duration is read at this moment and has no case of its own here, so it must be
        // written before the target to count for this fade.
        FadeTo(GetInt(kObjectFadeTarget), GetInt(kObjectFadeDuration));
        break;
    default:
        break;
    }
}

/*
 * Keeps the links between a placed object and the animations and text that name it as owner, and
 * draws and hit-tests the object from its own fields. Each link has two ends: when the object lets
 * go it tells the animation or text, and when one of those ends it calls back through
 * OnAnimationRemoved or OnTextRemoved. Such a call can arrive while the object is still changing
 * its fields, so the pointers are updated before the other side is told. Draw also advances the
 * fade that FadeTo sets up. Many virtual methods here do nothing and only give derived classes a
 * place to act.
 */
#include "control/ManagedObject.h"

#include "control/TGText.h"

#include <algorithm>
#include <wx/log.h>

#include "control/GameControl.h"
#include "data/FieldsObjects.h"
#include "game/Animation.h"
#include "game/PolygonGeometry.h"
#include "game/RunningAnimations.h"
#include "graphics/PictureIO.h"

TAnimationOwner::~TAnimationOwner()
{
    // The derived parts are already destroyed here, so the owner serves only as an address to look
    // for; its pure virtual methods have no override left to call.
    ForgetAnimationOwner(this);
}

TManagedObject::TManagedObject() = default;

TManagedObject::TManagedObject(const TOrvaneObject& record) : TOrvaneObject(record) {}

TManagedObject::~TManagedObject()
{
    // The interaction must not keep pointing at an object that is gone.
    if (g_gameControl != nullptr) {
        g_gameControl->GetInteraction().ForgetObject(this);
    }
    // The extra animations go on for their other owners; only this one is forgotten.
    for (TGAnimation* animation : m_extraAnimations) {
        animation->RemoveOwner(this);
    }
    m_extraAnimations.clear();
    // The member is emptied before the call, so whatever comes back to this object during it no
    // longer finds the animation here.
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimationForOwner(current, this);
    if (m_ownedText != nullptr) {
        m_ownedText->ForgetOwnerObject(this);
        m_ownedText = nullptr;
    }
    DeletePolygonList(m_polygons);
}

bool TManagedObject::HitTest(const TPoint& point, const HitFilter& filter) const
{
    (void)filter;
    return ContainsPoint(point);
}

bool TManagedObject::ContainsPoint(const TPoint& point) const
{
    if (!m_shown) {
        return false;
    }
    // The differences of 32-bit coordinates need 33 bits.
    const int64_t dx = int64_t{point.x} - m_boundingBox.x;
    const int64_t dy = int64_t{point.y} - m_boundingBox.y;
    // The box is half open: with x 10 and width 5 it takes 10 to 14. An empty box takes no point,
    // and the costlier polygon test runs only for points inside.
    if (dx < 0 || dy < 0 || dx >= m_boundingBox.width || dy >= m_boundingBox.height) {
        return false;
    }
    return PointInPolygons(point, m_polygons);
}

bool TManagedObject::IsWalkOnlyObject() const
{
    return false;
}

bool TManagedObject::IsAt(const TManagedObject& other) const
{
    return other.m_position == m_position;
}

void TManagedObject::TurnArrivingCharacter(TGCharacter* character)
{
    (void)character;
}

int32_t TManagedObject::GetDrawOrder() const
{
    return m_drawOrder;
}

void TManagedObject::SetShown(bool shown)
{
    // Only the change from shown to hidden releases the current animation. Hiding twice does
    // nothing more, showing again starts nothing, and the extra animations stay.
    if (m_shown && !shown) {
        TGAnimation* current = m_currentAnimation;
        m_currentAnimation = nullptr;
        HideAnimationForOwner(current, this);
    }
    m_shown = shown;
}

void TManagedObject::SetHighlighted(bool highlighted)
{
    (void)highlighted;
}

void TManagedObject::Draw()
{
    if (m_shown) {
        // The fade moves on only while the object is drawn shown. It is computed from elapsed time
        // and not from a count of frames, so skipped draws do not slow it down.
        UpdateFade();
        // A current animation with neither a valid frame nor a model does not hide the object: the
        // still picture is drawn in its place.
        if (m_currentAnimation != nullptr &&
            (m_currentAnimation->HasValidFrame() || m_currentAnimation->HasModel())) {
            m_currentAnimation->DrawCurrentFrame(m_opacity, m_tint, GetDirection());
        } else if (m_picture != nullptr) {
            m_picture->Draw(m_opacity, m_tint);
        }
        // Ending its last segment makes the text forget this object.
        if (m_ownedText != nullptr) {
            m_ownedText->Update();
        }
        if (m_ownedText != nullptr) {
            m_ownedText->Draw(m_opacity);
        }
    }
    // Extra animations (those actions start with this object as owner) show even on a hidden
    // object.
    for (TGAnimation* animation : m_extraAnimations) {
        if (animation->HasValidFrame()) {
            // Extra animations take the tint but not the opacity, so they stay fully opaque while
            // the object fades.
            animation->DrawCurrentFrame(1.0f, m_tint, -1);
        }
    }
}

void TManagedObject::ShowOverlayAnimation(bool show)
{
    (void)show;
}

void TManagedObject::ReleaseGraphics()
{
    if (m_picture != nullptr) {
        m_picture->ReleaseTexture();
    }
    if (m_currentAnimation != nullptr) {
        m_currentAnimation->ReleaseFramePictures();
    }
}

wxString TManagedObject::GetDisplayName() const
{
    return wxString();
}

void TManagedObject::AttachAnimation(TGAnimation* animation)
{
    AttachAnimationAs(animation, GetLink(kObjectShownAnimation));
}

void TManagedObject::AttachAnimationAs(TGAnimation* animation, const TOrvaneObject& own)
{
    if (animation == nullptr) {
        return;
    }
    if (animation->GetData().Equals(own)) {
        if (m_currentAnimation != animation) {
            TGAnimation* previous = m_currentAnimation;
            // The new animation is stored before the previous one is hidden. If that hiding calls
            // OnAnimationRemoved, the pointer no longer matches and the new animation is kept.
            m_currentAnimation = animation;
            HideAnimationForOwner(previous, this);
        }
        return;
    }
    if (std::find(m_extraAnimations.begin(), m_extraAnimations.end(), animation) ==
        m_extraAnimations.end()) {
        m_extraAnimations.push_back(animation);
    }
}

void TManagedObject::RestoreState() {}

void TManagedObject::StoreState() {}

void TManagedObject::NotifyItemSlots(const InteractionTrigger& trigger)
{
    (void)trigger;
}

void TManagedObject::StoreOpacity() {}

int32_t TManagedObject::GetDirection() const
{
    return -1;
}

void TManagedObject::GetActions(TObjectVector& actions) const
{
    (void)actions;
}

bool TManagedObject::CanReceiveItem(const InteractionTrigger& trigger) const
{
    (void)trigger;
    return false;
}

void TManagedObject::OnAnimationRemoved(TGAnimation* animation)
{
    if (m_currentAnimation == animation) {
        m_currentAnimation = nullptr;
    }
    // An animation that is not in the list leaves it unchanged, so a late or repeated notice does
    // no harm.
    m_extraAnimations.erase(
        std::remove(m_extraAnimations.begin(), m_extraAnimations.end(), animation),
        m_extraAnimations.end());
}

wxString TManagedObject::GetOwnerName() const
{
    return GetName();
}

TObjectLink TManagedObject::GetOwnerLink() const
{
    return GetObjectLink();
}

void TManagedObject::OnTextRemoved(TGText* text)
{
    // The object may have taken another text since, and the end of an older one must not clear it.
    if (m_ownedText == text) {
        m_ownedText = nullptr;
    }
}

void TManagedObject::SetPolygon(const TPointList& points)
{
    // A failed split is only logged. The box is still taken from the resulting polygons, because
    // ContainsPoint rejects by the box first and the two must agree.
    if (!SplitPolygons(points, m_polygons)) {
        wxLogWarning("Illegal polygon border for object '%s' (id: %d)", GetQualifiedName(3),
                     GetObjectLink().objectId);
    }
    m_boundingBox = PolygonsBoundingRect(m_polygons);
}

void TManagedObject::FadeTo(int32_t percent, int32_t milliseconds)
{
    // Starting from the present opacity lets a new fade replace a running one without a jump.
    m_fadeStart = m_opacity;
    m_fadeDuration = milliseconds;
    m_fadeTarget = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    // No elapsed time is below a duration of 0, so UpdateFade takes the target at once and never
    // reaches the division by the duration.
    if (milliseconds == 0) {
        UpdateFade();
    }
    m_fadeStopwatch.Restart();
}

void TManagedObject::UpdateFade()
{
    // The exact comparison is sound because the last step assigns the target itself. Once it is
    // reached, StoreOpacity is not called again.
    if (m_opacity == m_fadeTarget) {
        return;
    }
    const int32_t elapsed = m_fadeStopwatch.Elapsed();
    if (elapsed < m_fadeDuration) {
        // Fading from 1.0 to 0.5 over 1000 ms gives 1.0 + 0.25 * -0.5 = 0.875 after 250 ms.
        m_opacity = m_fadeStart + static_cast<float>(elapsed) / static_cast<float>(m_fadeDuration) *
                                      (m_fadeTarget - m_fadeStart);
    } else {
        m_opacity = m_fadeTarget;
    }
    StoreOpacity();
}

void TManagedObject::DecrementCountdown()
{
    if (m_countdown > 0) {
        --m_countdown;
    }
}

bool TManagedObject::IsDepthSorted() const
{
    return m_currentAnimation != nullptr && m_currentAnimation->IsDepthSorted();
}

void TManagedObject::SetOwnedText(TGText* text)
{
    // A text has one owning object and an object one text: the text replaced here forgets this
    // object, and the object that owned the new text forgets it, so that neither keeps a
    // pointer that the other's end would leave dangling.
    if (m_ownedText != nullptr && m_ownedText != text) {
        m_ownedText->ForgetOwnerObject(this);
    }
    // A null text only parts the object from its old one. The new pointer is in place before the
    // previous owner is told.
    m_ownedText = text;
    if (text != nullptr) {
        TTextOwner* previous = text->GetOwnerObject();
        if (previous != nullptr && previous != this) {
            previous->OnTextRemoved(text);
        }
        text->SetOwnerObject(this);
    }
}

void TManagedObject::DetachAnimations()
{
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    m_extraAnimations.clear();
    HideAnimationForOwner(current, this);
}

void TManagedObject::StopAnimations()
{
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    std::vector<TGAnimation*> extra;
    // The list is moved to a local one because removing an animation can lead to
    // OnAnimationRemoved, which would erase from the member while the loop goes over it.
    extra.swap(m_extraAnimations);
    HideAnimationForOwner(current, this);
    for (TGAnimation* animation : extra) {
        // One hidden before may have gone with it; only those still listed are removed.
        if (std::find(RunningAnimations.begin(), RunningAnimations.end(), animation) !=
            RunningAnimations.end()) {
            RemoveAnimation(animation);
        }
    }
}

bool CompareDrawOrder(const TManagedObject* a, const TManagedObject* b)
{
    // Objects with equal order compare as equivalent, so only a stable sort keeps them in their
    // former sequence.
    return a->GetDrawOrder() < b->GetDrawOrder();
}

/*
 * Shows, highlights and animates the buttons of an interface, and turns clicks on commands and
 * scroll buttons into changes of the interface's record. SetShown starts and stops the active
 * animation, and the other methods that touch the animation keep to the state it leaves. A
 * THButton listens to the values behind its visibility condition and passes a change to its
 * interface, whose Update works out anew what is shown. Commands and scroll buttons write their
 * field before they hand the interaction to TManagedObject, so whatever runs there meets the new
 * state.
 */
#include "control/InterfaceButton.h"

#include "control/ConditionWatch.h"
#include "control/GameControl.h"
#include "control/InteractionState.h"
#include "control/Interface.h"
#include "data/FieldsConditions.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "game/Animation.h"
#include "game/RunningAnimations.h"

namespace {

// A click, double click or release after holding; not a right click, enter or leave.
bool IsSelectingClick(int32_t type)
{
    return type == 1 || type == 3 || type == 4;
}

// The sprite of the picture record the field links; the empty sprite for none.
TSprite LinkedSprite(const TOrvaneObject& record, int32_t field)
{
    return record.GetLink(field).GetSprite(kSpritePicture);
}

} // namespace

TMButton::TMButton(const TOrvaneObject& record) : TManagedObject(record)
{
    TPointList polygon;
    GetPointList(kButtonPolygons, polygon);
    SetPolygon(polygon);
    // A character never walks to a button, and a click on one never falls back to walking.
    m_noWalk = true;
    m_noDefaultReaction = true;
    m_reverseItem = false;
    m_highlightedPicture.Assign(LinkedSprite(*this, kButtonHighlightedSprite));
    m_normalPicture.Assign(LinkedSprite(*this, kButtonNormalSprite));
    m_picture = &m_normalPicture;
    // Starts as hidden so that a call with true gets past the equality check in SetShown and
    // starts the animation. For a button that its condition hides, the call returns at once.
    m_shown = false;
    TMButton::SetShown(IsVisibleByCondition());
}

TMButton::~TMButton()
{
    // m_picture points at a member that is destroyed before the TManagedObject part, so it is
    // cleared while both pictures still exist.
    m_picture = nullptr;
}

bool TMButton::IsVisibleByCondition() const
{
    // Works as an exclusive or: with the negate flag set, a true condition gives true != true and
    // hides the button, while a false one shows it.
    return TTCondition(GetLink(kButtonCondition)).Evaluate() != GetBool(kButtonNegateCondition);
}

void TMButton::SetShown(bool shown)
{
    if (shown == m_shown) {
        return;
    }
    // The member is cleared before the old animation is hidden, so code reached from that call no
    // longer finds it on the button. previous is null when nothing was running.
    TGAnimation* previous = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimationForOwner(previous, this);
    if (shown) {
        const TOrvaneObject animation = GetLink(kButtonActiveAnimation);
        if (!animation.IsNull()) {
            m_currentAnimation = AddAnimation(animation, this, false, 100);
        }
    } else {
        m_highlightedPicture.ReleaseTexture();
        m_normalPicture.ReleaseTexture();
    }
    m_shown = shown;
}

void TMButton::SetHighlighted(bool highlighted)
{
    // Must point at one of these two members, because IsHighlighted compares the address.
    m_picture = highlighted ? &m_highlightedPicture : &m_normalPicture;
}

void TMButton::ReleaseGraphics()
{
    m_highlightedPicture.ReleaseTexture();
    m_normalPicture.ReleaseTexture();
    // m_shown stays as it is, so a shown button is left without its animation, which is the state
    // RestartActiveAnimation looks for.
    TGAnimation* current = m_currentAnimation;
    m_currentAnimation = nullptr;
    HideAnimationForOwner(current, this);
}

void TMButton::AttachAnimation(TGAnimation* animation)
{
    AttachAnimationAs(animation, GetLink(kButtonActiveAnimation));
}

void TMButton::GetActions(TObjectVector& actions) const
{
    GetSortedLinkList(kButtonActions, actions);
}

void TMButton::RestartActiveAnimation()
{
    if (m_shown && !GetLink(kButtonActiveAnimation).IsNull() && m_currentAnimation == nullptr) {
        // SetShown(true) alone would return at once because m_shown is already true. The hide
        // before it also releases both textures.
        SetShown(false);
        SetShown(true);
    }
}

THButton::THButton(const TOrvaneObject& record, TGInterface* owner)
    : TMButton(record), m_interface(owner)
{
    if (!IsNull()) {
        AddListener(this, kChangeFieldValue);
    }
    const TOrvaneObject condition = GetLink(kButtonCondition);
    if (!condition.IsNull()) {
        TConditionStack path;
        registerConditionDependencies(*this, condition, path);
    }
}

THButton::~THButton()
{
    if (!IsNull()) {
        RemoveListener(this);
    }
    RemoveConditionListeners();
}

void registerConditionDependencies(THButton& button, const TOrvaneObject& condition,
                                   TConditionStack& path)
{
    WatchConditionLeaves(condition, path, &button, button.m_watchedConditions, button);
}

void THButton::RemoveConditionListeners()
{
    UnwatchConditionLeaves(this, m_watchedConditions);
}

void THButton::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)handle;
    // The button's own record and the watched conditions all report here, and the field alone
    // decides the reaction.
    switch (fieldId) {
    case kConditionValue:
        if (m_interface != nullptr) {
            m_interface->Update(true);
        }
        break;
    case kButtonCondition: {
        // The old condition's listeners go before the new ones are added; a null link leaves the
        // button watching no condition.
        RemoveConditionListeners();
        const TOrvaneObject condition = GetLink(kButtonCondition);
        if (!condition.IsNull()) {
            TConditionStack path;
            registerConditionDependencies(*this, condition, path);
        }
        break;
    }
    default:
        break;
    }
}

void TGCommand::DispatchInteraction(const InteractionTrigger& trigger)
{
    if (IsSelectingClick(trigger.type)) {
        // A command that a command group holds is its interface's all the same.
        InterfaceOfCommand(*this).SetLink(kInterfaceActiveCommand, *this, true);
    }
    TManagedObject::DispatchInteraction(trigger);
}

TGScrollButton::TGScrollButton(const TOrvaneObject& record, TGInterface* owner, bool up)
    : THButton(record, owner), m_up(up)
{}

void TGScrollButton::DispatchInteraction(const InteractionTrigger& trigger)
{
    if (IsSelectingClick(trigger.type)) {
        TOrvaneObject interface = GetParent();
        const int32_t step = interface.GetInt(kInterfaceScrollStep);
        // Computed in 64 bits so that neither negating the step nor the addition can overflow.
        // Offset 2 with step 5 gives -3 on the way up: the clamp only limits to 32 bits, and
        // keeping the offset within the items is left to the interface's reaction to the field.
        const int64_t offset = int64_t{interface.GetInt(kInterfaceScrollOffset)} +
                               (m_up ? -int64_t{step} : int64_t{step});
        interface.SetInt(kInterfaceScrollOffset, ClampToInt32(offset), kWriteIfChanged);
    }
    TManagedObject::DispatchInteraction(trigger);
}

void TGScrollButton::DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result)
{
    (void)trigger;
    (void)result;
}

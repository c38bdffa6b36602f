// The buttons of an interface: TMButton draws its normal or highlighted picture (or its active
// animation while shown) and hands its actions to the interaction; THButton also listens to its
// record and to the value conditions of its visibility condition, and asks its interface to update
// when one changes. By their type (Buttons field 297) the interface builds item slots
// (TGPlaceHolder), action areas (TGActionArea), commands (TGCommand), which become the active
// command when clicked, and scroll buttons (TGScrollButton), which page the item slots. The
// interface creates, owns and shows them; a button owns its two pictures and its watched
// condition handles. Main thread only.
#pragma once

#include <cstdint>

#include "control/ManagedObject.h"
#include "data/EventHandler.h"
#include "data/ObjectVector.h"
#include "data/TTCondition.h"
#include "graphics/PictureIO.h"

class TGInterface;

class TMButton : public TManagedObject
{
public:
    // The button of the record: both pictures (fields 342 and 343), the polygons (454), the normal
    // picture current, shown as its visibility condition (543, inverted by 544) says.
    explicit TMButton(const TOrvaneObject& record);
    ~TMButton() override;

    // Showing starts the active animation (field 545); hiding stops it and releases both
    // pictures' textures, which load again when next drawn.
    void SetShown(bool shown) override;
    void SetHighlighted(bool highlighted) override;
    void ReleaseGraphics() override;
    void AttachAnimation(TGAnimation* animation) override;
    // The actions of field 455 by their sort index.
    void GetActions(TObjectVector& actions) const override;

    // Whether the visibility condition's value differs from the negate flag.
    bool IsVisibleByCondition() const;
    // Starts the active animation again of a shown button that has one but runs none (after a
    // savegame has been applied).
    void RestartActiveAnimation();
    bool IsHighlighted() const { return m_picture == &m_highlightedPicture; }
    TGAnimation* GetCurrentAnimation() const { return m_currentAnimation; }
    const TPictureIO& GetNormalPicture() const { return m_normalPicture; }
    const TPictureIO& GetHighlightedPicture() const { return m_highlightedPicture; }

protected:
    TPictureIO m_highlightedPicture;
    TPictureIO m_normalPicture;
};

class THButton : public TMButton, public TEventHandlerInterface
{
public:
    // Listens to its record and to the value conditions of its visibility condition; the
    // interface is not owned.
    THButton(const TOrvaneObject& record, TGInterface* owner);
    ~THButton() override;

    // 194 (a watched condition) updates the interface and what lies under the pointer, 543
    // watches the new condition.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;
    void RemoveConditionListeners();
    TGInterface* GetOwnerInterface() const { return m_interface; }
    // The value conditions listened to, each once. Owned.
    const TObjectVector& GetWatchedConditions() const { return m_watchedConditions; }

private:
    friend void registerConditionDependencies(THButton& button, const TOrvaneObject& condition,
                                              TConditionStack& path);
    TGInterface* m_interface = nullptr;
    TObjectVector m_watchedConditions;
};

// Listens for the button to every value condition the condition depends on; a condition that
// comes round again on its path is warned about and not followed.
void registerConditionDependencies(THButton& button, const TOrvaneObject& condition,
                                   TConditionStack& path);

// An item slot: shows one of the interface's items.
class TGPlaceHolder : public THButton
{
public:
    using THButton::THButton;
};

// A plain area with actions.
class TGActionArea : public THButton
{
public:
    using THButton::THButton;
};

// A command (or a command in a group): a click, double click or hold makes it its interface's
// active command before the actions run; a right click does not.
class TGCommand : public THButton
{
public:
    using THButton::THButton;
    void DispatchInteraction(const InteractionTrigger& trigger) override;
};

// Scroll-up (type 1) or scroll-down button: a click moves its interface's scroll offset (field
// 609) back or forward by the scroll step (138); its default reaction does nothing.
class TGScrollButton : public THButton
{
public:
    TGScrollButton(const TOrvaneObject& record, TGInterface* owner, bool up);
    void DispatchInteraction(const InteractionTrigger& trigger) override;
    void DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result) override;
    bool IsScrollUp() const { return m_up; }

private:
    bool m_up = false;
};

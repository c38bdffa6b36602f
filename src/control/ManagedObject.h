// TManagedObject is the base of every object placed on a scene or in an interface that the player
// sees, hits and clicks: a handle on its record that owns running animations and at most one
// displayed text, with what drawing and hit testing need each frame (position, draw order,
// polygons and their bounding box, picture, tint, opacity with a timed fade). The object owns its
// polygons and its list of extra animations only; pictures, animations and texts belong
// elsewhere and are told through the owner interfaces when the object goes. Its 24 virtual
// operations let the scene, the interaction and the interfaces treat every placed object alike.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "control/InteractionTypes.h"
#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/PolygonList.h"
#include "data/Stopwatch.h"
#include "data/ValueTypes.h"

class TGAnimation;
class TGCharacter;
class TGText;
class TPictureIO;

// An object that running animations name as one of their owners; they tell it when they go. An
// owner that goes first takes itself off every running animation (a script run while its
// animation starts may delete it before it knows of the animation).
class TAnimationOwner
{
public:
    virtual ~TAnimationOwner();
    virtual void OnAnimationRemoved(TGAnimation* animation) = 0;
    virtual wxString GetOwnerName() const = 0;
    virtual TObjectLink GetOwnerLink() const = 0;
};

// An object that a displayed text speaks for; the text tells it when it ends.
class TTextOwner
{
public:
    virtual ~TTextOwner() = default;
    virtual void OnTextRemoved(TGText* text) = 0;
};

class TManagedObject : public TOrvaneObject, public TAnimationOwner, public TTextOwner
{
public:
    // An empty handle.
    TManagedObject();
    // A handle on the record; shown, at (0, 0), draw order -1, fully opaque, no polygons.
    explicit TManagedObject(const TOrvaneObject& record);
    ~TManagedObject() override;
    TManagedObject(const TManagedObject&) = delete;
    TManagedObject& operator=(const TManagedObject&) = delete;

    // The virtual operations, in their fixed order.
    virtual void DispatchInteraction(const InteractionTrigger& trigger);
    // The base asks ContainsPoint; the filter is not used.
    virtual bool HitTest(const TPoint& point, const HitFilter& filter) const;
    // Shown, inside the bounding box and inside the polygons (even-odd).
    virtual bool ContainsPoint(const TPoint& point) const;
    virtual bool IsWalkOnlyObject() const;
    // Whether the other object stands where this one does.
    virtual bool IsAt(const TManagedObject& other) const;
    virtual void TurnArrivingCharacter(TGCharacter* character);
    virtual void SendCharacterHere(TGCharacter* character, int32_t interactionType);
    virtual int32_t GetDrawOrder() const;
    virtual void SetShown(bool shown);
    virtual void SetHighlighted(bool highlighted);
    virtual void Draw();
    virtual void ShowOverlayAnimation(bool show);
    // Releases the picture's texture and the current animation's frames.
    virtual void ReleaseGraphics();
    virtual wxString GetDisplayName() const;
    // Makes an animation started with this object as owner its current or an extra animation.
    virtual void AttachAnimation(TGAnimation* animation);
    virtual void RestoreState();
    virtual void StoreState();
    virtual void NotifyItemSlots(const InteractionTrigger& trigger);
    virtual void DefaultReaction(const InteractionTrigger& trigger, InteractionResult& result);
    // Writes the opacity to the record where the class keeps it there; the base keeps nothing.
    virtual void StoreOpacity();
    // Degrees, or -1 without a direction.
    virtual int32_t GetDirection() const;
    // Appends the object's actions; the base has none.
    virtual void GetActions(TObjectVector& actions) const;
    virtual bool CanReceiveItem(const InteractionTrigger& trigger) const;

    void OnAnimationRemoved(TGAnimation* animation) override;
    wxString GetOwnerName() const override;
    TObjectLink GetOwnerLink() const override;
    void OnTextRemoved(TGText* text) override;

    const TPoint& GetPosition() const { return m_position; }
    const TRect& GetBoundingRect() const { return m_boundingBox; }
    bool IsShown() const { return m_shown; }
    float GetOpacity() const { return m_opacity; }
    int32_t GetTint() const { return m_tint; }
    const TPolygonList& GetPolygons() const { return m_polygons; }
    TPictureIO* GetPicture() const { return m_picture; }

    // Splits the point list into the polygons and takes their bounding box; a polygon of one or
    // two points is warned about and kept.
    void SetPolygon(const TPointList& points);
    // Fades the opacity from where it is to percent (clamped to 0..100) over the milliseconds;
    // 0 ms sets it at once.
    void FadeTo(int32_t percent, int32_t milliseconds);
    // Advances a running fade by its stopwatch and stores the opacity (StoreOpacity).
    void UpdateFade();

    // The scene rebuilds this object survives outside its scene; 0 for none.
    void SetCountdown(int32_t countdown) { m_countdown = countdown; }
    int32_t GetCountdown() const { return m_countdown; }
    // One less, not below 0.
    void DecrementCountdown();
    // Whether the current animation is sorted by position among the characters.
    bool IsDepthSorted() const;
    // The text the object says (not owned); the object becomes its only owner, and the text it
    // said before no longer names it.
    void SetOwnedText(TGText* text);
    TGText* GetOwnedText() const { return m_ownedText; }
    // Releases the current animation for this owner and forgets the extra animations without
    // touching them.
    void DetachAnimations();
    // Releases the current animation and hides every extra animation for all its owners.
    void StopAnimations();

    // The steps of DispatchInteraction. The execution types (and selection codes) that the
    // trigger looks for, in search order, with the result's per-trigger flags. Then the search
    // of the actions for them: actions are searched in order and, for each, the codes; the first
    // match that is taken ends the search and starts the action when the object needs no walk
    // or the code is immediate, else leaves it pending; a match for any item that would need a
    // walk is passed over.
    void SelectExecutionTypes(const InteractionTrigger& trigger, std::vector<int32_t>& types,
                              InteractionResult& result) const;
    void RunMatchingActions(const TObjectVector& actions, const std::vector<int32_t>& types,
                            const InteractionTrigger& trigger, InteractionResult& result);

protected:
    // An animation of the record own becomes the current animation (a different current one is
    // released for this owner); any other joins the extra animations once.
    void AttachAnimationAs(TGAnimation* animation, const TOrvaneObject& own);
    // Slot 5 with the acting character.
    bool IsCharacterAt(TGCharacter* character) const;

    TPoint m_position;
    int32_t m_drawOrder = -1;
    // The character never walks to this object and counts as being at it.
    bool m_noWalk = false;
    TRect m_boundingBox;
    bool m_shown = true;
    // Drawn when no current animation is; not owned here.
    TPictureIO* m_picture = nullptr;
    // 0xAABBGGRR given to every draw; -1 for none.
    int32_t m_tint = -1;
    int32_t m_countdown = 0;
    bool m_noDefaultReaction = false;
    bool m_reverseItem = true;
    // Running animations, not owned: the object's own, and others started with it as owner.
    TGAnimation* m_currentAnimation = nullptr;
    std::vector<TGAnimation*> m_extraAnimations;
    // Not owned.
    TGText* m_ownedText = nullptr;
    float m_opacity = 1.0f;
    float m_fadeStart = 1.0f;
    float m_fadeTarget = 1.0f;
    int32_t m_fadeDuration = 0;
    TStopwatch m_fadeStopwatch;
    TPolygonList m_polygons;
};

// Orders by draw order (the sort key of the scene's draw list).
bool CompareDrawOrder(const TManagedObject* a, const TManagedObject* b);

// The placed objects of the Objects table: TMObject with its own picture and opacity fields,
// TGObject the run-time scene object (polygons, draw order, parallax scroll factor, particles,
// overlay animation, the scene's brightness), and THObject, which also reacts to changes of its
// record and of the conditions that decide whether it is shown. The scene creates and owns them;
// each owns its picture, particle system and watched condition handles. Main thread only.
#pragma once

#include <cstdint>
#include <wx/string.h>

#include "control/ManagedObject.h"
#include "data/EventHandler.h"
#include "data/Stopwatch.h"
#include "graphics/GParticleSystem.h"
#include "graphics/PictureIO.h"

class TConditionStack;

// Advances the particle system by whole steps of 25 ms of the stopwatch's time: one step when
// at least 25 ms passed, another while more than 25 ms are left, and the rest (1 to 25 ms)
// carried into the next call by shifting the restarted stopwatch. Returns the steps taken.
int32_t StepParticles(TParticleSystem& system, TStopwatch& stopwatch);

class TMObject : public TManagedObject
{
public:
    // The object of the record: its picture from the sprite of the picture record (field 170),
    // hidden, its opacity from field 600 and a fade to field 601 over field 602 ms. The
    // animation flag lets showing start the object's own animation; it is set anyway when the
    // object has no picture record.
    TMObject(const TOrvaneObject& record, bool animated);
    ~TMObject() override;

    void SetShown(bool shown) override;
    // The name text (field 251) in the current language.
    wxString GetDisplayName() const override;
    // Field 600, silently.
    void StoreOpacity() override;
    // The actions of field 172 by their sort index.
    void GetActions(TObjectVector& actions) const override;

    // Hides and shows again a shown object that has an animation link and no current animation,
    // so that its animation starts anew.
    void RestartAnimation();

protected:
    TPictureIO m_ownPicture;
    bool m_animated = false;
};

class TGObject : public TMObject
{
public:
    // The scene object of the record: polygons (341), stand position (339), draw order (329),
    // scroll factors (538, 539) and particles (467), shown as its visibility condition (169,
    // inverted by 359) says.
    explicit TGObject(const TOrvaneObject& record);
    ~TGObject() override;

    // False when the filter admits no objects; the point moves with the object's parallax.
    bool HitTest(const TPoint& point, const HitFilter& filter) const override;
    bool IsWalkOnlyObject() const override;
    void TurnArrivingCharacter(TGCharacter* character) override;
    // Loads the particles when shown for the first time since hidden.
    void SetShown(bool shown) override;
    void Draw() override;
    void ShowOverlayAnimation(bool show) override;
    void OnAnimationRemoved(TGAnimation* animation) override;

    bool IsScrollFactorActive() const { return m_scrollFactorActive; }
    // The scroll factors in percent minus 100: 0 moves with the scene.
    int32_t GetScrollOffsetX() const { return m_scrollOffsetX; }
    int32_t GetScrollOffsetY() const { return m_scrollOffsetY; }
    bool HasParticles() const { return m_hasParticles; }
    TGParticleSystem& GetParticles() { return m_particles; }

protected:
    // Takes the scroll factors in percent (100 moves with the scene) for the object and its
    // picture.
    void SetScrollFactors(int32_t x, int32_t y);
    // Whether the visibility condition (inverted by field 359) holds.
    bool EvaluateVisibility() const;

    bool m_scrollFactorActive = false;
    int32_t m_scrollOffsetX = 0;
    int32_t m_scrollOffsetY = 0;
    bool m_hasParticles = false;
    TGParticleSystem m_particles;
    TStopwatch m_particleStopwatch;
    // Not owned.
    TGAnimation* m_overlayAnimation = nullptr;
};

class THObject : public TGObject, public TEventHandlerInterface
{
public:
    // Listens to its record and to the value conditions its visibility condition depends on.
    explicit THObject(const TOrvaneObject& record);
    ~THObject() override;

    // 169 watches the new condition, 194 (a watched condition) shows or hides the object, 538 and
    // 539 take new scroll factors (a negative one is written back as 0), 600 sets the opacity at
    // once and 601 fades to it over field 602 ms.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;

    // Listens to every value condition the condition depends on; a condition that comes round
    // again on its own chain is warned about and not followed.
    void WatchCondition(const TOrvaneObject& condition, TConditionStack& stack);
    void UnwatchConditions();
    // The value conditions listened to, each once. Owned.
    const TObjectVector& GetWatchedConditions() const { return m_watchedConditions; }

private:
    TObjectVector m_watchedConditions;
};

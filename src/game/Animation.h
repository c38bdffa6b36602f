// One running animation. TGAnimation adds to the playback (TCAnimation) the owners that show it
// (not owned; each is told when the animation goes), the frame events of its data animation and
// the record that owns the data animation (for an outfit's animation the character). THAnimation
// adds the listener on the active record. The running-animation list owns every running
// animation (RunningAnimations.h). Main thread only.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "data/EventHandler.h"
#include "data/ObjectVector.h"
#include "game/CAnimation.h"

class TAnimationOwner;

class TGAnimation : public TCAnimation
{
public:
    // Reads the frame events (field 576) and the owner record; no owners yet.
    TGAnimation(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAnimation);
    // Cancels the frame pictures still queued and tells every owner.
    ~TGAnimation() override;

    // TCAnimation::Start, then the script's animation-started handler.
    void Start(bool reverse, int32_t sizePercent) override;
    // Not preloaded, one loop left, a frame shown and no random pauses.
    bool ReleasesShownFrames() const override;
    // Plays the sound and starts the action of every frame event of the new frame.
    void OnFrameChanged() override;

    bool IsActive() const;
    bool IsPreloaded() const;
    const std::vector<TAnimationOwner*>& GetOwners() const { return m_owners; }
    bool HasOwner(const TAnimationOwner* owner) const;
    void AddOwner(TAnimationOwner* owner);
    // Tells every owner the animation is gone and empties the owner list.
    void ReleaseOwners();
    // Takes the first occurrence of the owner out of the list, telling nobody.
    void RemoveOwner(TAnimationOwner* owner);
    const TOrvaneObject& GetOwnerRecord() const { return m_ownerRecord; }

    // Menus: the animation stops updating, and continues with the time in the menu discounted.
    void Suspend() { m_suspended = true; }
    void Continue();
    // Savegames: the elapsed frame time goes into field 497, or the record is left out.
    void StoreTime();
    void SetKeepInSavegame(bool keep);
    // After a savegame was read: the stopwatch and the frame go on where they were.
    void RestoreAfterLoad();

    // Set while the animation waits to be deleted after a walk of the list.
    bool IsPendingDelete() const { return m_pendingDelete; }
    void SetPendingDelete() { m_pendingDelete = true; }
    // Set while RemoveAnimation ends this animation, so that a handler hiding it again does not
    // end it again.
    bool IsBeingRemoved() const { return m_beingRemoved; }
    void SetBeingRemoved(bool removing) { m_beingRemoved = removing; }

protected:
    std::vector<TAnimationOwner*> m_owners;
    TObjectVector m_frameEvents;
    TOrvaneObject m_ownerRecord;
    bool m_pendingDelete = false;
    bool m_beingRemoved = false;
};

class THAnimation : public TGAnimation, public TEventHandlerInterface
{
public:
    THAnimation(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAnimation);
    ~THAnimation() override;

    // 580 set starts the animation; 644 and 645 are kept inside the frame list.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;
};

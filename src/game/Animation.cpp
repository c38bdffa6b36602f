/*
 * Runs the game's side of an animation: frame events that play sounds and start actions, the
 * owners to be told when it goes, and the frame clock across menus and savegames. The state lies
 * in the fields of the active record, with -1 as the frame when none is shown. StoreTime puts the
 * clock into that record and RestoreAfterLoad sets it again from there. THAnimation also listens
 * to its own record, so that writing a field can start the animation or bring its frame limits
 * into range.
 */
#include "game/Animation.h"

#include <algorithm>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/ManagedObject.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "game/RunningValues.h"
#include "game/TraceFlags.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/PictureIO.h"
#include "graphics/PictureLoadQueue.h"
#include "media/SoundInterface.h"
#include "script/LuaHost.h"

namespace {

// The sound category of frame events.
constexpr int32_t kFrameSoundCategory = 1;

// Whether the record that owns an animation stands on the shown scene: a character by its
// scene, an object of a scene by that scene; other owners (interfaces, cursors) always do.
bool IsOwnerOnShownScene(const TOrvaneObject& owner)
{
    // An owner that cannot be placed counts as shown, so its frame sounds are heard.
    if (owner.IsNull() || owner.GetProject() == nullptr) {
        return true;
    }
    TOrvaneObject game;
    owner.GetProject()->GetGameObject(game);
    const TOrvaneObject shown = game.GetLink(kGameCurrentScene);
    if (owner.GetObjectLink().tableId == eCharacters) {
        return owner.GetLink(kCharacterScene).Equals(shown);
    }
    if (owner.GetObjectLink().tableId == eObjects && owner.GetParentLink().tableId == eScenes) {
        return owner.GetParent().Equals(shown);
    }
    return true;
}

} // namespace

TGAnimation::TGAnimation(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAnimation)
    : TCAnimation(activeRecord, dataAnimation)
{
    if (m_data.IsNull()) {
        return;
    }
    m_data.GetLinkList(kAnimationFrameEvents, 0, m_frameEvents);
    m_ownerRecord = m_data.GetParent();
    // The scene test looks at the owner's own table, and an outfit's would match none of its
    // cases. The outfit's parent therefore stands in for it.
    if (m_ownerRecord.GetObjectLink().tableId == eOutfits) {
        m_ownerRecord = m_ownerRecord.GetParent();
    }
}

TGAnimation::~TGAnimation()
{
    // The load queue is given plain pointers to pictures that m_frames owns. They are cancelled
    // here, while m_frames still exists, since members are destroyed only after this body.
    if (g_graphics != nullptr && !m_frames.empty()) {
        std::vector<TPictureIO*> pictures;
        for (const auto& frame : m_frames) {
            pictures.push_back(frame.get());
        }
        g_graphics->GetPictureLoadQueue().Cancel(std::move(pictures));
    }
    // The owners are told while this class's members are still whole. They must let go of the
    // pointer they receive, as the animation is gone right afterwards.
    ReleaseOwners();
    OwnedPointerVectorClear(m_frameEvents);
}

bool TGAnimation::IsActive() const
{
    return GetBool(kActiveActive);
}

bool TGAnimation::IsPreloaded() const
{
    return GetBool(kActivePreloaded);
}

void TGAnimation::Start(bool reverse, int32_t sizePercent)
{
    TCAnimation::Start(reverse, sizePercent);
    // The script's handler runs after the base class has started the animation, so it finds it
    // already started.
    const wxString& handler = GetAnimationStartedHandler();
    if (!handler.empty()) {
        CallLuaEventHandler(handler, this);
    }
}

bool TGAnimation::ReleasesShownFrames() const
{
    // Holds only in the last loop of an animation that is showing a frame. With two loops left the
    // same frames come round again, so the answer is false.
    return GetLoopsLeft() == 1 && !IsPreloaded() && GetInt(kActiveFrame) != -1 &&
           !HasRandomPauses();
}

void TGAnimation::OnFrameChanged()
{
    if (m_frameEvents.empty()) {
        return;
    }
    const int32_t frame = GetInt(kActiveFrame);
    if (frame == -1) {
        return;
    }
    // The events are copied: an action started here may stop this animation.
    TObjectVector events;
    for (const TOrvaneObject* event : m_frameEvents) {
        if (event->GetInt(kFrameEventFrame) == frame) {
            events.push_back(new TOrvaneObject(*event));
        }
    }
    const wxString name = GetName();
    for (const TOrvaneObject* event : events) {
        // The scene test holds back only the sound; the event's action starts wherever the owner
        // stands.
        if (IsOwnerOnShownScene(m_ownerRecord) && g_gameControl != nullptr) {
            const wxFileName& sound = event->GetPath(kFrameEventSound);
            TSoundInterface* output = g_gameControl->GetSound();
            if (output != nullptr && !sound.GetFullPath().empty()) {
                output->StartSound(sound, event->GetInt(kFrameEventVolume),
                                   event->GetInt(kFrameEventBalance), false, kFrameSoundCategory,
                                   false, 0);
            }
        }
        TOrvaneObject action = event->GetLink(kFrameEventAction);
        // Frames count from 0 but the trace counts from 1, so frame 4 appears as "Frame #5".
        if (!action.IsNull()) {
            // Traces show which frame started the action.
            action.SetName(wxString::Format("%s: Frame #%d", name, frame + 1));
            AddAction(action);
        }
    }
    OwnedPointerVectorClear(events);
}

bool TGAnimation::HasOwner(const TAnimationOwner* owner) const
{
    return std::find(m_owners.begin(), m_owners.end(), owner) != m_owners.end();
}

void TGAnimation::AddOwner(TAnimationOwner* owner)
{
    // Null and owners already listed are passed over, so ReleaseOwners tells each owner once and
    // RemoveOwner needs to erase only one entry.
    if (owner != nullptr && !HasOwner(owner)) {
        m_owners.push_back(owner);
    }
}

void TGAnimation::ReleaseOwners()
{
    // An owner told may start or hide animations; the list is taken first.
    std::vector<TAnimationOwner*> owners;
    owners.swap(m_owners);
    // m_owners is empty by now, so an owner that calls RemoveOwner from here finds nothing to
    // erase and does not disturb this loop.
    for (TAnimationOwner* owner : owners) {
        owner->OnAnimationRemoved(this);
    }
}

void TGAnimation::RemoveOwner(TAnimationOwner* owner)
{
    const auto found = std::find(m_owners.begin(), m_owners.end(), owner);
    if (found != m_owners.end()) {
        m_owners.erase(found);
    }
}

void TGAnimation::Continue()
{
    // Without this test a second call would take the pause off the frame clock twice.
    if (!m_suspended) {
        return;
    }
    m_suspended = false;
    if (IsTracingAnimations()) {
        wxLogMessage("%s", Describe());
    }
    // Takes the pause out of the frame time: 500 elapsed with a pause of 300 leaves 200. A clock
    // restarted during the pause may show 100, which would give -200, so the frame then begins
    // anew at 0.
    m_frameStopwatch.Shift(g_pauseStopwatch.Elapsed());
    if (m_frameStopwatch.Elapsed() < 0) {
        m_frameStopwatch.Restart();
    }
}

void TGAnimation::StoreTime()
{
    // A preloaded animation is stored whether it is active or not. Any other must be both active
    // and marked to be kept, or its record becomes transient.
    if (!IsPreloaded() && (!IsActive() || !GetBool(kActiveKeepInSavegame))) {
        SetTransient(true);
        return;
    }
    // A copy is shifted, so that storing leaves the running clock as it is. With 900 on the clock
    // and 600 of it spent in the menu, 300 is stored.
    TStopwatch frame = m_frameStopwatch;
    // A menu is open: the time since it was entered is not frame time.
    if (m_suspended) {
        frame.Shift(g_pauseStopwatch.Elapsed());
    }
    SetInt(kActiveElapsed, frame.Elapsed(), kWriteIfChanged);
    // Takes back the mark that an earlier call may have set, when the animation was not to be
    // kept.
    SetTransient(false);
}

void TGAnimation::SetKeepInSavegame(bool keep)
{
    SetBool(kActiveKeepInSavegame, keep, kWriteSilently);
}

void TGAnimation::RestoreAfterLoad()
{
    // Restarting and then shifting back by the stored time lets the frame go on where it was: a
    // stored 250 makes the clock show 250. The lower bound of 0 also means that the negation
    // cannot overflow.
    m_frameStopwatch.Restart();
    // A savegame may hold any number here; a negative time is none.
    m_frameStopwatch.Shift(-KeepWithin(kActiveElapsed, "elapsed frame time", 0, INT32_MAX));
    const int32_t frame = GetInt(kActiveFrame);
    if (HasValidFrame()) {
        m_currentPicture = GetFramePicture(frame);
    } else {
        m_currentPicture = nullptr;
        // A frame outside the list starts the loop again. A model animation shows no frame of
        // its own; any other was given a frame it does not have, which is named.
        if (frame != -1 && m_model == nullptr) {
            ReplaceRunningInt(*this, "The running animation " + Describe(), kActiveFrame, "frame",
                              frame, -1, GetFrameCount() - 1, -1);
        } else if (frame != -1) {
            SetInt(kActiveFrame, -1, kWriteSilently);
        }
    }
    // The animation of a cursor is inactive after loading, whatever the savegame held.
    if (m_ownerRecord.GetObjectLink().tableId == eCursors) {
        SetBool(kActiveActive, false, kWriteSilently);
    }
    // The clock was set above without any menu time, so a later Continue must not take a pause off
    // it.
    m_suspended = false;
    LoadFramePictures();
}

THAnimation::THAnimation(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAnimation)
    : TGAnimation(activeRecord, dataAnimation)
{
    // From here on, changes to the fields of the active record reach OnFieldChanged.
    AddListener(this, kChangeFieldValue);
}

THAnimation::~THAnimation()
{
    // This body runs before that of TGAnimation, so field changes made during the rest of the
    // destruction no longer reach this object.
    RemoveListener(this);
}

void THAnimation::OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle)
{
    (void)kind;
    (void)handle;
    switch (fieldId) {
    case kActiveActive:
        // Only switching the field on has an effect here; it starts the preloaded animation
        // forwards at 100 percent of its size.
        if (IsActive()) {
            if (IsTracingAnimations()) {
                wxLogMessage("Activating preloaded animation: \"%s\" (Id: %d)", GetName(),
                             m_data.GetObjectLink().objectId);
            }
            TGAnimation::Start(false, 100);
            Update();
        }
        break;
    case kActiveFirstFrame:
    case kActiveLastFrame: {
        const int32_t value = GetInt(fieldId);
        // Both limits count from 1, unlike the shown frame: with 8 frames, 0 becomes 1 and 12
        // becomes 8. The field is written only when the value had to change.
        int32_t clamped = value;
        if (clamped <= 0) {
            clamped = 1;
        } else if (clamped > GetFrameCount()) {
            clamped = GetFrameCount();
        }
        if (clamped != value) {
            SetInt(fieldId, clamped, kWriteSilently);
        }
        break;
    }
    default:
        break;
    }
}

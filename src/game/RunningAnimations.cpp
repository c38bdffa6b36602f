/*
 * Keeps the entries of RunningAnimations alive for as long as code may hold them, while handlers,
 * owners and end actions change the list under way. Looking up goes through FindRunningAnimation,
 * which AddAnimation, PreloadAnimation, UnloadAnimation and HideAnimation share, so one data
 * animation maps to one usable entry. Ending is done in two phases: an entry is first marked as
 * pending, and SweepPendingAnimations deletes it when the walk counter s_walkDepth returns to
 * zero. Code that calls handlers or owners must therefore hold a TListWalk first. After a savegame
 * is read, ReloadRunningAnimations builds the entries without owners, and AttachRunningAnimations
 * links them to their rebuilt objects.
 */
#include "game/RunningAnimations.h"

#include <wx/log.h>

#include "control/GameControl.h"
#include "control/ManagedObject.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/Animation.h"
#include "game/RunningActions.h"
#include "game/TraceFlags.h"
#include "graphics/PictureIO.h"
#include "script/LuaHost.h"

std::list<TGAnimation*> RunningAnimations;

namespace {

// Handed out through its getter; the functions here call only the stopped handler themselves.
wxString s_startedHandler;
wxString s_stoppedHandler;
// How many walks of the list are under way; entries leave the list only when none is.
int32_t s_walkDepth = 0;
// True while SweepPendingAnimations loops, so that a second call returns at once and leaves the
// remaining entries to the loop under way.
bool s_sweeping = false;

// Deletes every entry marked for deletion, one at a time, each taken off the list first.
void SweepPendingAnimations();

// Held while the list is walked or an entry is being ended: removals meanwhile only mark.
class TListWalk
{
public:
    TListWalk() { ++s_walkDepth; }
    ~TListWalk()
    {
        // Only the outermost walk sweeps. With an update walk around a removal the depth goes 1,
        // 2, 1, 0, and the entries are deleted at the last step, when no iterator is in use.
        if (--s_walkDepth == 0) {
            SweepPendingAnimations();
        }
    }
    // A copy would count down a second time without having counted up, and the sweep would run
    // while a walk still holds iterators.
    TListWalk(const TListWalk&) = delete;
    TListWalk& operator=(const TListWalk&) = delete;
};

// The search begins again at the front after each deletion, because a destructor can cause changes
// anywhere in the list. With A and B marked and C running, deleting A may let its owner hide C.
// That removal takes the depth from 1 to 2 and back to 1, so it does not sweep; the next rounds
// here find B and then C. The loop ends when no marked entry is left.
void SweepPendingAnimations()
{
    if (s_sweeping) {
        return;
    }
    s_sweeping = true;
    for (;;) {
        auto found = RunningAnimations.begin();
        while (found != RunningAnimations.end() && !(*found)->IsPendingDelete()) {
            ++found;
        }
        if (found == RunningAnimations.end()) {
            break;
        }
        TGAnimation* animation = *found;
        // Off the list before the delete, so that look-ups made by the destructor's callees cannot
        // meet a half-destroyed entry.
        RunningAnimations.erase(found);
        // Owners told now may start or hide other animations; those removals only mark.
        ++s_walkDepth;
        delete animation;
        --s_walkDepth;
    }
    s_sweeping = false;
}

void CallStoppedHandler(TGAnimation* animation)
{
    if (!s_stoppedHandler.empty()) {
        CallLuaEventHandler(s_stoppedHandler, animation);
    }
}

// Creates the ActiveActiveAnimations record that holds the running state of one entry. The result
// stays null when the data record has no project or the record could not be created, and callers
// must test for that before they build an entry.
TOrvaneObject NewActiveRecord(const TOrvaneObject& dataAnimation)
{
    TOrvaneObject record;
    if (TOrvane* project = dataAnimation.GetProject()) {
        project->CreateSaveGameObject(record, eActiveAnimations, dataAnimation);
    }
    if (record.IsNull()) {
        wxLogWarning("The animation \"%s\" (data id: %d) could not be started: its running "
                     "state could not be stored.",
                     dataAnimation.GetName(), dataAnimation.GetObjectLink().objectId);
    }
    return record;
}

} // namespace

void SetAnimationStartedHandler(const wxString& name)
{
    s_startedHandler = name;
}

void SetAnimationStoppedHandler(const wxString& name)
{
    s_stoppedHandler = name;
}

const wxString& GetAnimationStartedHandler()
{
    return s_startedHandler;
}

const wxString& GetAnimationStoppedHandler()
{
    return s_stoppedHandler;
}

// Marked entries are passed over, so an animation whose old entry only waits for deletion can be
// started anew and has two entries in the list for a while. An entry that is inactive but not yet
// marked is still found; AddAnimation relies on this.
TGAnimation* FindRunningAnimation(const TOrvaneObject& dataAnimation)
{
    if (dataAnimation.IsNull()) {
        return nullptr;
    }
    for (TGAnimation* animation : RunningAnimations) {
        if (!animation->IsPendingDelete() && animation->GetData().Equals(dataAnimation)) {
            return animation;
        }
    }
    return nullptr;
}

// False for an entry that merely waits preloaded, although FindRunningAnimation gives it.
bool IsDataAnimationActive(const TOrvaneObject& dataAnimation)
{
    const TGAnimation* animation = FindRunningAnimation(dataAnimation);
    return animation != nullptr && animation->IsActive();
}

// There are three ways through: no entry yet, so one is created and started; a preloaded entry,
// which is started unless it is active; or an entry that already plays, which only gains the
// owner. In the last way, and for a preloaded entry that is active, reverse and sizePercent have
// no effect, since the animation goes on as it was started.
TGAnimation* AddAnimation(const TOrvaneObject& dataAnimation, TAnimationOwner* owner, bool reverse,
                          int32_t sizePercent)
{
    if (dataAnimation.IsNull()) {
        return nullptr;
    }
    // An outfit animation shown by a model has no frame pictures, so an empty frame list rules out
    // only the others.
    if (dataAnimation.GetListSize(kAnimationFrames) <= 0 &&
        !IsOutfitModelAnimation(dataAnimation)) {
        if (IsTracingAnimations()) {
            wxLogWarning("Animation has no frames: \"%s\" (Id: %d)", dataAnimation.GetName(),
                         dataAnimation.GetObjectLink().objectId);
        }
        return nullptr;
    }
    TGAnimation* animation = FindRunningAnimation(dataAnimation);
    if (animation == nullptr) {
        const TOrvaneObject record = NewActiveRecord(dataAnimation);
        if (record.IsNull()) {
            return nullptr;
        }
        animation = new THAnimation(record, dataAnimation);
        // Listed and given its owner before Start, so that a started handler that looks up or
        // hides this animation finds the entry.
        RunningAnimations.push_back(animation);
        if (owner != nullptr) {
            animation->AddOwner(owner);
        }
        // The started handler may hide the animation again; it stays listed until the walk of
        // this start ends.
        TListWalk walk;
        animation->Start(reverse, sizePercent);
        animation->LoadFramePictures();
        animation->Update();
        if (IsTracingAnimations()) {
            wxLogMessage("Animation added: %s", animation->Describe());
        }
        // The mark is read while the walk still holds the entry. After the walk's end a hidden
        // entry may be deleted, so the caller gets null instead of a dangling pointer.
        return animation->IsPendingDelete() ? nullptr : animation;
    }
    // Showing a preloaded animation runs its started handler, which may remove or unload it
    // (a scene change unloads the animations of the characters it leaves): it stays listed until
    // this walk ends, and such an animation is given no owner.
    TListWalk walk;
    if (animation->IsPreloaded()) {
        if (animation->IsActive()) {
            if (IsTracingAnimations()) {
                wxLogMessage("Preloaded animation is already running: %s", animation->Describe());
            }
        } else {
            if (IsTracingAnimations()) {
                wxLogMessage("Showing preloaded animation: %s", animation->Describe());
            }
            animation->Start(reverse, sizePercent);
            animation->Update();
        }
    } else {
        // Inactive, not preloaded and not marked means that the animation has just ended. This
        // happens when a stopped handler, called from UpdateRunningAnimations or RemoveAnimation,
        // asks for the same animation again: the entry is about to be marked, so it is not
        // revived.
        if (!animation->IsActive()) {
            return nullptr;
        }
        if (IsTracingAnimations()) {
            wxLogMessage("Animation is already running: %s", animation->Describe());
        }
    }
    if (animation->IsPendingDelete()) {
        return nullptr;
    }
    animation->AddOwner(owner);
    return animation;
}

void PreloadAnimation(const TOrvaneObject& dataAnimation)
{
    if (dataAnimation.IsNull()) {
        return;
    }
    if (TGAnimation* running = FindRunningAnimation(dataAnimation)) {
        if (IsTracingAnimations()) {
            wxLogMessage("Already existing animation preloaded: \"%s\" (Id: %d)",
                         dataAnimation.GetName(), dataAnimation.GetObjectLink().objectId);
        }
        // Only the flag changes: an animation that plays goes on playing, and stays listed and
        // loaded once it ends.
        running->SetBool(kActivePreloaded, true, kWriteSilently);
        return;
    }
    if (IsTracingAnimations()) {
        wxLogMessage("Animation preloaded: \"%s\" (id: %d)", dataAnimation.GetName(),
                     dataAnimation.GetObjectLink().objectId);
    }
    const TOrvaneObject record = NewActiveRecord(dataAnimation);
    if (record.IsNull()) {
        return;
    }
    auto* animation = new TGAnimation(record, dataAnimation);
    // The entry starts inactive and without owner, and no handler is called from here. An update
    // that reaches it skips it until AddAnimation starts it.
    animation->SetBool(kActivePreloaded, true, kWriteSilently);
    animation->SetBool(kActiveActive, false, kWriteSilently);
    animation->LoadFramePictures();
    RunningAnimations.push_back(animation);
}

void UnloadAnimation(const TOrvaneObject& dataAnimation)
{
    if (dataAnimation.IsNull()) {
        return;
    }
    TGAnimation* animation = FindRunningAnimation(dataAnimation);
    if (animation == nullptr) {
        if (IsTracingAnimations()) {
            wxLogMessage("Animation could not be unloaded because it is not preloaded: \"%s\" "
                         "(id: %d)",
                         dataAnimation.GetName(), dataAnimation.GetObjectLink().objectId);
        }
        return;
    }
    // An animation that was not preloaded belongs to whoever started it, and ends through the hide
    // functions or its last loop.
    if (!animation->IsPreloaded()) {
        return;
    }
    if (IsTracingAnimations()) {
        wxLogMessage("Animation unloaded: \"%s\" (id: %d)", dataAnimation.GetName(),
                     dataAnimation.GetObjectLink().objectId);
    }
    // Unlike RemoveAnimation, this does not call the stopped handler. The entry is deleted when
    // this function returns, or later if an outer walk is under way, so the pointer must not be
    // used afterwards.
    TListWalk walk;
    animation->SetBool(kActivePreloaded, false, kWriteSilently);
    animation->SetBool(kActiveActive, false, kWriteSilently);
    animation->SetPendingDelete();
}

void HideAnimation(const TOrvaneObject& dataAnimation)
{
    TGAnimation* animation = FindRunningAnimation(dataAnimation);
    if (animation == nullptr) {
        if (IsTracingAnimations()) {
            wxLogMessage("Cannot hide animation \"%s\" (Id: %d) because it is not running.",
                         dataAnimation.GetName(), dataAnimation.GetObjectLink().objectId);
        }
        return;
    }
    RemoveAnimation(animation);
}

// Marked entries are included, so that an entry still waiting for deletion no longer refers to the
// owner that is going. An animation left without owners here keeps playing, unlike in
// HideAnimationForOwner.
void ForgetAnimationOwner(TAnimationOwner* owner)
{
    for (TGAnimation* animation : RunningAnimations) {
        animation->RemoveOwner(owner);
    }
}

void HideAnimationForOwner(TGAnimation* animation, TAnimationOwner* owner)
{
    if (animation == nullptr) {
        return;
    }
    // The pointer comes from an owner that may have kept it longer than the animation ran, so it
    // must match a listed entry that is not marked before anything is taken off it.
    bool listed = false;
    for (const TGAnimation* entry : RunningAnimations) {
        if (entry == animation && !entry->IsPendingDelete()) {
            listed = true;
            break;
        }
    }
    if (!listed) {
        if (IsTracingAnimations()) {
            wxLogMessage("Cannot hide animation \"%s\" (id: %d) because it is not running.",
                         animation->GetData().GetName(),
                         animation->GetData().GetObjectLink().objectId);
        }
        return;
    }
    animation->RemoveOwner(owner);
    // With two owners, the first call leaves one and the animation plays on; the second call
    // leaves none and ends it. An animation that had no owner at all is ended by the first call.
    if (animation->GetOwners().empty()) {
        RemoveAnimation(animation);
    } else if (IsTracingAnimations()) {
        wxLogMessage("Animation \"%s\" (id: %d) not hidden because there are still other owners "
                     "of this animation.",
                     animation->GetData().GetName(), animation->GetData().GetObjectLink().objectId);
    }
}

// Ends one entry in a fixed order: inactive first, then the stopped handler, then the owners. The
// handler thus already sees an animation that no longer runs, while its owners are still attached.
void RemoveAnimation(TGAnimation* animation)
{
    // An animation that ended already is left alone, and so is one being ended: a stopped
    // handler that hides its own animation would otherwise end it again, without end.
    if (animation == nullptr || animation->IsPendingDelete() || animation->IsBeingRemoved() ||
        (!animation->IsActive() && !animation->IsPreloaded())) {
        return;
    }
    // The handler and the owners may hide this or other animations meanwhile: those removals
    // only mark, and the entries leave the list when this walk ends.
    TListWalk walk;
    animation->SetBool(kActiveActive, false, kWriteSilently);
    animation->SetBeingRemoved(true);
    CallStoppedHandler(animation);
    animation->SetBeingRemoved(false);
    // The handler may have unloaded the animation or deleted all of them, for instance by loading
    // a savegame. The entry is then marked already, and nothing more is to be done here.
    if (animation->IsPendingDelete()) {
        return;
    }
    if (animation->IsPreloaded()) {
        if (IsTracingAnimations()) {
            wxLogMessage("Preloaded animation hidden: \"%s\" (Id: %d)",
                         animation->GetData().GetName(),
                         animation->GetData().GetObjectLink().objectId);
        }
        // The entry stays in the list with its frames, ready for AddAnimation to show it again.
        animation->ReleaseOwners();
        return;
    }
    if (IsTracingAnimations()) {
        wxLogMessage("Animation removed: %s", animation->Describe());
    }
    // Marked before the owners are released: an owner that reacts by starting the same animation
    // gets a new entry, and one that hides it again finds nothing to end.
    animation->SetPendingDelete();
    animation->ReleaseOwners();
}

void DeleteAllAnimations()
{
    if (s_walkDepth > 0) {
        // A walk of the list is under way (a script loads a savegame from a handler): the
        // entries are only marked, and leave the list when the walk ends.
        for (TGAnimation* animation : RunningAnimations) {
            animation->SetPendingDelete();
        }
        return;
    }
    std::list<TGAnimation*> animations;
    // The entries are moved to a local list first, so look-ups made during the deletions do not
    // find them. The raised depth makes removals asked by owners only mark, and the sweep below
    // deletes entries that were added and marked meanwhile.
    animations.swap(RunningAnimations);
    ++s_walkDepth;
    for (TGAnimation* animation : animations) {
        delete animation;
    }
    --s_walkDepth;
    if (s_walkDepth == 0) {
        SweepPendingAnimations();
    }
}

// Advances the entries and handles those that end, in one walk. When an animation's last loop
// ends, Update leaves it inactive; its end action is added, the stopped handler is called, the
// second loop marks the entry, and the walk's destructor deletes it, unless an outer walk still
// runs. The end action comes before the handler, so the handler can already find it among the
// running actions.
void UpdateRunningAnimations(TAnimationUpdate which)
{
    TListWalk walk;
    // Entries appended meanwhile are reached; none leaves the list before the walk ends.
    for (auto entry = RunningAnimations.begin(); entry != RunningAnimations.end(); ++entry) {
        TGAnimation* animation = *entry;
        if (animation->IsPendingDelete() || animation->IsSuspended() || !animation->IsActive()) {
            continue;
        }
        // A frame of -1 means that no picture is shown yet; entries with a frame keep it in this
        // mode.
        if (which == TAnimationUpdate::eOnlyWithoutFrame && animation->GetInt(kActiveFrame) != -1) {
            continue;
        }
        animation->Update();
        if (animation->IsActive()) {
            continue;
        }
        // A preloaded entry stays listed, so its owners are let go here rather than at its
        // deletion.
        if (animation->IsPreloaded()) {
            animation->ReleaseOwners();
        }
        const TOrvaneObject endAction = animation->GetData().GetLink(kAnimationEndAction);
        if (!endAction.IsNull()) {
            AddAction(endAction);
        }
        CallStoppedHandler(animation);
    }
    // Marking waits until the walk above is done, so that an animation that ended stays findable
    // for the handlers and AddAnimation refuses to restart it in the same update. Preloaded
    // entries are spared, which keeps them for the next showing.
    for (TGAnimation* animation : RunningAnimations) {
        if (!animation->IsActive() && !animation->IsPreloaded()) {
            animation->SetPendingDelete();
        }
    }
}

void AttachRunningAnimations(TManagedObject* object)
{
    if (object == nullptr || object->IsNull()) {
        return;
    }
    TListWalk walk;
    for (TGAnimation* animation : RunningAnimations) {
        // HasOwner makes a repeated call harmless: an object that is an owner already is not added
        // again. The link is made on both sides, in the animation's owners and in the object.
        if (animation->IsPendingDelete() || !animation->IsActive() ||
            !animation->GetOwnerRecord().Equals(*object) || animation->HasOwner(object)) {
            continue;
        }
        animation->AddOwner(object);
        object->AttachAnimation(animation);
    }
}

void SuspendAnimationsForMenu()
{
    const bool tracing = IsTracingAnimations();
    if (tracing) {
        wxLogMessage("The following animations are stopped because changing from scene to a "
                     "menu:");
    }
    for (TGAnimation* animation : RunningAnimations) {
        // For an object's animation the parent is the object and the grandparent its scene. An
        // animation that hangs elsewhere, such as one of a character's outfit, has no scene there
        // and is suspended as well. The table is tested first because the menu flag is a field of
        // scene records only.
        const TOrvaneObject grandparent = animation->GetData().GetParent().GetParent();
        const bool menuScene =
            grandparent.GetObjectLink().tableId == eScenes && grandparent.GetBool(kSceneIsMenu);
        if (menuScene) {
            continue;
        }
        animation->Suspend();
        if (tracing) {
            wxLogMessage("%s", animation->Describe());
        }
    }
    if (tracing) {
        wxLogMessage("---end of stopped animations---");
    }
}

void ContinueAnimationsAfterMenu()
{
    const bool tracing = IsTracingAnimations();
    if (tracing) {
        wxLogMessage("The following animations are continued because changing from menu to a "
                     "scene:");
    }
    // No menu test here: Continue is called for all entries, including those of the menu scene
    // that SuspendAnimationsForMenu left running.
    for (TGAnimation* animation : RunningAnimations) {
        animation->Continue();
    }
    if (tracing) {
        wxLogMessage("---end of continued animations---");
    }
}

void StoreAnimationTimes()
{
    for (TGAnimation* animation : RunningAnimations) {
        animation->StoreTime();
    }
}

// The old entries go first, so that none of them stands beside the entry built from a loaded
// record. RestoreAfterLoad takes the place of Start, since the animation goes on from its stored
// state. Whether an entry is preloaded or active comes from the record itself.
void ReloadRunningAnimations()
{
    DeleteAllAnimations();
    if (g_gameControl == nullptr || g_gameControl->GetProject() == nullptr) {
        return;
    }
    TObjectVector records;
    g_gameControl->GetProject()->GetTableObjects(eActiveAnimations, records, false);
    for (const TOrvaneObject* record : records) {
        const TOrvaneObject data = record->GetLink(kActiveDataAnimation);
        // A saved animation whose data record no longer exists is skipped, and the others are
        // still loaded.
        if (data.IsNull()) {
            if (IsTracingAnimations()) {
                wxLogMessage("Failed to load animation: \"%s\" (active id: %d). Could not find "
                             "original animation.",
                             record->GetName(), record->GetObjectLink().objectId);
            }
            continue;
        }
        auto* animation = new THAnimation(*record, data);
        animation->RestoreAfterLoad();
        RunningAnimations.push_back(animation);
        if (IsTracingAnimations()) {
            wxLogMessage("Animation loaded: %s", animation->Describe());
        }
    }
    // The vector owns the handles it was filled with, not the records behind them, so they are
    // deleted here.
    OwnedPointerVectorClear(records);
}

TOrvaneObject FindRunningAnimationByName(const wxString& name)
{
    for (const TGAnimation* animation : RunningAnimations) {
        if (!animation->IsPendingDelete() && animation->GetName() == name) {
            return TOrvaneObject(*animation);
        }
    }
    return TOrvaneObject();
}

// The id is that of the data animation, not of the active record, although the handle returned is
// on the active record.
TOrvaneObject FindRunningAnimationById(int32_t dataId)
{
    for (const TGAnimation* animation : RunningAnimations) {
        if (!animation->IsPendingDelete() &&
            animation->GetData().GetObjectLink().objectId == dataId) {
            return TOrvaneObject(*animation);
        }
    }
    return TOrvaneObject();
}

// Marked entries are copied too, unlike in the look-ups. The vector owns the new handles, and the
// caller has to clear it with OwnedPointerVectorClear.
void CopyRunningAnimations(TObjectVector& records)
{
    OwnedPointerVectorClear(records);
    for (const TGAnimation* animation : RunningAnimations) {
        records.push_back(new TOrvaneObject(*animation));
    }
}

// Counts preloaded and marked entries as well; the result bounds the index that
// DrawAnimationDetails takes.
int32_t GetRunningAnimationCount()
{
    return static_cast<int32_t>(RunningAnimations.size());
}

int64_t RunningAnimationsMemorySize()
{
    int64_t total = 0;
    for (const TGAnimation* animation : RunningAnimations) {
        for (int32_t i = 0; i < animation->GetFrameCount(); ++i) {
            total += animation->GetFramePicture(i)->GetTextureMemorySize();
        }
    }
    return total;
}

TOrvaneObject FindObjectAnimation(const TOrvaneObject& scene, const wxString& objectName,
                                  const wxString& animationName)
{
    TOrvaneObject found;
    TObjectVector objects;
    scene.GetLinkList(kSceneObjects, 0, objects);
    // Several objects of a scene may share a name. One without the animation is passed over and
    // the search goes on with the next; found is reset so that a failed search leaves nothing
    // behind in the result.
    for (const TOrvaneObject* object : objects) {
        if (object->GetName() == objectName &&
            object->FindInLinkList(animationName, kObjectAnimations, found)) {
            break;
        }
        found = TOrvaneObject();
    }
    OwnedPointerVectorClear(objects);
    return found;
}

// Outfits are searched in order, and all four lists of one outfit before the next outfit. A walk
// animation of the first outfit therefore wins over a random animation of the same name in the
// second. An outfit's character animations are not searched.
TOrvaneObject FindCharacterAnimation(const TOrvaneObject& character, const wxString& name)
{
    static constexpr int32_t kLists[] = {kOutfitRandomAnimations, kOutfitStandingAnimations,
                                         kOutfitTalkAnimations, kOutfitWalkAnimations};
    TOrvaneObject found;
    TObjectVector outfits;
    character.GetLinkList(kCharacterOutfits, 0, outfits);
    bool done = false;
    for (const TOrvaneObject* outfit : outfits) {
        for (const int32_t list : kLists) {
            if (outfit->FindInLinkList(name, list, found)) {
                done = true;
                break;
            }
        }
        if (done) {
            break;
        }
    }
    OwnedPointerVectorClear(outfits);
    // The flag decides, not found, which a failed search may have changed.
    return done ? found : TOrvaneObject();
}

// The running animations: the global list RunningAnimations, which owns every animation that
// plays or waits preloaded, in start order, and the operations on it: starting an animation for
// an owner (one running animation per data animation, shared by its owners), hiding, preloading
// and unloading, the per-frame update with end actions and the script's animation events,
// suspension around menus, savegames, re-attaching animations to rebuilt objects, look-ups and
// the console's listings. The list is safe against its users: entries appended while it is
// walked are reached in the same walk, and a removal asked during a walk (by a script handler,
// an action or an owner) only marks the entry, which leaves the list and is deleted once the
// outermost walk ends; an entry always leaves the list before it is deleted. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <wx/string.h>

#include "data/ObjectVector.h"
#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

class TAnimationOwner;
class TGAnimation;
class TManagedObject;

// Owned: every element is deleted when it leaves the list.
extern std::list<TGAnimation*> RunningAnimations;

// The script functions called when an animation starts and when it stops; empty for none.
void SetAnimationStartedHandler(const wxString& name);
void SetAnimationStoppedHandler(const wxString& name);
const wxString& GetAnimationStartedHandler();
const wxString& GetAnimationStoppedHandler();

// Starts the animation for the owner (null: none), shows a preloaded one, or gives the one that
// runs with the owner added. Null for a null record, an animation without frames or model, and
// one that ended in this frame and waits for removal.
TGAnimation* AddAnimation(const TOrvaneObject& dataAnimation, TAnimationOwner* owner, bool reverse,
                          int32_t sizePercent);
// Makes the animation's running entry (a new one, not started) keep its frames loaded.
void PreloadAnimation(const TOrvaneObject& dataAnimation);
// Deletes the running entry of the animation when it is preloaded; others are left alone.
void UnloadAnimation(const TOrvaneObject& dataAnimation);
// Removes the animation's running entry whatever its owners.
void HideAnimation(const TOrvaneObject& dataAnimation);
// Takes the owner off the animation, which is removed when no owner is left.
void HideAnimationForOwner(TGAnimation* animation, TAnimationOwner* owner);
// Takes the owner off every listed animation, telling nobody: the owner is going.
void ForgetAnimationOwner(TAnimationOwner* owner);
// Ends the animation: the stopped handler is told; a preloaded one stays listed, inactive and
// loaded, without owners; any other leaves the list and is deleted. An animation that ended
// already and is not preloaded is left alone.
void RemoveAnimation(TGAnimation* animation);
// Deletes every running animation; the list is empty afterwards.
void DeleteAllAnimations();

// Which running animations an update advances: all of them, or only those that show no frame
// yet (just started, or in a random pause), as a restored scene wants it.
enum class TAnimationUpdate
{
    eAll,
    eOnlyWithoutFrame,
};
// Once per frame: every active animation that is not suspended advances; those whose last loop
// ended start their end action and tell the stopped handler, and leave the list unless
// preloaded.
void UpdateRunningAnimations(TAnimationUpdate which = TAnimationUpdate::eAll);
// The rebuilt object becomes an owner of every active animation of its record.
void AttachRunningAnimations(TManagedObject* object);

// Menus: animations other than those of the menu scene's objects stop, and go on afterwards.
void SuspendAnimationsForMenu();
void ContinueAnimationsAfterMenu();
// Savegames: every animation stores its elapsed time before a savegame is written, and the
// ActiveAnimations records read from a savegame become running animations again.
void StoreAnimationTimes();
void ReloadRunningAnimations();

// Look-ups.
TGAnimation* FindRunningAnimation(const TOrvaneObject& dataAnimation);
bool IsDataAnimationActive(const TOrvaneObject& dataAnimation);
// Handles on active records; null handles when none.
TOrvaneObject FindRunningAnimationByName(const wxString& name);
TOrvaneObject FindRunningAnimationById(int32_t dataId);
// Replaces the vector's handles by handles on every active record, in list order.
void CopyRunningAnimations(TObjectVector& records);
int32_t GetRunningAnimationCount();
// Bytes of texture memory the frames of all running animations hold.
int64_t RunningAnimationsMemorySize();
// The first animation of the name of the first object of the name on the scene that has one.
TOrvaneObject FindObjectAnimation(const TOrvaneObject& scene, const wxString& objectName,
                                  const wxString& animationName);
// The first animation of the name among the character's outfits' random, standing, talk and
// walk animations.
TOrvaneObject FindCharacterAnimation(const TOrvaneObject& character, const wxString& name);

// The console's listings.
void ListRunningAnimations(TStringList& lines, bool onlyPreloaded);
void AnimationDebugText(const TGAnimation& animation, TStringList& lines);
// Draws the n-th animation's frame in a 258 x 258 frame at the position, adds its debug text,
// and moves the position down by 256.
void DrawAnimationDetails(int32_t n, TPoint& position, int32_t colour, float alpha,
                          bool showFirstFrame, TStringList& lines);

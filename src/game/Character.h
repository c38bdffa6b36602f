// The runtime characters: one per Characters record for the whole game, owned by the game
// control. TMCharacter draws and hit-tests a character by its current animation; TGCharacter is
// the game behaviour (outfit and its walk, talk and standing animations by direction, the
// animation kinds and their changes, random idle animations, preloading, position, walk state);
// THCharacter listens to the character record and its current outfit. Running animations belong
// to the running-animation list; a character holds its current one as an owner. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>
#include <wx/filename.h>

#include "control/ManagedObject.h"
#include "data/EventHandler.h"
#include "data/ObjectVector.h"
#include "data/Stopwatch.h"
#include "game/WalkSystem.h"

// A meeting point or a walk's end that is none.
inline constexpr TPoint kNoPoint{-1, -1};

class TGAnimation;
class TGInterface;
class TPaintControl;
class TSceneActionArea;

class TMCharacter : public TManagedObject
{
public:
    explicit TMCharacter(const TOrvaneObject& record);

    // Characters pass only a filter that admits them and does not exclude this one.
    bool HitTest(const TPoint& point, const HitFilter& filter) const override;
    // Inside the frame rectangle and on an opaque pixel of the frame's hit mask.
    bool ContainsPoint(const TPoint& point) const override;
    // The y of the position: characters lower on the screen are drawn later.
    int32_t GetDrawOrder() const override;
    wxString GetDisplayName() const override;
    // The animation becomes the current one; characters keep no extra animations.
    void AttachAnimation(TGAnimation* animation) override;
    int32_t GetDirection() const override;
    void GetActions(TObjectVector& actions) const override;
    // Where the current frame was last drawn; for a 3D model the model's part of it.
    virtual TRect GetFrameRect() const;
};

// The comments a character says about a command or object: the record (null for the general
// comments) and the texts to choose from.
struct CommentEntry
{
    TObjectLink subject;
    std::vector<TObjectLink> texts;
};

// The direction turned round: d + 180 below 360, else d - 180.
int32_t OppositeDirection(int32_t direction);
// Hands the item from the giver to the receiver (without scrolling the receiver's panel);
// false for a null receiver or item.
bool GiveItemToCharacter(const TOrvaneObject& giver, const TOrvaneObject& receiver,
                         const TOrvaneObject& item);

class TGCharacter : public TMCharacter
{
public:
    // Stands (walk state 2) on the start scene; animation kind 0.
    TGCharacter(const TOrvaneObject& record, const TOrvaneObject& startScene);
    // Releases the current animation and empties the outfit's lists; preloaded animations stay
    // with the running-animation list.
    ~TGCharacter() override;

    void Draw() override;
    void StoreOpacity() override;
    void OnAnimationRemoved(TGAnimation* animation) override;

    // Outfit and its direction animations.
    void SetOutfit(const TOrvaneObject& outfit);
    void ClearOutfitAnimations();
    // The index of the animation of the kind (0: the kind playing now) nearest the direction.
    int32_t AnimationIndexForDirection(int32_t direction, int32_t kind) const;
    TGAnimation* PlayCharacterAnimation(const TOrvaneObject& animation, int32_t kind, bool reverse);
    void PlayWalkAnimation();
    void PlayTalkAnimation();
    void PlayStandingAnimation();
    void RestartIdleAnimation();
    void StopSpecialAnimation(bool returnToStanding);
    void StopTalkAnimation();
    void StopStandingAnimation();
    // A notified write of the direction (field 599).
    void OnDirectionChanged(int32_t direction);

    // Random idle animations after 10 to 30 seconds of quiet.
    void RestartRandomAnimationTimer();
    void UpdateRandomAnimation();
    void PlayRandomAnimation();

    void PreloadAnimations();
    void UnloadAnimations();
    void SetPreloadAnimations(bool preload) { m_preloadAnimations = preload; }

    // Play goes on after a menu: the walk step and fade stopwatches discount the menu's time.
    void ContinueAfterMenu();
    // Outfit, idle delay and walk stopwatch from the record (game start).
    void ReloadAppearance();
    // Places the character on the scene at the point, facing the direction (-1: as it was),
    // with the scene's way system; the action areas at the point run their enter actions.
    void SetPosition(const TOrvaneObject& scene, const TPoint& point, int32_t direction);
    // Ends a walk: the character stands, and with restartIdle its idle animation plays.
    void StopWalking(bool restartIdle);

    // Walking (CharacterWalking.cpp). A walk to the point, straight or over the way points;
    // keepObject keeps the object walked to (field 515); unseenStart says what a walk over the
    // way points does when the character sees none of them.
    void WalkToPoint(const TPoint& point, bool keepObject,
                     TUnseenStart unseenStart = TUnseenStart::eNoWalk);
    // One frame of the walk: the step, arrival, direction, scale and action areas. A walk whose
    // speed at the current scale is 0 or less arrives at its end at once, with a warning.
    void UpdateWalking();
    // The walk ends at once at its destination, without the arrival's interaction.
    void FinishWalking();
    // Takes the way system; rebuildScale rebuilds the scale table at its row count.
    void SetWaySystem(const TOrvaneObject& waySystem, bool rebuildScale);
    // Field 749 from the scale table at the position and field 566, or 100 without scaling.
    void UpdateScale();
    void ResizeScaleTable(int32_t rows);
    const TWalkSystem& GetWalkSystem() const { return m_walkSystem; }
    bool HasBlockingPolygons() const { return m_hasBlockingPolygons; }
    const std::vector<TSceneActionArea*>& GetActionAreas() const { return m_areas; }

    // The walk sound, looped while the character walks on the shown scene.
    void SetWalkSound(const wxFileName& path);
    void StartWalkSound();
    void StopWalkSound();
    const wxFileName& GetWalkSound() const { return m_walkSound; }
    bool IsWalkSoundPlaying() const { return m_walkSoundPlaying; }
    // The balance of a sound at the x of the view: -100 at its left edge, 100 at its right, 0
    // for a game width of 0 or less.
    static int32_t WalkSoundBalance(int32_t x, int32_t width);
    // The balance of the character's position in the view the shown scene is scrolled to, across
    // the game's width.
    int32_t WalkSoundBalanceInView() const;

    // Following and walking up to characters (CharacterFollowing.cpp), once per frame after the
    // walk.
    void UpdateFollowing();
    // Whether the other character is within reach: in follow mode the follow distance at both
    // scales; else this character's meeting point, or one and a half of its width (50 without
    // a picture). Manhattan distances, on the same scene only.
    bool IsCloseTo(const TGCharacter& other, bool followMode) const;
    void WalkToCharacter(const TGCharacter& target, int32_t interactionType);
    TGCharacter* GetFollowedCharacter() const { return m_followedCharacter; }
    void SetFollowedCharacter(TGCharacter* character) { m_followedCharacter = character; }
    void SetFollowDistance(int32_t distance) { m_followDistance = distance; }
    void RestartFollowStopwatch() { m_followStopwatch.Restart(); }

    // The interaction slots: whether the other character is close; turning a character that
    // arrives to face this one; sending the character to walk up to this one; the runtime
    // state written before a savegame and taken back after one (a saved walk state other than
    // standing or walking is taken as standing, with a warning); items given to this character.
    bool IsAt(const TManagedObject& other) const override;
    void TurnArrivingCharacter(TGCharacter* character) override;
    void SendCharacterHere(TGCharacter* character, int32_t interactionType) override;
    void RestoreState() override;
    void StoreState() override;
    bool CanReceiveItem(const InteractionTrigger& trigger) const override;

    // The run-time interfaces of the records of field 585 (sort-index order) among all the game
    // control's interfaces; records without one are passed over.
    void RebuildInterfaceList();
    std::vector<TGInterface*> GetInterfaceList() const { return m_interfaces; }
    // Every interface of the list shows the items of field 663, in stored order.
    void ShowItemsInInterfaces() const;

    // Gives every item to the receiver and empties this inventory; nothing for oneself.
    void GiveAllItems(const TOrvaneObject& receiver);
    // The comment entries of the comment set record: the general entry first.
    void SetCommentSet(const TOrvaneObject& commentSet);
    const std::vector<CommentEntry>& GetCommentEntries() const { return m_comments; }
    // Chooses a comment about the command or object (its own entry, a command group holding it,
    // else the general one) and a random text of it; the text's link, null for none.
    TObjectLink SayRandomComment(const TOrvaneObject& subject);

    bool IsWalking() const { return m_walkState != 0 && m_walkState != 2; }
    bool IsActionAnimationPlaying() const;
    int32_t GetWalkState() const { return m_walkState; }
    int32_t GetWalkAnimationIndex() const { return m_walkAnimationIndex; }
    TGAnimation* GetCurrentRunningAnimation() const { return m_currentAnimation; }
    // A handle on the current animation's active record; null when none.
    TOrvaneObject GetCurrentAnimation() const;
    int32_t CurrentWalkDirectionAngle() const;
    int32_t GetRandomAnimationDelay() const { return m_randomAnimationDelay; }
    int32_t GetFollowDistance() const { return m_followDistance; }
    const TOrvaneObject& GetCurrentOutfit() const { return m_currentOutfit; }
    const std::vector<int32_t>& GetWalkAngles() const { return m_walkAngles; }
    const std::vector<int32_t>& GetTalkAngles() const { return m_talkAngles; }
    const std::vector<int32_t>& GetStandingAngles() const { return m_standingAngles; }
    // Whether the character stands on the scene the game shows.
    bool IsOnShownScene() const;

    // Moves the current animation to the character's position and scale.
    void SyncAnimationToPosition();
    // SyncAnimationToPosition with the shown scene as the paint control, when on it.
    void PlaceCurrentAnimation();

protected:
    // The integer field of the character record kept within lowest to highest, as scripts and
    // savegames may write any number there (see RunningValues.h): the opacity and the fade.
    int32_t KeepWithin(int32_t fieldId, const char* fieldName, int32_t lowest, int32_t highest);
    // Starts the actions of the area's area actions for this character (any, none or this one)
    // whose execution type is the given one.
    void RunAreaActions(const TSceneActionArea& area, int32_t executionType);
    // The areas left and entered since the last frame: leave actions first.
    void UpdateActionAreas();
    // Releases the current animation for this owner and forgets it.
    void ReleaseCurrentAnimation();
    // The animation list and angle list of a kind: 2 talk, 3 standing, any other walk.
    const TObjectVector& AnimationsOfKind(int32_t kind) const;
    const std::vector<int32_t>& AnglesOfKind(int32_t kind) const;
    void PlayDirectionAnimation(int32_t kind);

    // The character's interfaces (not owned).
    std::vector<TGInterface*> m_interfaces;
    double m_exactX = 0.0;
    double m_exactY = 0.0;
    int32_t m_walkState = 2;
    int32_t m_walkAnimationIndex = -1;
    std::vector<int32_t> m_walkAngles;
    TStopwatch m_walkStepStopwatch;
    wxFileName m_walkSound;
    bool m_hasWalkSound = false;
    bool m_walkSoundPlaying = false;
    TWalkSystem m_walkSystem;
    TOrvaneObject m_currentOutfit;
    bool m_preloadAnimations = true;
    // Handles on the outfit's direction animations, in sort-index order. Owned handles.
    TObjectVector m_walkAnimations;
    TObjectVector m_talkAnimations;
    std::vector<int32_t> m_talkAngles;
    TObjectVector m_standingAnimations;
    std::vector<int32_t> m_standingAngles;
    TStopwatch m_randomAnimationStopwatch;
    int32_t m_randomAnimationDelay = 0;
    TStopwatch m_followStopwatch;
    // Not owned.
    TGCharacter* m_followedCharacter = nullptr;
    int32_t m_followDistance = 0;
    std::vector<CommentEntry> m_comments;
    bool m_hasBlockingPolygons = false;
    // The action areas the character stands in (not owned).
    std::vector<TSceneActionArea*> m_areas;
};

class THCharacter : public TGCharacter, public TEventHandlerInterface
{
public:
    // Listens to the character record and, when it has one, its outfit.
    THCharacter(const TOrvaneObject& record, const TOrvaneObject& startScene);
    ~THCharacter() override;

    // 276 dresses the character in the new outfit; 599 turns it.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;

private:
    // A notified write of field 503 goes back to the previous scene and moves the character
    // through the scene: the current character with the scene shown, any other placed there,
    // at the new scene's first object or where it stands.
    void OnSceneWritten(const TOrvaneObject& previous);
    // A notified write of field 585: the list is rebuilt and the game control shows and lays out
    // the interfaces again; an interface list that lost the remembered command (517) has its
    // first interface with an active command apply that command again.
    void OnInterfacesWritten();

    // The outfit the listener is registered on.
    TOrvaneObject m_listenedOutfit;
};

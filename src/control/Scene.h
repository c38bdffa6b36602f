// TGScene is the scene the game shows: a paint control over a handle on the shown Scenes record,
// with the background, brightness, light map and particles of that scene, the runtime objects of
// its objects (one THObject each, owned), the characters standing on it (not owned), the draw list
// that orders both for painting and hit testing, the objects kept alive across scene changes by
// their countdown (owned), and the fade of the objects' overlay animations. It changes scenes with
// their fades, transitions, music and end and begin actions, and suspends the game while a menu
// is shown. THScene also listens to the shown record. The game control owns the one scene for the
// whole run. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "control/DeferredWork.h"
#include "control/InteractionTypes.h"
#include "data/EventHandler.h"
#include "data/Stopwatch.h"
#include "data/TTScene.h"
#include "graphics/GParticleSystem.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"

class TGCharacter;
class THObject;
class TManagedObject;
class TMSavegame;
class TMSavegameArea;

// The tint of a scene brightness from 0 to 1: none (-1) at 1; otherwise the brightness times 255,
// truncated, its low byte in each colour channel, under an opaque top byte.
int32_t BrightnessTint(float brightness);

// States of the overlay fade.
enum TOverlayFadeState : int32_t
{
    eOverlayNone = 0,
    eOverlayFadingIn = 1,
    eOverlayShown = 2,
    eOverlayFadingOut = 3
};

class TGScene : public TPaintControl, public TTScene
{
public:
    // Marks a piece of the scene's own work: a scene change, or a walk over the scene's objects,
    // characters or draw list whose steps may run script handlers. A scene change asked for
    // meanwhile (a handler writing the game's current scene) is not run inside the work, which
    // would delete or move what it walks: it is kept, and run as soon as the outermost such work
    // has ended, the last one asked for winning (see TChangeWork).
    class TWorkScope : public TDeferredWork::TScope
    {
    public:
        explicit TWorkScope(TGScene& scene) : TScope(&scene.m_work) {}
    };

    // No scene shown yet, in menu mode, so that a first menu suspends nothing.
    TGScene();
    // Deletes the runtime and the retained objects.
    ~TGScene() override;

    // The virtual operations, in their fixed order.
    // Nothing while hidden; otherwise the background, the draw list and the particles.
    void Paint() override;
    // Changes to the scene (nothing for a null one) and checks the scroll borders for the followed
    // character.
    virtual void ShowScene(const TOrvaneObject& scene, bool fade);
    // Switches to the scene of a savegame just restored (nothing for a null one), without a fade
    // and without starting its begin actions, which RunBeginningActions starts once the whole
    // state is back. It switches at once, also while the load keeps the changes that the restored
    // game asks for (the load holds a work scope of the scene); the scene is entered when the
    // outermost scope ends. The view's follow stays as the savegame has it.
    void ShowRestoredScene(const TOrvaneObject& scene);
    // Starts the shown scene's begin actions as a scene change does; an action that the
    // savegame restored as running is neither started again nor stepped. Nothing when no scene
    // is shown.
    void RunBeginningActions();
    // Changes to the scene (nothing for a null one) with the character (null: the current one)
    // placed at the point facing the direction.
    virtual void ShowSceneWithCharacter(TGCharacter* character, const TOrvaneObject& scene,
                                        bool fade, const TPoint& point, int32_t direction);
    // Changes to the scene of the object (nothing when it has none) with the character (null: the
    // current one) at the object's stand position, facing the direction (-1: away from the
    // object's arrival direction).
    virtual void ShowSceneAtObject(TGCharacter* character, const TOrvaneObject& object, bool fade,
                                   int32_t direction);

    // The scene change, all within the call unless it is asked for during the scene's own work
    // (see TWorkScope), which it then follows: leaves the old scene with its fade kind (game field
    // 547; fade false plays no transition) and end actions, takes the new record and its
    // settings, builds its runtime objects and particles, runs its begin actions, paints a first
    // frame into a frame begun (not presented) and enters it with its music and transition.
    // Changes that the change's handlers ask for meanwhile make one change with it: each scene
    // switched to runs its end and begin actions, but only the last one is painted and entered,
    // as if the change had gone there, so that a burst of changes costs about one.
    void ChangeScene(bool fade, const TOrvaneObject& scene, TGCharacter* character,
                     const TPoint& point, int32_t direction);
    // The game's first scene becomes the record before it is shown; the first change after it
    // runs no end actions, since this scene was never shown.
    void AssignStartScene(const TOrvaneObject& scene);
    // A savegame is about to replace the game: the shown scene's end actions run now, on the game
    // as it is, and its texts stop, so that what they and the handlers told of the stops change
    // gives way to the savegame's state; the change that shows the savegame's scene runs no end
    // actions. A scene change asked for meanwhile is dropped with a warning: the savegame names
    // the scene. Nothing when no scene has been shown.
    void LeaveBeforeRestore();
    // Keeps the music playing (scene field 365), or starts the scene's music with a fade, or
    // fades the music out when the scene has none.
    void StartSceneMusic();
    // Takes over the settings of the scene record: background, light map, brightness (scene
    // field 594, clamped to 0..100), view and scroll area, edge scrolling, menu mode, scroll.
    void SetScene();
    // Begins a frame and paints the scene, the overlays (unless the fade pushes) and the texts.
    void RenderSceneFrame();

    bool IsChangingScene() const { return m_changeDepth > 0; }
    // True while a menu is shown after a playable scene, and before the first playable scene.
    bool IsMenu() const { return m_menuMode; }
    // Where the next SetScene scrolls to; (-1, -1) centres on the current character.
    void SetSavedScrollPosition(const TPoint& position) { m_savedScroll = position; }
    // The last playable scene and its scroll: before the menu in menu mode, else the current one.
    void GetPlayedSceneAndScroll(TOrvaneObject& scene, TPoint& scroll) const;

    // The content of the shown scene.
    // Builds the runtime objects of the shown scene, reusing retained ones of the same records.
    void BuildRuntimeObjects();
    // Rebuilds the draw list: runtime objects in their order, merged by draw order with the
    // characters and the depth-sorted objects.
    void UpdateObjects();
    // The topmost object of the draw list at the screen point that the hit filter admits; null
    // when the scene is hidden or nothing is hit. Not owned.
    TManagedObject* ObjectAt(const TPoint& screenPoint) const;
    TManagedObject* ObjectAt(const TPoint& screenPoint, const HitFilter& filter) const;
    // The first object of the draw list that views the record; null for none.
    TManagedObject* FindObject(const TOrvaneObject& record) const;
    const std::vector<TGCharacter*>& GetCharacterList() const { return m_characters; }
    void RebuildCharacterList();
    // Sets the character on the scene at the point facing the direction; a point of (-1, -1)
    // takes the position of the scene's first object when it has one.
    void PlaceCharacterOnSceneChange(TGCharacter* character, const TPoint& point, int32_t direction,
                                     const TOrvaneObject& scene);
    // Moves the character to the point: on its own scene (or a null one) only its position
    // changes; onto another scene it is placed there, keeping its direction, the shown scene's
    // characters are rebuilt when either scene is shown, and the used item is dropped.
    void PlaceCharacterAtPosition(TGCharacter* character, const TOrvaneObject& scene,
                                  const TPoint& point);
    // Puts the character at the object (nothing for a null one): on its own scene at the
    // object's position, turned to the direction unless it is -1; an object of another scene
    // takes the character there, and the shown scene's characters are listed again when either
    // scene is the shown one.
    void PlaceCharacterAtObject(TGCharacter* character, const TOrvaneObject& object,
                                int32_t direction);
    // Kinds 0 and 1 keep every runtime object alive for the next value scene rebuilds; kinds 0 and
    // 2 do the same for the characters.
    void SetObjectCountdowns(int32_t kind, int32_t value);
    // Deletes every retained object that is not a runtime object of the shown scene.
    void DiscardRetainedObjects();
    // Deletes the runtime objects that are not retained and empties the object and draw lists.
    void ClearContent();
    const std::vector<THObject*>& GetRuntimeObjects() const { return m_runtimeObjects; }
    const std::vector<TManagedObject*>& GetDrawList() const { return m_drawList; }
    const std::vector<THObject*>& GetRetainedObjects() const { return m_retained; }

    // The savegame slots of a menu scene: one slot per savegame file, shown a page at a time on
    // the scene's savegame areas (field 322), paged by field 323. SavegameAt is the slot on the
    // area at the point (null for none); SelectSavegameAt selects the slot position of that
    // area, or for an empty area the first empty one; GetSelectedSavegame is null while nothing
    // is selected, and with create appends a new slot (the last number plus one) when the
    // selection lies past the last slot.
    // DeleteSelectedSavegame leaves nothing selected and shows the page again; ClearSavegames
    // also forgets the selection, the paging and the thumbnail size. All slots and areas are
    // owned here.
    TMSavegame* SavegameAt(const TPoint& point) const;
    void SelectSavegameAt(const TPoint& point);
    TMSavegame* GetSelectedSavegame(bool create);
    void DeleteSelectedSavegame();
    void ScrollSavegames(bool up);
    void RebuildSavegameList();
    void UpdateSavegameVisibility();
    void ClearSavegames();
    const std::vector<TMSavegame*>& GetSavegames() const { return m_savegames; }
    const std::vector<TMSavegameArea*>& GetSavegameAreas() const { return m_savegameAreas; }
    int32_t GetFirstShownSavegame() const { return m_firstShownSavegame; }
    int32_t GetSelectedSavegameIndex() const { return m_selectedSavegame; }

    // The tint that lights a character at the scene point: the light map's pixel there, darkened
    // by a brightness below 1, or without a light map the brightness tint.
    int32_t GetCharacterTint(const TPoint& point) const;
    float GetBrightness() const { return m_brightness; }
    // Loads the light map of scene field 550 with its scale to the background; none when the
    // field is empty or the picture cannot be read.
    void LoadLightMap();

    // Fades the objects' overlay animations in (show) or out over the milliseconds; a fade that
    // turns back halfway takes the part of the time that is left.
    void StartOverlayFade(bool show, int32_t milliseconds);
    void UpdateOverlayFade();
    float GetOverlayOpacity() const { return m_overlayOpacity; }
    int32_t GetOverlayFadeState() const { return m_overlayState; }

    const TPictureIO& GetBackground() const { return m_background; }
    bool HasParticles() const { return m_hasParticles; }
    TGParticleSystem& GetParticles() { return m_particles; }

protected:
    // A scene change as it was asked for.
    struct TChangeRequest
    {
        bool fade = false;
        TOrvaneObject scene;
        TGCharacter* character = nullptr;
        TPoint point;
        int32_t direction = -1;
        // Whether the followed character's scroll borders are checked once the scene is shown.
        bool checkScrollBorders = false;
        // The scene of a restored savegame, whose begin actions are not started.
        bool restored = false;
    };
    // The scene's work, whose kept work is the scene change asked for last: once every kept
    // change has switched the scene, the outermost end enters the last scene switched to.
    class TChangeWork final : public TDeferredWork
    {
    public:
        explicit TChangeWork(TGScene& scene);

    protected:
        void WarnDropped(size_t dropped, int32_t longestChain) const override;
        void OnKeptWorkDone() override;

    private:
        TGScene& m_scene;
    };
    // The game's scene change fade as it was when a change began: its kind (eFadeNo for a kind
    // the game cannot set) and its duration in milliseconds, cut to the longest.
    struct TFade
    {
        int32_t kind = 0;
        int32_t duration = 0;
    };
    // A change under way, from the leaving of the scene the player saw to the entering of the
    // last scene switched to.
    struct TChangeUnderWay
    {
        bool open = false;
        // The last frame of the scene left, for a transition from it; owned, null for none.
        TSpriteTexture* oldPicture = nullptr;
        // The last scene switched to, and the fade as it was when its switch began.
        TChangeRequest last;
        TFade fade;
    };

    // Runs the change at once, or keeps it for the end of the scene's work under way.
    void RequestChange(const TChangeRequest& request);
    // Switches to the scene of the request: the first switch of a change leaves the shown scene
    // first; the scene is entered once no further change is kept (EnterChangedScene).
    void SwitchScene(const TChangeRequest& request);
    // Hides the cursor, keeps the music the new scene plays, captures the savegame thumbnail
    // before a menu and plays the leaving half of the fade, or captures the frame the entering
    // transition starts from. Only the scene the player saw is left so: the scenes a change
    // switches through are never painted.
    void LeaveShownScene(const TTScene& newScene, bool fade, const TFade& settings);
    // Paints the first frame of the last scene switched to and enters it with its music and
    // fade; nothing while no change is under way. A change asked for while the frame is painted
    // is switched to first, unless the chain of changes is over.
    void EnterChangedScene();
    static TFade ReadFade();
    // Shows or hides the overlay animation of each object of the draw list.
    void ShowOverlayAnimations(bool show);

    // Called by every scene change once the new record is the shown one, before its settings
    // are taken and its actions run, whatever started the change.
    virtual void OnSceneAssigned() {}
    // Deletes the object and takes it off the retained list.
    void DeleteRuntimeObject(THObject* object);
    // Starts the scene's actions of the execution type (31 begin, 32 end), sorted, and runs each
    // one's step at once; one that was running already steps too, unless stepRunning is false.
    static void RunSceneActions(const TOrvaneObject& scene, int32_t executionType,
                                bool stepRunning = true);
    // On a menu scene, makes its savegame areas and slots in the lists ClearSavegames emptied.
    void BuildSavegameAreas();
    // Places the slots of the shown page on their areas and draws them.
    void PaintSavegames();

    float m_brightness = 1.0f;
    TPictureIO m_background;
    TPictureIO m_lightMap;
    float m_lightMapScaleX = 0.0f;
    float m_lightMapScaleY = 0.0f;
    TPoint m_savedScroll{-1, -1};
    bool m_hasParticles = false;
    TGParticleSystem m_particles;
    TStopwatch m_particleStopwatch;
    bool m_menuMode = true;
    TTScene m_lastPlayableScene;
    TPoint m_scrollBeforeMenu;
    // The shown scene's objects in reverse order of scene field 136. Owned.
    std::vector<THObject*> m_runtimeObjects;
    // Not owned: the game control owns the characters.
    std::vector<TGCharacter*> m_characters;
    // Objects and characters in painting order. Not owned.
    std::vector<TManagedObject*> m_drawList;
    // Objects kept alive while their countdown lasts. Owned.
    std::vector<THObject*> m_retained;
    // The savegame areas and slots of a shown menu scene. Owned.
    std::vector<TMSavegameArea*> m_savegameAreas;
    std::vector<TMSavegame*> m_savegames;
    TSize m_thumbnailSize;
    int32_t m_firstShownSavegame = 0;
    int32_t m_selectedSavegame = -1;
    int32_t m_overlayState = eOverlayNone;
    int32_t m_overlayDuration = 0;
    TStopwatch m_overlayStopwatch;
    float m_overlayOpacity = 0.0f;
    float m_overlayStart = 0.0f;
    float m_overlayTarget = 0.0f;
    // The scene changes under way: one, or none.
    int32_t m_changeDepth = 0;
    TChangeUnderWay m_change;
    // The name of the scene of the change kept last, for the warning that drops it.
    wxString m_keptScene;
    // Declared after what its kept work uses.
    TChangeWork m_work{*this};
    // The record has been shown and not left yet, so that the next change runs its end actions:
    // false for the start scene until it is shown, and for a scene left for a savegame.
    bool m_sceneShown = false;
};

class THScene : public TGScene, public TEventHandlerInterface
{
public:
    THScene() = default;
    // Leaves the listened record's listeners.
    ~THScene() override;

    // Reacts to a notified write of a field of the shown scene: 132 starts the new music with a
    // crossfade, 315 and 316 give the music its volume and balance (it then plays its current
    // pass only), 232 edge scrolling, 550 the light map, 568 the scroll area, 594 the brightness
    // (clamped to 0..100, a clamped value written back silently), 641 the way system of the
    // characters on the scene.
    void OnFieldChanged(int32_t kind, int32_t fieldId, const TOrvaneObject* handle) override;

protected:
    // Moves the listener from the scene shown before to the new one.
    void OnSceneAssigned() override;

private:
    // The record the listener is registered on: the scene shown by the last change.
    TOrvaneObject m_listenedScene;
};

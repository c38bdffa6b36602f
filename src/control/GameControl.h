// TGameControl is the game control: the one object through which the rest of the player reaches
// the running game. It opens the game file, loads the game data behind the loading screen,
// initialises the game (characters, interfaces, fonts, key actions, definition scripts), shows
// the first scene, runs the per-frame update and receives the input the main loop turns into
// calls. It creates the project, which outlives it: the shutdown deletes the project after the
// game control. g_gameControl points to the one game control. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "control/Console.h"
#include "control/DialogChooser.h"
#include "control/InteractionState.h"
#include "control/InterfaceWork.h"
#include "control/KeyAction.h"
#include "control/MasterControl.h"
#include "control/Scene.h"
#include "control/ScrollStep.h"
#include "data/ObjectVector.h"
#include "data/Stopwatch.h"

class TGCharacter;
class TGInterface;
class TGItem;
class TMButton;
class THText;
class TManagedObject;
class TMSavegame;
class TOrvaneObject;

// The pass phrase of packed game files and of the extra containers.
inline constexpr const char* kGamePassPhrase = "T7R4N1K";

class TGameControl : public TMasterControl
{
public:
    // Creates the project and makes this the game control.
    TGameControl();
    // Takes down what the game control made, in its fixed order; the project stays.
    ~TGameControl() override;

    void UpdateFrame() override;
    bool PaintDialog() override;
    bool PaintTexts() override;
    void PaintConsole() override;
    void OnMouseDown(const TPoint& position, int32_t kind) override;
    void OnMouseMove(const TPoint& position) override;
    void OnMouseUp(const TPoint& position, int32_t kind) override;
    void OnMouseHolding(const TPoint& position) override;
    void OnKeyDown(const wxString& text, int32_t key, int32_t modifiers) override;
    // A key release: OnKeyDown with the key code plus 10000 (a key code of 0 stays 0).
    void OnKeyUp(const wxString& text, int32_t key, int32_t modifiers);

    // Input beside the master control's operations. A right click by game field 304; true when
    // it is consumed. The first key action of the key code runs unless a dialog or a blocking
    // text holds it back; key code 0 (text input) matches none. A click moves a running blocking
    // text on (unless input is restricted without skipping). The last pointer move is repeated
    // when what lies under it may have changed. ResetInteraction forgets the object under the
    // cursor, the used item, the saved object and the interfaces under the pointer.
    bool HandleRightClick();
    void DispatchKeyAction(const wxString& text, int32_t key, int32_t modifiers);
    void SkipCurrentText();
    void RefreshMouseOver();
    void ResetInteraction();
    InteractionState& GetInteraction() { return m_interaction; }
    const InteractionState& GetInteraction() const { return m_interaction; }
    // The runtime character the player controls; null for none.
    TGCharacter* GetCurrentCharacter() const { return m_currentCharacter; }
    // The runtime object of the record: the shown scene's object, else the runtime character,
    // else an interface's button or item; null for none. Not owned.
    TManagedObject* FindRuntimeObject(const TOrvaneObject& record) const;
    // Where the pointer was last seen by a move with the cursor shown; (-1, -1) before.
    const TPoint& GetLastPointerPosition() const { return m_lastPointerPosition; }
    const TObjectVector& GetInterfacesUnderPointer() const { return m_interfacesUnderPointer; }

    // Opens the game file and reads the project's start-up part (game record, loading screen).
    // A relative name is taken relative to the program's directory. A packed game ("orv" or
    // "exe") is opened as the main container and the name becomes the reference of its last
    // entry, which holds the project; any other file's name becomes its full path. The game
    // file's directory becomes the working directory. The pass phrase receives what the project
    // is read with. False, without a message, when the file cannot be opened or read.
    bool OpenGameFile(wxString& name, wxString& passPhrase, bool localSavegameDirectory);
    // Loads the rest of the game data behind the loading screen, chooses the language (the given
    // name, else the game's current language, else the first) and initialises the game. False,
    // with an error logged, when the data cannot be loaded or the game not initialised; false
    // without a message when an end of the player was asked for during the loading
    // (PollTerminationRequest), which stops the reading where it is.
    bool LoadGameData(const wxString& fileName, const wxString& passPhrase,
                      const wxString& language);
    // Sets up the game state and the runtime objects; false when the game has no character or
    // its start character is not one of them (logged).
    bool InitGame();
    // Stops all sounds and shows the current scene.
    void ShowStartScene();
    // Starts the game's start action and runs one step of the running actions.
    void RunStartAction();

    // Scrolling. UpdateScrolling moves the view to the scroll target or after the followed
    // character and returns whether a movement goes on; CheckScrollBorders starts a follow when
    // the followed character (the link) stands beyond the view's borders; the view can be
    // centred on the current character or jump to the scroll target; ScrollAtScreenEdges scrolls
    // while the mouse is in the screen-edge margins of a scene that allows it.
    bool UpdateScrolling();
    void CheckScrollBorders(const TOrvaneObject& character);
    void CenterScrollOnCharacter();
    void JumpToScrollTarget();
    void ScrollAtScreenEdges();
    // Sets the balance and volume of the walk sounds of the shown scene's characters, at most
    // every 500 ms.
    void UpdateCharacterSounds();

    // The scene the game shows; it lives as long as the game control.
    THScene& GetScene() { return m_runtimeScene; }
    const THScene& GetScene() const { return m_runtimeScene; }

    // The script function called once per frame; empty for none.
    void SetMainLoopHandler(const wxString& name) { m_mainLoopHandler = name; }
    TOrvaneGame* GetProject() const { return m_project; }
    // A handle on the game record; null before the project has one.
    TOrvaneObject GetGameRecord() const;
    const wxFileName& GetGameFile() const { return m_gameFile; }
    const std::vector<TKeyAction>& GetKeyActions() const { return m_keyActions; }
    TConsole& GetConsole() { return m_console; }
    bool IsLoadingSavegame() const { return m_loadingSavegame; }

    // The runtime characters, one per Characters record in table order; owned here.
    const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
    TGCharacter* GetFollowedCharacter() const { return m_followedCharacter; }
    // The runtime character of the record; null for a null handle or an unknown record.
    TGCharacter* FindCharacter(const TOrvaneObject& character) const;
    // FindCharacter, or the current character when that finds none.
    TGCharacter* FindCharacterOrCurrent(const TOrvaneObject& character) const;
    // Whether a displayed text is spoken by the character.
    bool IsSpeaking(const TOrvaneObject& character) const;
    // False while a blocking text runs or a dialog is open.
    bool NoBlockingTextOrDialog() const;
    // Set while an action part loads a savegame, and while any load applies the savegame's state
    // to the running game.
    bool IsLoadingSavegameFromAction() const;
    // Every character on the shown scene starts a random idle animation when it is due.
    void UpdateIdleAnimations();
    // Every runtime character walks a frame's step, then follows (not while a menu shows).
    void UpdateWalkingCharacters();
    // Every walk ends at once at its destination.
    void CompleteAllWalks();

    // The displayed texts: the one blocking text, background texts of characters and texts
    // attached to objects, all owned here. ShowText replaces the blocking text (and the owner's
    // background text) and drops a text that does not run; ShowBackgroundText refuses a
    // character that speaks already; ShowObjectText replaces the object's text and hands it to
    // the object's runtime object. RemoveObjectText removes the object's first text only;
    // RemoveTextsOf every text showing the record. UpdateTexts advances the background and
    // blocking texts once a frame; ReattachObjectTexts gives the first object text whose
    // object is on the new scene back to it.
    void ShowText(const TOrvaneObject& text, TGCharacter* owner, int32_t alignment,
                  const TOrvaneObject& font, const TPoint& position);
    void ShowBackgroundText(const TOrvaneObject& text, TGCharacter* owner, int32_t alignment,
                            const TOrvaneObject& font, const TPoint& position);
    void ShowObjectText(const TOrvaneObject& text, const TOrvaneObject& object, int32_t alignment,
                        const TOrvaneObject& font, const TPoint& position);
    void RemoveTextsOf(const TOrvaneObject& text);
    void RemoveObjectText(const TOrvaneObject& object);
    void ClearCurrentText();
    void UpdateTexts();
    void ReattachObjectTexts();
    // The blocking text exists, shows the record and runs.
    bool IsBlockingTextOf(const TOrvaneObject& text) const;
    THText* GetBlockingText() const { return m_blockingText; }
    const std::vector<THText*>& GetBackgroundTexts() const { return m_backgroundTexts; }
    const std::vector<THText*>& GetObjectTexts() const { return m_objectTexts; }
    // Makes the character (its runtime character; the current one when it has none) current
    // and followed, then shows the scene (null: the current character's); the shown scene is
    // laid out again instead.
    void ChangeCharacter(const TOrvaneObject& character, bool fade, const TOrvaneObject& scene);
    // The command of the current character's first interface with an active command becomes the
    // game's active command when the character remembers it, else the character's remembered
    // one.
    void SyncCharacterCommand();

    // The interfaces. UpdateShownInterfaces makes the current character's interfaces the shown
    // ones (those that stop being shown hide their contents); LayoutInterfaces gives a character
    // that became current its items, places the shown interfaces (docked ones stack inward from
    // their edge in list order and take room from the scene, the others float, a movable one
    // follows the mouse when it is the moved one) and gives the scene what is left; nothing moves
    // on a menu or while game field 479 hides the interfaces. A layout for an interface that is
    // not shown changes nothing.
    // Asked for while the interfaces are walked, UpdateShownInterfaces waits for the end of the
    // walk (see TInterfaceWork) and then lays the interfaces out again.
    void UpdateShownInterfaces();
    void LayoutInterfaces(bool followMouse, TGInterface* moved);
    // The walks over the interfaces and the rebuilds kept meanwhile.
    TInterfaceWork& GetInterfaceWork() { return m_interfaceWork; }
    // The first shown interface that shows the item in one of its slots, with that slot; null
    // for none.
    TMButton* FindShownItemSlot(const TGItem* item) const;

    // The dialog line chooser. StartDialog opens the dialog (nothing while one is open) with the
    // current character's dialog cursor; EndDialog closes it and gives the cursor back to the
    // active command. GetDialog is a handle on the open Dialogs record, null while none is.
    void StartDialog(const TOrvaneObject& dialog);
    void EndDialog();
    TOrvaneObject GetDialog() const;
    TGDialog& GetDialogChooser() { return m_dialog; }

    // Savegames. A slot argument of -1 names the selected slot of the shown menu scene, any
    // other value that bookmark; SavegameExists also takes -2 (the slot under the last mouse
    // position) and -3 (any savegame at all). SaveGame creates a slot when the selection lies
    // past the last one; SaveGameTo writes the running game into the slot's file (failures are
    // logged). LoadSavegame reads the slot's file and rebuilds the running game from it; a file
    // that cannot be read changes nothing and is logged; the result is whether it was applied.
    // A load asked for while another load restores its state (which lasts into the first step
    // of the actions it restored or started) is dropped with a warning: the restored state would
    // ask for it again at every load; a save asked for while a load applies its state is dropped
    // with a warning too. Neither a save nor a load begins once the player is to end.
    void SaveGame(int32_t slot);
    void SaveGameTo(TMSavegame& slot);
    // Writes the state that lives in the runtime objects into the records a savegame stores.
    void PrepareSave();
    bool LoadSavegame(TMSavegame& slot);
    void LoadSavegameFromAction(int32_t slot);
    // Called by every load once the savegame's state is back, before the restored scene's begin
    // actions start and before the changes asked for meanwhile follow: what looks at the game
    // there sees the state that the savegame holds. Empty for none.
    void SetRestoredObserver(std::function<void()> observer)
    {
        m_restoredObserver = std::move(observer);
    }
    // Rebuilds the runtime objects from the records a savegame was read into.
    void ApplySavegame();
    bool SavegameExists(int32_t slot);
    void DeleteSavegame(int32_t slot);
    // Stops and deletes every displayed text.
    void RemoveAllTexts();

    // The code of every script of the game's list (sorted) whose type is 1 (definition), with
    // each "<br/>" made a line break, in list order.
    static std::vector<wxString> CollectDefinitionScripts(const TOrvaneObject& game);

    // Makes the key actions from game field 318, in its order; the game's start does it once.
    void BuildKeyActions();

protected:
    // The shown interfaces made the current character's, at once, inside a walk.
    void UpdateShownInterfacesNow();
    bool CreateRuntimeCharacters();
    void CreateInterfaces();
    // Every Cursors record becomes a cursor entry, and every button with a cursor (field 229)
    // uses it.
    void AddCursors();
    void LoadFonts();
    void RunDefinitionScripts();

    // One step of the target movement or the follow, fed from the scene and the game record, with
    // its results written back: the scroll, the follow states, and at the target the end of the
    // movement with the scene's edge scrolling restored; game field 470 takes the scroll.
    bool ApplyScrolling(TScrollInput input);
    // Centres the view on a character at the position with the screen rectangle (the rectangle's
    // middle, when it has a size, for the height); the follow states end and game field 470
    // takes the scroll. A position of (-1, -1) leaves the scroll where it is.
    void CenterScrollAt(const TPoint& position, const TRect& rect);

    // The runtime character the view follows (game field 611); not owned.
    TGCharacter* m_followedCharacter = nullptr;
    THScene m_runtimeScene;
    // The runtime character the player controls (game field 468); not owned.
    TGCharacter* m_currentCharacter = nullptr;
    // The runtime characters. Owned.
    std::vector<TGCharacter*> m_characters;
    // The character whose items the interfaces were last given; not owned.
    TGCharacter* m_lastLaidOutCharacter = nullptr;
    TInterfaceWork m_interfaceWork;
    TGDialog m_dialog;
    // The displayed texts. Owned.
    THText* m_blockingText = nullptr;
    std::vector<THText*> m_backgroundTexts;
    std::vector<THText*> m_objectTexts;
    // Where the interface hit test last saw the pointer; (-1, -1) until the first move.
    TPoint m_lastPointerPosition{-1, -1};
    // The records of the interfaces under the pointer, recreated by every pointer move. Owned.
    TObjectVector m_interfacesUnderPointer;
    std::vector<TKeyAction> m_keyActions;
    wxString m_mainLoopHandler;
    // The developer console; it sees every key first and paints after the dialog.
    TConsole m_console;
    wxFileName m_gameFile;
    // Set while an action part loads a savegame and while the game control is taken down.
    bool m_loadingSavegame = false;
    // The file of the savegame whose state is being restored: while it is read and applied, and
    // while the actions take their first step after it; empty otherwise.
    wxString m_restoringSavegame;
    // Set while a savegame's state is applied to the game (ApplySavegame).
    bool m_applyingSavegame = false;
    // The file of the savegame restored last, until the actions have taken their first step
    // after it (the step that the load ended is not resumed: they step from the next frame).
    wxString m_restoredSavegame;
    std::function<void()> m_restoredObserver;
    // The sprite cache's entry count when it was last trimmed.
    int32_t m_spriteCacheCount = 0;
    // The time since the last step of the follow and target scrolling, of the edge scrolling and
    // of the walk-sound update.
    TStopwatch m_scrollStopwatch;
    TStopwatch m_edgeScrollStopwatch;
    TStopwatch m_characterSoundStopwatch;
    // The scene's objects forget themselves here through g_gameControl, which the destructor
    // clears before the members go.
    InteractionState m_interaction{*this};

    wxString BuildActionText() const override { return m_interaction.BuildActionText(); }

private:
    // The cursor painter exists and is hidden; without a painter the cursor counts as shown.
    bool IsCursorHidden() const;
    // A dialog is open (game field 579 aside, the dialog's record is set).
    bool IsDialogOpen() const;
    // The blocking text exists and its running flag is set.
    bool IsBlockingTextRunning() const;
    // The first key action of the code; null for none and for code 0.
    const TKeyAction* FindKeyAction(int32_t key) const;
    // The displayed texts of the ActiveTexts records read from a savegame; the record is the
    // saved blocking text. An object keeps the first text attached to it.
    void RestoreTexts(const TOrvaneObject& blockingRecord);
    // Whether an object text is attached to the object's record.
    bool HasObjectText(const TOrvaneObject& object) const;
    // A new displayed text on a new ActiveTexts record of the text record. Owned by the caller.
    THText* CreateText(const TOrvaneObject& text, TGCharacter* owner, const TOrvaneObject& object,
                       int32_t alignment, const TOrvaneObject& font, const TPoint& position,
                       bool background, bool autoAdvance);
    // Whether the running blocking text or a background text is spoken by the character.
    bool IsSpokenBy(const TGCharacter* character) const;
    // Stops and drops the character's background text, which a blocking line of his replaces;
    // nothing for none or no character. The text's stop handler runs.
    void DropBackgroundTextOf(const TGCharacter* owner);
    // The walk on empty ground: the current character, when it stands on the shown scene, walks
    // to the point in scene content coordinates.
    void WalkCurrentCharacterTo(const TPoint& point);
};

// The game control of the running player; null before start-up creates it and after the
// shutdown has deleted it. Not owned here.
extern TGameControl* g_gameControl;

// What most of the game reaches through the game control: null, or an empty handle, while there
// is none.
inline TSoundInterface* CurrentSound()
{
    return g_gameControl != nullptr ? g_gameControl->GetSound() : nullptr;
}
inline TFontManager* CurrentFontManager()
{
    return g_gameControl != nullptr ? g_gameControl->GetFontManager() : nullptr;
}
inline TOrvaneObject CurrentGameRecord()
{
    return g_gameControl == nullptr ? TOrvaneObject() : g_gameControl->GetGameRecord();
}

// Milliseconds the left button must be held to count as holding; game field 377, kept current
// by the game control. Read by the main loop.
extern int32_t g_holdThreshold;

// Restarted when a menu is entered after a playable scene: the running actions, animations and
// the characters shift their timers by its time when play continues. Main thread only.
extern TStopwatch g_pauseStopwatch;

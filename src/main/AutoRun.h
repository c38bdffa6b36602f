// Scripted runs of the player for tests and benchmarks, read from the environment variable
// ORPLAYER_AUTORUN only: items separated by ";", each one of
//   frames=N      quit after frame N,
//   key=NAME@F    push a key-down of the SDL key NAME at frame F and quit once the loop drained it,
//   shot=PATH@F   save frame F as a PNG file, read back before it is presented (may repeat),
//   shot=PATH@last save the frame in which the quit is asked (by the game or by the run) the
//                 same way,
//   loadshot=PATH save the loading screen's frame of the last progress signal as a PNG file,
//                 read back before it is presented (written once the first frame is painted),
//   move=X,Y@F    push a mouse motion after frame F to the window point that the loop maps to
//                 the game point (X, Y) (may repeat, as the following items),
//   click=X,Y@F   push a motion there, a left press and a left release after frame F,
//   rclick=X,Y@F  the same with the right button,
//   dclick=X,Y@F  a motion and two left clicks after frame F, which the loop drains in one pass,
//   hold=X,Y,MS@F a motion and a left press after frame F, the left release after the first
//                 frame painted MS milliseconds or more later,
//   tap=NAME@F    push a key-down and a key-up of the SDL key NAME after frame F,
//   text=TEXT@F   push one text input per character of TEXT, in order, after frame F,
//   report=PATH@F write the window size, the game picture's rectangle and the window's title
//                 after frame F (the first frame when "@F" is left out),
//   sound=FILE@F  start the sound file (category 1, full volume, centred, once) after frame F,
//   soundlist=PATH@F write the sound object's listing (the console's) after frame F,
//   scene=NAME@F  write the game's current scene (field 469, notified) with the scene of the name
//                 after frame F, as a script would (may repeat),
//   actions=PATH@F write the running actions' listing (the console's) after frame F (may repeat),
//   say=NAME@F    the Texts record of the name becomes the current character's blocking text after
//                 frame F (may repeat),
//   skip=text@F   the blocking text moves on to its next segment after frame F (may repeat),
//   save=savegameN@F, save=bookmarkN@F  save the game into savegame or bookmark N after frame F;
//                 a savegame's thumbnail (160 x 120) shows frame F, read before it is presented,
//   load=savegameN@F, load=bookmarkN@F  load savegame or bookmark N after frame F,
//   state=PATH@F  write the game's state as the savegame tests list it (support/
//                 GameStateListing.h) to PATH after frame F (builds with tests only); the save,
//                 load and state items of one frame run in their written order (may repeat),
//   restored=PATH@F  the next load at frame F writes the state so to PATH as its restore leaves
//                 the game, before the restored scene's begin actions (builds with tests only),
//   trace=KIND@F  switch the trace of KIND ("action", "animation" or "all") on after frame F, as
//                 the console's SET TRACE KIND ON does (may repeat),
//   fault=segv@F  write to an unmapped address at frame F (builds with tests only),
//   scriptlimit=MS let each call into the scripts run MS milliseconds (1 or more) at most,
//   videoshot=PATH@MS save the first picture shown of a video whose time is MS milliseconds or
//                 more into it as a PNG file, read back before it is presented,
//   videokey=NAME@MS push a key-down of the SDL key NAME after the first picture shown of a video
//                 whose time is MS milliseconds or more into it.
// The video items go by the pictures' times, not their count: a busy machine drops pictures.
// The pointer and key items of one frame are pushed in their written order. A point outside the
// game is not understood: a negative one when the run is read, any other when its frame comes.
// Pushed events carry the window's id; the pointer itself is never moved. A run with pointer
// items owns the pointer: the real pointer's motion, button and wheel events are dropped. Any
// run keeps the window focused: the display's focus events are dropped.
// It watches the main loop and the video player as their observer and quits through the game
// control. The start-up plays the intro, so the run is read before it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "control/MasterControl.h"
#include "data/Stopwatch.h"
#include "graphics/PictureMEM.h"
#include "main/MainLoop.h"
#include "media/VideoPlayer.h"

class TAutoRun : public TMainLoop::TObserver, public TVideoObserver, public TLoadingFrameObserver
{
public:
    // False when an item is not understood; that item is passed over with a warning naming it,
    // and the others apply.
    bool Parse(const wxString& text);
    // True when at least one item was given.
    bool IsActive() const { return m_active; }
    // True when the run has items that move the pointer or press its buttons.
    bool HasPointerItems() const;
    // Keeps the window's focus events from the loop, so that the run is paced and heard as a
    // focused window whatever else shares the display, and drops the real pointer's events when
    // the run has pointer items; after SDL's start, when the run has items.
    void ClaimWindow() const;
    // Gives the scripts the run's time limit, when it has one; before the scripts start.
    void ApplyScriptLimit() const;

    void OnEvent(const SDL_Event& event) override;
    bool WantsFrameBeforePresent(int64_t frame) const override;
    void OnFrameBeforePresent(int64_t frame) override;
    void OnFramePainted(int64_t frame) override;
    void OnVideoPictureDrawn(int64_t number, double seconds) override;
    void OnVideoPicturePresented(int64_t number, double seconds) override;
    void OnLoadingFrameBeforePresent(int32_t current, int32_t total) override;
    // Writes the loading screen's last frame when one was asked for and shown.
    void WriteLoadShot();

private:
    // A last shot is asked for and the frame is the last one.
    bool IsLastFrame(int64_t frame) const;

    bool m_active = false;
    int64_t m_quitFrame = -1;
    int32_t m_key = 0;
    int64_t m_keyFrame = -1;
    bool m_keyPushed = false;
    struct TShot
    {
        wxString path;
        int64_t frame = -1;
    };
    std::vector<TShot> m_shots;
    // The frame in which the quit is asked is saved here; empty for none.
    wxString m_lastShotPath;
    wxString m_loadShotPath;
    std::unique_ptr<TPictureMEM> m_loadShot;
    // A pointer or key item, pushed after its frame.
    struct TInput
    {
        enum TKind
        {
            eMove,
            eClick,
            eRightClick,
            eDoubleClick,
            eHold,
            eTap,
            eText
        };
        TKind kind = eMove;
        // As written, for the warning when its point lies outside the game.
        wxString item;
        TPoint point;
        int32_t holdMs = 0;
        int32_t key = 0;
        // The characters a text item types.
        wxString text;
        int64_t frame = -1;
    };
    // A hold's left button, released once its time has passed.
    struct THeldButton
    {
        TPoint window;
        int32_t holdMs = 0;
        TStopwatch since;
    };
    // Reads the value of the pointer or key item of the name.
    static bool ParseInput(const wxString& name, const wxString& value, TInput& input);
    void PushInput(const TInput& input);
    void ReleaseHeldButtons();

    std::vector<TInput> m_inputs;
    std::vector<THeldButton> m_heldButtons;
    wxString m_reportPath;
    int64_t m_reportFrame = 1;
    wxString m_soundFile;
    int64_t m_soundFrame = -1;
    wxString m_soundListPath;
    int64_t m_soundListFrame = -1;
    // Scene names and listing paths, each with its frame.
    struct TFrameItem
    {
        wxString value;
        int64_t frame = -1;
    };
    std::vector<TFrameItem> m_sceneChanges;
    std::vector<TFrameItem> m_actionLists;
    std::vector<TFrameItem> m_sayings;
    std::vector<TFrameItem> m_skips;
    // The trace switches to set, each with its frame.
    struct TTraceItem
    {
        int32_t flags = 0;
        int64_t frame = -1;
    };
    std::vector<TTraceItem> m_traces;
    // A save or load of a savegame or bookmark, or a listing of the game's state (a path and
    // neither a save nor a load): they share one list because their order within a frame
    // decides which state each listing shows.
    struct TSavegameItem
    {
        bool save = false;
        bool load = false;
        bool bookmark = false;
        int32_t number = 0;
        wxString statePath;
        // A listing that the next load writes as its restore leaves the game.
        bool restored = false;
        int64_t frame = -1;
    };
    static constexpr int32_t kAutoRunThumbnailWidth = 160;
    static constexpr int32_t kAutoRunThumbnailHeight = 120;
    void RunSavegameItem(const TSavegameItem& item);
    std::vector<TSavegameItem> m_savegames;
    // The path of the listing that the next load writes, from a restored item; empty for none.
    wxString m_restoredStatePath;
    int64_t m_faultFrame = -1;
    wxString m_videoShotPath;
    int64_t m_videoShotMs = -1;
    bool m_videoShotTaken = false;
    int32_t m_videoKey = 0;
    int64_t m_videoKeyMs = -1;
    bool m_videoKeyPushed = false;
    int32_t m_scriptLimitMs = 0;
};

// The scripted run of ORPLAYER_AUTORUN; inactive when the variable is not set.
TAutoRun ReadAutoRunFromEnvironment();

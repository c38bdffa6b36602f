// The running-animation list: shared owners, preloading, the per-frame update with end actions,
// frame events and the script's events, removals from inside handlers, menus, savegame times
// and the console's listing.
#include <lua.hpp>

#include "AnimationFixture.h"
#include "SoundFixtures.h"
#include "control/ManagedObject.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsGame.h"
#include "data/TableIds.h"
#include "game/RunningActions.h"
#include "media/SoundSFML.h"
#include "script/LuaHost.h"

namespace {

// Drives the global RunningAnimations list through its public functions and checks what the list,
// the owners, the log and the script see. A typical test creates data records on a scene's object,
// starts them with AddAnimation, moves m_clock by hand and calls UpdateRunningAnimations, which
// steps frames and takes ended animations out of the list. Time passes here just by Advance, so a
// frame of 100 ms can be tested to the millisecond. The tests with script handlers need StartLua
// before they register anything, and they clear the handlers and the static hide targets before
// they finish.
class RunningAnimationsTest : public TAnimationFixture
{
protected:
    // Adds an event record to the animation's kAnimationFrameEvents list. The frame counts from 0,
    // so an event at frame 0 belongs to what the player sees as the first frame.
    TOrvaneObject NewFrameEvent(const TOrvaneObject& animation, int32_t frame, const char* sound,
                                const TOrvaneObject& action)
    {
        TOrvaneObject event;
        Project().CreateObject(event, eAnimationFrames, animation, kAnimationFrameEvents);
        event.SetInt(kFrameEventFrame, frame, kWriteSilently);
        event.SetPath(kFrameEventSound, wxFileName(sound), kWriteSilently);
        event.SetInt(kFrameEventVolume, 80, kWriteSilently);
        // A null action leaves the link unset, which gives an event that has a sound and nothing
        // else.
        if (!action.IsNull()) {
            event.SetLink(kFrameEventAction, action, false);
        }
        return event;
    }
};

TEST_F(RunningAnimationsTest, OwnersShareOneRunningAnimationAndHideItOneByOne)
{
    TraceFlags = kTraceAnimations;
    const TOrvaneObject data = NewObjectAnimation(NewObject(m_beach, "Gull"), "Fly");
    TRecordingOwner first;
    TRecordingOwner second;
    TGAnimation* running = AddAnimation(data, &first, false, 100);
    ASSERT_NE(running, nullptr);
    // The running animation is found by its data record, so a second start returns the same
    // pointer. Repeating the start with the same owner adds nothing: three starts leave two
    // owners.
    EXPECT_EQ(AddAnimation(data, &second, false, 100), running);
    EXPECT_EQ(AddAnimation(data, &second, false, 100), running);
    EXPECT_EQ(running->GetOwners().size(), 2u);
    EXPECT_EQ(running->GetInt(kActiveFrame), 0) << "the first frame shows at once";

    HideAnimationForOwner(running, &first);
    EXPECT_EQ(RunningAnimationNames(), std::vector<std::string>{"Fly"});
    EXPECT_EQ(CountLogged(wxLOG_Message, "Animation \"Fly\" (id: " +
                                             std::to_string(data.GetObjectLink().objectId) +
                                             ") not hidden because there are still other owners "
                                             "of this animation."),
              1);
    // One call is enough although this owner started the animation twice, because owners are held
    // as a set of names and not as a count of starts.
    HideAnimationForOwner(running, &second);
    EXPECT_TRUE(RunningAnimations.empty());
    EXPECT_EQ(CountLogged(wxLOG_Message, "Animation removed: \"Fly\""), 1);
}

TEST_F(RunningAnimationsTest, AnAnimationThatEndedThisFrameCannotBeStartedAgain)
{
    TAnimationSpec once;
    // With one frame and one loop, a single step of 100 ms brings the animation to its end.
    once.frames = 1;
    once.loops = 1;
    const TOrvaneObject data = NewObjectAnimation(NewObject(m_beach, "Door"), "Slam", once);
    TGAnimation* running = AddAnimation(data, nullptr, false, 100);
    ASSERT_NE(running, nullptr);
    m_clock.Advance(100);
    // Updating the animation directly, and not through UpdateRunningAnimations, leaves it ended
    // but still in the list. A start in that state must answer null instead of handing out an
    // animation that is about to be removed.
    running->Update();
    ASSERT_FALSE(running->IsActive());
    EXPECT_EQ(AddAnimation(data, nullptr, false, 100), nullptr);
    UpdateRunningAnimations();
    EXPECT_TRUE(RunningAnimations.empty());
    EXPECT_NE(AddAnimation(data, nullptr, false, 100), nullptr) << "once removed it starts again";
}

TEST_F(RunningAnimationsTest, PreloadedAnimationsStayLoadedWhenHiddenAndLeaveWhenUnloaded)
{
    const TOrvaneObject data = NewObjectAnimation(NewObject(m_beach, "Lamp"), "Flicker");
    // Preloading puts an inactive entry in the list. The later start activates that entry and does
    // not add a second one, hence the comparison with the same pointer.
    PreloadAnimation(data);
    ASSERT_EQ(GetRunningAnimationCount(), 1);
    TGAnimation* preloaded = RunningAnimations.front();
    EXPECT_TRUE(preloaded->IsPreloaded());
    EXPECT_FALSE(preloaded->IsActive());

    TRecordingOwner owner;
    EXPECT_EQ(AddAnimation(data, &owner, false, 100), preloaded);
    EXPECT_TRUE(preloaded->IsActive());
    // Hiding without naming an owner releases all owners and tells each of them, but a preloaded
    // entry keeps its place in the list.
    HideAnimation(data);
    EXPECT_EQ(RunningAnimations.front(), preloaded) << "hidden, still listed";
    EXPECT_FALSE(preloaded->IsActive());
    EXPECT_EQ(owner.removed, std::vector<TGAnimation*>{preloaded});
    EXPECT_TRUE(preloaded->GetOwners().empty());
    EXPECT_EQ(AddAnimation(data, &owner, false, 100), preloaded) << "shown again";

    // Unloading leaves a running animation that is not preloaded alone.
    const TOrvaneObject other = NewObjectAnimation(NewObject(m_beach, "Fire"), "Burn");
    AddAnimation(other, nullptr, false, 100);
    UnloadAnimation(other);
    EXPECT_EQ(GetRunningAnimationCount(), 2);
    // This one is active and has an owner again, and unloading still takes it out. The owner
    // therefore hears of a removal twice: once from HideAnimation above and once from here.
    UnloadAnimation(data);
    EXPECT_EQ(RunningAnimationNames(), std::vector<std::string>{"Burn"});
    EXPECT_EQ(owner.removed.size(), 2u) << "the unloaded animation told its owner";
}

TEST_F(RunningAnimationsTest, FrameWindowWritesAreKeptInsideTheFrames)
{
    TAnimationSpec ten;
    ten.frames = 10;
    TGAnimation* running = AddAnimation(
        NewObjectAnimation(NewObject(m_beach, "Clock"), "Tick", ten), nullptr, false, 100);
    // One write to an end of the frame window and the value that must be read back.
    struct TCase
    {
        int32_t field;
        int32_t written;
        int32_t kept;
    };
    // The window counts frames from 1, so ten frames allow 1 to 10. The cases run in order on one
    // animation and build on each other: after the first write the last frame is 1, yet writing
    // 1000 to the first frame keeps 10. Each end is thus limited by the number of frames and not
    // by the other end.
    const TCase cases[] = {{kActiveLastFrame, 0, 1},
                           {kActiveFirstFrame, 1000, 10},
                           {kActiveFirstFrame, -5, 1},
                           {kActiveLastFrame, 11, 10},
                           {kActiveLastFrame, 4, 4}};
    for (const TCase& c : cases) {
        running->SetInt(c.field, c.written, kWriteIfChanged);
        EXPECT_EQ(running->GetInt(c.field), c.kept) << c.field << " := " << c.written;
    }
}

// The frame sounds play through the game's real sound object (OpenAL's null device).
TEST_F(RunningAnimationsTest, EndActionsFrameEventsAndSoundsOnlyOnTheShownScene)
{
    const std::string splash = m_files.File("splash.wav");
    const std::string distant = m_files.File("far.wav");
    // Both files must exist, otherwise the silence of the distant one could come from a missing
    // file and not from its scene.
    for (const std::string& path : {splash, distant}) {
        ASSERT_TRUE(WriteToneFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 2000));
    }
    auto owned = std::make_unique<TSoundSFML>();
    // Ownership moves to the control in the next line and leaves the pointer empty, so the test
    // keeps a reference for its queries.
    TSoundSFML& sound = *owned;
    Control().SetSound(std::move(owned));

    TAnimationSpec twice;
    twice.frames = 2;
    twice.loops = 1;
    const TOrvaneObject endAction = NewAction("Splashed");
    const TOrvaneObject frameAction = NewAction("Splash marker");
    const TOrvaneObject wave = NewObjectAnimation(NewObject(m_beach, "Sea"), "Wave", twice);
    // A second handle to the same record, needed because the first is const. The end action set
    // through it is the one that runs when the wave ends.
    TOrvaneObject waveData(wave);
    waveData.SetLink(kAnimationEndAction, endAction, false);
    NewFrameEvent(wave, 0, splash.c_str(), frameAction);
    const TOrvaneObject far = NewObjectAnimation(NewObject(m_cliff, "Sea"), "Far wave", twice);
    NewFrameEvent(far, 0, distant.c_str(), TOrvaneObject());

    // The first frame is shown during the start itself, so its events fire inside AddAnimation and
    // the checks below need no update.
    AddAnimation(wave, nullptr, false, 100);
    AddAnimation(far, nullptr, false, 100);
    EXPECT_TRUE(sound.IsPlayingByName(wxFileName(splash)));
    EXPECT_FALSE(sound.IsPlayingByName(wxFileName(distant))) << "its scene is not shown";
    // The frame's action carries the frame in its name (a change of the game data).
    EXPECT_EQ(frameAction.GetName(), "Wave: Frame #1");
    EXPECT_NE(FindRunningActionByData(frameAction), nullptr);

    // Two frames of 100 ms, played once: at 100 ms the second frame shows and the end action must
    // not have begun, at 200 ms the loop is over, the action starts and the animation leaves the
    // list.
    m_clock.Advance(100);
    UpdateRunningAnimations();
    EXPECT_EQ(FindRunningActionByData(endAction), nullptr);
    m_clock.Advance(100);
    UpdateRunningAnimations();
    EXPECT_NE(FindRunningActionByData(endAction), nullptr);
    EXPECT_TRUE(RunningAnimations.empty());
}

// The script's handlers run in the real Lua state; the function the test registers hides and
// unloads animations from inside the stopped handler.
TOrvaneObject* s_hideTargets = nullptr;
// Lua takes a plain function pointer that cannot capture a test's locals, so the targets reach
// HideEverything through these statics. The pointer refers to a local of the running test and has
// to be reset before that local goes out of scope.
int32_t s_hideTargetCount = 0;

// Hides each target and then unloads it, since hiding alone would leave a preloaded one listed.
// When the stopped handler calls this, a hide in the loop can run that handler again and enter
// this function a second time, so it relies on each animation reporting its stop once. Returning 0
// tells Lua that there are no results.
int HideEverything(lua_State* state)
{
    (void)state;
    for (int32_t i = 0; i < s_hideTargetCount; ++i) {
        HideAnimation(s_hideTargets[i]);
        UnloadAnimation(s_hideTargets[i]);
    }
    return 0;
}

TEST_F(RunningAnimationsTest, ScriptHandlersMayHideAndUnloadAnyAnimationWhileTheListIsWalked)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    lua_register(g_luaState, "hideEverything", HideEverything);
    // The counters are Lua globals so that the test can read them back with lua_getglobal after
    // the update.
    RunLuaString("starts = 0 stops = 0\n"
                 "function onStart(a) starts = starts + 1 end\n"
                 "function onStop(a) stops = stops + 1 hideEverything() end\n");
    SetAnimationStartedHandler("onStart");
    SetAnimationStoppedHandler("onStop");

    TAnimationSpec once;
    // This animation ends by itself at the first update. Its stopped handler then removes the
    // other three while UpdateRunningAnimations is still walking the list.
    once.frames = 1;
    once.loops = 1;
    const TOrvaneObject object = NewObject(m_beach, "Board");
    TOrvaneObject targets[] = {
        NewObjectAnimation(object, "First", once), NewObjectAnimation(object, "Next"),
        NewObjectAnimation(object, "Other"), NewObjectAnimation(object, "Preloaded")};
    s_hideTargets = targets;
    s_hideTargetCount = 4;
    for (int32_t i = 0; i < 3; ++i) {
        AddAnimation(targets[i], nullptr, false, 100);
    }
    // Preloading does not run the started handler, the start after it does. That makes four starts
    // for four animations.
    PreloadAnimation(targets[3]);
    AddAnimation(targets[3], nullptr, false, 100);
    EXPECT_EQ(GetRunningAnimationCount(), 4);

    m_clock.Advance(100);
    UpdateRunningAnimations();
    EXPECT_TRUE(RunningAnimations.empty());
    // The values are pushed in this order, so starts lies at index -2 and stops at -1. The pop
    // below restores the stack.
    lua_getglobal(g_luaState, "starts");
    lua_getglobal(g_luaState, "stops");
    EXPECT_EQ(lua_tointeger(g_luaState, -2), 4);
    // "First" ended, then each hidden one stopped once; none twice.
    EXPECT_EQ(lua_tointeger(g_luaState, -1), 4);
    lua_pop(g_luaState, 2);

    // Hiding from the handler of a removal outside the update.
    AddAnimation(targets[1], nullptr, false, 100);
    AddAnimation(targets[2], nullptr, false, 100);
    // The second animation is never hidden by the test itself; it goes because the stopped handler
    // of the first one hides it.
    HideAnimation(targets[1]);
    EXPECT_TRUE(RunningAnimations.empty());
    s_hideTargets = nullptr;
    s_hideTargetCount = 0;
    // The handlers are cleared before the Lua state they are run in is closed.
    SetAnimationStoppedHandler(wxString());
    SetAnimationStartedHandler(wxString());
    CloseLua();
}

// Showing a preloaded animation again runs its started handler, which may unload it (a scene
// change unloads the animations of the characters it leaves behind): the start then gives the
// animation to no owner and answers nothing, and the animation leaves the list.
TEST_F(RunningAnimationsTest, AStartedHandlerThatUnloadsAPreloadedAnimationLeavesItWithoutOwner)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    lua_register(g_luaState, "hideEverything", HideEverything);
    // The handler does nothing until the test sets armed, so the first start below can succeed and
    // prepare the state.
    RunLuaString("armed = false\n"
                 "function onStart(a) if armed then hideEverything() end end\n");
    SetAnimationStartedHandler("onStart");
    const TOrvaneObject object = NewObject(m_beach, "Board");
    TOrvaneObject talk = NewObjectAnimation(object, "Talk");
    s_hideTargets = &talk;
    s_hideTargetCount = 1;
    TRecordingOwner first;
    TRecordingOwner second;
    PreloadAnimation(talk);
    ASSERT_NE(AddAnimation(talk, &first, false, 100), nullptr);
    // Leaves the animation listed but inactive and without owner, the state from which the next
    // start runs the started handler again.
    HideAnimationForOwner(FindRunningAnimation(talk), &first);
    ASSERT_EQ(GetRunningAnimationCount(), 1);
    ASSERT_FALSE(RunningAnimations.front()->IsActive());

    RunLuaString("armed = true");
    // The handler unloads the animation in the middle of this call. A pointer returned here would
    // refer to an entry that has left the list, so null is the answer.
    EXPECT_EQ(AddAnimation(talk, &second, false, 100), nullptr);
    EXPECT_TRUE(RunningAnimations.empty());
    s_hideTargets = nullptr;
    s_hideTargetCount = 0;
    SetAnimationStartedHandler(wxString());
    CloseLua();
}

// The started handler of an object's animation may change the scene, which rebuilds the scene's
// objects: the owner the animation was started for is gone before the start returns. The
// animation forgets it, and no running animation names an owner that has gone.
TEST_F(RunningAnimationsTest, AnOwnerRemovedByTheStartedHandlerIsForgotten)
{
    const TOrvaneObject board = NewObject(m_beach, "Board");
    const TOrvaneObject wave = NewObjectAnimation(board, "Wave");
    // Showing the scene creates the runtime object for the board, which becomes the owner when the
    // animation is played.
    Change(m_beach, false);
    ASSERT_NE(Control().FindRuntimeObject(board), nullptr);
    ASSERT_TRUE(StartLua(Project(), wxString()));
    Control().RegisterOnGame();
    // Field 469 is the game's current scene. The handler picks the first scene whose name differs
    // from it, switches to that one and returns, so one start causes a single scene change.
    RunLuaString("function onStart(a)\n"
                 "  for k, scene in ipairs(game:getLinks(117)) do\n"
                 "    if scene:getName() ~= game:getLink(469):getName() then\n"
                 "      game:setValue(469, scene)\n"
                 "      return\n"
                 "    end\n"
                 "  end\n"
                 "end");
    SetAnimationStartedHandler("onStart");
    const TGAnimation* started = PlayAnimation(wave, false);
    // Cleared at once, because the second PlayAnimation below must not switch the scene again.
    SetAnimationStartedHandler(wxString());
    EXPECT_FALSE(Game().GetLink(kGameCurrentScene).Equals(m_beach));
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(started->GetOwners().empty());
    HideAnimation(wave);
    EXPECT_TRUE(RunningAnimations.empty());

    // Played again for the object made anew, which it names until that object goes too.
    Change(m_beach, false);
    // Looked up anew because the scene change destroyed the earlier runtime object; the data
    // record stays the same.
    TManagedObject* again = Control().FindRuntimeObject(board);
    ASSERT_NE(again, nullptr);
    started = PlayAnimation(wave, false);
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(started->HasOwner(again));
    Change(m_cliff, false);
    for (const TGAnimation* running : RunningAnimations) {
        EXPECT_TRUE(running->GetOwners().empty());
    }
    HideAnimation(wave);
    CloseLua();
}

TEST_F(RunningAnimationsTest, MenusSuspendAllButTheMenuScenesAnimations)
{
    const TOrvaneObject menu = NewScene("Menu", true);
    TGAnimation* beach =
        AddAnimation(NewObjectAnimation(NewObject(m_beach, "Gull"), "Fly"), nullptr, false, 100);
    TGAnimation* button =
        AddAnimation(NewObjectAnimation(NewObject(menu, "Start"), "Glow"), nullptr, false, 100);
    // This stopwatch measures the pause and has to start together with the suspension, since its
    // time is taken off the frame time on return.
    g_pauseStopwatch.Restart();
    SuspendAnimationsForMenu();
    m_clock.Advance(100);
    UpdateRunningAnimations();
    EXPECT_EQ(beach->GetInt(kActiveFrame), 0) << "suspended";
    EXPECT_EQ(button->GetInt(kActiveFrame), 1);

    // The 5 s in the menu do not count as frame time.
    m_clock.Advance(4900);
    ContinueAnimationsAfterMenu();
    EXPECT_FALSE(beach->IsSuspended());
    EXPECT_EQ(beach->GetFrameStopwatch().Elapsed(), 0);
    // The beach animation was suspended at 0 ms of its frame, so it still needs the full 100 ms:
    // 99 ms must not step it, one more must.
    m_clock.Advance(99);
    UpdateRunningAnimations();
    EXPECT_EQ(beach->GetInt(kActiveFrame), 0);
    m_clock.Advance(1);
    UpdateRunningAnimations();
    EXPECT_EQ(beach->GetInt(kActiveFrame), 1);
}

TEST_F(RunningAnimationsTest, SavegameTimesAreStoredAndRestored)
{
    TGAnimation* kept =
        AddAnimation(NewObjectAnimation(NewObject(m_beach, "Gull"), "Fly"), nullptr, false, 100);
    // The flag decides what is saved: a kept animation is not transient and its record goes into
    // the savegame, the other one stays transient.
    kept->SetKeepInSavegame(true);
    TGAnimation* own =
        AddAnimation(NewObjectAnimation(NewObject(m_beach, "Crab"), "Walk"), nullptr, false, 100);
    m_clock.Advance(60);
    StoreAnimationTimes();
    EXPECT_EQ(kept->GetInt(kActiveElapsed), 60);
    EXPECT_FALSE(kept->IsTransient());
    EXPECT_TRUE(own->IsTransient()) << "rebuilt by its object instead";

    // Suspended by a menu opened 20 ms ago: the menu's time is left out.
    g_pauseStopwatch.Restart();
    // The frame has run for 80 ms by the clock at the next store, 20 of them in the menu, so 60 ms
    // are stored again.
    kept->Suspend();
    m_clock.Advance(20);
    StoreAnimationTimes();
    EXPECT_EQ(kept->GetInt(kActiveElapsed), 60);

    // Silent writes put values into the record as a loaded savegame would, and RestoreAfterLoad
    // has to derive the stopwatch, the picture and the suspended state from them.
    kept->SetInt(kActiveFrame, 2, kWriteSilently);
    kept->SetInt(kActiveElapsed, 70, kWriteSilently);
    kept->RestoreAfterLoad();
    EXPECT_FALSE(kept->IsSuspended());
    EXPECT_EQ(kept->GetFrameStopwatch().Elapsed(), 70);
    EXPECT_EQ(kept->GetCurrentPicture(), kept->GetFramePicture(2));
    // The animation has three frames, 0 to 2. A saved frame of 7 falls back to -1, which means
    // that no frame is shown and there is no picture.
    kept->SetInt(kActiveFrame, 7, kWriteSilently);
    kept->RestoreAfterLoad();
    EXPECT_EQ(kept->GetInt(kActiveFrame), -1);
    EXPECT_EQ(kept->GetCurrentPicture(), nullptr);
}

TEST_F(RunningAnimationsTest, ListsTheRunningAnimations)
{
    TStringList lines;
    ListRunningAnimations(lines, false);
    EXPECT_EQ(lines, TStringList{"No Animations Running"});

    TAnimationSpec twice;
    // Two loops make the listing print a loop counter; the lamp keeps the default and is listed as
    // an endless loop.
    twice.loops = 2;
    const TOrvaneObject gull = NewObject(m_beach, "Gull");
    const TOrvaneObject fly = NewObjectAnimation(gull, "Fly", twice);
    TGAnimation* running = AddAnimation(fly, nullptr, false, 100);
    const TOrvaneObject lamp = NewObjectAnimation(NewObject(m_beach, "Lamp"), "Flicker");
    PreloadAnimation(lamp);
    const wxString flyLine =
        wxString::Format("Animation \"Fly\" (active id: %d, data id: %d)",
                         running->GetObjectLink().objectId, fly.GetObjectLink().objectId);
    // New entries go to the end of the list, so the lamp preloaded after the gull's animation is
    // the last one.
    const TGAnimation* preloaded = RunningAnimations.back();
    const wxString lampLine =
        wxString::Format("Animation \"Flicker\" (active id: %d, data id: %d)",
                         preloaded->GetObjectLink().objectId, lamp.GetObjectLink().objectId);
    lines.clear();
    ListRunningAnimations(lines, false);
    // The listing counts from 1 where the fields count from 0: frame 0 of three reads 1/3, and the
    // lamp's frame, not yet shown, reads invalid.
    const TStringList all{"Running Animations:",
                          flyLine,
                          "Sprite-index: 1/3, loop: 1/2",
                          "active: true, stopped: false, preloaded: false",
                          "Animation size in graphics memory: 0 bytes",
                          "Animation type: object animation",
                          "",
                          lampLine,
                          "Sprite-index: invalid, endless loop",
                          "active: false, stopped: true, preloaded: true",
                          "Animation size in graphics memory: 0 bytes",
                          "Animation type: object animation",
                          ""};
    EXPECT_EQ(lines, all);
    lines.clear();
    ListRunningAnimations(lines, true);
    TStringList onlyPreloaded{"Running Animations:"};
    // Index 0 is the heading and 1 to 6 are the lines for "Fly" with the blank line that closes
    // them, so the lamp's block begins at 7.
    onlyPreloaded.insert(onlyPreloaded.end(), all.begin() + 7, all.end());
    EXPECT_EQ(lines, onlyPreloaded);
}

} // namespace

// Input reaching the game through the main loop: real SDL events pushed onto the queue and drained
// by passes of the loop, with the game control's real input operations on a small game (an X
// server is needed). Clicks and their lock, the right-click modes, the game's click actions,
// walking on empty ground and to walk-only objects, Ctrl with the left button, the key actions,
// text input, the hidden cursor and a scene change.
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "game/RunningActions.h"
#include "main/MainLoop.h"

namespace {

// The event's own coordinates stay 0, so a test sends a motion first to say where the button goes
// down.
SDL_Event InputButton(uint32_t type, uint8_t button)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The fixture draws the game unscaled and without an offset, so these window coordinates are game
// coordinates too.
SDL_Event InputMotion(int32_t x, int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event InputKey(uint32_t type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

// The event holds its text in a fixed array; snprintf cuts longer text to fit and always ends it
// with a null.
SDL_Event InputText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    return event;
}

// Pushes events onto SDL's queue and lets the loop drain them while a manual clock supplies the
// time, so double clicks and holds need no real waiting. Tests set up records, send input through
// the helpers and then compare the names of the started actions.
class GameInputLoopTest : public TInteractionFixture
{
protected:
    static void SetUpTestSuite()
    {
        // The last argument 0 keeps a video driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "x11", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }

    GameInputLoopTest()
    {
        // Pumping first brings pending window system events into the queue, so that the flush
        // removes them along with whatever an earlier test left there.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Modifier keys are global SDL state and outlive a test, so they are cleared here and
        // again in the destructor.
        SDL_SetModState(KMOD_NONE);
        g_drawOffset = TPoint{0, 0};
        g_drawSize = TSize{kGameWidth, kGameHeight};
        // Milliseconds that the button must stay down to count as held; Hold waits 700 to get past
        // it.
        g_holdThreshold = 600;
        m_loop.SetGameSize(kGameWidth, kGameHeight);
        m_loop.SetSleepFunction(
            [this](uint32_t milliseconds) { m_clock.Advance(static_cast<int32_t>(milliseconds)); });
        // Replaces the pointer warp with nothing, so the loop cannot move the real pointer during
        // a test.
        m_loop.SetWarpFunction([](int32_t, int32_t) {});
        m_crate = AddObject(m_pier, "Crate", Box(100, 100, 50));
        m_push = AddCommand("Push");
        m_next = AddCommand("Pull");
        Show(m_pier);
    }

    ~GameInputLoopTest() override { SDL_SetModState(KMOD_NONE); }

    // One pass after moving the clock on and pushing the events.
    void Pass(int32_t advanceMs, const std::vector<SDL_Event>& events)
    {
        // The clock moves before the events are queued, so all events of one pass are handled at
        // the later time.
        m_clock.Advance(advanceMs);
        // Takes a copy because SDL_PushEvent wants a pointer to a non-const event; SDL copies it
        // again into its queue.
        for (SDL_Event event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        ASSERT_TRUE(m_loop.RunPass());
    }
    // A move and a click of the button in one pass, far from any click before.
    void Click(int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT)
    {
        // The 1000 ms in front keep this click from pairing up with an earlier one as a double
        // click.
        Pass(1000, {InputMotion(x, y), InputButton(SDL_MOUSEBUTTONDOWN, button),
                    InputButton(SDL_MOUSEBUTTONUP, button)});
    }
    // What the first click started is cleared, so Started() afterwards holds just what the second
    // press and release caused. These come 100 ms later and without a motion, at the same point.
    void DoubleClick(int32_t x, int32_t y)
    {
        Click(x, y);
        ClearStarted();
        Pass(100, {InputButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
                   InputButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)});
    }
    // Holds the left button past the threshold (the holding code comes in the second pass), then
    // releases it.
    void Hold(int32_t x, int32_t y)
    {
        // The press comes at time 0, the empty pass at 700 ms, beyond the threshold of 600, and
        // the release 10 ms after that.
        Pass(1000, {InputMotion(x, y), InputButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
        Pass(700, {});
        Pass(10, {InputButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)});
    }
    void Keys(const std::vector<SDL_Event>& events) { Pass(10, events); }

    // The base class is constructed before this member, so Control() can already be used in the
    // initialiser.
    TMainLoop m_loop{Control()};
    TOrvaneObject m_crate;
    TOrvaneObject m_push;
    TOrvaneObject m_next;
};

// Lock 0 lets the click through whatever the animation. Lock 1 stops it during animation 4 but not
// 5, and lock 2 stops it during both 4 and 5 but not 3.
TEST_F(GameInputLoopTest, ClickLockWaitsForTheCharactersAnimation)
{
    AddAction(m_crate, "Open crate", 7);
    struct TCase
    {
        int32_t lock;
        int32_t animation;
        bool runs;
    };
    const TCase cases[] = {{0, 4, true},  {1, 4, false}, {1, 5, true},
                           {2, 4, false}, {2, 5, false}, {2, 3, true}};
    for (const TCase& test : cases) {
        SCOPED_TRACE("lock " + std::to_string(test.lock) + " animation " +
                     std::to_string(test.animation));
        ClearStarted();
        Game().SetInt(kGameInteractionLock, test.lock, kWriteSilently);
        m_hero.SetInt(kCharacterAnimationKind, test.animation, kWriteSilently);
        Click(120, 120);
        EXPECT_EQ(Started(),
                  test.runs ? std::vector<std::string>{"Open crate"} : std::vector<std::string>{});
    }
}

TEST_F(GameInputLoopTest, RightClickModesOnAPlayableSceneAndOnAMenu)
{
    const TOrvaneObject menu = AddScene("Options", true);
    // Has the same box as the crate on the pier, so one click position hits an object on either
    // scene.
    const TOrvaneObject dial = AddObject(menu, "Dial", Box(100, 100, 50));
    AddAction(dial, "Turn dial", 16);
    AddAction(m_crate, "Look at crate", 16);
    SetGameAction(kGameRightClickAction, "Right action");
    struct TCase
    {
        const char* what;
        int32_t mode;
        bool onMenu;
        // Expected.
        std::vector<std::string> started;
        const char* activeCommand;
    };
    // Both objects have an action for the right click, so an empty list means that the mode kept
    // the click from interacting. Mode 2 moves from "Push" to "Pull", the command added after it.
    const TCase cases[] = {
        {"1 takes the standard command", 1, false, {}, "Walk"},
        {"2 takes the next command", 2, false, {}, "Pull"},
        {"3 runs the action instead", 3, false, {"Right action"}, "Push"},
        {"4 runs the action and interacts", 4, true, {"Right action", "Turn dial"}, "Push"},
        {"other values interact", 0, true, {"Turn dial"}, "Push"},
        {"1 changes nothing on a menu", 1, true, {}, "Push"},
        {"2 changes nothing on a menu", 2, true, {}, "Push"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        Show(test.onMenu ? menu : m_pier);
        ClearStarted();
        // Modes 1 and 2 change the active command, so each case has to start from "Push" again.
        SelectCommand(m_push);
        Game().SetInt(kGameRightClickMode, test.mode, kWriteSilently);
        Click(120, 120, SDL_BUTTON_RIGHT);
        EXPECT_EQ(Started(), test.started);
        EXPECT_EQ(m_interface.GetLink(kInterfaceActiveCommand).GetName(),
                  wxString(test.activeCommand));
    }
}

// Mode 3 runs the right-click action alone. "Open crate" would start on a plain left click, so its
// absence shows that the click was not handled as a left one as well.
TEST_F(GameInputLoopTest, CtrlWithTheLeftButtonIsARightClick)
{
    SetGameAction(kGameRightClickAction, "Right action");
    Game().SetInt(kGameRightClickMode, 3, kWriteSilently);
    AddAction(m_crate, "Open crate", 7);
    SDL_SetModState(KMOD_LCTRL);
    Click(120, 120);
    EXPECT_EQ(Started(), std::vector<std::string>{"Right action"});
}

// All four game actions stay set throughout; which of them runs depends on the gesture and on the
// one mode field that a case fills in.
TEST_F(GameInputLoopTest, ClickActionsOfTheGameRunBeforeOrInsteadOfTheInteraction)
{
    AddAction(m_crate, "Open crate", 7);
    SetGameAction(kGameLeftClickAction, "Left action");
    SetGameAction(kGameDoubleClickAction, "Double action");
    SetGameAction(kGameHoldReleaseAction, "Hold action");
    SetGameAction(kGameHoldAction, "Holding action");
    enum TGesture
    {
        eClick,
        eDouble,
        eHold
    };
    struct TCase
    {
        const char* what;
        TGesture gesture;
        // The mode field that gets the case's mode, while the other three are 0.
        int32_t field;
        int32_t mode;
        std::vector<std::string> started;
    };
    // For a double click the expected names cover the second click alone, since DoubleClick clears
    // the list after the first. In the last case "Holding action" starts while the button is down
    // and "Open crate" on its release.
    const TCase cases[] = {
        {"a click runs the left action first with mode 4",
         eClick,
         kGameLeftClickMode,
         4,
         {"Left action", "Open crate"}},
        {"other left modes run nothing more", eClick, kGameLeftClickMode, 3, {"Open crate"}},
        {"a double click's action instead", eDouble, kGameDoubleClickMode, 3, {"Double action"}},
        {"a double click's action, then the click",
         eDouble,
         kGameDoubleClickMode,
         4,
         {"Double action", "Open crate"}},
        {"a double click alone falls back to the click",
         eDouble,
         kGameDoubleClickMode,
         0,
         {"Open crate"}},
        {"a hold release's action instead", eHold, kGameHoldReleaseMode, 3, {"Hold action"}},
        {"a hold release's action, then the click",
         eHold,
         kGameHoldReleaseMode,
         4,
         {"Hold action", "Open crate"}},
        {"holding runs its action with mode 4",
         eHold,
         kGameHoldMode,
         4,
         {"Holding action", "Open crate"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Clears the mode left by the case before, which would otherwise add its own action to
        // this one.
        for (const int32_t field :
             {kGameLeftClickMode, kGameDoubleClickMode, kGameHoldReleaseMode, kGameHoldMode}) {
            Game().SetInt(field, 0, kWriteSilently);
        }
        Game().SetInt(test.field, test.mode, kWriteSilently);
        ClearStarted();
        switch (test.gesture) {
        case eClick:
            Click(120, 120);
            break;
        case eDouble:
            DoubleClick(120, 120);
            break;
        case eHold:
            Hold(120, 120);
            break;
        }
        EXPECT_EQ(Started(), test.started);
    }
}

TEST_F(GameInputLoopTest, EmptyGroundWalksTheCharacterOnItsSceneWithTheScroll)
{
    const TOrvaneObject wide = AddScene("Wide pier");
    // The character must be on the scene that is shown, or a click on the ground does not send it
    // anywhere.
    m_hero.SetLink(kCharacterScene, wide, false);
    Show(wide);
    Scene().SetScrollPosition(TPoint{300, 0});

    // The destination is in scene coordinates: window x 200 plus the scroll of 300 gives 500, and
    // y stays 150.
    Click(200, 150);
    EXPECT_EQ(m_hero.GetPoint(kCharacterWalkDestination), (TPoint{500, 150}));
    EXPECT_TRUE(m_heroListener.Saw(kCharacterWalkDestination));

    // The same point again writes nothing new, so no listener is told.
    m_heroListener.fields.clear();
    Click(200, 150);
    EXPECT_TRUE(m_heroListener.fields.empty());

    // A character on another scene stays where it was going.
    m_hero.SetLink(kCharacterScene, m_pier, false);
    // With the scroll this click is at (550, 150), so a destination written by mistake would
    // differ from the old one.
    Click(250, 150);
    EXPECT_EQ(m_hero.GetPoint(kCharacterWalkDestination), (TPoint{500, 150}));
}

// With the standard command active, the click sends the character to the clicked point and starts
// nothing. With "Push" selected the same object answers like any other.
TEST_F(GameInputLoopTest, WalkOnlyObjectIsWalkedToWithTheStandardCommandOnly)
{
    AddAction(m_crate, "Open crate", 7);
    m_crate.SetBool(kObjectWalkOnly, true, kWriteSilently);
    Show(m_pier);
    Click(120, 130);
    EXPECT_EQ(m_hero.GetPoint(kCharacterWalkDestination), (TPoint{120, 130}));
    EXPECT_TRUE(Started().empty());

    SelectCommand(m_push);
    // Uses another point than the first click, so that an unwanted walk would change the
    // destination checked next.
    Click(125, 125);
    EXPECT_EQ(m_hero.GetPoint(kCharacterWalkDestination), (TPoint{120, 130}));
    EXPECT_EQ(Started(), std::vector<std::string>{"Open crate"});
}

TEST_F(GameInputLoopTest, KeyActionsRunTheFirstOfTheirCodeAndKeyUpCodesOnRelease)
{
    AddKeyAction("First F", SDLK_f);
    AddKeyAction("Second F", SDLK_f);
    // Adding 10000 to a key code binds the action to the key's release instead of its press.
    AddKeyAction("G released", SDLK_g + 10000);
    AddKeyAction("Escape", SDLK_ESCAPE);
    AddKeyAction("Unbound", 0);
    // Called after all key actions have been added, so that the lookup it builds includes them.
    Control().BuildKeyActions();

    // Press and release arrive in one pass and still start one action: the second binding of the
    // key is passed over, and the release does not match a plain code.
    Keys({InputKey(SDL_KEYDOWN, SDLK_f), InputKey(SDL_KEYUP, SDLK_f)});
    EXPECT_EQ(Started(), std::vector<std::string>{"First F"});

    ClearStarted();
    Keys({InputKey(SDL_KEYDOWN, SDLK_g)});
    EXPECT_TRUE(Started().empty()) << "a key-up code never runs on the press";
    Keys({InputKey(SDL_KEYUP, SDLK_g)});
    EXPECT_EQ(Started(), std::vector<std::string>{"G released"});

    ClearStarted();
    // "f" is bound as a key, so this shows that typed text is not looked up among the key actions.
    Keys({InputText("a"), InputText("f")});
    EXPECT_TRUE(Started().empty()) << "text input runs no key action";

    Keys({InputKey(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_EQ(Started(), std::vector<std::string>{"Escape"}) << "outside a cutscene";
}

TEST_F(GameInputLoopTest, EscapeInACutsceneSkipsItAndOtherKeysWaitForSkippableTexts)
{
    AddKeyAction("Escape", SDLK_ESCAPE);
    AddKeyAction("Skip", SDLK_SPACE, true);
    AddKeyAction("Plain", SDLK_p);
    Control().BuildKeyActions();
    // A cutscene whose action is not running any more: the skip only ends it.
    TOrvaneObject game = Game();
    // The crate is no action; the link just has to be set for the game to count as being in a
    // cutscene.
    game.SetLink(kGameCutsceneAction, m_crate, false);

    // Neither key starts its action or ends the cutscene, not even "Skip", which was added with
    // the extra flag.
    Keys({InputKey(SDL_KEYDOWN, SDLK_p), InputKey(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(game.GetLink(kGameCutsceneAction).IsNull());
    Keys({InputKey(SDL_KEYDOWN, SDLK_ESCAPE)});
    EXPECT_TRUE(Started().empty()) << "escape is not looked up in a cutscene";
    EXPECT_TRUE(game.GetLink(kGameCutsceneAction).IsNull());

    // Restricted input: nothing without a blocking text to skip, with and without 565.
    for (const bool skippable : {false, true}) {
        game.SetBool(kGameCursorHidden, true, kWriteSilently);
        game.SetBool(kGameTextsSkippable, skippable, kWriteSilently);
        Keys({InputKey(SDL_KEYDOWN, SDLK_p), InputKey(SDL_KEYDOWN, SDLK_SPACE)});
        EXPECT_TRUE(Started().empty());
    }
    game.SetBool(kGameCursorHidden, false, kWriteSilently);
    // With the cursor no longer hidden, the same key runs its action again, so the silence before
    // came from the restriction and not from a lost binding.
    Keys({InputKey(SDL_KEYDOWN, SDLK_p)});
    EXPECT_EQ(Started(), std::vector<std::string>{"Plain"});
}

TEST_F(GameInputLoopTest, HiddenCursorOnlySkipsTextsAndKeepsThePointerState)
{
    AddAction(m_crate, "Open crate", 7);
    // Puts the pointer on an empty spot first, which gives a known position to compare with while
    // the cursor is hidden.
    Pass(1000, {InputMotion(10, 10)});
    ASSERT_EQ(Control().GetLastPointerPosition(), (TPoint{10, 10}));
    Control().GetCursorControl()->SetVisible(false);

    // Click sends a motion as well. While the cursor is hidden the motion is dropped too, so the
    // stored position stays at (10, 10) and no object is found under the cursor.
    Click(120, 120);
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(Interaction().GetObjectUnderCursorObject(), nullptr);
    EXPECT_EQ(Control().GetLastPointerPosition(), (TPoint{10, 10}));

    Control().GetCursorControl()->SetVisible(true);
    Click(120, 120);
    EXPECT_EQ(Started(), std::vector<std::string>{"Open crate"});
    EXPECT_EQ(Control().GetLastPointerPosition(), (TPoint{120, 120}));
}

// Both the interaction's own pointer and the link in the game record must follow the change, since
// each can be read separately.
TEST_F(GameInputLoopTest, PointerMovesFindTheObjectUnderTheCursorAgainWhenItChanges)
{
    AddAction(m_crate, "Enter crate", 1);
    Pass(1000, {InputMotion(120, 120)});
    EXPECT_EQ(Interaction().GetObjectUnderCursorObject(), Runtime(m_crate));
    EXPECT_EQ(Started(), std::vector<std::string>{"Enter crate"});

    // Hidden by its visibility condition; the refresh repeats the last move.
    Runtime(m_crate)->SetShown(false);
    // No motion event arrives when an object vanishes under a resting pointer, so the lookup has
    // to be asked for.
    Control().RefreshMouseOver();
    EXPECT_EQ(Interaction().GetObjectUnderCursorObject(), nullptr);
    EXPECT_TRUE(Game().GetLink(kGameObjectUnderCursor).IsNull());
}

TEST_F(GameInputLoopTest, KeysAreIgnoredWhileTheSceneChanges)
{
    AddKeyAction("Plain", SDLK_p);
    Control().BuildKeyActions();
    const TOrvaneObject dock = AddScene("Dock");
    // The pointer must rest on the crate: losing it during the change is what writes to the game
    // record and so calls the listener below.
    Pass(1000, {InputMotion(120, 120)});
    ASSERT_EQ(Interaction().GetObjectUnderCursorObject(), Runtime(m_crate));
    // The change deletes the crate under the cursor, which tells the game record's listeners: a
    // key that arrives then is ignored.
    bool keyed = false;
    TCallbackListener listener([&] {
        // The flag is set before the key is sent, so that further notices during the same change
        // do not send it again.
        if (Scene().IsChangingScene() && !keyed) {
            keyed = true;
            // Calls the control directly, because the scene change runs inside Show and no pass of
            // the loop can deliver an event meanwhile.
            Control().OnKeyDown(wxString(), SDLK_p, 0);
        }
    });
    Game().AddListener(&listener, kChangeFieldValue);
    Show(dock);
    // The listener is a local object, so it is taken off the game record before it goes out of
    // scope.
    Game().RemoveListener(&listener);
    // Without this, the empty list below would also pass if the listener had never sent the key.
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(Started().empty());
    // The same key works once the change is over, which shows that it was bound all along.
    Keys({InputKey(SDL_KEYDOWN, SDLK_p)});
    EXPECT_EQ(Started(), std::vector<std::string>{"Plain"});
}

} // namespace

// The game control's loads on the displayed texts' game with a speaking keeper: a load that the
// state a load restored asks for again (a text started handler that loads a savegame whenever a
// line starts, and a savegame that restores the action just before the line) is dropped with one
// warning naming the savegame, and the game goes on with the line; a line saved on a later
// segment loads on that segment with the time it had left, and its speaker talking in the
// animation he talked in until it ends. A load replaces the game: the scene shown before it,
// playable or a menu, is left on the game as it was, and what its end actions change gives way
// to the savegame's state; the restored scene's begin actions run as the savegame says, not
// started again by the load. A load also keeps the animation a character plays, the view's
// follow, the item in use and the saved object, and steps no restored animation.
#include <array>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "TextsFixture.h"
#include "control/Savegame.h"
#include "control/ScrollStep.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/SchemaGame.h"
#include "data/TTAction.h"
#include "game/RunningAnimations.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kBookmark = 5;
constexpr int32_t kLoadPart = 0;
constexpr int32_t kSavePart = 1;
// The operators of a value part that adds its number and of a value test for at least it.
constexpr int32_t kAdd = 1;
constexpr int32_t kAtLeast = 4;

class GameSavegamesTest : public TTextsFixture
{
protected:
    GameSavegamesTest()
    {
        g_savegameDirectory = wxString::FromUTF8(m_savegames.Path());
        EXPECT_TRUE(RegisterPlayerCommands(Project(), wxString()));
        Control().RegisterOnGame();
    }
    ~GameSavegamesTest() override
    {
        SetTextStartedHandler(wxString());
        ShutdownScripting();
        g_savegameDirectory.clear();
    }

    // The keeper on the beach with standing and talk animations for four directions; he stands.
    TFramedCharacter* NewTalkingKeeper()
    {
        TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
        for (const int32_t angle : {0, 90, 180, 270}) {
            const std::string suffix = " " + std::to_string(angle);
            AddOutfitAnimation(Outfit(*keeper), kOutfitStandingAnimations, angle,
                               ("Stand" + suffix).c_str());
            AddOutfitAnimation(Outfit(*keeper), kOutfitTalkAnimations, angle,
                               ("Talk" + suffix).c_str());
        }
        keeper->ReloadAppearance();
        keeper->PlayStandingAnimation();
        return keeper;
    }
    // The keeper says a line of three segments, two seconds each, as a blocking text; the game
    // is saved 800 ms into the second segment, the milliseconds given after the last frame.
    void SpeakAndSave(TGCharacter& keeper, int32_t sinceLastFrame = 30)
    {
        Control().ShowText(NewText("Good day.<p2>Mind the stairs.<p2>Farewell."), &keeper, 0,
                           m_font, TPoint{});
        Frame();
        m_clock.Advance(2000);
        Frame();
        m_clock.Advance(800 - sinceLastFrame);
        Frame();
        m_clock.Advance(sinceLastFrame);
        Control().SaveGame(kBookmark);
    }
    // The game goes on for the milliseconds, in frames half a second apart.
    void RunFor(int32_t milliseconds)
    {
        for (int32_t elapsed = 0; elapsed < milliseconds; elapsed += 500) {
            m_clock.Advance(500);
            Frame();
        }
    }
    std::string Blocking()
    {
        THText* text = Control().GetBlockingText();
        return text == nullptr ? "none" : Describe(*text);
    }
    // What a load must bring back of the blocking text: the segment with its duration, the rest
    // after it, the time the segment has shown and the lines laid out.
    std::string BlockingState()
    {
        THText* text = Control().GetBlockingText();
        if (text == nullptr) {
            return "none";
        }
        text->StoreElapsed();
        std::string state =
            Describe(*text) + " | rest: " + text->GetString(kActiveTextRest).ToStdString() +
            " | elapsed: " + std::to_string(text->GetInt(kActiveTextElapsed)) + " | lines:";
        for (const wxString& line : text->GetLines()) {
            state += " [" + line.ToStdString() + "]";
        }
        return state;
    }

    static std::string Playing(const TGCharacter& character)
    {
        const TGAnimation* animation = character.GetCurrentRunningAnimation();
        return animation != nullptr ? animation->GetName().ToStdString() : std::string("none");
    }
    // What a load must bring back of a character's animation: its kind, and the running
    // animation with its active record, frame and elapsed frame time.
    static std::string AnimationState(const TGCharacter& character)
    {
        StoreAnimationTimes();
        std::string state = "kind " + std::to_string(character.GetInt(kCharacterAnimationKind)) +
                            " | " + Playing(character);
        if (const TGAnimation* animation = character.GetCurrentRunningAnimation()) {
            state += " | record " + std::to_string(animation->GetObjectLink().objectId) +
                     " | frame " + std::to_string(animation->GetInt(kActiveFrame)) + " | elapsed " +
                     std::to_string(animation->GetInt(kActiveElapsed));
        }
        return state;
    }

    TScratchDirectory m_savegames;
};

// The action saves bookmark 5 with continue and then has the keeper say his line; each start of
// the line loads bookmark 5. The first start loads it (the line's action goes back to just before
// the line); the restored action says the line again in the next frame, whose start asks for the
// load once more: that load is dropped. The keeper then says his line to its end of the frames.
TEST_F(GameSavegamesTest, ALoadThatTheRestoredStateAsksForAgainIsDroppedWithOneWarning)
{
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    TOrvaneObject line = NewText("Mind the stairs.");
    line.SetName("Saved line");
    const TOrvaneObject speak = NewAction("Save and speak");
    AddPart(speak, LOAD_SAVE_AUTOSAVE, kSavePart, kBookmark)
        .SetInt(kPartIntegerC, 1, kWriteSilently);
    AddPart(speak, DISPLAY_TEXT, 0, 0, line, *keeper);
    AddPart(NewAction("Load"), LOAD_SAVE_AUTOSAVE, kLoadPart, kBookmark);
    RunLuaString("function onStarted(text)\n"
                 "  if text:getName() ~= 'Saved line' then return end\n"
                 "  print('The saved line starts.')\n"
                 "  startAction(getObject('Actions[Load]'))\n"
                 "end");
    SetTextStartedHandler("onStarted");

    AddAction(speak);
    for (int32_t frame = 0; frame < 6; ++frame) {
        Frame();
    }
    EXPECT_EQ(CountLogged(wxLOG_Message, "The saved line starts."), 2);
    const std::string bookmark = wxFileName(TMSavegame(true, kBookmark, 0, 0).savegameFilePath())
                                     .GetFullName()
                                     .ToStdString();
    EXPECT_EQ(CountLogged(wxLOG_Warning, "is not loaded"), 1);
    EXPECT_EQ(CountLogged(wxLOG_Warning, bookmark), 1);
    EXPECT_TRUE(Control().IsBlockingTextOf(line));
}

// The keeper says a line, and a script clears the game's blocking-text field while the line goes
// on: the game still shows the line as the blocking text, and the savegame brings it back as
// such, not as a background line.
TEST_F(GameSavegamesTest, TheBlockingTextLoadsAsTheBlockingTextWhateverAScriptWroteInItsField)
{
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    const TOrvaneObject line = NewText("Mind the stairs.<p>Good night.");
    Control().ShowText(line, keeper, 0, m_font, TPoint{});
    ASSERT_TRUE(Control().IsBlockingTextOf(line));
    Game().ClearLink(kGameBlockingText, true);
    Control().SaveGame(kBookmark);
    Control().LoadSavegameFromAction(kBookmark);
    EXPECT_TRUE(Control().IsBlockingTextOf(line));
    EXPECT_TRUE(Control().GetBackgroundTexts().empty());
}

// The game is saved on the beach with "Departures" at 0; the scene left for the load counts a
// departure as it ends and says so, and the beach's begin actions start a marker, and another
// one when a departure was counted. The load shows the beach with "Departures" at 0: the scene
// left ended once, on the game before the savegame's state was read in, and the beach begins
// again on the restored state, where no departure was counted.
TEST_F(GameSavegamesTest, ALoadLeavesTheSceneShownBeforeItsStateIsRestored)
{
    const TOrvaneObject departures = AddValue("Departures", 0);
    const TOrvaneObject begins = NewAction(m_beach, "Beach begins", eAtBeginningOfScene);
    AddMarker(begins, "Beach began");
    AddPart(begins, IF_VALUE, kAtLeast, 1, departures);
    AddMarker(begins, "Departure counted");
    AddPart(begins, END_IF);
    Control().SaveGame(kBookmark);

    const struct
    {
        const char* scene;
        bool menu;
    } cases[] = {{"Lighthouse", false}, {"Logbook", true}};
    for (const auto& left : cases) {
        SCOPED_TRACE(left.scene);
        const TOrvaneObject scene = NewScene(left.scene, left.menu);
        const TOrvaneObject ends = NewAction(scene, "Leave", eAtEndOfScene);
        AddPart(ends, SET_VALUE, kAdd, 1, departures);
        AddPart(ends, RUN_LUA_CODE)
            .SetString(kPartString, wxString::Format("print('Left %s')", left.scene),
                       kWriteSilently);
        Change(scene, false);
        Frame();
        ASSERT_TRUE(Scene().Equals(scene));
        m_log.Clear();

        Control().LoadSavegameFromAction(kBookmark);
        EXPECT_TRUE(Scene().Equals(m_beach));
        EXPECT_EQ(Scene().IsMenu(), false);
        EXPECT_EQ(departures.GetInt(kValueInteger), 0);
        EXPECT_EQ(CountLogged(wxLOG_Message, std::string("Left ") + left.scene), 1);
        EXPECT_EQ(Markers(), std::vector<std::string>{"Beach began"});
        Frame();
    }
}

// The lighthouse's begin action pauses two seconds and then counts an entry. Saved while it
// pauses, the load restores it, the scene's showing does not start it again, and it counts the
// entry once, when its pause is over; saved after it ended, the restore has it no more, and the
// scene's showing starts it again, as showing the scene always does. The restore's observer sees
// the state the savegame holds, before the begin actions start.
TEST_F(GameSavegamesTest, TheRestoredScenesBeginActionsRunAsTheSavegameSays)
{
    TOrvaneObject entries = AddValue("Entries", 0);
    const TOrvaneObject lighthouse = NewScene("Lighthouse");
    const TOrvaneObject enter = NewAction(lighthouse, "Enter", eAtBeginningOfScene);
    AddPart(enter, PAUSE, 2, 1);
    AddPart(enter, SET_VALUE, kAdd, 1, entries);
    const struct
    {
        const char* what;
        int32_t savedAfterMs;
        std::vector<std::string> runningAfterRestore;
        int32_t entriesAtTheSave;
        int32_t entriesInTheEnd;
    } cases[] = {{"saved while it pauses", 500, {"Enter"}, 0, 1},
                 {"saved after it ended", 3000, {}, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        entries.SetInt(kValueInteger, 0, kWriteSilently);
        Change(m_beach, false);
        Change(lighthouse, false);
        for (int32_t ms = 0; ms < c.savedAfterMs; ms += 100) {
            m_clock.Advance(100);
            Frame();
        }
        ASSERT_EQ(entries.GetInt(kValueInteger), c.entriesAtTheSave);
        Control().SaveGame(kBookmark);
        for (int32_t frame = 0; frame < 40; ++frame) {
            m_clock.Advance(100);
            Frame();
        }
        ASSERT_EQ(entries.GetInt(kValueInteger), 1);
        std::vector<std::string> restored = {"not observed"};
        Control().SetRestoredObserver([&] { restored = RunningNames(); });
        Control().LoadSavegameFromAction(kBookmark);
        Control().SetRestoredObserver(nullptr);
        EXPECT_EQ(restored, c.runningAfterRestore);
        EXPECT_TRUE(Scene().Equals(lighthouse));
        EXPECT_EQ(RunningNames(), std::vector<std::string>{"Enter"});
        EXPECT_EQ(entries.GetInt(kValueInteger), c.entriesAtTheSave);
        for (int32_t frame = 0; frame < 40; ++frame) {
            m_clock.Advance(100);
            Frame();
        }
        EXPECT_EQ(entries.GetInt(kValueInteger), c.entriesInTheEnd);
    }
}

// The lighthouse's end action goes to the cliff. Leaving it for the cliff ends there; leaving it
// for a load shows the savegame's beach, and the change is dropped with one warning.
TEST_F(GameSavegamesTest, ASceneChangeThatTheSceneLeftForALoadAsksForIsDropped)
{
    Control().SaveGame(kBookmark);
    const TOrvaneObject lighthouse = NewScene("Lighthouse");
    AddPart(NewAction(lighthouse, "Leave", eAtEndOfScene), RUN_LUA_CODE)
        .SetString(kPartString, "game:setValue(469, getObject('Scenes[Cliff]'))", kWriteSilently);
    Change(lighthouse, false);
    Change(m_beach, false);
    EXPECT_TRUE(Scene().Equals(m_cliff));

    Change(lighthouse, false);
    m_log.Clear();
    Control().LoadSavegameFromAction(kBookmark);
    EXPECT_TRUE(Scene().Equals(m_beach));
    EXPECT_EQ(CountLogged(wxLOG_Warning, "The scene change to 'Cliff' is dropped"), 1);
}

// Whether the screen shakes is no savegame field (629 is the project's). The restored game shakes
// as the game did when the load began; a quake that the scene left starts in its end actions
// does not outlast the load.
TEST_F(GameSavegamesTest, AQuakeTheSceneLeftStartsDoesNotOutlastALoad)
{
    TOrvaneObject game = Game();
    const TOrvaneObject lighthouse = NewScene("Lighthouse");
    TOrvaneObject quake = AddPart(NewAction(lighthouse, "Leave", eAtEndOfScene), QUAKE);
    quake.SetInt(kPartIntegerA, 0, kWriteSilently);
    quake.SetInt(kPartIntegerB, 4, kWriteSilently);
    quake.SetInt(kPartIntegerC, 100, kWriteSilently);
    for (const bool shakingAtLoad : {false, true}) {
        SCOPED_TRACE(shakingAtLoad);
        Change(m_beach, false);
        game.SetBool(kGameQuakeOn, false, kWriteAlways);
        Control().SaveGame(kBookmark);
        Change(lighthouse, false);
        game.SetInt(kGameQuakeStrength, 4, kWriteSilently);
        game.SetBool(kGameQuakeOn, shakingAtLoad, kWriteAlways);
        ASSERT_EQ(Control().IsQuakeOn(), shakingAtLoad);

        Control().LoadSavegameFromAction(kBookmark);
        EXPECT_TRUE(Scene().Equals(m_beach));
        EXPECT_EQ(Control().IsQuakeOn(), shakingAtLoad);
        EXPECT_EQ(game.GetBool(kGameQuakeOn), shakingAtLoad);
    }
}

// An object text shown on a character is attached to him as his own lines are, and a savegame
// holds no more than that: the load gives it back as his line. Beside the line he says, that
// would be a second line of one speaker; the load keeps the line he says (the blocking one) and
// drops the other with one warning.
TEST_F(GameSavegamesTest, ALoadGivesASpeakerOneLineWhereTheSavegameHoldsTwo)
{
    TFramedCharacter* keeper = NewTalkingKeeper();
    Control().ShowObjectText(NewText("A sign on his back."), *keeper, 0, m_font, TPoint{});
    SpeakAndSave(*keeper);
    m_log.Clear();
    Control().LoadSavegameFromAction(kBookmark);

    EXPECT_EQ(Blocking(), "Mind the stairs. 2000");
    const TGCharacter* speaker = Control().FindCharacter(*keeper);
    int32_t lines = Control().GetBlockingText() != nullptr &&
                            Control().GetBlockingText()->GetOwnerCharacter() == speaker
                        ? 1
                        : 0;
    for (const THText* text : Control().GetBackgroundTexts()) {
        lines += text->GetOwnerCharacter() == speaker ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "a second line"), 1);
}

// The keeper's line is saved 800 ms into its second segment, and the game goes on until the line
// is on its third segment or has ended. The load brings the line back on its second segment, with
// the rest after it and the lines it showed, and its time goes on from the saved time: the third
// segment shows 1200 ms after the first frame, and the line ends when that one's time is up.
TEST_F(GameSavegamesTest, ALineSavedOnALaterSegmentLoadsOnItWithTheTimeItHadLeft)
{
    TFramedCharacter* keeper = NewTalkingKeeper();
    for (const int32_t afterSave : {1500, 10000}) {
        SCOPED_TRACE(afterSave);
        SpeakAndSave(*keeper);
        const std::string saved = BlockingState();
        ASSERT_EQ(
            saved,
            "Mind the stairs. 2000 | rest: Farewell. | elapsed: 800 | lines: [Mind the stairs.]");
        RunFor(afterSave);

        Control().LoadSavegameFromAction(kBookmark);
        EXPECT_EQ(BlockingState(), saved);
        Frame();
        m_clock.Advance(1199);
        Frame();
        EXPECT_EQ(Blocking(), "Mind the stairs. 2000");
        m_clock.Advance(1);
        Frame();
        EXPECT_EQ(Blocking(), "Farewell. 1170");
        m_clock.Advance(1169);
        Frame();
        EXPECT_EQ(Blocking(), "Farewell. 1170");
        m_clock.Advance(1);
        Frame();
        EXPECT_EQ(Blocking(), "none");
    }
}

// The keeper's line is saved while he talks, and the game goes on until the line is on its third
// segment (he still talks) or has ended (he stands). Loaded by a loading part or as the player's
// start and its scripted runs load, he talks in the animation he talked in when the game was
// saved (the running entry of the saved record, at its frame and time), and he stands again when
// the line ends. A talk animation that the savegame does not hold (the keeper's animations were
// not preloaded, so their running entries are left out of it) starts again. Saved 150 ms after
// the last frame, the talk animation's next frame (100 ms on) is due: the load leaves it to the
// next frame's update, as the saved game would have.
TEST_F(GameSavegamesTest, ASpeakerSavedTalkingLoadsTalkingAndStandsWhenHisLineEnds)
{
    TFramedCharacter* keeper = NewTalkingKeeper();
    struct TCase
    {
        int32_t afterSave;
        bool fromAction;
        bool preloaded;
        int32_t sinceLastFrame;
    };
    const TCase cases[] = {{1500, true, true, 30},  {10000, true, true, 30},
                           {1500, false, true, 30}, {10000, false, true, 30},
                           {1500, true, true, 150}, {1500, false, true, 150},
                           {1500, true, false, 30}, {10000, false, false, 30}};
    for (const TCase& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << test.afterSave << (test.fromAction ? " from an action" : " as the player")
                     << (test.preloaded ? "" : ", not preloaded") << ", saved "
                     << test.sinceLastFrame << " ms after the last frame");
        if (!test.preloaded) {
            keeper->UnloadAnimations();
            keeper->SetPreloadAnimations(false);
        }
        SpeakAndSave(*keeper, test.sinceLastFrame);
        const std::string saved = AnimationState(*keeper);
        ASSERT_EQ(Playing(*keeper), "Talk 0");
        ASSERT_EQ(keeper->GetInt(kCharacterAnimationKind), eCharacterAnimationTalk);
        RunFor(test.afterSave);

        if (test.fromAction) {
            Control().LoadSavegameFromAction(kBookmark);
        } else {
            TMSavegame bookmark(true, kBookmark, 0, 0);
            ASSERT_TRUE(Control().LoadSavegame(bookmark));
        }
        if (test.preloaded) {
            EXPECT_EQ(AnimationState(*keeper), saved);
        } else {
            EXPECT_EQ(Playing(*keeper), "Talk 0");
            EXPECT_EQ(keeper->GetInt(kCharacterAnimationKind), eCharacterAnimationTalk);
        }
        Frame();
        m_clock.Advance(1200);
        Frame();
        EXPECT_EQ(Blocking(), "Farewell. 1170");
        EXPECT_EQ(Playing(*keeper), "Talk 0");
        m_clock.Advance(1170);
        Frame();
        EXPECT_EQ(Blocking(), "none");
        EXPECT_EQ(Playing(*keeper), "Stand 0");
        EXPECT_EQ(keeper->GetInt(kCharacterAnimationKind), eCharacterAnimationStanding);
    }
}

// The keeper stands, his standing animation 150 ms into its second frame, and the game is saved.
// Loaded by an action, or as the start with a savegame and the scripted run load it, he goes on
// standing in the same animation on the same frame: the load does not start it again.
TEST_F(GameSavegamesTest, ALoadKeepsTheAnimationACharacterPlaysHoweverItIsAsked)
{
    TFramedCharacter* keeper = NewTalkingKeeper();
    Frame();
    m_clock.Advance(250);
    Frame();
    const TGAnimation* standing = keeper->GetCurrentRunningAnimation();
    ASSERT_NE(standing, nullptr);
    const std::string name = standing->GetName().ToStdString();
    ASSERT_EQ(standing->GetInt(kActiveFrame), 1);
    Control().SaveGame(kBookmark);

    const struct
    {
        const char* how;
        void (*load)(TGameControl& control);
    } cases[] = {
        {"by an action", [](TGameControl& control) { control.LoadSavegameFromAction(kBookmark); }},
        {"as the start and the scripted run",
         [](TGameControl& control) {
             TMSavegame slot(true, kBookmark, -1, -1);
             EXPECT_TRUE(control.LoadSavegame(slot));
         }},
    };
    for (const auto& load : cases) {
        SCOPED_TRACE(load.how);
        load.load(Control());
        const TGAnimation* restored = keeper->GetCurrentRunningAnimation();
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->GetName().ToStdString(), name);
        EXPECT_EQ(restored->GetInt(kActiveFrame), 1);
        EXPECT_EQ(keeper->GetInt(kCharacterAnimationKind), eCharacterAnimationStanding);
    }
}

// The beach is twice as wide as the view, which follows the keeper. He stands with his frame
// beyond the view's right border while the follow rests, as a walk away from that border leaves
// it, and the game is saved. The load leaves the follow as the savegame holds it: whether the
// view moves is for the next update to decide, as it would have been without the load.
TEST_F(GameSavegamesTest, ALoadKeepsTheFollowOfTheViewAsSaved)
{
    const std::string background = m_files.File("wide-beach.png");
    WritePicture(background, 2 * kGameWidth, kGameHeight, [](int32_t, int32_t) {
        return std::array<uint8_t, 3>{1, 1, 1};
    });
    TOrvaneObject beach(m_beach);
    beach.SetSprite(kSceneBackground, TSprite(wxFileName(wxString::FromUTF8(background))),
                    kWriteSilently);
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{kGameWidth - 20, 200, 48, 96});
    TOrvaneObject game = Game();
    game.SetBool(kGameScrollFollowsCharacter, true, kWriteSilently);
    game.SetLink(kGameFollowedCharacter, *keeper, true);
    Change(m_beach, false);
    Frame();
    game.SetInt(kGameScrollDirectionX, eScrollFollowNone, kWriteSilently);
    game.SetInt(kGameScrollDirectionY, eScrollFollowNone, kWriteSilently);
    Control().SaveGame(kBookmark);

    Control().LoadSavegameFromAction(kBookmark);
    EXPECT_TRUE(Scene().Equals(m_beach));
    EXPECT_EQ(game.GetInt(kGameScrollDirectionX), eScrollFollowNone);
    EXPECT_EQ(game.GetInt(kGameScrollDirectionY), eScrollFollowNone);
}

// The keeper uses the boat's rope (an object of the beach) with something, and the rope is the
// saved object under the cursor that an action can switch to, when the game is saved. The load
// keeps both: the item in use and the saved object, found again among the restored scene's
// objects.
TEST_F(GameSavegamesTest, ALoadKeepsTheItemInUseAndTheSavedObject)
{
    TOrvaneObject rope;
    Project().CreateObject(rope, eObjects, m_beach, kSceneObjects);
    rope.SetName("Rope");
    Change(m_beach, false);
    Frame();
    TOrvaneObject game = Game();
    game.SetLink(kGameUsedItem, rope, false);
    game.SetLink(kGameSavedObjectUnderCursor, rope, false);
    Control().GetInteraction().RestoreSavedObject();
    ASSERT_NE(Control().GetInteraction().GetSavedObject(), nullptr);
    Control().SaveGame(kBookmark);

    Control().LoadSavegameFromAction(kBookmark);
    EXPECT_TRUE(game.GetLink(kGameUsedItem).Equals(rope));
    EXPECT_FALSE(game.GetBool(kGameItemInUse));
    EXPECT_TRUE(game.GetLink(kGameSavedObjectUnderCursor).Equals(rope));
    const TManagedObject* saved = Control().GetInteraction().GetSavedObject();
    EXPECT_EQ(saved, Control().FindRuntimeObject(rope));
    EXPECT_NE(saved, nullptr);
}

// The keeper's standing animation changes its frame every 100 ms. The game is saved 150 ms after
// the update that showed its first frame, before the next update: the frame's time has run out,
// and the next update shows the second frame. Loaded, the animation is on its first frame still,
// and the next update shows the second, as it would have without the load.
TEST_F(GameSavegamesTest, ALoadDoesNotStepTheRestoredAnimations)
{
    TFramedCharacter* keeper = NewTalkingKeeper();
    Frame();
    const TGAnimation* standing = keeper->GetCurrentRunningAnimation();
    ASSERT_NE(standing, nullptr);
    ASSERT_EQ(standing->GetInt(kActiveFrame), 0);
    m_clock.Advance(150);
    Control().SaveGame(kBookmark);

    Control().LoadSavegameFromAction(kBookmark);
    const TGAnimation* restored = keeper->GetCurrentRunningAnimation();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetInt(kActiveFrame), 0);
    Frame();
    EXPECT_EQ(keeper->GetCurrentRunningAnimation()->GetInt(kActiveFrame), 1);
}

// The keeper's key is the used item, held as the cursor or not, when the game is saved, and the
// player drops it before the load. The load brings the key back as the used item, held as it was.
TEST_F(GameSavegamesTest, TheUsedItemComesBackHeldAsItWasSaved)
{
    TOrvaneObject key = NewObject(m_beach, "Key");
    key.SetBool(kObjectIsItem, true, kWriteSilently);
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held as the cursor" : "not held");
        Control().GetInteraction().SetUsedItem(key, held);
        Control().SaveGame(kBookmark);
        Control().GetInteraction().ClearUsedItem();

        Control().LoadSavegameFromAction(kBookmark);
        const TOrvaneObject game = Control().GetGameRecord();
        EXPECT_TRUE(game.GetLink(kGameUsedItem).Equals(key));
        EXPECT_EQ(game.GetBool(kGameItemInUse), held);
    }
    // A script's held flag without an item comes back as it was saved.
    Control().GetInteraction().ClearUsedItem();
    Game().SetBool(kGameItemInUse, true, kWriteSilently);
    Control().SaveGame(kBookmark);
    Game().SetBool(kGameItemInUse, false, kWriteSilently);
    Control().LoadSavegameFromAction(kBookmark);
    EXPECT_TRUE(Game().GetLink(kGameUsedItem).IsNull());
    EXPECT_TRUE(Game().GetBool(kGameItemInUse));
}

// A script's started handler that shows a scene as the keeper's talk animation starts (the beach
// again, or the cliff and back) makes the scene show him standing while his talk is still being
// started. He must end up owning the one animation he shows, whichever it is: an animation he
// owns but does not show runs on unseen, and a savegame gives it back as the one he shows.
TEST_F(GameSavegamesTest, AHandlerThatShowsASceneAsTheKeepersTalkStartsLeavesHimOneAnimation)
{
    TFramedCharacter* keeper = NewTalkingKeeper();
    const char* const scenes[] = {"'Scenes[Beach]'", "'Scenes[Cliff]'"};
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        RunLuaString(
            wxString::Format("shown = false\n"
                             "function onAnimation(a)\n"
                             "  if shown or a:getName():sub(1, 4) ~= 'Talk' then return end\n"
                             "  shown = true\n"
                             "  game:setValue(469, getObject(%s))\n"
                             "  game:setValue(469, getObject('Scenes[Beach]'))\n"
                             "end",
                             scene));
        SetAnimationStartedHandler("onAnimation");
        Control().ShowText(NewText("Good day."), keeper, 0, m_font, TPoint{});
        SetAnimationStartedHandler(wxString());
        Frame();
        ASSERT_TRUE(Scene().Equals(m_beach));
        std::vector<std::string> owned;
        for (const int32_t angle : {0, 90, 180, 270}) {
            for (const char* kind : {"Stand ", "Talk "}) {
                const std::string name = kind + std::to_string(angle);
                TGAnimation* running =
                    FindRunningAnimation(FindCharacterAnimation(*keeper, wxString::FromUTF8(name)));
                if (running != nullptr && running->HasOwner(keeper)) {
                    owned.push_back(name);
                }
            }
        }
        EXPECT_EQ(owned, std::vector<std::string>{Playing(*keeper)});
        const std::string shown = AnimationState(*keeper);
        Control().SaveGame(kBookmark);
        Control().LoadSavegameFromAction(kBookmark);
        EXPECT_EQ(AnimationState(*keeper), shown);
        Control().RemoveAllTexts();
        Frame();
    }
}

// The handlers that a load's rebuild calls (here the start of a beach object's animation, which
// showing the restored scene starts) run only once the game is restored: the restored observer
// finds the script's globals as the savegame holds them, and what a handler writes is not undone
// by the rest of the restore.
TEST_F(GameSavegamesTest, TheHandlersThatALoadsRebuildCallsRunAfterTheRestore)
{
    TOrvaneObject buoy = NewObject(m_beach, "Buoy");
    buoy.SetLink(kObjectShownAnimation, NewObjectAnimation(buoy, "Bobbing"), false);
    RunLuaString("starts = 0\n"
                 "function onStart(animation) starts = starts + 1 end");
    SetAnimationStartedHandler("onStart");
    Change(m_cliff, false);
    Change(m_beach, false);
    Frame();
    RunLuaString("savedStarts = starts");
    Control().SaveGame(kBookmark);
    RunLuaString("starts = -100");
    wxString message;
    int32_t held = -1;
    Control().SetRestoredObserver([&] {
        held = HeldLuaEventHandlerCount();
        EXPECT_TRUE(ExecuteLuaChunk("assert(starts == savedStarts, 'starts: ' .. starts)", message))
            << message;
    });
    Control().LoadSavegameFromAction(kBookmark);
    Control().SetRestoredObserver(nullptr);
    SetAnimationStartedHandler(wxString());
    EXPECT_GT(held, 0);
    EXPECT_EQ(HeldLuaEventHandlerCount(), 0);
    EXPECT_TRUE(ExecuteLuaChunk("assert(savedStarts > 0 and starts == savedStarts + " +
                                    std::to_string(held) + ", 'starts: ' .. starts)",
                                message))
        << message;
}

// A script's globals come back from a savegame through the writer and the reader: a text longer
// than libxml2's default limit on one value, a table of 300,000 entries, a table at the deepest
// level saved, and a text of every kind of character the writer keeps (those XML cannot hold
// come back as the replacement character).
TEST_F(GameSavegamesTest, ScriptGlobalsOfAnySizeComeBackFromASavegame)
{
    RunLuaString("piece = 'Gull <&\\\"> \\226\\130\\172 ~~~\\t\\r\\n'\n"
                 "bigText = string.rep(piece, 550000)\n"
                 "many = {} for i = 1, 300000 do many[i] = i * 2 end\n"
                 "deep = {} local t = deep\n"
                 "for level = 1, 8 do t.next = {} t = t.next end t.last = 'bottom'\n"
                 "local codes = {9, 10, 13} for code = 32, 126 do codes[#codes + 1] = code end\n"
                 "kept = string.char(unpack(codes)) .. '\\195\\169\\240\\159\\152\\128'\n"
                 "replaced = 'a\\1b\\31c\\127'\n");
    Control().SaveGame(kBookmark);
    RunLuaString("bigText, many, deep, kept, replaced = nil, nil, nil, nil, nil");
    Control().LoadSavegameFromAction(kBookmark);
    wxString message;
    EXPECT_TRUE(ExecuteLuaChunk(
        "assert(bigText == string.rep(piece, 550000), 'the text is ' .. #tostring(bigText))\n"
        "local count = 0 for k, v in pairs(many) do assert(v == 2 * k) count = count + 1 end\n"
        "assert(count == 300000, 'the table has ' .. count .. ' entries')\n"
        "assert(deep.next.next.next.next.next.next.next.next.last == 'bottom')\n"
        "local codes = {9, 10, 13} for code = 32, 126 do codes[#codes + 1] = code end\n"
        "assert(kept == string.char(unpack(codes)) .. '\\195\\169\\240\\159\\152\\128')\n"
        "assert(replaced == 'a\\239\\191\\189b\\239\\191\\189c\\127', replaced)\n",
        message))
        << message;
}

} // namespace

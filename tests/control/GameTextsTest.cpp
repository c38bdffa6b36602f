// The game control's displayed texts: the blocking text, background and object texts with their
// replacing, refusing, removing, pruning and reattaching, the per-frame update and skipping,
// menus, and the change of the current character.
#include "TextsFixture.h"
#include "control/SceneObject.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/SchemaGame.h"
#include "data/TTAction.h"
#include "data/Table.h"
#include "game/RunningAnimations.h"
#include "script/LuaHost.h"

#include <functional>
#include <utility>

namespace {

class GameTextsTest : public TTextsFixture
{
protected:
    std::string Blocking()
    {
        THText* text = Control().GetBlockingText();
        return text == nullptr ? "none" : Describe(*text);
    }
    std::vector<std::string> Background()
    {
        std::vector<std::string> texts;
        for (const THText* text : Control().GetBackgroundTexts()) {
            texts.push_back(text->GetText().GetText().ToStdString() + " by " +
                            (text->GetOwnerCharacter() == nullptr
                                 ? std::string("nobody")
                                 : text->GetOwnerCharacter()->GetName().ToStdString()));
        }
        return texts;
    }
    void ShowBlocking(const char* line, TGCharacter* owner)
    {
        Control().ShowText(NewText(line), owner, 0, m_font, TPoint{});
    }
    void ShowBackground(const char* line, TGCharacter* owner)
    {
        Control().ShowBackgroundText(NewText(line), owner, 0, m_font, TPoint{});
    }
    // The Lua stop handler "onStopped": after the first statement it shows the next of the game's
    // scenes (field 117) after the shown one (469).
    static void DefineNextSceneStopHandler(const std::string& first)
    {
        RunLuaString(wxString::FromUTF8("function onStopped(text)\n  " + first +
                                        "\n"
                                        "  local scenes = game:getLinks(117)\n"
                                        "  local here = game:getLink(469):getName()\n"
                                        "  for k, scene in ipairs(scenes) do\n"
                                        "    if scene:getName() == here then\n"
                                        "      game:setValue(469, scenes[k % #scenes + 1])\n"
                                        "    end\n"
                                        "  end\n"
                                        "end"));
    }
};

TEST_F(GameTextsTest, BlockingAndBackgroundTexts)
{
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    TFramedCharacter* rover = NewSpeaker("Rover", TRect{400, 200, 48, 96});

    ShowBackground("ab", keeper);
    ShowBackground("cd", rover);
    EXPECT_EQ(Background(), (std::vector<std::string>{"ab by Keeper", "cd by Rover"}));
    EXPECT_TRUE(Control().IsSpeaking(*keeper));
    EXPECT_TRUE(Control().NoBlockingTextOrDialog());

    // A blocking text of the keeper takes the place of his background text.
    ShowBlocking("abcd<p>", keeper);
    EXPECT_EQ(Background(), (std::vector<std::string>{"cd by Rover"}));
    EXPECT_EQ(Blocking(), "abcd -1");
    EXPECT_TRUE(Game().GetLink(kGameBlockingText).Equals(*Control().GetBlockingText()));
    EXPECT_FALSE(Control().NoBlockingTextOrDialog());
    EXPECT_TRUE(Control().IsBlockingTextOf(Control().GetBlockingText()->GetText()));

    // Refused while the character speaks; another character may.
    ShowBackground("dd", keeper);
    ShowBackground("dd", rover);
    EXPECT_EQ(Background(), (std::vector<std::string>{"cd by Rover"}));
    ShowBackground("dd", nullptr);
    EXPECT_EQ(Background(), (std::vector<std::string>{"cd by Rover", "dd by nobody"}));

    // A blocking text that does not run is dropped at once.
    ShowBlocking("", keeper);
    EXPECT_EQ(Blocking(), "none");
    EXPECT_TRUE(Game().GetLink(kGameBlockingText).IsNull());
    EXPECT_FALSE(Control().IsSpeaking(*keeper));
    // So is a background or object text, empty or of a record that is no text, and with it its
    // record, so that the speaker may speak and a savegame holds nothing of it.
    const int32_t records = Project().GetObjectCount(eActiveTexts);
    ShowBackground("", keeper);
    Control().ShowBackgroundText(NewAction("Not a text"), keeper, 0, m_font, TPoint{});
    EXPECT_EQ(Background(), (std::vector<std::string>{"cd by Rover", "dd by nobody"}));
    EXPECT_FALSE(Control().IsSpeaking(*keeper));
    Control().ShowObjectText(NewText(""), *keeper, 0, m_font, TPoint{});
    Control().ShowObjectText(NewAction("Not a text either"), *keeper, 0, m_font, TPoint{});
    // An object text needs an object to show it.
    m_log.Clear();
    Control().ShowObjectText(NewText("Nobody's"), TOrvaneObject(), 0, m_font, TPoint{});
    EXPECT_EQ(CountLogged(wxLOG_Warning, "names no object"), 1);
    EXPECT_TRUE(Control().GetObjectTexts().empty());
    Frame();
    EXPECT_EQ(Project().GetObjectCount(eActiveTexts), records);

    // Removing by record: every background text and the blocking text showing it.
    const TOrvaneObject shared = NewText("ab<p>");
    Control().ShowText(shared, keeper, 0, m_font, TPoint{});
    Control().ShowBackgroundText(shared, nullptr, 0, m_font, TPoint{});
    Control().ShowBackgroundText(shared, nullptr, 0, m_font, TPoint{});
    EXPECT_EQ(Control().GetBackgroundTexts().size(), 4u);
    Control().RemoveTextsOf(shared);
    EXPECT_EQ(Background(), (std::vector<std::string>{"cd by Rover", "dd by nobody"}));
    EXPECT_EQ(Blocking(), "none");
    EXPECT_TRUE(Game().GetLink(kGameBlockingText).IsNull());
}

TEST_F(GameTextsTest, FramesAdvancePruneAndSkip)
{
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    Control().UseRealUpdate();
    ShowBackground("a", nullptr);
    ShowBackground("abcd", nullptr);
    ShowBlocking("ab<p>cd", keeper);
    m_clock.Advance(130);
    Frame();
    // The ended background text goes when the texts are painted.
    EXPECT_EQ(Control().GetBackgroundTexts().size(), 2u);
    EXPECT_TRUE(Control().TGameControl::PaintTexts());
    EXPECT_EQ(Background(), (std::vector<std::string>{"abcd by nobody"}));

    Control().SkipCurrentText();
    EXPECT_EQ(Blocking(), "cd 260");
    m_clock.Advance(260);
    Frame();
    EXPECT_EQ(Blocking(), "none");
    EXPECT_TRUE(Game().GetLink(kGameBlockingText).IsNull());
    EXPECT_FALSE(Control().TGameControl::PaintTexts());

    ShowBlocking("ab<p>", keeper);
    Control().SkipCurrentText();
    EXPECT_EQ(Blocking(), "none");
    EXPECT_TRUE(Game().GetLink(kGameBlockingText).IsNull());
    // Restricted input without skipping leaves the text.
    ShowBlocking("ab<p>", keeper);
    Game().SetBool(kGameCursorHidden, true, kWriteSilently);
    Control().SkipCurrentText();
    EXPECT_EQ(Blocking(), "ab -1");
}

// A stop handler that changes the scene with a fade runs inside its text's update, and the
// transition's frames update and paint the texts again, the paint dropping texts that no longer
// run. The handler runs once, and the text goes once it has returned, blocking or background.
TEST_F(GameTextsTest, AStopHandlerThatChangesTheSceneWithAFadeRunsOnceAndTheTextGoesSafely)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    Control().RegisterOnGame();
    // The transitions' frames paint the texts as the player's do.
    Control().onUpdate = [this, step = Control().onUpdate] {
        step();
        if (Scene().IsChangingScene()) {
            Control().TGameControl::PaintTexts();
        }
    };
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    Game().SetInt(kGameFadeDuration, 4, kWriteSilently);
    DefineNextSceneStopHandler("stops = stops + 1");
    const auto stops = [] {
        lua_getglobal(g_luaState, "stops");
        const auto value = static_cast<int>(lua_tointeger(g_luaState, -1));
        lua_pop(g_luaState, 1);
        return value;
    };
    for (const int32_t kind : {eFadeIn, eFadeOut, eFadeInAndOut}) {
        for (const bool background : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "fade kind " << kind << ", background " << background);
            Game().SetInt(kGameSceneChangeEffect, kind, kWriteSilently);
            if (background) {
                ShowBackground("ab", keeper);
            } else {
                ShowBlocking("ab", keeper);
            }
            const TOrvaneObject before = Game().GetLink(kGameCurrentScene);
            RunLuaString("stops = 0");
            SetTextStoppedHandler("onStopped");
            m_clock.Advance(260);
            Frame();
            SetTextStoppedHandler("");
            EXPECT_EQ(stops(), 1);
            EXPECT_FALSE(Game().GetLink(kGameCurrentScene).Equals(before));
            EXPECT_FALSE(Control().TGameControl::PaintTexts());
            EXPECT_EQ(Background(), std::vector<std::string>{});
            EXPECT_EQ(Blocking(), "none");
            EXPECT_FALSE(Control().IsSpeaking(*keeper));
        }
    }
    CloseLua();
}

// A text's stop handler runs as the text begins (it hears of the text it replaces). When the
// handler changes the scene with a fade, the transition's frames run actions that may show a
// text of their own before the first text is made. The text shown last stays, as a later text
// replaces an earlier one, but a speaker's blocking line always replaces his background line; the
// other goes with its handler run, and no text outlives its list.
TEST_F(GameTextsTest, ATextShownWhileAnotherIsMadeReplacesItAndNeitherIsLost)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    Control().RegisterOnGame();
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    TFramedCharacter* rover = NewSpeaker("Rover", TRect{400, 200, 48, 96});
    Game().SetInt(kGameFadeDuration, 4, kWriteSilently);
    // The transitions run inside the calls below: every reading of the clock moves it on.
    m_clock.SetStepPerReading(1);
    const TOrvaneObject object = NewObject(m_cliff, "Buoy");
    // During the scene change a part shows the text that the case names, once.
    std::function<void()> show;
    Control().onUpdate = [this, &show, step = Control().onUpdate] {
        step();
        if (Scene().IsChangingScene() && show) {
            std::exchange(show, nullptr)();
        }
    };
    DefineNextSceneStopHandler("");
    for (const int32_t kind : {eFadeIn, eFadeOut, eFadeInAndOut}) {
        SCOPED_TRACE(testing::Message() << "fade kind " << kind);
        Game().SetInt(kGameSceneChangeEffect, kind, kWriteSilently);

        // A blocking text shown while a blocking text is made.
        show = [this, rover] { ShowBlocking("cd<p>", rover); };
        SetTextStoppedHandler("onStopped");
        ShowBlocking("ab<p>", keeper);
        SetTextStoppedHandler("");
        EXPECT_EQ(Blocking(), "cd -1");
        EXPECT_TRUE(Game().GetLink(kGameBlockingText).Equals(*Control().GetBlockingText()));
        EXPECT_EQ(GetDisplayedTexts().size(), 1u);
        Control().ClearCurrentText();

        // An object's text shown while a text of the same object is made.
        show = [this, &object] {
            Control().ShowObjectText(NewText("ef<p>"), object, 0, m_font, TPoint{});
        };
        SetTextStoppedHandler("onStopped");
        Control().ShowObjectText(NewText("gh<p>"), object, 0, m_font, TPoint{});
        SetTextStoppedHandler("");
        ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
        EXPECT_EQ(Control().GetObjectTexts()[0]->GetText().GetText(), "ef<p>");
        EXPECT_EQ(GetDisplayedTexts().size(), 1u);
        Control().RemoveObjectText(object);
        EXPECT_EQ(GetDisplayedTexts().size(), 0u);

        // A background text shown while a background text of the same speaker is made: the
        // speaker says one of them, and a blocking line of his replaces it.
        show = [this, keeper] { ShowBackground("ij<p>", keeper); };
        SetTextStoppedHandler("onStopped");
        ShowBackground("kl<p>", keeper);
        SetTextStoppedHandler("");
        EXPECT_EQ(Background(), (std::vector<std::string>{"ij<p> by Keeper"}));
        EXPECT_EQ(GetDisplayedTexts().size(), 1u);
        ShowBlocking("mn<p>", keeper);
        EXPECT_TRUE(Background().empty());
        Control().ClearCurrentText();
        EXPECT_EQ(GetDisplayedTexts().size(), 0u);

        // A background line of the speaker given while his blocking line is made: the blocking
        // line replaces it, as it replaces the one he said before.
        show = [this, keeper] { ShowBackground("op<p>", keeper); };
        SetTextStoppedHandler("onStopped");
        ShowBlocking("qr<p>", keeper);
        SetTextStoppedHandler("");
        EXPECT_TRUE(Background().empty());
        EXPECT_EQ(Blocking(), "qr -1");
        EXPECT_EQ(GetDisplayedTexts().size(), 1u);
        Control().ClearCurrentText();
        EXPECT_EQ(GetDisplayedTexts().size(), 0u);
    }
    m_clock.SetStepPerReading(0);
    CloseLua();
}

TEST_F(GameTextsTest, ObjectTextsFollowTheirObjects)
{
    const TOrvaneObject boat = NewObject(m_cliff, "Boat");
    const TOrvaneObject gull = NewObject(m_cliff, "Gull");
    const TOrvaneObject buoy = NewObject(m_beach, "Buoy");
    Change(m_beach, false);
    const auto owned = [this](const TOrvaneObject& object) -> TGText* {
        TManagedObject* runtime = Scene().FindObject(object);
        return runtime == nullptr ? nullptr : runtime->GetOwnedText();
    };

    Control().ShowObjectText(NewText("ab<p1>cd"), buoy, 0, m_font, TPoint{10, 10});
    ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
    EXPECT_EQ(owned(buoy), Control().GetObjectTexts()[0]);
    // The object draws and advances its text, whose last segment stays.
    m_clock.Advance(1000);
    Scene().Paint();
    EXPECT_EQ(Describe(*Control().GetObjectTexts()[0]), "cd -1");
    m_clock.Advance(100000);
    Scene().Paint();
    EXPECT_EQ(Describe(*Control().GetObjectTexts()[0]), "cd -1");
    // A second text replaces the first.
    Control().ShowObjectText(NewText("dd"), buoy, 0, m_font, TPoint{10, 10});
    ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
    EXPECT_EQ(owned(buoy), Control().GetObjectTexts()[0]);

    // Texts of objects not shown wait; after the change only the first finds its object again.
    Control().ShowObjectText(NewText("ab"), boat, 0, m_font, TPoint{});
    Control().ShowObjectText(NewText("cd"), gull, 0, m_font, TPoint{});
    EXPECT_EQ(Control().GetObjectTexts().size(), 3u);
    Change(m_cliff, false);
    EXPECT_EQ(owned(boat), Control().GetObjectTexts()[1]);
    EXPECT_EQ(owned(gull), nullptr);
    // The buoy's runtime object went with the beach; its text forgot it.
    EXPECT_EQ(Control().GetObjectTexts()[0]->GetOwnerObject(), nullptr);
    Control().RemoveObjectText(buoy);
    EXPECT_EQ(Control().GetObjectTexts().size(), 2u);
    Control().RemoveObjectText(boat);
    EXPECT_EQ(owned(boat), nullptr);
    ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
    EXPECT_TRUE(Control().GetObjectTexts()[0]->GetLink(kActiveTextOwner).Equals(gull));
}

TEST_F(GameTextsTest, MenusSuspendAndShiftTheTexts)
{
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    const TOrvaneObject menu = NewScene("Menu", true);
    ShowBlocking("ab<p1>cd", keeper);
    m_clock.Advance(300);
    Change(menu, false);
    EXPECT_TRUE(Control().GetBlockingText()->IsSuspended());
    m_clock.Advance(10000);
    Control().UpdateTexts();
    Control().GetBlockingText()->StoreElapsed();
    EXPECT_EQ(Control().GetBlockingText()->GetInt(kActiveTextElapsed), 300);
    Change(m_beach, false);
    EXPECT_FALSE(Control().GetBlockingText()->IsSuspended());
    m_clock.Advance(699);
    Control().UpdateTexts();
    EXPECT_EQ(Blocking(), "ab 1000");
    m_clock.Advance(1);
    Control().UpdateTexts();
    EXPECT_EQ(Blocking(), "cd 260");
}

TEST_F(GameTextsTest, AHandlerThatReplacesTheTextAsTheMenuClosesLeavesTheResumeSafe)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    Control().RegisterOnGame();
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    for (const int32_t angle : {0, 90, 180, 270}) {
        AddOutfitAnimation(Outfit(*keeper), kOutfitTalkAnimations, angle, "Talk");
    }
    keeper->ReloadAppearance();
    const TOrvaneObject menu = NewScene("Menu", true);
    // The cliff's beginning has the keeper say another line, which replaces the one he says.
    const TOrvaneObject begin = NewAction(m_cliff, "Begin", eAtBeginningOfScene);
    AddPart(begin, DISPLAY_TEXT, 0, 0, NewText("cd<p>"), *keeper);
    // As the menu closes, the keeper's talk animation starts again: its handler goes to the
    // cliff.
    RunLuaString("armed = false\n"
                 "function onStart(a)\n"
                 "  if not armed then return end\n"
                 "  armed = false\n"
                 "  for k, scene in ipairs(game:getLinks(117)) do\n"
                 "    if scene:getName() == 'Cliff' then game:setValue(469, scene) end\n"
                 "  end\n"
                 "end");
    SetAnimationStartedHandler("onStart");
    ShowBlocking("ab<p>", keeper);
    Change(menu, false);
    // Standing again, as when the menu released his graphics.
    keeper->SetInt(kCharacterAnimationKind, eCharacterAnimationStanding, kWriteSilently);
    RunLuaString("armed = true");
    Change(m_beach, false);
    EXPECT_TRUE(TOrvaneObject(Scene()).Equals(m_cliff));
    EXPECT_EQ(Blocking(), "cd -1");
    EXPECT_FALSE(Control().GetBlockingText()->IsSuspended());
    EXPECT_EQ(GetDisplayedTexts().size(), 1u);
    Control().ClearCurrentText();
    SetAnimationStartedHandler(wxString());
    CloseLua();
}

TEST_F(GameTextsTest, ChangingTheCharacter)
{
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    const TOrvaneObject roverRecord = NewCharacter("Rover", m_cliff);
    auto* rover = new TFramedCharacter(roverRecord, m_cliff);
    Control().AddCharacterForTest(rover);
    const TOrvaneObject ghost = NewCharacter("Ghost", m_cliff);
    ASSERT_EQ(Control().GetCurrentCharacter(), keeper);

    // To the current character with no scene: its scene is the shown one, nothing changes.
    Control().ChangeCharacter(*keeper, false, TOrvaneObject());
    EXPECT_EQ(Control().GetCurrentCharacter(), keeper);
    EXPECT_TRUE(Scene().Equals(m_beach));

    // To another character: current and followed, written without telling, and its scene.
    Control().ChangeCharacter(roverRecord, false, TOrvaneObject());
    EXPECT_EQ(Control().GetCurrentCharacter(), rover);
    EXPECT_EQ(Control().GetFollowedCharacter(), rover);
    EXPECT_TRUE(Game().GetLink(kGameCurrentCharacter).Equals(roverRecord));
    EXPECT_TRUE(Game().GetLink(kGameFollowedCharacter).Equals(roverRecord));
    EXPECT_TRUE(Scene().Equals(m_cliff));

    // A character without runtime character keeps the current one; the given scene shows.
    Control().ChangeCharacter(ghost, false, m_beach);
    EXPECT_EQ(Control().GetCurrentCharacter(), rover);
    EXPECT_TRUE(Scene().Equals(m_beach));
}

// As the game closes, every text it shows goes with its stop handler run. A handler may still
// write the game's records then: here it gives the keeper another outfit, and the keeper, dressed
// again, asks whether he speaks. The texts being taken down are never read after they are
// freed, and none outlives the game.
TEST_F(GameTextsTest, TextsTakenDownAsTheGameClosesAreNotReadByTheirHandlers)
{
    ASSERT_TRUE(StartLua(Project(), wxString()));
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    TFramedCharacter* rover = NewSpeaker("Rover", TRect{400, 200, 48, 96});
    NewOutfit(*keeper);
    // Each stopped text dresses the keeper in the other of his outfits.
    RunLuaString("stops = 0\n"
                 "function onStopped(text)\n"
                 "  stops = stops + 1\n"
                 "  for k, character in ipairs(game:getLinks(118)) do\n"
                 "    if character:getName() == 'Keeper' then\n"
                 "      character:setValue(276, character:getLinks(281)[stops % 2 + 1])\n"
                 "    end\n"
                 "  end\n"
                 "end");
    ShowBackground("keeper<p>", keeper);
    ShowBackground("rover<p>", rover);
    Control().ShowObjectText(NewText("buoy<p>"), NewObject(m_beach, "Buoy"), 0, m_font, TPoint{});
    ShowBlocking("wait<p>", nullptr);
    ASSERT_EQ(GetDisplayedTexts().size(), 4u);
    SetTextStoppedHandler("onStopped");
    m_holder.control.reset();
    SetTextStoppedHandler("");
    lua_getglobal(g_luaState, "stops");
    EXPECT_EQ(lua_tointeger(g_luaState, -1), 4);
    lua_pop(g_luaState, 1);
    EXPECT_EQ(GetDisplayedTexts().size(), 0u);
    TTable* table = nullptr;
    TObjectVector records;
    ASSERT_TRUE(Project().GetTable(eActiveTexts, table));
    ASSERT_TRUE(table->GetObjects(records, false));
    EXPECT_EQ(records.size(), 0u);
    OwnedPointerVectorClear(records);
    CloseLua();
}

} // namespace

// Script handlers that change the scene while the scene works through its own lists: the
// characters as they are listed or given their idle animations, the draw list as it is painted,
// the runtime objects as a change deletes them. The change asked for waits until that work is
// over and then runs in full. Changes asked for while a change runs make one change with it,
// entered once; a player asked to end runs none of them.
#include "TextsFixture.h"
#include "control/SceneObject.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/SchemaGame.h"
#include "data/TTAction.h"
#include "platform/TerminationRequest.h"
#include "script/LuaHost.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The operator of a value part that adds its number.
constexpr int32_t kAdd = 1;

class SceneHandlersTest : public TTextsFixture
{
protected:
    SceneHandlersTest()
    {
        // Every case begins on a scene of its own, on which nobody stands.
        Change(m_stage, false);
        // The beach has a buoy with a text and a moving animation before a rock, and two
        // characters, the keeper with standing and idle animations; the cliff has more of both,
        // so that listing it anew moves the scene's lists elsewhere in memory.
        m_buoy = NewObject(m_beach, "Buoy");
        m_bob = NewObjectAnimation(m_buoy, "Bob");
        m_buoy.SetLink(kObjectShownAnimation, m_bob, false);
        m_buoy.SetLink(kObjectOverlayAnimation, NewObjectAnimation(m_buoy, "Glow"), false);
        NewObject(m_beach, "Rock");
        m_boat = NewObject(m_cliff, "Boat");
        for (const char* name : {"Gull", "Mast"}) {
            NewObject(m_cliff, name);
        }
        m_keeper = Stand("Keeper", m_beach);
        for (const int32_t angle : {0, 90, 180, 270}) {
            AddOutfitAnimation(Outfit(*m_keeper), kOutfitStandingAnimations, angle, "Stand");
        }
        // Without walk animations he faces no angle: his idle animation is for any.
        AddOutfitAnimation(Outfit(*m_keeper), kOutfitRandomAnimations, -1, "Yawn");
        m_keeper->ReloadAppearance();
        Stand("Rover", m_beach);
        for (const char* name : {"Fisher", "Diver", "Piper"}) {
            Stand(name, m_cliff);
        }
        EXPECT_TRUE(StartLua(Project(), wxString()));
        Control().RegisterOnGame();
        // Every handler goes to the scene named by "target" once "armed" is set, and only once.
        RunLuaString("armed = false\n"
                     "target = ''\n"
                     "function leave()\n"
                     "  if not armed then return end\n"
                     "  armed = false\n"
                     "  for k, scene in ipairs(game:getLinks(117)) do\n"
                     "    if scene:getName() == target then game:setValue(469, scene) end\n"
                     "  end\n"
                     "end\n"
                     "function onAnimation(a) leave() end\n"
                     "function onText(t) leave() end\n"
                     "function onPlace(t) leave() return false end");
    }
    ~SceneHandlersTest() override
    {
        Control().ClearCurrentText();
        SetAnimationStartedHandler(wxString());
        SetAnimationStoppedHandler(wxString());
        SetTextStoppedHandler(wxString());
        SetTextPositionHook(wxString());
        CloseLua();
    }

    // A runtime character standing on the scene, owned by the game control.
    TFramedCharacter* Stand(const char* name, const TOrvaneObject& scene)
    {
        auto* character = new TFramedCharacter(NewCharacter(name, scene), scene);
        character->frame = TRect{300, 200, 48, 96};
        Control().AddCharacterForTest(character);
        return character;
    }
    // The names of what the scene lists, sorted: its draw list, then its characters.
    std::string Listed()
    {
        const auto sorted = [](std::vector<std::string> names) {
            std::sort(names.begin(), names.end());
            std::string line;
            for (const std::string& name : names) {
                line += (line.empty() ? "" : " ") + name;
            }
            return line;
        };
        std::vector<std::string> drawn;
        for (const TManagedObject* object : Scene().GetDrawList()) {
            drawn.push_back(object->GetName().ToStdString());
        }
        std::vector<std::string> characters;
        for (const TGCharacter* character : Scene().GetCharacterList()) {
            characters.push_back(character->GetName().ToStdString());
        }
        return sorted(drawn) + " / " + sorted(characters);
    }

    TOrvaneObject m_buoy;
    TOrvaneObject m_bob;
    TOrvaneObject m_boat;
    TFramedCharacter* m_keeper = nullptr;
};

// A handler that goes to the target scene, run inside a piece of the scene's work; what the
// scene lists once it is over.
struct THandlerCase
{
    const char* name;
    // Shows what the handler needs before it is armed.
    std::function<void()> prepare;
    // Registers the handler.
    std::function<void()> handle;
    // The work of the scene inside which the handler runs.
    std::function<void()> work;
    const char* target;
    const char* listed;
};

TEST_F(SceneHandlersTest, AHandlerThatChangesTheSceneDuringTheScenesWorkWaitsForItsEnd)
{
    const auto goTo = [this](const TOrvaneObject& scene) {
        return [this, scene] { Change(scene, false); };
    };
    const auto showBuoyText = [this](const char* line) {
        return [this, line] {
            Change(m_beach, false);
            Control().ShowObjectText(NewText(line), m_buoy, 0, m_font, TPoint{10, 10});
        };
    };
    const char* cliffListed = "Boat Diver Fisher Gull Mast Piper / Diver Fisher Piper";
    const std::vector<THandlerCase> cases = {
        // The keeper's idle animation starts as the frame walks the beach's characters. It comes
        // first, while the character list has room for the beach's two only.
        {"idle animation as the frame walks the characters", goTo(m_beach),
         [] { SetAnimationStartedHandler("onAnimation"); },
         [this] {
             m_clock.Advance(31000);
             Frame();
         },
         "Cliff", cliffListed},
        // The keeper's standing animation starts as the beach lists its characters.
        {"standing animation as the characters are listed", [] {},
         [] { SetAnimationStartedHandler("onAnimation"); }, goTo(m_beach), "Cliff", cliffListed},
        // The hook places the buoy's text as the beach paints its draw list.
        {"text placing hook as the draw list is painted", showBuoyText("ab<p>"),
         [] { SetTextPositionHook("onPlace"); }, [this] { Scene().Paint(); }, "Cliff", cliffListed},
        // The buoy's text ends as the beach paints its draw list.
        {"text stopped as the draw list is painted", showBuoyText("ab<p1>"),
         [] { SetTextStoppedHandler("onText"); },
         [this] {
             m_clock.Advance(100000);
             Scene().Paint();
         },
         "Cliff", cliffListed},
        // The buoy's overlay animation starts as the overlays of the beach's objects fade in.
        {"overlay animation as the overlays fade in", goTo(m_beach),
         [] { SetAnimationStartedHandler("onAnimation"); },
         [this] { Scene().StartOverlayFade(true, 100); }, "Cliff", cliffListed},
        // The buoy's animation stops as leaving the beach deletes the buoy.
        {"object animation stopped as the objects are deleted",
         [this] {
             AddAnimation(m_bob, nullptr, false, 100);
             Change(m_beach, false);
         },
         [] { SetAnimationStoppedHandler("onAnimation"); }, goTo(m_cliff), "Beach",
         "Buoy Keeper Rock Rover / Keeper Rover"},
    };
    for (const THandlerCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        entry.prepare();
        RunLuaString(wxString::FromUTF8(std::string("target = '") + entry.target + "'"));
        entry.handle();
        RunLuaString("armed = true");
        entry.work();
        EXPECT_EQ(TOrvaneObject(Scene()).GetName().ToStdString(), entry.target);
        EXPECT_EQ(Game().GetLink(kGameCurrentScene).GetName().ToStdString(), entry.target);
        EXPECT_EQ(Listed(), entry.listed);
        EXPECT_FALSE(Scene().IsChangingScene());
        // Back to where every case begins.
        RunLuaString("armed = false");
        SetAnimationStartedHandler(wxString());
        SetAnimationStoppedHandler(wxString());
        SetTextStoppedHandler(wxString());
        SetTextPositionHook(wxString());
        Control().RemoveObjectText(m_buoy);
        Change(m_stage, false);
    }
}

// The keeper's standing animation asks for the cliff as a faded change to the beach lists its
// characters: the beach is entered first, then the cliff, and every frame that their
// transitions update is a frame of a scene change under way, so that none of them removes the
// stopped actions that a step on the stack may still run.
TEST_F(SceneHandlersTest, TheFramesOfAChangeThatAHandlerFollowsAreFramesOfAChange)
{
    TOrvaneObject game = Game();
    game.SetInt(kGameSceneChangeEffect, eFadeIn, kWriteSilently);
    game.SetInt(kGameFadeDuration, 100, kWriteSilently);
    int32_t frames = 0;
    int32_t framesOutsideAChange = 0;
    // Each frame moves the clock on, so that every transition ends whatever the frame sees.
    const std::function<void()> step = Control().onUpdate;
    Control().onUpdate = [&] {
        ++frames;
        framesOutsideAChange += Scene().IsChangingScene() ? 0 : 1;
        m_clock.Advance(1);
    };
    RunLuaString("target = 'Cliff'");
    SetAnimationStartedHandler("onAnimation");
    RunLuaString("armed = true");
    Change(m_beach, true);
    EXPECT_EQ(TOrvaneObject(Scene()).GetName().ToStdString(), "Cliff");
    EXPECT_GT(frames, 0);
    EXPECT_EQ(framesOutsideAChange, 0);
    Control().onUpdate = step;
}

// A placing hook that asks for the other scene each time an object's text is drawn would keep
// the player changing scenes for ever, each change drawing its first frame: the chain of
// changes ends with a warning.
TEST_F(SceneHandlersTest, AHandlerThatLeavesEverySceneAsItIsDrawnEndsWithAWarning)
{
    RunLuaString("function onFlip(t)\n"
                 "  local here = game:getLink(469):getName()\n"
                 "  for k, scene in ipairs(game:getLinks(117)) do\n"
                 "    if scene:getName() ~= here and scene:getName() ~= 'Stage' then\n"
                 "      game:setValue(469, scene)\n"
                 "    end\n"
                 "  end\n"
                 "  return false\n"
                 "end");
    Control().ShowObjectText(NewText("ab<p>"), m_buoy, 0, m_font, TPoint{10, 10});
    Control().ShowObjectText(NewText("cd<p>"), m_boat, 0, m_font, TPoint{10, 10});
    SetTextPositionHook("onFlip");
    Change(m_beach, false);
    SetTextPositionHook(wxString());
    Control().RemoveObjectText(m_buoy);
    Control().RemoveObjectText(m_boat);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "scene changes in a row"), 1);
    EXPECT_FALSE(Scene().IsChangingScene());
}

// The beach and the cliff each count their begin and end actions, the cliff's boat rocks as the
// cliff is built, and a handler leaves the beach as the buoy's animation starts and the cliff as
// the boat's starts, four times in all: a change to the beach is followed by four
// more, each asked for as the one before switched the scene. The game fades out and in over
// 100 ms; each frame that a fade updates moves the clock on by 1 ms.
class SceneBurstTest : public SceneHandlersTest
{
protected:
    SceneBurstTest()
    {
        TOrvaneObject game = Game();
        game.SetInt(kGameSceneChangeEffect, eFadeInAndOut, kWriteSilently);
        game.SetInt(kGameFadeDuration, 100, kWriteSilently);
        for (const auto& [scene, name] : {std::pair{m_beach, "Beach"}, {m_cliff, "Cliff"}}) {
            for (const auto& [type, what] :
                 {std::pair{eAtBeginningOfScene, " begins"}, {eAtEndOfScene, " ends"}}) {
                const std::string counted = name + std::string(what);
                m_counts.push_back(AddValue(counted.c_str(), 0));
                AddPart(NewAction(scene, counted.c_str(), type), SET_VALUE, kAdd, 1,
                        m_counts.back());
            }
        }
        m_boat.SetLink(kObjectShownAnimation, NewObjectAnimation(m_boat, "Rock"), false);
        // The fixture's handlers leave only once; this one leaves every time.
        RunLuaString("flips = 0\n"
                     "function onFlip(a)\n"
                     "  local name = a:getName()\n"
                     "  if flips == 4 or (name ~= 'Bob' and name ~= 'Rock') then return end\n"
                     "  flips = flips + 1\n"
                     "  local target = name == 'Bob' and 'Cliff' or 'Beach'\n"
                     "  for k, scene in ipairs(game:getLinks(117)) do\n"
                     "    if scene:getName() == target then game:setValue(469, scene) end\n"
                     "  end\n"
                     "end");
        SetAnimationStartedHandler("onFlip");
        Control().onUpdate = [this] {
            if (Scene().IsChangingScene()) {
                ++m_fadeFrames;
                m_clock.Advance(1);
            }
        };
    }
    ~SceneBurstTest() override
    {
        SetAnimationStartedHandler(wxString());
        ForgetTerminationRequestForTests();
    }

    // How often each scene's actions ran, as "Beach begins 3".
    std::vector<std::string> Counts() const
    {
        std::vector<std::string> lines;
        for (const TOrvaneObject& value : m_counts) {
            lines.push_back(value.GetName().ToStdString() + " " +
                            std::to_string(value.GetInt(kValueInteger)));
        }
        return lines;
    }

    int32_t m_fadeFrames = 0;
    std::vector<TOrvaneObject> m_counts;
};

// The five scenes switched to run their end and begin actions in turn, but only the stage is
// faded out and only the last scene is faded in: the frames of one change.
TEST_F(SceneBurstTest, ChangesAskedForWhileAChangeRunsAreEnteredAsOne)
{
    Change(m_beach, true);
    EXPECT_EQ(TOrvaneObject(Scene()).GetName().ToStdString(), "Beach");
    EXPECT_EQ(Counts(), (std::vector<std::string>{"Beach begins 3", "Beach ends 2",
                                                  "Cliff begins 2", "Cliff ends 2"}));
    EXPECT_EQ(m_fadeFrames, 100);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "scene changes in a row"), 0);
    EXPECT_FALSE(Scene().IsChangingScene());
}

// Asked to end, the player switches to the scene asked for, whose actions the game's state needs,
// but drops the changes the handlers keep and plays no fade: the main loop ends next.
TEST_F(SceneBurstTest, APlayerAskedToEndDropsTheChangesKeptAndPlaysNoFade)
{
    NoteTerminationRequest();
    Change(m_beach, true);
    EXPECT_EQ(TOrvaneObject(Scene()).GetName().ToStdString(), "Beach");
    EXPECT_EQ(Counts(), (std::vector<std::string>{"Beach begins 1", "Beach ends 0",
                                                  "Cliff begins 0", "Cliff ends 0"}));
    EXPECT_EQ(m_fadeFrames, 0);
    EXPECT_EQ(CountLogged(wxLOG_Warning, "scene changes in a row"), 0);
    EXPECT_FALSE(Scene().IsChangingScene());
}

} // namespace

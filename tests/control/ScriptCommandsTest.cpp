// The player's commands on real running actions, animations and displayed texts of the game
// control's fixtures: actions started and stopped by their active record only, animations with
// the scripts' started and stopped handlers (one that restarts its animation), a command's
// result when a handler it runs calls another command, the text handlers and hooks registered by
// scripts, and the volumes of the sound object.
#include <gtest/gtest.h>
#include <string>

#include "TextsFixture.h"
#include "data/ActionPartCommands.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsTexts.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "media/SoundInterface.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"

namespace {

class ScriptCommandsTest : public TTextsFixture
{
protected:
    ScriptCommandsTest() { RegisterPlayerCommands(Project(), ""); }
    ~ScriptCommandsTest() override
    {
        SetAnimationStartedHandler(wxString());
        SetAnimationStoppedHandler(wxString());
        SetTextStartedHandler(wxString());
        SetTextStoppedHandler(wxString());
        SetTextPositionHook(wxString());
        SetSpeechLanguageHook(wxString());
        ShutdownScripting();
    }

    // The chunk's result through tostring, or its error.
    std::string Eval(const std::string& chunk)
    {
        lua_State* L = g_luaState;
        std::string result;
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0 ||
            lua_pcall(L, 0, 1, 0) != 0) {
            result = lua_tostring(L, -1);
        } else {
            lua_getglobal(L, "tostring");
            lua_insert(L, -2);
            lua_call(L, 1, 1);
            result = lua_tostring(L, -1);
        }
        lua_pop(L, 1);
        return result;
    }

    // The record as a tuple text for getObject.
    static std::string Tuple(const TOrvaneObject& record)
    {
        const TObjectLink& link = record.GetObjectLink();
        return "(" + std::to_string(link.tableId) + "," + std::to_string(link.objectId) + ")";
    }
};

TEST_F(ScriptCommandsTest, ActionsStopByTheirActiveRecordOnly)
{
    const TOrvaneObject wait = NewAction("Wait");
    AddPart(wait, PAUSE, 100000);
    Eval("wait = getObject('" + Tuple(wait) + "') running = startAction(wait)");
    EXPECT_EQ(Eval("return running:getId().tableId"), "25");
    EXPECT_EQ(Eval("return running:isEmpty()"), "false");
    Frame();
    ASSERT_NE(Running("Wait"), nullptr);
    // The data action matches no running action.
    Eval("stopAction(wait)");
    EXPECT_FALSE(Running("Wait")->IsStopped());
    Eval("stopAction(running)");
    EXPECT_TRUE(Running("Wait")->IsStopped());
    EXPECT_EQ(Eval("return tostring(startAction(emptyObject))"), "---Empty---");
}

TEST_F(ScriptCommandsTest, AnimationHandlersMayRestartTheirAnimation)
{
    TAnimationSpec once;
    once.frames = 1;
    once.loops = 1;
    const TOrvaneObject pole = NewObject(m_beach, "Pole");
    const TOrvaneObject flag = NewObjectAnimation(pole, "Flag");
    const TOrvaneObject wave = NewObjectAnimation(pole, "Wave", once);
    Eval("flag = getObject('" + Tuple(flag) + "') wave = getObject('" + Tuple(wave) +
         "')\n"
         "starts = 0 stops = 0 seen = nil\n"
         "function onStart(a) starts = starts + 1 seen = a:getName() end\n"
         "function onStop(a)\n"
         "  stops = stops + 1\n"
         "  again = startAnimation(getObject('(' .. eAnimations .. ',' .. a:getId().id .. ')'))\n"
         "  elapsed = getTime()\n"
         "end\n"
         "registerEventHandler('animationStarted', 'onStart')\n"
         "registerEventHandler('animationStopped', 'onStop')");
    EXPECT_EQ(Eval("return startAnimation(flag):getId().tableId"), "26");
    EXPECT_EQ(Eval("return starts .. ' ' .. seen"), "1 Flag");
    EXPECT_TRUE(IsAnimationRunning(flag));
    // Running already: nothing new starts.
    EXPECT_EQ(Eval("return tostring(startAnimation(flag, true))"), "---Empty---");
    // The handler's getTime leaves its result behind; stopAnimation still answers nothing.
    EXPECT_EQ(Eval("return select('#', stopAnimation(flag))"), "0");
    EXPECT_EQ(Eval("return stops .. ' ' .. type(elapsed)"), "1 number");

    // An animation that ends by itself while the running list is walked, restarted from its
    // handler.
    Eval("startAnimation(wave)");
    for (int i = 0; i < 4; ++i) {
        m_clock.Advance(100);
        UpdateRunningAnimations();
    }
    EXPECT_GE(std::stoi(Eval("return stops")), 2);
    Eval("stopAnimation(flag) stopAnimation(wave)");
    UpdateRunningAnimations();
}

TEST_F(ScriptCommandsTest, TextHandlersAndHooksReachTheTexts)
{
    Eval("events = ''\n"
         "function onStarted(t) events = events .. 'started ' end\n"
         "function onStopped(t) events = events .. 'stopped ' end\n"
         "function place(t) return true end\n"
         "function speech(id) return 3.5 end\n"
         "registerEventHandler('textStarted', 'onStarted')\n"
         "registerEventHandler('textStopped', 'onStopped')\n"
         "registerHookFunction('setSpeechLanguage', 'speech')");
    auto text = Show(NewText("ab<p>cd"));
    text->NextSegment();
    text->NextSegment();
    EXPECT_EQ(Eval("return events"), "stopped started stopped ");
    text.reset();
    // The texts ask the hook by its name; its number is rounded, halves to even.
    EXPECT_EQ(GetSpeechLanguageHook(), "speech");
    EXPECT_EQ(CallLuaIntHook(GetSpeechLanguageHook(), 1), 4);

    // A text the hook places keeps where the script put it.
    TFramedCharacter* keeper = NewSpeaker("Keeper", TRect{300, 200, 48, 96});
    TOrvaneObject active;
    const TOrvaneObject line = NewText("ab");
    Project().CreateSaveGameObject(active, eActiveTexts, line);
    THText spoken(active, line, keeper, TOrvaneObject(), 0, m_font, TPoint{}, false, true);
    spoken.SetPoint(kActiveTextPosition, TPoint{5, 7}, kWriteSilently);
    Eval("registerHookFunction('setTextPosition', 'place')");
    spoken.Draw(1.0f);
    EXPECT_EQ(spoken.GetPoint(kActiveTextPosition), (TPoint{5, 7}));
    Eval("registerHookFunction('setTextPosition', '')");
    spoken.Draw(1.0f);
    EXPECT_NE(spoken.GetPoint(kActiveTextPosition), (TPoint{5, 7}));
}

TEST_F(ScriptCommandsTest, VolumesChangeOneTypeAtATime)
{
    TSoundInterface* sound = Control().GetSound();
    ASSERT_NE(sound, nullptr);
    sound->SetVolumes(60, 70, 80, 90, 50);
    EXPECT_EQ(Eval("return getVolume(eSpeechVolume)"), "80");
    Eval("setVolume(eSpeechVolume, 0)");
    EXPECT_EQ(Eval("return getVolume(eMusicVolume) .. getVolume(eSoundVolume) .. "
                   "getVolume(eSpeechVolume) .. getVolume(eMovieVolume) .. "
                   "getVolume(eGlobalVolume)"),
              "607009050");
}

} // namespace

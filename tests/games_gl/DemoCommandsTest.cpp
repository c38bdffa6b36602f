// The player's commands on the demo game as the player opens it, in its window with the OpenGL
// renderer and the real sound object: screenshots into files and for savegames, the window's
// title, and sounds started, found, changed, paused and stopped by scripts.
#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

#include "DemoGameWindow.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"
#include "support/TestFiles.h"

namespace {

class DemoCommandsTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        if (!HasFatalFailure()) {
            RegisterPlayerCommands(*Control().GetProject(), "");
        }
    }
    void TearDown() override
    {
        ShutdownScripting();
        TDemoGameWindowTest::TearDown();
    }

    // The chunk's result through tostring, or its error.
    static std::string Eval(const std::string& chunk)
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
};

TEST_F(DemoCommandsTest, ScreenshotsGoIntoFilesOrAreKeptForSavegames)
{
    ShowStartScene();
    const TImage frame = PaintGameFrame();
    TScratchDirectory scratch;
    // The extension's case does not count.
    EXPECT_EQ(Eval("createScreenshot('" + scratch.File("beach.PNG") + "') return 'ok'"), "ok");
    const TImage shot = ReadPngFrame(scratch.File("beach.PNG"));
    EXPECT_EQ(shot.width, frame.width);
    EXPECT_EQ(shot.height, frame.height);
    EXPECT_TRUE(shot.pixels == frame.pixels);

    // A folder that does not exist is not made; the call still succeeds.
    m_log.Clear();
    EXPECT_EQ(Eval("createScreenshot('" + scratch.File("shots/beach.png") + "') return 'ok'"),
              "ok");
    EXPECT_TRUE(m_log.Contains(wxLOG_Error, "Saving screenshot failed."));

    EXPECT_FALSE(Renderer().IsSavegameScreenshotLocked());
    Eval("createScreenshot()");
    EXPECT_TRUE(Renderer().IsSavegameScreenshotLocked());
    EXPECT_EQ(Renderer().GetSavegameScreenshot()->GetWidth(), frame.width);
    Eval("createScreenshot({flags = 1, clr = false})");
    EXPECT_TRUE(Renderer().IsSavegameScreenshotLocked());
    Eval("createScreenshot({flags = 1, clr = true})");
    EXPECT_FALSE(Renderer().IsSavegameScreenshotLocked());
}

TEST_F(DemoCommandsTest, WindowTitleTakesTextButNotNothing)
{
    Eval("setWindowTitle('Der Leuchtturmwärter')");
    EXPECT_EQ(std::string(SDL_GetWindowTitle(g_window)), "Der Leuchtturmwärter");
    Eval("setWindowTitle('')");
    EXPECT_EQ(std::string(SDL_GetWindowTitle(g_window)), "Der Leuchtturmwärter");
}

TEST_F(DemoCommandsTest, SoundsAreStartedFoundChangedPausedAndStopped)
{
    Eval("id = startSound('sounds/theme.ogg', {flags = 1, volume = 70, lop = true})");
    ASSERT_NE(Eval("return id"), "-1");
    // Found without case, from the first '#' on ignored.
    EXPECT_EQ(Eval("return getSoundId('SOUNDS/Theme.ogg') == id"), "true");
    EXPECT_EQ(Eval("return getSoundId('sounds/theme.ogg#1') == id"), "true");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'volume')"), "70");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'loop')"), "true");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'playing')"), "true");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'duration') > 0"), "true");
    // Only the balance is given: the volume goes back to 100 and looping off.
    EXPECT_EQ(Eval("return setSoundProperty(id, {flags = 1, balance = 40})"), "true");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'balance')"), "40");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'volume')"), "100");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'loop')"), "false");
    EXPECT_EQ(Eval("return toggleSoundPause(id)"), "true");
    EXPECT_EQ(Eval("return getSoundProperty(id, 'paused')"), "true");
    EXPECT_EQ(Eval("return getSoundId('sounds/theme.ogg')"), "-1");
    EXPECT_EQ(Eval("return toggleSoundPause(id)"), "true");
    EXPECT_EQ(Eval("return getSoundId('sounds/theme.ogg') == id"), "true");
    EXPECT_EQ(Eval("return stopSound(id)"), "true");
    EXPECT_EQ(Eval("return getSoundId('sounds/theme.ogg')"), "-1");
    EXPECT_EQ(Eval("return stopSound(id)"), "false");
    EXPECT_EQ(Eval("return getSoundProperty(-1, 'paused')"), "-1");
    EXPECT_EQ(Eval("return startSound('sounds/none.ogg')"), "-1");
}

} // namespace

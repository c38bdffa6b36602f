// The game control's calls into the scripts on a real Lua state with the player's commands: the
// definition scripts at the game's initialisation, the "mainLoop" handler in every update, the
// mouse handler for its codes only, and the action-text hook's answer as the text a frame draws,
// the handlers and the hook registered by the scripts themselves.
#include <gtest/gtest.h>
#include <string>

#include "FontFixtures.h"
#include "RecordingGameControl.h"
#include "control/MouseCodes.h"
#include "data/FieldsGame.h"
#include "data/FieldsScripts.h"
#include "data/FieldsTexts.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "graphics/Font.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// The value of a Lua expression as text; "error" when it cannot be evaluated.
std::string Evaluate(const std::string& expression)
{
    lua_State* L = g_luaState;
    // Wrapping the expression in tostring lets numbers, booleans and nil come back as text too, so
    // a test compares strings only: a counter at 3 reads "3".
    const std::string chunk = "return tostring(" + expression + ")";
    std::string result = "error";
    // A chunk that fails to compile is not called. Loading leaves a function or a message on the
    // stack, and the call replaces the function with one result or one message, so exactly one
    // value is left on every path.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") == 0 &&
        lua_pcall(L, 0, 1, 0) == 0) {
        // The text is copied before the pop, because Lua may collect the string once it is off the
        // stack.
        result = lua_tostring(L, -1);
    }
    lua_pop(L, 1);
    return result;
}

class ScriptCallsTest : public testing::Test
{
protected:
    // The body runs after the members are built, so the holder's project already exists when the
    // commands are registered on it.
    ScriptCallsTest() { RegisterPlayerCommands(*m_holder.project, ""); }
    // The destructor body runs before the members are destroyed, so scripting shuts down while the
    // control and the project still exist.
    ~ScriptCallsTest() override { ShutdownScripting(); }

    TRecordingGameControl& Control() { return *m_holder.control; }

    // Declared before the holder, which is constructed with it; members are destroyed in reverse
    // order, so the log outlives the holder.
    TCallLog m_log;
    TGameControlHolder m_holder{m_log};
};

TEST_F(ScriptCallsTest, DefinitionScriptsRunInOrderAndAFailingOneIsLogged)
{
    BuildDemoProject(*m_holder.project);
    TOrvaneObject game = m_holder.Game();
    // The second script fails to compile and the fourth fails while running. The others build on
    // each other's global, 'a' to 'ab' to 'abc', so a skipped, reordered or aborted run would give
    // another text.
    for (const char* code : {"order = 'a'", "this is not Lua", "order = order .. 'b'",
                             "error('stopped')", "order = order .. 'c'"}) {
        TOrvaneObject script;
        m_holder.project->CreateObject(script, eScripts, game, kGameScripts);
        script.SetString(kScriptCode, code, kWriteSilently);
        script.SetInt(kScriptType, kScriptTypeDefinition, kWriteSilently);
    }
    // The capture has to exist before InitGame, since the scripts run and log their errors inside
    // that call.
    TLogCapture capture;
    ASSERT_TRUE(Control().InitGame());
    EXPECT_EQ(Evaluate("order"), "abc");
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "String content: this is not Lua"));
    EXPECT_TRUE(capture.Contains(wxLOG_Error, "String content: error('stopped')"));
    // The demo's own scripts ran before.
    EXPECT_EQ(Evaluate("keeperName"), "Keeper");
    EXPECT_TRUE(capture.Contains(wxLOG_Message, "Demo scripts loaded\tKeeper\t0"));
}

TEST_F(ScriptCallsTest, MainLoopHandlerRunsOncePerUpdate)
{
    Control().UseRealUpdate();
    RunLuaString("frames = 0 function onFrame() frames = frames + 1 end");
    // Defining the function is not enough: with no handler registered yet, this update leaves the
    // counter at 0.
    Control().UpdateFrame();
    EXPECT_EQ(Evaluate("frames"), "0");
    RunLuaString("registerEventHandler('mainLoop', 'onFrame')");
    for (int i = 0; i < 3; ++i) {
        Control().UpdateFrame();
    }
    EXPECT_EQ(Evaluate("frames"), "3");
    // An empty name takes the handler away, so the fourth update since the registration leaves the
    // counter at 3.
    RunLuaString("registerEventHandler('mainLoop', '')");
    Control().UpdateFrame();
    EXPECT_EQ(Evaluate("frames"), "3");
}

TEST_F(ScriptCallsTest, MouseHandlerGetsOnlyItsCodesWithThePosition)
{
    RunLuaString("seen = '' function onMouse(code, p) seen = seen .. code .. '@' .. p.x .. ',' "
                 ".. p.y .. ' ' end");
    RunLuaString("registerEventHandler('mouseEvent', 'onMouse', {eEvtMouseMove, "
                 "eEvtMouseLeftButtonDown, eEvtMouseWheelUp})");
    for (int32_t code = 1; code <= 13; ++code) {
        // The x coordinate depends on the code, so each entry shows that code and position belong
        // to the same event: code 3 arrives with 7 + 3 = 10 and is recorded as "3@10,9".
        Control().DispatchMouseEvent(code, TPoint{7 + code, 9});
    }
    EXPECT_EQ(Evaluate("seen"), "1@8,9 3@10,9 12@19,9 ");
    // An empty list lets no code through; the game control still handles each.
    RunLuaString("seen = '' registerEventHandler('mouseEvent', 'onMouse', {})");
    // The thirteen events above were handled by the control as well; clearing the log leaves just
    // the one move to compare.
    m_log.clear();
    Control().DispatchMouseEvent(eEvtMouseMove, TPoint{1, 1});
    EXPECT_EQ(Evaluate("seen"), "");
    EXPECT_EQ(m_log, (TCallLog{"move 1,1"}));
    // Without a list every code goes to the handler.
    RunLuaString("registerEventHandler('mouseEvent', 'onMouse')");
    for (int32_t code = 1; code <= 13; ++code) {
        Control().DispatchMouseEvent(code, TPoint{code, 0});
    }
    // gsub returns the new text and the number of replacements, and select(2, ...) keeps the
    // number. Each handler call adds one '@', so 13 means one call per code.
    EXPECT_EQ(Evaluate("select(2, seen:gsub('@', ''))"), "13");
}

TEST_F(ScriptCallsTest, ActionTextIsTheHooksAnswerForTheLastMousePosition)
{
    TScratchDirectory scratch;
    TFontDescription description = MakeSheetFontDescription();
    description.picturePath = scratch.File("sheet.png");
    ASSERT_TRUE(WriteFontSheet(description.picturePath, description));
    TOrvaneObject font;
    m_holder.project->CreateObject(font, eFonts, TOrvaneObject(), -1);
    font.SetString(kFontAlphabet, description.alphabet, kWriteAlways);
    font.SetRectList(kFontGlyphs, description.rectangles, kWriteAlways);
    font.SetInt(kFontSpacing, description.spacing, kWriteAlways);
    font.SetSprite(kFontSprite, TSprite(wxFileName(wxString::FromUTF8(description.picturePath))),
                   kWriteAlways);
    Control().GetFontManager()->LoadFonts({&font});

    TRecordingRenderer renderer{64, 1, 1};
    TRecordingPaintControl scene(m_log, "scene");
    auto* cursor = new TRecordingCursorControl(m_log, "cursor");
    scene.SetVisible(true);
    cursor->SetVisible(true);
    Control().SetScene(&scene);
    Control().SetCursorControl(cursor);
    Control().SetGameSizeForTest(640, 480);
    // The text is drawn against the control itself, which shows the whole game.
    Control().Reset(640, 480);
    Control().SetViewSize(TSize{640, 480});
    TOrvaneObject game = m_holder.Game();
    TOrvaneObject sceneRecord;
    m_holder.project->CreateObject(sceneRecord, eScenes, game, 117);
    game.SetLink(kGameCurrentScene, sceneRecord, false);
    game.SetInt(kGameActionTextMode, 1, kWriteSilently);
    game.SetLink(kGameActionTextFont, font, false);

    // The answer depends on the position, 'ab' at (7, 9) and 'dd' anywhere else, so the drawn text
    // reveals which position the hook was given.
    RunLuaString("function actionText(p) return p.x == 7 and p.y == 9 and 'ab' or 'dd' end "
                 "function broken() error('no text') end");
    // The glyphs a frame draws, by their place in the sheet.
    auto drawnGlyphs = [&] {
        std::string glyphs;
        for (const TRecordingRenderer::TTextureDraw& draw : renderer.drawnTextures) {
            for (size_t i = 0; i < description.rectangles.size(); ++i) {
                // A draw counts as a glyph when its source rectangle equals one of the font's; the
                // index then gives the letter. Other textures drawn in the frame match nothing and
                // are ignored.
                if (draw.source == description.rectangles[i]) {
                    glyphs += static_cast<char>(description.alphabet[i].GetValue());
                }
            }
        }
        // Emptying the list makes each call report only what was painted since the previous one.
        renderer.drawnTextures.clear();
        return glyphs;
    };
    // With the mode, font and scene set but no hook registered, the frame draws no text.
    Control().PaintFrame(false);
    EXPECT_EQ(drawnGlyphs(), "");
    RunLuaString("registerHookFunction('getActionText', 'actionText')");
    Control().DispatchMouseEvent(eEvtMouseMove, TPoint{7, 9});
    Control().PaintFrame(false);
    EXPECT_EQ(drawnGlyphs(), "ab");
    Control().DispatchMouseEvent(eEvtMouseMove, TPoint{8, 9});
    Control().PaintFrame(false);
    EXPECT_EQ(drawnGlyphs(), "dd");
    TLogCapture capture;
    RunLuaString("registerHookFunction('getActionText', 'broken')");
    // The mouse is still at (8, 9), where the previous hook gave 'dd'. Drawing nothing shows that
    // a failing hook yields no text and that the earlier answer is not kept.
    Control().PaintFrame(false);
    EXPECT_EQ(drawnGlyphs(), "");
    EXPECT_TRUE(capture.ContainsPart(wxLOG_Error, "Failed to execute hook function 'broken': "));
    renderer.ClearSpriteCache();
}

} // namespace

// The game control's loads on the displayed texts' game with a speaking keeper: a load that the
// state a load restored asks for again (a text started handler that loads a savegame whenever a
// line starts, and a savegame that restores the action just before the line) is dropped with one
// warning naming the savegame, and the game goes on with the line.
#include <string>

#include "TextsFixture.h"
#include "control/GameFields.h"
#include "control/Savegame.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"
#include "support/TestFiles.h"

namespace {

constexpr int32_t kBookmark = 5;
constexpr int32_t kLoadPart = 0;
constexpr int32_t kSavePart = 1;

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

} // namespace

#include "LogbookFixture.h"

#include <filesystem>
#include <string>
#include <wx/string.h>

#include "control/MouseCodes.h"
#include "data/FieldsGame.h"
#include "data/TableIds.h"
#include "demo/DemoMenus.h"
#include "demo/DemoProject.h"
#include "script/LuaHost.h"
#include "script/Scripting.h"

void TLogbookFixture::SetUp()
{
    TSavegameFixture::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    // The player's commands and the demo's scripts, as the player starts them, with the user
    // directory that holds the savegame directory: the logbook counts its pages there.
    ASSERT_TRUE(RegisterPlayerCommands(*Control().GetProject(),
                                       wxString::FromUTF8(m_directory.Path() + "/")));
    for (const wxString& code : TGameControl::CollectDefinitionScripts(Game())) {
        RunLuaString(code);
    }
    // The start action's texts would hold the keys back; scene changes do not fade, since the
    // clock stands still while a fade plays.
    Control().RemoveAllTexts();
    Game().SetInt(kGameSceneChangeEffect, 0, kWriteSilently);
    RunFrames(3);
}

void TLogbookFixture::TearDown()
{
    ShutdownScripting();
    TSavegameFixture::TearDown();
}

void TLogbookFixture::Click(const TPoint& point)
{
    Control().OnMouseMove(point);
    Control().OnMouseUp(point, eReleaseLeft);
    RunFrames(3);
}

void TLogbookFixture::Press(int32_t key)
{
    Control().OnKeyDown(wxString(), key, 0);
    Control().OnKeyUp(wxString(), key, 0);
    RunFrames(3);
}

void TLogbookFixture::OpenLogbook()
{
    Press(kLogbookKey);
    ASSERT_TRUE(Shows("Logbook"));
}

bool TLogbookFixture::Shows(const char* scene) const
{
    return m_control->GetScene().Equals(Find(eScenes, scene));
}

TImage TLogbookFixture::Frame()
{
    Renderer().BeginFrame();
    Control().PaintFrame(false);
    return ReadFrame();
}

void TLogbookFixture::DeleteSavegames()
{
    for (const std::string& name : DirectoryNames()) {
        std::filesystem::remove(SavegamePath(name));
    }
}

TPoint TLogbookFixture::Centre(const TRect& rect, const TPoint& offset)
{
    return TPoint{offset.x + rect.x + rect.width / 2, offset.y + rect.y + rect.height / 2};
}

TPoint TLogbookFixture::AreaCentre(int32_t k)
{
    return TPoint{kLogbookSlotLeft + k * kLogbookSlotPitch + kLogbookSlotWidth / 2,
                  kLogbookSlotTop + kLogbookSlotHeight / 2};
}

TRgb TLogbookFixture::Rgb(const TDemoColor& colour)
{
    return TRgb{colour.r, colour.g, colour.b};
}

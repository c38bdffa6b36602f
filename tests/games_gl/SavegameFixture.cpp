/*
 * Gives each test a running game with its own savegame directory, then puts the process-wide
 * settings back. SetUp brings up the base window, points the global directory at the scratch one,
 * fixes the caption clock and starts Lua before the start scene is shown; TearDown resets these
 * before the next test. Save strings together capture, saving and release of the screenshot, while
 * the file helpers work on the disk directly, past the game control.
 */
#include "SavegameFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/Table.h"
#include "data/TableIds.h"
#include "script/LuaHost.h"
#include "storage/ComposedFile.h"
#include "storage/MemoryBuffer.h"

namespace {

bool FixedLocalTime(std::tm& time)
{
    // Months in std::tm count from 0 and years from 1900, so 2 is March and 113 is 2013.
    time = std::tm{};
    time.tm_mday = 5;
    time.tm_mon = 2;
    time.tm_year = 113;
    time.tm_hour = 14;
    time.tm_min = 7;
    return true;
}

} // namespace

void TSavegameFixture::SetUp()
{
    TDemoGameWindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) {
        return;
    }
    g_savegameDirectory = wxString::FromUTF8(m_directory.File("Savegames"));
    SetSavegameClock(FixedLocalTime);
    ASSERT_TRUE(StartLua(*m_project, ""));
    ShowStartScene();
    RunFrames(2);
}

void TSavegameFixture::TearDown()
{
    // Also undoes a write fault that a test has set, so that it does not reach the next one.
    SetSavegameWriteFault(TSavegameWriteFault::eNone);
    SetSavegameClock(nullptr);
    CloseLua();
    // The renderer is null when the base SetUp failed early, and TearDown runs even then.
    if (m_renderer != nullptr) {
        m_renderer->ReleaseSavegameScreenshot(true);
    }
    TDemoGameWindowTest::TearDown();
    g_savegameDirectory.clear();
}

void TSavegameFixture::RunFrames(int32_t count, int32_t milliseconds)
{
    for (int32_t i = 0; i < count; ++i) {
        m_clock.Advance(milliseconds);
        Control().UpdateFrame();
        Control().PaintFrame(true);
    }
}

void TSavegameFixture::CaptureScreenshot()
{
    Renderer().BeginFrame();
    Control().PaintFrame(false);
    Renderer().CaptureSavegameScreenshot(true);
}

void TSavegameFixture::Save(int32_t number, bool bookmark)
{
    CaptureScreenshot();
    TMSavegame slot(bookmark, number, bookmark ? 0 : 160, bookmark ? 0 : 120);
    Control().SaveGameTo(slot);
    Renderer().ReleaseSavegameScreenshot(true);
}

bool TSavegameFixture::Load(int32_t number, bool bookmark)
{
    TMSavegame slot(bookmark, number, -1, -1);
    return Control().LoadSavegame(slot);
}

std::string TSavegameFixture::SavegamePath(const std::string& name) const
{
    return m_directory.File("Savegames/" + name);
}

std::string TSavegameFixture::ReadFile(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

void TSavegameFixture::WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TSavegameFixture::ReadEntry(const std::string& path, int index)
{
    TComposedFile container;
    TMemoryBuffer contents;
    // Index 0 reads the save data, any other index the picture. A failed open, a failed unpack and
    // an entry without bytes all give the same empty string.
    if (!container.Open(wxFileName(wxString::FromUTF8(path)), kSavegamePassPhrase, -1) ||
        !container.UnpackEntry(index, index == 0 ? "orv_savedata" : "orv_savepic", contents)) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(contents.GetData()), contents.GetLength());
}

std::vector<std::string> TSavegameFixture::DirectoryNames() const
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a directory that does not exist gives an empty list instead of an
    // exception. The iteration order is unspecified, hence the sort.
    for (const auto& entry :
         std::filesystem::directory_iterator(m_directory.File("Savegames"), error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

int32_t TSavegameFixture::ScriptVariableCount() const
{
    return RecordCount(eScriptVariables);
}

int32_t TSavegameFixture::ActiveTextCount() const
{
    return RecordCount(eActiveTexts);
}

int32_t TSavegameFixture::RecordCount(int32_t tableId) const
{
    TTable* table = nullptr;
    // An empty table gives 0, so -1 stays distinct for a table that could not be fetched.
    return m_project->GetTable(tableId, table) && table != nullptr ? table->ObjectCount() : -1;
}

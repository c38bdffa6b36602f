// The demo game in its window with savegames: the savegame directory is a scratch directory of
// the test, the captions read a fixed local time (5 March 2013, 14:07), the Lua state is started
// on the game, and the game shows its start scene. Helpers save the running game the way the
// player does (the frame painted and captured, then the game control's steps) and read the
// savegame files back. Test code only; main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DemoGameWindow.h"
#include "control/Savegame.h"
#include "support/TestFiles.h"

class TSavegameFixture : public TDemoGameWindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the clock and runs the frames, each painted and presented.
    void RunFrames(int32_t count, int32_t milliseconds = 20);
    // Paints the current frame without presenting it and keeps it as the savegame screenshot.
    void CaptureScreenshot();
    // Captures the screenshot and saves into savegame N (160 x 120) or bookmark N.
    void Save(int32_t number, bool bookmark = false);
    bool Load(int32_t number, bool bookmark = false);

    std::string SavegamePath(const std::string& name) const;
    static std::string ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const std::string& bytes);
    // Entry 0 of a savegame file as it was before it was stored; empty when it cannot be read.
    static std::string ReadEntry(const std::string& path, int index);
    // The names in the savegame directory, sorted.
    std::vector<std::string> DirectoryNames() const;
    // The records of the ScriptVariables and of the ActiveTexts table; -1 without the table.
    int32_t ScriptVariableCount() const;
    int32_t ActiveTextCount() const;

    TScratchDirectory m_directory;

private:
    int32_t RecordCount(int32_t tableId) const;
};

// The demo game in its window with savegames, ready for the logbook: the demo's scripts run, the
// start action's texts are gone and scene changes do not fade. Helpers hand the game control the
// player's clicks and keys as they reach it, open the logbook, paint a frame to read back and find
// the centres of the logbook's savegame areas and buttons. Test code only; main thread.
#pragma once

#include <cstdint>

#include "SavegameFixture.h"
#include "data/ValueTypes.h"
#include "demo/DemoCanvas.h"

class TLogbookFixture : public TSavegameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the pointer to the point and releases the left button there, then runs three frames.
    void Click(const TPoint& point);
    // Presses and releases the key, then runs three frames.
    void Press(int32_t key);
    // Opens the logbook by its key; a failure of the test when it does not show.
    void OpenLogbook();
    bool Shows(const char* scene) const;
    // Paints the current frame without presenting it and reads it back in game pixels.
    TImage Frame();
    // Deletes every file of the savegame directory.
    void DeleteSavegames();

    static TPoint Centre(const TRect& rect, const TPoint& offset = TPoint{});
    // The centre of the logbook's savegame area k.
    static TPoint AreaCentre(int32_t k);
    static TRgb Rgb(const TDemoColor& colour);
};

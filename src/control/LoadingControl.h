// The loading screen: what the game's Loadings record asks for (TLoadingScreenInfo, kept by the
// master control) and the painter that shows it while the game data loads (TLoadingControl): a
// background picture centred on the screen and a progress picture that is revealed from its left
// edge or slides right as the load goes on, with a looping sound. The master control owns the
// painter until the game data is loaded; the painter owns its pictures. Main thread only: it is
// painted from inside the synchronous load, through the load-progress signal.
#pragma once

#include <cstdint>
#include <wx/filename.h>

#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "graphics/PaintControl.h"
#include "graphics/PictureIO.h"

class TSoundInterface;

struct TLoadingScreenInfo
{
    TSprite background;
    TSprite progress;
    // Where the progress picture lies on the background: its sprite's position.
    TPoint progressPosition;
    // The progress picture grows from its left edge; otherwise it slides right.
    bool growing = true;
    // Played in a loop while loading; empty for none.
    wxFileName soundFile;
    // The game resolution.
    TSize screenSize;
};

// The settings of the Loadings record: background 353, progress picture 355, sliding 356,
// sound 357.
void FillLoadingScreenInfo(TLoadingScreenInfo& info, const TOrvaneObject& loadings);

class TLoadingControl : public TPaintControl
{
public:
    // Loads the pictures, centres the background on the screen (halves rounded down), places
    // the progress picture on it and starts the loading sound through the sound object (when
    // one is given), looping in category 0. Nothing of the progress shows yet.
    void Setup(const TLoadingScreenInfo& info, TSoundInterface* sound);
    // Shows current of total: the count is taken within [0, total]; a total of 0 or less shows
    // no progress.
    void SetProgress(int32_t current, int32_t total);
    // The background, then the visible part of the progress picture.
    void Paint() override;
    void StopLoadingSound(TSoundInterface* sound);

    const TPictureIO& GetBackground() const { return m_background; }
    const TPictureIO& GetProgressPicture() const { return m_progress; }
    // The part of the progress picture drawn, in its pixels.
    const TRect& GetVisibleRect() const { return m_visible; }
    const TPoint& GetProgressStart() const { return m_start; }

private:
    TPictureIO m_background;
    TPictureIO m_progress;
    TPoint m_start;
    int32_t m_width = 0;
    int32_t m_height = 0;
    TPoint m_progressPosition;
    TRect m_visible;
    bool m_growing = true;
    wxFileName m_soundFile;
};

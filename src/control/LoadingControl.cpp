/*
 * Turns the settings of a record into a loading screen and shows the load as a picture that is
 * uncovered or pushed right. FillLoadingScreenInfo leaves the screen size alone, so that has to be
 * set before Setup centres the background with it. Setup loads both pictures and fixes the start
 * point and the sizes that SetProgress works from, so it comes first. SetProgress only changes the
 * visible rectangle and the position; Paint draws what they say.
 */
#include "control/LoadingControl.h"

#include <algorithm>

#include "control/Interface.h"
#include "data/FieldsInterfaces.h"
#include "media/SoundInterface.h"

namespace {

// Half the difference, rounded towards minus infinity.
int32_t CentreOffset(int32_t screen, int32_t picture)
{
    // Taken in 64 bits, since the difference of two int32_t values can overflow. A picture wider
    // than the screen gives a negative difference, which plain division would round towards zero:
    // 800 - 1025 = -225 becomes -(226 / 2) = -113, not -112.
    const int64_t difference = int64_t{screen} - picture;
    return ClampToInt32(difference >= 0 ? difference / 2 : -((-difference + 1) / 2));
}

} // namespace

void FillLoadingScreenInfo(TLoadingScreenInfo& info, const TOrvaneObject& loadings)
{
    info.progress.Assign(loadings.GetSprite(kLoadingProgressPicture));
    info.progressPosition = info.progress.GetPosition();
    info.background.Assign(loadings.GetSprite(kLoadingBackground));
    info.growing = !loadings.GetBool(kLoadingSliding);
    info.soundFile = loadings.GetPath(kLoadingSound);
}

void TLoadingControl::Setup(const TLoadingScreenInfo& info, TSoundInterface* sound)
{
    m_background.Assign(info.background);
    m_background.EnsureLoaded(false);
    const TPoint corner{CentreOffset(info.screenSize.width, m_background.GetScaledWidth()),
                        CentreOffset(info.screenSize.height, m_background.GetScaledHeight())};
    m_background.SetPosition(corner, m_background.GetScale());

    if (sound != nullptr) {
        m_soundFile = info.soundFile;
        if (!m_soundFile.GetFullPath().empty()) {
            sound->StartSound(m_soundFile, 100, 0, true, TSoundInterface::kCategoryMusic, false, 0);
        }
    }

    m_growing = info.growing;
    m_progress.Assign(info.progress);
    m_progress.EnsureLoaded(false);
    m_progressPosition = info.progressPosition;
    m_width = m_progress.GetImageWidth();
    m_height = m_progress.GetImageHeight();
    m_start = TPoint{ClampToInt32(int64_t{corner.x} + m_progressPosition.x),
                     ClampToInt32(int64_t{corner.y} + m_progressPosition.y)};
    m_progress.SetPosition(m_start, m_progress.GetScale());
    m_visible = TRect{0, 0, m_growing ? 0 : m_width, m_height};
}

void TLoadingControl::SetProgress(int32_t current, int32_t total)
{
    // Without a total there is no progress to show; a count beyond it shows all of it.
    const int32_t count = total > 0 ? std::clamp(current, 0, total) : 0;
    // With a width of 200 and a total of 8 one step is 25 pixels, so a count of 3 uncovers 75 of a
    // growing picture.
    const double perStep = total > 0 ? static_cast<double>(m_width) / total : 0.0;
    if (m_growing) {
        m_visible.width = static_cast<int32_t>(perStep * count);
        return;
    }
    const int32_t left = total > 0 ? count : 0;
    const double shift = perStep * left;
    // Counted from m_start and not from the last position, so repeated calls do not add up. In the
    // same example the picture moves 75 to the right and shows its left 125 pixels.
    m_progress.SetPosition(TPoint{ClampToInt32(static_cast<int64_t>(shift + m_start.x)), m_start.y},
                           m_progress.GetScale());
    m_visible.width = total > 0 ? static_cast<int32_t>(perStep * (total - count)) : m_width;
}

void TLoadingControl::Paint()
{
    MakeCurrent();
    m_background.Draw(1.0f, -1);
    m_progress.DrawPart(m_visible, 1.0f, -1);
}

void TLoadingControl::StopLoadingSound(TSoundInterface* sound)
{
    // The file name is kept only when Setup was given a sound object, so without one there is no
    // name to stop.
    if (sound != nullptr && !m_soundFile.GetFullPath().empty()) {
        sound->StopByName(m_soundFile);
    }
}

// The scene transitions of the renderer contract: fades, the crossfade, the pushes and the iris,
// each in a frame loop of its own that runs on the calling (main) thread until the transition is
// over. Everything is drawn through the renderer's own operations.
#include "graphics/Transition.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <wx/log.h>

#include "data/SignalMessage.h"
#include "data/Stopwatch.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/IrisMask.h"

namespace {

constexpr int32_t kBlack = 0;
// The iris is this many times the render width across when it is fully open.
constexpr float kIrisOpenFactor = 1.2f;

int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

TRect MakeRect(int64_t x, int64_t y, int64_t width, int64_t height)
{
    return {Saturate(x), Saturate(y), Saturate(width), Saturate(height)};
}

// Plays one transition: the signals, the frame loop and the drawing of each kind.
class TTransitionPlayer
{
public:
    TTransitionPlayer(TGraphicsInterface& renderer, int32_t durationMs, TSignalSlot* sound,
                      TSignalSlot* gameControl)
        : m_renderer(renderer), m_duration(durationMs), m_sound(sound), m_gameControl(gameControl),
          m_width(renderer.GetRenderWidth()), m_height(renderer.GetRenderHeight())
    {
        m_message.param1 = 0;
    }

    void Fade(bool fadeIn);
    void Crossfade(const TSpriteTexture* oldTexture, const TSpriteTexture* newTexture);
    void Push(const TSpriteTexture* oldTexture, const TSpriteTexture* newTexture, bool toLeft);
    void Iris(bool closing);
    // The last step of the sound fade, sent whatever kind was played.
    void FinishSoundFade();

private:
    // Calls pass with the progress from 0 to 1 until the stopwatch, read after each pass,
    // shows the duration; at least one pass. The progress of a pass is its start's share of the
    // duration, never past the end: a pass that starts late draws the final state. Before each
    // pass the window's events are taken in; once the window is asked to close no pass follows,
    // and the main loop then ends the game.
    template <typename TPass> void RunPasses(const TPass& pass);
    void Signal(TSignalSlot* slot, int32_t code);
    // The update and the paint of one frame's content, with a game control.
    void SignalGameControl();
    void EmptyFrame();
    void DrawWhole(const TSpriteTexture* texture, const TRect& destination, float alpha);

    TGraphicsInterface& m_renderer;
    const int32_t m_duration;
    TSignalSlot* const m_sound;
    TSignalSlot* const m_gameControl;
    const int32_t m_width;
    const int32_t m_height;
    TSignalMessage m_message;
    // The receivers' answers are not used.
    TSignalMessage m_answer;
};

template <typename TPass> void TTransitionPlayer::RunPasses(const TPass& pass)
{
    TStopwatch stopwatch;
    stopwatch.Restart();
    do {
        if (m_renderer.IsCloseRequested()) {
            return;
        }
        // A duration of 0 or less has no share to divide into: one pass shows the final state.
        const float progress = m_duration > 0 ? static_cast<float>(stopwatch.Elapsed()) /
                                                    static_cast<float>(m_duration)
                                              : 1.0f;
        pass(std::clamp(progress, 0.0f, 1.0f));
    } while (stopwatch.Elapsed() < m_duration);
}

void TTransitionPlayer::Signal(TSignalSlot* slot, int32_t code)
{
    if (slot == nullptr) {
        return;
    }
    m_message.code = code;
    slot->ReceiveSignal(m_message, m_answer);
}

void TTransitionPlayer::SignalGameControl()
{
    Signal(m_gameControl, kTransitionSignalUpdate);
    Signal(m_gameControl, kTransitionSignalPaintFrame);
}

void TTransitionPlayer::EmptyFrame()
{
    m_renderer.BeginFrame();
    m_renderer.EndFrame();
}

void TTransitionPlayer::DrawWhole(const TSpriteTexture* texture, const TRect& destination,
                                  float alpha)
{
    if (texture == nullptr) {
        return;
    }
    // The captures are the size of the frame they were read from.
    const TRect source = {0, 0, texture->GetWidth(), texture->GetHeight()};
    m_renderer.DrawTextureSet(texture, source, destination, alpha, kWhiteTint);
}

void TTransitionPlayer::Fade(bool fadeIn)
{
    // A fade in starts from a cleared frame, a fade out ends on one.
    if (fadeIn) {
        EmptyFrame();
    }
    const TRect whole = {0, 0, m_width, m_height};
    RunPasses([&](float progress) {
        m_renderer.BeginFrame();
        SignalGameControl();
        m_renderer.FillRect(whole, kBlack, fadeIn ? 1.0f - progress : progress);
        m_renderer.EndFrame();
    });
    if (!fadeIn) {
        EmptyFrame();
    }
}

void TTransitionPlayer::Crossfade(const TSpriteTexture* oldTexture,
                                  const TSpriteTexture* newTexture)
{
    const TRect whole = {0, 0, m_width, m_height};
    RunPasses([&](float progress) {
        m_renderer.BeginFrame();
        DrawWhole(oldTexture, whole, 1.0f);
        DrawWhole(newTexture, whole, progress);
        Signal(m_sound, kTransitionSignalSoundFade);
        m_renderer.EndFrame();
    });
}

void TTransitionPlayer::Push(const TSpriteTexture* oldTexture, const TSpriteTexture* newTexture,
                             bool toLeft)
{
    RunPasses([&](float progress) {
        // The old picture's left edge, truncated towards 0; the new one follows it.
        const auto shift = static_cast<int32_t>(static_cast<double>(progress) * m_width);
        const int32_t x = toLeft ? -shift : shift;
        const int32_t newX = toLeft ? x + m_width : x - m_width;
        m_renderer.BeginFrame();
        DrawWhole(oldTexture, {x, 0, m_width, m_height}, 1.0f);
        DrawWhole(newTexture, {newX, 0, m_width, m_height}, 1.0f);
        Signal(m_gameControl, kTransitionSignalPaintOverlays);
        Signal(m_sound, kTransitionSignalSoundFade);
        m_renderer.EndFrame();
    });
}

void TTransitionPlayer::Iris(bool closing)
{
    TIrisMask mask(m_renderer);
    if (!mask.Create()) {
        return;
    }
    const float fullDiameter = kIrisOpenFactor * static_cast<float>(m_width);
    const int64_t width = m_width;
    const int64_t height = m_height;
    const int64_t centreX = width / 2;
    const int64_t centreY = height / 2;
    RunPasses([&](float progress) {
        const float opened =
            closing ? fullDiameter - progress * fullDiameter : progress * fullDiameter;
        const auto diameter = static_cast<int64_t>(std::clamp(opened, 0.0f, fullDiameter));
        // An even side keeps the mask centred on the centre of the frame.
        const int64_t half = diameter / 2;
        const int64_t side = 2 * half;
        const int64_t x = centreX - half;
        const int64_t y = centreY - half;
        m_renderer.BeginFrame();
        SignalGameControl();
        m_renderer.DrawTextureSet(mask.GetTexture(), {0, 0, TIrisMask::kSide, TIrisMask::kSide},
                                  MakeRect(x, y, side, side), 1.0f, kWhiteTint);
        // Black bands over what the mask does not cover; they overlap its last row and column
        // by one pixel.
        if (y > 0) {
            m_renderer.FillRect(MakeRect(0, 0, width, y), kBlack, 1.0f);
        }
        const int64_t bottom = y + side - 1;
        if (bottom < height) {
            m_renderer.FillRect(MakeRect(0, bottom, width, height - bottom), kBlack, 1.0f);
        }
        if (x > 0) {
            m_renderer.FillRect(MakeRect(0, 0, x, height), kBlack, 1.0f);
        }
        const int64_t right = x + side - 1;
        if (right < width) {
            m_renderer.FillRect(MakeRect(right, 0, width - right, height), kBlack, 1.0f);
        }
        m_renderer.EndFrame();
    });
    // A closed iris ends on a cleared frame.
    if (closing) {
        EmptyFrame();
    }
}

void TTransitionPlayer::FinishSoundFade()
{
    m_message.param1 = 1;
    Signal(m_sound, kTransitionSignalSoundFade);
}

} // namespace

void TGraphicsInterface::PlayTransition(int32_t kind, int32_t durationMs,
                                        TSpriteTexture* oldTexture, TSpriteTexture* newTexture,
                                        TSignalSlot* sound, TSignalSlot* gameControl)
{
    TTransitionPlayer player(*this, durationMs, sound, gameControl);
    switch (kind) {
    case kTransitionFadeIn:
        player.Fade(true);
        break;
    case kTransitionFadeOut:
        player.Fade(false);
        break;
    case kTransitionCrossfade:
        player.Crossfade(oldTexture, newTexture);
        break;
    case kTransitionPushLeft:
        player.Push(oldTexture, newTexture, true);
        break;
    case kTransitionPushRight:
        player.Push(oldTexture, newTexture, false);
        break;
    case kTransitionIrisClose:
        player.Iris(true);
        break;
    case kTransitionIrisOpen:
        player.Iris(false);
        break;
    default:
        wxLogWarning("There is no scene transition of kind %d; the scene changes without one.",
                     kind);
        break;
    }
    player.FinishSoundFade();
    // The transition owns both pictures from the moment it is called.
    if (oldTexture != nullptr) {
        FreeTextureSet(oldTexture);
    }
    if (newTexture != nullptr && newTexture != oldTexture) {
        FreeTextureSet(newTexture);
    }
}

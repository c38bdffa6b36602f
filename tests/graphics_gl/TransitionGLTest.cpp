// Scene transitions on the OpenGL renderer, with time driven by a manual clock and the last
// frame read back from the 320 x 240 offscreen target: the crossfade ends on the new picture,
// a push halfway splits at the middle, the iris halfway is clear at the centre and black at the
// corners, a fade out ends black, a fade in without duration shows the game, and a close of the
// window ends a transition at once.
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "GLTestWindow.h"
#include "data/SignalMessage.h"
#include "graphics/Transition.h"
#include "support/ManualClock.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kTransitionWhite = 0x00FFFFFF;
const TRgb kWhitePixel = {255, 255, 255};
const TRgb kBlackPixel = {0, 0, 0};

// Within 2 in every channel: blending may round either way.
bool IsNear(const TRgb& actual, const TRgb& expected)
{
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > 2) {
            return false;
        }
    }
    return true;
}

int64_t CountUnlike(const TImage& frame, const TRgb& colour)
{
    int64_t count = 0;
    for (int32_t y = 0; y < frame.height; ++y) {
        for (int32_t x = 0; x < frame.width; ++x) {
            count += !IsNear(frame.At(x, y), colour);
        }
    }
    return count;
}

// The game control of the tests: it paints the whole frame white when asked for one frame's
// content and moves the clock on by a fixed time at one code.
class TTestGameControl : public TSignalSlot
{
public:
    TTestGameControl(TGraphicsInterface& renderer, TManualClock& clock, int32_t advanceCode,
                     int32_t advanceMs)
        : m_renderer(renderer), m_clock(clock), m_advanceCode(advanceCode), m_advanceMs(advanceMs)
    {}

    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        answer.code = 0;
        if (message.code == kTransitionSignalPaintFrame) {
            m_renderer.FillRect({0, 0, kWidth, kHeight}, kTransitionWhite, 1.0f);
        }
        if (message.code == m_advanceCode) {
            m_clock.Advance(m_advanceMs);
        }
    }

private:
    TGraphicsInterface& m_renderer;
    TManualClock& m_clock;
    int32_t m_advanceCode;
    int32_t m_advanceMs;
};

class TransitionGL : public TRendererTest
{
protected:
    void SetUp() override
    {
        m_oldPixels = MakePattern(kWidth, kHeight, 3, 1);
        m_newPixels = MakePattern(kWidth, kHeight, 3, 2);
        TGraphicsOGL* renderer = MakeRenderer(kWidth, kHeight);
        ASSERT_NE(renderer, nullptr);
        ASSERT_TRUE(renderer->HasOffscreenTarget());
    }

    // Two pictures the size of the frame, as the scene change's captures are.
    void MakePictures(TSpriteTexture*& oldTexture, TSpriteTexture*& newTexture)
    {
        ASSERT_TRUE(m_renderer->CreateTextureSet(oldTexture, m_oldPixels.data(), kWidth, kHeight, 3,
                                                 kWidth * 3, false));
        ASSERT_TRUE(m_renderer->CreateTextureSet(newTexture, m_newPixels.data(), kWidth, kHeight, 3,
                                                 kWidth * 3, false));
    }

    TRgb OldAt(int32_t x, int32_t y) const { return PatternAt(m_oldPixels, kWidth, 3, x, y); }
    TRgb NewAt(int32_t x, int32_t y) const { return PatternAt(m_newPixels, kWidth, 3, x, y); }

    // The last frame of the offscreen target, top row first.
    TImage ReadLastFrame()
    {
        TImage image = ReadRendererFrame(*m_renderer);
        EXPECT_GT(image.width, 0);
        return image;
    }

    std::vector<uint8_t> m_oldPixels;
    std::vector<uint8_t> m_newPixels;
};

// The clock moves 40 ms at every reading, so the second pass of a 100 ms crossfade starts at
// 120 ms, after the duration: it draws the new picture fully opaque over the old one.
TEST_F(TransitionGL, CrossfadeEndsOnTheOpaqueNewPicture)
{
    TSpriteTexture* oldTexture = nullptr;
    TSpriteTexture* newTexture = nullptr;
    MakePictures(oldTexture, newTexture);
    TManualClock clock;
    clock.SetStepPerReading(40);
    m_renderer->PlayTransition(kTransitionCrossfade, 100, oldTexture, newTexture, nullptr, nullptr);
    const TImage frame = ReadLastFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    int64_t mismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            mismatches += !IsNear(frame.At(x, y), NewAt(x, y));
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Halfway through a push the old picture's far half and the new picture's near half meet at
// x = W / 2, each unscaled.
TEST_F(TransitionGL, PushHalfwaySplitsAtTheMiddle)
{
    for (const int32_t kind : {kTransitionPushLeft, kTransitionPushRight}) {
        SCOPED_TRACE(kind);
        TSpriteTexture* oldTexture = nullptr;
        TSpriteTexture* newTexture = nullptr;
        MakePictures(oldTexture, newTexture);
        TManualClock clock;
        // Passes at 0 and 50 ms of 100; the overlays' paint moves the clock on.
        TTestGameControl gameControl(*m_renderer, clock, kTransitionSignalPaintOverlays, 50);
        m_renderer->PlayTransition(kind, 100, oldTexture, newTexture, nullptr, &gameControl);
        const TImage frame = ReadLastFrame();
        ASSERT_EQ(frame.width, kWidth);
        int64_t mismatches = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const int32_t half = kWidth / 2;
                TRgb expected;
                if (kind == kTransitionPushLeft) {
                    expected = x < half ? OldAt(x + half, y) : NewAt(x - half, y);
                } else {
                    expected = x < half ? NewAt(x + half, y) : OldAt(x - half, y);
                }
                mismatches += frame.At(x, y) != expected;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// Halfway the iris is 192 pixels across (1.2 x 320 / 2) around (160, 120): the game shows
// through the disc, the mask's corners and the bands around it are black. A closing iris ends
// closed, on a black frame.
TEST_F(TransitionGL, IrisHalfwayIsClearAtTheCentreAndBlackAtTheCorners)
{
    TManualClock clock;
    // Passes at 0 and 50 ms of 100; the update of each pass moves the clock on.
    TTestGameControl gameControl(*m_renderer, clock, kTransitionSignalUpdate, 50);
    m_renderer->PlayTransition(kTransitionIrisOpen, 100, nullptr, nullptr, nullptr, &gameControl);
    TImage frame = ReadLastFrame();
    ASSERT_EQ(frame.width, kWidth);
    // Inside the disc (radius about 95 pixels).
    for (const auto& [x, y] :
         {std::pair{160, 120}, {160, 40}, {160, 200}, {80, 120}, {240, 120}, {110, 70}}) {
        EXPECT_TRUE(IsNear(frame.At(x, y), kWhitePixel)) << x << "," << y;
    }
    // The frame's corners, the bands and the mask's corners (the mask spans 64..255 and
    // 24..215).
    for (const auto& [x, y] : {std::pair{0, 0},
                               {kWidth - 1, 0},
                               {0, kHeight - 1},
                               {kWidth - 1, kHeight - 1},
                               {160, 10},
                               {160, 230},
                               {30, 120},
                               {290, 120},
                               {66, 26},
                               {253, 213},
                               {80, 40}}) {
        EXPECT_TRUE(IsNear(frame.At(x, y), kBlackPixel)) << x << "," << y;
    }

    m_renderer->PlayTransition(kTransitionIrisClose, 100, nullptr, nullptr, nullptr, &gameControl);
    frame = ReadLastFrame();
    ASSERT_EQ(frame.width, kWidth);
    EXPECT_EQ(CountUnlike(frame, kBlackPixel), 0);
}

TEST_F(TransitionGL, FadeOutEndsBlackAndFadeInWithoutDurationShowsTheGame)
{
    TManualClock clock;
    clock.SetStepPerReading(25);
    TTestGameControl gameControl(*m_renderer, clock, 0, 0);
    m_renderer->PlayTransition(kTransitionFadeOut, 100, nullptr, nullptr, nullptr, &gameControl);
    TImage frame = ReadLastFrame();
    ASSERT_EQ(frame.width, kWidth);
    EXPECT_EQ(CountUnlike(frame, kBlackPixel), 0);

    m_renderer->PlayTransition(kTransitionFadeIn, 0, nullptr, nullptr, nullptr, &gameControl);
    frame = ReadLastFrame();
    ASSERT_EQ(frame.width, kWidth);
    EXPECT_EQ(CountUnlike(frame, kWhitePixel), 0);
}

// The window closed while a transition plays (SDL_QUIT queued in the third pass): the renderer
// pumps SDL's events before each pass and draws no pass after it sees the quit, which stays
// queued for the main loop. Without the close the fade would take 4000 passes.
TEST_F(TransitionGL, AWindowCloseEndsTheTransitionAndStaysQueued)
{
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_QUIT);
    class TClosingGameControl : public TSignalSlot
    {
    public:
        explicit TClosingGameControl(TManualClock& clock) : m_clock(clock) {}
        void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
        {
            answer.code = 0;
            if (message.code != kTransitionSignalUpdate) {
                return;
            }
            m_clock.Advance(25);
            if (++passes == 3) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
        int32_t passes = 0;

    private:
        TManualClock& m_clock;
    };
    TManualClock clock;
    TClosingGameControl gameControl(clock);
    m_renderer->PlayTransition(kTransitionFadeOut, 100000, nullptr, nullptr, nullptr, &gameControl);
    EXPECT_EQ(gameControl.passes, 3);
    EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
    SDL_FlushEvent(SDL_QUIT);
}

} // namespace

// Scene transitions on the recording renderer: what each kind draws pass by pass, the signals it
// sends to the game control and the sound object, the final sound step and the freeing of both
// pictures, with time driven by a manual clock; the end of every kind once the window is asked to
// close; and the texels of the iris mask.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "data/SignalMessage.h"
#include "graphics/IrisMask.h"
#include "graphics/Transition.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

namespace {

using TLog = std::vector<std::string>;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;

std::string Format(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Fill(int32_t x, int32_t y, int32_t width, int32_t height, float alpha)
{
    return Format("fill (%d,%d,%d,%d) colour 0 alpha %g", x, y, width, height, alpha);
}

std::string FillAll(float alpha)
{
    return Fill(0, 0, kWidth, kHeight, alpha);
}

// A capture drawn whole at (x, 0) in the size of the frame.
std::string Picture(const char* name, int32_t x, float alpha)
{
    return Format("draw %s (0,0,%d,%d) at (%d,0,%d,%d) alpha %g tint -1", name, kWidth, kHeight, x,
                  kWidth, kHeight, alpha);
}

std::string Mask(int32_t x, int32_t y, int32_t side)
{
    return Format("draw mask (0,0,256,256) at (%d,%d,%d,%d) alpha 1 tint -1", x, y, side, side);
}

// The renderer's frames, drawing and freeing in order, in the log the signals also go to.
class TTransitionRecorder : public TRecordingRenderer
{
public:
    TTransitionRecorder(TLog& log, const TSpriteTexture* oldTexture,
                        const TSpriteTexture* newTexture)
        : m_log(log), m_old(oldTexture), m_new(newTexture)
    {
        m_renderWidth = kWidth;
        m_renderHeight = kHeight;
    }

    void BeginFrame() override { m_log.push_back("begin"); }
    void EndFrame() override { m_log.push_back("end"); }
    void DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                        const TRect& destination, float alpha, int32_t tint) override
    {
        m_log.push_back(Format("draw %s (%d,%d,%d,%d) at (%d,%d,%d,%d) alpha %g tint %d",
                               Name(texture), source.x, source.y, source.width, source.height,
                               destination.x, destination.y, destination.width, destination.height,
                               alpha, tint));
    }
    void FillRect(const TRect& rect, int32_t colour, float alpha) override
    {
        m_log.push_back(Format("fill (%d,%d,%d,%d) colour %d alpha %g", rect.x, rect.y, rect.width,
                               rect.height, colour, alpha));
    }
    void FreeTextureSet(TSpriteTexture* texture) override
    {
        m_log.push_back(Format("free %s", Name(texture)));
        TRecordingRenderer::FreeTextureSet(texture);
    }

private:
    const char* Name(const TSpriteTexture* texture) const
    {
        return texture == m_old ? "old" : texture == m_new ? "new" : "mask";
    }

    TLog& m_log;
    const TSpriteTexture* m_old;
    const TSpriteTexture* m_new;
};

class TRecordingSlot : public TSignalSlot
{
public:
    TRecordingSlot(TLog& log, const char* name) : m_log(log), m_name(name) {}

    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override
    {
        m_log.push_back(Format("%s %d %d", m_name, message.code, message.param1));
        answer.code = 0;
    }

private:
    TLog& m_log;
    const char* m_name;
};

// Plays the transition with 320 x 240 captures on a 320 x 240 frame, the clock moving by
// stepMs at every reading, and returns what happened in order.
TLog Play(int32_t kind, int32_t durationMs, int32_t stepMs, bool withSlots = true,
          int32_t pageCreationsLeft = -1)
{
    TLog log;
    auto* oldTexture = new TSpriteTexture(kWidth, kHeight);
    auto* newTexture = new TSpriteTexture(kWidth, kHeight);
    TTransitionRecorder renderer(log, oldTexture, newTexture);
    renderer.pageCreationsLeft = pageCreationsLeft;
    TRecordingSlot sound(log, "sound");
    TRecordingSlot gameControl(log, "game");
    TManualClock clock;
    clock.SetStepPerReading(stepMs);
    renderer.PlayTransition(kind, durationMs, oldTexture, newTexture, withSlots ? &sound : nullptr,
                            withSlots ? &gameControl : nullptr);
    return log;
}

TLog Join(std::initializer_list<TLog> parts)
{
    TLog joined;
    for (const TLog& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

const TLog kUpdateAndPaint = {"game 4113 0", "game 8194 0"};
const TLog kEnding = {"sound 4112 1", "free old", "free new"};

// A crossfade pass and a push pass.
TLog Crossfade(float alpha)
{
    return {"begin", Picture("old", 0, 1.0f), Picture("new", 0, alpha), "sound 4112 0", "end"};
}

TLog Push(int32_t oldX, int32_t newX)
{
    return {"begin",
            Picture("old", oldX, 1.0f),
            Picture("new", newX, 1.0f),
            "game 8193 0",
            "sound 4112 0",
            "end"};
}

TLog FadePass(float alpha)
{
    return Join({{"begin"}, kUpdateAndPaint, {FillAll(alpha), "end"}});
}

// The iris passes at diameters 288 (x 16, y -24: the side bands only), 96 (x 112, y 72: four
// bands overlapping the mask's last row and column), 0 (closed: the bands cover the frame) and
// 384 (fully open, 1.2 x 320: no band).
TLog Iris288()
{
    return Join(
        {{"begin"},
         kUpdateAndPaint,
         {Mask(16, -24, 288), Fill(0, 0, 16, 240, 1.0f), Fill(303, 0, 17, 240, 1.0f), "end"}});
}

TLog Iris96()
{
    return Join({{"begin"},
                 kUpdateAndPaint,
                 {Mask(112, 72, 96), Fill(0, 0, 320, 72, 1.0f), Fill(0, 167, 320, 73, 1.0f),
                  Fill(0, 0, 112, 240, 1.0f), Fill(207, 0, 113, 240, 1.0f), "end"}});
}

TLog IrisClosed()
{
    return Join({{"begin"},
                 kUpdateAndPaint,
                 {Mask(160, 120, 0), Fill(0, 0, 320, 120, 1.0f), Fill(0, 119, 320, 121, 1.0f),
                  Fill(0, 0, 160, 240, 1.0f), Fill(159, 0, 161, 240, 1.0f), "end"}});
}

TLog IrisOpen()
{
    return Join({{"begin"}, kUpdateAndPaint, {Mask(-32, -72, 384), "end"}});
}

const TLog kEmptyFrame = {"begin", "end"};

struct TKindCase
{
    int32_t kind;
    // A duration of 100 ms with the clock moving 25 ms at every reading: passes start at 25
    // and 75 ms.
    TLog timed;
    // One pass in the final state.
    TLog final;
};

std::vector<TKindCase> KindCases()
{
    return {
        {kTransitionFadeIn, Join({kEmptyFrame, FadePass(0.75f), FadePass(0.25f), kEnding}),
         Join({kEmptyFrame, FadePass(0.0f), kEnding})},
        {kTransitionFadeOut, Join({FadePass(0.25f), FadePass(0.75f), kEmptyFrame, kEnding}),
         Join({FadePass(1.0f), kEmptyFrame, kEnding})},
        {kTransitionCrossfade, Join({Crossfade(0.25f), Crossfade(0.75f), kEnding}),
         Join({Crossfade(1.0f), kEnding})},
        {kTransitionPushLeft, Join({Push(-80, 240), Push(-240, 80), kEnding}),
         Join({Push(-320, 0), kEnding})},
        {kTransitionPushRight, Join({Push(80, -240), Push(240, -80), kEnding}),
         Join({Push(320, 0), kEnding})},
        {kTransitionIrisClose, Join({Iris288(), Iris96(), kEmptyFrame, {"free mask"}, kEnding}),
         Join({IrisClosed(), kEmptyFrame, {"free mask"}, kEnding})},
        {kTransitionIrisOpen, Join({Iris96(), Iris288(), {"free mask"}, kEnding}),
         Join({IrisOpen(), {"free mask"}, kEnding})},
    };
}

TLog WithoutSignals(const TLog& log)
{
    TLog kept;
    for (const std::string& line : log) {
        if (line.rfind("game ", 0) != 0 && line.rfind("sound ", 0) != 0) {
            kept.push_back(line);
        }
    }
    return kept;
}

// Each kind's passes in order: the frames, what is drawn where, the update and paint signals to
// the game control and the fade steps to the sound object, the final fade step with 1, and
// both pictures freed after it.
TEST(TransitionTest, EachKindDrawsItsPassesAndSignalsInOrder)
{
    for (const TKindCase& test : KindCases()) {
        SCOPED_TRACE(test.kind);
        EXPECT_EQ(Play(test.kind, 100, 25), test.timed);
        // Without a sound object or a game control the same frames are drawn.
        EXPECT_EQ(Play(test.kind, 100, 25, false), WithoutSignals(test.timed));
    }
}

// A duration of 0 or less draws one pass in the kind's final state, and so does a pass that
// starts after the duration has run out: the new picture fully opaque, the pushed pictures
// exactly one width on, the iris fully closed or open.
TEST(TransitionTest, NoDurationOrALatePassShowsTheFinalState)
{
    for (const TKindCase& test : KindCases()) {
        SCOPED_TRACE(test.kind);
        EXPECT_EQ(Play(test.kind, 0, 25), test.final);
        EXPECT_EQ(Play(test.kind, -40, 25), test.final);
        EXPECT_EQ(Play(test.kind, 100, 150), test.final);
    }
}

TEST(TransitionTest, UnknownKindDrawsNothingButEndsTheFadeAndFreesThePictures)
{
    for (const int32_t kind : {0, 3, 7, 10, -1}) {
        SCOPED_TRACE(kind);
        TLogCapture messages;
        EXPECT_EQ(Play(kind, 100, 25), kEnding);
        EXPECT_TRUE(messages.Contains(
            wxLOG_Warning,
            Format("There is no scene transition of kind %d; the scene changes without one.",
                   kind)));
    }
}

// The mask cannot be placed on a page: no frame is drawn, the half-made mask is freed and the
// ending is as for every kind.
TEST(TransitionTest, IrisWithoutMaskDrawsNothingButEndsTheFadeAndFreesThePictures)
{
    for (const int32_t kind : {kTransitionIrisClose, kTransitionIrisOpen}) {
        SCOPED_TRACE(kind);
        TLogCapture messages;
        EXPECT_EQ(Play(kind, 100, 25, true, 0), Join({{"free mask"}, kEnding}));
        EXPECT_TRUE(messages.Contains(wxLOG_Error,
                                      "The iris mask of a scene transition could not be made "
                                      "into a texture; the transition is not shown."));
    }
}

TEST(TransitionTest, SamePictureTwiceIsFreedOnce)
{
    TLog log;
    auto* texture = new TSpriteTexture(kWidth, kHeight);
    TTransitionRecorder renderer(log, texture, nullptr);
    renderer.PlayTransition(kTransitionCrossfade, 0, texture, texture, nullptr, nullptr);
    EXPECT_EQ(renderer.freedTextures, std::vector<const TSpriteTexture*>{texture});
}

// A fade waits for the clock: with a standing clock it would never end, so it needs the clock
// to reach the duration and stops at the first pass after which it has.
TEST(TransitionTest, LoopEndsWhenTheTimeReadAfterAPassReachesTheDuration)
{
    TLog log;
    TTransitionRecorder renderer(log, nullptr, nullptr);
    TManualClock clock;
    struct TAdvancingSlot : TSignalSlot
    {
        TManualClock& clock;
        int32_t passes = 0;
        explicit TAdvancingSlot(TManualClock& manualClock) : clock(manualClock) {}
        void ReceiveSignal(const TSignalMessage& message, TSignalMessage&) override
        {
            if (message.code == kTransitionSignalUpdate) {
                ++passes;
                clock.Advance(30);
            }
        }
    } gameControl(clock);
    renderer.PlayTransition(kTransitionFadeOut, 100, nullptr, nullptr, nullptr, &gameControl);
    // After passes at 0, 30, 60 and 90 ms the clock shows 120 ms.
    EXPECT_EQ(gameControl.passes, 4);
}

// The window asked to close while a long transition plays: no pass is drawn after the renderer
// has seen the request, and the transition still ends the sound fade and frees both pictures.
TEST(TransitionTest, ACloseRequestEndsEveryKindAtOnce)
{
    // Tells of a close from the third question on.
    class TClosingRecorder : public TTransitionRecorder
    {
    public:
        using TTransitionRecorder::TTransitionRecorder;
        bool IsCloseRequested() override { return ++m_questions >= 3; }

    private:
        int32_t m_questions = 0;
    };
    for (const TKindCase& test : KindCases()) {
        SCOPED_TRACE(test.kind);
        TLog log;
        auto* oldTexture = new TSpriteTexture(kWidth, kHeight);
        auto* newTexture = new TSpriteTexture(kWidth, kHeight);
        TClosingRecorder renderer(log, oldTexture, newTexture);
        TRecordingSlot sound(log, "sound");
        TRecordingSlot gameControl(log, "game");
        TManualClock clock;
        // Without the close the transition would take 2000 passes.
        clock.SetStepPerReading(25);
        renderer.PlayTransition(test.kind, 100000, oldTexture, newTexture, &sound, &gameControl);
        const auto passes = std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line == "sound 4112 0" || line == "game 4113 0";
        });
        EXPECT_EQ(passes, 2);
        ASSERT_GE(log.size(), kEnding.size());
        EXPECT_EQ(TLog(log.end() - static_cast<ptrdiff_t>(kEnding.size()), log.end()), kEnding);
    }
}

// The mask is black throughout; its disc is clear where x * x + y * y <= 16128 for rows and
// columns counted from 127 down to -128, so it reaches from texel 1 to texel 253 across the
// middle, and it is made into a sprite texture on a page of its own.
TEST(IrisMaskTest, BlackAroundAClearDisc)
{
    std::vector<uint8_t> pixels(TIrisMask::kBytes);
    TIrisMask::FillPixels(pixels.data());
    const auto alphaAt = [&](int32_t column, int32_t row) {
        return pixels[(static_cast<size_t>(row) * TIrisMask::kSide + column) * 4 + 3];
    };
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ(pixels[i] | pixels[i + 1] | pixels[i + 2], 0) << i;
        ASSERT_TRUE(pixels[i + 3] == 0 || pixels[i + 3] == 255) << i;
    }
    // Row 127 and column 127 are y = 0 and x = 0.
    for (int32_t i = 0; i < TIrisMask::kSide; ++i) {
        const uint8_t expected = i >= 1 && i <= 253 ? 0 : 255;
        EXPECT_EQ(alphaAt(i, 127), expected) << i;
        EXPECT_EQ(alphaAt(127, i), expected) << i;
    }
    EXPECT_EQ(alphaAt(0, 0), 255);
    EXPECT_EQ(alphaAt(255, 255), 255);
    // (90, 89) from the centre lies inside, (90, 90) outside.
    EXPECT_EQ(alphaAt(127 - 90, 127 - 89), 0);
    EXPECT_EQ(alphaAt(127 - 90, 127 - 90), 255);

    TRecordingRenderer renderer;
    {
        TIrisMask mask(renderer);
        ASSERT_TRUE(mask.Create());
        ASSERT_NE(mask.GetTexture(), nullptr);
        ASSERT_EQ(renderer.createdPages.size(), 1u);
        EXPECT_EQ(renderer.createdPages[0].width, 256);
        EXPECT_EQ(renderer.createdPages[0].height, 256);
        EXPECT_EQ(renderer.createdPages[0].bytesPerTexel, 4);
    }
    EXPECT_EQ(renderer.freedTextures.size(), 1u);
}

} // namespace

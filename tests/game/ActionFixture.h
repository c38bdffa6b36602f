// A small game for the running actions' tests, made through the data model in the recording game
// control's project: scenes with begin and end actions, actions of parts, and marker actions
// whose start by a part shows that the part ran. The clock is manual; the game control runs its
// real per-frame update with a recording sound object, and a recording renderer captures frames
// and tells which scene transitions played for how long: every pass of a transition moves the
// clock on by 1 ms, so a transition's pass count is its duration. Test code only; main thread.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "RecordingGameControl.h"
#include "RecordingRenderer.h"
#include "RecordingSound.h"
#include "data/ActionPartCommands.h"
#include "game/Action.h"
#include "game/RunningActions.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"

// A transition as the test saw it: its kind (graphics/Transition.h) and its passes.
struct TTransitionSeen
{
    int32_t kind = 0;
    int32_t passes = 0;

    bool operator==(const TTransitionSeen&) const = default;
};
void PrintTo(const TTransitionSeen& transition, std::ostream* out);

// A sound fade started: its mode and duration.
struct TFadeSeen
{
    int32_t mode = 0;
    int32_t durationMs = 0;

    bool operator==(const TFadeSeen&) const = default;
};
void PrintTo(const TFadeSeen& fade, std::ostream* out);

// Captures succeed (or fail, when told), each a texture of the render size; what a transition
// draws is kept until the transition ends.
class TChangeRenderer : public TRecordingRenderer
{
public:
    TChangeRenderer(int32_t width, int32_t height);

    bool CaptureScreenToTexture(TSpriteTexture*& texture) override;
    void CaptureSavegameScreenshot(bool) override { ++savegameCaptures; }
    void ReleaseSavegameScreenshot(bool) override { ++savegameReleases; }
    void DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                        const TRect& destination, float alpha, int32_t tint) override;
    void FillRect(const TRect& rect, int32_t colour, float alpha) override;
    // A capture that is freed is no capture any more: its address may come back for another
    // texture, such as an iris mask.
    void FreeTextureSet(TSpriteTexture* texture) override;
    bool DiscardTextureSet(TSpriteTexture** texture) override;

    // The kind of the transition drawn since the last call, and forgets it.
    int32_t TakeTransitionKind();

    bool capturesFail = false;
    int32_t captures = 0;
    int32_t savegameCaptures = 0;
    int32_t savegameReleases = 0;

private:
    struct TDraw
    {
        // Null for a texture that is no capture.
        const TSpriteTexture* capture;
        TRect destination;
    };
    std::vector<const TSpriteTexture*> m_captures;
    std::vector<TDraw> m_draws;
    std::vector<float> m_fills;
};

// Logs the fades it starts and tells the fixture of each step and the end of a transition.
class TChangeSound : public TRecordingSound
{
public:
    TChangeSound(std::function<void()> onStep, std::function<void()> onEnd)
        : m_onStep(std::move(onStep)), m_onEnd(std::move(onEnd))
    {}
    void StartFade(int32_t mode, int32_t durationMs, bool fadeOutPlaying) override
    {
        fades.push_back({mode, durationMs});
        TRecordingSound::StartFade(mode, durationMs, fadeOutPlaying);
    }
    void ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer) override;

    std::vector<TFadeSeen> fades;

private:
    std::function<void()> m_onStep;
    std::function<void()> m_onEnd;
};

class TActionFixture : public testing::Test
{
protected:
    static constexpr int32_t kGameWidth = 640;
    static constexpr int32_t kGameHeight = 480;

    TActionFixture();
    ~TActionFixture() override;

    TRecordingGameControl& Control() { return *m_holder.control; }
    THScene& Scene() { return m_holder.control->GetScene(); }
    TOrvaneObject Game() const { return m_holder.Game(); }
    TOrvaneGame& Project() { return *m_holder.project; }
    TChangeSound& Sound() { return *m_sound; }

    TOrvaneObject NewScene(const char* name, bool menu = false);
    // An action of the scene (by default of the stage, a scene never shown) with the execution
    // type (by default: called by other actions).
    TOrvaneObject NewAction(const char* name, int32_t executionType = 5);
    TOrvaneObject NewAction(const TOrvaneObject& scene, const char* name, int32_t executionType);
    TOrvaneObject AddPart(const TOrvaneObject& action, int32_t command, int32_t integerA = 0,
                          int32_t integerB = 0, const TOrvaneObject& linkA = TOrvaneObject(),
                          const TOrvaneObject& linkB = TOrvaneObject());
    // A part that starts a marker action of the name: an action without parts, which ends in the
    // step it was started in and stays listed until the stopped actions are removed.
    void AddMarker(const TOrvaneObject& action, const char* name);
    TOrvaneObject AddValue(const char* name, int32_t value);

    // The names of the running actions in list order.
    std::vector<std::string> RunningNames() const;
    // The names of the marker actions on the list, in the order they were started.
    std::vector<std::string> Markers() const;
    THAction* Running(const char* name) const;
    // One frame of the game control's update.
    void Frame() { Control().UpdateFrame(); }
    // Shows the scene as a change of game field 469 would, with the transitions seen recorded.
    void Change(const TOrvaneObject& scene, bool fade);
    // Messages logged at the level containing the text.
    int32_t CountLogged(wxLogLevel level, const std::string& part) const;

    TManualClock m_clock;
    TChangeRenderer m_renderer{kGameWidth, kGameHeight};
    TLogCapture m_log;
    TCallLog m_calls;
    TGameControlHolder m_holder{m_calls};
    TChangeSound* m_sound = nullptr;
    TOrvaneObject m_stage;
    std::vector<TTransitionSeen> m_transitions;
    int32_t m_passes = 0;
};

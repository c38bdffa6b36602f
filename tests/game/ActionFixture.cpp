/*
 * Builds small games for action tests and works out which scene transitions played. The renderer
 * records textures, full-screen fills and positions while a transition draws; the sound object's
 * signals and the update hook count passes and advance the manual clock. When the sound signal
 * reports the end, the fixture turns the recorded drawing into a kind, stores it with the pass
 * count and starts counting afresh. Change must therefore clear old drawing before it shows a
 * scene. The remaining helpers create records and query the global list of running actions.
 */
#include "ActionFixture.h"

#include <algorithm>

#include "data/FieldsActions.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "game/TraceFlags.h"
#include "graphics/Transition.h"

// GoogleTest finds this overload by argument type and uses it in failure messages instead of a
// byte dump.
void PrintTo(const TTransitionSeen& transition, std::ostream* out)
{
    *out << "transition " << transition.kind << " of " << transition.passes << " ms";
}

void PrintTo(const TFadeSeen& fade, std::ostream* out)
{
    *out << "fade " << fade.mode << " of " << fade.durationMs << " ms";
}

TChangeRenderer::TChangeRenderer(int32_t width, int32_t height)
{
    m_renderWidth = width;
    m_renderHeight = height;
}

bool TChangeRenderer::CaptureScreenToTexture(TSpriteTexture*& texture)
{
    // Failed attempts count too; on failure the caller's pointer is left untouched.
    ++captures;
    if (capturesFail) {
        return false;
    }
    texture = new TSpriteTexture(m_renderWidth, m_renderHeight);
    m_captures.push_back(texture);
    return true;
}

void TChangeRenderer::FreeTextureSet(TSpriteTexture* texture)
{
    std::erase(m_captures, texture);
    TRecordingRenderer::FreeTextureSet(texture);
}

bool TChangeRenderer::DiscardTextureSet(TSpriteTexture** texture)
{
    if (texture != nullptr) {
        // Looked up before the base call, which gets the pointer's address and could change it.
        std::erase(m_captures, *texture);
    }
    return TRecordingRenderer::DiscardTextureSet(texture);
}

void TChangeRenderer::DrawTextureSet(const TSpriteTexture* texture, const TRect& source,
                                     const TRect& destination, float alpha, int32_t tint)
{
    TRecordingRenderer::DrawTextureSet(texture, source, destination, alpha, tint);
    const bool capture =
        std::find(m_captures.begin(), m_captures.end(), texture) != m_captures.end();
    // Other textures, such as iris masks, are kept with a null capture so that their widths can
    // still be compared.
    m_draws.push_back({capture ? texture : nullptr, destination});
}

void TChangeRenderer::FillRect(const TRect& rect, int32_t colour, float alpha)
{
    TRecordingRenderer::FillRect(rect, colour, alpha);
    // Smaller fills are ordinary drawing; only one of the full render size counts towards a fade.
    if (rect.width == m_renderWidth && rect.height == m_renderHeight) {
        m_fills.push_back(alpha);
    }
}

// Captures are judged first, then masks, then fills, since one transition may leave several sorts
// of drawing. With nothing recorded the result is 0.
int32_t TChangeRenderer::TakeTransitionKind()
{
    int32_t kind = 0;
    // The old picture is drawn first in every pass: it stays (crossfade) or moves out.
    const TSpriteTexture* oldPicture = nullptr;
    std::vector<int32_t> captureX;
    std::vector<int32_t> maskSides;
    for (const TDraw& draw : m_draws) {
        if (draw.capture == nullptr) {
            maskSides.push_back(draw.destination.width);
            continue;
        }
        if (oldPicture == nullptr) {
            oldPicture = draw.capture;
        }
        // Only the old picture's positions count. In a push to the right at width 640 it may be at
        // x 64 while the new one is at -576; taking both would give a minimum below 0 and report a
        // push to the left.
        if (draw.capture == oldPicture) {
            captureX.push_back(draw.destination.x);
        }
    }
    if (!captureX.empty()) {
        const auto [low, high] = std::minmax_element(captureX.begin(), captureX.end());
        kind = *low < 0    ? kTransitionPushLeft
               : *high > 0 ? kTransitionPushRight
                           : kTransitionCrossfade;
    } else if (!maskSides.empty()) {
        // The first and last widths give the direction: 600 down to 10 is a closing iris. Equal
        // widths, or a single mask, count as opening.
        kind = maskSides.front() > maskSides.back() ? kTransitionIrisClose : kTransitionIrisOpen;
    } else if (!m_fills.empty()) {
        // The alpha of the covering fill falls during a fade in, for example from 1 to 0; equal
        // values count as a fade out.
        kind = m_fills.front() > m_fills.back() ? kTransitionFadeIn : kTransitionFadeOut;
    }
    m_draws.clear();
    m_fills.clear();
    return kind;
}

void TChangeSound::ReceiveSignal(const TSignalMessage& message, TSignalMessage& answer)
{
    if (message.code == kTransitionSignalSoundFade) {
        if (message.param1 == 0) {
            m_onStep();
        } else {
            m_onEnd();
        }
    }
    TRecordingSound::ReceiveSignal(message, answer);
}

TActionFixture::TActionFixture()
{
    // The switches are global, so they are reset here and in the destructor; a test that stops
    // early with tracing on can't affect the next one.
    TraceFlags = 0;
    Control().SetGameSizeForTest(kGameWidth, kGameHeight);
    const auto step = [this] {
        ++m_passes;
        m_clock.Advance(1);
    };
    auto sound = std::make_unique<TChangeSound>(step, [this] {
        // The kind is taken at the end signal, when all passes have been drawn; taking it also
        // empties the record for the next transition.
        m_transitions.push_back({m_renderer.TakeTransitionKind(), m_passes});
        m_passes = 0;
    });
    // The raw pointer is fetched before the move, which leaves the unique_ptr empty; the control
    // owns the object from then on.
    m_sound = sound.get();
    Control().SetSound(std::move(sound));
    // The fades and the iris update the game in each pass; other frames leave the clock alone.
    Control().UseRealUpdate();
    Control().onUpdate = [this, step] {
        if (Scene().IsChangingScene()) {
            step();
        }
    };
    m_stage = NewScene("Stage");
}

TActionFixture::~TActionFixture()
{
    TraceFlags = 0;
}

TOrvaneObject TActionFixture::NewScene(const char* name, bool menu)
{
    TOrvaneObject scene;
    Project().CreateObject(scene, eScenes, Game(), kGameScenes);
    scene.SetName(name);
    scene.SetInt(kSceneBrightness, 100, kWriteSilently);
    scene.SetBool(kSceneIsMenu, menu, kWriteSilently);
    return scene;
}

TOrvaneObject TActionFixture::NewAction(const char* name, int32_t executionType)
{
    return NewAction(m_stage, name, executionType);
}

TOrvaneObject TActionFixture::NewAction(const TOrvaneObject& scene, const char* name,
                                        int32_t executionType)
{
    TOrvaneObject action;
    Project().CreateObject(action, eActions, scene, kSceneActions);
    action.SetName(name);
    action.SetInt(kActionExecutionType, executionType, kWriteSilently);
    return action;
}

TOrvaneObject TActionFixture::AddPart(const TOrvaneObject& action, int32_t command,
                                      int32_t integerA, int32_t integerB,
                                      const TOrvaneObject& linkA, const TOrvaneObject& linkB)
{
    TOrvaneObject part;
    Project().CreateObject(part, eActionParts, action, kActionParts);
    // The new part is already in the list, so the numbering starts at "Part 1".
    part.SetName(wxString::Format("Part %d", action.GetListSize(kActionParts)));
    part.SetInt(kPartCommand, command, kWriteSilently);
    part.SetInt(kPartIntegerA, integerA, kWriteSilently);
    part.SetInt(kPartIntegerB, integerB, kWriteSilently);
    // A null link is not written, so the field stays as CreateObject left it.
    if (!linkA.IsNull()) {
        part.SetLink(kPartLinkA, linkA, false);
    }
    if (!linkB.IsNull()) {
        part.SetLink(kPartLinkB, linkB, false);
    }
    return part;
}

void TActionFixture::AddMarker(const TOrvaneObject& action, const char* name)
{
    TOrvaneObject marker;
    // The search covers the project's actions, so markers of the same name in several actions
    // share one record.
    if (!Project().FindObjectByName(name, eActions, marker)) {
        marker = NewAction(name);
    }
    AddPart(action, START_STOP_ACTION, 0, 0, marker);
}

TOrvaneObject TActionFixture::AddValue(const char* name, int32_t value)
{
    TOrvaneObject record;
    Project().CreateObject(record, eValues, m_stage, kSceneValues);
    record.SetName(name);
    record.SetInt(kValueInteger, value, kWriteSilently);
    return record;
}

std::vector<std::string> TActionFixture::RunningNames() const
{
    std::vector<std::string> names;
    for (const THAction* action : RunningActions) {
        names.push_back(action->GetName().utf8_string());
    }
    return names;
}

std::vector<std::string> TActionFixture::Markers() const
{
    std::vector<std::string> names;
    for (const THAction* action : RunningActions) {
        // A marker is known by its empty part list, not its name, so any running action without
        // parts is reported.
        if (action->GetDataAction().GetListSize(kActionParts) == 0) {
            names.push_back(action->GetName().utf8_string());
        }
    }
    return names;
}

THAction* TActionFixture::Running(const char* name) const
{
    // With several running actions of the same name, the first in list order is returned.
    for (THAction* action : RunningActions) {
        if (action->GetName() == name) {
            return action;
        }
    }
    return nullptr;
}

void TActionFixture::Change(const TOrvaneObject& scene, bool fade)
{
    m_passes = 0;
    m_transitions.clear();
    // Called only to discard what earlier frames drew, which would otherwise be mixed into the
    // kind of the coming transition.
    m_renderer.TakeTransitionKind();
    Scene().ShowScene(scene, fade);
}

int32_t TActionFixture::CountLogged(wxLogLevel level, const std::string& part) const
{
    return static_cast<int32_t>(std::count_if(
        m_log.Messages().begin(), m_log.Messages().end(), [&](const TLoggedMessage& message) {
            // Counts messages, not occurrences: a message containing the text twice counts once,
            // and the level must match exactly.
            return message.level == level && message.text.find(part) != std::string::npos;
        }));
}

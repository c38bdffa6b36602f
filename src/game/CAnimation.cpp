#include "game/CAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <wx/log.h>

#include "data/FieldsAnimations.h"
#include "data/FieldsCharacters.h"
#include "data/TableIds.h"
#include "game/RandomDraw.h"
#include "game/RunningValues.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/ModelAnimation.h"
#include "graphics/ModelRegistry.h"
#include "graphics/PictureIO.h"
#include "graphics/PictureLoadQueue.h"

namespace {

// Random pauses last 5 to 20 seconds.
int32_t RandomPauseLength()
{
    return RandomDraw() % 15000 + 5000;
}

// Half away from zero, as the stored games were drawn; kept within 32 bits.
int64_t RoundScaled(int64_t value, float factor)
{
    const float scaled = static_cast<float>(value) * factor;
    return static_cast<int64_t>(std::clamp(std::round(scaled), -2.0e9f, 2.0e9f));
}

int32_t ToCoordinate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A frame index as the record stores it.
int32_t StoredIndex(int64_t index)
{
    return static_cast<int32_t>(std::clamp<int64_t>(index, INT32_MIN, INT32_MAX));
}

} // namespace

TCAnimation::TCAnimation(const TOrvaneObject& activeRecord, const TOrvaneObject& dataAnimation)
    : TSAnimation(activeRecord), m_data(dataAnimation)
{
    if (!IsNull()) {
        SetName(m_data.GetName());
    }
    if (m_data.IsNull()) {
        return;
    }
    if (m_data.GetParentLink().tableId == eOutfits) {
        m_outfit = true;
        if (IsOutfitModelAnimation(m_data)) {
            TModelRegistry* registry = GetModelRegistry();
            if (registry == nullptr) {
                return;
            }
            const TOrvaneObject outfit = m_data.GetParent();
            m_modelName = outfit.GetPath(kOutfitModelPath).GetFullPath();
            if (registry->LoadModel(m_modelName, outfit) != nullptr) {
                m_model =
                    registry->CreateAnimation(m_modelName, m_data.GetInt(kAnimationModelIndex));
                if (m_model != nullptr) {
                    m_model->SetTicksPerSecond(m_data.GetInt(kAnimationModelTicks));
                    m_modelPicture = m_model->GetPicture();
                }
            }
            return;
        }
    }
    TSpriteList sprites;
    m_data.GetSpriteList(kAnimationFrames, sprites);
    m_frames.reserve(sprites.size());
    for (const TSprite& sprite : sprites) {
        // Outfit frames keep a hit mask: characters are hit only on their opaque pixels.
        m_frames.push_back(std::make_unique<TPictureIO>(sprite, m_outfit));
    }
}

TCAnimation::~TCAnimation()
{
    m_currentPicture = nullptr;
    m_frames.clear();
    // A savegame's load may have deleted the record already; the handle is null then.
    Delete();
    if (m_model != nullptr) {
        if (TModelRegistry* registry = GetModelRegistry()) {
            registry->ReleaseAnimation(m_model);
        }
        m_model = nullptr;
    }
}

wxString TCAnimation::Describe() const
{
    return wxString::Format("\"%s\" (active id: %d, data id: %d)", GetName(),
                            GetObjectLink().objectId, m_data.GetObjectLink().objectId);
}

int32_t TCAnimation::KeepWithin(int32_t fieldId, const char* fieldName, int32_t lowest,
                                int32_t highest)
{
    return KeepRunningIntWithin(*this, fieldId, fieldName, lowest, highest,
                                [this] { return "The running animation " + Describe(); });
}

TPictureIO* TCAnimation::GetFramePicture(int32_t index) const
{
    if (index < 0 || index >= GetFrameCount()) {
        return nullptr;
    }
    return m_frames[static_cast<size_t>(index)].get();
}

bool TCAnimation::HasRandomPauses() const
{
    return m_data.GetBool(kAnimationRandomPauses);
}

bool TCAnimation::IsDepthSorted() const
{
    return m_data.GetBool(kAnimationDepthSorted);
}

int32_t TCAnimation::GetLoopsLeft() const
{
    return GetInt(kActiveLoopsLeft);
}

void TCAnimation::Start(bool reverse, int32_t sizePercent)
{
    int32_t loops = m_data.GetInt(kAnimationLoops);
    if (loops < 0) {
        wxLogWarning("Animation \"%s\" (data id: %d) has an invalid number of loops (%d).",
                     m_data.GetName(), m_data.GetObjectLink().objectId, loops);
        loops = 0;
    }
    SetInt(kActiveLoopsLeft, loops, kWriteSilently);
    const bool replayReverse = m_data.GetInt(kAnimationReplayMode) == eReplayReverse;
    SetBool(kActiveBackwards, reverse != replayReverse, kWriteSilently);
    SetPoint(kActivePosition, m_data.GetPoint(kAnimationOffset), kWriteSilently);
    SetInt(kActiveSize, sizePercent, kWriteSilently);
    SetInt(kActiveFrame, -1, kWriteSilently);
    m_currentPicture = nullptr;
    m_suspended = false;
    SetBool(kActiveActive, true, kWriteSilently);
    if (HasRandomPauses()) {
        SetInt(kActivePauseLength, RandomPauseLength(), kWriteSilently);
        SetBool(kActivePauseRunning, true, kWriteSilently);
    } else {
        SetBool(kActivePauseRunning, false, kWriteSilently);
    }
    SetInt(kActiveRandomShown, 0, kWriteSilently);
    SetInt(kActiveFirstFrame, 1, kWriteSilently);
    SetInt(kActiveLastFrame, GetFrameCount(), kWriteSilently);
    if (m_model == nullptr) {
        m_frameStopwatch.Restart();
    } else if (!m_model->IsActive()) {
        m_frameStopwatch.Restart();
        m_model->Activate();
    }
}

TCAnimation::TFrameWindow TCAnimation::ReadFrameWindow() const
{
    // The window comes from the record, which a savegame or a script may fill with any numbers:
    // it is kept inside the frame list, as a notified write of the fields keeps it, and the
    // arithmetic is done in 64 bits.
    TFrameWindow window;
    int64_t a = GetInt(kActiveFirstFrame);
    int64_t b = GetInt(kActiveLastFrame);
    if (const int32_t count = GetFrameCount(); count > 0) {
        a = std::clamp<int64_t>(a, 1, count);
        b = std::clamp<int64_t>(b, 1, count);
    }
    if (b < a) {
        a = b;
    }
    window.first = a - 1;
    window.last = b - 1;
    window.random = m_data.GetInt(kAnimationReplayMode) == eReplayRandom;
    return window;
}

void TCAnimation::Update()
{
    if (!GetBool(kActiveActive)) {
        return;
    }
    const bool randomPauses = HasRandomPauses();
    if (randomPauses && AllowsRandomPause() && GetBool(kActivePauseRunning)) {
        // A negative pause would end at once; it is clamped to none, with a warning, so that
        // the script's or savegame's mistake shows.
        if (m_frameStopwatch.Elapsed() <
            KeepWithin(kActivePauseLength, "random pause length", 0, INT32_MAX)) {
            m_currentPicture = nullptr;
            return;
        }
        SetBool(kActivePauseRunning, false, kWriteSilently);
        m_frameStopwatch.Restart();
    }
    // A model animation plays by its stopwatch and does not end by itself.
    if (m_model != nullptr) {
        return;
    }
    // The frame and the loops left come from the record, which scripts and savegames write:
    // they are clamped where every writer's value passes. A frame beyond the list is clamped to
    // its last (the next update ends that loop) and one below it to -1 (the next update shows
    // the first frame again); a negative count of loops left counts as 0, endless, as a
    // negative count of the data animation does.
    const int32_t frame = KeepWithin(kActiveFrame, "frame", -1, GetFrameCount() - 1);
    int32_t delay = 0;
    if (m_data.GetBool(kAnimationOwnPauses)) {
        const TPictureIO* picture = GetFramePicture(frame);
        delay = picture != nullptr ? picture->GetPause() : 0;
    } else {
        delay = m_data.GetInt(kAnimationDelay);
    }
    // A negative delay holds the frame for ever; a delay of 0 changes it in every update.
    if (frame != -1 && (delay < 0 || (delay > 0 && m_frameStopwatch.Elapsed() < delay))) {
        return;
    }
    int32_t loopsLeft = KeepWithin(kActiveLoopsLeft, "loops left", 0, INT32_MAX);
    if (m_currentPicture != nullptr && ReleasesShownFrames()) {
        m_currentPicture->ReleaseTexture();
    }
    m_frameStopwatch.Restart();
    const TFrameWindow window = ReadFrameWindow();
    int32_t index = frame == -1 ? ShowFirstFrame(window) : ShowNextFrame(window, frame);
    bool active = true;
    if (IsPlaybackEnded(window, index)) {
        if (loopsLeft == 1) {
            SetBool(kActiveActive, false, kWriteSilently);
            active = false;
        } else {
            if (randomPauses) {
                StartRandomPause();
                index = -1;
            } else {
                index = ShowFirstFrame(window);
            }
            if (loopsLeft != 0) {
                SetInt(kActiveLoopsLeft, --loopsLeft, kWriteSilently);
            }
        }
    }
    // The frame handlers may have ended or moved the animation.
    if (active && m_model == nullptr && GetBool(kActiveActive)) {
        index = GetInt(kActiveFrame);
        m_currentPicture = GetFramePicture(index);
    } else {
        m_currentPicture = nullptr;
    }
}

void TCAnimation::StartRandomPause()
{
    SetInt(kActiveFrame, -1, kWriteSilently);
    SetInt(kActivePauseLength, RandomPauseLength(), kWriteSilently);
    SetBool(kActivePauseRunning, true, kWriteSilently);
    m_frameStopwatch.Restart();
}

int32_t TCAnimation::ShowFirstFrame(const TFrameWindow& window)
{
    int64_t index = window.first;
    if (window.random) {
        if (m_frames.empty()) {
            index = -1;
        } else if (window.last != window.first) {
            // The first random frame is drawn from all but the last of the window.
            index = RandomDraw() % (window.last - window.first) + window.first;
        }
        SetInt(kActiveRandomShown, 0, kWriteSilently);
    } else if (GetBool(kActiveBackwards)) {
        index = window.last;
    }
    const int32_t stored = index < 0 ? -1 : StoredIndex(index);
    SetInt(kActiveFrame, stored, kWriteSilently);
    OnFrameChanged();
    return stored;
}

int32_t TCAnimation::ShowNextFrame(const TFrameWindow& window, int32_t current)
{
    int64_t index = current;
    if (window.random) {
        const int64_t count = window.last - window.first + 1;
        if (count > 1) {
            do {
                index = RandomDraw() % count + window.first;
            } while (index == current);
        } else {
            index = window.first;
        }
        SetInt(kActiveRandomShown, StoredIndex(RandomFramesShown() + 1), kWriteSilently);
    } else if (GetBool(kActiveBackwards)) {
        index = int64_t{current} - 1;
    } else {
        index = int64_t{current} + 1;
    }
    const int32_t stored = StoredIndex(index);
    SetInt(kActiveFrame, stored, kWriteSilently);
    OnFrameChanged();
    return stored;
}

bool TCAnimation::IsPlaybackEnded(const TFrameWindow& window, int64_t index) const
{
    if (window.random) {
        // At or past the window's length: a count the window has shrunk below, or a savegame's,
        // ends the loop rather than never matching it.
        return RandomFramesShown() >= window.last - window.first + 1;
    }
    return index > window.last || index < window.first;
}

int64_t TCAnimation::RandomFramesShown() const
{
    return std::max(GetInt(kActiveRandomShown), 0);
}

int32_t TCAnimation::DrawnSize() const
{
    return std::clamp<int32_t>(GetInt(kActiveSize), INT16_MIN, INT16_MAX);
}

bool TCAnimation::ReleasesShownFrames() const
{
    return m_currentPicture != nullptr && GetLoopsLeft() == 1 && GetInt(kActiveFrame) != -1 &&
           m_data.GetInt(kAnimationReplayMode) != eReplayRandom;
}

bool TCAnimation::HasValidFrame() const
{
    if (m_model != nullptr) {
        return false;
    }
    const int32_t frame = GetInt(kActiveFrame);
    return frame >= 0 && frame < GetFrameCount();
}

TPoint TCAnimation::GetFrameDrawPosition()
{
    if (m_currentPicture == nullptr) {
        return TPoint{0, 0};
    }
    m_currentPicture->EnsureLoaded(false);
    const TPoint sprite = m_currentPicture->GetPosition();
    const TPoint origin = m_data.GetPoint(kAnimationOrigin);
    // Positions come from game data and scripts: 64 bits, clamped at the end.
    int64_t x = 0;
    int64_t y = 0;
    if (m_currentPicture->IsMirrored()) {
        x = int64_t{origin.x} - sprite.x - m_currentPicture->GetImageWidth();
        y = int64_t{sprite.y} - origin.y;
    } else {
        const TPoint o = m_model != nullptr ? m_model->GetScreenPosition() : origin;
        x = int64_t{sprite.x} - o.x;
        y = int64_t{sprite.y} - o.y;
    }
    const int32_t size = DrawnSize();
    if (size != 100) {
        const float factor = static_cast<float>(size) / 100.0f;
        x = RoundScaled(x, factor);
        y = RoundScaled(y, factor);
    }
    const TPoint position = GetPoint(kActivePosition);
    return TPoint{ToCoordinate(x + position.x), ToCoordinate(y + position.y)};
}

void TCAnimation::DrawCurrentFrame(float alpha, int32_t tint, int32_t direction)
{
    if (m_model != nullptr) {
        m_model->SetDirection(static_cast<float>(direction));
        m_model->Render(static_cast<double>(m_frameStopwatch.Elapsed()));
        m_currentPicture = m_modelPicture;
    }
    if (m_currentPicture == nullptr) {
        return;
    }
    const TPoint own = m_currentPicture->GetPosition();
    const auto scale = static_cast<int16_t>(DrawnSize());
    m_currentPicture->SetPosition(GetFrameDrawPosition(), scale);
    m_currentPicture->Draw(alpha, tint);
    m_currentPicture->SetPosition(own, m_currentPicture->GetScale());
}

void TCAnimation::SetPositionAndSize(const TPoint& position, int32_t size)
{
    SetPoint(kActivePosition, position, kWriteSilently);
    if (size != -1) {
        SetInt(kActiveSize, size, kWriteSilently);
    }
}

void TCAnimation::LoadFramePictures()
{
    if (m_frames.empty() || g_graphics == nullptr) {
        return;
    }
    std::vector<TPictureIO*> pictures;
    pictures.reserve(m_frames.size());
    for (const auto& frame : m_frames) {
        pictures.push_back(frame.get());
    }
    g_graphics->GetPictureLoadQueue().Enqueue(std::move(pictures));
}

void TCAnimation::ReleaseFramePictures()
{
    for (const auto& frame : m_frames) {
        frame->ReleaseTexture();
    }
}

void TCAnimation::SetFrameScrollFactor(int32_t x, int32_t y)
{
    for (const auto& frame : m_frames) {
        frame->SetScrollFactor(x, y);
    }
}

// The runtime character's walk: starting it over the way system, its steps, arrival, the scale
// from the scene's scale table, the action areas it enters and leaves, and its walk sound.
#include <algorithm>
#include <cmath>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/SceneActionArea.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "media/SoundInterface.h"

namespace {

constexpr int32_t kExecutionTypeAreaEnter = 29;
constexpr int32_t kExecutionTypeAreaLeave = 30;
constexpr int32_t kWalkSoundCategory = 3;
// A frame that took longer walks only this far.
constexpr float kLongestStepMs = 500.0f;

int32_t Truncated(double value)
{
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

} // namespace

// Starts a walk, or redirects one already under way, either straight to the point or along a path
// through the way points. With keepObject false the link to the object walked to is cleared first,
// so arrival takes the branch without an object; RestoreState passes true to keep that link.
// unseenStart matters only when the straight line is blocked, since it is handed to FindPath
// alone.
void TGCharacter::WalkToPoint(const TPoint& requested, bool keepObject, TUnseenStart unseenStart)
{
    TPoint point = requested;
    if (!keepObject) {
        ClearLink(kCharacterObjectWalkedTo, false);
    }
    if (!m_hasBlockingPolygons) {
        // Without polygons a click snaps to the nearest way point; without way points the walk
        // does not start.
        const TOrvaneObject* nearest = m_walkSystem.NearestWayPoint(point);
        if (nearest == nullptr) {
            StopWalking(true);
            return;
        }
        point = nearest->GetPoint(146);
        // The point was snapped, so the field must follow it: RestoreState searches a saved walk
        // again from this field.
        SetPoint(kCharacterWalkDestination, point, kWriteSilently);
    }
    // This test comes after snapping, so a click whose nearest way point is the one he stands on
    // ends here too.
    if (m_position == point) {
        StopWalking(true);
        return;
    }
    const int32_t previousIndex = m_walkAnimationIndex;
    if (!m_walkSystem.IsBlocked(m_position, point)) {
        m_walkSystem.SetDirectTarget(point);
    } else {
        // The search runs over the way points, so it needs the one nearest to the requested point
        // as its goal. If there is none, or no path leads there, the character stops instead of
        // walking through a polygon.
        const TOrvaneObject* destination = m_walkSystem.NearestWayPoint(point);
        if (destination == nullptr ||
            !m_walkSystem.FindPath(*destination, m_position, point, unseenStart)) {
            StopWalking(true);
            return;
        }
        // The end is read back from the walk system, so the field names the point the path really
        // ends at, even where that differs from the request.
        SetPoint(kCharacterWalkDestination, m_walkSystem.GetDestination(), kWriteSilently);
    }
    const int32_t direction = m_walkSystem.DirectionFrom(m_position);
    m_walkAnimationIndex = AnimationIndexForDirection(direction, 0);
    SetInt(kCharacterDirection, direction, kWriteSilently);
    // Without the restart, the first step would also cover the time that passed before this walk
    // began.
    m_walkStepStopwatch.Restart();
    // A character already walking keeps his sound, and his animation changes only when the new
    // direction selects another index. Repeated redirects in the same direction therefore do not
    // restart the animation.
    if (m_walkState != eWalkStateWalking) {
        m_walkState = eWalkStateWalking;
        SetInt(kCharacterWalkState, eWalkStateWalking, kWriteSilently);
        PlayWalkAnimation();
        StartWalkSound();
    } else if (m_walkAnimationIndex != previousIndex) {
        StopSpecialAnimation(false);
        PlayWalkAnimation();
    }
}

// Moves a walking character by the time since the last step, then handles arrival or a change of
// direction. Scale and action areas come last because both are worked out from the new position.
void TGCharacter::UpdateWalking()
{
    if (m_walkState != eWalkStateWalking) {
        return;
    }
    const float elapsed =
        std::min(static_cast<float>(m_walkStepStopwatch.Elapsed()), kLongestStepMs);
    const int32_t scale = GetInt(kCharacterScale);
    // Without an outfit the speed reads -1.
    const int32_t speed = m_currentOutfit.GetInt(kOutfitWalkSpeed);
    // The scale slows distant, smaller figures: a speed of 200 at a scale of 50 gives 100 pixels a
    // second, so a 20 ms step covers 2 pixels.
    const double pixelsPerSecond = static_cast<double>(scale) / 100.0 * speed;
    m_walkStepStopwatch.Restart();
    // -1 means that this step brought no new direction, so the running animation is left alone
    // below.
    int32_t direction = -1;
    bool arrived = false;
    if (pixelsPerSecond > 0.0) {
        const auto distance = static_cast<float>(pixelsPerSecond / 1000.0 * elapsed);
        arrived = m_walkSystem.Advance(m_exactX, m_exactY, direction, distance);
    } else {
        // A step of 0 or less never reaches the end, and whatever waits for the walk would
        // wait for ever: the walk ends at once where it was going, in the frame it starts.
        wxLogWarning("Character \"%s\" cannot walk with a walk speed of %d at a scale of %d%%; "
                     "it is placed at the end of its walk.",
                     GetName(), speed, scale);
        const TPoint end = m_walkSystem.GetDestination();
        if (end != kNoPoint) {
            m_exactX = end.x;
            m_exactY = end.y;
        }
        arrived = true;
    }
    // The exact coordinates keep their fractions between steps. If steps were added to the
    // truncated position instead, moves shorter than a pixel would be lost each time.
    m_position = TPoint{Truncated(m_exactX), Truncated(m_exactY)};
    // The field must be written before the arrival code, because IsCloseTo compares this field,
    // not m_position, with a meeting point.
    SetPoint(kCharacterPosition, m_position, kWriteSilently);
    if (arrived) {
        const TOrvaneObject object = GetLink(kCharacterObjectWalkedTo);
        if (object.IsNull()) {
            const TOrvaneObject met = GetLink(kCharacterCharacterWalkedTo);
            TGCharacter* runtime = g_gameControl != nullptr && !met.IsNull()
                                       ? g_gameControl->FindCharacter(met)
                                       : nullptr;
            // Only a character with a meeting point is handled here; UpdateFollowing runs the
            // interaction for one without, as soon as the two are close enough. IsCloseTo then
            // demands that the walker stands exactly on the meeting point.
            if (runtime != nullptr && met.GetPoint(kCharacterMeetingPoint) != kNoPoint &&
                runtime->IsCloseTo(*this, false)) {
                g_gameControl->GetInteraction().ExecutePendingInteraction(runtime);
            }
            StopWalking(true);
        } else {
            const int32_t arrival = object.GetInt(kObjectArrivalDirection);
            if (arrival != -1) {
                SetInt(kCharacterDirection, arrival, kWriteIfChanged);
            }
            StopWalking(true);
            if (g_gameControl != nullptr) {
                g_gameControl->GetInteraction().OnCharacterReachedTarget(this, object);
            }
            // The link is cleared only after OnCharacterReachedTarget, so it still names the
            // object while the arrival is handled.
            ClearLink(kCharacterObjectWalkedTo, true);
        }
    } else if (direction != -1) {
        SetInt(kCharacterDirection, direction, kWriteSilently);
        m_walkAnimationIndex = AnimationIndexForDirection(direction, 0);
        StopSpecialAnimation(false);
        PlayWalkAnimation();
    }
    UpdateScale();
    UpdateActionAreas();
}

// Ends a walk at once by placing the character at its end. An object's arrival direction is
// applied, but unlike arrival in UpdateWalking, neither OnCharacterReachedTarget nor a pending
// interaction is run from here.
void TGCharacter::FinishWalking()
{
    if (m_walkState == eWalkStateWalking) {
        const TPoint end = m_walkSystem.GetDestination();
        // Without a known destination the character stays where he is and merely stops.
        if (end != kNoPoint) {
            m_position = end;
            m_exactX = end.x;
            m_exactY = end.y;
            SetPoint(kCharacterPosition, end, kWriteSilently);
        }
    }
    const TOrvaneObject object = GetLink(kCharacterObjectWalkedTo);
    if (!object.IsNull()) {
        const int32_t arrival = object.GetInt(kObjectArrivalDirection);
        if (arrival != -1) {
            SetInt(kCharacterDirection, arrival, kWriteIfChanged);
        }
        ClearLink(kCharacterObjectWalkedTo, true);
    }
    StopWalking(true);
}

void TGCharacter::SetWaySystem(const TOrvaneObject& waySystem, bool rebuildScale)
{
    m_hasBlockingPolygons = m_walkSystem.SetWaySystem(waySystem);
    if (rebuildScale) {
        ScaleTable& table = m_walkSystem.GetScaleTable();
        // The table keeps its number of rows and is only refilled from the new way points.
        table.Rebuild(table.GetSize(), m_walkSystem.GetWayPoints());
        UpdateScale();
    }
    // The path was found over the previous way system, so a walk under way cannot go on.
    if (m_walkState != eWalkStateUnloading && m_walkState != eWalkStateStanding) {
        StopWalking(true);
    }
}

void TGCharacter::UpdateScale()
{
    int32_t scale = 100;
    if (GetBool(kCharacterScalesWithWaySystem)) {
        scale = m_walkSystem.GetScaleTable().ScaleAt(m_position);
        const int32_t factor = GetInt(kCharacterScaleFactor);
        if (factor != 100) {
            // The product is formed in 64 bits and clamped before narrowing. A table scale of 80
            // with a factor of 50 gives 40.
            scale = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{scale} * factor / 100, INT32_MIN, INT32_MAX));
        }
    }
    SetInt(kCharacterScale, scale, kWriteSilently);
}

void TGCharacter::ResizeScaleTable(int32_t rows)
{
    m_walkSystem.GetScaleTable().Rebuild(rows, m_walkSystem.GetWayPoints());
    UpdateScale();
}

void TGCharacter::RunAreaActions(const TSceneActionArea& area, int32_t executionType)
{
    TObjectVector actions;
    area.GetLinkList(kActionAreaActions, 0, actions);
    for (const TOrvaneObject* entry : actions) {
        const TOrvaneObject character = entry->GetLink(kAreaActionCharacter);
        // An entry with no character, or with the "any" one, applies to whoever crosses the area;
        // one naming somebody else is skipped.
        if (!character.IsNull() && !character.IsAny() && !character.Equals(*this)) {
            continue;
        }
        const TOrvaneObject action = entry->GetLink(kAreaActionAction);
        if (!action.IsNull() && action.GetInt(kActionExecutionType) == executionType) {
            AddAction(action);
        }
    }
    OwnedPointerVectorClear(actions);
}

// Compares the areas containing the position now with those in m_areas. Moving from A and B to B
// and C, B drops out of the entered list, A runs its leave actions and then C its enter actions.
// An area that no longer applies to the character counts as left.
void TGCharacter::UpdateActionAreas()
{
    const TSceneActionAreaList* areas = GetSceneActionAreas(GetLink(kCharacterScene));
    if (areas == nullptr) {
        return;
    }
    std::vector<TSceneActionArea*> entered;
    for (TSceneActionArea* area : *areas) {
        if (area->AppliesToCharacter(*this) && area->Contains(m_position)) {
            entered.push_back(area);
        }
    }
    std::vector<TSceneActionArea*> left;
    for (TSceneActionArea* area : m_areas) {
        const auto still = std::find(entered.begin(), entered.end(), area);
        if (still != entered.end()) {
            entered.erase(still);
        } else {
            left.push_back(area);
        }
    }
    for (TSceneActionArea* area : left) {
        // Membership is updated before the actions are added, here and on entering, so m_areas
        // already shows the change by then.
        m_areas.erase(std::find(m_areas.begin(), m_areas.end(), area));
        RunAreaActions(*area, kExecutionTypeAreaLeave);
    }
    for (TSceneActionArea* area : entered) {
        m_areas.push_back(area);
        RunAreaActions(*area, kExecutionTypeAreaEnter);
    }
}

// Places the character in a scene without walking; a direction of -1 keeps the present one. The
// scene link is written first because the way system and areas set up below belong to that scene.
void TGCharacter::SetPosition(const TOrvaneObject& scene, const TPoint& point, int32_t direction)
{
    if (scene.IsNull()) {
        ClearLink(kCharacterScene, false);
    } else {
        SetLink(kCharacterScene, scene, false);
    }
    m_position = point;
    m_exactX = point.x;
    m_exactY = point.y;
    SetPoint(kCharacterPosition, point, kWriteSilently);
    if (direction != -1) {
        m_walkAnimationIndex = AnimationIndexForDirection(direction, 0);
        SetInt(kCharacterDirection, direction, kWriteSilently);
    }
    StopWalking(false);
    SetInt(kCharacterWalkState, m_walkState, kWriteSilently);
    StopSpecialAnimation(true);
    // The scale table is not rebuilt here; ResizeScaleTable does that when given a row count.
    SetWaySystem(scene.GetLink(kSceneWaySystem), false);
    // The old areas are forgotten without running their leave actions, while each area at the new
    // point runs its enter actions.
    m_areas.clear();
    if (const TSceneActionAreaList* areas = GetSceneActionAreas(scene)) {
        for (TSceneActionArea* area : *areas) {
            if (area->AppliesToCharacter(*this) && area->Contains(point)) {
                m_areas.push_back(area);
                RunAreaActions(*area, kExecutionTypeAreaEnter);
            }
        }
    }
}

void TGCharacter::SetWalkSound(const wxFileName& path)
{
    // The old sound has to stop before the path changes, since StopWalkSound finds it by
    // m_walkSound. The new one starts only if the character is walking.
    StopWalkSound();
    m_walkSound = path;
    m_hasWalkSound = !path.GetFullPath().empty();
    StartWalkSound();
}

int32_t TGCharacter::WalkSoundBalance(int32_t x, int32_t width)
{
    if (width <= 0) {
        return 0;
    }
    const double clamped = std::clamp<double>(x, 0.0, width);
    // Maps the left edge to -100, the middle to 0 and the right edge to 100: x 600 in a width of
    // 800 gives 50. Positions outside the view take the value of the nearer edge.
    return static_cast<int32_t>(clamped / width * 200.0 - 100.0);
}

int32_t TGCharacter::WalkSoundBalanceInView() const
{
    if (g_gameControl == nullptr) {
        return 0;
    }
    int32_t width = 0;
    int32_t height = 0;
    g_gameControl->GetGameSize(width, height);
    // The shown scene's own scroll position: scrolling at the screen edges moves it without
    // writing it to the game record.
    const int64_t x = int64_t{m_position.x} - g_gameControl->GetScene().GetScrollPosition().x;
    return WalkSoundBalance(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                            width);
}

// May be called repeatedly: m_walkSoundPlaying keeps a second copy from starting.
void TGCharacter::StartWalkSound()
{
    if (m_walkState != eWalkStateWalking || !m_hasWalkSound || m_walkSoundPlaying ||
        !IsOnShownScene() || g_gameControl == nullptr || g_gameControl->GetSound() == nullptr) {
        return;
    }
    // The scale doubles as the volume, so a smaller figure sounds quieter; a scale of 150 is held
    // at 100.
    const int32_t volume = std::clamp(GetInt(kCharacterScale), 0, 100);
    g_gameControl->GetSound()->StartSound(m_walkSound, volume, WalkSoundBalanceInView(), true,
                                          kWalkSoundCategory, true, 0);
    m_walkSoundPlaying = true;
}

void TGCharacter::StopWalkSound()
{
    if (!m_walkSoundPlaying) {
        return;
    }
    if (g_gameControl != nullptr && g_gameControl->GetSound() != nullptr) {
        g_gameControl->GetSound()->StopByName(m_walkSound);
    }
    m_walkSoundPlaying = false;
}

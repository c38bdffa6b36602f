// The game control's scrolling of the shown scene: the movement to a scroll target, the view
// following a character, centring and jumping, and scrolling at the screen edges; and the
// per-frame update of the characters' walk sounds. The steps themselves are in ScrollStep.cpp.
#include "control/GameControl.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "game/Character.h"
#include "media/SoundInterface.h"

namespace {

// The walk sounds are adjusted at most this often.
constexpr int32_t kCharacterSoundIntervalMs = 500;

} // namespace

// Lets one frame's movement through or holds it back, and returns the step's moving flag, or false
// when held. A pending scroll target goes ahead wherever the current character is. Plain following
// also waits until the pointer has left the screen edge, so that it does not pull against
// ScrollAtScreenEdges.
bool TGameControl::UpdateScrolling()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    // The follow needs the current character on the shown scene.
    const bool allowed = (game.GetBool(kGameScrollToTarget) ||
                          (!m_mouseAtScreenEdge && m_currentCharacter != nullptr &&
                           m_currentCharacter->IsOnShownScene())) &&
                         !m_runtimeScene.GetBool(kSceneIsMenu) && m_followedCharacter != nullptr &&
                         !m_runtimeScene.IsChangingScene();
    if (!allowed) {
        // Time spent held back must not count, or the first step allowed again would cover the
        // whole pause in one leap.
        m_scrollStopwatch.Restart();
        return false;
    }
    TScrollInput input;
    input.position = m_followedCharacter->GetPosition();
    input.rect = m_followedCharacter->GetFrameRect();
    input.direction = m_followedCharacter->GetDirection();
    input.walking = m_followedCharacter->IsWalking();
    return ApplyScrolling(input);
}

// The caller supplies only the character's part of the input; the scene's geometry and the game
// record's scroll settings are filled in here before StepScrolling decides the step.
bool TGameControl::ApplyScrolling(TScrollInput input)
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    THScene& scene = m_runtimeScene;
    // Each step builds on the exact position, because short steps would get lost if they started
    // from the whole coordinates kept in the record.
    input.scroll = scene.GetExactScrollPosition();
    input.content = scene.GetContentSize();
    input.view = scene.GetViewSize();
    input.target = game.GetPoint(kGameScrollTarget);
    input.toTarget = game.GetBool(kGameScrollToTarget);
    input.follow = game.GetBool(kGameScrollFollowsCharacter);
    input.marginX = game.GetInt(kGameFollowMarginX);
    input.marginY = game.GetInt(kGameFollowMarginY);
    input.horizontal = game.GetInt(kGameScrollDirectionX);
    input.vertical = game.GetInt(kGameScrollDirectionY);
    input.step = ScrollStepLength(m_scrollStopwatch.Elapsed(), m_edgeScrollSpeed);

    const TScrollStep step = StepScrolling(input);
    if (step.moveX) {
        scene.SetScrollX(step.x);
    }
    if (step.moveY) {
        scene.SetScrollY(step.y);
    }
    // A step towards a target leaves the stored directions alone. A following step writes them
    // back, since they are the input from which the next frame's step continues.
    if (input.toTarget) {
        if (step.targetReached) {
            game.SetBool(kGameScrollToTarget, false, kWriteSilently);
            // Writing a target switched edge scrolling off in OnFieldChanged; on arrival the
            // scene's own setting applies again.
            scene.SetEdgeScrolling(scene.GetBool(kSceneEdgeScrolling));
        }
    } else if (input.follow) {
        game.SetInt(kGameScrollDirectionX, step.horizontal, kWriteSilently);
        game.SetInt(kGameScrollDirectionY, step.vertical, kWriteSilently);
    }
    // Read back from the scene after both axes are set, so the record holds the position the scene
    // really took.
    game.SetPoint(kGameScrollPosition, scene.GetScrollPosition(), kWriteSilently);
    m_scrollStopwatch.Restart();
    return step.moving;
}

// Works out the follow directions afresh without moving the view, for instance after a change of
// the followed character. Nothing happens unless the given character is the one the game record
// follows, following is on and the character stands on the shown scene.
void TGameControl::CheckScrollBorders(const TOrvaneObject& character)
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    if (m_runtimeScene.GetBool(kSceneIsMenu) || m_followedCharacter == nullptr ||
        !game.GetLink(kGameFollowedCharacter).Equals(character) ||
        !game.GetBool(kGameScrollFollowsCharacter)) {
        return;
    }
    if (!m_followedCharacter->IsOnShownScene()) {
        return;
    }
    TScrollInput input;
    input.position = m_followedCharacter->GetPosition();
    input.rect = m_followedCharacter->GetFrameRect();
    input.scroll = m_runtimeScene.GetExactScrollPosition();
    input.content = m_runtimeScene.GetContentSize();
    input.view = m_runtimeScene.GetViewSize();
    input.marginX = game.GetInt(kGameFollowMarginX);
    input.marginY = game.GetInt(kGameFollowMarginY);
    int32_t horizontal = game.GetInt(kGameScrollDirectionX);
    int32_t vertical = game.GetInt(kGameScrollDirectionY);
    // The stored directions go in as the starting state, and what the check leaves in them is
    // written back below.
    CheckScrollBorderStates(input, horizontal, vertical);
    game.SetInt(kGameScrollDirectionX, horizontal, kWriteSilently);
    game.SetInt(kGameScrollDirectionY, vertical, kWriteSilently);
}

void TGameControl::CenterScrollOnCharacter()
{
    if (m_currentCharacter == nullptr || !m_currentCharacter->IsOnShownScene()) {
        return;
    }
    CenterScrollAt(m_currentCharacter->GetPosition(), m_currentCharacter->GetFrameRect());
}

// Puts the position in the middle of the view horizontally. Vertically the middle of the frame is
// used, or the position itself when the frame is empty.
void TGameControl::CenterScrollAt(const TPoint& position, const TRect& rect)
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    THScene& scene = m_runtimeScene;
    const TSize& view = scene.GetViewSize();
    // (-1, -1) means there is no position: the view stays, but the directions are still reset and
    // the scroll position stored.
    if (position != TPoint{-1, -1}) {
        // With a view of 800 by 600, x = 1000 gives scroll x 600; a frame at y = 400 with height
        // 150 gives 400 + 75 - 300 = 175.
        scene.SetScrollX(static_cast<double>(position.x) - (view.width >> 1));
        if (rect.width > 0 && rect.height > 0) {
            scene.SetScrollY(static_cast<double>(rect.y) + (rect.height >> 1) - (view.height >> 1));
        } else {
            scene.SetScrollY(static_cast<double>(position.y) - (view.height >> 1));
        }
    }
    // The view has just been placed, so a direction left from an earlier follow must not carry it
    // on.
    game.SetInt(kGameScrollDirectionX, eScrollFollowNone, kWriteSilently);
    game.SetInt(kGameScrollDirectionY, eScrollFollowNone, kWriteSilently);
    game.SetPoint(kGameScrollPosition, scene.GetScrollPosition(), kWriteSilently);
}

void TGameControl::JumpToScrollTarget()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    const TPoint target = game.GetPoint(kGameScrollTarget);
    m_runtimeScene.SetScrollX(target.x);
    m_runtimeScene.SetScrollY(target.y);
    game.SetPoint(kGameScrollPosition, m_runtimeScene.GetScrollPosition(), kWriteSilently);
    if (game.GetBool(kGameScrollFollowsCharacter)) {
        // While following is on, the character wins over the target; if it is not on the shown
        // scene, the view stays at the target.
        CenterScrollOnCharacter();
    }
    // Without this, UpdateScrolling would go on treating the target as pending.
    game.SetBool(kGameScrollToTarget, false, kWriteSilently);
}

// Moves the view while the pointer is in the margin at a screen edge and content remains on that
// side. The flag it sets holds back following in UpdateScrolling.
void TGameControl::ScrollAtScreenEdges()
{
    if (m_quitRequested) {
        return;
    }
    // Cleared before the next check, so that leaving early there does not keep following blocked.
    m_mouseAtScreenEdge = false;
    THScene& scene = m_runtimeScene;
    // Until the pointer first enters the window its position is unknown, (-1, -1), and it is at
    // no edge: the view stays where the start or a savegame put it.
    if (!scene.IsEdgeScrolling() || m_lastMousePosition == TPoint{-1, -1}) {
        m_edgeScrollStopwatch.Restart();
        return;
    }
    TOrvaneObject game;
    m_project->GetGameObject(game);
    const int64_t ex = game.GetInt(kGameEdgeMarginX);
    const int64_t ey = game.GetInt(kGameEdgeMarginY);
    const int64_t mx = m_lastMousePosition.x;
    const int64_t my = m_lastMousePosition.y;
    const int64_t gw = m_gameWidth;
    const int64_t gh = m_gameHeight;
    // The margins include their limits: with a width of 800 and a margin of 10, x = 10 and x = 790
    // are at the edge, 11 to 789 are not. The flag is set even where the view can move no further.
    m_mouseAtScreenEdge = !(ex < mx && mx < gw - ex && ey < my && my < gh - ey);

    const double step = ScrollStepLength(m_edgeScrollStopwatch.Elapsed(), m_edgeScrollSpeed);
    const TExactPoint scroll = scene.GetExactScrollPosition();
    const TSize& content = scene.GetContentSize();
    // Content 1000 wide in a game 800 wide stops at scroll 200, as 1000 > 200 + 800 no longer
    // holds. The axes are tested separately, so a corner scrolls diagonally.
    if (mx >= gw - ex && content.width > scroll.x + static_cast<double>(gw)) {
        scene.SetScrollX(scroll.x + step);
    }
    if (mx <= ex && scroll.x > 0.0) {
        scene.SetScrollX(scroll.x - step);
    }
    if (my >= gh - ey && content.height > scroll.y + static_cast<double>(gh)) {
        scene.SetScrollY(scroll.y + step);
    }
    if (my <= ey && scroll.y > 0.0) {
        scene.SetScrollY(scroll.y - step);
    }
    m_edgeScrollStopwatch.Restart();
}

void TGameControl::UpdateCharacterSounds()
{
    if (m_characterSoundStopwatch.Elapsed() < kCharacterSoundIntervalMs) {
        return;
    }
    if (m_sound != nullptr) {
        for (TGCharacter* character : m_runtimeScene.GetCharacterList()) {
            if (!character->IsWalkSoundPlaying()) {
                continue;
            }
            // The character's scale serves as the volume, limited to 0 to 100: a scale of 40 plays
            // at 40, one of 130 at 100.
            const int32_t volume = std::clamp(character->GetInt(kCharacterScale), 0, 100);
            // The walk sound was started looping and must go on for as long as the walk: the
            // update only moves it with the view.
            m_sound->SetPropertiesByName(character->GetWalkSound(), volume,
                                         character->WalkSoundBalanceInView(), 3, true, 0);
        }
    }
    m_characterSoundStopwatch.Restart();
}

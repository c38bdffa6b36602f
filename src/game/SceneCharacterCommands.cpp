// The action-part commands that change scenes and the current character, place, move, turn,
// dress and fade characters and objects, and set the view. Almost all of them only write record
// fields; the handlers of the scene, the characters and the objects react to the notified writes.
// In a skipped cutscene the scene and character changes are recorded in the skip state, and walks
// place the character at once.
#include <algorithm>
#include <limits>
#include <wx/log.h>

#include "control/GameControl.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScenes.h"
#include "data/LinkOfTable.h"
#include "data/Orvane.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/ActionStep.h"
#include "game/Character.h"
#include "game/TraceFlags.h"

namespace {

// The runtime character of the link, or the current character when the link is empty or names
// no character; null only without a game control or characters.
TGCharacter* CharacterOf(const TOrvaneObject& part, int32_t fieldId)
{
    return g_gameControl != nullptr ? g_gameControl->FindCharacterOrCurrent(part.GetLink(fieldId))
                                    : nullptr;
}

// The scene the part links through link A, or the shown scene when it links none.
TOrvaneObject SceneOrShown(const TOrvaneObject& part)
{
    TOrvaneObject scene = LinkOfTable(part, kPartLinkA, eScenes);
    if (scene.IsNull() && g_gameControl != nullptr) {
        scene.Assign(&g_gameControl->GetScene());
    }
    return scene;
}

TOrvaneObject GameOf(const TOrvaneObject& record)
{
    TOrvaneObject game;
    if (TOrvane* project = record.GetProject()) {
        project->GetGameObject(game);
    }
    return game;
}

// Integer 328 of the value record at link B, or integer A when link B links no value.
int32_t ValueOrIntegerA(const TOrvaneObject& part)
{
    const TOrvaneObject value = LinkOfTable(part, kPartLinkB, eValues);
    return value.IsNull() ? part.GetInt(kPartIntegerA) : value.GetInt(kValueInteger);
}

int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// A fade of a character or object: the duration written silently first, so that the target's
// notified write starts the fade with it.
void StartFade(TOrvaneObject record, const TOrvaneObject& part, int32_t durationField,
               int32_t targetField)
{
    if (record.IsNull()) {
        return;
    }
    record.SetInt(durationField, part.GetInt(kPartIntegerB), kWriteSilently);
    record.SetInt(targetField, ValueOrIntegerA(part), kWriteIfChanged);
}

// One edge of the scene's scroll area: first and last column (or row) become position and size.
// A last before the first gives a size of 0 or less, which the scene's scrolling clamps.
void SetScrollRange(const TOrvaneObject& part, bool columns)
{
    TOrvaneObject scene = SceneOrShown(part);
    if (scene.IsNull()) {
        return;
    }
    const int32_t first = part.GetInt(kPartIntegerA);
    const int32_t size = Saturated(static_cast<int64_t>(part.GetInt(kPartIntegerB)) - first + 1);
    TRect area = scene.GetRect(kSceneScrollArea);
    if (columns) {
        area.x = first;
        area.width = size;
    } else {
        area.y = first;
        area.height = size;
    }
    scene.SetRect(kSceneScrollArea, area, kWriteIfChanged);
}

void SetOutfit(const TOrvaneObject& part)
{
    const TOrvaneObject outfit = LinkOfTable(part, kPartLinkA, eOutfits);
    TOrvaneObject character = outfit.IsNull() ? TOrvaneObject() : outfit.GetParent();
    if (character.IsNull() || character.GetObjectLink().tableId != eCharacters) {
        return;
    }
    TGCharacter* runtime =
        g_gameControl != nullptr ? g_gameControl->FindCharacter(character) : nullptr;
    // Keeping the old outfit's animations loaded: the change must not unload them.
    if (runtime != nullptr && part.GetInt(kPartIntegerA) != 0) {
        runtime->SetPreloadAnimations(false);
    }
    character.SetLink(kCharacterOutfit, outfit, true);
    if (runtime != nullptr) {
        runtime->SetPreloadAnimations(true);
    }
}

// FOLLOW_CHARACTER: integer A 1 makes the current character follow C, any other value makes C
// follow the current character.
void FollowCharacter(const TOrvaneObject& part, TGCharacter* other)
{
    TGCharacter* current =
        g_gameControl != nullptr ? g_gameControl->GetCurrentCharacter() : nullptr;
    if (other == nullptr || current == nullptr) {
        return;
    }
    const bool currentFollows = part.GetInt(kPartIntegerA) == 1;
    TOrvaneObject follower = currentFollows ? TOrvaneObject(*current) : TOrvaneObject(*other);
    const TOrvaneObject leader = currentFollows ? TOrvaneObject(*other) : TOrvaneObject(*current);
    follower.SetInt(kCharacterFollowDistance, part.GetInt(kPartIntegerB), kWriteIfChanged);
    const TOrvaneObject action = LinkOfTable(part, kPartLinkB, eActions);
    if (action.IsNull()) {
        follower.ClearLink(kCharacterFollowAction, true);
    } else {
        follower.SetLink(kCharacterFollowAction, action, true);
    }
    follower.SetLink(kCharacterFollowed, leader, true);
}

bool IsOnShownScene(const TGCharacter& character)
{
    return g_gameControl != nullptr &&
           character.GetLink(kCharacterScene).Equals(g_gameControl->GetScene());
}

} // namespace

bool TGAction::ChangeSceneOrCharacter(const TOrvaneObject& part, int32_t command, TStep& step)
{
    if (g_gameControl == nullptr) {
        return true;
    }
    THScene& shown = g_gameControl->GetScene();
    const bool fade = part.GetInt(kPartIntegerA) != 0;
    switch (command) {
    case CHANGE_SCENE: {
        const TOrvaneObject object = LinkOfTable(part, kPartLinkA, eObjects);
        TGCharacter* character = CharacterOf(part, kPartLinkB);
        const int32_t direction = part.GetInt(kPartIntegerB);
        if (step.skip) {
            if (step.skipState != nullptr && !object.IsNull()) {
                const TOrvaneObject scene = object.GetParent();
                step.skipState->scene.Assign(&scene);
            }
            shown.PlaceCharacterAtObject(character, object, direction);
        } else {
            shown.ShowSceneAtObject(character, object, fade, direction);
        }
        SetSuspended(false);
        break;
    }
    case SHOW_SCENE: {
        const TOrvaneObject scene = LinkOfTable(part, kPartLinkA, eScenes);
        if (step.skip) {
            if (step.skipState != nullptr && !scene.IsNull()) {
                step.skipState->scene.Assign(&scene);
            }
        } else {
            shown.ShowScene(scene, fade);
        }
        SetSuspended(false);
        break;
    }
    case SHOW_CHARACTER: {
        const TGCharacter* character = CharacterOf(part, kPartLinkA);
        const TOrvaneObject scene =
            character != nullptr ? character->GetLink(kCharacterScene) : TOrvaneObject();
        if (!step.skip) {
            shown.ShowScene(scene, fade);
        } else if (step.skipState != nullptr && !scene.IsNull()) {
            step.skipState->scene.Assign(&scene);
        }
        break;
    }
    case CHANGE_CHARACTER: {
        const TGCharacter* character = CharacterOf(part, kPartLinkA);
        if (character == nullptr) {
            break;
        }
        if (!step.skip) {
            // A blocking text or a dialog keeps the current character.
            if (g_gameControl->NoBlockingTextOrDialog()) {
                g_gameControl->ChangeCharacter(*character, fade, TOrvaneObject());
            }
        } else if (step.skipState != nullptr) {
            step.skipState->character = *character;
            const TOrvaneObject scene = character->GetLink(kCharacterScene);
            if (!scene.IsNull()) {
                step.skipState->scene.Assign(&scene);
            }
        }
        break;
    }
    default:
        return false;
    }
    return true;
}

bool TGAction::WalkCharacter(const TOrvaneObject& part, int32_t command, TStep& step)
{
    TGCharacter* character = CharacterOf(part, kPartLinkA);
    if (character == nullptr) {
        return true;
    }
    if (command == WAIT_FOR_CHARACTER) {
        if (!step.skip && character->IsWalking()) {
            step.stop = true;
        }
        return true;
    }
    bool wait = false;
    TOrvaneObject object;
    TPoint destination;
    switch (command) {
    case WALK_TO_OBJECT:
    case WALK_TO_OBJECT_2:
    case WALK_TO_OBJECT_AND_WAIT:
        wait = command == WALK_TO_OBJECT_AND_WAIT || part.GetInt(kPartIntegerA) != 0;
        object = LinkOfTable(part, kPartLinkB, eObjects);
        destination = object.GetPoint(kObjectStandPosition);
        break;
    case WALK_TO_POSITION:
    case WALK_TO_POSITION_2:
        wait = part.GetInt(kPartIntegerC) != 0;
        destination = TPoint{part.GetInt(kPartIntegerA), part.GetInt(kPartIntegerB)};
        break;
    default:
        return false;
    }
    const bool toObject = command != WALK_TO_POSITION && command != WALK_TO_POSITION_2;
    // A waiting part runs again in every step until the walk ends; the destination is written
    // only by its first run, so that the walk is not started again.
    if (!wait || !GetBool(kActiveWaiting)) {
        if (!toObject || !object.IsNull()) {
            character->SetPoint(step.skip ? kCharacterPosition : kCharacterWalkDestination,
                                destination, kWriteIfChanged);
        }
        if (!wait) {
            return true;
        }
    }
    SetBool(kActiveWaiting, true, kWriteIfChanged);
    if (!step.skip && character->IsWalking()) {
        step.stop = true;
        return true;
    }
    SetBool(kActiveWaiting, false, kWriteIfChanged);
    return true;
}

bool TGAction::RunCharacterCommand(const TOrvaneObject& part, int32_t command, const TStep& step)
{
    if (command == SET_OUTFIT) {
        SetOutfit(part);
        return true;
    }
    // Commands whose character is at link B, and those whose character is at link A.
    const bool atLinkB = command == SET_COMMENT_SET || command == SET_CHARACTER_FONT;
    TGCharacter* character = CharacterOf(part, atLinkB ? kPartLinkB : kPartLinkA);
    if (character == nullptr) {
        return true;
    }
    const int32_t integerA = part.GetInt(kPartIntegerA);
    switch (command) {
    case CHARACTER_TO_OBJECT: {
        const TOrvaneObject object = LinkOfTable(part, kPartLinkB, eObjects);
        const int32_t direction =
            integerA == -1 ? object.GetInt(kObjectArrivalDirection) : integerA;
        g_gameControl->GetScene().PlaceCharacterAtObject(character, object, direction);
        break;
    }
    case CHARACTER_TO_POSITION: {
        TOrvaneObject scene = LinkOfTable(part, kPartLinkB, eScenes);
        if (scene.IsNull()) {
            scene.Assign(&g_gameControl->GetScene());
        }
        g_gameControl->GetScene().PlaceCharacterAtPosition(
            character, scene, TPoint{integerA, part.GetInt(kPartIntegerB)});
        break;
    }
    case STOP_WALKING:
        character->StopWalking(true);
        break;
    case TURN_CHARACTER:
        // A walking character keeps the direction of its walk.
        if (character->GetInt(kCharacterWalkState) == eWalkStateStanding) {
            character->SetInt(kCharacterDirection, integerA, kWriteIfChanged);
        }
        break;
    case FOLLOW_CHARACTER:
        FollowCharacter(part, character);
        break;
    case STOP_FOLLOWING:
        character->ClearLink(kCharacterFollowed, true);
        break;
    case SHOW_HIDE_CHARACTER:
        // Only 1 hides.
        character->SetBool(kCharacterVisible, integerA != 1, kWriteIfChanged);
        break;
    case SET_COMMENT_SET:
        if (const TOrvaneObject set = LinkOfTable(part, kPartLinkA, eCommentSets); !set.IsNull()) {
            character->SetLink(kCharacterCommentSet, set, true);
        }
        break;
    case SET_OUTFIT_SPEED:
        if (TOrvaneObject outfit = character->GetLink(kCharacterOutfit); !outfit.IsNull()) {
            outfit.SetInt(kOutfitWalkSpeed, integerA, kWriteIfChanged);
        }
        break;
    case SET_WALK_SOUND:
        character->SetPath(kCharacterWalkSound, part.GetPath(kPartPath), kWriteIfChanged);
        break;
    case SET_CHARACTER_FONT:
        if (const TOrvaneObject font = LinkOfTable(part, kPartLinkA, eFonts); !font.IsNull()) {
            character->SetLink(kCharacterFont, font, true);
        }
        break;
    case SET_ANIMATION_VARIANT:
        character->SetInt(kCharacterVariant, integerA, kWriteIfChanged);
        break;
    case FADE_CHARACTER:
        StartFade(*character, part, kCharacterFadeDuration, kCharacterFadeTarget);
        break;
    case PRELOAD_UNLOAD_CHARACTER:
        if (IsOnShownScene(*character)) {
            if (IsTracingActions()) {
                wxLogWarning("'Preload/Unload character' action part of action '%s' (data id: "
                             "%d) was not executed because character '%s' (id: %d) is on current "
                             "scene.",
                             m_dataAction.GetName(), m_dataAction.GetObjectLink().objectId,
                             character->GetName(), character->GetObjectLink().objectId);
            }
        } else if (integerA != 0) {
            character->UnloadAnimations();
        } else if (!step.skip) {
            // A skipped cutscene loads nothing ahead.
            character->PreloadAnimations();
        }
        break;
    default:
        return false;
    }
    return true;
}

bool TGAction::RunSceneCommand(const TOrvaneObject& part, int32_t command, const TStep& step)
{
    TOrvaneObject game = GameOf(part);
    const int32_t integerA = part.GetInt(kPartIntegerA);
    const int32_t integerB = part.GetInt(kPartIntegerB);
    switch (command) {
    case FADE_OBJECT:
        StartFade(LinkOfTable(part, kPartLinkA, eObjects), part, kObjectFadeDuration,
                  kObjectFadeTarget);
        break;
    case SET_WAY_SYSTEM: {
        const TOrvaneObject waySystem = LinkOfTable(part, kPartLinkA, eWaySystems);
        TOrvaneObject scene = waySystem.IsNull() ? TOrvaneObject() : waySystem.GetParent();
        if (!scene.IsNull() && scene.GetObjectLink().tableId == eScenes) {
            scene.SetLink(kSceneWaySystem, waySystem, true);
        }
        break;
    }
    case SET_SCENE_CHANGE_FADE:
        game.SetInt(kGameSceneChangeEffect, integerA, kWriteIfChanged);
        game.SetInt(kGameFadeDuration, integerB, kWriteIfChanged);
        break;
    case SET_LIGHT_MAP:
        if (TOrvaneObject scene = SceneOrShown(part); !scene.IsNull()) {
            scene.SetPath(kSceneLightMap, part.GetPath(kPartPath), kWriteIfChanged);
        }
        break;
    case SET_BRIGHTNESS:
        if (TOrvaneObject scene = SceneOrShown(part); !scene.IsNull()) {
            scene.SetInt(kSceneBrightness, integerA, kWriteIfChanged);
        }
        break;
    case SET_SCROLL_RANGE_X:
    case SET_SCROLL_RANGE_Y:
        SetScrollRange(part, command == SET_SCROLL_RANGE_X);
        break;
    case SCROLL_TO_OBJECT:
        if (const TOrvaneObject object = LinkOfTable(part, kPartLinkA, eObjects);
            !object.IsNull() && g_gameControl != nullptr) {
            const TSize& view = g_gameControl->GetScene().GetViewSize();
            const TPoint at = object.GetPoint(kObjectStandPosition);
            game.SetPoint(kGameScrollTarget,
                          TPoint{Saturated(static_cast<int64_t>(at.x) - (view.width >> 1)),
                                 Saturated(static_cast<int64_t>(at.y) - (view.height >> 1))},
                          kWriteAlways);
        }
        break;
    case SCROLL_TO_POSITION:
        game.SetPoint(kGameScrollTarget, TPoint{integerA, integerB}, kWriteAlways);
        break;
    case SCROLL_FOLLOW_CHARACTER:
        game.SetBool(kGameScrollFollowsCharacter, integerA == 0, kWriteIfChanged);
        if (const TGCharacter* character = CharacterOf(part, kPartLinkA); character != nullptr) {
            game.SetLink(kGameFollowedCharacter, *character, true);
        }
        break;
    case SET_OBJECT_COUNTDOWNS:
        if (g_gameControl != nullptr) {
            g_gameControl->GetScene().SetObjectCountdowns(
                integerA, Saturated(static_cast<int64_t>(integerB) + 1));
        }
        break;
    case QUAKE:
        if (integerA != 0) {
            game.SetBool(kGameQuakeOn, false, kWriteAlways);
        } else if (integerB > 0) {
            // Strength and interval first, so that the start reads them.
            game.SetInt(kGameQuakeStrength, integerB, kWriteSilently);
            game.SetInt(kGameQuakeInterval, part.GetInt(kPartIntegerC), kWriteSilently);
            game.SetBool(kGameQuakeOn, true, kWriteAlways);
        }
        break;
    case FADE_OVERLAYS:
        if (g_gameControl != nullptr) {
            THScene& scene = g_gameControl->GetScene();
            const bool show = integerA == 0;
            // A skipped cutscene hides the overlays but shows them without a fade.
            if (!show || !step.skip) {
                scene.StartOverlayFade(show, integerB);
            }
            scene.UpdateOverlayFade();
        }
        break;
    default:
        return false;
    }
    return true;
}

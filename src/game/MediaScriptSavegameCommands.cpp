// The action-part commands of animations, values and conditions, sounds, music and videos, Lua
// scripts and savegames. Most call the running animations, the sound object, the Lua host or the
// game control; the few field writes use write mode 1 unless a comment says otherwise. Values
// are computed in 64 bits and wrap to the 32 bits a value holds, so no game data can make the
// arithmetic undefined.
#include <algorithm>
#include <lua.hpp>
#include <wx/log.h>

#include "control/GameControl.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsScenes.h"
#include "data/FieldsScripts.h"
#include "data/LinkOfTable.h"
#include "data/Orvane.h"
#include "data/TTCondition.h"
#include "data/TTValue.h"
#include "data/TableIds.h"
#include "game/Action.h"
#include "game/ActionStep.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "media/SoundInterface.h"
#include "script/LuaHost.h"

namespace {

// Bookmarks the savegame parts may name.
constexpr int32_t kLastBookmark = 99;

int32_t ClampVolume(int64_t volume)
{
    return static_cast<int32_t>(std::clamp<int64_t>(volume, 0, 100));
}

// The active record of the animation; null when it does not run.
TOrvaneObject ActiveAnimationOf(const TOrvaneObject& animation)
{
    TOrvaneObject active;
    if (TOrvane* project = animation.GetProject(); project != nullptr && !animation.IsNull()) {
        project->GetActiveObject(active, eActiveAnimations, animation);
    }
    return active;
}

} // namespace

bool TGAction::RunMediaScriptSavegameCommand(const TOrvaneObject& part, int32_t command,
                                             TStep& step)
{
    switch (command) {
    case PLAY_HIDE_ANIMATION:
        PlayOrHideAnimation(part, step);
        break;
    case WAIT_FOR_ANIMATION:
        WaitForAnimation(part, step);
        break;
    case SET_FIRST_FRAME:
        SetAnimationFrame(part, kActiveFirstFrame);
        break;
    case SET_LAST_FRAME:
        SetAnimationFrame(part, kActiveLastFrame);
        break;
    case PRELOAD_UNLOAD_ANIMATION:
        PreloadOrUnloadAnimation(part, step);
        break;
    case SET_ANIMATION_POSITION:
        SetAnimationPosition(part);
        break;
    case SET_RANDOM_VALUE:
        TTValue(LinkOfTable(part, kPartLinkA, eValues))
            .SetRandom(part.GetInt(kPartIntegerA), part.GetInt(kPartIntegerB));
        break;
    case SET_CONDITION:
        // Integer A 0 sets the condition true, any other value false.
        TTCondition(LinkOfTable(part, kPartLinkA, eConditions))
            .SetValue(part.GetInt(kPartIntegerA) == 0);
        break;
    case PLAY_SOUND:
        StartSound(part, false, step);
        break;
    case PLAY_SOUND_LOOPED:
        StartSound(part, true, step);
        break;
    case STOP_SOUND:
        if (TSoundInterface* sound = CurrentSound()) {
            sound->StopByName(part.GetPath(kPartPath));
        }
        break;
    case WAIT_FOR_SOUND:
        WaitForSound(part, step);
        break;
    case SET_SOUND_VOLUME:
        SetSoundVolume(part);
        break;
    case SET_VOLUME:
        SetVolume(part);
        break;
    case SET_SCENE_MUSIC:
        SetSceneMusic(part, step);
        break;
    case PLAY_VIDEO:
        PlayVideo(part, step);
        break;
    case RUN_SCRIPT:
        if (const TOrvaneObject script = LinkOfTable(part, kPartLinkA, eScripts);
            !script.IsNull()) {
            RunScript(script.GetString(kScriptCode));
        }
        break;
    case RUN_LUA_CODE:
        RunScript(part.GetString(kPartString));
        break;
    case DELETE_SAVEGAME:
        DeleteSavegame(part);
        break;
    case SCROLL_SAVEGAMES:
        if (g_gameControl != nullptr) {
            g_gameControl->GetScene().ScrollSavegames(part.GetInt(kPartIntegerA) != 0);
        }
        break;
    case LOAD_SAVE_GAME:
    case LOAD_SAVE_AUTOSAVE:
        LoadOrSaveGame(part, command, step);
        break;
    default:
        return false;
    }
    return true;
}

void TGAction::PlayOrHideAnimation(const TOrvaneObject& part, TStep& step)
{
    const TOrvaneObject linked = part.GetLink(kPartLinkA);
    if (part.GetInt(kPartIntegerA) != 0) {
        // Hiding, in both modes.
        const int32_t table = linked.IsNull() ? -1 : linked.GetObjectLink().tableId;
        if (table == eAnimations) {
            StopDataAnimation(linked);
        } else if (table == eCharacters && g_gameControl != nullptr) {
            TGCharacter* character = g_gameControl->FindCharacter(linked);
            if (character != nullptr && character->IsActionAnimationPlaying()) {
                character->StopSpecialAnimation(true);
            }
        }
        return;
    }
    if (step.skip) {
        // A wait begun before the skip ends with it: left set, the next waiting part of the
        // action would take it for its own and go on without starting its text, walk or
        // animation.
        SetBool(kActiveWaiting, false, kWriteIfChanged);
        return;
    }
    const bool wait = part.GetInt(kPartIntegerC) != 0;
    if (!wait || !GetBool(kActiveWaiting)) {
        if (!linked.IsNull() && linked.GetObjectLink().tableId == eAnimations) {
            PlayAnimation(linked, part.GetInt(kPartIntegerB) == 1);
        }
        if (!wait) {
            return;
        }
        SetBool(kActiveWaiting, true, kWriteIfChanged);
    }
    if (IsAnimationRunning(linked)) {
        step.stop = true;
        return;
    }
    SetBool(kActiveWaiting, false, kWriteIfChanged);
}

void TGAction::WaitForAnimation(const TOrvaneObject& part, TStep& step)
{
    if (!step.skip && IsAnimationRunning(part.GetLink(kPartLinkA))) {
        step.stop = true;
    }
}

void TGAction::PreloadOrUnloadAnimation(const TOrvaneObject& part, const TStep& step)
{
    const TOrvaneObject animation = LinkOfTable(part, kPartLinkA, eAnimations);
    if (animation.IsNull()) {
        return;
    }
    if (part.GetInt(kPartIntegerA) != 0) {
        UnloadAnimation(animation);
    } else if (!step.skip) {
        PreloadAnimation(animation);
    }
}

void TGAction::SetAnimationFrame(const TOrvaneObject& part, int32_t fieldId)
{
    TOrvaneObject active = ActiveAnimationOf(LinkOfTable(part, kPartLinkA, eAnimations));
    active.SetInt(fieldId, part.GetInt(kPartIntegerA), kWriteIfChanged);
}

void TGAction::SetAnimationPosition(const TOrvaneObject& part)
{
    TOrvaneObject animation = LinkOfTable(part, kPartLinkA, eAnimations);
    if (animation.IsNull()) {
        // An action of an animation frame moves the frame's own animation.
        const TOrvaneObject frame = m_dataAction.GetParent();
        if (!frame.IsNull() && frame.GetObjectLink().tableId == eAnimationFrames) {
            animation = frame.GetParent();
        }
    }
    TOrvaneObject active = ActiveAnimationOf(animation);
    if (active.IsNull()) {
        return;
    }
    const int64_t x = part.GetInt(kPartIntegerA);
    const int64_t y = part.GetInt(kPartIntegerB);
    TPoint position = active.GetPoint(kActivePosition);
    switch (part.GetInt(kPartIntegerC)) {
    case 0:
        position = TPoint{Wrap32(x), Wrap32(y)};
        break;
    case 1:
        position = TPoint{Wrap32(position.x + x), Wrap32(position.y + y)};
        break;
    case 2:
        position = TPoint{Wrap32(position.x - x), Wrap32(position.y - y)};
        break;
    default:
        return;
    }
    active.SetPoint(kActivePosition, position, kWriteIfChanged);
}

void TGAction::StartSound(const TOrvaneObject& part, bool loop, const TStep& step)
{
    TSoundInterface* sound = CurrentSound();
    if (step.skip || sound == nullptr) {
        return;
    }
    const wxFileName& path = part.GetPath(kPartPath);
    const int32_t id =
        sound->StartSound(path, part.GetInt(kPartIntegerA), part.GetInt(kPartIntegerB), loop,
                          TSoundInterface::kCategorySound, false, 0);
    // Integer C 0: the sound plays on through scene changes.
    if (id != -1 && part.GetInt(kPartIntegerC) == 0) {
        sound->KeepSound(path);
    }
}

void TGAction::WaitForSound(const TOrvaneObject& part, TStep& step)
{
    TSoundInterface* sound = CurrentSound();
    if (!step.skip && sound != nullptr && sound->IsPlayingByName(part.GetPath(kPartPath))) {
        step.stop = true;
    }
}

void TGAction::SetSoundVolume(const TOrvaneObject& part)
{
    TSoundInterface* sound = CurrentSound();
    if (sound == nullptr) {
        return;
    }
    const wxFileName& path = part.GetPath(kPartPath);
    const bool music = g_gameControl->GetScene().GetPath(kSceneMusic).SameAs(path, wxPATH_NATIVE);
    const int64_t percent = part.GetInt(kPartIntegerA);
    const int64_t base = music ? sound->GetMusicVolume() : sound->GetSoundVolume();
    const int64_t volume = base * percent / 100;
    sound->SetPropertiesByName(
        path, static_cast<int32_t>(std::clamp<int64_t>(volume, INT32_MIN, INT32_MAX)),
        part.GetInt(kPartIntegerB),
        music ? TSoundInterface::kCategoryMusic : TSoundInterface::kCategorySound, false, 0);
}

void TGAction::SetVolume(const TOrvaneObject& part)
{
    TSoundInterface* sound = CurrentSound();
    if (sound == nullptr) {
        return;
    }
    // Kinds: 0 sound, 1 music, 2 speech, 3 movie, 4 global (not the scripts' order).
    const int32_t kind = part.GetInt(kPartIntegerA);
    int64_t current = 0;
    switch (kind) {
    case 0:
        current = sound->GetSoundVolume();
        break;
    case 1:
        current = sound->GetMusicVolume();
        break;
    case 2:
        current = sound->GetSpeechVolume();
        break;
    case 3:
        current = sound->GetMovieVolume();
        break;
    case 4:
        current = sound->GetGlobalVolume();
        break;
    default:
        return;
    }
    const int64_t amount = part.GetInt(kPartIntegerC);
    switch (part.GetInt(kPartIntegerB)) {
    case 0:
        current = amount;
        break;
    case 1:
        current += amount;
        break;
    case 2:
        current -= amount;
        break;
    default:
        break;
    }
    const int32_t volume = ClampVolume(current);
    sound->SetVolumes(kind == 1 ? volume : -1, kind == 0 ? volume : -1, kind == 2 ? volume : -1,
                      kind == 3 ? volume : -1, kind == 4 ? volume : -1);
}

void TGAction::SetSceneMusic(const TOrvaneObject& part, const TStep& step)
{
    TOrvaneObject scene = LinkOfTable(part, kPartLinkA, eScenes);
    if (scene.IsNull() && g_gameControl != nullptr) {
        scene.Assign(&g_gameControl->GetScene());
    }
    if (scene.IsNull()) {
        return;
    }
    scene.SetInt(kSceneMusicVolume, part.GetInt(kPartIntegerA), kWriteSilently);
    scene.SetInt(kSceneMusicBalance, part.GetInt(kPartIntegerB), kWriteSilently);
    const wxFileName& path = part.GetPath(kPartPath);
    if (!step.skip) {
        // The scene restarts its music when the path changed.
        scene.SetPath(kSceneMusic, path, kWriteIfChanged);
        return;
    }
    if (scene.GetPath(kSceneMusic).SameAs(path, wxPATH_NATIVE)) {
        return;
    }
    // The skip starts the music of the scene it ends on.
    if (step.skipState != nullptr) {
        std::vector<TTScene>& changed = step.skipState->changedMusic;
        const bool listed = std::any_of(changed.begin(), changed.end(),
                                        [&](const TTScene& other) { return other.Equals(scene); });
        if (!listed) {
            changed.emplace_back(scene);
        }
    }
    scene.SetPath(kSceneMusic, path, kWriteSilently);
}

void TGAction::PlayVideo(const TOrvaneObject& part, TStep& step)
{
    if (step.skip || g_gameControl == nullptr) {
        return;
    }
    // Sound handling: 1 pauses and resumes, 2 stops, 3 leaves the sounds, any other pauses
    // them; 0 has them resumed at the end of this step.
    const int32_t handling = part.GetInt(kPartIntegerB);
    g_gameControl->PlayVideo(part.GetPath(kPartPath), part.GetInt(kPartIntegerA) != 0, handling);
    if (handling == 0) {
        step.resumeSounds = true;
    }
}

void TGAction::RunScript(wxString code)
{
    code.Replace("<br/>", "\n");
    if (g_luaState == nullptr) {
        return;
    }
    SetPlayerGlobal("currentAction", *this);
    // A failure is logged by the Lua host; the action goes on.
    RunLuaString(code);
    SetPlayerGlobal("currentAction", TOrvaneObject());
}

void TGAction::DeleteSavegame(const TOrvaneObject& part)
{
    if (g_gameControl == nullptr) {
        return;
    }
    if (part.GetInt(kPartIntegerA) == 0) {
        g_gameControl->DeleteSavegame(-1); // the selected savegame
        return;
    }
    // A negative bookmark names no file; -1 would delete the selected savegame instead.
    const int32_t bookmark = part.GetInt(kPartIntegerB);
    if (bookmark >= 0) {
        g_gameControl->DeleteSavegame(bookmark);
    }
}

void TGAction::LoadOrSaveGame(const TOrvaneObject& part, int32_t command, TStep& step)
{
    if (g_gameControl == nullptr) {
        return;
    }
    const bool autosave = command == LOAD_SAVE_AUTOSAVE;
    const int32_t bookmark = part.GetInt(kPartIntegerB);
    const bool bookmarkValid = bookmark >= 0 && bookmark <= kLastBookmark;
    if (part.GetInt(kPartIntegerA) == 0) {
        // A load ends the action, even when it names no bookmark to load.
        SetStopped();
        step.stop = true;
        if (!autosave || bookmarkValid) {
            step.load = true;
            step.loadSlot = autosave ? bookmark : -1;
        }
        return;
    }
    if (!autosave) {
        if (part.GetInt(kPartIntegerB) != 0) {
            SaveAndContinue(-1, step);
            return;
        }
        // A stopped action is not stored; it stays stopped, and the parts after this one still
        // run in this step until one waits.
        SetStopped();
        g_gameControl->SaveGame(-1);
        return;
    }
    if (!bookmarkValid) {
        return;
    }
    const bool wasStopped = m_stopped;
    if (part.GetInt(kPartIntegerC) != 0) {
        SaveAndContinue(bookmark, step);
    } else {
        SetStopped();
        g_gameControl->SaveGame(bookmark);
    }
    m_stopped = wasStopped;
}

void TGAction::SaveAndContinue(int32_t slot, const TStep& step)
{
    const int64_t next = step.index + 1;
    // Saved at its last part, the action has nothing to go on with and is not stored.
    if (next >= step.count) {
        SetStopped();
    }
    SetInt(kActivePartIndex, Wrap32(next), kWriteIfChanged);
    g_gameControl->SaveGame(slot);
    SetInt(kActivePartIndex, Wrap32(step.index), kWriteIfChanged);
}

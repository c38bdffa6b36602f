// The game control's construction, destruction, per-frame update, painting slots and input
// entries. Opening and loading the game are in GameLoading.cpp.
#include "control/GameControl.h"

#include <utility>

#include "control/Interface.h"
#include "control/SceneActionArea.h"
#include "control/TGText.h"
#include "data/OrvaneGame.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "graphics/GraphicsInterface.h"
#include "graphics/ModelRegistry.h"
#include "graphics/PictureIO.h"
#include "graphics/PictureLoadQueue.h"
#include "media/SoundInterface.h"
#include "script/LuaHost.h"
#include "storage/ContainerRegistry.h"

TGameControl* g_gameControl = nullptr;
int32_t g_holdThreshold = 600;
TStopwatch g_pauseStopwatch;

TGameControl::TGameControl()
{
    m_project = new TOrvaneGame();
    g_gameControl = this;
    m_loadingSavegame = false;
    m_spriteCacheCount = 0;
}

TGameControl::~TGameControl()
{
    m_loadingSavegame = true;
    // The texts go before the animations: a speaker whose text ends stands again, which starts
    // an animation. Their stop handlers still run, and may ask whether a character speaks.
    RemoveAllTexts();
    DeleteAllAnimations();
    DestroyModelRegistry();
    DeleteAllActions();
    m_currentCharacter = nullptr;
    m_followedCharacter = nullptr;
    OwnedPointerVectorClear(m_characters);
    m_keyActions.clear();
    FreeContainers();
    OwnedPointerVectorClear(m_interfacesUnderPointer);
    m_dialog.Close();
    m_lastLaidOutCharacter = nullptr;
    for (TPaintControl* interface : m_allInterfaces) {
        delete interface;
    }
    m_allInterfaces.clear();
    m_shownInterfaces.clear();
    DestroySceneActionAreas();
    if (g_gameControl == this) {
        g_gameControl = nullptr;
    }
}

void TGameControl::UpdateFrame()
{
    UpdateScrolling();
    UpdateCharacterSounds();
    UpdateIdleAnimations();
    UpdateRunningAnimations();
    if (!m_runtimeScene.IsMenu()) {
        UpdateWalkingCharacters();
    }
    if (m_cursorControl != nullptr) {
        const bool active =
            m_dialog.IsNull() ? m_interaction.IsOverActiveObject() : m_dialog.HasSelection();
        if (active) {
            m_cursorControl->SetActive();
        } else {
            m_cursorControl->SetInactive();
        }
    }
    UpdateTexts();
    {
        // The first step after a load still belongs to it (see LoadSavegame). A transition of a
        // scene change inside the step updates the game again: the outer step keeps its mark.
        const wxString outerRestore = m_restoringSavegame;
        if (!m_restoredSavegame.empty()) {
            m_restoringSavegame = std::exchange(m_restoredSavegame, wxString());
        }
        StepRunningActions();
        m_restoringSavegame = outerRestore;
    }
    // A scene change updates the game while its transition plays, from inside a step that may
    // be walking the list.
    if (!m_runtimeScene.IsChangingScene()) {
        RemoveStoppedActions();
    }
    ScrollAtScreenEdges();
    m_runtimeScene.UpdateObjects();
    m_runtimeScene.UpdateOverlayFade();
    if (m_sound != nullptr) {
        m_sound->RemoveFinished();
        m_sound->UpdateFade(false);
    }
    if (g_graphics != nullptr) {
        for (TPictureIO* picture : g_graphics->GetPictureLoadQueue().TakeLoaded()) {
            picture->Upload(false);
        }
        const int32_t count = g_graphics->GetSpriteCacheCount();
        if (count != m_spriteCacheCount) {
            m_spriteCacheCount = count;
            g_graphics->TrimSpriteCache();
        }
    }
    if (!m_mainLoopHandler.empty()) {
        CallLuaEventHandler(m_mainLoopHandler, nullptr);
    }
}

TOrvaneObject TGameControl::GetGameRecord() const
{
    TOrvaneObject game;
    if (m_project != nullptr) {
        m_project->GetGameObject(game);
    }
    return game;
}

TManagedObject* TGameControl::FindRuntimeObject(const TOrvaneObject& record) const
{
    if (record.IsNull()) {
        return nullptr;
    }
    if (TManagedObject* object = m_runtimeScene.FindObject(record)) {
        return object;
    }
    if (TGCharacter* character = FindCharacter(record)) {
        return character;
    }
    for (TPaintControl* control : m_shownInterfaces) {
        if (const auto* interface = dynamic_cast<const TGInterface*>(control)) {
            if (TManagedObject* object = interface->FindObject(record)) {
                return object;
            }
        }
    }
    return nullptr;
}

void TGameControl::PaintConsole()
{
    MakeCurrent();
    m_console.Paint();
}

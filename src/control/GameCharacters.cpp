// The game control's runtime characters: look-ups, the questions characters ask about texts,
// dialogs and savegames, and their random idle animations.
#include "control/GameControl.h"
#include "game/Character.h"

TGCharacter* TGameControl::FindCharacter(const TOrvaneObject& character) const
{
    if (character.IsNull()) {
        return nullptr;
    }
    for (TGCharacter* runtime : m_characters) {
        if (runtime->Equals(character)) {
            return runtime;
        }
    }
    return nullptr;
}

TGCharacter* TGameControl::FindCharacterOrCurrent(const TOrvaneObject& character) const
{
    TGCharacter* runtime = FindCharacter(character);
    return runtime != nullptr ? runtime : m_currentCharacter;
}

bool TGameControl::IsSpeaking(const TOrvaneObject& character) const
{
    return IsSpokenBy(FindCharacter(character));
}

bool TGameControl::NoBlockingTextOrDialog() const
{
    return !IsBlockingTextRunning() && !IsDialogOpen();
}

bool TGameControl::IsLoadingSavegameFromAction() const
{
    return m_loadingSavegame;
}

void TGameControl::UpdateWalkingCharacters()
{
    // A copy: arrivals start actions that may change the list.
    const std::vector<TGCharacter*> characters = m_characters;
    for (TGCharacter* character : characters) {
        character->UpdateWalking();
        character->UpdateFollowing();
    }
}

void TGameControl::CompleteAllWalks()
{
    for (TGCharacter* character : m_characters) {
        character->FinishWalking();
    }
}

void TGameControl::UpdateIdleAnimations()
{
    // An idle animation that starts runs the started handler: the scene's characters may be
    // listed again meanwhile, and a scene change waits for the end of the walk.
    TGScene::TWorkScope work(m_runtimeScene);
    const std::vector<TGCharacter*> characters = m_runtimeScene.GetCharacterList();
    for (TGCharacter* character : characters) {
        character->UpdateRandomAnimation();
    }
}

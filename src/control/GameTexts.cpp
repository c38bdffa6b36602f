// The game control's displayed texts (blocking, background, object texts), the change of the
// current character and the walks finished at once.
#include <algorithm>

#include "control/GameControl.h"
#include "control/Interface.h"
#include "control/TGText.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsTexts.h"
#include "data/Orvane.h"
#include "data/OrvaneGame.h"
#include "data/TableIds.h"
#include "game/Character.h"

namespace {

// Takes out, stops and deletes the text at the position.
void DropText(std::vector<THText*>& texts, size_t position)
{
    THText* text = texts[position];
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(position));
    text->Stop();
    TGText::DeleteWhenIdle(text);
}

} // namespace

THText* TGameControl::CreateText(const TOrvaneObject& text, TGCharacter* owner,
                                 const TOrvaneObject& object, int32_t alignment,
                                 const TOrvaneObject& font, const TPoint& position, bool background,
                                 bool autoAdvance)
{
    TOrvaneObject active;
    if (m_project != nullptr && !text.IsNull()) {
        m_project->CreateSaveGameObject(active, eActiveTexts, text);
    }
    return new THText(active, text, owner, object, alignment, font, position, background,
                      autoAdvance);
}

bool TGameControl::IsSpokenBy(const TGCharacter* character) const
{
    if (character == nullptr) {
        return false;
    }
    if (m_blockingText != nullptr && m_blockingText->IsRunning() &&
        m_blockingText->GetOwnerCharacter() == character) {
        return true;
    }
    return std::any_of(
        m_backgroundTexts.begin(), m_backgroundTexts.end(),
        [character](const THText* text) { return text->GetOwnerCharacter() == character; });
}

void TGameControl::DropBackgroundTextOf(const TGCharacter* owner)
{
    if (owner == nullptr) {
        return;
    }
    for (size_t k = 0; k < m_backgroundTexts.size(); ++k) {
        if (m_backgroundTexts[k]->GetOwnerCharacter() == owner) {
            DropText(m_backgroundTexts, k);
            return;
        }
    }
}

bool TGameControl::IsBlockingTextOf(const TOrvaneObject& text) const
{
    return m_blockingText != nullptr && m_blockingText->GetText().Equals(text) &&
           m_blockingText->IsRunning();
}

void TGameControl::ShowText(const TOrvaneObject& text, TGCharacter* owner, int32_t alignment,
                            const TOrvaneObject& font, const TPoint& position)
{
    DropBackgroundTextOf(owner);
    ClearCurrentText();
    THText* made = CreateText(text, owner, TOrvaneObject(), alignment, font, position, false, true);
    // The new text's stop handler runs as it begins, and may have shown a blocking text of its
    // own (through a scene change whose transition runs actions): shown later, that one stays.
    if (m_blockingText != nullptr) {
        TGText::DeleteWhenIdle(made);
        return;
    }
    // The handlers that ran meanwhile (the replaced text's and this one's) may also have given
    // the speaker a background line, which this line replaces as it replaced the one before.
    DropBackgroundTextOf(owner);
    if (m_blockingText != nullptr || IsSpokenBy(owner)) {
        TGText::DeleteWhenIdle(made);
        return;
    }
    m_blockingText = made;
    if (m_blockingText->IsRunning()) {
        GetGameRecord().SetLink(kGameBlockingText, *m_blockingText, true);
    } else {
        THText* text = m_blockingText;
        m_blockingText = nullptr;
        TGText::DeleteWhenIdle(text);
    }
}

void TGameControl::ShowBackgroundText(const TOrvaneObject& text, TGCharacter* owner,
                                      int32_t alignment, const TOrvaneObject& font,
                                      const TPoint& position)
{
    if (IsSpokenBy(owner)) {
        return;
    }
    THText* made = CreateText(text, owner, TOrvaneObject(), alignment, font, position, true, true);
    // As for a blocking text: a text the speaker was given while this one began stays, so that
    // a speaker never says two lines at once; and a text that does not run (no line, or a record
    // that is no text) is dropped at once, since it would never end and keep the speaker talking.
    if (IsSpokenBy(owner) || !made->IsRunning()) {
        TGText::DeleteWhenIdle(made);
        return;
    }
    m_backgroundTexts.push_back(made);
}

void TGameControl::ShowObjectText(const TOrvaneObject& text, const TOrvaneObject& object,
                                  int32_t alignment, const TOrvaneObject& font,
                                  const TPoint& position)
{
    // Only an object draws and advances its text: without one the text would never show nor end.
    if (object.IsNull()) {
        wxLogWarning("The object text '%s' is not shown: it names no object to show it.",
                     text.IsNull() ? wxString("(none)") : text.GetQualifiedName(3));
        return;
    }
    RemoveObjectText(object);
    THText* shown = CreateText(text, nullptr, object, alignment, font, position, true, false);
    // As for a blocking text: a text the object was given while this one began stays, and a
    // text that does not run is dropped at once.
    if (HasObjectText(object) || !shown->IsRunning()) {
        TGText::DeleteWhenIdle(shown);
        return;
    }
    m_objectTexts.push_back(shown);
    if (TManagedObject* runtime = FindRuntimeObject(object)) {
        runtime->SetOwnedText(shown);
    }
}

void TGameControl::RemoveObjectText(const TOrvaneObject& object)
{
    for (size_t k = 0; k < m_objectTexts.size(); ++k) {
        if (m_objectTexts[k]->GetLink(kActiveTextOwner).Equals(object)) {
            THText* text = m_objectTexts[k];
            m_objectTexts.erase(m_objectTexts.begin() + static_cast<std::ptrdiff_t>(k));
            TGText::DeleteWhenIdle(text);
            return;
        }
    }
}

bool TGameControl::HasObjectText(const TOrvaneObject& object) const
{
    return std::any_of(m_objectTexts.begin(), m_objectTexts.end(), [&object](const THText* text) {
        return text->GetLink(kActiveTextOwner).Equals(object);
    });
}

void TGameControl::RemoveTextsOf(const TOrvaneObject& text)
{
    for (size_t k = 0; k < m_backgroundTexts.size();) {
        if (m_backgroundTexts[k]->GetText().Equals(text)) {
            DropText(m_backgroundTexts, k);
        } else {
            ++k;
        }
    }
    if (m_blockingText != nullptr && m_blockingText->GetText().Equals(text)) {
        ClearCurrentText();
    }
}

void TGameControl::ClearCurrentText()
{
    if (m_blockingText == nullptr) {
        return;
    }
    THText* text = m_blockingText;
    m_blockingText = nullptr;
    TGText::DeleteWhenIdle(text);
    GetGameRecord().ClearLink(kGameBlockingText, true);
}

void TGameControl::UpdateTexts()
{
    // A text's update may call scripts that show or remove texts, or change the scene with a
    // transition that updates and paints the texts again: the list is walked by index, and a
    // text that is removed meanwhile is deleted once its own update returns.
    // Suspended texts wait for the menu to close: their time does not run.
    for (size_t k = 0; k < m_backgroundTexts.size(); ++k) {
        if (m_backgroundTexts[k]->IsRunning() && !m_backgroundTexts[k]->IsSuspended()) {
            m_backgroundTexts[k]->Update();
        }
    }
    if (m_blockingText != nullptr && m_blockingText->IsRunning() &&
        !m_blockingText->IsSuspended()) {
        m_blockingText->Update();
        if (m_blockingText != nullptr && !m_blockingText->IsRunning()) {
            GetGameRecord().ClearLink(kGameBlockingText, true);
            THText* text = m_blockingText;
            m_blockingText = nullptr;
            TGText::DeleteWhenIdle(text);
        }
    }
}

bool TGameControl::PaintTexts()
{
    for (size_t k = 0; k < m_backgroundTexts.size();) {
        if (!m_backgroundTexts[k]->IsRunning()) {
            DropText(m_backgroundTexts, k);
            k = 0;
        } else {
            ++k;
        }
    }
    // Texts are placed in scene coordinates. The placing hook may show or remove texts.
    m_runtimeScene.MakeCurrent();
    for (size_t k = 0; k < m_backgroundTexts.size(); ++k) {
        m_backgroundTexts[k]->Draw(1.0f);
    }
    if (m_blockingText != nullptr && m_blockingText->IsRunning()) {
        m_blockingText->Draw(1.0f);
        return true;
    }
    return false;
}

void TGameControl::ReattachObjectTexts()
{
    for (THText* text : m_objectTexts) {
        const TOrvaneObject object = text->GetLink(kActiveTextOwner);
        if (object.IsNull() || object.GetObjectLink().tableId != eObjects) {
            continue;
        }
        if (TManagedObject* runtime = m_runtimeScene.FindObject(object)) {
            runtime->SetOwnedText(text);
            return;
        }
    }
}

void TGameControl::ChangeCharacter(const TOrvaneObject& character, bool fade,
                                   const TOrvaneObject& scene)
{
    TOrvaneObject game = GetGameRecord();
    if (m_currentCharacter == nullptr || !m_currentCharacter->Equals(character)) {
        TGCharacter* runtime = FindCharacterOrCurrent(character);
        if (runtime != nullptr &&
            std::find(m_characters.begin(), m_characters.end(), runtime) != m_characters.end()) {
            if (m_currentCharacter != nullptr) {
                m_currentCharacter->RestartRandomAnimationTimer();
            }
            m_currentCharacter = runtime;
            m_followedCharacter = runtime;
            game.SetLink(kGameCurrentCharacter, *runtime, false);
            game.SetLink(kGameFollowedCharacter, *runtime, false);
            runtime->RestartRandomAnimationTimer();
        }
        ResetInteraction();
        UpdateShownInterfaces();
        SyncCharacterCommand();
    }
    TOrvaneObject target = scene;
    if (target.IsNull() && m_currentCharacter != nullptr) {
        target = m_currentCharacter->GetLink(kCharacterScene);
    }
    if (target.Equals(m_runtimeScene)) {
        LayoutInterfaces(false, nullptr);
        if (m_currentCharacter != nullptr) {
            CheckScrollBorders(*m_currentCharacter);
        }
    } else {
        m_runtimeScene.ShowScene(target, fade);
    }
    if (m_lastPointerPosition != TPoint{-1, -1}) {
        const TPoint position = m_lastPointerPosition;
        OnMouseMove(position);
    }
}

void TGameControl::SyncCharacterCommand()
{
    if (m_currentCharacter == nullptr) {
        return;
    }
    for (const TGInterface* interface : m_currentCharacter->GetInterfaceList()) {
        const TOrvaneObject command = interface->GetLink(kInterfaceActiveCommand);
        if (command.IsNull()) {
            continue;
        }
        if (command.Equals(m_currentCharacter->GetLink(kCharacterCommand))) {
            GetGameRecord().SetLink(kGameActiveCommand, command, true);
        } else {
            m_currentCharacter->SetLink(kCharacterCommand, command, true);
        }
        break;
    }
}

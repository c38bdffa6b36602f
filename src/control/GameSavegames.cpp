// The game control's savegames: saving the running game into a savegame or bookmark file and
// rebuilding the running game from one, the existence test and deletion of savegame files, and
// the removal of every displayed text.
#include <algorithm>
#include <memory>
#include <utility>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/GameLinkFields.h"
#include "control/Interface.h"
#include "control/Savegame.h"
#include "control/TGText.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/FieldsTexts.h"
#include "data/LinkOfTable.h"
#include "data/OrvaneGame.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "game/RunningAnimations.h"
#include "platform/TerminationRequest.h"
#include "script/LuaHost.h"
#include "script/LuaSavegame.h"
#include "storage/ContainerRegistry.h"
#include "storage/TemporaryFiles.h"
#include "storage/XMLStringWriter.h"

namespace {

// The savegame's state in the open savegame container.
constexpr const char* kSavegameStateEntry = "orv_savedata.xml#g#-01#00000#";

// Whether the state in the open savegame container reads whole, read into a project of its own
// and without a message: a load leaves the shown scene before the running project reads the
// state, and must not leave it for a file that it then refuses.
bool SavegameStateReads()
{
    wxLogNull quiet;
    TOrvaneGame trial;
    return trial.LoadSavegame(wxFileName(kSavegameStateEntry), kSavegamePassPhrase);
}

} // namespace

void TGameControl::SaveGame(int32_t slot)
{
    std::unique_ptr<TMSavegame> bookmark;
    TMSavegame* target = nullptr;
    if (slot == -1) {
        target = m_runtimeScene.GetSelectedSavegame(true);
    } else {
        bookmark = std::make_unique<TMSavegame>(true, slot, 0, 0);
        target = bookmark.get();
    }
    if (target != nullptr) {
        SaveGameTo(*target);
    }
}

void TGameControl::SaveGameTo(TMSavegame& slot)
{
    // A player asked to end writes no savegame: its thumbnail, packing and syncing would hold
    // the end up.
    if (m_project == nullptr || PollTerminationRequest()) {
        return;
    }
    // A save asked for while a savegame's state is applied (by a handler that the rebuild runs)
    // would store a game half restored.
    if (m_applyingSavegame) {
        wxLogWarning("The game is not saved into '%s': the save was asked for while the savegame "
                     "'%s' restored its state.",
                     slot.savegameFilePath(), m_restoringSavegame);
        return;
    }
    PrepareSave();
    {
        TXMLStringWriter writer;
        // A savegame whose XML could not be made whole is not packed: the previous file stays.
        if (m_project->SaveSavegame(writer) &&
            GetSavegameWriteFault() != TSavegameWriteFault::eXml) {
            slot.writeSavegameArchive(writer);
        } else {
            wxLogWarning("SaveGame: Write to disk failed");
        }
        DeleteTemporaryFiles();
        m_project->ClearSavegameOnlyTable(eScriptVariables);
        GetGameRecord().SetLink(kGameCurrentScene, m_runtimeScene, false);
    }
}

void TGameControl::PrepareSave()
{
    TOrvaneObject game = GetGameRecord();
    TOrvaneObject characterScene;
    if (m_currentCharacter != nullptr) {
        characterScene = LinkOfTable(*m_currentCharacter, kCharacterScene, eScenes);
    }
    game.SetString(kGameSavegameDescription, BuildSavegameCaption(characterScene), kWriteIfChanged);

    TOrvaneObject playedScene;
    TPoint scroll;
    m_runtimeScene.GetPlayedSceneAndScroll(playedScene, scroll);
    game.SetLink(kGameCurrentScene, playedScene, false);
    game.SetPoint(kGameScrollPosition, scroll, kWriteSilently);
    const TOrvaneObject dialog = GetDialog();
    if (dialog.IsNull()) {
        game.ClearLink(kGameOpenDialog, false);
    } else {
        game.SetLink(kGameOpenDialog, dialog, false);
    }
    // The savegame names the blocking text the game shows: a script may have written the field
    // since the text began, which changes nothing of what is shown.
    if (m_blockingText == nullptr) {
        game.ClearLink(kGameBlockingText, false);
    } else {
        game.SetLink(kGameBlockingText, *m_blockingText, false);
    }

    if (m_blockingText != nullptr) {
        m_blockingText->StoreElapsed();
    }
    for (THText* text : m_backgroundTexts) {
        text->StoreElapsed();
    }
    for (THText* text : m_objectTexts) {
        text->StoreElapsed();
    }
    StoreActionTimes();
    StoreAnimationTimes();
    for (TGCharacter* character : m_characters) {
        character->StoreState();
    }
    SaveLuaGlobals(*m_project);
}

bool TGameControl::LoadSavegame(TMSavegame& slot)
{
    if (m_project == nullptr || PollTerminationRequest()) {
        return false;
    }
    const wxString path = slot.savegameFilePath();
    if (!m_restoringSavegame.empty()) {
        // The handlers that the restore runs, and the actions it restored or started in their
        // first step, would ask for the load again after every load, one each frame.
        wxLogWarning("The savegame '%s' is not loaded: it was asked for while the savegame '%s' "
                     "restored its state.",
                     path, m_restoringSavegame);
        return false;
    }
    m_restoringSavegame = path;
    bool loaded = OpenSavegameContainer(wxFileName(path), kSavegamePassPhrase);
    if (loaded && SavegameStateReads()) {
        // The savegame replaces the game: the shown scene is left first, so that nothing of it
        // acts on the restored state. Its end actions may open other savegames (a page of slots
        // turned), so the file is opened again to be read. A file that does not read is left to
        // the read below, which refuses it with its messages and leaves the scene shown.
        // Whether the screen shakes is no savegame field (629 is the project's): the restored
        // game shakes as the game did when the load began, not as the end actions left it.
        TOrvaneObject game = GetGameRecord();
        const bool shaking = game.GetBool(kGameQuakeOn);
        m_runtimeScene.LeaveBeforeRestore();
        game.SetBool(kGameQuakeOn, shaking, kWriteSilently);
        loaded = OpenSavegameContainer(wxFileName(path), kSavegamePassPhrase);
    }
    loaded =
        loaded && m_project->LoadSavegame(wxFileName(kSavegameStateEntry), kSavegamePassPhrase);
    if (!loaded) {
        m_restoringSavegame.clear();
        wxLogWarning("Could not load the savegame '%s'.", path);
        return false;
    }
    {
        // Nothing that the restored game asks for switches the scene in the middle of the load:
        // a change asked for meanwhile is kept, and follows once the restored scene is shown and
        // its begin actions have started, as it would in a scene change.
        TGScene::TWorkScope work(m_runtimeScene);
        // The running animations of the game that the load replaces go while the savegame's
        // state is applied: whichever way the load was asked for, their owners start none in
        // their place.
        const bool outerLoading = std::exchange(m_loadingSavegame, true);
        m_applyingSavegame = true;
        // The script's event handlers that the rebuild asks for (an animation's start, say) are
        // called once the game is whole again, before the scene's begin actions.
        HoldLuaEventHandlers();
        ApplySavegame();
        m_applyingSavegame = false;
        m_loadingSavegame = outerLoading;
        if (m_restoredObserver) {
            m_restoredObserver();
        }
        CallHeldLuaEventHandlers();
        // The restored scene's begin actions run as the scene's showing runs them: games set up
        // in them what no savegame holds (looped sounds, say). A load they ask for is refused as
        // the restore's own.
        m_runtimeScene.RunBeginningActions();
        m_restoringSavegame.clear();
        m_restoredSavegame = path;
    }
    return true;
}

void TGameControl::LoadSavegameFromAction(int32_t slot)
{
    std::unique_ptr<TMSavegame> bookmark;
    TMSavegame* source = nullptr;
    if (slot == -1) {
        source = m_runtimeScene.GetSelectedSavegame(false);
    } else {
        bookmark = std::make_unique<TMSavegame>(true, slot, 0, 0);
        source = bookmark.get();
    }
    if (source == nullptr) {
        return;
    }
    m_loadingSavegame = true;
    LoadSavegame(*source);
    m_loadingSavegame = false;
}

bool TGameControl::SavegameExists(int32_t slot)
{
    if (slot == -1) {
        const TMSavegame* selected = m_runtimeScene.GetSelectedSavegame(false);
        return selected != nullptr && selected->FileExists();
    }
    if (slot == -2) {
        const TMSavegame* under = m_runtimeScene.SavegameAt(m_lastMousePosition);
        return under != nullptr && under->FileExists();
    }
    if (slot == -3) {
        return AnySavegameExists();
    }
    return slot >= 0 && TMSavegame(true, slot, 0, 0).FileExists();
}

void TGameControl::DeleteSavegame(int32_t slot)
{
    if (slot == -1) {
        const TMSavegame* selected = m_runtimeScene.GetSelectedSavegame(false);
        if (selected != nullptr && selected->DeleteFile()) {
            m_runtimeScene.DeleteSelectedSavegame();
        }
        return;
    }
    TMSavegame(true, slot, 0, 0).DeleteFile();
}

void TGameControl::RemoveAllTexts()
{
    // A stop handler may run scripts that touch the lists: they are emptied first.
    std::vector<THText*> texts;
    texts.swap(m_backgroundTexts);
    texts.insert(texts.end(), m_objectTexts.begin(), m_objectTexts.end());
    m_objectTexts.clear();
    for (THText* text : texts) {
        text->Stop();
        TGText::DeleteWhenIdle(text);
    }
    ClearCurrentText();
}

void TGameControl::RestoreTexts(const TOrvaneObject& blockingRecord)
{
    TTable* table = nullptr;
    TObjectVector records;
    if (m_project == nullptr || !m_project->GetTable(eActiveTexts, table) || table == nullptr ||
        !table->GetObjects(records, false)) {
        return;
    }
    // The blocking text first, so that it is the line its speaker keeps (below).
    std::stable_partition(records.begin(), records.end(),
                          [&blockingRecord](const TOrvaneObject* r) {
                              return !blockingRecord.IsNull() && r->Equals(blockingRecord);
                          });
    std::vector<TOrvaneObject> speakers;
    for (TOrvaneObject* record : records) {
        const TOrvaneObject text = LinkOfTable(*record, kActiveTextRecord, eTexts);
        if (text.IsNull()) {
            continue;
        }
        // A character's text keeps its character as the attached record: only a text attached
        // to something else is an object text.
        const TOrvaneObject attached = record->GetLink(kActiveTextOwner);
        const bool objectText =
            !attached.IsNull() && attached.GetObjectLink().tableId != eCharacters;
        // A speaker says one line at a time. An object text shown on a character is attached to
        // him as his lines are and comes back as one of them, so a savegame (or an edited one)
        // can give him two: he keeps the blocking one, else the first.
        if (!objectText && !attached.IsNull()) {
            const bool speaks =
                std::any_of(speakers.begin(), speakers.end(),
                            [&attached](const TOrvaneObject& s) { return s.Equals(attached); });
            if (speaks) {
                wxLogWarning("The savegame gives the character '%s' a second line, '%s'; it is "
                             "dropped.",
                             attached.GetQualifiedName(3), text.GetQualifiedName(3));
                m_project->DeleteObject(*record);
                continue;
            }
            speakers.push_back(attached);
        }
        // An object says one text at a time, as showing a text replaces the object's last one:
        // a further text attached to it (an edited or damaged savegame) goes with its record.
        if (objectText && HasObjectText(attached)) {
            wxLogWarning("The savegame has a second text attached to the object '%s' (id: %d); "
                         "it is dropped.",
                         attached.GetQualifiedName(3),
                         static_cast<int>(attached.GetObjectLink().objectId));
            m_project->DeleteObject(*record);
            continue;
        }
        auto* shown = new THText(*record, text);
        shown->RestoreAfterLoad();
        if (objectText) {
            m_objectTexts.push_back(shown);
            if (TManagedObject* runtime = FindRuntimeObject(attached)) {
                runtime->SetOwnedText(shown);
            }
        } else if (m_blockingText == nullptr && record->Equals(blockingRecord)) {
            m_blockingText = shown;
            GetGameRecord().SetLink(kGameBlockingText, *record, false);
        } else {
            m_backgroundTexts.push_back(shown);
        }
    }
    OwnedPointerVectorClear(records);
}

void TGameControl::ApplySavegame()
{
    TOrvaneObject game = GetGameRecord();
    DropForeignGameLinks(game);
    g_pauseStopwatch.Restart();
    m_edgeScrollSpeed = static_cast<float>(game.GetInt(kGameScrollSpeed)) / 1000.0f;
    // Removing the running blocking text clears game field 477, which the savegame has just
    // filled: it is read first.
    const TOrvaneObject blockingRecord = LinkOfTable(game, kGameBlockingText, eActiveTexts);
    // The texts of the game that the load replaces go without their speakers hearing of it: a
    // speaker whose line stops would stop his talk animation and so write his animation kind
    // (field 508), which the savegame has just filled, and start his standing animation; the
    // animations he plays go with the running animations below.
    if (m_blockingText != nullptr) {
        m_blockingText->ForgetOwnerCharacter();
    }
    for (THText* text : m_backgroundTexts) {
        text->ForgetOwnerCharacter();
    }
    RemoveAllTexts();
    m_currentCharacter = FindCharacterOrCurrent(game.GetLink(kGameCurrentCharacter));

    // A savegame naming no scene continues on the current character's scene, else at the start.
    TOrvaneObject scene = LinkOfTable(game, kGameCurrentScene, eScenes);
    if (scene.IsNull() && m_currentCharacter != nullptr) {
        scene = LinkOfTable(*m_currentCharacter, kCharacterScene, eScenes);
    }
    if (scene.IsNull()) {
        scene = LinkOfTable(game, kGameStartScene, eScenes);
    }
    // A link that names no dialog opens none.
    m_dialog.BuildLines(LinkOfTable(game, kGameOpenDialog, eDialogs));
    RestoreTexts(blockingRecord);
    for (TPaintControl* interface : m_allInterfaces) {
        static_cast<TGInterface*>(interface)->ClearItems();
    }
    m_runtimeScene.DiscardRetainedObjects();
    RestoreRunningActions();
    ReloadRunningAnimations();
    for (TGCharacter* character : m_characters) {
        character->RestoreState();
    }
    for (TPaintControl* interface : m_allInterfaces) {
        static_cast<TGInterface*>(interface)->RestoreState();
    }
    UpdateShownInterfaces();
    RestoreLuaGlobals(*m_project);
    // The next layout gives the current character's items to the interfaces again.
    m_lastLaidOutCharacter = nullptr;
    m_project->ClearSavegameOnlyTable(eScriptVariables);

    m_runtimeScene.SetSavedScrollPosition(game.GetPoint(kGameScrollPosition));
    // Showing a scene ends the interaction under way, as any scene change does; the savegame's
    // item in use and saved object are given back once the scene's objects are made, among
    // which the saved object is found.
    const TOrvaneObject usedItem = game.GetLink(kGameUsedItem);
    const bool itemHeld = game.GetBool(kGameItemInUse);
    const TOrvaneObject savedObject = game.GetLink(kGameSavedObjectUnderCursor);
    if (!scene.IsNull()) {
        m_runtimeScene.ShowRestoredScene(scene);
    }
    m_interaction.SetUsedItem(usedItem, itemHeld);
    // A script may have set the held flag without an item, which holds nothing: the flag comes
    // back as it was saved all the same.
    game.SetBool(kGameItemInUse, itemHeld, kWriteSilently);
    if (savedObject.IsNull()) {
        game.ClearLink(kGameSavedObjectUnderCursor, false);
    } else {
        game.SetLink(kGameSavedObjectUnderCursor, savedObject, false);
    }
    m_interaction.RestoreSavedObject();
    m_runtimeScene.SetEdgeScrolling(
        game.GetBool(kGameScrollToTarget) ? false : m_runtimeScene.GetBool(kSceneEdgeScrolling));
    m_followedCharacter = FindCharacterOrCurrent(game.GetLink(kGameFollowedCharacter));
    // The language is applied again by writing it back with notification.
    const TOrvaneObject language = game.GetLink(kGameCurrentLanguage);
    game.ClearLink(kGameCurrentLanguage, false);
    if (!language.IsNull()) {
        game.SetLink(kGameCurrentLanguage, language, true);
    }
    if (game.GetBool(kGameQuakeOn)) {
        StartQuake(game.GetInt(kGameQuakeStrength), game.GetInt(kGameQuakeInterval));
    } else {
        StopQuake();
    }
    if (m_lastMousePosition.x != -1 || m_lastMousePosition.y != -1) {
        OnMouseMove(m_lastMousePosition);
    }
}

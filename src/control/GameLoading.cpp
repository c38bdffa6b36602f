// The game control's opening of the game file, loading of the game data and initialisation of
// the game.
#include <wx/filefn.h>
#include <wx/log.h>

#include "control/GameControl.h"
#include "control/Interface.h"
#include "control/Savegame.h"
#include "control/SceneActionArea.h"
#include "data/CurrentLanguage.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsInterfaces.h"
#include "data/FieldsObjects.h"
#include "data/FieldsScripts.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "game/Character.h"
#include "game/RunningActions.h"
#include "graphics/FontManager.h"
#include "graphics/GraphicsInterface.h"
#include "media/SoundInterface.h"
#include "platform/ExecutablePath.h"
#include "platform/StartupSteps.h"
#include "platform/TerminationRequest.h"
#include "script/LuaHost.h"
#include "storage/ContainerRegistry.h"
#include "storage/File.h"
#include "storage/FileReference.h"
#include "storage/ProjectFileReader.h"

namespace {

// Action-part commands that make a key action skippable.
constexpr int32_t kCommandSkippable = 107;
constexpr int32_t kCommandFadeOverlays = 153;

// The extra containers the game record names.
TExtraContainers ReadExtraContainers(const TOrvaneObject& game)
{
    TExtraContainers containers;
    containers.oCount = game.GetInt(kGameOContainerCount);
    containers.oPath = game.GetPath(kGameOContainerPath);
    containers.sCount = game.GetInt(kGameSContainerCount);
    containers.sBasePath = game.GetPath(kGameSContainerPath);
    containers.cCount = game.GetInt(kGameCContainerCount);
    containers.cBasePath = game.GetPath(kGameCContainerPath);
    containers.iCount = game.GetInt(kGameIContainerCount);
    containers.iBasePath = game.GetPath(kGameIContainerPath);
    containers.videoCount = game.GetInt(kGameVideoFileCount);
    containers.videoBasePath = game.GetPath(kGameVideoFilePath);
    return containers;
}

// True when one of the action's parts skips the current text (command 107) or is command 153
// with its first integer 1; the first such part decides.
bool IsSkippableAction(const TOrvaneObject& action)
{
    TObjectVector parts;
    action.GetSortedLinkList(kActionParts, parts);
    bool skip = false;
    for (const TOrvaneObject* part : parts) {
        const int32_t command = part->GetInt(kPartCommand);
        if (command == kCommandSkippable ||
            (command == kCommandFadeOverlays && part->GetInt(kPartIntegerA) == 1)) {
            skip = true;
            break;
        }
    }
    OwnedPointerVectorClear(parts);
    return skip;
}

} // namespace

bool TGameControl::OpenGameFile(wxString& name, wxString& passPhrase, bool localSavegameDirectory)
{
    (void)localSavegameDirectory;
    passPhrase.clear();
    if (name.empty()) {
        return false;
    }
    m_gameFile = wxFileName(name);
    // A game named without a full path travels with the program, wherever it is started from.
    if (m_gameFile.IsRelative()) {
        m_gameFile = wxFileName(GetExecutableDirectory() + name);
        m_gameFile.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    }
    if (!m_gameFile.IsOk() || m_gameFile.GetFullName().empty()) {
        return false;
    }

    const wxString extension = m_gameFile.GetExt().Lower();
    if (extension == "orv" || extension == "exe") {
        passPhrase = kGamePassPhrase;
        if (!OpenMainContainer(m_gameFile, passPhrase)) {
            return false;
        }
        // The project is the container's last entry.
        const int count = GetMainContainer().GetEntryCount();
        const int32_t last = count > 0 ? count - 1 : 0;
        wxFileName reference(m_gameFile);
        reference.SetExt(FormatReferenceExtension(m_gameFile.GetExt(), eContainerMain, -1, last));
        name = reference.GetFullPath();
    } else {
        // The working directory changes below, so a relative name would no longer lead to the
        // file: every plain game file is named by its full path.
        name = m_gameFile.GetFullPath();
    }

    // A plain game file has not been opened yet; when it cannot be, the system says why.
    TFile gameFile;
    if (!gameFile.OpenRead(m_gameFile)) {
        wxLogError("The game file '%s' cannot be opened: %s.", m_gameFile.GetFullPath(),
                   gameFile.GetOpenFailure());
        return false;
    }
    gameFile.Close();
    if (!wxSetWorkingDirectory(m_gameFile.GetPath())) {
        return false;
    }
    if (!m_project->LoadFile(wxFileName(name), passPhrase, kFileKindProject, eReadStartup, nullptr,
                             nullptr, nullptr)) {
        return false;
    }

    TOrvaneObject game;
    m_project->GetGameObject(game);
    if (!game.IsNull()) {
        // The option that asks for a local savegame directory is accepted and not used.
        const wxString gameName = game.GetString(kGameName);
        if (gameName.empty()) {
            SetSavegameDirectoryFromGameFile(m_gameFile);
        } else {
            SetSavegameDirectory(game.GetString(kGameCompanyName), gameName);
        }
    }
    TLoadingScreenInfo loadingScreen;
    if (!game.IsNull()) {
        TObjectVector loadings;
        m_project->GetTableObjects(eLoadings, loadings, false);
        if (!loadings.empty()) {
            FillLoadingScreenInfo(loadingScreen, *loadings.front());
        }
        OwnedPointerVectorClear(loadings);
    }
    SetLoadingScreen(loadingScreen);
    SetupContainers(kGamePassPhrase, ReadExtraContainers(game));
    return true;
}

bool TGameControl::LoadGameData(const wxString& fileName, const wxString& passPhrase,
                                const wxString& language)
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    if (g_graphics != nullptr) {
        g_graphics->SetTextureFilters(game.GetInt(kGameMinNearest) != 0,
                                      game.GetInt(kGameMagNearest) != 0);
        g_graphics->PreallocateTexturePages(game.GetInt(kGamePreallocatedPages));
    }

    const TPoint size = game.GetPoint(kGameResolution);
    m_gameWidth = size.x;
    m_gameHeight = size.y;
    Reset(m_gameWidth, m_gameHeight);
    if (m_loadingControl != nullptr) {
        m_loadingControl->Reset(m_gameWidth, m_gameHeight);
    }
    UpdateLoadingScreen();

    if (!m_project->LoadGame(wxFileName(fileName), passPhrase, eReadMain, false, this, nullptr)) {
        wxLogError("Error loading game data from file '%s'", m_gameFile.GetFullPath());
        return false;
    }
    // An end asked for during the loading stopped the reader where it was (the loading screen's
    // answer to its progress): the data is incomplete and the game is not set up from it. The
    // player ends, which is no error.
    if (PollTerminationRequest()) {
        return false;
    }
    CompleteLoadingScreen();
    // The rest sets the game up from the data; its time is the set-up's, less the parts timed
    // on their own.
    TStartupStepTimer setup(TStartupStep::GameSetup);
    m_project->GetGameObject(game);
    if (g_graphics != nullptr) {
        g_graphics->SetSpriteCacheSize(game.GetInt(kGameSpriteCacheMegabytes));
    }

    // The language named (in any case, where the game's own spelling does not match), else the
    // game's current one; the first language when the one named, or the game's when none is
    // named, is not found. A language named that the game does not have is warned about with
    // those it has.
    TObjectVector languages;
    m_project->GetTableObjects(eLanguages, languages, false);
    const auto find = [&languages](const wxString& name) -> const TOrvaneObject* {
        for (const bool exact : {true, false}) {
            for (const TOrvaneObject* candidate : languages) {
                if (candidate->GetName().IsSameAs(name, exact)) {
                    return candidate;
                }
            }
        }
        return nullptr;
    };
    const TOrvaneObject* chosen = find(game.GetLink(kGameCurrentLanguage).GetName());
    if (chosen == nullptr && !languages.empty()) {
        chosen = languages.front();
    }
    if (!language.empty()) {
        if (const TOrvaneObject* named = find(language)) {
            chosen = named;
        } else if (!languages.empty()) {
            chosen = languages.front();
            wxString names;
            for (const TOrvaneObject* candidate : languages) {
                names += (names.empty() ? "" : ", ") + candidate->GetName();
            }
            wxLogWarning("The language '%s' is not one of this game's languages (%s); the game "
                         "starts in %s.",
                         language, names, chosen->GetName());
        }
    }
    if (chosen != nullptr) {
        SetCurrentLanguage(*chosen);
        // The game record names the language the texts are shown in: the scripts read it there,
        // and a savegame keeps it, so that a game started in another language than the project's
        // comes back in that language. No handler is registered yet to hear the write.
        game.SetLink(kGameCurrentLanguage, *chosen, false);
    }
    OwnedPointerVectorClear(languages);

    AddCursors();
    m_edgeScrollSpeed = static_cast<float>(game.GetInt(kGameScrollSpeed)) / 1000.0f;

    if (!InitGame()) {
        wxLogError("Failed to initialize game.");
        return false;
    }
    m_scene = &m_runtimeScene;
    if (m_loadingControl != nullptr) {
        m_loadingControl->StopLoadingSound(m_sound.get());
    }
    delete m_loadingControl;
    m_loadingControl = nullptr;
    return true;
}

bool TGameControl::InitGame()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    // The handler is not registered yet, so none of these writes reaches it.
    const TOrvaneObject startScene = game.GetLink(kGameStartScene);
    m_runtimeScene.AssignStartScene(startScene);
    game.SetLink(kGameCurrentScene, startScene, true);

    game.SetBool(kGameScrollFollowsCharacter, true, kWriteSilently);
    game.SetBool(kGameScrollToTarget, false, kWriteSilently);
    game.SetPoint(kGameScrollPosition, TPoint{0, 0}, kWriteSilently);
    game.SetInt(kGameScrollDirectionX, 0, kWriteSilently);
    game.SetInt(kGameScrollDirectionY, 0, kWriteSilently);

    m_currentCharacter = nullptr;
    m_scene = &m_runtimeScene;
    m_lastPointerPosition = TPoint{-1, -1};
    BuildSceneActionAreas(*m_project);
    if (!CreateRuntimeCharacters()) {
        return false;
    }
    CreateInterfaces();
    for (TGCharacter* character : m_characters) {
        character->RebuildInterfaceList();
    }
    UpdateShownInterfaces();
    // The start character's items go to its interfaces here: the character is the last laid-out
    // one already, so no layout would hand them over.
    if (m_currentCharacter != nullptr) {
        m_currentCharacter->ShowItemsInInterfaces();
    }
    SyncCharacterCommand();
    LoadFonts();
    BuildKeyActions();
    RunDefinitionScripts();
    m_console.UpdateLayout();
    return true;
}

bool TGameControl::CreateRuntimeCharacters()
{
    TObjectVector characters;
    m_project->GetTableObjects(eCharacters, characters, false);
    if (characters.empty()) {
        wxLogError("There must be at least one character for a valid game.");
        return false;
    }
    OwnedPointerVectorClear(m_characters);
    for (const TOrvaneObject* character : characters) {
        const TOrvaneObject place = character->GetLink(kCharacterPositionObject);
        const TOrvaneObject scene = place.IsNull() ? TOrvaneObject() : place.GetParent();
        auto* runtime = new THCharacter(*character, scene);
        runtime->ReloadAppearance();
        int32_t direction = place.IsNull() ? -1 : place.GetInt(kObjectArrivalDirection);
        if (direction == -1) {
            direction = 270;
        }
        const TPoint point = place.IsNull() ? TPoint{} : place.GetPoint(kObjectStandPosition);
        runtime->SetPosition(scene, point, direction);
        m_characters.push_back(runtime);
    }
    TOrvaneObject game;
    m_project->GetGameObject(game);
    const TOrvaneObject start = game.GetLink(kGameStartCharacter);
    bool found = false;
    for (const TOrvaneObject* character : characters) {
        if (start.IsNull() || !character->Equals(start)) {
            continue;
        }
        found = true;
        m_currentCharacter = FindCharacter(*character);
        m_followedCharacter = m_currentCharacter;
        game.SetLink(kGameCurrentCharacter, *character, true);
        game.SetLink(kGameFollowedCharacter, *character, true);
        const TOrvaneObject command = character->GetLink(kCharacterCommand);
        if (command.IsNull()) {
            game.ClearLink(kGameActiveCommand, true);
        } else {
            game.SetLink(kGameActiveCommand, command, true);
        }
    }
    OwnedPointerVectorClear(characters);
    if (!found) {
        wxLogError("An active character must be defined for a valid game.");
        return false;
    }
    m_lastLaidOutCharacter = m_currentCharacter;
    if (m_lastPointerPosition != TPoint{-1, -1}) {
        const TPoint position = m_lastPointerPosition;
        OnMouseMove(position);
    }
    return true;
}

void TGameControl::CreateInterfaces()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    TObjectVector records;
    game.GetSortedLinkList(kGameInterfaces, records);
    for (const TOrvaneObject* record : records) {
        m_allInterfaces.push_back(new THInterface(*record));
    }
    OwnedPointerVectorClear(records);
}

void TGameControl::AddCursors()
{
    if (m_cursorControl == nullptr) {
        return;
    }
    TObjectVector cursors;
    m_project->GetTableObjects(eCursors, cursors, false);
    for (const TOrvaneObject* cursor : cursors) {
        m_cursorControl->AddCursor(*cursor);
    }
    OwnedPointerVectorClear(cursors);
    TObjectVector buttons;
    m_project->GetTableObjects(eButtons, buttons, false);
    for (const TOrvaneObject* button : buttons) {
        const TOrvaneObject cursor = button->GetLink(kButtonCursor);
        if (!cursor.IsNull()) {
            m_cursorControl->AddCursorCommand(cursor.GetObjectLink().objectId,
                                              button->GetObjectLink().objectId);
        }
    }
    OwnedPointerVectorClear(buttons);
}

void TGameControl::LoadFonts()
{
    TStartupStepTimer step(TStartupStep::Fonts);
    TObjectVector fonts;
    m_project->GetTableObjects(eFonts, fonts, true);
    m_fontManager->LoadFonts(fonts);
    OwnedPointerVectorClear(fonts);
}

void TGameControl::BuildKeyActions()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    TObjectVector actions;
    game.GetLinkList(kGameKeyActions, 0, actions);
    m_keyActions.clear();
    m_keyActions.reserve(actions.size());
    for (const TOrvaneObject* action : actions) {
        m_keyActions.push_back(TKeyAction{action->GetInt(kActionExecutionType),
                                          IsSkippableAction(*action), TTAction(*action)});
    }
    OwnedPointerVectorClear(actions);
}

std::vector<wxString> TGameControl::CollectDefinitionScripts(const TOrvaneObject& game)
{
    std::vector<wxString> codes;
    TObjectVector scripts;
    game.GetSortedLinkList(kGameScripts, scripts);
    for (const TOrvaneObject* script : scripts) {
        if (script->GetInt(kScriptType) != kScriptTypeDefinition) {
            continue;
        }
        wxString code = script->GetString(kScriptCode);
        code.Replace("<br/>", "\n");
        codes.push_back(std::move(code));
    }
    OwnedPointerVectorClear(scripts);
    return codes;
}

void TGameControl::RunDefinitionScripts()
{
    TStartupStepTimer step(TStartupStep::DefinitionScripts);
    TOrvaneObject game;
    m_project->GetGameObject(game);
    // A failing script is logged by the Lua host and does not stop the initialisation.
    for (const wxString& code : CollectDefinitionScripts(game)) {
        RunLuaString(code);
    }
}

void TGameControl::ShowStartScene()
{
    if (m_sound != nullptr) {
        m_sound->StopAll();
    }
    if (!m_runtimeScene.IsNull()) {
        // The scene is shown anew from its own record: a handle of its own, as the change
        // reassigns the scene's.
        const TOrvaneObject scene(static_cast<const TOrvaneObject&>(m_runtimeScene));
        m_runtimeScene.ShowScene(scene, false);
    }
}

void TGameControl::RunStartAction()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    const TOrvaneObject start = game.GetLink(kGameStartAction);
    if (!start.IsNull()) {
        AddAction(start);
        StepRunningActions();
    }
}

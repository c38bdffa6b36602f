#include "data/OrvaneGame.h"

#include <algorithm>
#include <iterator>
#include <wx/filefn.h>
#include <wx/log.h>

#include "data/FieldIndex.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/LoadSaveProgressEvent.h"
#include "data/OrvaneObject.h"
#include "data/SchemaBuilders.h"
#include "data/StaticTypeGroups.h"
#include "data/Table.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "platform/FatalError.h"
#include "storage/ProjectFileReader.h"
#include "storage/XMLNames.h"

namespace {

// The highest XML name id: "T750".
constexpr int32_t kLastXMLNameId = 750;

struct TCatalogueEntry
{
    int32_t tagId;
    int32_t tableId;
    const char* enumName;
    const char* singularName;
    const char* pluralName;
    TTypeGroup& (*typeGroup)();
    int32_t activeLinkField;
};

// The catalogue in registration order, which is also the order of the tables in save order
// until the first load or save sorts them.
const TCatalogueEntry kCatalogue[] = {
    {351, eLoadings, "eLoadings", "Loading", "Loadings", GetLoadingsTypeGroup, -1},
    {105, eCharacters, "eCharacters", "Character", "Characters", GetCharactersTypeGroup, -1},
    {102, eInterfaces, "eInterfaces", "Interface", "Interfaces", GetInterfacesTypeGroup, -1},
    {106, eButtons, "eButtons", "Button", "Buttons", GetButtonsTypeGroup, -1},
    {103, eFonts, "eFonts", "Font", "Fonts", GetFontsTypeGroup, -1},
    {101, eScenes, "eScenes", "Scene", "Scenes", GetScenesTypeGroup, -1},
    {104, ePoints, "ePoints", "Point", "Points", GetPointsTypeGroup, -1},
    {107, eObjects, "eObjects", "Object", "Objects", GetObjectsTypeGroup, -1},
    {108, eActions, "eActions", "Action", "Actions", GetActionsTypeGroup, -1},
    {109, eActionParts, "eActionParts", "ActionPart", "ActionParts", GetActionPartsTypeGroup, -1},
    {110, eAnimations, "eAnimations", "Animation", "Animations", GetAnimationsTypeGroup, -1},
    {111, eConditions, "eConditions", "Condition", "Conditions", GetConditionsTypeGroup, -1},
    {112, eDialogs, "eDialogs", "Dialog", "Dialogs", GetDialogsTypeGroup, -1},
    {113, eDialogParts, "eDialogParts", "DialogPart", "DialogParts", GetDialogPartsTypeGroup, -1},
    {114, eSprites, "eSprites", "Sprite", "Sprites", GetSpritesTypeGroup, -1},
    {115, eTexts, "eTexts", "Text", "Texts", GetTextsTypeGroup, -1},
    {225, eCursors, "eCursors", "Cursor", "Cursors", GetCursorsTypeGroup, -1},
    {262, eCommentSets, "eCommentSets", "CommentSet", "CommentSets", GetCommentSetsTypeGroup, -1},
    {265, eOutfits, "eOutfits", "Outfit", "Outfits", GetOutfitsTypeGroup, -1},
    {260, eLanguages, "eLanguages", "Language", "Languages", GetLanguagesTypeGroup, -1},
    {254, eTextLanguages, "eTextLanguages", "TextLanguage", "TextLanguages",
     GetTextLanguagesTypeGroup, -1},
    {326, eValues, "eValues", "Value", "Values", GetValuesTypeGroup, -1},
    {390, eParticles, "eParticles", "Particle", "Particles", GetParticlesTypeGroup, -1},
    {449, eParticleContainers, "eParticleContainers", "ParticleContainer", "ParticleContainers",
     GetParticleContainersTypeGroup, -1},
    {532, eActiveTexts, "eActiveTexts", "ActiveText", "ActiveTexts", GetActiveTextsTypeGroup, 624},
    {534, eActiveActions, "eActiveActions", "ActiveAction", "ActiveActions",
     GetActiveActionsTypeGroup, 625},
    {536, eActiveAnimations, "eActiveAnimations", "ActiveAnimation", "ActiveAnimations",
     GetActiveAnimationsTypeGroup, 626},
    {557, eCommentSetEntries, "eCommentSetEntries", "CommentSetEntry", "CommentSetEntries",
     GetCommentSetEntriesTypeGroup, -1},
    {569, eAnimationFrames, "eAnimationFrames", "AnimationFrame", "AnimationFrames",
     GetAnimationFramesTypeGroup, -1},
    {636, eWaySystems, "eWaySystems", "WaySystem", "WaySystems", GetWaySystemsTypeGroup, -1},
    {649, eScripts, "eScripts", "Script", "Scripts", GetScriptsTypeGroup, -1},
    {657, eInterfaceClasses, "eInterfaceClasses", "InterfaceClass", "InterfaceClasses",
     GetInterfaceClassesTypeGroup, -1},
    {672, eActionAreas, "eActionAreas", "ActionArea", "ActionAreas", GetActionAreasTypeGroup, -1},
    {676, eAreaActions, "eAreaActions", "AreaAction", "AreaActions", GetAreaActionsTypeGroup, -1},
    {692, eScriptVariables, "eScriptVariables", "ScriptVariable", "ScriptVariables",
     GetScriptVariablesTypeGroup, -1},
    {704, eModels, "eModels", "Model", "Models", GetModelsTypeGroup, -1},
};

// The builders in their fixed order.
void (*const kBuilders[])(int32_t, int32_t) = {
    BuildGameTypeGroup,
    BuildLoadingsTypeGroup,
    BuildCharactersTypeGroup,
    BuildInterfacesTypeGroup,
    BuildButtonsTypeGroup,
    BuildFontsTypeGroup,
    BuildScenesTypeGroup,
    BuildPointsTypeGroup,
    BuildObjectsTypeGroup,
    BuildActionsTypeGroup,
    BuildActionPartsTypeGroup,
    BuildAnimationsTypeGroup,
    BuildConditionsTypeGroup,
    BuildDialogsTypeGroup,
    BuildDialogPartsTypeGroup,
    BuildSpritesTypeGroup,
    BuildTextsTypeGroup,
    BuildCursorsTypeGroup,
    BuildCommentSetsTypeGroup,
    BuildOutfitsTypeGroup,
    BuildLanguagesTypeGroup,
    BuildTextLanguagesTypeGroup,
    BuildValuesTypeGroup,
    BuildParticlesTypeGroup,
    BuildParticleContainersTypeGroup,
    BuildActiveTextsTypeGroup,
    BuildActiveActionsTypeGroup,
    BuildActiveAnimationsTypeGroup,
    BuildCommentSetEntriesTypeGroup,
    BuildAnimationFramesTypeGroup,
    BuildWaySystemsTypeGroup,
    BuildScriptsTypeGroup,
    BuildInterfaceClassesTypeGroup,
    BuildActionAreasTypeGroup,
    BuildAreaActionsTypeGroup,
    BuildSpareTypeGroup,
    BuildScriptVariablesTypeGroup,
    BuildModelsTypeGroup,
};

static_assert(std::size(kCatalogue) == kTableCount);
static_assert(std::size(kBuilders) == kStaticTypeGroupCount);

// The outfit link lists whose animations are ordered by direction: walking, talking, standing.
constexpr int32_t kOutfitAnimationLists[] = {267, 268, 383};

void PostProgress(wxEvtHandler* receiver, const wxString& text)
{
    if (receiver != nullptr) {
        LoadSaveProgressEvent event(GetLoadSaveProgressEventType(), -1);
        event.SetText(text);
        event.SetTableId(-2);
        event.SetFlag(false);
        receiver->AddPendingEvent(event);
    }
}

} // namespace

void CreateXMLNames()
{
    // The registry takes ids strictly in order, and names below 100 are the base names; a
    // registry that other code filled only partly with them cannot be completed, and without
    // every name no file can be read or written.
    const size_t count = GetXMLNameCount();
    if (count >= static_cast<size_t>(kLastXMLNameId)) {
        return;
    }
    if (count != 0 && count < 99) {
        ShowFatalErrorAndExit("Fatal Error", "TOrvaneGame: Problem with Creating the XML Names ");
    }
    if (count == 0) {
        RegisterBaseXMLNames();
    }
    for (int32_t id = static_cast<int32_t>(GetXMLNameCount()) + 1; id <= kLastXMLNameId; ++id) {
        AddXMLName(wxString::Format("T%d", id), id);
    }
}

bool AreTypeGroupsBuiltFor(int32_t fileVersion)
{
    for (const TTypeGroup& group : GetAllTypeGroups()) {
        if (group.GetFileVersion() != fileVersion ||
            group.GetCurrentVersion() != kGameCurrentVersion) {
            return false;
        }
    }
    // A group emptied after a build keeps its versions; the game record's group is never empty
    // when built, and its first field must still be in the field index.
    const TTypeGroup& game = GetGameTypeGroup();
    if (game.GetFieldCount() == 0) {
        return false;
    }
    const int32_t firstField = game.GetFieldList().front()->GetFieldId();
    const FieldIndexEntry entry = GetFieldIndexEntry(firstField);
    return entry.valid && entry.tableIndex == game.GetTableIndex();
}

void ReleaseSchemaGlobals()
{
    ClearXMLNames();
    ClearFieldIndex();
    ReleaseProjectReaderGlobals();
}

TOrvaneGame::TOrvaneGame() : TOrvane(&::GetGameTypeGroup(), kGameCurrentVersion)
{
    CreateXMLNames();
    ReserveTables(kTableCount);
    for (const TCatalogueEntry& entry : kCatalogue) {
        AddTable(entry.tagId, entry.tableId, entry.enumName, entry.singularName, entry.pluralName,
                 &entry.typeGroup(), entry.activeLinkField);
    }
    // The groups are shared by every project of the process: the first project builds them,
    // later ones (the savegame-header project) find them built.
    if (!AreTypeGroupsBuiltFor(kGameCurrentVersion)) {
        BuildTypeGroups(kGameCurrentVersion);
    }
    InitGameObject();
}

TOrvaneGame::~TOrvaneGame()
{
    // The records go while the groups still describe the version their values were made for;
    // then the groups are put back for the current version, which other projects rely on.
    FreeLegacyValues();
    ClearAll();
    if (!AreTypeGroupsBuiltFor(kGameCurrentVersion)) {
        BuildTypeGroups(kGameCurrentVersion);
    }
}

void TOrvaneGame::BuildTypeGroups(int32_t fileVersion)
{
    ClearFieldIndex();
    for (const auto build : kBuilders) {
        build(fileVersion, GetCurrentVersion());
    }
}

bool TOrvaneGame::InitGameObject()
{
    Reset();
    TOrvaneObject game;
    GetGameObject(game);
    GetGameTypeGroup()->CallDefaults(game);
    SetModified(false);
    return true;
}

bool TOrvaneGame::FixUpAfterLoad()
{
    TObjectVector outfits;
    GetTableObjects(eOutfits, outfits, false);
    for (const TOrvaneObject* outfit : outfits) {
        for (const int32_t field : kOutfitAnimationLists) {
            TObjectVector animations;
            outfit->GetLinkList(field, 0, animations);
            std::stable_sort(animations.begin(), animations.end(),
                             [](const TOrvaneObject* a, const TOrvaneObject* b) {
                                 const int32_t directionA = a->GetInt(kAnimationDirection);
                                 const int32_t directionB = b->GetInt(kAnimationDirection);
                                 if (directionA != directionB) {
                                     return directionA < directionB;
                                 }
                                 return a->GetSortIndex() < b->GetSortIndex();
                             });
            for (size_t i = 0; i < animations.size(); ++i) {
                animations[i]->SetSortIndex(static_cast<int32_t>(i));
            }
            OwnedPointerVectorClear(animations);
        }
    }
    OwnedPointerVectorClear(outfits);

    TOrvaneObject game;
    GetGameObject(game);
    TObjectVector items;
    game.GetLinkList(kGameItems, 0, items);
    for (const TOrvaneObject* item : items) {
        TOrvaneObject animation = item->GetLink(kObjectShownAnimation);
        if (!animation.IsNull()) {
            animation.SetName(item->GetName());
        }
    }
    OwnedPointerVectorClear(items);
    return true;
}

bool TOrvaneGame::LoadGame(const wxFileName& fileName, const wxString& passPhrase, int32_t mode,
                           bool changeDirectory, TSignalSlot* signalReceiver,
                           wxEvtHandler* eventReceiver)
{
    if (changeDirectory) {
        if (!fileName.FileExists()) {
            wxLogError("The game file '%s' does not exist.", fileName.GetFullPath());
            return false;
        }
        if (!fileName.GetPath().empty() && !wxSetWorkingDirectory(fileName.GetPath())) {
            wxLogError("Could not make '%s' the current directory.", fileName.GetPath());
            return false;
        }
    }
    // The game control makes the game file's directory current, so the file is opened by its
    // name alone.
    const wxFileName name(fileName.GetFullName());

    PostProgress(eventReceiver, "ProgressLoad");
    int32_t version = -1;
    if (!LoadFile(name, passPhrase, kFileKindProject, mode, &version, signalReceiver,
                  eventReceiver)) {
        return false;
    }
    PostProgress(eventReceiver, "ProgressUpdateVersion");
    // The upgrade needs the type groups of the file's version and its legacy values, which the
    // return to the current version then frees. A failed upgrade still ends the load normally.
    const bool upgraded = UpgradeLoadedData(version, mode == eReadSavegame);
    PostProgress(eventReceiver, "ProgressLoadFinalizing");
    ReturnToCurrentVersion();
    SetModified(false);
    return upgraded;
}

void TOrvaneGame::MirrorRecordsOf(const TOrvane& source)
{
    for (int32_t tableId = 0; tableId < GetTableCount(); ++tableId) {
        TTable* from = nullptr;
        TTable* to = nullptr;
        if (!source.GetTable(tableId, from) || !GetTable(tableId, to) || from->IsSavegameTable()) {
            continue;
        }
        for (const TOrvaneObject* record : from->GetRecords()) {
            TOrvaneObject* mirror = to->AppendNewObject();
            mirror->GetDataGroup()->SetIdentity(record->GetObjectLink().objectId,
                                                record->GetSortIndex(), -1, wxString());
            to->NoteObjectId(record->GetObjectLink().objectId);
        }
    }
}

bool TOrvaneGame::LoadSavegame(const wxFileName& fileName, const wxString& passPhrase)
{
    // The savegame updates the records of this project in place and replaces its savegame-only
    // tables. A read that fails halfway would leave the running game part old and part new, so
    // the whole savegame is first read into a scratch project with the same records.
    bool readable = false;
    {
        TOrvaneGame scratch;
        scratch.ClearAll();
        scratch.MirrorRecordsOf(*this);
        readable = scratch.LoadFile(fileName, passPhrase, kFileKindSavegame, eReadSavegame, nullptr,
                                    nullptr, nullptr);
        scratch.ReturnToCurrentVersion();
    }
    if (!readable) {
        return false;
    }
    int32_t version = -1;
    const bool loaded = LoadFile(fileName, passPhrase, kFileKindSavegame, eReadSavegame, &version,
                                 nullptr, nullptr);
    const bool upgraded = loaded && UpgradeSavegameData(version);
    ReturnToCurrentVersion();
    return upgraded;
}

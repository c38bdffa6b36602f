#include "SchemaProject.h"

#include <iterator>

#include "data/FieldIndex.h"
#include "data/SchemaBuilders.h"
#include "data/StaticTypeGroups.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"

namespace {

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

// The catalogue in registration order.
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

// The builders in the game project's order.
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

} // namespace

TSchemaProject::TSchemaProject() : TOrvane(&::GetGameTypeGroup(), kSchemaCurrentVersion)
{
    ReserveTables(kTableCount);
    for (const TCatalogueEntry& entry : kCatalogue) {
        AddTable(entry.tagId, entry.tableId, entry.enumName, entry.singularName, entry.pluralName,
                 &entry.typeGroup(), entry.activeLinkField);
    }
    BuildTypeGroups(kSchemaCurrentVersion);
    Reset();
}

void TSchemaProject::BuildTypeGroups(int32_t fileVersion)
{
    ClearFieldIndex();
    for (const auto build : kBuilders) {
        build(fileVersion, GetCurrentVersion());
    }
}

void TSchemaProject::InitGameObject()
{
    Reset();
    TOrvaneObject game;
    GetGameObject(game);
    GetGameTypeGroup()->CallDefaults(game);
}

TSchemaProjectTest::TSchemaProjectTest()
{
    ClearFieldIndex();
    m_project = std::make_unique<TSchemaProject>();
}

TSchemaProjectTest::~TSchemaProjectTest()
{
    // The project's destruction still walks the groups, so they are emptied after it.
    m_project.reset();
    for (TTypeGroup& group : GetAllTypeGroups()) {
        group.BeginBuild(kSchemaCurrentVersion, kSchemaCurrentVersion);
    }
    ClearFieldIndex();
}

TOrvaneObject TSchemaProjectTest::Game()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    return game;
}

TOrvaneObject TSchemaProjectTest::NewRecord(int32_t tableId, const TOrvaneObject& parent,
                                            int32_t parentField)
{
    TOrvaneObject record;
    m_project->CreateObject(record, tableId, parent, parentField);
    return record;
}

TOrvaneObject TSchemaProjectTest::NewNamed(int32_t tableId, const wxString& name)
{
    TOrvaneObject record = NewRecord(tableId);
    record.SetName(name);
    return record;
}

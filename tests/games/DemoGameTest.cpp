#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "data/FieldIndex.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectComparison.h"
#include "data/StaticTypeGroups.h"
#include "data/TableIds.h"
#include "data/TypeGroup.h"
#include "data/TypeGroupTestSupport.h"
#include "demo/DemoProject.h"
#include "storage/ComposedFile.h"
#include "storage/ContainerRegistry.h"
#include "storage/FileReference.h"
#include "storage/MemoryBuffer.h"
#include "storage/ProjectFileReader.h"
#include "storage/StorageFlags.h"
#include "storage/XMLNames.h"
#include "storage/XMLStringWriter.h"
#include "support/TestFiles.h"

namespace {

// The game record's random number, drawn anew by every build.
constexpr int32_t kGameRandomNumber = 370;
// Savegame fields of a game in progress.
constexpr int32_t kGameCurrentCharacter = 468;
constexpr int32_t kGameCurrentScene = 469;
constexpr int32_t kGameScrollPosition = 470;
constexpr int32_t kGameDescription = 537;
constexpr int32_t kCharacterScene = 503;
constexpr int32_t kCharacterPosition = 512;
constexpr int32_t kCharacterDirection = 599;
constexpr int32_t kConditionValue = 194;
constexpr int32_t kValueInteger = 328;
constexpr int32_t kActiveActionPart = 489;
constexpr int32_t kActiveTextShown = 521;
constexpr int32_t kActiveAnimationFrame = 494;
constexpr int32_t kVariableValueType = 695;
constexpr int32_t kVariableKeyType = 694;
constexpr int32_t kVariableText = 696;
constexpr int32_t kVariableGlobal = 697;
constexpr int32_t kVariableEntries = 698;

std::string SaveText(TOrvane& project, bool savegame)
{
    TXMLStringWriter writer;
    if (savegame) {
        EXPECT_TRUE(project.SaveSavegame(writer));
    } else {
        EXPECT_TRUE(project.Save(writer, nullptr));
        EXPECT_TRUE(writer.Finish());
    }
    const TMemoryBuffer& buffer = writer.GetBuffer();
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

std::string ReadText(const wxFileName& file)
{
    const TBytes bytes = ReadWholeFile(file.GetFullPath().utf8_string());
    return std::string(bytes.begin(), bytes.end());
}

TOrvaneObject Find(const TOrvane& project, int32_t tableId, const char* name)
{
    TOrvaneObject record;
    EXPECT_TRUE(project.FindObjectByName(name, tableId, record)) << name;
    return record;
}

// The two forms of the game, opened as the player opens them.
enum class TForm
{
    Plain,
    Packed
};

class DemoGameTest : public testing::Test
{
protected:
    DemoGameTest() : m_sorting(IsTableSortingEnabled()), m_directory(wxGetCwd())
    {
        ClearFieldIndex();
        // The start-up of the game enables table sorting.
        SetTableSortingEnabled(true);
    }

    ~DemoGameTest() override
    {
        wxSetWorkingDirectory(m_directory);
        SetTableSortingEnabled(m_sorting);
        for (TTypeGroup& group : GetAllTypeGroups()) {
            group.BeginBuild(kGameCurrentVersion, kGameCurrentVersion);
        }
        ClearFieldIndex();
    }

    static wxFileName BuiltFile(const char* name) { return wxFileName(DEMO_GAME_DIR, name); }
    wxFileName ScratchFile(const char* name) const { return wxFileName(m_scratch.File(name)); }

    // The name under which the player loads the game from the directory: the plain project file,
    // or the container's last entry through its file reference.
    static wxFileName OpenGame(const wxString& directory, TForm form)
    {
        if (form == TForm::Plain) {
            return wxFileName(directory, kDemoProjectFileName);
        }
        wxFileName container(directory, kDemoContainerFileName);
        EXPECT_TRUE(OpenMainContainer(container, kDemoPassPhrase));
        const int last = GetMainContainer().GetEntryCount() - 1;
        container.SetExt(FormatReferenceExtension(container.GetExt(), eContainerMain, -1, last));
        return container;
    }

    // The start-up pass and the main pass of the game's load.
    static bool LoadGame(TOrvaneGame& project, const wxString& directory, TForm form)
    {
        const wxFileName name = OpenGame(directory, form);
        return project.LoadFile(name, kDemoPassPhrase, kFileKindProject, eReadStartup, nullptr,
                                nullptr, nullptr) &&
               project.LoadGame(name, kDemoPassPhrase, eReadMain, form == TForm::Plain, nullptr,
                                nullptr);
    }

    TXMLNamesForTest m_names;
    bool m_sorting;
    wxString m_directory;
    TScratchDirectory m_scratch;
};

TEST_F(DemoGameTest, BothFormsLoadAsTheBuilderMadeThem)
{
    TOrvaneGame built;
    BuildDemoProject(built);
    ASSERT_TRUE(WriteDemoFiles(built, m_scratch.Path()));
    for (const TForm form : {TForm::Plain, TForm::Packed}) {
        SCOPED_TRACE(form == TForm::Plain ? "plain" : "packed");
        TOrvaneGame loaded;
        ASSERT_TRUE(LoadGame(loaded, m_scratch.Path(), form));
        EXPECT_THAT(CompareProjects(built, loaded), testing::IsEmpty());
    }
    // The project is stored as the player expects it in a packed game.
    const std::vector<TComposedFileEntry> entries = GetMainContainer().GetEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().flags, static_cast<uint32_t>(eStorageChunked | eStorageScrambled));
}

TEST_F(DemoGameTest, FilesOfTheBuildHoldTheDemoAndResaveByteIdentically)
{
    TOrvaneGame plain;
    ASSERT_TRUE(LoadGame(plain, DEMO_GAME_DIR, TForm::Plain));
    TOrvaneGame packed;
    ASSERT_TRUE(LoadGame(packed, DEMO_GAME_DIR, TForm::Packed));
    EXPECT_THAT(CompareProjects(plain, packed), testing::IsEmpty());

    TOrvaneGame built;
    BuildDemoProject(built);
    TProjectComparison withoutRandomNumber;
    withoutRandomNumber.ignoredFields = {{eGameTable, kGameRandomNumber}};
    EXPECT_THAT(CompareProjects(built, plain, withoutRandomNumber), testing::IsEmpty());

    // Saved by the builder, loaded and saved again: the same bytes, and once more.
    const std::string file = ReadText(BuiltFile(kDemoProjectFileName));
    const std::string resaved = SaveText(packed, false);
    EXPECT_EQ(FirstDifferentLine(file, resaved), "");
    WriteWholeFile(m_scratch.File("resaved.gpf"), TBytes(resaved.begin(), resaved.end()));
    TOrvaneGame reloaded;
    ASSERT_TRUE(reloaded.LoadFile(ScratchFile("resaved.gpf"), "", kFileKindProject, eReadStartup,
                                  nullptr, nullptr, nullptr));
    ASSERT_TRUE(
        reloaded.LoadGame(ScratchFile("resaved.gpf"), "", eReadMain, true, nullptr, nullptr));
    EXPECT_EQ(FirstDifferentLine(file, SaveText(reloaded, false)), "");
}

TEST_F(DemoGameTest, StartupPassReadsOnlyTheGameRecordAndTheLoadings)
{
    TOrvaneGame full;
    ASSERT_TRUE(LoadGame(full, DEMO_GAME_DIR, TForm::Plain));
    TProjectComparison gameAndLoadings;
    gameAndLoadings.tables = {eLoadings};
    for (const TForm form : {TForm::Plain, TForm::Packed}) {
        SCOPED_TRACE(form == TForm::Plain ? "plain" : "packed");
        TOrvaneGame startup;
        ASSERT_TRUE(startup.LoadFile(OpenGame(DEMO_GAME_DIR, form), kDemoPassPhrase,
                                     kFileKindProject, eReadStartup, nullptr, nullptr, nullptr));
        EXPECT_THAT(CompareProjects(full, startup, gameAndLoadings), testing::IsEmpty());
        for (int32_t tableId = 0; tableId < kTableCount; ++tableId) {
            if (tableId != eLoadings) {
                EXPECT_EQ(startup.GetObjectCount(tableId), 0) << "table " << tableId;
            }
        }
        EXPECT_GT(startup.GetObjectCount(eLoadings), 0);
    }
}

// A game in progress: the keeper in the lighthouse, a value counted up, the lamp lit, an action
// half run, a text on screen, an animation playing and script variables, one a nested table.
void PlayALittle(TOrvaneGame& game)
{
    TOrvaneObject record;
    game.GetGameObject(record);
    const TOrvaneObject keeper = Find(game, eCharacters, "Keeper");
    const TOrvaneObject lighthouse = Find(game, eScenes, "Lighthouse");
    record.SetLink(kGameCurrentCharacter, keeper, false);
    record.SetLink(kGameCurrentScene, lighthouse, false);
    record.SetPoint(kGameScrollPosition, TPoint{12, 0}, kWriteSilently);
    record.SetString(kGameDescription, "Before the storm", kWriteSilently);
    TOrvaneObject character = keeper;
    character.SetLink(kCharacterScene, lighthouse, false);
    character.SetPoint(kCharacterPosition, TPoint{320, 300}, kWriteSilently);
    character.SetInt(kCharacterDirection, 90, kWriteSilently);
    Find(game, eValues, "Boat looks").SetInt(kValueInteger, 3, kWriteSilently);
    Find(game, eConditions, "Lamp lit").SetBool(kConditionValue, true, kWriteSilently);

    TOrvaneObject running;
    game.CreateSaveGameObject(running, eActiveActions, Find(game, eActions, "Look at boat"));
    running.SetInt(kActiveActionPart, 2, kWriteSilently);
    game.CreateSaveGameObject(running, eActiveTexts, Find(game, eTexts, "Line"));
    running.SetString(kActiveTextShown, "An old rowing boat.", kWriteSilently);
    game.CreateSaveGameObject(running, eActiveAnimations, Find(game, eAnimations, "front"));
    running.SetInt(kActiveAnimationFrame, 1, kWriteSilently);

    TOrvaneObject table;
    game.CreateObject(table, eScriptVariables, TOrvaneObject(), -1);
    table.SetName("pockets");
    table.SetInt(kVariableValueType, 5, kWriteSilently);
    table.SetBool(kVariableGlobal, true, kWriteSilently);
    TOrvaneObject entry;
    game.CreateObject(entry, eScriptVariables, table, kVariableEntries);
    entry.SetName("1");
    entry.SetInt(kVariableKeyType, 3, kWriteSilently);
    entry.SetInt(kVariableValueType, 4, kWriteSilently);
    entry.SetString(kVariableText, "a rusty key", kWriteSilently);
}

TEST_F(DemoGameTest, SavegameSaveRestoreSaveIsByteIdentical)
{
    TOrvaneGame game;
    ASSERT_TRUE(LoadGame(game, DEMO_GAME_DIR, TForm::Packed));
    PlayALittle(game);
    const std::string project = SaveText(game, false);
    const std::string saved = SaveText(game, true);
    WriteWholeFile(m_scratch.File("slot1.sav"), TBytes(saved.begin(), saved.end()));

    // The game goes on: values change, the running records come and go.
    Find(game, eValues, "Boat looks").SetInt(kValueInteger, 9, kWriteSilently);
    Find(game, eCharacters, "Keeper").SetPoint(kCharacterPosition, TPoint{1, 2}, kWriteSilently);
    game.ClearSavegameOnlyTable(eActiveTexts);
    game.ClearSavegameOnlyTable(eScriptVariables);
    TOrvaneObject another;
    game.CreateSaveGameObject(another, eActiveActions, Find(game, eActions, "Use lamp"));

    ASSERT_TRUE(game.LoadSavegame(ScratchFile("slot1.sav"), ""));
    EXPECT_EQ(FirstDifferentLine(saved, SaveText(game, true)), "");
    EXPECT_EQ(FirstDifferentLine(project, SaveText(game, false)), "");
    EXPECT_EQ(Find(game, eScriptVariables, "1").GetParent().GetName(), "pockets");
}

} // namespace

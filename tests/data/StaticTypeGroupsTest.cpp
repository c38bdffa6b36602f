/*
 * Checks the fixed set of type groups behind the game file's tables: their order and numbers, the
 * file versions that store them, and how a field id is looked up inside a group. The groups are
 * shared objects handed out by reference. Only the last test adds fields, to two of them, and it
 * starts a new build and clears the field index again at the end.
 */
#include <gtest/gtest.h>

#include "TypeGroupTestSupport.h"
#include "data/FieldIndex.h"
#include "data/StaticTypeGroups.h"
#include "data/ValueTypes.h"
#include "storage/GpfFile.h"
#include "support/LogCapture.h"

namespace {

TEST(StaticTypeGroupsTest, GroupsStandInTableOrderWithTheirElementsAndTables)
{
    // The rows follow the order of GetAllTypeGroups, so a group added or moved there needs the
    // same change here. A table index need not be unique or set: scripts and script variables both
    // have 30, and the spare and game groups have -1.
    const struct
    {
        TTypeGroup& (*get)();
        int32_t recordElementId;
        int32_t tableIndex;
        // In the cases of the next test, no group with mode 0 is stored in savegames and no group
        // with mode 1 in project files; the scenes and values groups, with mode 2, occur in both.
        int32_t mode;
    } cases[] = {
        {GetActionsTypeGroup, 158, 7, 0},
        {GetActiveActionsTypeGroup, 533, 25, 1},
        {GetCharactersTypeGroup, 148, 0, 2},
        {GetTextsTypeGroup, 209, 14, 0},
        {GetActiveTextsTypeGroup, 531, 24, 1},
        {GetScenesTypeGroup, 129, 4, 2},
        {GetValuesTypeGroup, 327, 20, 2},
        {GetConditionsTypeGroup, 192, 10, 2},
        {GetActionPartsTypeGroup, 178, 8, 0},
        {GetAnimationsTypeGroup, 182, 9, 0},
        {GetActiveAnimationsTypeGroup, 535, 26, 1},
        {GetPointsTypeGroup, 144, 5, 0},
        {GetObjectsTypeGroup, 163, 6, 2},
        {GetButtonsTypeGroup, 152, 2, 0},
        {GetDialogsTypeGroup, 201, 11, 0},
        {GetInterfacesTypeGroup, 137, 1, 2},
        {GetTextLanguagesTypeGroup, 255, 19, 0},
        {GetModelsTypeGroup, 705, 35, 2},
        {GetScriptVariablesTypeGroup, 693, 30, 1},
        {GetSpareTypeGroup, 37, -1, 2},
        {GetAreaActionsTypeGroup, 677, 33, 0},
        {GetActionAreasTypeGroup, 673, 32, 0},
        {GetInterfaceClassesTypeGroup, 658, 31, 0},
        {GetScriptsTypeGroup, 650, 30, 0},
        {GetWaySystemsTypeGroup, 637, 29, 0},
        {GetAnimationFramesTypeGroup, 570, 28, 0},
        {GetCommentSetEntriesTypeGroup, 558, 27, 0},
        {GetParticlesTypeGroup, 391, 22, 0},
        {GetParticleContainersTypeGroup, 450, 23, 0},
        {GetLanguagesTypeGroup, 261, 18, 0},
        {GetOutfitsTypeGroup, 266, 17, 2},
        {GetCommentSetsTypeGroup, 263, 16, 0},
        {GetCursorsTypeGroup, 226, 15, 0},
        {GetSpritesTypeGroup, 207, 13, 0},
        {GetDialogPartsTypeGroup, 203, 12, 2},
        {GetFontsTypeGroup, 141, 3, 0},
        {GetLoadingsTypeGroup, 352, 21, 0},
        {GetGameTypeGroup, 116, -1, 2},
    };
    const auto all = GetAllTypeGroups();
    // Has to stop the test on a mismatch, because the loop below indexes both sequences with the
    // same i.
    ASSERT_EQ(std::size(cases), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(cases[i].recordElementId);
        // Compares addresses, so the getter and the list have to yield the very same object and
        // not an equal copy.
        EXPECT_EQ(&cases[i].get(), &all[i]);
        EXPECT_EQ(all[i].GetRecordElementId(), cases[i].recordElementId);
        EXPECT_EQ(all[i].GetTableIndex(), cases[i].tableIndex);
        EXPECT_EQ(all[i].GetMode(), cases[i].mode);
    }
}

TEST(StaticTypeGroupsTest, GroupsApplyToTheFileKindsAndVersionsThatStoreThem)
{
    const struct
    {
        TTypeGroup& (*get)();
        bool savegame;
        int32_t firstVersion; // -1: stored from the first version
        int32_t lastVersion;  // -1: open-ended; 0: never stored in this kind
    } cases[] = {
        {GetModelsTypeGroup, false, 140, 142},
        {GetModelsTypeGroup, true, 140, 144},
        {GetScenesTypeGroup, false, 1, -1},
        {GetScenesTypeGroup, true, 43, -1},
        {GetScriptVariablesTypeGroup, true, 133, -1},
        {GetScriptVariablesTypeGroup, false, 0, 0},
        {GetActionsTypeGroup, false, -1, -1},
        {GetActionsTypeGroup, true, 0, 0},
        {GetActiveTextsTypeGroup, true, -1, -1},
        {GetActiveTextsTypeGroup, false, 0, 0},
        {GetValuesTypeGroup, false, 24, -1},
        {GetValuesTypeGroup, true, -1, -1},
        {GetOutfitsTypeGroup, true, 100, -1},
        {GetLoadingsTypeGroup, false, 26, -1},
        {GetGameTypeGroup, true, -1, -1},
        {GetSpareTypeGroup, false, -1, -1},
    };
    TGpfFile file;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "element " << c.get().GetRecordElementId() << " savegame " << c.savegame);
        file.SetSavegame(c.savegame);
        // Runs far enough to cross the upper limits in the table, such as from 142 to 143 for
        // models in project files.
        for (int32_t version = -1; version <= 170; ++version) {
            // Only the read version counts for a closed file.
            file.SetVersions(version, 158);
            // A last version of 0 has to be ruled out first: with both limits 0, version 0 would
            // otherwise pass the range check. For models in a savegame, 140 to 144 count as stored
            // and 139 and 145 do not.
            const bool stored = c.lastVersion != 0 && version >= c.firstVersion &&
                                (c.lastVersion == -1 || version <= c.lastVersion);
            EXPECT_EQ(c.get().AppliesToFile(file), stored) << "version " << version;
        }
    }
}

TEST(StaticTypeGroupsTest, ScriptsAndScriptVariablesEachFindOnlyTheirOwnFields)
{
    // Both groups record table index 30, so only the field id check keeps them apart.
    TXMLNamesForTest names;
    ClearFieldIndex();
    TTypeGroup& scripts = GetScriptsTypeGroup();
    TTypeGroup& variables = GetScriptVariablesTypeGroup();
    scripts.BeginBuild(158, 158);
    variables.BeginBuild(158, 158);
    scripts.AddField(TFieldDefinition::Init(651, eValueString, 100, -1));
    scripts.AddField(TFieldDefinition::Init(652, eValueInt, 100, -1));
    variables.AddField(TFieldDefinition::InitFull(694, eValueFloat, 1, -1, -1, 133, -1));
    variables.AddField(TFieldDefinition::InitFull(695, eValueBool, 1, -1, -1, 133, -1));

    {
        TLogCapture log;
        EXPECT_EQ(scripts.GetFieldType(651), eValueString);
        EXPECT_EQ(scripts.GetFieldType(652), eValueInt);
        EXPECT_EQ(variables.GetFieldType(694), eValueFloat);
        EXPECT_EQ(variables.GetFieldType(695), eValueBool);
        EXPECT_EQ(log.Count(), 0u);
    }
    TLogCapture log;
    // A field of the other group yields -1 and a warning. The message names the table by its
    // record element id, 650 or 693, and not by the table index 30 that both share.
    EXPECT_EQ(scripts.GetFieldType(694), -1);
    EXPECT_EQ(variables.GetFieldType(652), -1);
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Tried to access invalid field. Field T694 (id: 694) "
                                            "does not exist in table T650 (id: 650)."));
    EXPECT_TRUE(log.Contains(wxLOG_Warning, "Tried to access invalid field. Field T652 (id: 652) "
                                            "does not exist in table T693 (id: 693)."));

    // Both groups outlive this test, so its fields must not stay behind for tests that run later.
    scripts.BeginBuild(158, 158);
    variables.BeginBuild(158, 158);
    ClearFieldIndex();
}

} // namespace

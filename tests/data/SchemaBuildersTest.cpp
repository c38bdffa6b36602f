/*
 * Runs the schema builders of the listed type groups and checks the groups they fill against a
 * field index shared by the whole process. A table pairs a builder with the accessor of its group,
 * and BuildAll empties the index before running the builders for one file version. The first test
 * checks three versions in depth, with lookups and a silent log; the second walks versions 1 to
 * 158 and gathers field ids by owner. The fixture resets groups and index after each test.
 */
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "data/FieldIndex.h"
#include "data/SchemaBuilders.h"
#include "data/StaticTypeGroups.h"
#include "support/LogCapture.h"

namespace {

constexpr int32_t kCurrentVersion = 158;

// A builder returns nothing, so the accessor is how a test reaches the result. Both members of a
// row must belong to the same group.
struct TBuilderCase
{
    void (*build)(int32_t fileVersion, int32_t currentVersion);
    TTypeGroup& (*get)();
};

const TBuilderCase kBuilders[] = {
    {BuildActionAreasTypeGroup, GetActionAreasTypeGroup},
    {BuildActionPartsTypeGroup, GetActionPartsTypeGroup},
    {BuildActionsTypeGroup, GetActionsTypeGroup},
    {BuildActiveActionsTypeGroup, GetActiveActionsTypeGroup},
    {BuildActiveAnimationsTypeGroup, GetActiveAnimationsTypeGroup},
    {BuildActiveTextsTypeGroup, GetActiveTextsTypeGroup},
    {BuildAnimationFramesTypeGroup, GetAnimationFramesTypeGroup},
    {BuildAnimationsTypeGroup, GetAnimationsTypeGroup},
    {BuildAreaActionsTypeGroup, GetAreaActionsTypeGroup},
    {BuildButtonsTypeGroup, GetButtonsTypeGroup},
    {BuildCharactersTypeGroup, GetCharactersTypeGroup},
    {BuildCommentSetEntriesTypeGroup, GetCommentSetEntriesTypeGroup},
    {BuildCommentSetsTypeGroup, GetCommentSetsTypeGroup},
    {BuildConditionsTypeGroup, GetConditionsTypeGroup},
    {BuildCursorsTypeGroup, GetCursorsTypeGroup},
    {BuildDialogPartsTypeGroup, GetDialogPartsTypeGroup},
    {BuildDialogsTypeGroup, GetDialogsTypeGroup},
    {BuildFontsTypeGroup, GetFontsTypeGroup},
    {BuildGameTypeGroup, GetGameTypeGroup},
    {BuildInterfaceClassesTypeGroup, GetInterfaceClassesTypeGroup},
    {BuildInterfacesTypeGroup, GetInterfacesTypeGroup},
    {BuildLanguagesTypeGroup, GetLanguagesTypeGroup},
    {BuildLoadingsTypeGroup, GetLoadingsTypeGroup},
    {BuildModelsTypeGroup, GetModelsTypeGroup},
    {BuildObjectsTypeGroup, GetObjectsTypeGroup},
    {BuildOutfitsTypeGroup, GetOutfitsTypeGroup},
    {BuildParticleContainersTypeGroup, GetParticleContainersTypeGroup},
    {BuildParticlesTypeGroup, GetParticlesTypeGroup},
    {BuildPointsTypeGroup, GetPointsTypeGroup},
    {BuildScenesTypeGroup, GetScenesTypeGroup},
    {BuildScriptVariablesTypeGroup, GetScriptVariablesTypeGroup},
    {BuildScriptsTypeGroup, GetScriptsTypeGroup},
    {BuildSpareTypeGroup, GetSpareTypeGroup},
    {BuildSpritesTypeGroup, GetSpritesTypeGroup},
    {BuildTextLanguagesTypeGroup, GetTextLanguagesTypeGroup},
    {BuildTextsTypeGroup, GetTextsTypeGroup},
    {BuildValuesTypeGroup, GetValuesTypeGroup},
    {BuildWaySystemsTypeGroup, GetWaySystemsTypeGroup},
};

// The tests call this once per version, so the index is emptied first; otherwise entries of the
// previous round could stand in for fields of this one.
void BuildAll(int32_t fileVersion)
{
    ClearFieldIndex();
    for (const TBuilderCase& builder : kBuilders) {
        builder.build(fileVersion, kCurrentVersion);
    }
}

// The groups are process-wide; each test leaves them empty, as it found them.
class SchemaBuildersTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (TTypeGroup& group : GetAllTypeGroups()) {
            // Starting a build and declaring no fields afterwards is what leaves the group empty.
            group.BeginBuild(kCurrentVersion, kCurrentVersion);
        }
        ClearFieldIndex();
    }
};

TEST_F(SchemaBuildersTest, EachBuilderFillsItsOwnGroupQuietly)
{
    std::set<const TTypeGroup*> built;
    for (const TBuilderCase& builder : kBuilders) {
        built.insert(&builder.get());
    }
    // An accessor listed twice adds no second address and a left-out row adds none, so either
    // makes the set too small. ASSERT ends the test here, before the checks per group.
    ASSERT_EQ(built.size(), kStaticTypeGroupCount);

    for (const int32_t version : {99, 120, 158}) {
        SCOPED_TRACE(testing::Message() << "file version " << version);
        // Created before BuildAll and anew for each version, so messages from building and from
        // the lookups below count against that version alone.
        TLogCapture log;
        BuildAll(version);
        for (const TBuilderCase& builder : kBuilders) {
            const TTypeGroup& group = builder.get();
            SCOPED_TRACE(testing::Message() << "element " << group.GetRecordElementId());
            EXPECT_EQ(group.GetFileVersion(), version);
            EXPECT_EQ(group.GetCurrentVersion(), kCurrentVersion);
            // Every field is found again through the shared index, so no other group took its id.
            for (const auto& field : group.GetFieldList()) {
                EXPECT_EQ(&group.GetField(field->GetFieldId()), field.get())
                    << "field " << field->GetFieldId();
            }
        }
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(SchemaBuildersTest, FieldIdsAreDistinctAcrossGroupsAndAllVersions)
{
    // Every field of every version, with the group that declares it.
    std::map<int32_t, const TTypeGroup*> owners;
    // One build can't show every id: the census table gives field 709 to versions 140 and 141
    // only.
    for (int32_t version = 1; version <= kCurrentVersion; ++version) {
        BuildAll(version);
        for (const TBuilderCase& builder : kBuilders) {
            const TTypeGroup& group = builder.get();
            for (const auto& field : group.GetFieldList()) {
                const int32_t id = field->GetFieldId();
                // emplace keeps the first owner, so an id met again in a later version passes if
                // its group is the same and fails if another group declares it.
                const auto [entry, added] = owners.emplace(id, &group);
                EXPECT_EQ(entry->second, &group)
                    << "field " << id << " in elements " << entry->second->GetRecordElementId()
                    << " and " << group.GetRecordElementId();
                EXPECT_GE(id, 38);
                EXPECT_LT(id, kFieldIndexSize);
            }
        }
    }
    // Ids are map keys, so a field present in many versions counts once. The field counts in the
    // census group table also add up to 499.
    EXPECT_EQ(owners.size(), 499u);
}

} // namespace

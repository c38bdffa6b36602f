/*
 * Checks the field definitions the schema builders produce against the census table, in both
 * directions. BuildAllGroups fills the shared type groups for one file version; ObserveBuilders
 * repeats that for each version and copies what it finds into a TCensusObservation. The tests then
 * compare this copy with the table rows, after the two DeclarationOf overloads have brought both
 * sides to one form. The groups are shared by all builds, so they must be read before the next
 * build refills them. Mismatches are gathered as text lines and asserted at the end, so one run
 * shows them together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SchemaCensusTable.h"
#include "data/FieldDefinition.h"
#include "data/FieldIndex.h"
#include "data/SchemaBuilders.h"
#include "data/StaticTypeGroups.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"

namespace {

// Serves both as the current version handed to each builder and as the last file version that
// ObserveBuilders tries.
constexpr int32_t kCensusVersion = 158;

using TBuilder = void (*)(int32_t fileVersion, int32_t currentVersion);

// The order of this list does not matter to the comparison, which finds a group by its record
// element id. A new builder needs an entry here as well as its group and field rows in the census
// table.
constexpr TBuilder kCensusBuilders[] = {
    BuildActionAreasTypeGroup,
    BuildActionPartsTypeGroup,
    BuildActionsTypeGroup,
    BuildActiveActionsTypeGroup,
    BuildActiveAnimationsTypeGroup,
    BuildActiveTextsTypeGroup,
    BuildAnimationFramesTypeGroup,
    BuildAnimationsTypeGroup,
    BuildAreaActionsTypeGroup,
    BuildButtonsTypeGroup,
    BuildCharactersTypeGroup,
    BuildCommentSetEntriesTypeGroup,
    BuildCommentSetsTypeGroup,
    BuildConditionsTypeGroup,
    BuildCursorsTypeGroup,
    BuildDialogPartsTypeGroup,
    BuildDialogsTypeGroup,
    BuildFontsTypeGroup,
    BuildGameTypeGroup,
    BuildInterfaceClassesTypeGroup,
    BuildInterfacesTypeGroup,
    BuildLanguagesTypeGroup,
    BuildLoadingsTypeGroup,
    BuildModelsTypeGroup,
    BuildObjectsTypeGroup,
    BuildOutfitsTypeGroup,
    BuildParticleContainersTypeGroup,
    BuildParticlesTypeGroup,
    BuildPointsTypeGroup,
    BuildScenesTypeGroup,
    BuildScriptVariablesTypeGroup,
    BuildScriptsTypeGroup,
    BuildSpareTypeGroup,
    BuildSpritesTypeGroup,
    BuildTextLanguagesTypeGroup,
    BuildTextsTypeGroup,
    BuildValuesTypeGroup,
    BuildWaySystemsTypeGroup,
};
// Compares counts at compile time, so a forgotten entry stops the build. A list with one builder
// doubled and another absent would still compile.
static_assert(std::size(kCensusBuilders) == kStaticTypeGroupCount);

// A build pass as the project runs it: the field index is cleared, then every builder refills
// its group for the file version.
void BuildAllGroups(int32_t fileVersion)
{
    ClearFieldIndex();
    for (TBuilder build : kCensusBuilders) {
        build(fileVersion, kCensusVersion);
    }
}

// What a definition declares, in the form the census compares.
struct TDeclaration
{
    int32_t valueType;
    int32_t linkTarget;
    int32_t mode;
    int32_t projectSince;
    int32_t projectUntil;
    int32_t savegameSince;
    int32_t savegameUntil;

    // Compares all seven members. A member added to the struct takes part here by itself, but
    // DescribeDifference needs its own line for it, or a mismatch is reported with no text.
    bool operator==(const TDeclaration&) const = default;
};

TDeclaration DeclarationOf(const TFieldDefinition& definition)
{
    // The values are matched to the members by position and all have the same type, so a swapped
    // pair would compile and compare the wrong things. Keep the order of TDeclaration.
    return {definition.GetValueType(),    definition.GetLinkTargetTable(),
            definition.GetMode(),         definition.GetProjectSince(),
            definition.GetProjectUntil(), definition.GetSavegameSince(),
            definition.GetSavegameUntil()};
}

// The declaration a census row stands for: a side the field is not stored on carries (-1, -1).
TDeclaration DeclarationOf(const TCensusField& row)
{
    // Both references below may bind to this local, which is fine because the values are copied
    // into the result before it goes out of scope.
    const TCensusRange none{-1, -1, false};
    // The storage kind decides, not the bounds in the row: whatever a savegame-only row holds for
    // its project side is replaced by (-1, -1). Whether the row's stored flags fit its storage is
    // tested separately in TableAgreesWithItsStatedCounts.
    const TCensusRange& project = row.storage == TCensusStorage::Savegame ? none : row.project;
    const TCensusRange& savegame = row.storage == TCensusStorage::Project ? none : row.savegame;
    // The number must equal what GetMode returns for the same storage. A project-only row with the
    // project range (10, 158) thus becomes mode 0, project (10, 158), savegame (-1, -1).
    const int32_t mode = row.storage == TCensusStorage::Project    ? 0
                         : row.storage == TCensusStorage::Savegame ? 1
                                                                   : 2;
    return {row.valueType, row.linkTarget, mode,          project.since,
            project.until, savegame.since, savegame.until};
}

std::string Describe(const TDeclaration& declaration)
{
    return "type " + std::to_string(declaration.valueType) + ", target " +
           std::to_string(declaration.linkTarget) + ", mode " + std::to_string(declaration.mode) +
           ", project (" + std::to_string(declaration.projectSince) + ", " +
           std::to_string(declaration.projectUntil) + "), savegame (" +
           std::to_string(declaration.savegameSince) + ", " +
           std::to_string(declaration.savegameUntil) + ")";
}

// Names the members in which two declarations differ.
std::string DescribeDifference(const TDeclaration& expected, const TDeclaration& actual)
{
    std::string text;
    // Appends to text through the captured reference and puts the separator in front of every
    // entry but the first. With mode 2 instead of 0 and savegame since 5 instead of -1 the result
    // is "mode is 2, should be 0; savegame since is 5, should be -1".
    const auto compare = [&text](const char* what, int32_t wanted, int32_t got) {
        if (wanted != got) {
            text += std::string(text.empty() ? "" : "; ") + what + " is " + std::to_string(got) +
                    ", should be " + std::to_string(wanted);
        }
    };
    compare("value type", expected.valueType, actual.valueType);
    compare("link target", expected.linkTarget, actual.linkTarget);
    compare("mode", expected.mode, actual.mode);
    compare("project since", expected.projectSince, actual.projectSince);
    compare("project until", expected.projectUntil, actual.projectUntil);
    compare("savegame since", expected.savegameSince, actual.savegameSince);
    compare("savegame until", expected.savegameUntil, actual.savegameUntil);
    return text;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Everything the builders declared over the builds for every file version: per field id the
// group it was seen in and its declaration, and per build the order of each group's list.
struct TCensusObservation
{
    // The first sighting of a field, against which later builds are measured. It holds plain
    // copies, so it stays valid when the groups are rebuilt.
    struct TSeenField
    {
        int32_t recordElementId;
        TDeclaration declaration;
        // The build that supplied the declaration, named in the fault when a later build
        // disagrees.
        int32_t firstVersion;
    };
    std::map<int32_t, TSeenField> fields;
    // Union over all builds. An id is entered for each group that lists it, even if another group
    // had it first, so the group counts do not depend on which group was seen first.
    std::map<int32_t, std::set<int32_t>> idsByGroup;
    // Faults found while collecting: a field in two groups, a declaration that changes between
    // builds, an id twice in one build.
    std::vector<std::string> faults;
    // Per file version and group the ids in list order.
    std::map<int32_t, std::map<int32_t, std::vector<int32_t>>> orderByVersion;
};

// Builds every group for every file version 1 to 158 and collects the union of the definitions:
// a field takes part in a build only when the file version or 158 lies in its range, so every
// declared field shows up in at least one of these builds.
TCensusObservation ObserveBuilders()
{
    TCensusObservation observation;
    for (int32_t version = 1; version <= kCensusVersion; ++version) {
        BuildAllGroups(version);
        for (const TTypeGroup& group : GetAllTypeGroups()) {
            const int32_t element = group.GetRecordElementId();
            // Creates the entry even for a group with no fields in this build. The reference stays
            // good while the loop runs, since inserting into a std::map does not move existing
            // elements.
            std::vector<int32_t>& order = observation.orderByVersion[version][element];
            std::set<int32_t> idsThisBuild;
            for (const auto& definition : group.GetFieldList()) {
                const int32_t id = definition->GetFieldId();
                order.push_back(id);
                // The set starts empty for each group and build, so a repeat here means the same
                // list holds the id twice; the same id in the next version's build is normal.
                if (!idsThisBuild.insert(id).second) {
                    observation.faults.push_back(
                        "field " + std::to_string(id) + " is added twice to group T" +
                        std::to_string(element) + " in the build for version " +
                        std::to_string(version));
                }
                observation.idsByGroup[element].insert(id);
                const TDeclaration declaration = DeclarationOf(*definition);
                // Leaves an existing entry untouched and returns it, so the first declaration
                // remains the reference even after a later one has differed.
                const auto [seen, isNew] = observation.fields.try_emplace(
                    id, TCensusObservation::TSeenField{element, declaration, version});
                if (isNew) {
                    continue;
                }
                // A field claimed by a second group is reported for that alone; its declaration is
                // compared only within the group that had it first. Either fault is added again
                // for each build that shows it.
                if (seen->second.recordElementId != element) {
                    observation.faults.push_back("field " + std::to_string(id) +
                                                 " is declared by group T" +
                                                 std::to_string(seen->second.recordElementId) +
                                                 " and by group T" + std::to_string(element));
                } else if (!(seen->second.declaration == declaration)) {
                    observation.faults.push_back(
                        "field " + std::to_string(id) + " is declared as " +
                        Describe(seen->second.declaration) + " in the build for version " +
                        std::to_string(seen->second.firstVersion) + " but as " +
                        Describe(declaration) + " in the build for version " +
                        std::to_string(version));
                }
            }
        }
    }
    return observation;
}

// The census builds the shared groups for every version; afterwards they are left built for the
// current version with a matching field index, as the other tests expect them.
class SchemaCensusTest : public testing::Test
{
protected:
    // Runs after each test, also when an expectation has failed, because the fixture is destroyed
    // either way.
    ~SchemaCensusTest() override { BuildAllGroups(kCensusVersion); }
};

// The table is checked against itself first, so that a slip in it is not blamed on a builder.
TEST_F(SchemaCensusTest, TableAgreesWithItsStatedCounts)
{
    std::vector<std::string> faults;
    std::map<int32_t, int32_t> rowsByGroup;
    std::set<int32_t> ids;
    for (const TCensusField& row : GetCensusFields()) {
        const std::string name = "table row of field " + std::to_string(row.fieldId);
        // Both bounds are allowed ids.
        if (row.fieldId < 38 || row.fieldId > 749) {
            faults.push_back(name + ": id outside 38..749");
        }
        if (!ids.insert(row.fieldId).second) {
            faults.push_back(name + ": id listed twice");
        }
        ++rowsByGroup[row.recordElementId];
        const bool isLink = row.valueType == eValueLink || row.valueType == eValueLinkList;
        // The check goes one way: a link may carry kCensusAnyTarget, since some links fix no
        // table, but a field of another type may carry nothing else.
        if (!isLink && row.linkTarget != kCensusAnyTarget) {
            faults.push_back(name + ": link target on a field that is no link");
        }
        const bool projectSide = row.storage != TCensusStorage::Savegame;
        const bool savegameSide = row.storage != TCensusStorage::Project;
        // The flags must match in both directions: a project-only row needs project.stored true
        // and savegame.stored false, and a row stored in both needs both true.
        if (row.project.stored != projectSide || row.savegame.stored != savegameSide) {
            faults.push_back(name + ": ranges do not match the storage side");
        }
    }
    int32_t total = 0;
    std::set<int32_t> elements;
    for (const TCensusGroup& group : GetCensusGroups()) {
        elements.insert(group.recordElementId);
        total += group.fieldCount;
        // A group without rows gets a zero entry here and fails unless its stated count is zero.
        // That entry cannot trip the next loop, because the group's element is already in
        // elements.
        if (rowsByGroup[group.recordElementId] != group.fieldCount) {
            faults.push_back(std::string("group ") + group.name + " has " +
                             std::to_string(rowsByGroup[group.recordElementId]) +
                             " rows, its stated count is " + std::to_string(group.fieldCount));
        }
    }
    // Finds rows whose record element belongs to no listed group; the loop over the groups would
    // not come across them.
    for (const auto& [element, count] : rowsByGroup) {
        if (!elements.contains(element)) {
            faults.push_back("rows name group T" + std::to_string(element) + ", which is no group");
        }
    }
    EXPECT_EQ(GetCensusGroups().size(), kStaticTypeGroupCount);
    EXPECT_EQ(total, kCensusFieldTotal);
    // The set holds distinct ids, so a row listed twice does not make up for one that is absent.
    EXPECT_EQ(ids.size(), static_cast<size_t>(kCensusFieldTotal));
    EXPECT_TRUE(faults.empty()) << JoinLines(faults);
}

TEST_F(SchemaCensusTest, BuildersDeclareEveryFieldAsTheTableStates)
{
    const TCensusObservation observation = ObserveBuilders();
    // Starts from the faults met while collecting, so that they fail this test too.
    std::vector<std::string> faults = observation.faults;

    std::set<int32_t> staticElements;
    for (const TTypeGroup& group : GetAllTypeGroups()) {
        staticElements.insert(group.GetRecordElementId());
    }
    std::map<int32_t, int32_t> tableGroupOf;
    for (const TCensusField& row : GetCensusFields()) {
        tableGroupOf[row.fieldId] = row.recordElementId;
        const std::string name = "field " + std::to_string(row.fieldId);
        const auto seen = observation.fields.find(row.fieldId);
        if (seen == observation.fields.end()) {
            faults.push_back(name + " (group T" + std::to_string(row.recordElementId) +
                             ") is declared by no builder in any version");
            // Without a declaration there is nothing to compare, so the row yields this one fault.
            continue;
        }
        if (seen->second.recordElementId != row.recordElementId) {
            faults.push_back(name + " is declared by group T" +
                             std::to_string(seen->second.recordElementId) + ", should be T" +
                             std::to_string(row.recordElementId));
        }
        // Compared even when the group is wrong, so that both errors of a field appear in the same
        // run.
        const TDeclaration expected = DeclarationOf(row);
        if (!(seen->second.declaration == expected)) {
            faults.push_back(name + ": " + DescribeDifference(expected, seen->second.declaration));
        }
    }
    // The reverse direction: the loop over the rows cannot notice a field that a builder declares
    // and the table lacks.
    for (const auto& [id, seen] : observation.fields) {
        if (!tableGroupOf.contains(id)) {
            faults.push_back("field " + std::to_string(id) + " declared by group T" +
                             std::to_string(seen.recordElementId) +
                             " is not in the schemas: " + Describe(seen.declaration));
        }
    }
    for (const TCensusGroup& group : GetCensusGroups()) {
        if (!staticElements.contains(group.recordElementId)) {
            faults.push_back(std::string("no static group has record element ") +
                             std::to_string(group.recordElementId) + " (" + group.name + ")");
            // A count for an unknown element would be zero and merely repeat the fault.
            continue;
        }
        // A group that listed no field in any build has no entry, which counts as zero.
        const auto ids = observation.idsByGroup.find(group.recordElementId);
        const int32_t count =
            ids == observation.idsByGroup.end() ? 0 : static_cast<int32_t>(ids->second.size());
        if (count != group.fieldCount) {
            faults.push_back(std::string("group ") + group.name + " (T" +
                             std::to_string(group.recordElementId) + ") declares " +
                             std::to_string(count) + " fields, should be " +
                             std::to_string(group.fieldCount));
        }
    }
    EXPECT_EQ(observation.fields.size(), static_cast<size_t>(kCensusFieldTotal));
    EXPECT_TRUE(faults.empty()) << faults.size() << " mismatches:\n" << JoinLines(faults);
}

// The builders add fields in the order of the schemas; the current value block is laid out in
// that order, so a swap would move slots. Checked for every build: the ids of a group's list
// must follow the order of the table's rows.
TEST_F(SchemaCensusTest, BuildersAddFieldsInTheStatedOrder)
{
    // Position of each field's row in the whole table. Only the relative order within a group is
    // used, so the order of the groups among themselves is not tested.
    std::map<int32_t, size_t> rowIndex;
    const auto rows = GetCensusFields();
    for (size_t index = 0; index < rows.size(); ++index) {
        rowIndex[rows[index].fieldId] = index;
    }
    const TCensusObservation observation = ObserveBuilders();
    std::vector<std::string> faults;
    // Pairs already reported. The versions are visited in ascending order, so the message names
    // the earliest build with the swap, and later builds do not repeat it.
    std::set<std::pair<int32_t, int32_t>> reported;
    for (const auto& [version, groups] : observation.orderByVersion) {
        for (const auto& [element, ids] : groups) {
            // Comparing neighbours is enough when all ids are known, because rising steps make the
            // whole list rise. Starting at 1 passes over lists with fewer than two fields.
            for (size_t position = 1; position < ids.size(); ++position) {
                const auto before = rowIndex.find(ids[position - 1]);
                const auto after = rowIndex.find(ids[position]);
                // Ids without a row have no stated position and are left to
                // BuildersDeclareEveryFieldAsTheTableStates. For rows 4 and 7, a list holding row
                // 7 before row 4 fails 7 < 4 and is reported.
                if (before == rowIndex.end() || after == rowIndex.end() ||
                    before->second < after->second) {
                    continue;
                }
                if (reported.insert({ids[position - 1], ids[position]}).second) {
                    faults.push_back("group T" + std::to_string(element) + " adds field " +
                                     std::to_string(ids[position - 1]) + " before field " +
                                     std::to_string(ids[position]) +
                                     ", the stated order is the reverse (first in the build "
                                     "for version " +
                                     std::to_string(version) + ")");
                }
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " order faults:\n" << JoinLines(faults);
}

} // namespace

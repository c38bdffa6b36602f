/*
 * Checks how a type group turns field definitions into a list, two storage blocks and a lookup.
 * BeginBuild fixes the file version and the current version; AddField then drops a field or gives
 * it a slot in the current or the legacy block and records its position in the field index shared
 * by all groups. GetField goes through that index, so a lookup works only while index and list
 * agree. ShuffleFields reorders the list and must keep the index in step, and CollectFields
 * filters the list for one kind of file. Tests that build several times mostly clear the index in
 * between.
 */
#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TypeGroupTestSupport.h"
#include "data/FieldIndex.h"
#include "data/TypeGroup.h"
#include "data/ValueTypes.h"
#include "storage/GpfFile.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// The version passed to BeginBuild as the current one. The 158 given to many group constructors
// below is a table id and has nothing to do with it.
constexpr int32_t kCurrent = 158;
// Slots of strings and links are as large as a pointer, so expected offsets behind them are
// written with this size and hold for 32-bit and 64-bit builds alike.
const int32_t kPointer = static_cast<int32_t>(sizeof(void*));

// Every test starts and ends with an empty field index, which the groups share.
class TypeGroupTest : public testing::Test
{
protected:
    TypeGroupTest() { ClearFieldIndex(); }
    ~TypeGroupTest() override { ClearFieldIndex(); }

    TXMLNamesForTest m_names;
};

// Gives the ids in list order, which is builder order until the group is shuffled.
std::vector<int32_t> FieldIds(const TTypeGroup& group)
{
    std::vector<int32_t> ids;
    for (const auto& field : group.GetFieldList()) {
        ids.push_back(field->GetFieldId());
    }
    return ids;
}

std::vector<int32_t> Ids(const std::vector<const TFieldDefinition*>& fields)
{
    std::vector<int32_t> ids;
    for (const TFieldDefinition* field : fields) {
        ids.push_back(field->GetFieldId());
    }
    return ids;
}

std::vector<int32_t> CollectedIds(const TTypeGroup& group)
{
    return Ids(group.GetCollectedFields());
}

// Checks that the field index points at every field of the group where it now stands.
void ExpectIndexFollowsList(const TTypeGroup& group)
{
    // Besides table and position, the address is compared: GetField must hand out the very
    // definition stored in the list, not an equal copy or one found at a stale position.
    const auto& fields = group.GetFieldList();
    for (size_t position = 0; position < fields.size(); ++position) {
        const FieldIndexEntry entry = GetFieldIndexEntry(fields[position]->GetFieldId());
        EXPECT_TRUE(entry.valid);
        EXPECT_EQ(entry.tableIndex, group.GetTableIndex());
        EXPECT_EQ(entry.position, static_cast<int32_t>(position));
        EXPECT_EQ(&group.GetField(fields[position]->GetFieldId()), fields[position].get());
    }
}

// A field's range includes its start and excludes its end, and -1 leaves that side open. A field
// over by the current version is legacy if the file is older than its end, and is dropped
// otherwise: with the range 99 to 114, file version 113 gives a legacy field and 114 gives none. A
// field that starts later than the file's version is still added, but not present. For fields of
// both file kinds the two ranges merge: starts 140 and 144 give 144, ends 120 and 130 give 130,
// and an open side wins.
TEST_F(TypeGroupTest, VersionRangesDecideBlockAndPresence)
{
    const struct
    {
        const char* name;
        TFieldDefinition definition;
        int32_t fileVersion;
        bool added;
        bool legacy;
        bool present;
    } cases[] = {
        {"ended field read from an old project", TFieldDefinition::Init(300, eValueInt, 99, 114),
         113, true, true, true},
        {"ended field in a current project", TFieldDefinition::Init(300, eValueInt, 99, 114),
         kCurrent, false, false, false},
        {"until is exclusive", TFieldDefinition::Init(300, eValueInt, 99, 114), 114, false, false,
         false},
        {"newer field read from an older file", TFieldDefinition::Init(300, eValueInt, 150, -1),
         120, true, false, false},
        {"newer field from its first version", TFieldDefinition::Init(300, eValueInt, 150, -1), 150,
         true, false, true},
        {"both kinds: the later start counts for projects too",
         TFieldDefinition::InitFull(300, eValueInt, 2, 140, -1, 144, -1), 142, true, false, false},
        {"both kinds: present from the later start",
         TFieldDefinition::InitFull(300, eValueInt, 2, 140, -1, 144, -1), 144, true, false, true},
        {"both kinds: an open start wins",
         TFieldDefinition::InitFull(300, eValueInt, 2, 120, -1, -1, -1), 99, true, false, true},
        {"both kinds: an open end wins",
         TFieldDefinition::InitFull(300, eValueInt, 2, 99, 120, 99, -1), 130, true, false, true},
        {"both kinds: the later end counts",
         TFieldDefinition::InitFull(300, eValueInt, 2, 99, 120, 99, 130), 125, true, true, true},
        {"savegame field uses the savegame range",
         TFieldDefinition::InitFull(300, eValueInt, 1, 140, -1, -1, 110), 105, true, true, true},
        {"project field ignores the savegame range",
         TFieldDefinition::InitFull(300, eValueInt, 0, 99, -1, 150, -1), 120, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFieldIndex();
        // The third argument is the file kind: 0 for projects, 1 for savegames, 2 for both. With
        // 2, the group itself rules out neither kind of field.
        TTypeGroup group(158, 7, 2, -1, -1, -1, -1);
        group.BeginBuild(c.fileVersion, kCurrent);
        group.AddField(c.definition);

        ASSERT_EQ(group.GetFieldCount(), c.added ? 1u : 0u);
        EXPECT_EQ(GetFieldIndexEntry(300).valid, c.added);
        // A dropped field must leave no trace: no list entry, no index entry and no bytes in
        // either block. The checks further down read the first list element, so they have to be
        // skipped.
        if (!c.added) {
            EXPECT_EQ(group.GetCurrentBlockSize() + group.GetLegacyBlockSize(), 0);
            continue;
        }
        const TFieldDefinition& field = *group.GetFieldList()[0];
        EXPECT_EQ(field.IsLegacy(), c.legacy);
        EXPECT_EQ(field.IsPresent(), c.present);
        // Each block counts its offsets from zero, so a lone field sits at 0 in whichever block it
        // lands, and its four bytes are added to that block only.
        EXPECT_EQ(field.GetSlotOffset(), 0);
        EXPECT_EQ(group.GetCurrentBlockSize(), c.legacy ? 0 : 4);
        EXPECT_EQ(group.GetLegacyBlockSize(), c.legacy ? 4 : 0);
        // The copy keeps the ranges as declared, not the merged ones.
        EXPECT_EQ(field.GetProjectSince(), c.definition.GetProjectSince());
        EXPECT_EQ(field.GetSavegameUntil(), c.definition.GetSavegameUntil());
    }
}

// Adds the same fields in the same order, as a builder does, for the given file version.
void BuildMixedGroup(TTypeGroup& group, int32_t fileVersion)
{
    // Fields 200 and 203 have ended by the current version: a file of version 105 brings in both
    // as legacy, 113 only field 200, and 120 neither. Fields 202 and 206 start late but belong to
    // the current version, so they take a slot for older files as well.
    group.BeginBuild(fileVersion, kCurrent);
    group.AddField(TFieldDefinition::Init(200, eValueBool, 99, 114));
    group.AddField(TFieldDefinition::Init(201, eValueInt, -1, -1));
    group.AddField(TFieldDefinition::Init(202, eValuePoint, 150, -1));
    group.AddField(TFieldDefinition::Init(203, eValueString, 99, 110));
    group.AddField(TFieldDefinition::InitLink(204, eValueLink, 4, -1, -1));
    group.AddField(TFieldDefinition::Init(205, eValueRect, -1, -1));
    group.AddField(TFieldDefinition::Init(206, eValueBool, 120, -1));
}

// Slots are packed in builder order without padding: an int of 4 bytes at 0, a point of 8 at 4, a
// link at 12, a rect of 16 behind the link's pointer, and a bool as the last byte. That adds up to
// 29 bytes plus one pointer, whatever the version of the file being read.
TEST_F(TypeGroupTest, CurrentBlockLayoutDoesNotDependOnTheFileVersion)
{
    TTypeGroup group(158, 7, 0, -1, -1, -1, -1);
    const struct
    {
        int32_t fieldId;
        int32_t offset;
    } current[] = {{201, 0}, {202, 4}, {204, 12}, {205, 12 + kPointer}, {206, 28 + kPointer}};
    const int32_t currentSize = 29 + kPointer;

    for (const int32_t version : {kCurrent, 120, 113, 105}) {
        SCOPED_TRACE(version);
        // The same group is rebuilt for each version, so entries from the previous round are
        // removed first. Otherwise a legacy field that is no longer added would keep its old
        // entry.
        ClearFieldIndex();
        BuildMixedGroup(group, version);
        EXPECT_EQ(group.GetCurrentBlockSize(), currentSize);
        for (const auto& c : current) {
            const TFieldDefinition& field = group.GetField(c.fieldId);
            EXPECT_EQ(field.GetFieldId(), c.fieldId);
            EXPECT_FALSE(field.IsLegacy());
            EXPECT_EQ(field.GetSlotOffset(), c.offset) << "field " << c.fieldId;
        }
        EXPECT_EQ(group.GetField(202).IsPresent(), version >= 150);
        EXPECT_EQ(group.GetField(206).IsPresent(), version >= 120);
        ExpectIndexFollowsList(group);
    }

    // Only the legacy block follows the file version.
    ClearFieldIndex();
    BuildMixedGroup(group, 105);
    EXPECT_EQ(FieldIds(group), (std::vector<int32_t>{200, 201, 202, 203, 204, 205, 206}));
    // The bool at 0 takes one byte and the string follows directly at 1, so the legacy block is
    // packed in the same way.
    EXPECT_EQ(group.GetLegacyBlockSize(), 1 + kPointer);
    EXPECT_EQ(group.GetField(200).GetSlotOffset(), 0);
    EXPECT_EQ(group.GetField(203).GetSlotOffset(), 1);
    EXPECT_TRUE(group.GetField(203).IsLegacy());
    EXPECT_TRUE(group.GetField(203).IsPresent());
    EXPECT_EQ(group.GetField(204).GetLinkTargetTable(), 4);
    // A field that is not a link reports -2 as its target table, which differs from the -1 used
    // for an unset value elsewhere.
    EXPECT_EQ(group.GetField(201).GetLinkTargetTable(), -2);

    ClearFieldIndex();
    BuildMixedGroup(group, kCurrent);
    EXPECT_EQ(group.GetLegacyBlockSize(), 0);
    EXPECT_EQ(FieldIds(group), (std::vector<int32_t>{201, 202, 204, 205, 206}));
}

// Both groups share one index, so an entry alone does not prove that a field belongs to the group
// being asked. Field 56 has a valid entry, but it names the table index of the other group. Field
// 57 was never added, and -1, 750 and INT_MIN lie outside the index and must be refused before it
// is read.
TEST_F(TypeGroupTest, LookupRefusesFieldsThatAreNotInTheGroup)
{
    TTypeGroup spare(37, -1, -1, -1);
    TTypeGroup actions(158, 7, 0, -1, -1, -1, -1);
    spare.BeginBuild(kCurrent, kCurrent);
    actions.BeginBuild(kCurrent, kCurrent);
    spare.AddField(TFieldDefinition::Init(38, eValueLinkList, 1, -1));
    actions.AddField(TFieldDefinition::Init(56, eValueInt, 1, -1));

    const struct
    {
        int32_t fieldId;
        const char* message;
    } cases[] = {
        {56, "Tried to access invalid field. Field T56 (id: 56) does not exist in table T37 "
             "(id: 37)."},
        {57, "Tried to access invalid field. Field T57 (id: 57) does not exist in table T37 "
             "(id: 37)."},
        {-1, "Tried to access invalid field. Field  (id: -1) does not exist in table T37 "
             "(id: 37)."},
        {750, "Tried to access invalid field. Field T750 (id: 750) does not exist in table T37 "
              "(id: 37)."},
        {INT_MIN, "Tried to access invalid field. Field  (id: -2147483648) does not exist in "
                  "table T37 (id: 37)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldId);
        TLogCapture log;
        const TFieldDefinition& field = spare.GetField(c.fieldId);
        // A failed lookup still returns a usable reference, to a definition whose id and type are
        // both -1, so callers have to check for that instead of expecting an exception or a null.
        EXPECT_EQ(field.GetFieldId(), -1);
        EXPECT_EQ(field.GetValueType(), -1);
        EXPECT_EQ(spare.GetFieldType(c.fieldId), -1);
        // One warning comes from GetField and one from GetFieldType, so every failed lookup is
        // reported once, with the same words. Negative ids have no name, which leaves two spaces
        // in the message.
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Messages()[0].level, wxLOG_Warning);
        EXPECT_EQ(log.Messages()[0].text, c.message);
        EXPECT_EQ(log.Messages()[1].text, c.message);
    }

    // A new capture starts here so that the count covers just the two successful lookups, which
    // must log nothing.
    TLogCapture log;
    EXPECT_EQ(spare.GetFieldType(38), eValueLinkList);
    EXPECT_EQ(actions.GetFieldType(56), eValueInt);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(TypeGroupTest, LookupRefusesIndexEntriesLeftFromAnEarlierBuild)
{
    // A group rebuilt with fewer fields must not follow an index entry past its list, nor take
    // the field now at a recorded position for the one asked for.
    TTypeGroup group(158, 7, 0, -1, -1, -1, -1);
    // Version 113 lies before the end of field 300, so three fields get positions 0, 1 and 2. The
    // rebuild for the current version then deliberately runs without clearing the index: 301 moves
    // to position 0, while the entries of 300 and 302 stay behind. A lookup therefore has to check
    // both the list's length and the id it finds.
    group.BeginBuild(113, kCurrent);
    group.AddField(TFieldDefinition::Init(300, eValueInt, 99, 114));
    group.AddField(TFieldDefinition::Init(301, eValueInt, -1, -1));
    group.AddField(TFieldDefinition::Init(302, eValueInt, -1, -1));
    group.BeginBuild(kCurrent, kCurrent);
    group.AddField(TFieldDefinition::Init(301, eValueInt, -1, -1));

    TLogCapture log;
    EXPECT_EQ(group.GetFieldType(302), -1); // recorded position 2, list of one
    EXPECT_EQ(group.GetFieldType(300), -1); // recorded position 0, which now holds 301
    EXPECT_EQ(group.GetFieldType(301), eValueInt);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(TypeGroupTest, FieldIdsOutsideTheIndexAreRefused)
{
    TTypeGroup group(158, 7, 0, -1, -1, -1, -1);
    group.BeginBuild(kCurrent, kCurrent);
    TLogCapture log;
    // The refused fields come first, to show that they use up no space: the block ends at 4 bytes,
    // from field 749 alone. Each refusal logs one error.
    group.AddField(TFieldDefinition::Init(750, eValueInt, -1, -1));
    group.AddField(TFieldDefinition::Init(-1, eValueInt, -1, -1));
    group.AddField(TFieldDefinition::Init(749, eValueInt, -1, -1));

    EXPECT_EQ(FieldIds(group), std::vector<int32_t>{749});
    EXPECT_EQ(group.GetCurrentBlockSize(), 4);
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Field 750 of table T158 (id: 158) was not added: field "
                                          "ids must lie between 0 and 749."));
    EXPECT_EQ(log.Count(), 2u);

    // The index functions check the range themselves as well, so a direct call with a bad id
    // neither stores nor reads anything.
    EXPECT_FALSE(SetFieldIndexEntry(750, 7, 0));
    EXPECT_FALSE(SetFieldIndexEntry(-1, 7, 0));
    EXPECT_FALSE(GetFieldIndexEntry(750).valid);
    EXPECT_FALSE(GetFieldIndexEntry(-1).valid);
}

// Uses the lowest and the highest valid id, so a clearing loop that misses either end is noticed.
TEST_F(TypeGroupTest, ClearFieldIndexInvalidatesEveryEntry)
{
    TTypeGroup group(158, 7, 0, -1, -1, -1, -1);
    group.BeginBuild(kCurrent, kCurrent);
    group.AddField(TFieldDefinition::Init(0, eValueInt, -1, -1));
    group.AddField(TFieldDefinition::Init(749, eValueInt, -1, -1));
    ASSERT_TRUE(GetFieldIndexEntry(0).valid);
    ASSERT_TRUE(GetFieldIndexEntry(749).valid);

    ClearFieldIndex();
    EXPECT_FALSE(GetFieldIndexEntry(0).valid);
    EXPECT_FALSE(GetFieldIndexEntry(749).valid);
    TLogCapture log;
    // The group still holds field 749, but the lookup finds no way to it. After the index is
    // cleared, a group has to be rebuilt before its fields can be looked up again.
    EXPECT_EQ(group.GetFieldType(749), -1);
}

// Adds int fields with open ranges in the given order, so each one is present and takes four bytes
// of the current block.
void BuildWithIds(TTypeGroup& group, const std::vector<int32_t>& ids)
{
    group.BeginBuild(kCurrent, kCurrent);
    for (const int32_t id : ids) {
        group.AddField(TFieldDefinition::Init(id, eValueInt, -1, -1));
    }
}

// The result depends only on the ids, their order and the seed, so fixed expectations are
// possible: ids 10 to 13 with seed 0 become 12, 13, 10, 11. Lists with one field or none stay as
// they are but still count as shuffled.
TEST_F(TypeGroupTest, ShufflePermutesOncePerBuild)
{
    const struct
    {
        std::vector<int32_t> ids;
        int32_t seed;
        std::vector<int32_t> expected;
    } cases[] = {
        {{10, 11, 12, 13}, 0, {12, 13, 10, 11}},
        {{40, 41}, 0, {41, 40}},
        {{40, 41}, -7, {41, 40}},
        {{40, 41}, INT_MAX, {41, 40}},
        {{40}, 5, {40}},
        {{}, 5, {}},
        // A negative remainder gives no swap.
        {{0, 1, 2}, -5, {0, 1, 2}},
        // The sum wraps around as a 32-bit integer: INT_MAX + 1 is INT_MIN, which is even.
        {{1, 2, 3}, INT_MAX, {2, 1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ids) + " seed " + std::to_string(c.seed));
        ClearFieldIndex();
        TTypeGroup group(158, 7, 0, -1, -1, -1, -1);
        BuildWithIds(group, c.ids);
        EXPECT_FALSE(group.IsShuffled());

        group.ShuffleFields(c.seed);
        EXPECT_TRUE(group.IsShuffled());
        EXPECT_EQ(FieldIds(group), c.expected);
        ExpectIndexFollowsList(group);

        // Further calls must change nothing until the next build, neither with the same seed nor
        // with a different one; flipping the lowest bit gives a different seed in every case.
        group.ShuffleFields(c.seed);
        EXPECT_EQ(FieldIds(group), c.expected);
        group.ShuffleFields(c.seed ^ 1);
        EXPECT_EQ(FieldIds(group), c.expected);
    }
}

// The ids are out of numerical order on purpose, so that builder order cannot be mistaken for
// sorted order. A rebuild has to restore that order and allow shuffling again, and the same seed
// must then give the same result as before.
TEST_F(TypeGroupTest, RebuildRestartsTheShuffleFromBuilderOrder)
{
    TTypeGroup group(158, 7, 0, -1, -1, -1, -1);
    const std::vector<int32_t> ids = {301, 305, 302, 310, 303, 320, 304};
    BuildWithIds(group, ids);
    std::vector<int32_t> offsets;
    for (const int32_t id : ids) {
        offsets.push_back(group.GetField(id).GetSlotOffset());
    }
    group.ShuffleFields(158);
    const std::vector<int32_t> first = FieldIds(group);
    // Without a real change here, the comparison after the rebuild would also hold if the second
    // shuffle did nothing.
    EXPECT_NE(first, ids);
    // Only the order changes; every field keeps its slot.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(group.GetField(ids[i]).GetSlotOffset(), offsets[i]);
    }

    ClearFieldIndex();
    BuildWithIds(group, ids);
    EXPECT_EQ(FieldIds(group), ids);
    group.ShuffleFields(158);
    EXPECT_EQ(FieldIds(group), first);
    ExpectIndexFollowsList(group);
}

// The file version is 105. Field 404 starts at 150 and so is never collected, while 403 and 405
// end at 110 and 108 and count as present legacy fields. Fields 400, for projects, and 402 and
// 405, for savegames, show up for their own file kind only; 401 and 403 show up for both. A
// project without legacy fields thus leaves 400 and 401.
TEST_F(TypeGroupTest, CollectFieldsFiltersByKindTypePresenceAndLegacy)
{
    TTypeGroup group(129, 4, 2, 1, -1, 43, -1);
    group.BeginBuild(105, kCurrent);
    group.AddField(TFieldDefinition::InitLink(400, eValueLink, 7, -1, -1));             // project
    group.AddField(TFieldDefinition::InitFull(401, eValueLinkList, 2, -1, -1, -1, -1)); // both
    group.AddField(TFieldDefinition::InitFull(402, eValueInt, 1, -1, -1, -1, -1));      // savegame
    group.AddField(TFieldDefinition::InitFull(403, eValueInt, 2, 99, 110, 99, 110));    // legacy
    group.AddField(TFieldDefinition::InitFull(404, eValueLink, 2, 150, -1, 150, -1)); // not present
    group.AddField(TFieldDefinition::InitFull(405, eValueString, 1, -1, -1, 99, 108)); // legacy

    const struct
    {
        bool savegame;
        bool onlyLinks;
        bool noLegacy;
        std::vector<int32_t> expected;
    } cases[] = {
        {false, false, false, {400, 401, 403}}, {false, false, true, {400, 401}},
        {false, true, false, {400, 401}},       {true, false, false, {401, 402, 403, 405}},
        {true, false, true, {401, 402}},        {true, true, true, {401}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "savegame " << c.savegame << " links " << c.onlyLinks
                                        << " no legacy " << c.noLegacy);
        group.CollectFields(c.savegame, c.onlyLinks, c.noLegacy);
        EXPECT_EQ(CollectedIds(group), c.expected);
        // Records write the scalar fields as attributes and the links as elements, each part in
        // the collected order.
        std::vector<int32_t> attributes;
        std::vector<int32_t> elements;
        // Fields 400 and 401 are the only link types among the collected ids, so they go to the
        // elements and the rest to the attributes.
        for (const int32_t id : c.expected) {
            (id == 400 || id == 401 ? elements : attributes).push_back(id);
        }
        EXPECT_EQ(Ids(group.GetCollectedAttributes()), attributes);
        EXPECT_EQ(Ids(group.GetCollectedElements()), elements);
    }

    // The collected list follows the shuffled order.
    group.ShuffleFields(3);
    // Collecting is repeated after the shuffle, and the expected ids are picked from the shuffled
    // list itself, so this checks the relative order without relying on one particular
    // permutation.
    group.CollectFields(false, false, false);
    std::vector<int32_t> expected;
    for (const int32_t id : FieldIds(group)) {
        if (id == 400 || id == 401 || id == 403) {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(CollectedIds(group), expected);
}

// Both fields are declared for both file kinds, so it is the kind of the table that empties the
// list.
TEST_F(TypeGroupTest, CollectFieldsIsEmptyForAFileKindTheTableIsNotStoredIn)
{
    TTypeGroup projectOnly(158, 7, 0, -1, -1, -1, -1);
    TTypeGroup savegameOnly(533, 25, 1, -1, -1, -1, -1);
    projectOnly.BeginBuild(kCurrent, kCurrent);
    savegameOnly.BeginBuild(kCurrent, kCurrent);
    projectOnly.AddField(TFieldDefinition::InitFull(410, eValueInt, 2, -1, -1, -1, -1));
    savegameOnly.AddField(TFieldDefinition::InitFull(411, eValueInt, 2, -1, -1, -1, -1));

    // The matching kind is collected first for this group, so the empty result afterwards also
    // shows that a new collection replaces the old one instead of adding to it.
    projectOnly.CollectFields(false, false, false);
    EXPECT_EQ(CollectedIds(projectOnly), std::vector<int32_t>{410});
    projectOnly.CollectFields(true, false, false);
    EXPECT_TRUE(projectOnly.GetCollectedFields().empty());

    savegameOnly.CollectFields(false, false, false);
    EXPECT_TRUE(savegameOnly.GetCollectedFields().empty());
    savegameOnly.CollectFields(true, false, false);
    EXPECT_EQ(CollectedIds(savegameOnly), std::vector<int32_t>{411});
}

// The last four constructor arguments are the table's own ranges: projects from version 1,
// savegames from version 100, both with an open end. So version 99 fits a project but not a
// savegame, and version 0 fits no project.
TEST_F(TypeGroupTest, AppliesToFileUsesTheVersionInUse)
{
    TTypeGroup group(163, 6, 2, 1, -1, 100, -1);
    TGpfFile file;
    const struct
    {
        bool savegame;
        int32_t readVersion;
        bool expected;
    } cases[] = {{false, 99, true}, {true, 99, false}, {true, 100, true}, {false, 0, false}};
    for (const auto& c : cases) {
        file.SetSavegame(c.savegame);
        // The file is closed, so the read version counts, not the write version.
        file.SetVersions(c.readVersion, kCurrent);
        EXPECT_EQ(group.AppliesToFile(file), c.expected)
            << "savegame " << c.savegame << " version " << c.readVersion;
    }

    // Open for writing, the write version counts: a savegame read in an old version is written
    // in the current one, with the fields of that one.
    TScratchDirectory scratch;
    ASSERT_TRUE(file.OpenWrite(wxFileName(scratch.File("out.xml"))));
    file.SetSavegame(true);
    // Only the second number matters now. Read version 99 with write version 158 applies, since
    // 158 is past the savegame start of 100; with the two swapped, 99 is too early and the table
    // is left out.
    file.SetVersions(99, kCurrent);
    EXPECT_TRUE(group.AppliesToFile(file));
    file.SetVersions(kCurrent, 99);
    EXPECT_FALSE(group.AppliesToFile(file));
}

} // namespace

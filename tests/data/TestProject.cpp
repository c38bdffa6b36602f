/*
 * Builds a small project with four tables and a game object for the tests, and recomputes its link
 * index from the records to check the real one. The type groups get their fields while the project
 * is constructed, after the tables that refer to them have been added. The field index lies
 * outside the project, so the fixture clears it before building a project and again after
 * destroying it. The helpers create records through the project itself, so ids, parent links and
 * defaults come about in the normal way.
 */
#include "TestProject.h"

#include <algorithm>

#include "data/DataGroup.h"
#include "data/FieldDefinition.h"
#include "data/FieldIndex.h"
#include "data/Link.h"
#include "data/Table.h"
#include "data/ValueSlot.h"
#include "data/ValueTypes.h"

using namespace test_schema;

namespace {

void RoomDefaults(TOrvaneObject& record)
{
    record.SetInt(kRoomLevel, 1, kWriteSilently);
}

void ItemDefaults(TOrvaneObject& record)
{
    record.SetInt(kItemWeight, 10, kWriteSilently);
}

TFieldDefinition Field(int32_t fieldId, int32_t type)
{
    return TFieldDefinition::InitFull(fieldId, type, 2, -1, -1, -1, -1);
}

TFieldDefinition LinkField(int32_t fieldId, int32_t type, int32_t targetTable)
{
    TFieldDefinition definition = TFieldDefinition::InitLink(fieldId, type, targetTable, -1, -1);
    return definition;
}

void AddAll(TTypeGroup& group, int32_t fileVersion, const std::vector<TFieldDefinition>& fields)
{
    group.BeginBuild(fileVersion, kCurrentVersion);
    for (const TFieldDefinition& field : fields) {
        group.AddField(field);
    }
}

// Only a link with a target and with flag bit 0 clear belongs in the index. This must match the
// rule the project follows, or ExpectLinkIndexConsistent fails for correct data.
bool IsIndexedLink(const TLink& link)
{
    return !link.HasFlagBit0() && link.GetObjectLink() != kNullObjectLink;
}

// Adds one entry of source, target and field id for each indexed link of the record, whether it
// sits in a single link field or in a list. A list that names a target twice adds two equal
// entries here, which SortUnique later merges.
void CollectEntries(const TOrvaneObject& record, std::vector<TLinkIndexEntry>& entries)
{
    const TDataGroup* group = record.GetDataGroup();
    for (const auto& definition : group->GetTypeGroup()->GetFieldList()) {
        const uint8_t* slot = group->GetValueSlot(*definition);
        if (slot == nullptr) {
            continue;
        }
        const int32_t fieldId = definition->GetFieldId();
        if (definition->GetValueType() == eValueLink) {
            const TLink& link = LinkValue(slot);
            if (IsIndexedLink(link)) {
                entries.push_back({record.GetObjectLink(), link.GetObjectLink(), fieldId});
            }
        } else if (definition->GetValueType() == eValueLinkList) {
            for (const TLink& link : LinkListValue(slot)) {
                if (IsIndexedLink(link)) {
                    entries.push_back({record.GetObjectLink(), link.GetObjectLink(), fieldId});
                }
            }
        }
    }
}

void SortUnique(std::vector<TLinkIndexEntry>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return TLinkIndexEntry::Compare(a, b) < 0; });
    // std::unique removes only neighbours that are equal, so it depends on the sort before it.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

} // namespace

// Of these groups only active gets 1 as third argument, and its table is the one that is written
// to savegames alone.
TTestTypeGroups::TTestTypeGroups()
    : rooms(kRoomElement, 40, 2, -1, -1, -1, -1), items(kItemElement, 41, 0, -1, -1, -1, -1),
      parts(kPartElement, 42, 0, -1, -1, -1, -1), active(kActiveElement, 43, 1, -1, -1, -1, -1),
      game(kGameElement, 44, 2, -1, -1, -1, -1)
{
    rooms.SetDefaultsCallback(RoomDefaults);
    items.SetDefaultsCallback(ItemDefaults);
}

TTestProject::TTestProject() : TOrvane(&game, kCurrentVersion)
{
    ReserveTables(kTableCount);
    AddTable(kRoomsTag, kRooms, "eRooms", "Room", "Rooms", &rooms, -1);
    AddTable(kItemsTag, kItems, "eItems", "Item", "Items", &items, -1);
    AddTable(kPartsTag, kParts, "eParts", "Part", "Parts", &parts, -1);
    // kActiveData names the link that leads from an active record to its data record; the other
    // tables pass -1 and so cannot be searched for active records.
    AddTable(kActiveTag, kActive, "eActive", "Active", "Actives", &active, kActiveData);
    BuildTypeGroups(kCurrentVersion);
    Reset();
}

void TTestProject::BuildTypeGroups(int32_t fileVersion)
{
    AddAll(rooms, fileVersion,
           {Field(kRoomLevel, eValueInt), Field(kRoomScale, eValueFloat),
            Field(kRoomVisible, eValueBool), Field(kRoomTitle, eValueString),
            Field(kRoomOrigin, eValuePoint), Field(kRoomArea, eValueRect),
            Field(kRoomPicture, eValueSprite), Field(kRoomCodes, eValueIntList),
            LinkField(kRoomFavourite, eValueLink, kItems),
            LinkField(kRoomItems, eValueLinkList, kItems),
            LinkField(kRoomVisits, eValueLinkList, -1),
            TFieldDefinition::Init(kRoomCounter, eValueInt, -1, 120),
            Field(kRoomWords, eValueStringList), Field(kRoomFiles, eValuePathList),
            Field(kRoomWeights, eValueFloatList), Field(kRoomAreas, eValueRectList),
            Field(kRoomPoints, eValuePointList), Field(kRoomFrames, eValueSpriteList),
            Field(kRoomFile, eValuePath)});
    AddAll(items, fileVersion,
           {Field(kItemWeight, eValueInt), Field(kItemLabel, eValueString),
            LinkField(kItemHome, eValueLink, kRooms), LinkField(kItemParts, eValueLinkList, kParts),
            LinkField(kItemCore, eValueLink, kParts), LinkField(kItemFriends, eValueLinkList, -1)});
    AddAll(parts, fileVersion,
           {Field(kPartSize, eValueInt), LinkField(kPartTarget, eValueLink, -1)});
    // These fields are defined directly, because Field always passes 2 where the active group uses
    // 1.
    AddAll(active, fileVersion,
           {TFieldDefinition::InitFull(kActiveData, eValueLink, 1, -1, -1, -1, -1),
            TFieldDefinition::InitFull(kActiveTicks, eValueInt, 1, -1, -1, -1, -1)});
    AddAll(game, fileVersion,
           {Field(kGameScore, eValueInt), LinkField(kGameHero, eValueLink, -1),
            LinkField(kGameFavourites, eValueLinkList, -1)});
}

// Reads the links straight from the records without asking the index, so the result can serve as
// the expected value. The game object is visited separately, since it is in none of the tables.
std::vector<TLinkIndexEntry> RecomputeLinkIndex(TOrvane& project)
{
    std::vector<TLinkIndexEntry> entries;
    TOrvaneObject game;
    project.GetGameObject(game);
    if (!game.IsNull()) {
        CollectEntries(game, entries);
    }
    for (int32_t tableId = 0; tableId < project.GetTableCount(); ++tableId) {
        TTable* table = nullptr;
        if (project.GetTable(tableId, table)) {
            for (const TOrvaneObject* record : table->GetRecords()) {
                CollectEntries(*record, entries);
            }
        }
    }
    SortUnique(entries);
    return entries;
}

// Works on a copy, so the entries can be compared without regard to their order or to repeats
// while the project's index stays as it is.
std::vector<TLinkIndexEntry> LinkIndexAsSet(const TOrvane& project)
{
    std::vector<TLinkIndexEntry> entries = project.GetLinkIndex().Entries();
    SortUnique(entries);
    return entries;
}

// A link from object 3 of table 0 to object 9 of the same table in field 620 reads {3/0 -> 9/0
// T620}.
std::string DescribeEntries(const std::vector<TLinkIndexEntry>& entries)
{
    std::string text;
    for (const TLinkIndexEntry& entry : entries) {
        text += "{" + std::to_string(entry.first.objectId) + "/" +
                std::to_string(entry.first.tableId) + " -> " +
                std::to_string(entry.second.objectId) + "/" + std::to_string(entry.second.tableId) +
                " T" + std::to_string(entry.fieldId) + "} ";
    }
    return text;
}

TProjectTest::TProjectTest()
{
    ClearFieldIndex();
    m_project = std::make_unique<TTestProject>();
}

TProjectTest::~TProjectTest()
{
    // Destroys the project before the index is cleared; left to the member's own destruction, it
    // would go only after this body had run.
    m_project.reset();
    ClearFieldIndex();
}

TOrvaneObject TProjectTest::NewRoom(const wxString& name)
{
    TOrvaneObject room;
    m_project->CreateObject(room, kRooms, TOrvaneObject(), -1);
    room.SetName(name);
    return room;
}

TOrvaneObject TProjectTest::NewItem(const TOrvaneObject& room, const wxString& name)
{
    TOrvaneObject item;
    m_project->CreateObject(item, kItems, room, kRoomItems);
    item.SetName(name);
    return item;
}

TOrvaneObject TProjectTest::NewPart(const TOrvaneObject& item, const wxString& name)
{
    TOrvaneObject part;
    m_project->CreateObject(part, kParts, item, kItemParts);
    part.SetName(name);
    return part;
}

TOrvaneObject TProjectTest::Game()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    return game;
}

void TProjectTest::ExpectLinkIndexConsistent()
{
    const std::vector<TLinkIndexEntry> expected = RecomputeLinkIndex(*m_project);
    // Takes the entries as they are, without sorting them or removing repeats, so the comparison
    // also fails if the index is out of order or holds an entry twice.
    const std::vector<TLinkIndexEntry>& actual = m_project->GetLinkIndex().Entries();
    EXPECT_EQ(m_project->GetLinkIndex().GetSortedPartLength(), -1);
    EXPECT_EQ(actual, expected) << "index:    " << DescribeEntries(actual)
                                << "\nexpected: " << DescribeEntries(expected);
}

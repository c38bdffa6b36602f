// The ids of the demo's records, pinned. Savegames name records by table and id, so a savegame of
// an earlier build restores into the wrong records once a record is made in another place of the
// build than before. The builder makes new records after every other record; this test compares
// the table, id and name of every record the builder makes with games/DemoRecordIds.txt and names
// the first record whose id moved. With ORV_WRITE_DEMO_RECORD_IDS set it writes that list
// instead, for a change that adds records and moves none.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "support/TestFiles.h"

namespace {

// Every ancestor's name is part of a record's: parts of different actions have the same names.
constexpr int32_t kNameDepth = 16;

struct TRecordId
{
    std::string table;
    int32_t id = 0;
    std::string name;

    std::string Line() const { return table + "\t" + std::to_string(id) + "\t" + name; }
    std::string Described() const
    {
        return "\"" + name + "\" (" + table + ", id " + std::to_string(id) + ")";
    }
};

// The records of every table but the game record's, table by table, each table's by id.
std::vector<TRecordId> RecordIdsOf(const TOrvaneGame& project)
{
    std::vector<TRecordId> ids;
    for (int32_t table = 0; table < kTableCount; ++table) {
        TObjectVector records;
        project.GetTableObjects(table, records, false);
        std::vector<TRecordId> tableIds;
        for (const TOrvaneObject* record : records) {
            tableIds.push_back({project.GetTablePluralName(table, true).utf8_string(),
                                record->GetObjectLink().objectId,
                                record->GetQualifiedName(kNameDepth).utf8_string()});
        }
        OwnedPointerVectorClear(records);
        std::sort(tableIds.begin(), tableIds.end(),
                  [](const TRecordId& a, const TRecordId& b) { return a.id < b.id; });
        ids.insert(ids.end(), tableIds.begin(), tableIds.end());
    }
    return ids;
}

std::vector<TRecordId> ReadRecordIds(const std::string& path)
{
    const TBytes bytes = ReadWholeFile(path);
    std::istringstream text(std::string(bytes.begin(), bytes.end()));
    std::vector<TRecordId> ids;
    std::string line;
    while (std::getline(text, line)) {
        const size_t first = line.find('\t');
        const size_t second = line.find('\t', first + 1);
        if (line.empty() || line[0] == '#' || second == std::string::npos) {
            continue;
        }
        ids.push_back(
            {line.substr(0, first), std::atoi(line.c_str() + first + 1), line.substr(second + 1)});
    }
    return ids;
}

void WriteRecordIds(const std::string& path, const std::vector<TRecordId>& ids)
{
    std::string text = "# The demo's records: table, id, and name after its ancestors' names.\n"
                       "# Written by tests/games/DemoRecordIdsTest.cpp with "
                       "ORV_WRITE_DEMO_RECORD_IDS=1.\n";
    for (const TRecordId& record : ids) {
        text += record.Line() + "\n";
    }
    WriteWholeFile(path, TBytes(text.begin(), text.end()));
}

// Where the record of the table and name is now: its id when exactly one record has both.
std::string NowAt(const std::vector<TRecordId>& ids, const TRecordId& record)
{
    int32_t found = -1;
    int32_t count = 0;
    for (const TRecordId& candidate : ids) {
        if (candidate.table == record.table && candidate.name == record.name) {
            found = candidate.id;
            ++count;
        }
    }
    if (count == 0) {
        return "it is gone";
    }
    return count == 1 ? "it has id " + std::to_string(found) + " now"
                      : std::to_string(count) + " records have its name now";
}

TEST(DemoRecordIdsTest, EveryRecordKeepsItsIdFromBuildToBuild)
{
    TOrvaneGame project;
    BuildDemoProject(project);
    const std::vector<TRecordId> built = RecordIdsOf(project);
    ASSERT_FALSE(built.empty());
    const std::string path = BesideProgram(DEMO_RECORD_IDS);
    if (std::getenv("ORV_WRITE_DEMO_RECORD_IDS") != nullptr) {
        WriteRecordIds(path, built);
    }
    const std::vector<TRecordId> pinned = ReadRecordIds(path);
    ASSERT_FALSE(pinned.empty()) << path << " holds no record";

    std::map<std::pair<std::string, int32_t>, const TRecordId*> byId;
    for (const TRecordId& record : built) {
        byId[{record.table, record.id}] = &record;
    }
    // The first pinned record whose table and id now name another record, or none.
    for (const TRecordId& record : pinned) {
        const auto now = byId.find({record.table, record.id});
        if (now == byId.end()) {
            FAIL() << "The record " << record.Described() << " moved: no record has its id, and "
                   << NowAt(built, record) << ". Make new records after every other record.";
        }
        if (now->second->name != record.name) {
            FAIL() << "The record " << record.Described() << " moved: its id now names \""
                   << now->second->name << "\", and " << NowAt(built, record)
                   << ". Make new records after every other record.";
        }
        byId.erase(now);
    }
    // What is left is new; nothing moved.
    EXPECT_TRUE(byId.empty()) << "The list lacks " << byId.size() << " new record(s), the first "
                              << byId.begin()->second->Described()
                              << ": run this test with ORV_WRITE_DEMO_RECORD_IDS=1 to pin them.";
}

} // namespace

#include "ProjectUpgradeFixture.h"

#include <utility>

#include "data/ObjectVector.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

wxFileName TProjectUpgradeFixture::FixtureFile(const std::string& name)
{
    return wxFileName(wxString::FromUTF8(BesideProgram(UPGRADE_FIXTURE_DIR)),
                      wxString::FromUTF8(name));
}

std::vector<std::string> TProjectUpgradeFixture::UpgradeDifferences(
    const std::string& oldFile, const std::string& expectedFile, const TProjectComparison& options)
{
    TOrvaneGame upgraded;
    TOrvaneGame expected;
    std::vector<std::string> differences;
    {
        TLogCapture log;
        EXPECT_TRUE(LoadGame(upgraded, FixtureFile(oldFile))) << oldFile;
        EXPECT_TRUE(LoadGame(expected, FixtureFile(expectedFile))) << expectedFile;
        // Neither file gives reason for a warning: a field the upgrade reads or writes that its
        // records lack would show here.
        for (const TLoggedMessage& message : log.Messages()) {
            if (message.level <= wxLOG_Warning) {
                differences.push_back("logged: " + message.text);
            }
        }
    }
    // The upgraded project goes first: the records the upgrade creates under the game record
    // know their parent, while the game's load leaves the game record's children read from a
    // file without one, and the comparison lets only the first project have that parent.
    for (std::string& line : CompareProjects(upgraded, expected, options)) {
        differences.push_back(std::move(line));
    }
    return differences;
}

TOrvaneObject FindRecord(const TOrvane& project, int32_t tableId, const wxString& name)
{
    TOrvaneObject record;
    EXPECT_TRUE(project.FindObjectByName(name, tableId, record))
        << "no record '" << name.utf8_string() << "' in table " << tableId;
    return record;
}

std::vector<std::string> NamesInList(const TOrvaneObject& record, int32_t fieldId, bool bySortIndex)
{
    TObjectVector records;
    record.GetLinkList(fieldId, bySortIndex ? 1 : 0, records);
    std::vector<std::string> names;
    for (const TOrvaneObject* element : records) {
        names.push_back(element->GetName().utf8_string());
    }
    OwnedPointerVectorClear(records);
    return names;
}

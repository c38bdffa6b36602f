#include "ProjectUpgradeFixture.h"

#include <wx/filefn.h>

#include "data/CurrentLanguage.h"
#include "data/FieldIndex.h"
#include "data/ObjectVector.h"
#include "data/StaticTypeGroups.h"
#include "data/TypeGroup.h"
#include "storage/ProjectFileReader.h"

namespace {

// The game record's current language.
constexpr int32_t kGameCurrentLanguage = 306;

} // namespace

TProjectUpgradeFixture::TProjectUpgradeFixture()
    : m_sorting(IsTableSortingEnabled()), m_directory(wxGetCwd())
{
    ClearFieldIndex();
    // The start-up of the game enables table sorting.
    SetTableSortingEnabled(true);
}

TProjectUpgradeFixture::~TProjectUpgradeFixture()
{
    wxSetWorkingDirectory(m_directory);
    SetTableSortingEnabled(m_sorting);
    for (TTypeGroup& group : GetAllTypeGroups()) {
        group.BeginBuild(kGameCurrentVersion, kGameCurrentVersion);
    }
    ClearFieldIndex();
}

wxFileName TProjectUpgradeFixture::FixtureFile(const std::string& name)
{
    // The files live beside this source file, which the build names by its full path.
    wxFileName file(wxString::FromUTF8(__FILE__));
    file.AppendDir("upgrade");
    file.SetFullName(wxString::FromUTF8(name));
    return file;
}

wxFileName TProjectUpgradeFixture::Write(const std::string& name, const std::string& text) const
{
    WriteWholeFile(m_scratch.File(name), TBytes(text.begin(), text.end()));
    return wxFileName(wxString::FromUTF8(m_scratch.File(name)));
}

bool TProjectUpgradeFixture::LoadGame(TOrvaneGame& project, const wxFileName& file)
{
    if (!project.LoadFile(file, "", kFileKindProject, eReadStartup, nullptr, nullptr, nullptr)) {
        return false;
    }
    // The game control takes the current language from the game record before the main pass.
    TOrvaneObject game;
    project.GetGameObject(game);
    SetCurrentLanguage(game.GetLink(kGameCurrentLanguage));
    return project.LoadGame(file, "", eReadMain, true, nullptr, nullptr);
}

std::vector<std::string> TProjectUpgradeFixture::UpgradeDifferences(
    const std::string& oldFile, const std::string& expectedFile, const TProjectComparison& options)
{
    TOrvaneGame upgraded;
    TOrvaneGame expected;
    EXPECT_TRUE(LoadGame(upgraded, FixtureFile(oldFile))) << oldFile;
    EXPECT_TRUE(LoadGame(expected, FixtureFile(expectedFile))) << expectedFile;
    // The upgraded project goes first: the records the upgrade creates under the game record
    // know their parent, while the game's load leaves the game record's children read from a
    // file without one, and the comparison lets only the first project have that parent.
    return CompareProjects(upgraded, expected, options);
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

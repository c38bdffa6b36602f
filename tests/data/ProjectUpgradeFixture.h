// The fixture of the upgrade tests: project files of older versions written by hand and kept in
// tests/data/upgrade, each beside the version-158 file it must turn into, loaded the way the
// game loads a project (start-up pass, then main pass) and compared field by field. The fixture
// leaves the process-wide type groups, field index, table sorting and current directory as it
// found them. Test code only; one thread.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "ProjectComparison.h"
#include "TypeGroupTestSupport.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "support/TestFiles.h"

class TProjectUpgradeFixture : public testing::Test
{
protected:
    TProjectUpgradeFixture();
    ~TProjectUpgradeFixture() override;

    // The fixture file of that name in tests/data/upgrade.
    static wxFileName FixtureFile(const std::string& name);
    // A file of that name and text in the scratch directory.
    wxFileName Write(const std::string& name, const std::string& text) const;

    // Loads the project as the game does; the result of the main pass (false also when the
    // start-up pass failed).
    static bool LoadGame(TOrvaneGame& project, const wxFileName& file);
    // Loads the fixture of an older version and the version-158 fixture it must become and
    // returns the differences, one line each, and the warnings and errors the loads logged;
    // empty when they agree. In the lines "expected" is the upgraded project's value and "found"
    // the expected file's (see the source).
    std::vector<std::string> UpgradeDifferences(const std::string& oldFile,
                                                const std::string& expectedFile,
                                                const TProjectComparison& options = {});

    TXMLNamesForTest m_names;
    bool m_sorting;
    wxString m_directory;
    TScratchDirectory m_scratch;
};

// The record of the table with exactly this name; null (with a test failure) when there is none.
TOrvaneObject FindRecord(const TOrvane& project, int32_t tableId, const wxString& name);
// The names of the records of the link list, in list order or by sort index.
std::vector<std::string> NamesInList(const TOrvaneObject& record, int32_t fieldId,
                                     bool bySortIndex);

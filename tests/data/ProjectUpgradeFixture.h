// The fixture of the upgrade tests: project files of older versions written by hand and kept in
// tests/data/upgrade, each beside the version-158 file it must turn into, loaded the way the
// game loads a project (start-up pass, then main pass) and compared field by field. The game
// project fixture below it leaves the process-wide state as it found it. Test code only; one
// thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

#include "GameProjectFixture.h"
#include "ProjectComparison.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"

class TProjectUpgradeFixture : public TGameProjectFixture
{
protected:
    // The fixture file of that name in tests/data/upgrade.
    static wxFileName FixtureFile(const std::string& name);
    // Loads the fixture of an older version and the version-158 fixture it must become and
    // returns the differences, one line each, and the warnings and errors the loads logged;
    // empty when they agree. In the lines "expected" is the upgraded project's value and "found"
    // the expected file's (see the source).
    std::vector<std::string> UpgradeDifferences(const std::string& oldFile,
                                                const std::string& expectedFile,
                                                const TProjectComparison& options = {});
};

// The record of the table with exactly this name; null (with a test failure) when there is none.
TOrvaneObject FindRecord(const TOrvane& project, int32_t tableId, const wxString& name);
// The names of the records of the link list, in list order or by sort index.
std::vector<std::string> NamesInList(const TOrvaneObject& record, int32_t fieldId,
                                     bool bySortIndex);

// A project with the real catalogue for the tests of the record schemas: the 36 tables with their
// static type groups and the game record, built for the current version 158. It stands in for the
// game project until that exists. The fixture base builds a fresh project for every test and
// leaves the process-wide field index and type groups empty afterwards, as it found them.
// Test code only; one thread.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <wx/string.h>

#include "TypeGroupTestSupport.h"
#include "data/Orvane.h"
#include "data/OrvaneObject.h"

inline constexpr int32_t kSchemaCurrentVersion = 158;

class TSchemaProject : public TOrvane
{
public:
    // Registers the catalogue, builds the type groups for version 158 and resets the project. The
    // game record's defaults are not run; InitGameObject runs them.
    TSchemaProject();
    ~TSchemaProject() override = default;

    // Runs all 38 builders for the file version, in the game project's order.
    void BuildTypeGroups(int32_t fileVersion) override;
    // Resets the project, then gives the game record its defaults, as a new game project does.
    void InitGameObject();
};

class TSchemaProjectTest : public testing::Test
{
protected:
    TSchemaProjectTest();
    ~TSchemaProjectTest() override;

    TOrvaneObject Game();
    // A new record of the table under the parent's field (top level for a null parent).
    TOrvaneObject NewRecord(int32_t tableId, const TOrvaneObject& parent = TOrvaneObject(),
                            int32_t parentField = -1);
    // A new top-level record of the table with the given name.
    TOrvaneObject NewNamed(int32_t tableId, const wxString& name);

    TXMLNamesForTest m_names;
    std::unique_ptr<TSchemaProject> m_project;
};

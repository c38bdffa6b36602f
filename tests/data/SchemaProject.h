// The fixture of the record-schema tests: a fresh game project for every test, with the game
// record left without its defaults so that a test sees only the records it makes, and the small
// helpers those tests share. The fixture leaves the process-wide field index and type groups
// empty afterwards, as it found them. Test code only; one thread.
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

#include "TypeGroupTestSupport.h"
#include "data/EventHandler.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ValueTypes.h"

inline constexpr int32_t kSchemaCurrentVersion = kGameCurrentVersion;

// The game project with its catalogue and type groups built for the current version, but with
// an empty game record: InitGameObject gives it its defaults.
class TSchemaProject : public TOrvaneGame
{
public:
    TSchemaProject() { Reset(); }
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

// Records the ids of the fields whose change a record announces, in order.
class TFieldRecorder : public TEventHandlerInterface
{
public:
    void OnFieldChanged(int32_t, int32_t fieldId, const TOrvaneObject*) override
    {
        fieldIds.push_back(fieldId);
    }

    std::vector<int32_t> fieldIds;
};

// The lines as one text, one line each, which a failed comparison shows readably.
std::string Joined(const TStringList& lines);

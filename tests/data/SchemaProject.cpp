#include "SchemaProject.h"

#include "data/FieldIndex.h"
#include "data/StaticTypeGroups.h"
#include "data/TypeGroup.h"

TSchemaProjectTest::TSchemaProjectTest()
{
    // An empty field index makes the project build the type groups afresh.
    ClearFieldIndex();
    m_project = std::make_unique<TSchemaProject>();
}

TSchemaProjectTest::~TSchemaProjectTest()
{
    // The project's destruction still walks the groups, so they are emptied after it.
    m_project.reset();
    for (TTypeGroup& group : GetAllTypeGroups()) {
        group.BeginBuild(kSchemaCurrentVersion, kSchemaCurrentVersion);
    }
    ClearFieldIndex();
}

TOrvaneObject TSchemaProjectTest::Game()
{
    TOrvaneObject game;
    m_project->GetGameObject(game);
    return game;
}

TOrvaneObject TSchemaProjectTest::NewRecord(int32_t tableId, const TOrvaneObject& parent,
                                            int32_t parentField)
{
    TOrvaneObject record;
    m_project->CreateObject(record, tableId, parent, parentField);
    return record;
}

TOrvaneObject TSchemaProjectTest::NewNamed(int32_t tableId, const wxString& name)
{
    TOrvaneObject record = NewRecord(tableId);
    record.SetName(name);
    return record;
}

std::string Joined(const TStringList& lines)
{
    std::string text;
    for (const wxString& line : lines) {
        text += line.utf8_string() + "\n";
    }
    return text;
}

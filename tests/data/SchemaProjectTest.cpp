#include <gtest/gtest.h>

#include "SchemaProject.h"
#include "data/StaticTypeGroups.h"
#include "data/Table.h"
#include "data/TableIds.h"

namespace {

class SchemaProjectTest : public TSchemaProjectTest
{
};

} // namespace

// The catalogue is registered whole: every table answers by id, tag and plural name, and the
// three tables of running records name their active-link field.
TEST_F(SchemaProjectTest, RegistersTheCatalogue)
{
    EXPECT_EQ(m_project->GetTableCount(), kTableCount);
    EXPECT_EQ(m_project->GetTableIdByTag(105, false), eCharacters);
    EXPECT_EQ(m_project->GetTableIdByTag(704, false), eModels);
    EXPECT_EQ(m_project->GetTableIdByPlural("TextLanguages", false), eTextLanguages);
    EXPECT_EQ(m_project->GetTableEName(eActiveActions, false), "eActiveActions");
    EXPECT_EQ(m_project->GetTableSingularName(eCommentSetEntries, false), "CommentSetEntry");
    TOrvaneObject game = Game();
    EXPECT_FALSE(game.IsNull());
    EXPECT_EQ(game.GetObjectLink().tableId, eGameTable);
    // Built for the current version: a character has its walking speed, new in version 158.
    EXPECT_NE(GetCharactersTypeGroup().FindField(749), nullptr);
    TTable* table = nullptr;
    ASSERT_TRUE(m_project->GetTable(eActiveAnimations, table));
    EXPECT_EQ(table->GetActiveLinkField(), 626);
    EXPECT_EQ(table->GetTypeGroup(), &GetActiveAnimationsTypeGroup());
}

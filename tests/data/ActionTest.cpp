/*
 * Exercises the start values of newly created action records, which depend on the parent record
 * and field they are created under, and those of the savegame record made for a running action. A
 * separate test without the fixture compares IsImmediateExecutionType with a fixed list of types.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "SchemaProject.h"
#include "data/TTAction.h"
#include "data/TableIds.h"

namespace {

class ActionTest : public TSchemaProjectTest
{
};

TEST_F(ActionTest, NewActionNameAndTypeDependOnItsPlace)
{
    struct TCase
    {
        const char* place;
        TOrvaneObject parent;
        int32_t field;
        const char* name;
        int32_t executionType;
    };
    const TCase cases[] = {
        {"top level", TOrvaneObject(), -1, "Unnamed", -1},
        {"character", NewRecord(eCharacters), 280, "Action", -1},
        {"game right-click action", Game(), 337, "Action", -1},
        {"game start action", Game(), 368, "Action", -1},
        {"scene", NewRecord(eScenes), 335, "Unnamed", -1},
        {"object", NewRecord(eObjects), 172, "Unnamed", eExecutionTypeActionCommand},
    };
    for (const TCase& place : cases) {
        SCOPED_TRACE(place.place);
        // A null parent with field -1 stands for creation at top level; the other cases name the
        // record and list field that receive the action.
        TOrvaneObject action = NewRecord(eActions, place.parent, place.field);
        EXPECT_EQ(action.GetName(), place.name);
        EXPECT_EQ(action.GetInt(159), place.executionType);
    }
}

TEST_F(ActionTest, NewRunningActionStartsBeforeItsFirstPart)
{
    TOrvaneObject action = NewRecord(eActions);
    TOrvaneObject running;
    m_project->CreateSaveGameObject(running, eActiveActions, action);
    EXPECT_TRUE(running.GetLink(625).Equals(action));
    EXPECT_EQ(running.GetInt(489), -1);
    EXPECT_EQ(running.GetInt(490), 0);
    EXPECT_FALSE(running.GetBool(491));
    EXPECT_FALSE(running.GetBool(488));
}

TEST(ActionExecutionTypeTest, ImmediateTypes)
{
    const std::vector<int32_t> immediate{1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28};
    // The range goes past both ends of the list, so -1, 0, 29 and 30 must be rejected just like
    // gaps such as 3.
    for (int32_t type = -1; type <= 30; ++type) {
        const bool expected =
            std::find(immediate.begin(), immediate.end(), type) != immediate.end();
        EXPECT_EQ(IsImmediateExecutionType(type), expected) << "type " << type;
    }
    EXPECT_FALSE(IsImmediateExecutionType(eExecutionTypeActionCommandIm));
}

} // namespace

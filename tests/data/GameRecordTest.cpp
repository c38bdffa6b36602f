// The game record's defaults and the values its after-read callback resets.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "SchemaDocumentReading.h"
#include "SchemaProject.h"
#include "data/EventHandler.h"
#include "data/SchemaGame.h"
#include "data/StaticTypeGroups.h"
#include "data/TableIds.h"

namespace {

// Adds nothing to its base, which supplies m_project and Game(); it only gives these tests a suite
// name of their own.
class GameRecordTest : public TSchemaProjectTest
{
};

// One row of the settings table: an integer field and the value a new game must hold in it.
struct TIntField
{
    int32_t fieldId;
    int32_t value;
};

} // namespace

// The children: one loading screen, one language that is also the current language, and the
// five interface classes named and ordered as scripts and interfaces expect them.
TEST_F(GameRecordTest, NewGameHasItsLoadingScreenLanguageAndInterfaceClasses)
{
    m_project->InitGameObject();
    const TOrvaneObject game = Game();

    const TOrvaneObject loading = game.GetLink(358);
    ASSERT_FALSE(loading.IsNull());
    EXPECT_EQ(loading.GetObjectLink().tableId, eLoadings);
    EXPECT_EQ(loading.GetParentField(), 358);
    EXPECT_EQ(m_project->GetObjectCount(eLoadings), 1);

    TObjectVector languages;
    // The second argument picks the order: 1 gives the records by sort index, 0 as the list holds
    // them. The vector owns its elements, so each one filled here is cleared by hand.
    ASSERT_TRUE(game.GetLinkList(259, 1, languages));
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0]->GetParentField(), 259);
    EXPECT_TRUE(game.GetLink(306).Equals(*languages[0]));
    OwnedPointerVectorClear(languages);

    TObjectVector classes;
    ASSERT_TRUE(game.GetLinkList(661, 1, classes));
    // The loop below indexes the name table with the same i, so a different size has to end the
    // test here.
    ASSERT_EQ(classes.size(), std::size(kDefaultInterfaceClassNames));
    // The same list in stored order. Comparing it with the sorted one element by element shows
    // that the classes were also added in the order of their sort indexes.
    TObjectVector unsorted;
    game.GetLinkList(661, 0, unsorted);
    for (size_t i = 0; i < classes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(classes[i]->GetString(660), kDefaultInterfaceClassNames[i]);
        EXPECT_TRUE(classes[i]->Equals(*unsorted[i]));
    }
    OwnedPointerVectorClear(classes);
    OwnedPointerVectorClear(unsorted);
}

TEST_F(GameRecordTest, NewGameHasItsSettings)
{
    m_project->InitGameObject();
    const TOrvaneObject game = Game();
    EXPECT_EQ(game.GetPoint(126), (TPoint{640, 480}));
    const TIntField fields[] = {
        {234, 600},
        {547, eFadeInAndOut},
        {246, 300},
        {377, 600},
        {548, 0},
        {549, 0},
        {244, eSetStdCommandOnSuccess},
        {304, eIndividualAction},
        {378, 0},
        {380, 0},
        {385, 0},
        {562, 0},
        {588, eDrawActionTextAtCurrentPos},
        {617, 0},
        {619, 0},
        {670, 0},
        {682, 0},
        {621, 2},
        {592, 0},
        {593, 2},
        {643, eDisableInteractionNever},
        {669, 40},
        {689, 5},
        {690, 5},
        {731, 3},
        {732, 16384},
        {733, 40000},
    };
    for (const TIntField& field : fields) {
        // All rows share one expectation line, so the trace is what tells which field failed.
        SCOPED_TRACE(field.fieldId);
        EXPECT_EQ(game.GetInt(field.fieldId), field.value);
    }
    // The boolean fields stand apart because the table above is read with GetInt.
    EXPECT_FALSE(game.GetBool(565));
    EXPECT_TRUE(game.GetBool(642));
    EXPECT_TRUE(game.GetBool(628));
}

// Field 370 is drawn at random, so only its form is checked: decimal digits of a number from 0 to
// 32767.
TEST_F(GameRecordTest, NewGameHasARandomNumberText)
{
    m_project->InitGameObject();
    const std::string text = Game().GetString(370).utf8_string();
    ASSERT_FALSE(text.empty());
    // 32767 has five digits. Checking the length and the digits first keeps std::stoi below within
    // its range. A lone "0" passes, while "007" fails on its leading zero.
    ASSERT_LE(text.size(), 5u);
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(text == "0" || text[0] != '0');
    EXPECT_LE(std::stoi(text), 32767);
}

// Everything but the current-language link is written silently.
TEST_F(GameRecordTest, OnlyTheCurrentLanguageLinkIsAnnounced)
{
    // The listener has to be attached before the defaults run, so this test resets the project and
    // calls the defaults itself instead of using InitGameObject like the others.
    m_project->Reset();
    TOrvaneObject game = Game();
    TFieldRecorder recorder;
    game.AddListener(&recorder, kChangeFieldValue);
    GetGameTypeGroup().CallDefaults(game);
    // The whole list is compared, so a second announcement of field 306 would fail as well as one
    // of another field.
    EXPECT_EQ(recorder.fieldIds, std::vector<int32_t>{306});
    // The recorder is a local declared after the game handle and is destroyed first, so it is
    // detached while it still exists.
    game.RemoveListener(&recorder);
}

// Each field first gets a value other than the one the callback must leave, so an expectation
// cannot pass on an untouched default. Not every reset goes to zero: 646 returns to 100 and 736 to
// (-1, -1).
TEST_F(GameRecordTest, AfterReadResetsTheRunTimeFields)
{
    m_project->InitGameObject();
    TOrvaneObject game = Game();
    game.SetInt(583, eOnlyTextOutput, kWriteSilently);
    game.SetInt(702, 7, kWriteSilently);
    game.SetBool(480, true, kWriteSilently);
    game.SetBool(479, true, kWriteSilently);
    game.SetBool(629, true, kWriteSilently);
    game.SetInt(646, 150, kWriteSilently);
    game.SetPoint(736, TPoint{12, 34}, kWriteSilently);
    // The counterexample: 450 differs from the default of 300 and must survive, which shows that
    // the callback does not simply apply the defaults again.
    game.SetInt(246, 450, kWriteSilently);
    TFieldRecorder recorder;
    game.AddListener(&recorder, kChangeFieldValue);

    EXPECT_EQ(GetGameTypeGroup().CallAfterRead(game), 0);
    EXPECT_EQ(game.GetInt(583), eTextAndSpeechOutput);
    EXPECT_EQ(game.GetInt(702), 0);
    EXPECT_FALSE(game.GetBool(480));
    EXPECT_FALSE(game.GetBool(479));
    EXPECT_FALSE(game.GetBool(629));
    EXPECT_EQ(game.GetInt(646), 100);
    EXPECT_EQ(game.GetPoint(736), (TPoint{-1, -1}));
    EXPECT_EQ(game.GetInt(246), 450);
    EXPECT_TRUE(recorder.fieldIds.empty());
    game.RemoveListener(&recorder);
}

// The after-read callback runs for project files only: restoring a savegame keeps the saved text
// output mode and text speed instead of resetting them.
TEST_F(GameRecordTest, ProjectReadResetsRunTimeFieldsButSavegameRestoreKeepsThem)
{
    m_project->InitGameObject();
    // The last argument chooses the kind of read: false for a project file, true for a savegame.
    // The document sets 629 to true, yet it reads false afterwards, so the reset comes after the
    // file's values are stored.
    ASSERT_TRUE(ReadSchemaDocument(*m_project, "<T116 T629=\"T\" T246=\"450\"/>", false));
    TOrvaneObject game = Game();
    EXPECT_FALSE(game.GetBool(629));
    EXPECT_EQ(game.GetInt(646), 100);
    EXPECT_EQ(game.GetPoint(736), (TPoint{-1, -1}));
    EXPECT_EQ(game.GetInt(246), 450);

    // The same record is read into again, now as a savegame. None of the three values is what the
    // callback would leave: 646 would be 100 rather than 150, and 479 false.
    ASSERT_TRUE(ReadSchemaDocument(*m_project, "<T116 T583=\"2\" T646=\"150\" T479=\"T\"/>", true));
    EXPECT_EQ(game.GetInt(583), eOnlyTextOutput);
    EXPECT_EQ(game.GetInt(646), 150);
    EXPECT_TRUE(game.GetBool(479));
}

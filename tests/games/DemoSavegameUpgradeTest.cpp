// Savegames of older versions restored into the demo game: the savegame fields they lack are
// brought up to date, the project's own fields stay, and savegames older than the upgrade
// handles or newer than this program are refused without a change.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <wx/filename.h>

#include "data/FieldsAnimations.h"
#include "data/FieldsGame.h"
#include "data/FieldsTexts.h"
#include "data/GameProjectFixture.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectComparison.h"
#include "data/SavedText.h"
#include "data/TableIds.h"
#include "demo/DemoProject.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

namespace {

// Looks the record up by name so that the savegame text links to a record the loaded project
// really has. A missing name only marks the test as failed; the id of the empty record is then
// returned and the test goes on.
std::string Id(const TOrvane& project, int32_t tableId, const char* name)
{
    TOrvaneObject record;
    EXPECT_TRUE(project.FindObjectByName(name, tableId, record)) << name;
    return std::to_string(record.GetObjectLink().objectId);
}

// Expects one record in the table and returns a copy of it, made before the list is cleared. With
// no record the result is an empty object, with several it is the first, and both cases fail the
// test without ending it.
TOrvaneObject Only(const TOrvane& project, int32_t tableId)
{
    TObjectVector records;
    project.GetTableObjects(tableId, records, false);
    EXPECT_EQ(records.size(), 1u) << "table " << tableId;
    TOrvaneObject record;
    if (!records.empty()) {
        record = *records.front();
    }
    OwnedPointerVectorClear(records);
    return record;
}

class DemoSavegameUpgradeTest : public TGameProjectFixture
{
protected:
    DemoSavegameUpgradeTest() : m_project(std::make_unique<TOrvaneGame>())
    {
        // A constructor cannot stop a test with a fatal assertion, so the result is kept and each
        // test asserts it first.
        m_loaded = LoadGame(
            *m_project,
            wxFileName(wxString::FromUTF8(BesideProgram(DEMO_GAME_DIR)), kDemoProjectFileName),
            kDemoPassPhrase);
    }

    // A savegame of the version: the game's description, a text on screen with its owner (in the
    // field savegames older than version 125 used for it), and an animation playing.
    std::string Savegame(int32_t version) const
    {
        // Savegames of version 124 have neither of the two owner fields.
        std::string owner;
        if (version != 124) {
            // Version 123 links the keeper through T528 and version 125 through T684. For 124 the
            // string stays empty and the text's record has one child fewer.
            owner = "<T" + std::string(version < 124 ? "528" : "684") + " T21=\"F\" T13=\"" +
                    Id(*m_project, eCharacters, "Keeper") + "\" T19=\"0\"/>";
        }
        // The version goes in twice: as the root's T17 and inside the description, which the test
        // reads back to see that this very savegame arrived. T744 and T691 are left out, so their
        // values after loading do not come from the file.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T33 T17=\"" + std::to_string(version) +
               "\">\n"
               "<T116 T13=\"1\" T14=\"1\" T537=\"Version " +
               std::to_string(version) +
               "\"/>\n"
               "<T532 T19=\"24\"><T531 T13=\"0\" T14=\"0\" T521=\"An old rowing boat.\">"
               "<T624 T21=\"F\" T13=\"" +
               Id(*m_project, eTexts, "Line") + "\" T19=\"14\"/>" + owner +
               "</T531></T532>\n"
               "<T536 T19=\"26\"><T535 T13=\"0\" T14=\"0\" T494=\"1\">"
               "<T626 T21=\"F\" T13=\"" +
               Id(*m_project, eAnimations, "front") + "\" T19=\"9\"/></T535></T536>\n</T33>\n";
    }

    std::unique_ptr<TOrvaneGame> m_project;
    bool m_loaded = false;
};

TEST_F(DemoSavegameUpgradeTest, OlderSavegamesGetTheFieldsTheyLack)
{
    ASSERT_TRUE(m_loaded);
    // Taken before the first load and compared after every case, so a project field changed by any
    // restore shows up as a differing line.
    const std::string project = SaveText(*m_project, false);
    TOrvaneObject game;
    m_project->GetGameObject(game);
    struct TCase
    {
        // The versions lie on both sides of each change: 49 and 50, 58 and 59, 123 to 125, 132 and
        // 133.
        int32_t version;
        // The game holds false before each load, so true up to version 49 was written by the load,
        // and false from 50 on is the game's own value kept.
        bool followScrolling;
        // Likewise 0 up to version 58 replaces the game's 2, which stays from 59 on.
        int32_t textOutput;
        bool standAlone;
        // Empty for 124 alone, whose savegame names no owner.
        const char* owner;
    };
    // The running game has other values, which the steps for each version replace or keep.
    const TCase cases[] = {
        {47, true, 0, true, "Keeper"},    {49, true, 0, true, "Keeper"},
        {50, false, 0, true, "Keeper"},   {58, false, 0, true, "Keeper"},
        {59, false, 2, true, "Keeper"},   {123, false, 2, true, "Keeper"},
        {124, false, 2, true, ""},        {125, false, 2, true, "Keeper"},
        {132, false, 2, true, "Keeper"},  {133, false, 2, false, "Keeper"},
        {154, false, 2, false, "Keeper"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.version);
        // Both values are set anew for each case because the case before may have replaced them:
        // after version 49 they are true and 0, and version 50 could not show that it keeps false.
        game.SetBool(kGameScrollFollowsCharacter, false, kWriteSilently);
        game.SetInt(kGameTextOutputMode, 2, kWriteSilently);
        TLogCapture log;
        ASSERT_TRUE(m_project->LoadSavegame(Write("old.sav", Savegame(c.version)), ""));
        EXPECT_EQ(game.GetString(kGameSavegameDescription), "Version " + std::to_string(c.version));
        EXPECT_EQ(game.GetBool(kGameScrollFollowsCharacter), c.followScrolling);
        EXPECT_EQ(game.GetInt(kGameTextOutputMode), c.textOutput);

        const TOrvaneObject text = Only(*m_project, eActiveTexts);
        EXPECT_EQ(text.GetString(kActiveTextRest), "An old rowing boat.");
        EXPECT_EQ(text.GetLink(kActiveTextOwner).GetName(), c.owner);
        EXPECT_EQ(text.GetInt(kActiveTextAlignment), 0);
        const TOrvaneObject animation = Only(*m_project, eActiveAnimations);
        EXPECT_EQ(animation.GetInt(kActiveFrame), 1);
        EXPECT_EQ(animation.GetBool(kActiveKeepInSavegame), c.standAlone);

        EXPECT_EQ(FirstDifferentLine(project, SaveText(*m_project, false)), "");
        EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
        // wxWidgets gives graver messages lower levels, so a level above wxLOG_Warning means
        // neither a warning nor an error was logged.
        for (const TLoggedMessage& message : log.Messages()) {
            EXPECT_GT(message.level, wxLOG_Warning) << message.text;
        }
    }
}

TEST_F(DemoSavegameUpgradeTest, CurrentSavegameKeepsWhatItStores)
{
    ASSERT_TRUE(m_loaded);
    std::string text = Savegame(158);
    const std::string shown = "T521=\"An old rowing boat.\"";
    // The found piece is put back with the attribute appended, which places it in the same
    // element. The piece must match the wording in Savegame exactly: if it is not found, replace
    // throws.
    text.replace(text.find(shown), shown.size(), shown + " T744=\"3\"");
    const std::string standAlone = "T494=\"1\"";
    text.replace(text.find(standAlone), standAlone.size(), standAlone + " T691=\"F\"");
    ASSERT_TRUE(m_project->LoadSavegame(Write("old.sav", text), ""));
    EXPECT_EQ(Only(*m_project, eActiveTexts).GetInt(kActiveTextAlignment), 3);
    EXPECT_FALSE(Only(*m_project, eActiveAnimations).GetBool(kActiveKeepInSavegame));
}

TEST_F(DemoSavegameUpgradeTest, SavegamesOutsideTheVersionsTheUpgradeHandlesAreRefused)
{
    ASSERT_TRUE(m_loaded);
    // A game in progress, which a refused savegame must leave as it is.
    ASSERT_TRUE(m_project->LoadSavegame(Write("old.sav", Savegame(130)), ""));
    // Both texts are taken after version 130 was restored, so they hold the running game's state,
    // and both refusals are measured against it.
    const std::string project = SaveText(*m_project, false);
    const std::string savegame = SaveText(*m_project, true);
    struct TCase
    {
        int32_t version;
        const char* message;
    };
    // The nearest versions outside the accepted range of 47 to 158, one at each end.
    const TCase cases[] = {
        {46, "The savegame has version 46, but savegames older than version 47 cannot be read."},
        {159, "The file has version 159, but this program reads files up to version 158 only."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.version);
        TLogCapture log;
        EXPECT_FALSE(m_project->LoadSavegame(Write("old.sav", Savegame(c.version)), ""));
        EXPECT_TRUE(log.ContainsPart(wxLOG_Error, c.message));
        EXPECT_EQ(FirstDifferentLine(savegame, SaveText(*m_project, true)), "");
        EXPECT_EQ(FirstDifferentLine(project, SaveText(*m_project, false)), "");
    }
}

} // namespace

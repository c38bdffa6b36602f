// The project upgrade step by step: old project files loaded as the game loads them and compared
// with the version-158 records they must become.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/string.h>

#include "ProjectUpgradeFixture.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/ProjectUpgrade.h"
#include "data/TableIds.h"
#include "support/LogCapture.h"

namespace {

std::string ProjectText(int32_t version, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T100 T17=\"" + std::to_string(version) +
           "\">\n" + inner + "</T100>\n";
}

class ProjectUpgradeTest : public TProjectUpgradeFixture
{
};

TEST(ProjectUpgradeTextTest, ReplaceAllAndTrimming)
{
    struct TCase
    {
        const char* text;
        const char* replaced;
        const char* trimmed;
    };
    const TCase cases[] = {
        {"", "", ""},
        {"no breaks", "no breaks", "no breaks"},
        {"a<br>b<br>", "a<br/>b<br/>", "a<br/>b<br/>"},
        {"<br><br>", "<br/><br/>", "<br/><br/>"},
        // Searched without overlap: the rewritten text is not searched again.
        {"<br<br>>", "<br<br/>>", "<br<br/>>"},
        {"Hello  \n \n", "Hello  \n \n", "Hello"},
        {" ", " ", " "},
        {"\n", "\n", "\n"},
        // The first character stays whatever it is.
        {"  \n ", "  \n ", " "},
        {"\n\n", "\n\n", "\n"},
        {" tail\t", " tail\t", " tail\t"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        const wxString replaced = ReplaceAll(c.text, "<br>", "<br/>");
        EXPECT_EQ(replaced, wxString(c.replaced));
        EXPECT_EQ(TrimUpgradedText(replaced), wxString(c.trimmed));
    }
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "b"), wxString("bb"));
    EXPECT_EQ(ReplaceAll("text", "", "x"), wxString("text"));
}

TEST_F(ProjectUpgradeTest, ProjectsOlderThanVersion99AreRefusedUnchanged)
{
    // A picture record without a file would go in the pass after the load; here nothing runs.
    const std::string inner = "<T116 T12=\"\" T13=\"1\" T14=\"1\"/>\n"
                              "<T107 T19=\"6\"><T163 T12=\"Crate\" T13=\"0\" T14=\"0\">"
                              "<T170 T21=\"T\" T13=\"0\" T19=\"13\"/></T163></T107>\n"
                              "<T114 T19=\"13\"><T207 T12=\"\" T13=\"0\" T14=\"0\"/></T114>\n";
    TOrvaneGame project;
    TLogCapture log;
    EXPECT_FALSE(LoadGame(project, Write("old.xml", ProjectText(98, inner))));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "only games in Version >= 99 are supported... (please "
                                          "convert your game from 2.x to 3.0 with the converter "
                                          "tool)"));
    EXPECT_FALSE(FindRecord(project, eObjects, "Crate").GetLink(170).IsNull());
    EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
}

TEST_F(ProjectUpgradeTest, ParticlePositionsAreTruncatedWithinTheIntegerRange)
{
    struct TCase
    {
        const char* x;
        const char* y;
        int32_t newX;
        int32_t newY;
    };
    const TCase cases[] = {
        {"12.7", "-3.9", 12, -3},
        {"0.5", "-0.5", 0, 0},
        {"1e30", "-1e30", 2147483647, -2147483647 - 1},
        {"nan", "-2147483648", 0, -2147483647 - 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.x);
        const std::string inner = "<T116 T12=\"\" T13=\"1\" T14=\"1\"/>\n<T390 T19=\"22\">"
                                  "<T391 T12=\"Sparks\" T13=\"0\" T14=\"0\" T397=\"" +
                                  std::string(c.x) + "\" T398=\"" + c.y + "\"/></T390>\n";
        TOrvaneGame project;
        ASSERT_TRUE(LoadGame(project, Write("particles.xml", ProjectText(151, inner))));
        const TOrvaneObject particle = FindRecord(project, eParticles, "Sparks");
        EXPECT_EQ(particle.GetInt(741), c.newX);
        EXPECT_EQ(particle.GetInt(742), c.newY);
    }
}

TEST_F(ProjectUpgradeTest, DialogLayersThatHoldEachOtherDoNotHangTheNaming)
{
    // A damaged file: the dialog holds its part, and the part holds the dialog again.
    const std::string inner = "<T116 T12=\"\" T13=\"1\" T14=\"1\"/>\n"
                              "<T112 T19=\"11\"><T201 T12=\"Loop\" T13=\"0\" T14=\"0\"><T202>"
                              "<T15 T21=\"T\" T13=\"0\" T19=\"12\"/></T202></T201></T112>\n"
                              "<T113 T19=\"12\"><T203 T12=\"Again\" T13=\"0\" T14=\"0\">"
                              "<T289 T21=\"T\" T13=\"0\" T19=\"11\"/></T203></T113>\n";
    TOrvaneGame project;
    ASSERT_TRUE(LoadGame(project, Write("loop.xml", ProjectText(107, inner))));
    EXPECT_EQ(FindRecord(project, eDialogParts, "1. ").GetObjectLink().objectId, 0);
}

TEST_F(ProjectUpgradeTest, ActionTextFontComesFromTheFirstInterfaceOfTheFirstCharacter)
{
    // Below 107 the game takes the font of the first character's first interface by sort index.
    const std::string inner =
        "<T116 T12=\"\" T13=\"1\" T14=\"1\"><T118><T15 T21=\"T\" T13=\"0\" T19=\"0\"/></T118>"
        "<T120><T15 T21=\"T\" T13=\"0\" T19=\"3\"/><T15 T21=\"T\" T13=\"1\" T19=\"3\"/></T120>"
        "<T662><T15 T21=\"T\" T13=\"0\" T19=\"1\"/><T15 T21=\"T\" T13=\"1\" T19=\"1\"/></T662>"
        "<T303 T21=\"F\" T13=\"0\" T19=\"0\"/></T116>\n"
        "<T103 T19=\"3\"><T141 T12=\"Big\" T13=\"0\" T14=\"0\"/>"
        "<T141 T12=\"Small\" T13=\"1\" T14=\"1\"/></T103>\n"
        "<T105 T19=\"0\"><T148 T12=\"Hero\" T13=\"0\" T14=\"0\"><T585>"
        "<T15 T21=\"F\" T13=\"0\" T19=\"1\"/><T15 T21=\"F\" T13=\"1\" T19=\"1\"/>"
        "</T585></T148></T105>\n"
        "<T102 T19=\"1\"><T137 T12=\"Bar\" T13=\"0\" T14=\"3\">"
        "<T320 T21=\"F\" T13=\"0\" T19=\"3\"/></T137>"
        "<T137 T12=\"Pocket\" T13=\"1\" T14=\"1\"><T320 T21=\"F\" T13=\"1\" T19=\"3\"/>"
        "</T137></T102>\n";
    TOrvaneGame project;
    TLogCapture log;
    ASSERT_TRUE(LoadGame(project, Write("font.xml", ProjectText(106, inner))));
    TOrvaneObject game;
    project.GetGameObject(game);
    EXPECT_EQ(game.GetLink(589).GetName(), "Small");
    // Interfaces the character lists but the game holds stay where they are and get classes.
    EXPECT_EQ(project.GetObjectCount(eInterfaces), 2);
    EXPECT_EQ(FindRecord(project, eInterfaces, "Pocket").GetLink(659).GetString(660),
              "MainInterface");
    EXPECT_EQ(FindRecord(project, eInterfaces, "Bar").GetLink(659).GetString(660), "Inventory");
    EXPECT_EQ(NamesInList(FindRecord(project, eCharacters, "Hero"), 585, false),
              (std::vector<std::string>{"Pocket", "Bar"}));
    for (const TLoggedMessage& message : log.Messages()) {
        EXPECT_GT(message.level, wxLOG_Warning) << message.text;
    }
}

TEST_F(ProjectUpgradeTest, TexturePageSettingIsJoinedOnlyForVersions151To153)
{
    struct TCase
    {
        int32_t version;
        std::string gameAttributes;
        int32_t expected;
    };
    const TCase cases[] = {
        {150, "", -1},
        {151, "T739=\"3\" T740=\"4\"", 7},
        {152, "T739=\"-5\" T740=\"4\"", -1},
        {153, "T739=\"2147483647\" T740=\"1\"", 2147483647},
        {154, "T743=\"9\"", 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string text = ProjectText(c.version, "<T116 T12=\"\" T13=\"1\" T14=\"1\" " +
                                                            c.gameAttributes + "/>\n");
        TOrvaneGame project;
        ASSERT_TRUE(LoadGame(project, Write("pages.xml", text)));
        TOrvaneObject game;
        project.GetGameObject(game);
        EXPECT_EQ(game.GetInt(743), c.expected);
    }
}

TEST_F(ProjectUpgradeTest, Version99GetsTheValuesOfEveryLaterVersion)
{
    EXPECT_THAT(UpgradeDifferences("v099-basics.xml", "v099-basics-expected.xml"),
                testing::IsEmpty());
}

TEST_F(ProjectUpgradeTest, ItemActionsDialogPartActionsAndDialogPartNames)
{
    // Below 103 items run their commands at once; below 104 a dialog part's action moves to its
    // new field, keeping the record; below 108 parts are named by their places in the layers.
    EXPECT_THAT(
        UpgradeDifferences("v102-dialogs-and-items.xml", "v102-dialogs-and-items-expected.xml"),
        testing::IsEmpty());
}

TEST_F(ProjectUpgradeTest, StillPicturesBecomeStandingAnimationsAndEndPositionsFrameEvents)
{
    // Below 111 walk animations with a still picture get a standing animation, those that mirror
    // one get a mirroring standing animation, empty ones go, and the position of the last frame
    // of scene object and button animations becomes a first action part run at that frame. Below
    // 112 the reverse and random flags become the replay mode; below 113 only outfit and cursor
    // animations keep their offset; below 129 outfit animations are ordered by direction.
    EXPECT_THAT(UpgradeDifferences("v110-animations.xml", "v110-animations-expected.xml"),
                testing::IsEmpty());
}

TEST_F(ProjectUpgradeTest, CharacterInterfacesMoveToTheGameWithEveryReferenceIntoThem)
{
    // Below 114 the interfaces a character holds are copied to the game and linked to the class
    // of their place in the character's list, references into them follow the copies, and the
    // commands 56 and 112 then name the classes. A record of another table in the list is no
    // interface: it is left out with a warning, and the interfaces after it keep their places.
    EXPECT_THAT(UpgradeDifferences("v113-interfaces.xml", "v113-interfaces-expected.xml"),
                testing::ElementsAre("logged: The character 'Hero' lists the record 'Hero', "
                                     "which is no interface, among its interfaces; it was left "
                                     "out."));
}

TEST_F(ProjectUpgradeTest, CharacterInterfacesStayWhereTheGameHasNoIdLeftForTheirCopies)
{
    // With the game's interface at the largest object id no copy can be made: the character
    // keeps its own interfaces, which still get their classes, rather than losing them.
    const TBytes bytes =
        ReadWholeFile(FixtureFile("v113-interfaces.xml").GetFullPath().utf8_string());
    std::string text(bytes.begin(), bytes.end());
    for (const std::string from : {"T12=\"Options\" T13=\"2\"", "T13=\"2\" T19=\"1\""}) {
        std::string to = from;
        to.replace(to.find("\"2\""), 3, "\"2147483647\"");
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, from.size(), to);
        }
    }
    TOrvaneGame project;
    TLogCapture log;
    ASSERT_TRUE(LoadGame(project, Write("full.xml", text)));
    EXPECT_TRUE(log.ContainsPart(wxLOG_Error, "has no free object id left"));
    EXPECT_TRUE(log.Contains(wxLOG_Error, "Not every interface of the character 'Hero' could be "
                                          "moved to the game; the character keeps the others."));
    const TOrvaneObject hero = FindRecord(project, eCharacters, "Hero");
    // The list stays as it was read.
    EXPECT_THAT(NamesInList(hero, 585, false),
                testing::ElementsAre("Panel", "Hero", "Pockets", "Options"));
    for (const char* name : {"Panel", "Pockets"}) {
        const TOrvaneObject interface = FindRecord(project, eInterfaces, name);
        EXPECT_EQ(interface.GetParentLink(), hero.GetObjectLink()) << name;
        EXPECT_FALSE(interface.GetLink(659).IsNull()) << name;
    }
}

TEST_F(ProjectUpgradeTest, NeighboursScratchAnimationsAndFrameEventsOfMissingFrames)
{
    // Below 127 way points keep only way points as neighbours, each once; below 129 the
    // after-load pass orders outfit animations and names item animations; below 131 scratch
    // mirrored animations go; below 135 frame events of frames an animation lacks go, judged
    // only by the animation that holds them.
    EXPECT_THAT(UpgradeDifferences("v126-points-and-frame-events.xml",
                                   "v126-points-and-frame-events-expected.xml"),
                testing::IsEmpty());
}

} // namespace

// The pass after every project load: pictures without a file, stand positions, random values,
// scroll margins, mirrored animations and the first character.
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "ProjectUpgradeFixture.h"
#include "data/FieldsAnimations.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/ObjectVector.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/Sprite.h"
#include "data/TableIds.h"
#include "storage/ProjectFileReader.h"
#include "support/LogCapture.h"

namespace {

// Loads version-158 projects and checks what the pass after the load made of their records, which
// are read back by name. One test uses a stored fixture file; the others assemble their XML from
// the helpers here, write it to a file and load that. ProjectText leaves the game record's element
// T116 open after its attributes, so the inner text must close it before the tables begin. Where a
// test checks messages, the log capture is created before the load.
std::string ProjectText(const std::string& gameAttributes, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<T100 T17=\"158\">\n"
           "<T116 T12=\"\" T13=\"1\" T14=\"1\" " +
           gameAttributes + ">\n" + inner + "</T100>\n";
}

// A sprite list with a single frame, whose path Frames later reads back. The path is inserted
// without escaping, so it must hold no quotes, ampersands or angle brackets.
std::string FrameList(const std::string& path)
{
    return "<T235><T29 T12=\"\" T32=\"-1\" T7=\"" + path +
           "\" T50=\"-1\"><T8 T1=\"0\" T2=\"0\"/></T29></T235>";
}

// The paths of the animation's frames, each marked when it is mirrored.
std::vector<std::string> Frames(const TOrvaneObject& animation)
{
    TSpriteList frames;
    animation.GetSpriteList(kAnimationFrames, frames);
    std::vector<std::string> paths;
    for (const TSprite& frame : frames) {
        paths.push_back(frame.GetPath().GetFullPath().utf8_string() +
                        (frame.IsMirrored() ? " mirrored" : ""));
    }
    return paths;
}

// In wxWidgets a lower level is more severe, so the comparison counts errors along with warnings.
// A result of 0 therefore means that neither was logged.
size_t CountWarnings(const TLogCapture& log)
{
    size_t count = 0;
    for (const TLoggedMessage& message : log.Messages()) {
        count += message.level <= wxLOG_Warning ? 1 : 0;
    }
    return count;
}

class ProjectFinalPassTest : public TProjectUpgradeFixture
{
protected:
    // A mirror chain in one table: B mirrors A, which mirrors S, which has a frame event; the
    // object ids are given, so that the order in which the pass meets them can be changed.
    std::string MirrorChain(int source, int middle, int last) const
    {
        // The start tag is left open after the last attribute: rest adds its own attributes, then
        // the closing bracket, then the child elements. The id goes into both T13 and T14.
        const auto record = [](int id, const std::string& name, const std::string& rest) {
            return "<T182 T12=\"" + name + "\" T13=\"" + std::to_string(id) + "\" T14=\"" +
                   std::to_string(id) + "\" T656=\"0\"" + rest + "</T182>\n";
        };
        // Each record's text is paired with its id so that the pairs can be sorted. A and B name
        // their sources through T284 by id, while S has none and is the only one with a frame
        // event list.
        std::vector<std::pair<int, std::string>> records = {
            {source, record(source, "S",
                            " T285=\"0\">" + FrameList("s.png") +
                                "<T576><T15 T21=\"T\" T13=\"0\" T19=\"28\"/></T576>")},
            {middle, record(middle, "A",
                            " T285=\"90\">" + FrameList("a.png") + "<T284 T21=\"F\" T13=\"" +
                                std::to_string(source) + "\" T19=\"9\"/>")},
            {last, record(last, "B",
                          " T285=\"180\">" + FrameList("b.png") + "<T284 T21=\"F\" T13=\"" +
                              std::to_string(middle) + "\" T19=\"9\"/>")},
        };
        // Puts the records into the file in ascending id order. With the ids 2, 1, 0 for S, A and
        // B the file lists B, A, S. The ids must differ, or two records of the table would share
        // one.
        std::sort(records.begin(), records.end());
        std::string animations = "<T110 T19=\"9\">\n";
        for (const auto& entry : records) {
            animations += entry.second;
        }
        // The frame event has an empty name, which is why the test of the chain expects lists with
        // one empty string rather than empty lists.
        animations += "</T110>\n<T569 T19=\"28\"><T570 T12=\"\" T13=\"0\" T14=\"0\" T571=\"0\"/>"
                      "</T569>\n";
        return ProjectText("", "</T116>\n" + animations);
    }
};

TEST_F(ProjectFinalPassTest, PicturesPositionsRandomValuesAndMargins)
{
    TOrvaneGame project;
    TLogCapture log;
    ASSERT_TRUE(LoadGame(project, FixtureFile("v158-final-pass.xml")));

    // Picture records without a file: the object's own goes, one it only names is let go.
    EXPECT_TRUE(FindRecord(project, eObjects, "Crate").GetLink(kObjectPicture).IsNull());
    EXPECT_FALSE(FindRecord(project, eObjects, "Barrel").GetLink(kObjectPicture).IsNull());
    EXPECT_TRUE(FindRecord(project, eObjects, "Net").GetLink(kObjectPicture).IsNull());
    EXPECT_TRUE(FindRecord(project, eObjects, "Coin").GetLink(kObjectPicture).IsNull());
    // Only the picture records 1 and 2 may be left after the pass. Checking the links alone would
    // not show whether the other records were removed from the table.
    std::vector<int32_t> sprites;
    TObjectVector records;
    project.GetTableObjects(eSprites, records, false);
    for (const TOrvaneObject* record : records) {
        sprites.push_back(record->GetObjectLink().objectId);
    }
    // The records in the vector belong to the caller and must be released here; the ids were
    // copied out before.
    OwnedPointerVectorClear(records);
    EXPECT_EQ(sprites, (std::vector<int32_t>{1, 2}));

    // Scene objects without a stand position take the first way point of their scene's way
    // system; items and objects of scenes without one keep (-1, -1).
    EXPECT_EQ(FindRecord(project, eObjects, "Crate").GetPoint(kObjectStandPosition),
              (TPoint{300, 420}));
    EXPECT_EQ(FindRecord(project, eObjects, "Net").GetPoint(kObjectStandPosition),
              (TPoint{300, 420}));
    EXPECT_EQ(FindRecord(project, eObjects, "Barrel").GetPoint(kObjectStandPosition),
              (TPoint{50, 60}));
    EXPECT_EQ(FindRecord(project, eObjects, "Coin").GetPoint(kObjectStandPosition),
              (TPoint{-1, -1}));
    EXPECT_EQ(FindRecord(project, eObjects, "Sign").GetPoint(kObjectStandPosition),
              (TPoint{-1, -1}));

    // Random values are drawn; bounds the wrong way round are swapped with a warning instead of
    // dividing by zero, and the widest range does not overflow.
    EXPECT_EQ(FindRecord(project, eValues, "Dice").GetInt(kValueInteger), 5);
    // Either value is right because the draw is random; the test must not depend on which one
    // comes up.
    EXPECT_THAT(FindRecord(project, eValues, "Coin toss").GetInt(kValueInteger),
                testing::AnyOf(9, 10));
    EXPECT_EQ(FindRecord(project, eValues, "Fixed").GetInt(kValueInteger), 7);
    // The lowest integer is spelled as a subtraction because 2147483648 does not fit an int. The
    // upper limit is -2147450881, so the drawn value lies at most 32767 above the lower end, even
    // for the widest range.
    EXPECT_THAT(FindRecord(project, eValues, "Anything").GetInt(kValueInteger),
                testing::AllOf(testing::Ge(-2147483647 - 1), testing::Le(-2147483647 + 32766)));
    // Exactly one message of warning level or worse: the swapped bounds of 'Coin toss' are
    // reported, while the dropped pictures and the filled-in stand positions are not.
    EXPECT_EQ(CountWarnings(log), 1u);
    EXPECT_TRUE(log.ContainsPart(wxLOG_Warning, "'Coin toss'"));

    TOrvaneObject game;
    project.GetGameObject(game);
    EXPECT_EQ(game.GetInt(kGameFollowMarginX), 170);
    EXPECT_EQ(game.GetInt(kGameFollowMarginY), 48);
}

TEST_F(ProjectFinalPassTest, ScrollMarginsFollowTheResolution)
{
    struct TCase
    {
        const char* resolution;
        int32_t x;
        int32_t y;
    };
    // The margins are a sixth of the width and a sixteenth of the height, rounded down: 640 / 6
    // gives 106 and 480 / 16 gives 30. If either size is zero or negative, both margins fall back
    // to 100 and 30, as the row with height -1 shows: its x is 100, not 106. The last row checks
    // that the largest width does not overflow.
    const TCase cases[] = {
        {"<T126 T1=\"640\" T2=\"480\"/>", 106, 30},
        {"<T126 T1=\"5\" T2=\"15\"/>", 0, 0},
        {"<T126 T1=\"0\" T2=\"480\"/>", 100, 30},
        {"<T126 T1=\"640\" T2=\"-1\"/>", 100, 30},
        {"<T126 T1=\"2147483647\" T2=\"1\"/>", 357913941, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.resolution);
        // A new project for each row, so that no margin of an earlier row can be mistaken for a
        // result of this one.
        TOrvaneGame project;
        ASSERT_TRUE(
            LoadGame(project, Write("margins.xml",
                                    ProjectText("", std::string(c.resolution) + "</T116>\n"))));
        TOrvaneObject game;
        project.GetGameObject(game);
        EXPECT_EQ(game.GetInt(kGameFollowMarginX), c.x);
        EXPECT_EQ(game.GetInt(kGameFollowMarginY), c.y);
    }
}

TEST_F(ProjectFinalPassTest, MirrorsCopyTheirSourcesAsTheyWereWhateverTheOrderOfIds)
{
    // Under either order of the ids, each mirror takes its source's frames as the file had them,
    // mirrored, and keeps its own direction and its link to its source.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    // The three numbers are the ids of S, A and B. With 0, 1, 2 each source comes before its
    // mirror, with 2, 1, 0 each mirror comes before its source, and with 1, 2, 0 the last mirror
    // comes first and the source lies between the two.
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        TOrvaneGame project;
        TLogCapture log;
        ASSERT_TRUE(
            LoadGame(project, Write("chain.xml", MirrorChain(order[0], order[1], order[2]))));
        EXPECT_EQ(CountWarnings(log), 0u);
        const TOrvaneObject source = FindRecord(project, eAnimations, "S");
        const TOrvaneObject middle = FindRecord(project, eAnimations, "A");
        const TOrvaneObject last = FindRecord(project, eAnimations, "B");

        EXPECT_EQ(Frames(source), (std::vector<std::string>{"s.png"}));
        EXPECT_EQ(Frames(middle), (std::vector<std::string>{"s.png mirrored"}));
        // B must show a.png, the frame A had in the file. If the pass read A after A had already
        // been overwritten, B would end up with s.png, and the result would depend on the ids.
        EXPECT_EQ(Frames(last), (std::vector<std::string>{"a.png mirrored"}));
        EXPECT_TRUE(middle.GetLink(kAnimationMirrorSource).Equals(source));
        EXPECT_TRUE(last.GetLink(kAnimationMirrorSource).Equals(middle));
        EXPECT_TRUE(source.GetLink(kAnimationMirrorSource).IsNull());
        EXPECT_EQ(middle.GetInt(kAnimationDirection), 90);
        EXPECT_EQ(last.GetInt(kAnimationDirection), 180);

        // The source keeps its frame event; its mirror names it, the mirror of the mirror takes
        // the empty list its source had.
        EXPECT_EQ(NamesInList(source, kAnimationFrameEvents, false),
                  (std::vector<std::string>{""}));
        EXPECT_EQ(NamesInList(middle, kAnimationFrameEvents, false),
                  (std::vector<std::string>{""}));
        EXPECT_EQ(last.GetListSize(kAnimationFrameEvents), 0);
        // The mirror's list refers to the one existing frame event; copying the frames must not
        // create a second record.
        EXPECT_EQ(project.GetObjectCount(eAnimationFrames), 1);
    }
}

TEST_F(ProjectFinalPassTest, SelfMirrorIsReportedAndKeepsItsFrameEvents)
{
    // The scene, its object and the animation are nested so that the warning can name the full
    // path 'Yard: Wheel: Spin'. T284 of the animation points at its own id 3. Because the game has
    // a scene, it also names a character through T303; the next test shows a load without one
    // failing.
    const std::string inner =
        "<T117><T15 T21=\"T\" T13=\"0\" T19=\"4\"/></T117>"
        "<T118><T15 T21=\"T\" T13=\"0\" T19=\"0\"/></T118>"
        "<T303 T21=\"F\" T13=\"0\" T19=\"0\"/></T116>\n"
        "<T105 T19=\"0\"><T148 T12=\"Hero\" T13=\"0\" T14=\"0\"/></T105>\n"
        "<T101 T19=\"4\"><T129 T12=\"Yard\" T13=\"0\" T14=\"0\">"
        "<T136><T15 T21=\"T\" T13=\"0\" T19=\"6\"/></T136></T129></T101>\n"
        "<T107 T19=\"6\"><T163 T12=\"Wheel\" T13=\"0\" T14=\"0\">"
        "<T176><T15 T21=\"T\" T13=\"3\" T19=\"9\"/></T176></T163></T107>\n"
        "<T110 T19=\"9\"><T182 T12=\"Spin\" T13=\"3\" T14=\"0\">" +
        FrameList("spin.png") +
        "<T284 T21=\"F\" T13=\"3\" T19=\"9\"/>"
        "<T576><T15 T21=\"T\" T13=\"0\" T19=\"28\"/></T576></T182></T110>\n"
        "<T569 T19=\"28\"><T570 T12=\"Creak\" T13=\"0\" T14=\"0\" T571=\"0\"/></T569>\n";
    TOrvaneGame project;
    TLogCapture log;
    ASSERT_TRUE(LoadGame(project, Write("self.xml", ProjectText("", inner))));
    EXPECT_TRUE(
        log.Contains(wxLOG_Warning, "The animation 'Yard: Wheel: Spin' (id: 3) mirrors itself."));
    const TOrvaneObject spin = FindRecord(project, eAnimations, "Spin");
    // The self mirror is reported but still processed: its own frame comes back mirrored.
    EXPECT_EQ(Frames(spin), (std::vector<std::string>{"spin.png mirrored"}));
    // Here source and mirror are one record, so taking over the source's frame events must neither
    // empty the list nor delete or double the record in it.
    EXPECT_EQ(NamesInList(spin, kAnimationFrameEvents, false), (std::vector<std::string>{"Creak"}));
    EXPECT_EQ(project.GetObjectCount(eAnimationFrames), 1);
}

TEST_F(ProjectFinalPassTest, GameWithScenesNeedsAFirstCharacterUnlessTheLoadSkipsTheCheck)
{
    // A scene, no first character, a mirror and an object picture without a file.
    const std::string inner =
        "<T117><T15 T21=\"T\" T13=\"0\" T19=\"4\"/></T117><T126 T1=\"800\" T2=\"600\"/></T116>\n"
        "<T101 T19=\"4\"><T129 T12=\"Yard\" T13=\"0\" T14=\"0\">"
        "<T136><T15 T21=\"T\" T13=\"0\" T19=\"6\"/></T136></T129></T101>\n"
        "<T107 T19=\"6\"><T163 T12=\"Wheel\" T13=\"0\" T14=\"0\">"
        "<T170 T21=\"T\" T13=\"0\" T19=\"13\"/></T163></T107>\n"
        "<T110 T19=\"9\"><T182 T12=\"Source\" T13=\"0\" T14=\"0\">" +
        FrameList("source.png") + "</T182><T182 T12=\"Mirror\" T13=\"1\" T14=\"1\">" +
        FrameList("mirror.png") +
        "<T284 T21=\"F\" T13=\"0\" T19=\"9\"/></T182></T110>\n"
        "<T114 T19=\"13\"><T207 T12=\"\" T13=\"0\" T14=\"0\"/></T114>\n";
    // Both blocks load this same file, so the different outcomes come from the way it is loaded.
    // Each block has its own project and log, and those of the first are gone before the second
    // starts.
    const wxFileName file = Write("no-hero.xml", ProjectText("", inner));
    {
        TOrvaneGame project;
        TLogCapture log;
        // The load fails only after the records have been read, so the project can still be
        // examined below.
        EXPECT_FALSE(LoadGame(project, file));
        EXPECT_TRUE(log.Contains(wxLOG_Error, "The game must have one character activated as "
                                              "first character in the game settings"));
        // What the pass did before the check stays.
        EXPECT_TRUE(FindRecord(project, eObjects, "Wheel").GetLink(kObjectPicture).IsNull());
        EXPECT_EQ(Frames(FindRecord(project, eAnimations, "Mirror")),
                  (std::vector<std::string>{"source.png mirrored"}));
        // The type groups are shared by the whole process, so even a failed load has to leave them
        // built for the current version, or later loads would start from the wrong ones.
        EXPECT_TRUE(AreTypeGroupsBuiltFor(kGameCurrentVersion));
    }
    {
        // Load mode 2 reads everything at once and leaves the mirrors and the check out.
        TOrvaneGame project;
        TLogCapture log;
        EXPECT_TRUE(project.LoadGame(file, "", eReadSavegame, true, nullptr, nullptr));
        EXPECT_FALSE(log.ContainsPart(wxLOG_Error, "first character"));
        // The mirror keeps the frame it had in the file, unmirrored, although its link to the
        // source is there.
        EXPECT_EQ(Frames(FindRecord(project, eAnimations, "Mirror")),
                  (std::vector<std::string>{"mirror.png"}));
        // The other steps still run in this mode: the picture without a file is let go, and 800 by
        // 600 gives the margins 133 and 37, rounded down from 133.3 and 37.5.
        EXPECT_TRUE(FindRecord(project, eObjects, "Wheel").GetLink(kObjectPicture).IsNull());
        TOrvaneObject game;
        project.GetGameObject(game);
        EXPECT_EQ(game.GetInt(kGameFollowMarginX), 133);
        EXPECT_EQ(game.GetInt(kGameFollowMarginY), 37);
    }
}

} // namespace

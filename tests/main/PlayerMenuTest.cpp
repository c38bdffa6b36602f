// The demo's menus played in the real player with clicks and keys only: F5 opens the logbook,
// where a savegame is selected, saved with its caption inside its area, and loaded again after
// the keeper walked away; a click on a later empty area chooses the first empty one, where Save
// writes; Escape and Back return to the beach; the Quit button asks first and ends the game
// only when the answer is yes, with the question whole above the answers; the signpost is read,
// not a way out.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TableIds.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMenus.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProject.h"
#include "support/TestFiles.h"

namespace player_menu {
namespace {

// The demo's directory of user files below the data directory: company and game name.
const std::string kUserDirectory = "/Orplayer Demo Works/The Lighthouse/";

std::string At(int32_t x, int32_t y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

std::string Centre(const TRect& rect, const TPoint& offset = TPoint{})
{
    return At(offset.x + rect.x + rect.width / 2, offset.y + rect.y + rect.height / 2);
}

// One user of the player with directories of its own.
class TMenuPlayer
{
public:
    // Runs the demo with the scripted items; true when it exited with 0.
    bool Play(const std::string& items) const
    {
        return ExitedWith(m_user.Run({"-w", "-nv", kDemo}, items), 0);
    }
    std::string File(const std::string& name) const { return m_user.File(name); }
    // The run's item that saves frame F as the PNG file of the name among the user's files.
    std::string ShotItem(const std::string& name, int32_t frame) const
    {
        return "shot=" + File(name) + "@" + std::to_string(frame) + ";";
    }
    std::string Savegame(const std::string& name) const
    {
        return m_user.File("data") + kUserDirectory + "Savegames/" + name;
    }
    std::string Output() const { return m_user.Output(); }

private:
    TPlayerUser m_user;
};

// The band below savegame area K, where its caption is drawn.
TRect CaptionBand(int32_t k)
{
    return TRect{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop + kLogbookSlotHeight,
                 kLogbookSlotWidth, kDemoGlyphHeight + 2};
}

std::string SlotCentre(int32_t k)
{
    return At(kLogbookSlotLeft + k * kLogbookSlotPitch + kLogbookSlotWidth / 2,
              kLogbookSlotTop + kLogbookSlotHeight / 2);
}

// Where the keeper stands at the start, his whole picture.
constexpr TRect kKeeperAtStart{kKeeperStart.x - kKeeperWidth / 2, kKeeperStart.y - kKeeperHeight,
                               kKeeperWidth, kKeeperHeight};

TEST(PlayerMenuTest, TheLogbookSavesAndLoadsWithTheKeyAndItsButtons)
{
    TMenuPlayer player;
    const std::string items =
        kQuietStart + player.ShotItem("before.png", 8) + "tap=F5@10;" +
        player.ShotItem("page.png", 14) + "click=" + SlotCentre(0) +
        "@16;click=" + Centre(kSaveButtonRect) + "@18;" + player.ShotItem("saved.png", 22) +
        "click=" + Centre(kBackButtonRect) + "@24;" + player.ShotItem("back.png", 28) +
        "click=" + At(kBeachWalkTarget.x, kBeachWalkTarget.y) + "@30;" +
        player.ShotItem("away.png", 450) + "tap=F5@452;click=" + SlotCentre(0) +
        "@456;click=" + Centre(kLoadButtonRect) + "@458;" + player.ShotItem("loaded.png", 470) +
        "tap=F5@472;" + player.ShotItem("again.png", 476) + "tap=Escape@478;" +
        player.ShotItem("escaped.png", 482) + "frames=484";
    ASSERT_TRUE(player.Play(items)) << player.Output();

    const TShotPixels before(player.File("before.png"));
    const TShotPixels page(player.File("page.png"));
    const TShotPixels saved(player.File("saved.png"));
    const TShotPixels back(player.File("back.png"));
    const TShotPixels away(player.File("away.png"));
    const TShotPixels loaded(player.File("loaded.png"));
    const TShotPixels again(player.File("again.png"));
    const TShotPixels escaped(player.File("escaped.png"));
    for (const TShotPixels* each :
         {&before, &page, &saved, &back, &away, &loaded, &again, &escaped}) {
        ASSERT_TRUE(each->IsRead());
    }
    // The beach shows the game menu; the logbook is a page of its own without the interfaces.
    const int32_t menuX = kGameMenuPosition.x + kLogbookButtonRect.x + 8;
    const int32_t menuY =
        kGameMenuPosition.y + kLogbookButtonRect.y + kLogbookButtonRect.height / 2;
    EXPECT_TRUE(before.Near(menuX, menuY, kMenuButtonColor, 2));
    EXPECT_TRUE(page.Near(300, 400, kPageColor, 2));
    EXPECT_TRUE(page.Near(menuX, menuY, kPageColor, 2));
    EXPECT_TRUE(page.Near(300, kCommandBarTop + 8, kPageColor, 2));

    // The save wrote savegame 0, whose caption lies in the band below its area and nowhere
    // beside it.
    EXPECT_TRUE(std::filesystem::exists(player.Savegame("savegame00.dat")));
    EXPECT_EQ(page.Count(CaptionBand(0), kPageInk, 24), 0);
    EXPECT_GT(saved.Count(CaptionBand(0), kPageInk, 24), 100);
    const TRect beside{CaptionBand(0).x + kLogbookSlotWidth, CaptionBand(0).y,
                       kLogbookSlotPitch - kLogbookSlotWidth, CaptionBand(0).height};
    EXPECT_EQ(saved.Count(beside, kPageInk, 24), 0);
    EXPECT_EQ(saved.Count(CaptionBand(1), kPageInk, 24), 0);

    // Back on the beach the keeper walked away; loading brought him back where he was saved.
    // Standing, his frames differ in their marker square at most.
    constexpr int64_t kMarker = kKeeperMarkerSize * kKeeperMarkerSize;
    EXPECT_LE(back.Differing(before, kKeeperAtStart), kMarker);
    EXPECT_GT(away.Differing(before, kKeeperAtStart), 4 * kMarker);
    EXPECT_LE(loaded.Differing(before, kKeeperAtStart), kMarker);
    EXPECT_TRUE(loaded.Near(menuX, menuY, kMenuButtonColor, 2));
    // F5 opens the page again, Escape leaves it.
    EXPECT_TRUE(again.Near(300, 400, kPageColor, 2));
    EXPECT_LE(escaped.Differing(loaded, kKeeperAtStart), kMarker);
    EXPECT_TRUE(escaped.Near(menuX, menuY, kMenuButtonColor, 2));
}

// Escape while the Logbook asks "Delete this saved game?" takes the question and its buttons away
// and leaves the Logbook open, with the savegame kept; a second Escape goes back to the game. It
// closed the whole Logbook before.
TEST(PlayerMenuTest, EscapeInTheLogbooksQuestionClosesTheQuestionOnly)
{
    TMenuPlayer player;
    const std::string items =
        kQuietStart + "tap=F5@10;click=" + SlotCentre(0) + "@14;click=" + Centre(kSaveButtonRect) +
        "@16;click=" + SlotCentre(0) + "@20;click=" + Centre(kDeleteButtonRect) + "@22;" +
        player.ShotItem("asking.png", 26) + "tap=Escape@28;" + player.ShotItem("escaped.png", 32) +
        "tap=Escape@34;" + player.ShotItem("left.png", 38) + "frames=40";
    ASSERT_TRUE(player.Play(items)) << player.Output();
    const TShotPixels asking(player.File("asking.png"));
    const TShotPixels escaped(player.File("escaped.png"));
    const TShotPixels left(player.File("left.png"));
    const int32_t yesX = kYesButtonRect.x + 8;
    const int32_t yesY = kYesButtonRect.y + kYesButtonRect.height / 2;
    const int32_t pageY = kCommandBarTop + 8;
    EXPECT_TRUE(asking.Near(yesX, yesY, kMenuButtonColor, 2)) << player.File("asking.png");
    EXPECT_TRUE(escaped.Near(300, pageY, kPageColor, 2)) << "the Logbook was closed";
    EXPECT_FALSE(escaped.Near(yesX, yesY, kMenuButtonColor, 2)) << "the question stayed";
    EXPECT_TRUE(std::filesystem::exists(player.Savegame("savegame00.dat")));
    EXPECT_FALSE(left.Near(300, pageY, kPageColor, 2)) << "the second Escape left it open";
}

// The area K's frame shows in the shot: its band on all four sides of the area.
bool IsFramed(const TShotPixels& shot, int32_t k)
{
    const int32_t left = kLogbookSlotLeft + k * kLogbookSlotPitch;
    const int32_t middle = kSlotFrameWidth / 2;
    const int32_t centreX = left + kLogbookSlotWidth / 2;
    const int32_t centreY = kLogbookSlotTop + kLogbookSlotHeight / 2;
    return shot.Near(left - 1 - middle, centreY, kSlotFrameColor, 2) &&
           shot.Near(left + kLogbookSlotWidth + middle, centreY, kSlotFrameColor, 2) &&
           shot.Near(centreX, kLogbookSlotTop - 1 - middle, kSlotFrameColor, 2) &&
           shot.Near(left + 8, kLogbookSlotTop + kLogbookSlotHeight + middle, kSlotFrameColor, 2);
}

TRect SlotArea(int32_t k)
{
    return TRect{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop, kLogbookSlotWidth,
                 kLogbookSlotHeight};
}

// The savegames fill the page from its first area on, and a new one goes into the first empty
// area: a click on a later empty area chooses that first one, which the frame shows, and Save
// writes the savegame where the frame is. The frame then marks a savegame, so that Save asks
// before writing over it.
TEST(PlayerMenuTest, ALaterEmptyAreaChoosesTheFirstEmptyOneWhereSaveWrites)
{
    TMenuPlayer player;
    const std::string save = "click=" + Centre(kSaveButtonRect);
    const std::string items = kQuietStart + "tap=F5@10;click=" + SlotCentre(0) + "@14;" + save +
                              "@16;" + player.ShotItem("one.png", 20) + "click=" + SlotCentre(3) +
                              "@22;" + player.ShotItem("chosen.png", 26) + save + "@28;" +
                              player.ShotItem("saved.png", 32) + save + "@34;" +
                              player.ShotItem("asked.png", 38) + "frames=40";
    ASSERT_TRUE(player.Play(items)) << player.Output();
    const TShotPixels one(player.File("one.png"));
    const TShotPixels chosen(player.File("chosen.png"));
    const TShotPixels saved(player.File("saved.png"));
    const TShotPixels asked(player.File("asked.png"));
    for (const TShotPixels* each : {&one, &chosen, &saved, &asked}) {
        ASSERT_TRUE(each->IsRead());
    }
    ASSERT_TRUE(std::filesystem::exists(player.Savegame("savegame00.dat")));
    ASSERT_TRUE(IsFramed(one, 0));

    // The click on the fourth area frames the second, the first empty one.
    EXPECT_TRUE(IsFramed(chosen, 1));
    EXPECT_FALSE(IsFramed(chosen, 3));
    // Save writes savegame 1 there: its thumbnail and caption fill the second area, the fourth
    // stays as it was.
    EXPECT_TRUE(std::filesystem::exists(player.Savegame("savegame01.dat")));
    EXPECT_TRUE(IsFramed(saved, 1));
    EXPECT_GT(saved.Differing(one, SlotArea(1)), kLogbookSlotWidth * kLogbookSlotHeight / 2);
    EXPECT_GT(saved.Count(CaptionBand(1), kPageInk, 24), 100);
    EXPECT_EQ(saved.Differing(one, SlotArea(3)), 0);
    EXPECT_EQ(saved.Count(CaptionBand(3), kPageInk, 24), 0);
    // Save again asks before writing over savegame 1, and writes no new one.
    const TPoint yes{kYesButtonRect.x + 4, kYesButtonRect.y + kYesButtonRect.height / 2};
    EXPECT_FALSE(saved.Near(yes.x, yes.y, kMenuButtonColor, 2));
    EXPECT_TRUE(asked.Near(yes.x, yes.y, kMenuButtonColor, 2));
    EXPECT_FALSE(std::filesystem::exists(player.Savegame("savegame02.dat")));
}

// Ways out of the game and ways that are not: the Quit button with the answer yes ends the game
// before the late shot is taken; the answer no, other clicks and the signpost do not.
struct TQuitCase
{
    const char* what;
    std::string items;
    int32_t shotFrame;
    bool ends;
};

constexpr size_t kQuitCaseCount = 8;

std::vector<TQuitCase> QuitCases()
{
    TOrvaneGame project;
    BuildDemoProject(project);
    TOrvaneObject record;
    project.GetGameObject(record);
    // Frames are at least 5 ms apart: however slow the frames, a hold from frame 100 is released
    // before the answer.
    const int32_t hold = record.GetInt(kGameHoldThreshold) + 200;
    const int32_t afterHold = 100 + hold / 5 + 60;
    const std::string quit = Centre(kQuitButtonRect, kGameMenuPosition);
    // The keeper's dialog area: the first line at its top, the second one line below it.
    const std::string yes = At(120, 560 + kDemoGlyphHeight / 2);
    const std::string no = At(120, 560 + kDemoGlyphHeight + 6 + kDemoGlyphHeight / 2);
    // The answer is chosen after the question, and the line said is clicked away.
    const auto answer = [](const std::string& line, int32_t from) {
        return "click=" + line + "@" + std::to_string(from + 20) + ";click=" + line + "@" +
               std::to_string(from + 40) + ";click=" + line + "@" + std::to_string(from + 60);
    };
    const std::string sign = At(kSignpostLeft + 32, kSignpostTop + 16);
    return {
        {"the Quit button, then yes", "click=" + quit + "@100;" + answer(yes, 100), 400, true},
        {"the Quit button, then no", "click=" + quit + "@100;" + answer(no, 100), 400, false},
        {"a right click on the Quit button", "rclick=" + quit + "@100;" + answer(yes, 100), 400,
         false},
        {"a double click falls back to the click", "dclick=" + quit + "@100;" + answer(yes, 100),
         400, true},
        {"a hold falls back to the click",
         "hold=" + quit + "," + std::to_string(hold) + "@100;" + answer(yes, afterHold),
         afterHold + 300, true},
        {"a click on the signpost", "click=" + sign + "@100", 400, false},
        {"a click on the signpost, then on the first line",
         "click=" + sign + "@100;" + answer(yes, 100), 400, false},
        {"releasing F10", "tap=F10@100", 160, true},
    };
}

// Each case runs the player once, as a test of its own, so that the runs spread over the jobs.
class QuitTest : public testing::TestWithParam<size_t>
{
};

TEST_P(QuitTest, OnlyTheQuitButtonAnsweredYesOrF10EndTheGameBeforeTheLateShot)
{
    const std::vector<TQuitCase> cases = QuitCases();
    ASSERT_EQ(cases.size(), kQuitCaseCount);
    const TQuitCase& test = cases[GetParam()];
    SCOPED_TRACE(test.what);
    TMenuPlayer player;
    const std::string shot = player.File("late.png");
    const std::string frame = std::to_string(test.shotFrame);
    ASSERT_TRUE(
        player.Play(kQuietStart + test.items + ";shot=" + shot + "@" + frame + ";frames=" + frame))
        << player.Output();
    EXPECT_EQ(std::filesystem::exists(shot), !test.ends) << player.Output();
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitTest, testing::Range<size_t>(0, kQuitCaseCount));

// The question before quitting, in either language, wherever the keeper stands: whole in the
// font's ink just above the panel of the answers, long after the click, while the answers are
// still offered.
struct TQuestionCase
{
    const char* what;
    std::vector<std::string> arguments;
    const char* question;
    // Items before the click on Quit.
    std::string before;
};

std::vector<TQuestionCase> QuestionCases()
{
    const std::string walkDown = "click=" + At(kBeachWalkTarget.x, kBeachWalkTarget.y) + "@6;";
    return {
        {"English, the keeper at the start", {}, "Really leave the lighthouse?", ""},
        {"German, the keeper at the start",
         {"-l", "Deutsch"},
         "Wirklich den Leuchtturm verlassen?",
         ""},
        {"English, the keeper low on the beach", {}, "Really leave the lighthouse?", walkDown},
        {"German, the keeper low on the beach",
         {"-l", "Deutsch"},
         "Wirklich den Leuchtturm verlassen?",
         walkDown},
    };
}

class QuestionTest : public testing::TestWithParam<size_t>
{
};

TEST_P(QuestionTest, TheQuitQuestionStaysWholeAboveTheAnswersPanel)
{
    const TQuestionCase test = QuestionCases()[GetParam()];
    SCOPED_TRACE(test.what);
    TOrvaneGame project;
    BuildDemoProject(project);
    TOrvaneObject keeper;
    ASSERT_TRUE(project.FindObjectByName("Keeper", eCharacters, keeper));
    // The keeper's dialog area, where the answers' panel lies.
    const TRect panel = keeper.GetRect(kCharacterDialogArea);
    ASSERT_GT(panel.y, 2 * kDemoGlyphHeight);

    TPlayerUser user;
    const std::string shot = user.File("question.png");
    // The click comes once the walk has ended; the shot long after a line of its length would
    // have gone.
    const std::string items = kQuietStart + test.before +
                              "click=" + Centre(kQuitButtonRect, kGameMenuPosition) +
                              "@500;shot=" + shot + "@800;frames=800";
    ASSERT_TRUE(ExitedWith(user.RunDemoInWindow(test.arguments, items), 0)) << user.Output();
    // The line's top left corner where the whole line ends above the panel's top.
    const TRect corners{0, panel.y - 3 * kDemoGlyphHeight, 1024, 2 * kDemoGlyphHeight + 1};
    EXPECT_TRUE(ShowsDemoLine(shot, test.question, corners));
    // The answers are still offered: the panel is there, darker than the sand it covers.
    const TShotPixels pixels(shot);
    ASSERT_TRUE(pixels.IsRead());
    const TDemoColor inPanel = pixels.At(panel.x + panel.width - 8, panel.y + panel.height - 8);
    EXPECT_LT(inPanel.r + inPanel.g + inPanel.b, 3 * 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestionTest, testing::Range<size_t>(0, QuestionCases().size()));

} // namespace
} // namespace player_menu

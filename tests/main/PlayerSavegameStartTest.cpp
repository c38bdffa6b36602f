// The player program started from a savegame with "-s N" shows the part of the scene that the
// savegame holds, as a load in play does, and keeps it there while the pointer has not entered
// the window. The savegame is made in the same test: the keeper walks along the beach until the
// view has followed him, and the game is saved there. A savegame made after a line of a dialog
// was chosen names nothing it does not hold, so that a later start reads it without a warning.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "PlayerRun.h"
#include "demo/DemoFont.h"
#include "demo/DemoPictures.h"
#include "demo/DemoTexts.h"

namespace {

class PlayerSavegameStartTest : public PlayerRunTest
{
};

// The keeper walks from his place at the left to the beach's point (1000, 700), about 840 pixels
// at no less than 70 percent of 300 pixels a second, so the 990 frames after the click (5 ms or
// more each) leave him standing; the view follows him and stops scrolled.
TEST_F(PlayerSavegameStartTest, AStartFromASavegameShowsTheSavegamesViewAndKeepsIt)
{
    const std::string saved = m_user.File("saved.png");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", kDemo}, kQuietStart + "click=1000,700@10;shot=" + saved +
                                             "@1000;save=savegame2@1000;frames=1000"),
        0))
        << m_user.Output();
    const TKeeperAtRest before = FindKeeperAtRest(saved);
    ASSERT_GT(before.scale, 0) << saved << ": the keeper does not stand anywhere";
    // The view has scrolled: he stands well left of the point that was clicked.
    ASSERT_LT(before.feet.x, 1000 - 200) << saved << ": the view did not follow the keeper";

    // The run's one pointer item comes with its end: it only makes the run own the pointer, so
    // that the real pointer never enters the window while the frames are shot. Sixty passes
    // take 300 ms or more, time for the view to have scrolled across the beach.
    const std::string first = m_user.File("first.png");
    const std::string later = m_user.File("later.png");
    ASSERT_TRUE(ExitedWith(
        m_user.Run({"-w", "-nv", "-s", "2", kDemo},
                   "shot=" + first + "@1;shot=" + later + "@60;move=512,384@60;frames=60"),
        0))
        << m_user.Output();
    for (const std::string& shot : {first, later}) {
        SCOPED_TRACE(shot);
        const TKeeperAtRest keeper = FindKeeperAtRest(shot);
        ASSERT_GT(keeper.scale, 0) << "the keeper is not on the screen";
        EXPECT_NEAR(keeper.feet.x, before.feet.x, 2);
        EXPECT_NEAR(keeper.feet.y, before.feet.y, 2);
        EXPECT_EQ(keeper.scale, before.scale);
    }
}

// The keeper talks to the gull (a walk of about 650 pixels round the boat, a pixel a frame or
// more), chooses its second line and reads the answer with the space key; the chosen line has
// left the action built for it with the game, and the game is saved once the talk is over. The
// start from that savegame, in a new process, reads it as the player wrote it.
TEST_F(PlayerSavegameStartTest, ASavegameMadeAfterAChosenLineStartsWithoutAWarning)
{
    // The dialog's lines start at the top of its panel, a glyph and 6 pixels apart.
    const TPoint storm{kDialogPanelRect.x + 88,
                       kDialogPanelRect.y + kDemoGlyphHeight + 6 + kDemoGlyphHeight / 2};
    std::string items = kQuietStart + "click=" + PointItem(CommandButtonCentre(2)) +
                        "@10;click=" + PointItem({kGullLegBandX, kGullLegBandY}) +
                        "@12;click=" + PointItem(storm) + "@700;";
    for (int32_t frame = 710; frame <= 800; frame += 10) {
        items += "tap=Space@" + std::to_string(frame) + ";";
    }
    // The action trace shows the gull's answer run by the action built for the chosen line.
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-ll", "info", kDemo},
                                      items + "trace=action@1;save=savegame3@820;frames=820"),
                           0))
        << m_user.Output();
    const std::string log = m_user.UserDirectory(m_demo) + "messages.log";
    ASSERT_TRUE(Contains(ReadText(log), "Action \"Gull answers\""))
        << "the line was not chosen: " << ReadText(log);

    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-s", "3", kDemo}, "frames=10"), 0))
        << m_user.Output();
    const std::string started = ReadText(log);
    EXPECT_FALSE(Contains(started, "but the project has no such record")) << started;
    EXPECT_FALSE(Contains(m_user.Output(), "but the project has no such record"))
        << m_user.Output();
}

} // namespace

// "-s N" without a savegame N starts the game from its beginning with one warning that names N
// and the savegames there are, and no error about a file that cannot be opened.
TEST_F(PlayerSavegameStartTest, AMissingSavegameIsOneWarningNamingTheOnesThereAre)
{
    struct TCase
    {
        const char* savegames;
        const char* there;
    };
    const TCase cases[] = {
        {"", "There are no savegames."},
        {"save=savegame5@2;", "There is savegame 5."},
        {"save=savegame2@2;save=savegame5@3;save=savegame11@4;",
         "There are savegames 2, 5 and 11."},
    };
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.there);
        const TPlayerUser user;
        if (run.savegames[0] != '\0') {
            ASSERT_TRUE(ExitedWith(
                user.Run({"-w", "-nv", kDemo}, std::string(run.savegames) + "frames=5"), 0))
                << user.Output();
        }
        ASSERT_TRUE(ExitedWith(user.Run({"-w", "-nv", "-s", "7", kDemo}, "frames=5"), 0))
            << user.Output();
        const std::string log = ReadText(user.UserDirectory(m_demo) + "messages.log");
        EXPECT_TRUE(Contains(log, "Warning: There is no savegame 7, so the game starts from its "
                                  "beginning. " +
                                      std::string(run.there) + "\n"))
            << log;
        EXPECT_EQ(CountOf(log, "Warning: "), 1u) << log;
        EXPECT_FALSE(Contains(log, "Error: ")) << log;
    }
}

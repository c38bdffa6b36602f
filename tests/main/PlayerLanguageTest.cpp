// The language the player is started in, as the real player shows it: a game saved in the language
// of the command line comes back in it; the intro, a film of the demo's beach at dusk in its own
// aspect ratio, shows its title as the subtitle of that language; the window's title speaks it
// and follows the language the game switches to. A language is named in any case; one the game
// does not have is warned about.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoVideo.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace language {

using PlayerLanguageTest = PlayerRunTest;

// The language chosen on the command line is the game's current language, which a savegame
// keeps: started from the savegame alone, the game shows the action text over the rowing boat in
// the language it was saved in.
TEST_F(PlayerLanguageTest, ASavegameKeepsTheLanguageOfTheCommandLine)
{
    const TRect actionText{kBarActionTextRect.x - 16, kCommandBarTop, kBarActionTextRect.width,
                           kCommandBarHeight};
    struct TCase
    {
        const char* what;
        std::vector<std::string> language;
        const char* line;
    };
    const TCase cases[] = {{"English", {}, "Walk to rowing boat"},
                           {"German", {"-l", "Deutsch"}, "Gehe zu Ruderboot"}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        std::vector<std::string> arguments{"-w", "-nv"};
        arguments.insert(arguments.end(), run.language.begin(), run.language.end());
        arguments.push_back(kDemo);
        ASSERT_TRUE(ExitedWith(m_user.Run(arguments, kQuietStart + "save=savegame3@8;frames=8"), 0))
            << m_user.Output();
        const std::string shot = m_user.File(std::string("restored-") + run.what + ".png");
        ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-s", "3", kDemo},
                                          "move=336,640@2;shot=" + shot + "@6;frames=6"),
                               0))
            << m_user.Output();
        EXPECT_TRUE(ShowsDemoLine(shot, run.line, actionText)) << shot;
    }
}

// Runs the demo in the language with the intro and shoots the first picture shown from 0.7 s
// on, while the film shows the whole beach with the title below it; Escape ends the intro.
TEST_F(PlayerLanguageTest, TheIntroShowsTheBeachInItsAspectRatioWithTheTitleInTheGamesLanguage)
{
    // The film is twice as wide as high: the game's width holds it, with black bands above and
    // below, and the beach appears at two thirds of its size.
    const int32_t pictureHeight = m_demo.width * kIntroHeight / kIntroWidth;
    const int32_t pictureTop = (m_demo.height - pictureHeight) / 2;
    const auto onScreen = [&](int32_t beachX, int32_t beachY) {
        return TPoint{beachX * m_demo.width / kBeachWidth,
                      pictureTop + beachY * m_demo.width / kBeachWidth};
    };
    // The title stands centred in the lower band.
    const TRect titleArea{m_demo.width / 2 - 160, pictureTop + pictureHeight, 160, 60};
    struct TCase
    {
        const char* what;
        std::vector<std::string> language;
        const char* title;
        const char* otherTitle;
    };
    const TCase cases[] = {{"English", {}, kIntroTitleEnglish, kIntroTitleGerman},
                           {"German", {"-l", "Deutsch"}, kIntroTitleGerman, kIntroTitleEnglish}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string path = m_user.File(std::string("intro-") + run.what + ".png");
        std::vector<std::string> arguments{"-w"};
        arguments.insert(arguments.end(), run.language.begin(), run.language.end());
        arguments.push_back(kDemo);
        ASSERT_TRUE(ExitedWith(
            m_user.Run(arguments, "videoshot=" + path + "@700;videokey=Escape@700;frames=1"), 0))
            << m_user.Output();
        EXPECT_TRUE(ShowsDemoLine(path, run.title, titleArea)) << path;
        EXPECT_FALSE(ShowsDemoLine(path, run.otherTitle, titleArea)) << path;

        const TShotPixels shot(path);
        ASSERT_EQ(shot.GetWidth(), m_demo.width);
        ASSERT_EQ(shot.GetHeight(), m_demo.height);
        // The bands are black beside the title, and the picture reaches them.
        const TDemoColor black{0, 0, 0};
        const int64_t bandPixels = int64_t{m_demo.width} * (pictureTop - 2);
        EXPECT_EQ(shot.Count({0, 0, m_demo.width, pictureTop - 2}, black, 16), bandPixels);
        EXPECT_EQ(
            shot.Count({0, pictureTop + pictureHeight + 2, titleArea.x, pictureTop - 2}, black, 16),
            int64_t{titleArea.x} * (pictureTop - 2));
        for (const int32_t y : {pictureTop + 2, pictureTop + pictureHeight - 3}) {
            const TDemoColor inside = shot.At(m_demo.width / 8, y);
            EXPECT_GT(inside.r + inside.g + inside.b, 150) << "row " << y;
        }
        // The beach's sky, sea and sand, the lighthouse with its red band and the boat's hull, at
        // their places: the sea meets the sand and the tower rises from it where the beach says.
        // The intro's dusk ends in the beach's night and keeps each colour's hue: the sea bluer
        // than red and green by at least half as much as on the beach, the grey sand redder than
        // blue.
        const auto colourAt = [&](int32_t beachX, int32_t beachY) {
            const TPoint point = onScreen(beachX, beachY);
            return shot.At(point.x, point.y);
        };
        const auto isSea = [](const TDemoColor& c) {
            return c.b - c.r >= (kBeachSea.b - kBeachSea.r) / 2 &&
                   c.b - c.g >= (kBeachSea.b - kBeachSea.g) / 2;
        };
        const auto isSand = [](const TDemoColor& c) { return c.r > c.b && c.r >= c.g; };
        const auto brightness = [](const TDemoColor& c) { return c.r + c.g + c.b; };
        EXPECT_TRUE(isSea(colourAt(300, 430)));
        EXPECT_TRUE(isSea(colourAt(300, 500)));
        EXPECT_TRUE(isSand(colourAt(300, 524)));
        EXPECT_TRUE(isSand(colourAt(300, 740)));
        const TDemoColor sky = colourAt(300, 100);
        EXPECT_GT(sky.b, sky.g + 20);
        EXPECT_TRUE(isSea(colourAt(850, 450)));
        const TDemoColor tower = colourAt(880, 450);
        EXPECT_GT(brightness(tower), brightness(sky) + 60);
        const TDemoColor band = colourAt(928, 192);
        EXPECT_GT(band.r, band.g + (kTowerRed.r - kTowerRed.g) / 2);
        const TDemoColor hull = colourAt(336, 640);
        EXPECT_GT(hull.r, hull.b + 40);
        EXPECT_LT(brightness(hull), brightness(colourAt(336, 720)));
    }
}

// The window's title is the game's name in the language the player starts in, before the
// demo's commands run, and follows the language that F6 switches to.
TEST_F(PlayerLanguageTest, TheWindowTitleSpeaksTheGamesLanguage)
{
    struct TCase
    {
        const char* what;
        std::vector<std::string> language;
        std::string items;
        const char* title;
    };
    const TCase cases[] = {{"English", {}, "", "The Lighthouse"},
                           {"German", {"-l", "Deutsch"}, "", "Der Leuchtturm"},
                           {"English to German", {}, "tap=F6@9;", "Der Leuchtturm"},
                           {"German to English", {"-l", "Deutsch"}, "tap=F6@9;", "The Lighthouse"}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string report = m_user.File(std::string("report-") + run.what + ".txt");
        std::vector<std::string> arguments{"-w", "-nv"};
        arguments.insert(arguments.end(), run.language.begin(), run.language.end());
        arguments.push_back(kDemo);
        ASSERT_TRUE(ExitedWith(
            m_user.Run(arguments, kQuietStart + run.items + "report=" + report + "@14;frames=14"),
            0))
            << m_user.Output();
        EXPECT_TRUE(Contains(ReadText(report), std::string("\ntitle ") + run.title + "\n"))
            << ReadText(report);
    }
}

// A language named on the command line in another case than the game writes it is that
// language; one that the game does not have is warned about with the languages it has, and the
// game starts in its first language.
TEST_F(PlayerLanguageTest, TheLanguageNamedIsFoundInAnyCaseAndAnUnknownOneIsWarnedAbout)
{
    const std::string warning = "The language 'Klingon' is not one of this game's languages "
                                "(English, Deutsch); the game starts in English.";
    struct TCase
    {
        const char* language;
        const char* title;
        size_t warnings;
    };
    const TCase cases[] = {{"deutsch", "Der Leuchtturm", 0},
                           {"DEUTSCH", "Der Leuchtturm", 0},
                           {"Klingon", "The Lighthouse", 1}};
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.language);
        const std::string report = m_user.File(std::string("report-") + run.language + ".txt");
        ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", "-l", run.language, kDemo},
                                          kQuietStart + "report=" + report + "@14;frames=14"),
                               0))
            << m_user.Output();
        EXPECT_TRUE(Contains(ReadText(report), std::string("\ntitle ") + run.title + "\n"))
            << ReadText(report);
        const std::string output = m_user.Output();
        EXPECT_EQ(CountOf(output, "Warning: "), run.warnings) << output;
        EXPECT_EQ(CountOf(output, "Warning: " + warning + "\n"), run.warnings) << output;
        const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
        EXPECT_EQ(CountOf(log, warning), run.warnings) << log;
    }
}

} // namespace language
} // namespace

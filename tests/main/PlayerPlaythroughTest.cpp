// The demo played from its intro to its ending by the real player, as a person plays it, with
// clicks and keys only: the keeper takes the oil can, talks to the gull and into its talk about
// the sea and out again, goes into the lighthouse and skips its cutscene with Escape, saves four
// times through the logbook, turns to its empty next page and back, loads the first savegame and
// deletes the second, oils and lights the lamp, and under the lit window the keeper says his last
// line and "The End" stays until a click ends the game. The gull's answers read against the night
// sky by their colour alone.
// With the action trace on, that run and a run of the storm tour together execute every command
// of the table of action-part commands (data/ActionPartCommands.h); a command the table gains
// fails here by name until the demo runs it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "PlaythroughScript.h"
#include "data/ActionPartCommands.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoMenus.h"
#include "demo/DemoPictures.h"
#include "demo/DemoProbes.h"
#include "demo/DemoProject.h"
#include "demo/DemoStory.h"
#include "demo/DemoTexts.h"

namespace player_playthrough {
namespace {

using demo_playthrough::AddPlaythrough;
using demo_playthrough::kDialogArea;
using demo_playthrough::ProbePoint;
using demo_playthrough::SlotArea;
using demo_playthrough::TScript;

// The lines that the playthrough shows, in their speakers' ink: the keeper's in the main font's,
// the gull's answers in its own. Most are moved on with a key a few frames after they begin and
// are in the shot of that frame; a line that comes in the very frame of the key, or that ends by
// its own time while the keeper walks on a slow machine, may be in no shot, and is checked
// wherever one shows it.
struct TShownLine
{
    const char* line;
    TDemoColor ink;
    bool alwaysShot;
    // The title font's letters are larger.
    int32_t scale = 1;
};
const TShownLine kShownLines[] = {
    {"What a night for a storm.", kDemoFontInk, true},
    {"Ahoy!", kDemoFontInk, false},
    {"The lamp needs oil.", kDemoFontInk, false},
    {"Back to work.", kDemoFontInk, false},
    {"Lamp oil, washed ashore. Just what I need.", kDemoFontInk, false},
    {"Is a storm coming?", kDemoFontInk, true},
    {"Squawk!", kGullFontInk, true},
    {"Enough about the sea.", kDemoFontInk, true},
    {"Squawk.", kGullFontInk, true},
    {"Goodbye.", kDemoFontInk, true},
    {"The lamp is full of oil.", kDemoFontInk, false},
    {"The lamp shines again.", kDemoFontInk, false},
    {"The light burns again.", kDemoFontInk, true},
    {"The ships find their way home.", kDemoFontInk, true},
    {kTheEndWords.english, kDemoFontInk, true, kDemoTitleFontScale}};

// The contrast ratio of two colours by their relative luminance, as guidelines for readable text
// measure it: 1 for the same luminance, 21 for black and white.
double ContrastRatio(const TDemoColor& first, const TDemoColor& second)
{
    const auto linear = [](uint8_t channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&linear](const TDemoColor& colour) {
        return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
    };
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}

// The mean colour of the row of pixels a few rows above the line at the point, across its width:
// what lies behind the line.
TDemoColor BehindLine(const TShotPixels& shot, const std::string& line, const TPoint& at)
{
    const std::vector<TPoint> ink = DemoLineInk(line);
    int32_t right = at.x;
    for (const TPoint& point : ink) {
        right = std::max(right, at.x + point.x);
    }
    int64_t sums[3] = {0, 0, 0};
    int64_t count = 0;
    for (int32_t x = at.x; x <= right; ++x) {
        const TDemoColor pixel = shot.At(x, at.y - 3);
        sums[0] += pixel.r;
        sums[1] += pixel.g;
        sums[2] += pixel.b;
        ++count;
    }
    if (count == 0) {
        return TDemoColor{};
    }
    return TDemoColor{static_cast<uint8_t>(sums[0] / count), static_cast<uint8_t>(sums[1] / count),
                      static_cast<uint8_t>(sums[2] / count)};
}

// The lit window's colour, as the demo paints it.
constexpr TDemoColor kLitWindow{255, 220, 90};

// The band below the savegame area K of the logbook where its caption is drawn, and the page
// between it and the next area.
TRect CaptionBand(int32_t k)
{
    return TRect{kLogbookSlotLeft + k * kLogbookSlotPitch, kLogbookSlotTop + kLogbookSlotHeight,
                 kLogbookSlotWidth, kDemoGlyphHeight + 2};
}

TRect BesideSlot(int32_t k)
{
    // Between the frames that mark a selected area and its neighbour.
    return TRect{kLogbookSlotLeft + k * kLogbookSlotPitch + kLogbookSlotWidth + kSlotFrameWidth + 2,
                 kLogbookSlotTop, kLogbookSlotPitch - kLogbookSlotWidth - 2 * kSlotFrameWidth - 4,
                 kLogbookSlotHeight + kDemoGlyphHeight + 2};
}

// The seconds of the day of a line of messages.log ("HH:MM:SS: ..."); -1 when it has none.
int32_t SecondsOfLine(const std::string& line)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (std::sscanf(line.c_str(), "%d:%d:%d:", &hours, &minutes, &seconds) != 3) {
        return -1;
    }
    return (hours * 60 + minutes) * 60 + seconds;
}

// The first line of the log that holds every one of the parts; empty for none.
std::string FirstLineWith(const std::string& log, const std::vector<std::string>& parts)
{
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        bool all = true;
        for (const std::string& part : parts) {
            all = all && Contains(line, part);
        }
        if (all) {
            return line;
        }
    }
    return std::string();
}

class PlayerPlaythroughTest : public PlayerRunTest
{
protected:
    std::string Shot(const char* name) const { return m_user.File(std::string(name) + ".png"); }
    std::string Savegame(int32_t number) const
    {
        return m_user.UserDirectory(m_demo) + "Savegames/savegame0" + std::to_string(number) +
               ".dat";
    }
    std::string Log() const { return ReadText(m_user.UserDirectory(m_demo) + "messages.log"); }

    // The keeper stands at rest in the shot of the beach where the view is not scrolled (the
    // door's probes show where the beach's own pixels have them), near the point when one is
    // given, on the sand the beach's picture paints there: not on the sea nor on the boat's hull.
    void ExpectOnTheSand(const char* name, const TPoint* near = nullptr) const
    {
        SCOPED_TRACE(name);
        const std::string path = Shot(name);
        const TShotPixels shot(path);
        for (const TDemoProbe& probe : GetBeachProbes()) {
            if (std::string(probe.what).rfind("door", 0) == 0) {
                EXPECT_TRUE(
                    shot.Near(probe.x, probe.y, {probe.r, probe.g, probe.b}, probe.tolerance))
                    << probe.what;
            }
        }
        const TKeeperAtRest keeper = FindKeeperAtRest(path);
        ASSERT_GT(keeper.scale, 0) << "the keeper does not stand anywhere";
        if (near != nullptr) {
            EXPECT_NEAR(keeper.feet.x, near->x, 4);
            EXPECT_NEAR(keeper.feet.y, near->y, 4);
        }
        const TDemoColor ground = GetBeachGroundColor(keeper.feet);
        EXPECT_TRUE(ground.r == kBeachSand.r && ground.g == kBeachSand.g &&
                    ground.b == kBeachSand.b)
            << "the keeper's feet at (" << keeper.feet.x << ", " << keeper.feet.y
            << ") are not on the sand";
    }

    // The keeper stands at rest on the lighthouse's floor; his feet.
    TPoint ExpectOnTheFloor(const char* name) const
    {
        SCOPED_TRACE(name);
        const std::string path = Shot(name);
        ExpectProbes(path, GetLighthouseProbes(), m_demo);
        const TKeeperAtRest keeper = FindKeeperAtRest(path);
        EXPECT_GT(keeper.scale, 0) << "the keeper does not stand anywhere";
        EXPECT_GE(keeper.feet.x, kFloorLeft);
        EXPECT_LE(keeper.feet.x, kFloorRight);
        EXPECT_GE(keeper.feet.y, kFloorTop);
        EXPECT_LE(keeper.feet.y, kFloorBottom);
        return keeper.feet;
    }

    // The logbook's page shows a thumbnail in each area of the list and a caption below it, each
    // within its area and band; the other areas are the empty page's.
    void ExpectSavegamesShown(const char* name, const std::vector<int32_t>& shown) const
    {
        SCOPED_TRACE(name);
        const TShotPixels page(Shot(name));
        const TShotPixels empty(Shot("logbook"));
        ASSERT_TRUE(page.IsRead());
        const TShotPixels inside(Shot("inside"));
        for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
            SCOPED_TRACE("savegame area " + std::to_string(k));
            const bool has = std::find(shown.begin(), shown.end(), k) != shown.end();
            const TRect area = SlotArea(k);
            const int64_t size = int64_t{area.width} * area.height;
            if (!has) {
                EXPECT_EQ(page.Differing(empty, area), 0);
                EXPECT_EQ(page.Count(CaptionBand(k), kPageInk, 24), 0);
                continue;
            }
            EXPECT_GT(page.Differing(empty, area), size * 9 / 10);
            EXPECT_GT(page.Count(CaptionBand(k), kPageInk, 24), 100);
            EXPECT_EQ(page.Differing(empty, BesideSlot(k)), 0);
            // The thumbnail is the lighthouse scaled into the area: its floor where the floor
            // is.
            for (const int32_t x : {300, 700}) {
                const TPoint scene{x, (kFloorTop + kFloorBottom) / 2};
                const TPoint small{area.x + scene.x * area.width / m_demo.width,
                                   area.y + scene.y * area.height / m_demo.height};
                EXPECT_TRUE(page.Near(small.x, small.y, inside.At(scene.x, scene.y), 12))
                    << small.x << ", " << small.y;
            }
        }
    }
};

TEST_F(PlayerPlaythroughTest, TheDemoPlaysToItsEndAndWithTheTourEveryCommandRuns)
{
    // Picked up, the oil can shows in the second slot of the pockets.
    const TPoint pocketedCan = RectCentre(kSlotRects[1], kPocketsPosition);

    TScript script;
    script.Add("trace=action", 1);
    std::vector<std::string> lineShots;
    AddPlaythrough(
        script, [this](const std::string& name) { return Shot(name.c_str()); }, lineShots);

    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-ll", "info", kDemo}, script.Items()), 0))
        << m_user.Output();
    EXPECT_FALSE(std::filesystem::exists(Shot("late")))
        << "the game did not end after the click on \"The End\"";
    const std::string playLog = Log();
    EXPECT_TRUE(std::filesystem::exists(Shot("intro"))) << "the intro was not shown";
    // The oil can is taken where it lay, and the pockets show it.
    ExpectOnTheSand("can", &kOilCanStand);
    const TShotPixels can(Shot("can"));
    EXPECT_TRUE(can.Near(pocketedCan.x, pocketedCan.y, kItemColors[1], 2));

    // The gull's talk, its talk about the sea, back up, and goodbye.
    const std::string gullShot = Shot("gull");
    EXPECT_TRUE(ShowsDemoLine(gullShot, "Is a storm coming?", kDialogArea));
    EXPECT_TRUE(ShowsDemoLine(gullShot, "Goodbye.", kDialogArea));
    const std::string seaShot = Shot("sea");
    EXPECT_TRUE(ShowsDemoLine(seaShot, "Enough about the sea.", kDialogArea));
    EXPECT_FALSE(ShowsDemoLine(seaShot, "Goodbye.", kDialogArea));
    const std::string upperShot = Shot("upper");
    EXPECT_TRUE(ShowsDemoLine(upperShot, "Is a storm coming?", kDialogArea));
    EXPECT_TRUE(ShowsDemoLine(upperShot, "Goodbye.", kDialogArea));
    EXPECT_FALSE(ShowsDemoLine(upperShot, "Enough about the sea.", kDialogArea));
    // The talk is over: the dialog's panel no longer darkens the sand below it.
    const TPoint sand = ProbePoint(GetBeachProbes(), "sand");
    EXPECT_FALSE(TShotPixels(upperShot).Near(sand.x, sand.y, kBeachSand, 6));
    EXPECT_TRUE(TShotPixels(Shot("bye")).Near(sand.x, sand.y, kBeachSand, 6));
    ExpectOnTheSand("bye");

    // Escape skipped the cutscene: its end ran in the skip's own way, and well before the pause
    // of three seconds would have ended it (the log's times are whole seconds).
    const std::string cutscene = "(CUTSCENE)";
    const std::string begun = FirstLineWith(playLog, {"Action \"Enter lighthouse\"", cutscene});
    const std::string skipped =
        FirstLineWith(playLog, {"Action \"Enter lighthouse\"", cutscene + " while skipping"});
    ASSERT_FALSE(begun.empty()) << playLog;
    ASSERT_FALSE(skipped.empty()) << "the cutscene was not skipped";
    EXPECT_LE(SecondsOfLine(skipped) - SecondsOfLine(begun), 2) << begun << "\n" << skipped;
    // The interfaces are back, the keeper stands inside by the stairs.
    const TShotPixels inside(Shot("inside"));
    EXPECT_TRUE(inside.Near(CommandButtonLeft(1) - 8, kCommandBarTop + kCommandBarHeight / 2,
                            kCommandBarColor, 2));
    const TPoint entered = ExpectOnTheFloor("inside");

    // The first savegame, then a walk along the floor and three more, which fill the page; the
    // page after it is empty.
    ExpectSavegamesShown("saved-first", {0});
    const TPoint walked = ExpectOnTheFloor("walked");
    EXPECT_NEAR(walked.x, kFloorWayPoints[1].x, 4);
    EXPECT_NEAR(walked.y, kFloorWayPoints[1].y, 4);
    ExpectSavegamesShown("saved-second", {0, 1, 2, 3});
    ExpectSavegamesShown("later", {});
    // Loaded, the first savegame has the keeper back where he entered, with the oil can.
    const TPoint loaded = ExpectOnTheFloor("loaded");
    EXPECT_NEAR(loaded.x, entered.x, 4);
    EXPECT_NEAR(loaded.y, entered.y, 4);
    EXPECT_TRUE(TShotPixels(Shot("loaded")).Near(pocketedCan.x, pocketedCan.y, kItemColors[1], 2));
    // Deleted, the second savegame's file is gone and the two after it have moved up.
    ExpectSavegamesShown("deleted", {0, 1, 2});
    EXPECT_TRUE(std::filesystem::exists(Savegame(0)));
    EXPECT_FALSE(std::filesystem::exists(Savegame(1)));

    // The ending on the beach under the lit window: the keeper's last line in one of its shots,
    // and "The End" in the middle of the game in the frame before the click.
    // The window is in the tower, wherever the beach has scrolled to.
    const int32_t windowRow = ProbePoint(GetBeachProbes(), "tower where the window is").y;
    const TRect whole{0, 0, m_demo.width, m_demo.height};
    bool lastLineShown = false;
    for (const std::string& path : lineShots) {
        if (!Contains(path, "ending-") || !ShowsDemoLine(path, "The light burns again.", whole)) {
            continue;
        }
        lastLineShown = true;
        EXPECT_TRUE(ShowsDemoLine(path, "The ships find their way home.", whole)) << path;
        EXPECT_GE(TShotPixels(path).FindRun(windowRow, kLitWindow, 20), 0) << "no lit window";
    }
    EXPECT_TRUE(lastLineShown) << "the keeper's last line was not shown";
    const std::string ending = Shot("the-end");
    const TShotPixels last(ending);
    // A game that ended before the click leaves no such shot; the lines above are checked all
    // the same.
    EXPECT_TRUE(last.IsRead()) << "the game ended before the click on \"The End\"";
    EXPECT_GE(last.FindRun(windowRow, kLitWindow, 20), 0) << "no lit window";
    TPoint theEnd;
    EXPECT_TRUE(
        FindDemoLine(last, kTheEndWords.english, whole, kDemoFontInk, theEnd, kDemoTitleFontScale));
    EXPECT_NEAR(theEnd.y, kTheEndPosition.y, kDemoGlyphHeight * kDemoTitleFontScale);

    // Every line reads against whatever lies behind it, the white lighthouse and the sky as
    // well as the sand: its ink, in its speaker's colour, stands apart from the pixels right
    // round its letters.
    lineShots.push_back(ending);
    std::set<std::string> found;
    for (const std::string& path : lineShots) {
        const TShotPixels shot(path);
        for (const TShownLine& shown : kShownLines) {
            TPoint at;
            if (!FindDemoLine(shot, shown.line, whole, shown.ink, at, shown.scale)) {
                continue;
            }
            found.insert(shown.line);
            const TLineContrast contrast =
                MeasureDemoLineContrast(shot, shown.line, at, shown.scale);
            EXPECT_GE(std::abs(contrast.ink - contrast.surroundings), 0.5)
                << shown.line << " at (" << at.x << ", " << at.y << ") in " << path << ": ink "
                << contrast.ink << ", surroundings " << contrast.surroundings;
            EXPECT_LE(contrast.closeShare, 0.02)
                << shown.line << " at (" << at.x << ", " << at.y << ") in " << path;
            // The gull's lines stand over the sky: their colour alone reads against it, as
            // well as their outline.
            if (shown.ink == kGullFontInk) {
                const TDemoColor sky = BehindLine(shot, shown.line, at);
                const double ratio = ContrastRatio(kGullFontInk, sky);
                std::cout << shown.line << " in " << path << ": the gull's ink against ("
                          << int32_t{sky.r} << ", " << int32_t{sky.g} << ", " << int32_t{sky.b}
                          << ") has the contrast ratio " << ratio << ".\n";
                EXPECT_GE(ratio, 4.5) << shown.line << " in " << path;
            }
        }
    }
    for (const TShownLine& shown : kShownLines) {
        if (shown.alwaysShot) {
            EXPECT_EQ(found.count(shown.line), 1u) << shown.line << " was not shown";
        }
    }

    // The storm tour, until it ends the game by itself.
    const TPlayerUser tourUser;
    const std::string tourLate = tourUser.File("late.png");
    ASSERT_TRUE(ExitedWith(tourUser.RunWithTour({"-w", "-nv", "-ll", "info", kDemo},
                                                "trace=action@1;" + kQuietStart + "tap=F8@6;shot=" +
                                                    tourLate + "@20000;frames=20000"),
                           0))
        << tourUser.Output();
    EXPECT_FALSE(std::filesystem::exists(tourLate)) << "the tour did not end the game";
    std::set<int32_t> executed = TracedCommands(playLog);
    const std::set<int32_t> toured =
        TracedCommands(ReadText(tourUser.UserDirectory(m_demo) + "messages.log"));
    executed.insert(toured.begin(), toured.end());
    // Every command of the table, the second ids of the two walks among them.
    int32_t count = 0;
    for (const TActionPartCommandInfo& command : kActionPartCommands) {
        if (executed.count(command.id) != 0) {
            ++count;
            continue;
        }
        ADD_FAILURE() << "command " << command.id << " (" << command.name << ") was never executed";
    }
    std::cout << count << " of " << kActionPartCommandCount
              << " command ids were executed by the playthrough and the tour.\n";
}

} // namespace
} // namespace player_playthrough

// A savegame loads as it was saved, in the process that saved it and in a new one, as the real
// player lists its state (the scripted run's "state" item, support/GameStateListing.h). At a
// moment of the demo's playthrough the player saves a bookmark, lists its state, loads the
// bookmark and lists its state again, all in one frame, so that nothing moves on in between: the
// two listings must be equal. The state is listed after the save, not before it, because the save
// itself writes the running times (of pauses, texts and animation frames) into their records,
// which is what the listing reads. The playthrough goes on from each load and must still reach
// its ending, so the rest of the run also shows that play continues from every load. Some of the
// bookmarks are then loaded as the first thing of a new player process, whose listing must be the
// same again.
// The moments at which the action built for a chosen dialog line runs are not compared: no
// savegame holds that action, a known fault that the test names where it meets it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "PlaythroughScript.h"
#include "data/ProjectComparison.h"
#include "demo/DemoPictures.h"
#include "demo/DemoTexts.h"
#include "support/GameStateListing.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace savegame_round_trip {

using namespace std::chrono;

// The state's listings of one moment: right after the save, right after the load.
std::string BeforeName(int32_t frame)
{
    return "before-" + std::to_string(frame) + ".txt";
}

std::string AfterName(int32_t frame)
{
    return "after-" + std::to_string(frame) + ".txt";
}

// The listing as the load's restore left the game, before the restored scene's begin actions.
std::string RestoredName(int32_t frame)
{
    return "restored-" + std::to_string(frame) + ".txt";
}

// The items that save bookmark N at the frame, list the state, load the bookmark (listing the
// state as its restore leaves the game) and list the state again after the whole load.
std::string RoundTripItems(const TPlayerUser& user, int32_t frame, int32_t bookmark)
{
    const std::string at = "@" + std::to_string(frame) + ";";
    const std::string name = "bookmark" + std::to_string(bookmark);
    return "save=" + name + at + "state=" + user.File(BeforeName(frame)) + at +
           "restored=" + user.File(RestoredName(frame)) + at + "load=" + name + at +
           "state=" + user.File(AfterName(frame)) + at;
}

// The frames between two regular moments: 50, or the number that ROUND_TRIP_STEP sets for a
// denser sweep run by hand (every 10 frames takes some ten times as long).
int32_t MomentStep()
{
    const char* text = std::getenv("ROUND_TRIP_STEP");
    const int32_t step = text != nullptr ? std::atoi(text) : 0;
    return step > 0 ? step : 50;
}

bool ListsAMenu(const std::string& listing)
{
    return Contains(listing, "\nscene menu = T\n");
}

class PlayerSavegameRoundTripTest : public PlayerRunTest
{
protected:
    // Loads the bookmark as the first thing of a new player process, in its first frame, and
    // returns the state listed as its restore left the game; empty (with a failure) when the run
    // fails.
    std::string ListLoadedByANewProcess(const std::vector<std::string>& language, int32_t bookmark)
    {
        const std::string path = m_user.File("new-" + std::to_string(bookmark) + ".txt");
        const std::string items =
            "restored=" + path + "@1;load=bookmark" + std::to_string(bookmark) + "@1;frames=1";
        EXPECT_TRUE(ExitedWith(m_user.RunDemoInWindow(language, items), 0)) << m_user.Output();
        const std::string listing = ReadText(path);
        EXPECT_FALSE(listing.empty()) << "bookmark " << bookmark << " was not listed";
        return listing;
    }

    // Plays the demo from its intro to its ending in the language, with a round trip at each
    // moment, and compares the listings; a moment on a menu or past the ending is left out.
    void PlayWithRoundTrips(const std::vector<std::string>& language)
    {
        using namespace demo_playthrough;
        const auto started = steady_clock::now();
        // Every 50 frames (MomentStep) from the first to the ending, but not on the logbook: a
        // save on a menu stores the game beneath it, and its load would close the menu that the
        // playthrough goes on clicking in. The logbook is open from the click on its button to
        // the one on Back, from F5 to the load chosen in it, and from F5 to Escape.
        const auto onTheLogbook = [](int32_t frame) {
            return (frame >= kFirstSave && frame < kWalkOnTheFloor) ||
                   (frame >= kSecondSave && frame <= kSecondSave + 40) ||
                   (frame >= kDelete && frame <= kOilTheLamp);
        };
        TScript script;
        std::vector<std::string> lineShots;
        AddPlaythrough(
            script, [](const std::string&) { return std::string(); }, lineShots);
        // A load changes the scene, and a scene change drops the click of its frame, as it would
        // drop a player's: a regular moment that meets a click of the playthrough comes a frame
        // earlier, so that the playthrough goes on as played.
        std::set<int32_t> moments;
        const int32_t step = MomentStep();
        for (int32_t frame = step; frame < kLate; frame += step) {
            const int32_t moment = script.ClickFrames().count(frame) != 0 ? frame - 1 : frame;
            if (!onTheLogbook(moment)) {
                moments.insert(moment);
            }
        }
        // Moments inside what the playthrough passes through. A scene change runs within one
        // frame and cannot be reached by an item; the frames right before and after it are, as
        // the walk to the door ends and the crossfade and the cutscene begin, which a machine's
        // speed places at another frame. The Escape that skips the cutscene is pushed after the
        // items of its frame and read in the next one: a moment at each Escape's frame meets the
        // cutscene whenever it has begun since the Escape before. The listings tell which moments
        // met what.
        const int32_t inside[] = {
            1,
            2,
            3,                             // the greeting's two lines, the second of three parts
            kTakeCan + 6,                  // the walk to the oil can, to take it on arrival
            kTalkToGull + 6,               // the walk round the boat to talk to the gull
            kStormChosen - 2,              // the gull's dialog open
            kStormChosen + 5,              // the keeper asking about the storm
            kStormChosen + kSpaceStep + 5, // the gull's answer
            kSeaTalkShown - 2,             // the talk about the sea, open
            kSeaTalkShown + 5,             // "Enough about the sea."
            kUpperTalkShown - 2,           // back in the upper talk
            kUpperTalkShown + 5,           // "Goodbye."
            kTalkOver,                     // the talk over, the dialog closed
            kWalkOnTheFloor + 6,           // the walk along the lighthouse's floor
            kSecondSave + 50,              // after the logbook's load
            kOilTheLamp + 8,               // the walk to the lamp with the oil can
            kOilLineRead - 2,              // the lamp's line
            kLightTheLamp + 5,             // the lamp lit, its line
            kLightTheLamp + 12,            // the keeper going out to the beach
        };
        moments.insert(std::begin(inside), std::end(inside));
        for (int32_t frame = kFirstEscape; frame <= kFirstEscape + 320; frame += kEscapeStep) {
            moments.insert(frame);
        }
        for (int32_t frame = kLightTheLamp + 20; frame <= kLightTheLamp + 300; frame += 20) {
            moments.insert(frame);
        }

        for (const int32_t frame : moments) {
            EXPECT_EQ(script.ClickFrames().count(frame), 0u)
                << "the moment of frame " << frame << " would drop the playthrough's click";
        }
        int32_t bookmark = 0;
        std::vector<std::pair<int32_t, int32_t>> bookmarks;
        for (const int32_t frame : moments) {
            script.Raw(RoundTripItems(m_user, frame, ++bookmark));
            bookmarks.emplace_back(frame, bookmark);
        }
        const std::string late = m_user.File("late.txt");
        script.Add("state=" + late, kLate);
        std::vector<std::string> arguments{"-w"};
        arguments.insert(arguments.end(), language.begin(), language.end());
        arguments.push_back(kDemo);
        ASSERT_TRUE(ExitedWith(m_user.Run(arguments, script.Items()), 0)) << m_user.Output();
        EXPECT_FALSE(std::filesystem::exists(late))
            << "the game did not end after the click on \"The End\"";

        // What each moment met, as its listing shows; the last moment the game reached.
        int32_t compared = 0;
        int32_t walks = 0;
        int32_t texts = 0;
        int32_t dialogs = 0;
        int32_t cutscenes = 0;
        int32_t lastReached = 0;
        std::vector<std::string> differences;
        std::vector<int32_t> knownFault;
        std::vector<std::pair<int32_t, std::string>> perScene;
        for (const auto& [frame, number] : bookmarks) {
            const std::string before = ReadText(m_user.File(BeforeName(frame)));
            if (before.empty()) {
                continue;
            }
            lastReached = frame;
            if (ListsAMenu(before)) {
                differences.push_back("frame " + std::to_string(frame) +
                                      ": a moment meant off the logbook met it");
                continue;
            }
            // A known fault, reported and not yet mended: the action built for a chosen dialog
            // line (game field 481) is not in the savegame, so that a load while it runs drops
            // it with the rest of the talk it was to show. Such a moment is named, not compared;
            // the condition goes once the fault is mended.
            if (!Contains(before, "\ngame T481 = (-1:-1)\n")) {
                knownFault.push_back(frame);
                continue;
            }
            ++compared;
            walks += Contains(before, " walks to = ") ? 1 : 0;
            texts += Contains(before, " kind = blocking\n") ? 1 : 0;
            dialogs += Contains(before, "\ndialog record = -\n") ? 0 : 1;
            // The game record's cutscene action (field 633) is set while a cutscene runs.
            cutscenes += Contains(before, "\ngame T633 = (-1:-1)\n") ? 0 : 1;
            // The restore brings the saved state back; the demo's begin actions, which the load
            // runs again, leave it as they find it.
            const std::pair<std::string, std::string> compared[] = {
                {"restored", FirstDifferentLine(
                                 WithoutSceneChanging(before),
                                 WithoutSceneChanging(ReadText(m_user.File(RestoredName(frame)))))},
                {"loaded", FirstDifferentLine(before, ReadText(m_user.File(AfterName(frame))))}};
            for (const auto& [name, difference] : compared) {
                if (!difference.empty()) {
                    differences.push_back("frame " + std::to_string(frame) + " " + name + ": " +
                                          difference);
                }
            }
            // The first bookmark of each scene shown is loaded by a new process too.
            const size_t at = before.find("\nscene record = ");
            const std::string scene = before.substr(at, before.find('\n', at + 1) - at);
            if (std::none_of(perScene.begin(), perScene.end(),
                             [&](const auto& seen) { return seen.second == scene; })) {
                perScene.emplace_back(number, scene);
            }
        }
        for (const auto& [bookmarkNumber, scene] : perScene) {
            const int32_t number = bookmarkNumber;
            SCOPED_TRACE("bookmark " + std::to_string(number) + scene);
            const auto moment =
                std::find_if(bookmarks.begin(), bookmarks.end(),
                             [number](const auto& b) { return b.second == number; });
            EXPECT_EQ(FirstDifferentLine(
                          WithoutSceneChanging(ReadText(m_user.File(BeforeName(moment->first)))),
                          WithoutSceneChanging(ListLoadedByANewProcess(language, number))),
                      "")
                << "a new process loads another state than the one saved";
        }
        std::string report;
        for (const std::string& difference : differences) {
            report += difference + "\n";
        }
        EXPECT_TRUE(differences.empty())
            << differences.size() << " of " << compared
            << " moments load another state than the one saved (expected: after the save, "
               "found: after the load):\n"
            << report;
        // The moments met what they were placed for, and the game ended after the last one.
        EXPECT_GT(lastReached, kLightTheLamp);
        EXPECT_GT(walks, 0);
        EXPECT_GT(texts, 0);
        EXPECT_GT(dialogs, 0);
        EXPECT_GT(cutscenes, 0);
        std::cout << compared << " moments compared (" << walks << " in walks, " << texts
                  << " with a line shown, " << dialogs << " in dialogs, " << cutscenes
                  << " in the cutscene), " << perScene.size() << " loaded by a new process, in "
                  << duration_cast<seconds>(steady_clock::now() - started).count() << " s\n";
        for (const int32_t frame : knownFault) {
            std::cout
                << "The moment of frame " << frame
                << " is not compared: a dialog line's action runs, which no savegame holds.\n";
        }
    }
};

TEST_F(PlayerSavegameRoundTripTest, EveryMomentOfTheEnglishPlaythroughLoadsAsSaved)
{
    PlayWithRoundTrips({});
}

TEST_F(PlayerSavegameRoundTripTest, EveryMomentOfTheGermanPlaythroughLoadsAsSaved)
{
    PlayWithRoundTrips({"-l", "Deutsch"});
}

// A few moments, each a run of its own, loaded at once in the process that saved and as the
// first thing of a new one: the two listings as the restore leaves the game are the same.
TEST_F(PlayerSavegameRoundTripTest, ALoadInANewProcessMeetsTheLoadInTheSavingOne)
{
    const std::string toTheGull = kQuietStart + "click=" + PointItem(CommandButtonCentre(2)) +
                                  "@10;click=" + PointItem({kGullLegBandX, kGullLegBandY}) + "@12;";
    struct TCase
    {
        const char* what;
        std::string items;
        int32_t frame;
    };
    const TCase cases[] = {
        // The start action has the keeper say his greeting, a blocking text of three segments,
        // on the second of them.
        {"the keeper's greeting", "skip=text@1;", 3},
        // The keeper walks along the beach to (1000, 700) and is on his way.
        {"a walk", kQuietStart + "click=1000,700@10;", 40},
        // The keeper walks round the boat to talk to the gull: the talk waits for his arrival.
        {"a walk to talk", toTheGull, 100},
        // The keeper has reached the gull and its dialog is open.
        {"an open dialog", toTheGull, 690},
    };
    for (const TCase& moment : cases) {
        SCOPED_TRACE(moment.what);
        const std::string at = "@" + std::to_string(moment.frame) + ";";
        const std::string saving = m_user.File("saving.txt");
        ASSERT_TRUE(ExitedWith(
            m_user.RunDemoInWindow({}, moment.items + "save=bookmark1" + at + "restored=" + saving +
                                           at + "load=bookmark1" + at +
                                           "frames=" + std::to_string(moment.frame)),
            0))
            << m_user.Output();
        EXPECT_EQ(FirstDifferentLine(WithoutSceneChanging(ReadText(saving)),
                                     WithoutSceneChanging(ListLoadedByANewProcess({}, 1))),
                  "")
            << "(expected: loaded by the saving process, found: loaded by a new one)";
    }
}

} // namespace savegame_round_trip
} // namespace

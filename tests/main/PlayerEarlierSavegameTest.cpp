// Savegames written by an earlier build of the player and the demo load in this one and play on.
// The bookmarks in main/savegames were written by the player of the commit before the load began
// to leave the shown scene before the restore and to restore texts on their segment; the savegame
// format is the same, and these files keep it so: the keeper's greeting on its second segment
// (bookmark 1), a walk along the beach (2), a walk round the boat to talk to the gull (3), the
// gull's dialog open (4) and the lighthouse's entering cutscene running (5). Each is loaded as
// the first thing of a new player, which then plays on; a shot or the action trace shows that it
// goes on from where the savegame was made: the greeting's second segment, the dialog that the
// walk ends in or that was open, the cutscene's end.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "PlayerRun.h"

namespace player_earlier_savegame {
namespace {

// The dialog's area as the demo's interfaces set it.
constexpr TRect kDialogArea{32, 560, 900, 176};

struct TEarlierSavegame
{
    const char* what;
    int32_t bookmark;
    // The frames played after the load, and a line the shot of the last one shows (none for
    // nullptr) and a trace line's part it holds (none for nullptr).
    int32_t frames;
    const char* shownLine;
    TRect lineArea;
    const char* traced;
};

TEST(PlayerEarlierSavegameTest, SavegamesOfAnEarlierBuildLoadAndPlayOn)
{
    const TDemoFacts demo = ReadDemoFacts();
    const TRect whole{0, 0, demo.width, demo.height};
    const TEarlierSavegame cases[] = {
        {"the greeting on its second segment", 1, 2, "The lamp needs oil.", whole, nullptr},
        {"a walk along the beach", 2, 2, nullptr, whole, nullptr},
        {"a walk to talk to the gull", 3, 700, "Is a storm coming?", kDialogArea, nullptr},
        {"the gull's dialog open", 4, 2, "Is a storm coming?", kDialogArea, nullptr},
        {"the lighthouse's cutscene", 5, 800, nullptr, whole, "(CUTSCENE)"},
    };
    for (const TEarlierSavegame& c : cases) {
        SCOPED_TRACE(c.what);
        const TPlayerUser user;
        const std::string savegames = user.UserDirectory(demo) + "Savegames/";
        std::filesystem::create_directories(savegames);
        const std::string name = "bookmark0" + std::to_string(c.bookmark) + ".dat";
        std::filesystem::copy_file(BesideProgram(EARLIER_SAVEGAME_DIR) + "/" + name,
                                   savegames + name);
        const std::string shot = user.File("loaded.png");
        const int32_t last = 1 + c.frames;
        const int status = user.Run({"-w", "-nv", "-ll", "info", kDemo},
                                    "trace=action@1;load=bookmark" + std::to_string(c.bookmark) +
                                        "@1;shot=" + shot + "@" + std::to_string(last) +
                                        ";frames=" + std::to_string(last));
        ASSERT_TRUE(ExitedWith(status, 0)) << user.Output();
        EXPECT_FALSE(Contains(user.Output(), "runtime error:")) << user.Output();
        const std::string log = ReadText(user.UserDirectory(demo) + "messages.log");
        EXPECT_FALSE(Contains(log, "Could not load")) << log;
        EXPECT_FALSE(Contains(log, "Warning")) << log;
        if (c.shownLine != nullptr) {
            EXPECT_TRUE(ShowsDemoLine(shot, c.shownLine, c.lineArea)) << shot;
        }
        if (c.traced != nullptr) {
            // The part comes after the load, which the trace of the run's first frame precedes.
            EXPECT_TRUE(Contains(log, c.traced)) << log;
        }
    }
}

} // namespace
} // namespace player_earlier_savegame

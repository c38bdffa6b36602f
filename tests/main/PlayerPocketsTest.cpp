// The pockets' scroll buttons in the real player, driven by ORPLAYER_AUTORUN and read from its
// screenshots: while the pointer is over a scroll button, its name stands under the pockets next
// to it in the language the player is started in, and once the pointer has left the button the
// name is gone, also when it left while the logbook was open.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/string.h>

#include "PlayerRun.h"
#include "data/ActionPartCommands.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace pockets {

// The band under the pockets where the names stand, on the screen.
constexpr TRect kNameBand{kPocketsPosition.x, kPocketsPosition.y + kPocketsHeight, kPocketsWidth,
                          kPocketsNameBand};
// A point over the sky, clear of the pockets, their names and every object of the beach.
constexpr TPoint kAway{600, 240};

// The ink of the demo font in a rectangle of a shot: how many pixels, and the columns of the
// leftmost and rightmost ones (-1 for none).
struct TInk
{
    int64_t pixels = 0;
    int32_t left = -1;
    int32_t right = -1;
};

TInk InkIn(const std::string& path, const TRect& rect)
{
    const TShotPixels shot(path);
    TInk ink;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            if (!shot.Near(x, y, kDemoFontInk, 12)) {
                continue;
            }
            ++ink.pixels;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

// The ink pixels of the line in the demo font.
int64_t LineInk(const std::string& line)
{
    return static_cast<int64_t>(DemoLineInk(line).size());
}

TPoint OnScreen(const TRect& button)
{
    return RectCentre(button, kPocketsPosition);
}

class PlayerPocketsTest : public PlayerRunTest
{
protected:
    // Runs the player on the demo in a window without the intro, with the arguments and the
    // automatic run; true when it ended well.
    bool Run(const std::vector<std::string>& arguments, const std::string& autoRun) const
    {
        return ExitedWith(m_user.RunDemoInWindow(arguments, autoRun), 0);
    }

    std::string File(const std::string& name) const { return m_user.File(name); }
};

TEST_F(PlayerPocketsTest, EachScrollButtonNamesItselfUnderThePocketsWhileThePointerIsOverIt)
{
    // The scroll-up button shows once the pockets have paged on, so the scroll-down button comes
    // first: pointed at, left, clicked; then the scroll-up button, pointed at and left.
    struct TCase
    {
        const char* what;
        std::vector<std::string> arguments;
        const char* upName;
        const char* downName;
    };
    const TCase cases[] = {
        {"English", {}, kScrollButtonNames[0].english, kScrollButtonNames[1].english},
        {"German", {"-l", "Deutsch"}, kScrollButtonNames[0].german, kScrollButtonNames[1].german}};
    const TPoint up = OnScreen(kScrollUpRect);
    const TPoint down = OnScreen(kScrollDownRect);
    for (const TCase& run : cases) {
        SCOPED_TRACE(run.what);
        const std::string prefix = File(std::string("pockets-") + run.what + "-");
        ASSERT_TRUE(Run(run.arguments,
                        kQuietStart + "move=" + PointItem(down) + "@6;shot=" + prefix +
                            "down-on.png@10;move=" + PointItem(kAway) + "@11;shot=" + prefix +
                            "down-off.png@14;click=" + PointItem(down) +
                            "@15;move=" + PointItem(up) + "@18;shot=" + prefix +
                            "up-on.png@22;move=" + PointItem(kAway) + "@23;shot=" + prefix +
                            "up-off.png@26;frames=26"));

        // The scroll-up button's name starts where the button does, the scroll-down button's
        // ends where that one does; a glyph's ink keeps a column or two inside its cell.
        const int32_t upLeft = kPocketsPosition.x + kScrollUpRect.x;
        const int32_t downRight = kPocketsPosition.x + kScrollDownRect.x + kScrollDownRect.width;
        const TInk downOn = InkIn(prefix + "down-on.png", kNameBand);
        EXPECT_EQ(downOn.pixels, LineInk(run.downName)) << run.downName;
        EXPECT_LT(downOn.right, downRight);
        EXPECT_GE(downOn.right, downRight - 3);
        EXPECT_EQ(InkIn(prefix + "down-off.png", kNameBand).pixels, 0);
        const TInk upOn = InkIn(prefix + "up-on.png", kNameBand);
        EXPECT_EQ(upOn.pixels, LineInk(run.upName)) << run.upName;
        EXPECT_GE(upOn.left, upLeft);
        EXPECT_LE(upOn.left, upLeft + 2);
        EXPECT_EQ(InkIn(prefix + "up-off.png", kNameBand).pixels, 0);
        // The name shows whole, its letters in their outline over the sky.
        const TShotPixels shot(prefix + "up-on.png");
        TPoint at;
        ASSERT_TRUE(FindDemoLine(shot, run.upName, kNameBand, kDemoFontInk, at));
        EXPECT_EQ(at.x, upLeft);
        EXPECT_EQ(at.y, kPocketsPosition.y + kScrollButtonNameTop);
        const TLineContrast contrast = MeasureDemoLineContrast(shot, run.upName, at);
        EXPECT_GE(contrast.ink - contrast.surroundings, 0.5)
            << "ink " << contrast.ink << ", surroundings " << contrast.surroundings;
    }
}

// "Use" and an item in the pockets choose the item: the bar reads "Use rope with", also while the
// pointer is over the rope itself (not "Use rope with rope"), and the next item clicked answers
// the pair. The rope's own line used to answer "Use" at once, so only the oil can could be chosen.
TEST_F(PlayerPocketsTest, UseThenAnItemChoosesItAndTheNextItemAnswersThePair)
{
    const auto slot = [](int32_t index) {
        return PointItem(RectCentre(kSlotRects[index], kPocketsPosition));
    };
    const std::string chosen = File("chosen.png");
    const std::string over = File("over-itself.png");
    ASSERT_TRUE(Run({"-ll", "info"},
                    kQuietStart + "trace=action@5;click=" + PointItem(CommandButtonCentre(1)) +
                        "@6;click=" + slot(0) + "@8;move=" + PointItem(kAway) +
                        "@9;shot=" + chosen + "@12;move=" + slot(0) + "@13;shot=" + over +
                        "@16;click=" + slot(1) + "@17;frames=40"));
    const TRect bar{0, kCommandBarTop, 1024, kCommandBarHeight};
    TPoint at;
    EXPECT_TRUE(FindDemoLine(TShotPixels(chosen), "Use rope with", bar, kDemoFontInk, at))
        << chosen;
    EXPECT_TRUE(FindDemoLine(TShotPixels(over), "Use rope with", bar, kDemoFontInk, at)) << over;
    EXPECT_FALSE(FindDemoLine(TShotPixels(over), "Use rope with rope", bar, kDemoFontInk, at))
        << over;
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_FALSE(Contains(log, "Action \"Use Rope\"")) << log;
    EXPECT_TRUE(TracedActionRanCommand(log, "Use any item with Key", DISPLAY_TEXT)) << log;
}

// The pointer leaving the pockets or the command bar, neither of which has a leave action, puts
// nothing in the action trace: it warned of an empty action each time.
TEST_F(PlayerPocketsTest, LeavingAnInterfaceWithoutALeaveActionTracesNothing)
{
    const std::string bar = PointItem({300, kCommandBarTop + kCommandBarHeight / 2});
    ASSERT_TRUE(Run({"-ll", "info"},
                    kQuietStart + "trace=action@5;move=" + PointItem(OnScreen(kSlotRects[0])) +
                        "@6;move=" + PointItem(kAway) + "@8;move=" + bar +
                        "@10;move=" + PointItem(kAway) + "@12;frames=14"));
    const std::string log = ReadText(m_user.UserDirectory(m_demo) + "messages.log");
    EXPECT_FALSE(Contains(log, "because it is empty")) << log;
}

TEST_F(PlayerPocketsTest, ANameGoesWhenThePointerLeftItsButtonWhileTheLogbookWasOpen)
{
    // F5 opens the logbook over the pointed-at button, the pointer moves on in the logbook, and
    // Escape goes back to the beach, where the pointer is no longer over the button.
    const std::string on = File("logbook-name-on.png");
    const std::string back = File("logbook-name-back.png");
    ASSERT_TRUE(Run({}, kQuietStart + "move=" + PointItem(OnScreen(kScrollDownRect)) +
                            "@6;shot=" + on + "@10;tap=F5@11;move=" + PointItem(kAway) +
                            "@14;tap=Escape@16;shot=" + back + "@22;frames=22"));
    EXPECT_EQ(InkIn(on, kNameBand).pixels, LineInk(kScrollButtonNames[1].english));
    const TShotPixels shot(back);
    ASSERT_TRUE(shot.Near(kPocketsPosition.x, kPocketsPosition.y, kPocketsColor, 2))
        << "not back on the beach";
    EXPECT_EQ(InkIn(back, kNameBand).pixels, 0);
}

} // namespace pockets
} // namespace

// The keeper's talk with the gull on the OpenGL renderer, driven as a player drives it: real SDL
// events pushed onto the queue and drained by passes of the main loop on the manual clock, the
// frames read back in game pixels. The dialog area is made smaller than the lines, so that the
// third line lies partly outside it until the chooser is scrolled.
#include <SDL.h>
#include <memory>
#include <vector>

#include "DemoGameWindow.h"
#include "control/DialogChooser.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsDialogs.h"
#include "data/FieldsGame.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "main/MainLoop.h"

namespace {

// The keeper's dialog area as the demo sets it, cut to two lines (a glyph and the keeper's
// 6 rows of line spacing each) and half of the third.
constexpr TRect kArea{kDialogArea.x, kDialogArea.y, kDialogArea.width,
                      2 * (kDemoGlyphHeight + 6) + kDemoGlyphHeight / 2};
// The arrows stand right of the area, the down arrow 120 rows below the up arrow.
constexpr TPoint kUpArrow{960, 560};
constexpr TPoint kDownArrow{960, 680};

SDL_Event Motion(const TPoint& window)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = window.x;
    event.motion.y = window.y;
    return event;
}

SDL_Event Button(uint32_t type)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

TRgb Rgb(const TDemoColor& color)
{
    return TRgb{color.r, color.g, color.b};
}

class DemoDialogTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ShowStartScene();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_loop = std::make_unique<TMainLoop>(Control());
        m_loop->SetGameSize(1024, 768);
        m_loop->SetSleepFunction(
            [this](uint32_t milliseconds) { m_clock.Advance(static_cast<int32_t>(milliseconds)); });
        m_loop->SetWarpFunction([](int32_t, int32_t) {});
        Find(eCharacters, "Keeper").SetRect(kCharacterDialogArea, kArea, kWriteSilently);
    }

    void TearDown() override
    {
        m_loop.reset();
        TDemoGameWindowTest::TearDown();
    }

    // One pass of the main loop with the pointer moved to the game point, clicking there when
    // asked, far in time from any click before; the frame it painted, in game pixels.
    TImage Pass(const TPoint& point, bool click = false)
    {
        TPoint window;
        EXPECT_TRUE(TMainLoop::WindowPointOfGamePoint(point, TSize{1024, 768}, window));
        std::vector<SDL_Event> events{Motion(window)};
        if (click) {
            events.push_back(Button(SDL_MOUSEBUTTONDOWN));
            events.push_back(Button(SDL_MOUSEBUTTONUP));
        }
        m_clock.Advance(1000);
        for (SDL_Event event : events) {
            EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        EXPECT_TRUE(m_loop->RunPass());
        return ReadFrame();
    }

    TGDialog& Chooser() { return Control().GetDialogChooser(); }
    TRect Line(size_t index) { return Chooser().GetLineRects().at(index); }
    // A point on the line's text, left of its end, where the cursor drawn at the pointer does not
    // cover the rest of the line.
    TPoint OnLine(size_t index) { return TPoint{Line(index).x + 3, Line(index).y + 4}; }

    // The pixels of the colour in the rectangle's rows from top to bottom (inclusive), right of
    // the cursor of a pointer put on the line.
    static int32_t Ink(const TImage& frame, const TRect& rect, int32_t top, int32_t bottom,
                       const TRgb& colour)
    {
        int32_t count = 0;
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = rect.x + 20; x < rect.x + rect.width; ++x) {
                count += IsNear(frame.At(x, y), colour, 30) ? 1 : 0;
            }
        }
        return count;
    }
    static int32_t Ink(const TImage& frame, const TRect& rect, const TRgb& colour)
    {
        return Ink(frame, rect, rect.y, rect.y + rect.height - 1, colour);
    }

    std::unique_ptr<TMainLoop> m_loop;
};

TEST_F(DemoDialogTest, LinesAreHoveredScrolledAndChosenByTheMouse)
{
    const TRgb normal = Rgb(kDemoFontInk);
    const TRgb hover = Rgb(kHoverFontInk);
    const int32_t areaBottom = kArea.y + kArea.height - 1;
    // The scene alone, for the rows where a line must not be drawn.
    const TImage before = Pass(TPoint{900, 100});
    const TOrvaneObject gull = Find(eDialogs, "Gull talk");
    Control().StartDialog(gull);
    EXPECT_TRUE(Control().GetDialog().Equals(gull));
    EXPECT_TRUE(Game().GetLink(kGameOpenDialog).Equals(gull));
    // Who, Storm, Bye and, while the lamp is dark, Dark.
    ASSERT_EQ(Chooser().GetLines().size(), 4u);
    ASSERT_LT(Line(1).y + Line(1).height - 1, areaBottom);
    ASSERT_TRUE(Line(2).y <= areaBottom && Line(2).y + Line(2).height - 1 > areaBottom)
        << "the third line is not partly outside the area";

    // Over the first line: it is in the hover font, the second in the normal one, the third not
    // drawn, and the talk cursor looks active.
    TImage frame = Pass(OnLine(0));
    EXPECT_EQ(Chooser().GetHoveredLine(), 0);
    EXPECT_GT(Ink(frame, Line(0), hover), 20);
    EXPECT_EQ(Ink(frame, Line(0), normal), 0);
    EXPECT_GT(Ink(frame, Line(1), normal), 20);
    EXPECT_EQ(Ink(frame, Line(1), hover), 0);
    EXPECT_EQ(Ink(frame, Line(2), Line(2).y, areaBottom, normal),
              Ink(before, Line(2), Line(2).y, areaBottom, normal));
    EXPECT_TRUE(IsNear(frame.At(OnLine(0).x + 8, OnLine(0).y + 8), Rgb(kTalkActive), 2));
    // The down arrow shows, the up arrow does not.
    EXPECT_TRUE(IsNear(frame.At(kDownArrow.x + 4, kDownArrow.y + 4), Rgb(kScrollDownColor), 2));
    EXPECT_FALSE(IsNear(frame.At(kUpArrow.x + 4, kUpArrow.y + 4), Rgb(kScrollUpColor), 2));

    // The part of the third line inside the area is neither hovered nor drawn.
    const TPoint cut{Line(2).x + 3, Line(2).y + 2};
    frame = Pass(cut);
    EXPECT_EQ(Chooser().GetHoveredLine(), -1);
    EXPECT_EQ(Ink(frame, kArea, hover), 0);
    EXPECT_TRUE(IsNear(frame.At(cut.x + 8, cut.y + 8), Rgb(kTalkInactive), 2));

    // The down arrow scrolls by one line: the first line leaves, the third comes in whole.
    Pass(TPoint{kDownArrow.x + 4, kDownArrow.y + 24}, true);
    EXPECT_EQ(Chooser().GetScrollOffset(), 1);
    EXPECT_TRUE(Control().GetDialog().Equals(gull));
    frame = Pass(OnLine(2));
    EXPECT_EQ(Chooser().GetHoveredLine(), 2);
    EXPECT_GT(Ink(frame, Line(2), hover), 20);
    EXPECT_EQ(Ink(frame, Line(0), normal), Ink(before, Line(0), normal));
    EXPECT_EQ(Ink(frame, Line(0), hover), Ink(before, Line(0), hover));
    EXPECT_TRUE(IsNear(frame.At(kUpArrow.x + 4, kUpArrow.y + 4), Rgb(kScrollUpColor), 2));
    // The up arrow scrolls back, and again forward.
    Pass(TPoint{kUpArrow.x + 4, kUpArrow.y + 24}, true);
    EXPECT_EQ(Chooser().GetScrollOffset(), 0);
    EXPECT_EQ(Line(0).y, kArea.y);
    Pass(TPoint{kDownArrow.x + 4, kDownArrow.y + 24}, true);
    ASSERT_EQ(Chooser().GetScrollOffset(), 1);

    // Choosing the storm line closes the chooser and writes the action that says the line, lets
    // the gull answer over itself and opens the nested talk about the sea.
    TOrvaneObject storm;
    ASSERT_TRUE(gull.FindInLinkList("Storm", 202, storm));
    Pass(OnLine(1), true);
    EXPECT_TRUE(Control().GetDialog().IsNull());
    EXPECT_TRUE(Game().GetLink(kGameOpenDialog).IsNull());
    TObjectVector parts;
    Game().GetLink(kGameDialogAction).GetSortedLinkList(kActionParts, parts);
    const TOrvaneObject keeper = Find(eCharacters, "Keeper");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->GetInt(kPartCommand), DISPLAY_TEXT);
    EXPECT_TRUE(parts[0]->GetLink(kPartLinkA).Equals(storm.GetLink(kDialogPartLine)));
    EXPECT_TRUE(parts[0]->GetLink(kPartLinkB).Equals(keeper));
    // The gull answers through the part's own action, over itself in its own font; the part
    // holds no answer that the keeper would say.
    EXPECT_TRUE(storm.GetLink(kDialogPartAnswer).IsNull());
    EXPECT_EQ(parts[1]->GetInt(kPartCommand), DISPLAY_TEXT_AT_POSITION);
    EXPECT_EQ(parts[1]->GetLink(kPartLinkA).GetName(), "Answer");
    EXPECT_EQ(parts[1]->GetLink(kPartLinkB).GetName(), "Gull font");
    EXPECT_EQ(parts[2]->GetInt(kPartCommand), START_DIALOG);
    EXPECT_EQ(parts[2]->GetLink(kPartLinkA).GetName(), "Sea talk");
    OwnedPointerVectorClear(parts);
}

} // namespace

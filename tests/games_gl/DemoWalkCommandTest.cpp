// The demo's "Walk to" command, played through the game control with clicks on a clock the test
// moves: it stands in the command bar right of the other three, and with it a click on an object
// walks the keeper there without starting any of the object's actions, while a click on the sand
// walks him to that point as any command does.
#include "DemoGameWindow.h"
#include "control/MouseCodes.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsConditions.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/TableIds.h"
#include "demo/DemoInterfaces.h"
#include "game/Character.h"
#include "game/RunningActions.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace walk_command {

// The boat on the beach, which the keeper looks at (and counts the looks) with "Look at".
constexpr TPoint kBoatOnScreen{336, 640};

class DemoWalkCommandTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        if (!HasFatalFailure()) {
            ShowStartScene();
            m_keeper = Find(eCharacters, "Keeper");
        }
    }
    void TearDown() override
    {
        DeleteAllActions();
        TDemoGameWindowTest::TearDown();
    }

    // A click as the player gives it, after a frame that lays the interfaces out.
    void Click(const TPoint& point)
    {
        Control().PaintFrame(true);
        Control().OnMouseMove(point);
        Control().OnMouseUp(point, eReleaseLeft);
    }
    static TPoint WalkButtonCentre()
    {
        return TPoint{kWalkButtonRect.x + kWalkButtonRect.width / 2,
                      kCommandBarTop + kWalkButtonRect.y + kWalkButtonRect.height / 2};
    }
    static TPoint LookButtonCentre()
    {
        return TPoint{CommandButtonLeft(0) + kButtonWidth / 2,
                      kCommandBarTop + kButtonTop + kButtonHeight / 2};
    }
    // Frames of 50 ms until the keeper has stood still for half a second; whether he did, and
    // whether a text was shown on the way.
    bool WaitForKeeper(bool& textShown)
    {
        TGCharacter& keeper = *Control().FindCharacter(m_keeper);
        int32_t still = 0;
        for (int32_t time = 0; time < 30000; time += 50) {
            if (Control().GetBlockingText() != nullptr) {
                textShown = true;
                Control().SkipCurrentText();
            }
            still = !keeper.IsWalking() && Control().GetBlockingText() == nullptr ? still + 1 : 0;
            if (still > 10) {
                return true;
            }
            m_clock.Advance(50);
            Control().UpdateFrame();
        }
        return false;
    }
    TPoint KeeperAt() const { return m_keeper.GetPoint(kCharacterPosition); }

    TOrvaneObject m_keeper;
};

// "Walk to" is the bar's standard command: lit at the start, unlit while "Look at" is chosen, and
// lit again when chosen.
TEST_F(DemoWalkCommandTest, TheWalkCommandStandsInTheBarAndLightsWhenChosen)
{
    EXPECT_EQ(Game().GetLink(kGameActiveCommand).GetName(), "Walk");
    Click(LookButtonCentre());
    EXPECT_EQ(Game().GetLink(kGameActiveCommand).GetName(), "Look");
    TImage frame = PaintGameFrame();
    const TPoint probe{kWalkButtonRect.x + 4, WalkButtonCentre().y};
    EXPECT_TRUE(IsNear(frame.At(probe.x, probe.y),
                       TRgb{kButtonNormalColor.r, kButtonNormalColor.g, kButtonNormalColor.b}, 2));
    Click(WalkButtonCentre());
    EXPECT_EQ(Game().GetLink(kGameActiveCommand).GetName(), "Walk");
    frame = PaintGameFrame();
    EXPECT_TRUE(IsNear(
        frame.At(probe.x, probe.y),
        TRgb{kButtonHighlightedColor.r, kButtonHighlightedColor.g, kButtonHighlightedColor.b}, 2));
}

TEST_F(DemoWalkCommandTest, AClickWithWalkGoesToTheObjectAndStartsNothing)
{
    const TOrvaneObject boat = Find(eObjects, "Boat");
    const TOrvaneObject looks = Find(eValues, "Boat looks");
    struct TCase
    {
        const char* what;
        TPoint command;
        TPoint click;
        TPoint end;
        // Whether the keeper says a line, and the boat's looks after the click.
        bool speaks;
        int32_t looks;
    };
    const TCase cases[] = {
        {"walk to the boat", WalkButtonCentre(), kBoatOnScreen, boat.GetPoint(kObjectStandPosition),
         false, 0},
        {"walk to the sand", WalkButtonCentre(), {600, 730}, {600, 730}, false, 0},
        {"walk to the boat again", WalkButtonCentre(), kBoatOnScreen,
         boat.GetPoint(kObjectStandPosition), false, 0},
        // Looking at it, by contrast, is an action of the boat: he says what he sees.
        {"look at the boat", LookButtonCentre(), kBoatOnScreen, boat.GetPoint(kObjectStandPosition),
         true, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.command);
        Click(c.click);
        bool textShown = false;
        ASSERT_TRUE(WaitForKeeper(textShown));
        EXPECT_EQ(KeeperAt(), c.end);
        EXPECT_EQ(textShown, c.speaks);
        EXPECT_EQ(looks.GetInt(kValueInteger), c.looks);
    }
}

} // namespace walk_command
} // namespace

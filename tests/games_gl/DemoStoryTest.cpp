// The demo's story played through the game control with clicks, on a clock the test moves: the
// keeper walks the lighthouse's floor to the lamp and stays on the floor whatever is clicked, and
// the oil can found on the beach, used with the lamp, lights it; the window on the beach is lit,
// and after the keeper's last line "The End" stays until a click ends the game.
#include <string>

#include "DemoGameWindow.h"
#include "control/MouseCodes.h"
#include "control/TGText.h"
#include "data/FieldsCharacters.h"
#include "data/FieldsGame.h"
#include "data/FieldsObjects.h"
#include "data/FieldsTexts.h"
#include "data/SchemaGame.h"
#include "data/TableIds.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoStory.h"
#include "game/Character.h"
#include "game/RunningActions.h"

namespace {

constexpr TRgb kOilCanColour{40, 200, 40};
constexpr TRgb kLitWindowColour{255, 220, 90};
// The lamp's glass and the door on the screen; the beach is not scrolled while the keeper is at
// its left end.
constexpr TPoint kLampOnScreen{512, 150};
constexpr TPoint kDoorOnScreen{936, 480};
constexpr TPoint kOilCanOnScreen{kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2};

class DemoStoryTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        if (!HasFatalFailure()) {
            // A fade waits for time that this clock does not give it: the scenes change at once.
            Game().SetInt(kGameSceneChangeEffect, eFadeNo, kWriteSilently);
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
    // The command of the command bar: 0 Look, 1 Use, 2 Talk.
    void ClickCommand(int32_t index)
    {
        Click(TPoint{CommandButtonLeft(index) + kButtonWidth / 2,
                     kCommandBarTop + kButtonTop + kButtonHeight / 2});
    }
    // Frames of 50 ms until the test holds, for at most the milliseconds; whether it held.
    template <typename TTest> bool RunUntil(TTest test, int32_t milliseconds)
    {
        for (int32_t time = 0; time < milliseconds; time += 50) {
            if (test()) {
                return true;
            }
            m_clock.Advance(50);
            Control().UpdateFrame();
        }
        return test();
    }
    TGCharacter& Keeper() { return *Control().FindCharacter(m_keeper); }
    TPoint KeeperAt() const { return m_keeper.GetPoint(kCharacterPosition); }
    // Until the keeper has stood still for half a second, without a text between two of an
    // action; texts he says are moved on as the space key does.
    bool WaitForKeeper()
    {
        int32_t still = 0;
        return RunUntil(
            [&] {
                if (Control().GetBlockingText() != nullptr) {
                    Control().SkipCurrentText();
                }
                const bool quiet = !Keeper().IsWalking() && Control().GetBlockingText() == nullptr;
                still = quiet ? still + 1 : 0;
                return still > 10;
            },
            30000);
    }
    bool OnScene(const char* name) { return Control().GetScene().Equals(Find(eScenes, name)); }
    // The keeper goes through the beach's door into the lighthouse, whose dark entrance is a
    // short scene of its own.
    void EnterLighthouse()
    {
        ClickCommand(1);
        Click(kDoorOnScreen);
        ASSERT_TRUE(RunUntil([&] { return OnScene("Lighthouse"); }, 30000));
        ASSERT_TRUE(RunUntil([&] { return Game().GetLink(kGameCutsceneAction).IsNull(); }, 10000));
        // The player's listener on the game record shows the cursor again when the entrance's
        // cutscene ends; this game control has none.
        Control().GetCursorControl()->SetVisible(true);
    }

    TOrvaneObject m_keeper;
};

TEST_F(DemoStoryTest, TheKeeperWalksTheLighthouseFloorAndStaysOnIt)
{
    EnterLighthouse();
    // He enters by the stairs.
    EXPECT_EQ(KeeperAt(), Find(eObjects, "Stairs").GetPoint(kObjectStandPosition));
    struct TCase
    {
        const char* what;
        // Where he stands first: at the stairs, or where a click on the floor took him.
        TPoint from;
        // Use on the lamp, else a walk to the point.
        bool useLamp;
        TPoint click;
        TPoint end;
    };
    const TCase cases[] = {
        {"from the stairs to the lamp", {-1, -1}, true, kLampOnScreen, kLampStand},
        {"a click on the floor", {-1, -1}, false, {900, 720}, {900, 720}},
        {"from the right wall to the lamp", {980, 700}, true, kLampOnScreen, kLampStand},
        {"the wall above the lamp's right", {-1, -1}, false, {640, 400}, kFloorWayPoints[2]},
        {"the right wall", {-1, -1}, false, {1016, 500}, kFloorWayPoints[4]},
        // Nearer the floor than the stairs, whose steps have way points of their own.
        {"the wall beside the stairs", {-1, -1}, false, {300, 560}, kFloorWayPoints[0]},
        {"from the back of the floor to the lamp", {230, 660}, true, kLampOnScreen, kLampStand},
        {"back to the stairs", {-1, -1}, true, {100, 600}, kFloorWayPoints[0]},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.from != TPoint{-1, -1}) {
            ClickCommand(0);
            Click(c.from);
            ASSERT_TRUE(WaitForKeeper());
            ASSERT_EQ(KeeperAt(), c.from);
        }
        ClickCommand(c.useLamp ? 1 : 0);
        Click(c.click);
        ASSERT_TRUE(WaitForKeeper());
        if (c.useLamp && c.end == kFloorWayPoints[0]) {
            // Using the stairs leads out to the beach's door.
            EXPECT_TRUE(OnScene("Beach"));
            EXPECT_EQ(KeeperAt(), Find(eObjects, "Door").GetPoint(kObjectStandPosition));
            break;
        }
        EXPECT_TRUE(OnScene("Lighthouse"));
        EXPECT_EQ(KeeperAt(), c.end);
    }
}

TEST_F(DemoStoryTest, TheOilCanFromTheBeachLightsTheLampAndTheGameEnds)
{
    Control().RunStartAction();
    ASSERT_TRUE(WaitForKeeper());
    const auto carries = [&](const TOrvaneObject& item) {
        TObjectVector items;
        m_keeper.GetLinkList(kCharacterItems, 0, items);
        bool found = false;
        for (const TOrvaneObject* carried : items) {
            found = found || carried->Equals(item);
        }
        OwnedPointerVectorClear(items);
        return found;
    };
    // The start pockets the other four items; the oil can lies on the beach.
    EXPECT_EQ(m_keeper.GetListSize(kCharacterItems), kItemCount - 1);
    TObjectVector cans;
    Game().GetLinkList(kGameItems, 0, cans);
    ASSERT_EQ(cans.size(), static_cast<size_t>(kItemCount));
    const TOrvaneObject item = *cans[1];
    OwnedPointerVectorClear(cans);
    EXPECT_FALSE(carries(item));
    EXPECT_TRUE(
        IsNear(PaintGameFrame().At(kOilCanOnScreen.x, kOilCanOnScreen.y), kOilCanColour, 2));

    // Used, it goes into the pockets, which page to show it in their second slot.
    ClickCommand(1);
    Click(kOilCanOnScreen);
    ASSERT_TRUE(WaitForKeeper());
    EXPECT_EQ(KeeperAt(), kOilCanStand);
    EXPECT_TRUE(carries(item));
    EXPECT_FALSE(Find(eConditions, "Oil can on the beach").GetBool(194));
    const TImage taken = PaintGameFrame();
    EXPECT_FALSE(IsNear(taken.At(kOilCanOnScreen.x, kOilCanOnScreen.y), kOilCanColour, 30));
    const TPoint slot{kPocketsPosition.x + kSlotRects[1].x + kSlotRects[1].width / 2,
                      kPocketsPosition.y + kSlotRects[1].y + kSlotRects[1].height / 2};
    EXPECT_TRUE(IsNear(taken.At(slot.x, slot.y), kOilCanColour, 2));

    EnterLighthouse();
    const TOrvaneObject lit = Find(eConditions, "Lamp lit");
    // Without oil the lamp stays dark.
    ClickCommand(1);
    Click(kLampOnScreen);
    ASSERT_TRUE(WaitForKeeper());
    EXPECT_EQ(KeeperAt(), kLampStand);
    EXPECT_FALSE(lit.GetBool(194));

    // Use, the oil can, the lamp: the text says so, and the oil goes into the lamp.
    ClickCommand(1);
    Click(slot);
    EXPECT_TRUE(Game().GetLink(kGameUsedItem).Equals(item));
    Click(kLampOnScreen);
    ASSERT_TRUE(WaitForKeeper());
    EXPECT_TRUE(Find(eConditions, "Lamp oiled").GetBool(194));
    EXPECT_FALSE(carries(item));
    EXPECT_FALSE(lit.GetBool(194));

    // Used now, the lamp lights, and the keeper goes out to see the lit window.
    ClickCommand(1);
    Click(kLampOnScreen);
    ASSERT_TRUE(RunUntil([&] { return OnScene("Beach"); }, 30000));
    EXPECT_TRUE(lit.GetBool(194));
    EXPECT_FALSE(Control().IsQuitRequested());
    const TImage beach = PaintGameFrame();
    const int32_t scroll = Control().GetScene().GetScrollPosition().x;
    EXPECT_TRUE(IsNear(beach.At(928 - scroll, 120), kLitWindowColour, 0))
        << Describe(beach.At(928 - scroll, 120)) << " with the beach scrolled by " << scroll;
    // The last line is said, then "The End" stays without any input; the space key, which skips
    // texts, ends the game (so does a click in the player, PlayerStoryTest).
    const auto quit = [&] { return Control().IsQuitRequested(); };
    EXPECT_FALSE(RunUntil(quit, 30000));
    const THText* words = Control().GetBlockingText();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetString(kActiveTextSegment), kTheEndWords.english);
    // The ending's script part lets texts be skipped while the cursor is hidden; this game
    // control runs no scripts, so the test does what the part does.
    EXPECT_TRUE(Game().GetBool(kGameCursorHidden));
    Game().SetBool(kGameTextsSkippable, true, kWriteIfChanged);
    Control().OnKeyDown(wxString(" "), ' ', 0);
    Control().OnKeyUp(wxString(" "), ' ', 0);
    EXPECT_TRUE(RunUntil(quit, 1000));
}

} // namespace

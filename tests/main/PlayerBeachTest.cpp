// The demo's beach as the real player shows it: the keeper behind the boat stands behind its
// sail, Rover's brown coat shows beside the keeper after a walk to him, the pockets sit in the
// corner with an arrow on each scroll button and a frame round the item chosen for "Use", the
// fog lets the sand show through it, thinning out at its edges, and the beach and the lighthouse
// lie in the night, with the lit lamp shown as a lamp in the pockets.
#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerRun.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/OrvaneGame.h"
#include "data/OrvaneObject.h"
#include "data/TTCondition.h"
#include "data/ValueTypes.h"
#include "demo/DemoCharacterTour.h"
#include "demo/DemoCharacters.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoPictures.h"
#include "demo/DemoStory.h"

namespace {

// The sail (alpha 192 of (250, 248, 235)) over the keeper's coat (60, 50, 120).
constexpr TDemoColor kSailOverCoat{203, 199, 207};
constexpr TDemoColor kCoat{60, 50, 120};
// What Rover's faces turned to the camera show under his model's light at his place.
constexpr TDemoColor kRoverFront{164, 88, 41};
// The fog's top left corner on the beach.
constexpr TPoint kFogPlace{512, 608};

std::string ClickAt(const TPoint& point, int32_t frame)
{
    return "click=" + PointItem(point) + "@" + std::to_string(frame) + ";";
}

// The colour of the top colour at the alpha over the bottom one, as the renderer blends them.
TDemoColor Blend(const TDemoColor& top, int32_t alpha, const TDemoColor& bottom)
{
    const auto mix = [alpha](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>((a * alpha + b * (255 - alpha) + 127) / 255);
    };
    return TDemoColor{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)};
}

// The mean brightness (0 black, 1 white) of the shot's pixels in the rectangle, the rectangle to
// leave out left out.
double MeanBrightness(const TShotPixels& shot, const TRect& area, const TRect& leaveOut)
{
    int64_t sum = 0;
    int64_t count = 0;
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
        for (int32_t x = area.x; x < area.x + area.width; ++x) {
            if (x >= leaveOut.x && x < leaveOut.x + leaveOut.width && y >= leaveOut.y &&
                y < leaveOut.y + leaveOut.height) {
                continue;
            }
            const TDemoColor pixel = shot.At(x, y);
            sum += pixel.r + pixel.g + pixel.b;
            ++count;
        }
    }
    return count == 0 ? 0.0 : static_cast<double>(sum) / (3.0 * 255.0 * count);
}

// The demo's copy with the lamp lit from the start.
void LightTheLamp(TOrvaneGame& project)
{
    TOrvaneObject game;
    project.GetGameObject(game);
    TOrvaneObject lighthouse;
    TOrvaneObject lit;
    ASSERT_TRUE(game.FindInLinkList("Lighthouse", kGameScenes, lighthouse));
    ASSERT_TRUE(lighthouse.FindInLinkList("Lamp lit", kSceneConditions, lit));
    TTCondition(lit).SetValue(true);
}

class PlayerBeachTest : public PlayerRunTest
{
protected:
    // Plays the demo quietly with the items and a shot at the frame; the shot's path.
    std::string ShotAfter(const std::string& name, const std::string& items, int32_t frame)
    {
        const std::string shot = m_user.File(name);
        const std::string run = kQuietStart + items + "shot=" + shot + "@" + std::to_string(frame) +
                                ";frames=" + std::to_string(frame);
        EXPECT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", kDemo}, run), 0)) << m_user.Output();
        return shot;
    }
    // Plays the demo quietly with a click on the target at frame 10 and the shot of the name at
    // the frame, in which the keeper has to stand at rest on the target; the shot's path and where
    // he stands in it.
    void WalkTo(const TPoint& target, const std::string& name, int32_t frame, std::string& shot,
                TKeeperAtRest& keeper)
    {
        shot = ShotAfter(name, ClickAt(target, 10), frame);
        keeper = FindKeeperAtRest(shot);
        ASSERT_GT(keeper.scale, 0) << shot << ": the keeper does not stand anywhere";
        EXPECT_NEAR(keeper.feet.x, target.x, 4);
        EXPECT_NEAR(keeper.feet.y, target.y, 4);
    }
};

// Behind the stern, where the sail hides the left part of his coat: wherever the sail and his
// frame meet, the sail is drawn over him, and nowhere does his coat show through it unblended.
TEST_F(PlayerBeachTest, TheKeeperBehindTheBoatStandsBehindItsSail)
{
    const TPoint behind{420, 560};
    std::string shot;
    TKeeperAtRest keeper;
    // A walk of about 270 pixels at 300 pixels a second or a little less.
    ASSERT_NO_FATAL_FAILURE(WalkTo(behind, "behind.png", 600, shot, keeper));
    const TShotPixels picture(shot);
    const int32_t width = kKeeperWidth * keeper.scale / 100;
    const int32_t height = kKeeperHeight * keeper.scale / 100;
    int64_t sailOverCoat = 0;
    int64_t coatOverSail = 0;
    for (int32_t y = keeper.feet.y - height; y < keeper.feet.y; ++y) {
        for (int32_t x = keeper.feet.x - width / 2; x < keeper.feet.x + width / 2; ++x) {
            if (!IsBoatSailAt({x, y})) {
                continue;
            }
            sailOverCoat += picture.Near(x, y, kSailOverCoat, 6) ? 1 : 0;
            coatOverSail += picture.Near(x, y, kCoat, 4) ? 1 : 0;
        }
    }
    EXPECT_GT(sailOverCoat, 20) << shot;
    EXPECT_EQ(coatOverSail, 0) << shot;
}

// After a walk along the front of the beach to the sand left of Rover, Rover's coat shows right
// beside the keeper, in the brown of his model's light, and nowhere else on the beach.
TEST_F(PlayerBeachTest, AfterAWalkToRoverHisCoatShowsBesideTheKeeper)
{
    std::string shot;
    TKeeperAtRest keeper;
    // A walk of about 560 pixels at no less than 70 percent of 300 pixels a second.
    ASSERT_NO_FATAL_FAILURE(WalkTo(kRoverMeetingPoint, "at-rover.png", 900, shot, keeper));
    const TShotPixels picture(shot);
    // Right of the keeper's frame, as high as Rover's model rises.
    const TRect beside{keeper.feet.x + kKeeperWidth / 2, keeper.feet.y - 140, 80, 150};
    const TRect elsewhere{0, 0, beside.x - kKeeperWidth, kCommandBarTop};
    EXPECT_GT(picture.Count(beside, kRoverFront, 12), 500) << shot;
    EXPECT_EQ(picture.Count(elsewhere, kRoverFront, 12), 0) << shot;
}

// The pockets lie in the top left corner of the game. On the first page only the scroll-down
// button shows, its arrow pointing down; a click on it shows the second page and the scroll-up
// button with its arrow pointing up.
TEST_F(PlayerBeachTest, ThePocketsSitInTheCornerWithAnArrowOnEachScrollButton)
{
    const TPoint down = RectCentre(kScrollDownRect, kPocketsPosition);
    const std::string first = m_user.File("first-page.png");
    const std::string second =
        ShotAfter("second-page.png", "shot=" + first + "@10;" + ClickAt(down, 10), 30);
    {
        const TShotPixels picture(first);
        // Their bottom corners: the pointer, unknown before it first moves, is drawn at the top
        // left.
        EXPECT_TRUE(picture.Near(kPocketsPosition.x + 2, kPocketsPosition.y + kPocketsHeight - 3,
                                 kPocketsColor, 2));
        EXPECT_TRUE(picture.Near(kPocketsPosition.x + kPocketsWidth - 3,
                                 kPocketsPosition.y + kPocketsHeight - 3, kPocketsColor, 2));
        // The sky round them.
        EXPECT_TRUE(picture.Near(kPocketsPosition.x + kPocketsWidth + 2,
                                 kPocketsPosition.y + kPocketsHeight / 2, kBeachSky, 6));
        EXPECT_TRUE(picture.Near(kPocketsPosition.x + 2, kPocketsPosition.y + kPocketsHeight + 2,
                                 kBeachSky, 6));
    }
    struct TButton
    {
        const char* name;
        const std::string* shot;
        TRect rect;
        bool up;
        TDemoColor colour;
    };
    const TButton buttons[] = {
        {"scroll down", &first, kScrollDownRect, false, kScrollDownColor},
        {"scroll up", &second, kScrollUpRect, true, kScrollUpColor},
    };
    for (const TButton& button : buttons) {
        SCOPED_TRACE(button.name);
        const TShotPixels picture(*button.shot);
        int64_t arrow = 0;
        int64_t wrong = 0;
        for (int32_t y = 0; y < button.rect.height; ++y) {
            for (int32_t x = 0; x < button.rect.width; ++x) {
                const bool onArrow = IsScrollArrowAt(button.rect, button.up, x, y);
                const TDemoColor expected = onArrow ? kScrollArrowColor : button.colour;
                const TPoint at{kPocketsPosition.x + button.rect.x + x,
                                kPocketsPosition.y + button.rect.y + y};
                arrow += onArrow ? 1 : 0;
                wrong += picture.Near(at.x, at.y, expected, 2) ? 0 : 1;
            }
        }
        EXPECT_GT(arrow, 40);
        EXPECT_EQ(wrong, 0) << *button.shot;
    }
}

// The middle of each side of the frame round the slot, in the game picture.
std::vector<TPoint> FrameSides(const TRect& slot)
{
    const int32_t inside = kChosenMarkWidth / 2 + 1;
    const TPoint corner{kPocketsPosition.x + slot.x, kPocketsPosition.y + slot.y};
    return {{corner.x + slot.width / 2, corner.y - inside},
            {corner.x + slot.width / 2, corner.y + slot.height - 1 + inside},
            {corner.x - inside, corner.y + slot.height / 2},
            {corner.x + slot.width - 1 + inside, corner.y + slot.height / 2}};
}

// The keeper picks up the oil can, which the pockets page to show in their second slot, and
// "Use" takes it: a frame lies round that slot alone. "Look at" puts the can back, and the frame
// goes.
TEST_F(PlayerBeachTest, TheItemChosenForUseIsFramedInThePockets)
{
    const TPoint use = CommandButtonCentre(1);
    const TPoint look = CommandButtonCentre(0);
    const TPoint can{kOilCanPlace.x + kItemSize / 2, kOilCanPlace.y + kItemSize / 2};
    const std::string chosen = m_user.File("chosen.png");
    // The walk to the can is about 120 pixels, its line moved on at once.
    const std::string putBack = ShotAfter(
        "put-back.png",
        ClickAt(use, 6) + ClickAt(can, 8) + "skip=text@120;skip=text@121;" + ClickAt(use, 130) +
            ClickAt(RectCentre(kSlotRects[1], kPocketsPosition), 133) +
            "move=500,200@136;shot=" + chosen + "@140;" + ClickAt(look, 140) + "move=500,200@142;",
        150);
    const TShotPixels withCan(chosen);
    const TShotPixels without(putBack);
    for (size_t slot = 0; slot < std::size(kSlotRects); ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot + 1));
        const TDemoColor expected = slot == 1 ? kChosenMarkColor : kPocketsColor;
        for (const TPoint& side : FrameSides(kSlotRects[slot])) {
            EXPECT_TRUE(withCan.Near(side.x, side.y, expected, 2))
                << chosen << " at " << PointItem(side);
            EXPECT_TRUE(without.Near(side.x, side.y, kPocketsColor, 2))
                << putBack << " at " << PointItem(side);
        }
    }
}

// The fog read from the game's files is drawn at full opacity, and still the sand shows through
// it: a blend of the two in its middle, the plain sand at its edges.
TEST_F(PlayerBeachTest, TheFogLetsTheSandThroughAndThinsOutToItsEdges)
{
    const std::string shot = ShotAfter("fog.png", "", 10);
    const TShotPixels picture(shot);
    struct TProbe
    {
        const char* where;
        TPoint inFog;
    };
    const TProbe probes[] = {
        {"middle", {128, 40}},
        {"a thinner streak", {128, 44}},
        {"left edge", {0, 48}},
        {"bottom edge", {64, kFogHeight - 1}},
        {"half way to the right edge", {kFogWidth - 1 - kFogWidth / 10, 40}},
    };
    for (const TProbe& probe : probes) {
        SCOPED_TRACE(probe.where);
        const TDemoColor fog = GetFogColor(probe.inFog.x, probe.inFog.y);
        const TDemoColor expected = Blend(fog, fog.a, kBeachSand);
        const TPoint at{kFogPlace.x + probe.inFog.x, kFogPlace.y + probe.inFog.y};
        EXPECT_TRUE(picture.Near(at.x, at.y, expected, 3)) << shot;
        // Never the fog's own colour unblended.
        EXPECT_LT(fog.a, 255);
    }
}

// The story plays in a stormy night: the beach and the lighthouse, as the player shows them above
// the command bar (the pockets left out), are at most a third as bright as the lamp's flame, so
// that the lamp, the lit window and the texts stand out.
TEST_F(PlayerBeachTest, TheBeachAndTheLighthouseLieInTheNight)
{
    const std::string beach = m_user.File("beach.png");
    // The crossfade into the lighthouse is over well before frame 300.
    const std::string inside =
        ShotAfter("lighthouse.png", "shot=" + beach + "@10;scene=Lighthouse@12;", 300);
    const TRect scene{0, 0, m_demo.width, kCommandBarTop};
    const TRect pockets{kPocketsPosition.x, kPocketsPosition.y, kPocketsWidth, kPocketsHeight};
    const TDemoProbe flame = [] {
        for (const TDemoProbe& probe : GetLighthouseProbes()) {
            if (std::string(probe.what) == "lamp's flame") {
                return probe;
            }
        }
        return TDemoProbe{};
    }();
    const double bound = (flame.r + flame.g + flame.b) / (3.0 * 255.0) / 3.0;
    for (const std::string& path : {beach, inside}) {
        const TShotPixels shot(path);
        ASSERT_TRUE(shot.IsRead()) << path << "\n" << m_user.Output();
        const double brightness = MeanBrightness(shot, scene, pockets);
        std::cout << path << ": mean brightness " << brightness << " (at most " << bound << ")\n";
        EXPECT_LE(brightness, bound) << path;
    }
}

// With the lamp lit, its button at the right end of the pockets shows a small lamp, its flame in
// its glass, and no bar of the flame's colour.
TEST_F(PlayerBeachTest, TheLitLampShowsAsALampInThePockets)
{
    const std::string game = m_user.File("game");
    WriteDemoWithScripts(game, {}, LightTheLamp);
    const std::string beach = m_user.File("beach.png");
    ASSERT_TRUE(ExitedWith(m_user.Run({"-w", "-nv", game + "/demo.orv"},
                                      kQuietStart + "shot=" + beach + "@10;frames=10"),
                           0))
        << m_user.Output();
    const TShotPixels shot(beach);
    ASSERT_TRUE(shot.IsRead()) << m_user.Output();
    const TRect button{kPocketsPosition.x + kLampButtonRect.x,
                       kPocketsPosition.y + kLampButtonRect.y, kLampButtonRect.width,
                       kLampButtonRect.height};
    const TPoint flameInGlass = RectCentre(kLampButtonFlameRect, {button.x, button.y});
    const TPoint base = RectCentre(kLampButtonBaseRect, {button.x, button.y});
    EXPECT_TRUE(shot.Near(flameInGlass.x, flameInGlass.y, kLampButtonColor, 6));
    EXPECT_TRUE(shot.Near(base.x, base.y, kLampButtonBase, 6));
    EXPECT_LT(shot.Count(button, kLampButtonColor, 24), int64_t{button.width} * button.height / 4);
}

} // namespace

// Action parts of the interface and text commands in the demo game on the OpenGL renderer, read
// back in game pixels: hiding the interfaces takes the command bar off the screen and gives its
// room to the scene, and an object's text stands left of, centred on or right of its point as the
// part's alignment asks.
#include <algorithm>
#include <utility>

#include "DemoGameWindow.h"
#include "data/ActionPartCommands.h"
#include "data/FieldsActions.h"
#include "data/FieldsGame.h"
#include "data/FieldsScenes.h"
#include "data/TableIds.h"
#include "demo/DemoFont.h"
#include "demo/DemoInterfaces.h"
#include "demo/DemoProject.h"
#include "game/RunningActions.h"

namespace {

TRgb CommandRgb(const TDemoColor& color)
{
    return TRgb{color.r, color.g, color.b};
}

// The columns in which two frames differ inside the rows [top, bottom); {-1, -1} when none.
std::pair<int32_t, int32_t> ChangedColumns(const TImage& before, const TImage& after, int32_t top,
                                           int32_t bottom)
{
    std::pair<int32_t, int32_t> columns{-1, -1};
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = 0; x < after.width; ++x) {
            if (!IsNear(before.At(x, y), after.At(x, y), 8)) {
                columns.first = columns.first < 0 ? x : std::min(columns.first, x);
                columns.second = std::max(columns.second, x);
            }
        }
    }
    return columns;
}

class DemoItemTextCommandsTest : public TDemoGameWindowTest
{
protected:
    void SetUp() override
    {
        TDemoGameWindowTest::SetUp();
        ShowStartScene();
    }

    void TearDown() override
    {
        DeleteAllActions();
        TDemoGameWindowTest::TearDown();
    }

    // Runs an action of the shown scene with the one part to its end.
    void RunPart(int32_t command, int32_t integerA, int32_t integerB, int32_t integerC,
                 const TOrvaneObject& linkA, const TOrvaneObject& linkB)
    {
        TOrvaneObject action;
        m_project->CreateObject(action, eActions, Control().GetScene(), kSceneActions);
        action.SetName(wxString::Format("Commands %d", ++m_actions));
        TOrvaneObject part;
        m_project->CreateObject(part, eActionParts, action, kActionParts);
        part.SetInt(kPartCommand, command, kWriteSilently);
        part.SetInt(kPartIntegerA, integerA, kWriteSilently);
        part.SetInt(kPartIntegerB, integerB, kWriteSilently);
        part.SetInt(kPartIntegerC, integerC, kWriteSilently);
        if (!linkA.IsNull()) {
            part.SetLink(kPartLinkA, linkA, false);
        }
        if (!linkB.IsNull()) {
            part.SetLink(kPartLinkB, linkB, false);
        }
        ASSERT_NE(AddAction(action), nullptr);
        StepRunningActions();
        RemoveStoppedActions();
    }

    int32_t m_actions = 0;
};

TEST_F(DemoItemTextCommandsTest, HidingTheInterfacesTakesTheBarOffAndGivesTheSceneItsRoom)
{
    const TPoint barProbe{8, kCommandBarTop + 12};
    TImage frame = PaintGameFrame();
    ASSERT_TRUE(IsNear(frame.At(barProbe.x, barProbe.y), CommandRgb(kCommandBarColor), 2))
        << Describe(frame.At(barProbe.x, barProbe.y));

    RunPart(HIDE_INTERFACES, 1, 0, 0, TOrvaneObject(), TOrvaneObject());
    EXPECT_TRUE(Game().GetBool(kGameInterfacesHidden));
    // The player's game control lays the interfaces out again when the field changes; this one
    // does not listen to the game record.
    Control().LayoutInterfaces(false, nullptr);
    EXPECT_EQ(Control().GetScene().GetViewSize(), (TSize{1024, 768}));
    frame = PaintGameFrame();
    // The beach is drawn where the bar was.
    for (int32_t x = 0; x < 1024; x += 97) {
        const TRgb pixel = frame.At(x, barProbe.y);
        EXPECT_FALSE(IsNear(pixel, CommandRgb(kCommandBarColor), 20))
            << "x " << x << ": " << Describe(pixel);
        EXPECT_FALSE(IsNear(pixel, TRgb{0, 0, 0}, 8)) << "x " << x << ": " << Describe(pixel);
    }

    // Any value but 1 shows them again.
    RunPart(HIDE_INTERFACES, 2, 0, 0, TOrvaneObject(), TOrvaneObject());
    Control().LayoutInterfaces(false, nullptr);
    frame = PaintGameFrame();
    EXPECT_TRUE(IsNear(frame.At(barProbe.x, barProbe.y), CommandRgb(kCommandBarColor), 2))
        << Describe(frame.At(barProbe.x, barProbe.y));
}

TEST_F(DemoItemTextCommandsTest, AnObjectTextStandsLeftOfCentredOnOrRightOfItsPoint)
{
    const TOrvaneObject font = Find(eFonts, "Main font");
    const TOrvaneObject boat = Find(eObjects, "Boat");
    const TOrvaneObject greeting = Find(eTexts, kKeeperGreeting);
    ASSERT_FALSE(font.IsNull());
    ASSERT_FALSE(boat.IsNull());
    Game().SetLink(kGameObjectTextFont, font, false);
    const TPoint point{512, 300};
    const TImage plain = PaintGameFrame();

    struct TCase
    {
        int32_t code;
        const char* where;
    };
    // Code 1 centres and code 2 right-aligns: the part's codes are not the font's.
    const TCase cases[] = {{0, "left"}, {1, "centred"}, {2, "right"}};
    std::pair<int32_t, int32_t> placed[3];
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.where);
        RunPart(DISPLAY_OBJECT_TEXT, point.x, point.y, row.code, greeting, boat);
        ASSERT_EQ(Control().GetObjectTexts().size(), 1u);
        placed[row.code] = ChangedColumns(plain, PaintGameFrame(), 0, kCommandBarTop);
        ASSERT_GE(placed[row.code].first, 0) << "no text drawn";
        RunPart(REMOVE_OBJECT_TEXT, 0, 0, 0, boat, TOrvaneObject());
        EXPECT_TRUE(Control().GetObjectTexts().empty());
    }
    // The ink starts at the point, is centred on it or ends at it, within a glyph's blank
    // columns.
    const auto [leftFirst, leftLast] = placed[0];
    const auto [centredFirst, centredLast] = placed[1];
    const auto [rightFirst, rightLast] = placed[2];
    EXPECT_GE(leftFirst, point.x);
    EXPECT_LT(leftFirst, point.x + kDemoGlyphWidth);
    EXPECT_LE(rightLast, point.x);
    EXPECT_GT(rightLast, point.x - kDemoGlyphWidth);
    EXPECT_LT(centredFirst, point.x);
    EXPECT_GT(centredLast, point.x);
    EXPECT_NEAR((centredFirst + centredLast) / 2, point.x, kDemoGlyphWidth);
    // The same line in all three.
    EXPECT_NEAR(leftLast - leftFirst, rightLast - rightFirst, 1);
    EXPECT_NEAR(leftLast - leftFirst, centredLast - centredFirst, 1);
    EXPECT_FALSE(m_log.ContainsPart(wxLOG_Warning, "Display object text"));
}

} // namespace

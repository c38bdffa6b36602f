// The demo's logbook shows which savegame area is selected, read back from the frames the game
// control paints: a click on an area frames that area only (an empty one the first empty area),
// and the frame goes when the logbook is shown again, when the selected savegame is deleted and
// when the page turns.
#include <string>
#include <vector>

#include "LogbookFixture.h"
#include "demo/DemoMenus.h"
#include "demo/DemoProject.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace selection {

class DemoLogbookSelectionTest : public TLogbookFixture
{
protected:
    // The areas whose frame shows in the painted frame: its band on all four sides of the area.
    std::vector<int32_t> FramedAreas()
    {
        const TImage frame = Frame();
        const TRgb band = Rgb(kSlotFrameColor);
        std::vector<int32_t> framed;
        for (int32_t k = 0; k < kLogbookSlotCount; ++k) {
            const int32_t left = kLogbookSlotLeft + k * kLogbookSlotPitch;
            const int32_t middle = kSlotFrameWidth / 2;
            const TPoint sides[] = {
                {left - 1 - middle, AreaCentre(k).y},
                {left + kLogbookSlotWidth + middle, AreaCentre(k).y},
                {AreaCentre(k).x, kLogbookSlotTop - 1 - middle},
                {left + 8, kLogbookSlotTop + kLogbookSlotHeight + middle},
            };
            int32_t shown = 0;
            for (const TPoint& side : sides) {
                shown += IsNear(frame.At(side.x, side.y), band, 2) ? 1 : 0;
            }
            EXPECT_TRUE(shown == 0 || shown == 4) << "area " << k << ": " << shown << " sides";
            if (shown == 4) {
                framed.push_back(k);
            }
        }
        return framed;
    }
};

TEST_F(DemoLogbookSelectionTest, AClickedAreaIsFramedUntilTheSelectionIsGone)
{
    using TAreas = std::vector<int32_t>;
    Save(0);
    Save(1);
    Press(kLogbookKey);
    ASSERT_TRUE(Shows("Logbook"));
    ASSERT_EQ(Control().GetScene().GetSavegames().size(), 2u);
    // Nothing is selected when the logbook opens.
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), -1);
    EXPECT_EQ(FramedAreas(), TAreas{});
    // Each click selects the area's slot and moves the frame there; an empty area selects the
    // first empty one, where a new savegame goes.
    const struct
    {
        int32_t clicked;
        int32_t selected;
    } clicks[] = {{1, 1}, {0, 0}, {3, 2}, {2, 2}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.clicked);
        Click(AreaCentre(click.clicked));
        EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), click.selected);
        EXPECT_EQ(FramedAreas(), TAreas{click.selected});
    }
    // Back in the game and into the logbook again: the engine forgot the selection.
    Press(kLeaveLogbookKey);
    Press(kLogbookKey);
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), -1);
    EXPECT_EQ(FramedAreas(), TAreas{});
    // Deleting the selected savegame leaves nothing selected.
    Click(AreaCentre(0));
    EXPECT_EQ(FramedAreas(), TAreas{0});
    // Delete asks first: the frame stays until the answer Yes deleted the savegame.
    Click(Centre(kDeleteButtonRect));
    EXPECT_EQ(FramedAreas(), TAreas{0});
    Click(Centre(kYesButtonRect));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame01.dat"});
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), -1);
    EXPECT_EQ(FramedAreas(), TAreas{});
    // Delete with an empty area selected (the first empty one, for a click on the third)
    // deletes nothing, and the selection stays.
    Click(AreaCentre(2));
    Click(Centre(kDeleteButtonRect));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame01.dat"});
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), 1);
    EXPECT_EQ(FramedAreas(), TAreas{1});
    // At the last page Later turns no page, and the frame stays.
    Click(Centre(kLaterButtonRect));
    EXPECT_EQ(FramedAreas(), TAreas{1});
    // A turned page shows other slots: no frame.
    Press(kLeaveLogbookKey);
    for (const int32_t number : {2, 3, 4}) {
        Save(number);
    }
    Press(kLogbookKey);
    Click(AreaCentre(1));
    EXPECT_EQ(FramedAreas(), TAreas{1});
    Click(Centre(kLaterButtonRect));
    EXPECT_EQ(FramedAreas(), TAreas{});
}

} // namespace selection
} // namespace

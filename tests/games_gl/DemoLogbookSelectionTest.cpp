// The demo's logbook shows which savegame area is selected, read back from the frames the game
// control paints: a click on an area frames that area only, and the frame goes when the logbook
// is shown again, when the selected savegame is deleted and when the page turns.
#include <string>
#include <vector>

#include "SavegameFixture.h"
#include "control/GameFields.h"
#include "control/MouseCodes.h"
#include "data/TableIds.h"
#include "demo/DemoMenus.h"
#include "demo/DemoProject.h"

namespace {
// A namespace of its own: the tests are built in unity files.
namespace selection {

TPoint AreaCentre(int32_t k)
{
    return TPoint{kLogbookSlotLeft + k * kLogbookSlotPitch + kLogbookSlotWidth / 2,
                  kLogbookSlotTop + kLogbookSlotHeight / 2};
}

TPoint ButtonCentre(const TRect& rect)
{
    return TPoint{rect.x + rect.width / 2, rect.y + rect.height / 2};
}

class DemoLogbookSelectionTest : public TSavegameFixture
{
protected:
    void SetUp() override
    {
        TSavegameFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Control().RemoveAllTexts();
        Game().SetInt(kGameFadeKind, 0, kWriteSilently);
        RunFrames(3);
    }

    void Click(const TPoint& point)
    {
        Control().OnMouseMove(point);
        Control().OnMouseUp(point, eReleaseLeft);
        RunFrames(3);
    }
    void Press(int32_t key)
    {
        Control().OnKeyDown(wxString(), key, 0);
        Control().OnKeyUp(wxString(), key, 0);
        RunFrames(3);
    }
    // The areas whose frame shows in the painted frame: its band on all four sides of the area.
    std::vector<int32_t> FramedAreas()
    {
        Renderer().BeginFrame();
        Control().PaintFrame(false);
        const TImage frame = ReadFrame();
        const TRgb band{kSlotFrameColor.r, kSlotFrameColor.g, kSlotFrameColor.b};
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
    ASSERT_TRUE(Control().GetScene().Equals(Find(eScenes, "Logbook")));
    ASSERT_EQ(Control().GetScene().GetSavegames().size(), 2u);
    // Nothing is selected when the logbook opens.
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), -1);
    EXPECT_EQ(FramedAreas(), TAreas{});
    // Each click selects the area's slot and moves the frame there, an empty area too.
    for (const int32_t k : {1, 0, 3}) {
        SCOPED_TRACE(k);
        Click(AreaCentre(k));
        EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), k);
        EXPECT_EQ(FramedAreas(), TAreas{k});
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
    Click(ButtonCentre(kDeleteButtonRect));
    EXPECT_EQ(FramedAreas(), TAreas{0});
    Click(ButtonCentre(kYesButtonRect));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame01.dat"});
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), -1);
    EXPECT_EQ(FramedAreas(), TAreas{});
    // Delete with an empty area selected deletes nothing, and the selection stays.
    Click(AreaCentre(2));
    Click(ButtonCentre(kDeleteButtonRect));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"savegame01.dat"});
    EXPECT_EQ(Control().GetScene().GetSelectedSavegameIndex(), 2);
    EXPECT_EQ(FramedAreas(), TAreas{2});
    // A turned page shows other slots: no frame.
    Click(ButtonCentre(kLaterButtonRect));
    EXPECT_EQ(FramedAreas(), TAreas{});
}

} // namespace selection
} // namespace
